/*
 * Converts UTF-16 text through a buffer that the kit allocates and this code frees after copying
 * it.
 */
#include "writer/mbcs_text.h"

#include "platform/ufx/ufx12.h"

namespace txio {

void AssignWideAsMbcs(std::string& out, const WCHAR* text, uint32_t count) {
    // Cleared first, so both early returns leave out empty rather than with its old text.
    out.clear();
    if (count == 0 || text == nullptr) return;
    int bytes = 0;
    char* mbs = _Xu2_allocMBS(text, static_cast<int>(count), &bytes);
    if (mbs == nullptr) return;
    out.assign(mbs, static_cast<size_t>(bytes));
    _Xu2_freeMBS(mbs);
}

}  // namespace txio
