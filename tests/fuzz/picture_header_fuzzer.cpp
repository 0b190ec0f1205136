// libFuzzer target: the picture record writer over any picture bytes (picture_header_checks.h). A broken
// promise aborts, so that libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/picture_header_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string broken = txio::picturefuzz::CheckPictureRecord(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "picture records: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
