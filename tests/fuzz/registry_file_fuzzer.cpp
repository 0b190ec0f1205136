// libFuzzer target: the input is the registry's file (registry_file_check.h). A broken promise aborts, so
// that libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/registry_file_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string broken = txio::registryfuzz::CheckRegistryFile(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "registry file: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
