// api_sequence_replay [-q] FILE...: runs each fuzz input as a call sequence and prints its calls, the
// result of Save and the findings of the saved file; exits 1 when a file has a finding that is not a
// known open one. -q leaves the calls out. For triage of what the fuzz target keeps.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/api_sequence.h"

int main(int argc, char** argv) {
    int status = 0;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "-q") {
            quiet = true;
            continue;
        }
        std::ifstream in(argv[i], std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        txio::apifuzz::SequenceOptions options;
        options.log = !quiet;
        const auto r = txio::apifuzz::RunSequence(bytes.data(), bytes.size(), options);
        std::printf("== %s: %zu calls, Save 0x%08X, %zu finding(s)\n", argv[i], r.calls,
                    static_cast<unsigned>(r.saveResult), r.findings.size());
        for (const std::string& line : r.log) std::printf("  %s\n", line.c_str());
        std::printf("%s", txio::doccheck::Describe(r.findings).c_str());
        if (!txio::apifuzz::NewFindings(r.findings).empty()) status = 1;
    }
    return status;
}
