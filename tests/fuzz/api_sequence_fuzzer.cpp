// libFuzzer target: the input is a sequence of calls through the public interfaces (api_sequence.h); the
// saved file must pass the structural checker. A finding that is not a known open one aborts, so that
// libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/api_sequence.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const txio::apifuzz::SequenceResult r = txio::apifuzz::RunSequence(data, size);
    const auto fresh = txio::apifuzz::NewFindings(r.findings);
    if (!fresh.empty()) {
        std::fprintf(stderr, "the saved file breaks %zu rule(s):\n%s", fresh.size(),
                     txio::doccheck::Describe(fresh).c_str());
        std::abort();
    }
    return 0;
}
