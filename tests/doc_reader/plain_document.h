// A document given as plain inputs (the text of each story, its runs as position and property bytes),
// saved through the writer's save sequence. Tests and the benchmark use it to drive the writer without
// the document model.
#ifndef TXIO_TESTS_DOC_READER_PLAIN_DOCUMENT_H
#define TXIO_TESTS_DOC_READER_PLAIN_DOCUMENT_H

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "writer/save_sequence.h"

namespace txio::testing {

struct PlainRun {
    uint32_t cp;
    std::vector<uint8_t> props;
};

struct PlainStory {
    std::u16string text;
    std::vector<PlainRun> chpx;
    std::vector<PlainRun> papx;  // each list begins with the style index
};

class PlainDocument : public SaveSource {
public:
    std::optional<PlainStory> stories[kStoryCount];

    PlainDocument() { stories[0].emplace(); }
    PlainStory& main() { return *stories[0]; }

    bool noFinalParagraphMark() const override {
        const std::u16string& t = stories[0]->text;
        return !t.empty() && t.back() != u'\r';
    }
    bool StoryExists(uint32_t story) const override { return stories[story].has_value(); }
    uint32_t WriteStoryText(uint32_t story, BufferedStreamWriter& w) override {
        const std::u16string& t = stories[story]->text;
        for (char16_t c : t) w.WriteU16(c);
        return static_cast<uint32_t>(t.size());
    }
    void FeedRuns(uint32_t story, RunKind kind, FkpBuilder& b, uint32_t fcStart) override {
        const auto& runs = kind == RunKind::kCharacter ? stories[story]->chpx : stories[story]->papx;
        for (const PlainRun& r : runs)
            b.AddRun(fcStart + 2 * r.cp, r.props.data(), static_cast<uint32_t>(r.props.size()));
    }
    PropertyBytes LastMainProps(RunKind kind) override {
        const auto& runs = kind == RunKind::kCharacter ? stories[0]->chpx : stories[0]->papx;
        if (runs.empty()) return {};
        return PropertyBytes{runs.back().props.data(), static_cast<uint32_t>(runs.back().props.size())};
    }
};

}  // namespace txio::testing

#endif
