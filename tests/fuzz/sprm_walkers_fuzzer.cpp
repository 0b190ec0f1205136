// libFuzzer target: the input is a property-modifier list, as a stored document would hand it to the sprm
// walkers (sprm_walkers.h). A broken promise aborts, so that libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/sprm_walkers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string broken = txio::sprmfuzz::CheckWalkers(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "sprm walkers: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
