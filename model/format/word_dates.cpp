#include "model/format/word_values.h"
#include "platform/ufx/ufx12.h"

// Until the foundation kit's date conversion is part of the build, the reference stays weak and an
// absent conversion gives "no date".
#pragma weak _XTmFromDate

namespace txio {

uint32_t DttmFromDate(DATE date) {
    ufx::XTm tm{};
    if (_XTmFromDate == nullptr || _XTmFromDate(date, &tm) < 0) return 0;
    return (uint32_t(tm.minute) & 0x3F) | (uint32_t(tm.hour) & 0x1F) << 6 | (uint32_t(tm.day) & 0x1F) << 11 |
           (uint32_t(tm.month) & 0x0F) << 16 | (uint32_t(tm.year - 1900) & 0x1FF) << 20 |
           (uint32_t(tm.dayOfWeek) & 7) << 29;
}

}  // namespace txio
