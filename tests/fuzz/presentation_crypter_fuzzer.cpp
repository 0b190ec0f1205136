// libFuzzer target: a presentation's current edit offset, document and pictures streams in the clear,
// encrypted and decrypted by the presentation crypter (presentation_crypter_check.h). A broken promise
// aborts, so that libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/presentation_crypter_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string broken = txio::cryptfuzz::CheckPresentationCrypter(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "presentation crypter: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
