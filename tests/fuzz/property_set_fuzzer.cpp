// libFuzzer target: the input is a property-set stream for the parser, whose result is serialized and
// parsed again (property_set_checks.h). A broken promise aborts, so that libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/property_set_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string broken = txio::propsetfuzz::CheckPropertySetParser(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "property set parser: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
