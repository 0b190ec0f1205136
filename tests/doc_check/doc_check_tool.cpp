// doc_check_tool FILE...: checks each saved document and prints its findings; exits 1 when any file has
// one.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/doc_check/doc_check.h"

int main(int argc, char** argv) {
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto findings = txio::doccheck::CheckCompoundFile(bytes.data(), bytes.size());
        std::printf("%s: %zu finding(s)\n%s", argv[i], findings.size(), txio::doccheck::Describe(findings).c_str());
        if (!findings.empty()) status = 1;
    }
    return status;
}
