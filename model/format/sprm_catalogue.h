// The sprm catalogue (model/format/sprms.def) expanded: one constant per sprm under the name the Word binary
// format gives it (sprmCFBold), the table of rows, and the operand form of any code. Writers name the sprms
// they append by these constants, and the sprm iterator (model/format/sprm_iterator.h) measures every sprm
// by SprmOperandFormOf.
#ifndef TXIO_MODEL_FORMAT_SPRM_CATALOGUE_H
#define TXIO_MODEL_FORMAT_SPRM_CATALOGUE_H

#include <cstdint>
#include <string_view>

namespace txio {

// The property groups, as the sgc bits (10-12) of a code give them.
enum class SprmGroup : uint8_t { kParagraph = 1, kCharacter = 2, kPicture = 3, kSection = 4, kTable = 5 };

// How long the operand of a sprm is.
enum class SprmOperandForm : uint8_t {
    kByte,          // 1 byte (spra 0 and 1)
    kWord,          // 2 bytes (spra 2, 4 and 5)
    kLong,          // 4 bytes (spra 3)
    kThreeBytes,    // 3 bytes (spra 7)
    kCounted,       // spra 6: a count byte, then that many bytes
    kTableCounted,  // spra 6: a 16-bit count, then count - 1 bytes
    kTabChange,     // spra 6: a count byte, then that many bytes; with 255, {d, 4 d bytes, a, 3 a bytes}
};

// The form the spra bits (13-15) of a code give: a fixed size, or a count byte for spra 6.
constexpr SprmOperandForm SpraOperandForm(uint16_t code) {
    constexpr SprmOperandForm kBySpra[8] = {SprmOperandForm::kByte,    SprmOperandForm::kByte,
                                            SprmOperandForm::kWord,    SprmOperandForm::kLong,
                                            SprmOperandForm::kWord,    SprmOperandForm::kWord,
                                            SprmOperandForm::kCounted, SprmOperandForm::kThreeBytes};
    return kBySpra[(code >> 13) & 7];
}

constexpr SprmGroup SprmGroupOf(uint16_t code) { return static_cast<SprmGroup>((code >> 10) & 7); }

// The operand size of a fixed form in bytes; -1 for the counted forms.
constexpr int FixedOperandSize(SprmOperandForm form) {
    switch (form) {
        case SprmOperandForm::kByte: return 1;
        case SprmOperandForm::kWord: return 2;
        case SprmOperandForm::kLong: return 4;
        case SprmOperandForm::kThreeBytes: return 3;
        default: return -1;
    }
}

// sprmCFBold = 0x0835, and so on for every row.
#define TXIO_SPRM(NAME, CODE, GROUP, OPERAND) inline constexpr uint16_t NAME = CODE;
#include "model/format/sprms.def"

struct SprmInfo {
    std::string_view name;
    uint16_t code;
    SprmGroup group;
    SprmOperandForm operand;
};

inline constexpr SprmInfo kSprmCatalogue[] = {
#define TXIO_SPRM(NAME, CODE, GROUP, OPERAND) {#NAME, CODE, SprmGroup::k##GROUP, SprmOperandForm::k##OPERAND},
#include "model/format/sprms.def"
};

// A row's group and operand form must be the ones its code's bits give (the counted forms of spra 6 are
// told apart by the row), so that a mistyped code does not compile.
constexpr bool SprmRowMatchesCode(uint16_t code, SprmGroup group, SprmOperandForm operand) {
    const SprmOperandForm bySpra = SpraOperandForm(code);
    const bool counted = operand == SprmOperandForm::kCounted || operand == SprmOperandForm::kTableCounted ||
                         operand == SprmOperandForm::kTabChange;
    return SprmGroupOf(code) == group && (bySpra == operand || (bySpra == SprmOperandForm::kCounted && counted));
}
#define TXIO_SPRM(NAME, CODE, GROUP, OPERAND)                                                 \
    static_assert(SprmRowMatchesCode(CODE, SprmGroup::k##GROUP, SprmOperandForm::k##OPERAND), \
                  #NAME ": the code's sgc or spra bits disagree with the row");
#include "model/format/sprms.def"

// The operand form of any code: its row's, else the one its spra gives. (A code that two rows share does not
// compile here.)
constexpr SprmOperandForm SprmOperandFormOf(uint16_t code) {
    switch (code) {
// clang-format off
#define TXIO_SPRM(NAME, CODE, GROUP, OPERAND) \
    case CODE: return SprmOperandForm::k##OPERAND;
#include "model/format/sprms.def"
            // clang-format on
        default: return SpraOperandForm(code);
    }
}

// The whole length of a sprm of a fixed form: its code and its operand.
constexpr uint32_t FixedSprmLength(uint16_t code) {
    return 2 + static_cast<uint32_t>(FixedOperandSize(SprmOperandFormOf(code)));
}

}  // namespace txio

#endif
