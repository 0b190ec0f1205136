#include "model/format/word_values.h"
#include "platform/ufx/ufx12.h"

namespace txio {

uint32_t DttmFromDate(DATE date) {
    ufx::XTm tm{};
    if (_XTmFromDate(date, &tm) < 0) return 0;
    return (uint32_t(tm.minute) & 0x3F) | (uint32_t(tm.hour) & 0x1F) << 6 | (uint32_t(tm.day) & 0x1F) << 11 |
           (uint32_t(tm.month) & 0x0F) << 16 | (uint32_t(tm.year - 1900) & 0x1FF) << 20 |
           (uint32_t(tm.dayOfWeek) & 7) << 29;
}

}  // namespace txio
