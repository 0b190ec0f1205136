/*
 * Collects the fixed part of the block in a zeroed buffer, while the fc/lcb pairs stay in the
 * caller's table until Write joins the two in the stream. Write copies the buffer as it stands, so
 * the setters and Complete have to run before it.
 */
#include "writer/file_information_block.h"

#include <cstring>

namespace txio {

FileInformationBlock::FileInformationBlock() { std::memset(buffer_.bytes, 0, sizeof buffer_.bytes); }

void FileInformationBlock::SetTextRange(uint32_t fcMin, uint32_t fcMac) {
    buffer_.Set(fibbase::kFcMin, fcMin);
    buffer_.Set(fibbase::kFcMac, fcMac);
}

void FileInformationBlock::SetCcp(int story, uint32_t ccp) { buffer_.Set(fibbase::kCcp[story], ccp); }

void FileInformationBlock::Complete(const FibCompletion& c) {
    for (const FieldValue& v : fibbase::kConstants) buffer_.Set(v.field, v.value);
    buffer_.Set(fibbase::kFDot, c.documentKind == 1 || c.documentKind == 3);
    buffer_.Set(fibbase::kFWriteReservation, c.writeReservation);
    buffer_.Set(fibbase::kFEncrypted, c.encrypted);
    buffer_.Set(fibbase::kFObfuscated, c.encrypted && c.obfuscated);
    buffer_.Set(fibbase::kLKey, c.encrypted ? c.key : 0);
    buffer_.Set(fibbase::kFMacAndSpare, c.noFinalParagraphMark ? fibbase::kSpareNoFinalMark : fibbase::kSpareEnded);
    buffer_.Set(fibbase::kCbMac, c.cbMac);
}

void FileInformationBlock::Write(BufferedStreamWriter& w, FibRgFcLcb& table) const {
    // Must precede writePairs, which sends slot 0 out first; the copy also stays in the caller's
    // table.
    table.pairs[fib::kStshfOrig] = table.pairs[fib::kStshf];
    auto writePairs = [&](uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; ++i) {
            w.WriteU32(table.pairs[i].fc);
            w.WriteU32(table.pairs[i].lcb);
        }
    };
    w.SeekTo(0);
    // Only the first 0x9A bytes come from the buffer. In the standard configuration 154 + 195
    // pairs * 8 + 8 gives 1722 bytes, so the last 326 of the 2048 reserved are not touched here.
    w.Write(buffer_.bytes, kFibBaseSize);
    writePairs(0, kFibFormatPairs);
    FixedRecord<fibcswnew::kSize> cswNew;
    cswNew.Fill(fibcswnew::kConstants);
    w.Write(cswNew.bytes, cswNew.kSize);
    writePairs(kFibFormatPairs, kFibPairCount);  // the private pairs, none in the in-process configuration
}

}  // namespace txio
