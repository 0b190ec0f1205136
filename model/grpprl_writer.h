// The builder of a property-modifier list (a grpprl of sprms, in the Word binary encoding).
//
// A writer keeps two lists: the main list, and an extension list for table properties that the save
// moves into the Data stream. Setters only append: a property set twice is stored twice.
#ifndef TXIO_MODEL_GRPPRL_WRITER_H
#define TXIO_MODEL_GRPPRL_WRITER_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace txio {

// The longest property lists that their saved forms can hold, in bytes: a character list in a page (a
// one-byte count), the sprms of a paragraph list behind its style index (the Data stream's record of a
// paragraph list too large for a page has a 16-bit count of at most 0x3FA2), a section list (a signed
// 16-bit count).
constexpr uint32_t kMaxCharacterList = 255;
constexpr uint32_t kMaxParagraphSprms = 0x3FA2;
constexpr uint32_t kMaxSectionList = 0x7FFF;

class GrpprlWriter {
public:
    // Selects the list an append goes to: 0 the main list, any other value the extension list.
    static constexpr int kMain = 0;
    static constexpr int kExtension = 1;

    // Appends length bytes (taken modulo 65536).
    void AppendBytes(const void* bytes, uint32_t length, int selector = kMain);
    // Appends the sprm code and the low n bytes of value, n being the sprm's operand size. A sprm of the
    // variable kind must go through AddSprmVariable.
    void AddSprm(uint16_t sprm, uint32_t value, int selector = kMain);
    // Appends a variable-length sprm: its code, its length header (by its operand form: a count byte, 255
    // for a tab change beyond it, the 16-bit count of a table definition), then the bytes.
    void AddSprmVariable(uint16_t sprm, const void* bytes, uint32_t length, int selector = kMain);
    // Appends istd & 0x0FFF as a 16-bit value to the main list (the leading style index of a paragraph list).
    void AppendIstd(uint16_t istd);
    // Whether the main list leads with a style index: it was empty when AppendIstd was called, and has not
    // been cleared since.
    bool leadsWithIstd() const { return leadsWithIstd_; }
    // Overwrites the leading style index with istd & 0x0FFF; a list without one is left alone.
    void SetIstd(uint16_t istd);
    // Drops the main list's bytes from length on (a refused append taken back).
    void TruncateMain(size_t length);

    const std::vector<uint8_t>& main() const { return main_; }
    const std::vector<uint8_t>& extension() const { return extension_; }
    void Clear() {
        main_.clear();
        extension_.clear();
        leadsWithIstd_ = false;
    }

private:
    std::vector<uint8_t>& list(int selector) { return selector == kMain ? main_ : extension_; }

    std::vector<uint8_t> main_;
    std::vector<uint8_t> extension_;
    bool leadsWithIstd_ = false;
};

// A copy of a paragraph list led by the style index istd: the list's own leading index replaced, or istd
// put in front of a list of sprms only. The extension list is copied as it is.
GrpprlWriter ParagraphListWithIstd(const GrpprlWriter& writer, uint16_t istd);

}  // namespace txio

#endif
