// libFuzzer target: the input is an encrypted workbook's streams or an encrypted package's two streams
// (crypter_decrypt_check.h). A broken promise aborts, so that libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/crypter_decrypt_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string broken = txio::cryptfuzz::CheckDecrypters(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "decrypters: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
