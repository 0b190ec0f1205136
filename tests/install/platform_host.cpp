// A host of the platform layer alone: includes the umbrella header and calls the stand-in services that
// a host shares with the library (global memory, automation strings).
#include <txioapi/txioapi.h>

#include <cstdio>

int main() {
    HGLOBAL h = GlobalAlloc(GHND, 16);
    if (h == nullptr || GlobalSize(h) != 16) return 1;
    GlobalFree(h);
    BSTR s = SysAllocString(u"host");
    if (s == nullptr || SysStringLen(s) != 4 || SysStringByteLen(s) != 8) return 1;
    SysFreeString(s);
    std::puts("host ok");
    return 0;
}
