// The VML-style path parser and unparser: path text such as "m 0,0 l 100,0 x e" to OfficeArt vertices and
// segment entries ((code << 8) | count, the code's high three bits the segment type, the low five the
// escape) and back.
//
// The text is UTF-16 and read only within [begin, end); letters are ASCII letters, numbers are decimal
// text read without regard to the locale, and a number beyond the 32-bit range is held at its nearest
// end. The unparser writes each coordinate as signed decimal text, which the parser reads back.
#ifndef TXIO_DRAWING_PATH_PARSER_H
#define TXIO_DRAWING_PATH_PARSER_H

#include <cstdint>
#include <string>
#include <vector>

#include "model/object_base.h"
#include "txioapi/dgio_interfaces.h"

namespace txio {

// A segment entry counts in 8 bits; a longer run of one command is split into entries of at most this.
constexpr uint32_t kMaxSegmentCount = 255;

struct ParsedPath {
    std::vector<PointInt32> points;
    std::vector<uint16_t> segments;
};

// S_OK, or E_FAIL (both lists empty) for an unknown command word.
HRESULT ParsePath(const uint16_t* begin, const uint16_t* end, ParsedPath* out);
// S_OK, or E_FAIL (the path left empty) for no points or no segments.
HRESULT UnParsePath(const PointInt32* points, uint32_t pointCount, const uint16_t* segments, uint32_t segmentCount,
                    std::u16string* path);

class CDgioPathParser final : public CDgioBase<DgioPathParser> {
public:
    HRESULT STDMETHODCALLTYPE Parse(USHORT* pStart, USHORT* pEnd) override;
    // The lists stay owned by the parser and valid until the next Parse.
    HRESULT STDMETHODCALLTYPE get_SegmentInfo(SegmentInfoArray* out) override;
    HRESULT STDMETHODCALLTYPE get_Vertices(PointInt32Array* out) override;

private:
    ParsedPath path_;
};

class CDgioPathUnParser final : public CDgioBase<DgioPathUnParser> {
public:
    HRESULT STDMETHODCALLTYPE UnParse(PointInt32Array* rgVerticie, SegmentInfoArray* rgSegmentInfo) override;
    // The text stays owned by the unparser, NUL-terminated, valid until the next UnParse; empty after an
    // UnParse that failed with E_FAIL (one refused with E_INVALIDARG changes nothing).
    HRESULT STDMETHODCALLTYPE get_Path(USHORT** ppPath, LONG* pSize) override;

private:
    std::u16string path_;
};

}  // namespace txio

#endif
