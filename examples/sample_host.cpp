// The sample host: what a word processor does with the library, through the public interfaces only.
#include <txioapi/txioapi.h>

#include <cstdio>

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "sample.doc";
    HGLOBAL h = GlobalAlloc(GHND, 64);
    if (h == nullptr) return 1;
    GlobalFree(h);
    std::printf("sample host: the platform layer works; saving %s comes with the document writer\n", path);
    return 0;
}
