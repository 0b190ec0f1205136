// libFuzzer target: the input is the start of a table stream or an EncryptionInfo stream, as an encrypted
// file hands it to the header readers, and a summary stream in the clear (encryption_header_check.h). A broken promise
// aborts, so that libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/encryption_header_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string broken = txio::cryptfuzz::CheckHeaderReaders(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "encryption headers: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
