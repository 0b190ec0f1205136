// CTxioDocument: the stories besides the main text (headers and footers, footnotes and endnotes,
// comments) and frames.
//
// A story other than the main text is entered from the main text and left back to it; the stories do not
// nest. Every way back to the main text goes through ReturnToMainStory.
#include "facades/document_builder.h"
#include "model/format/word_values.h"
#include "model/table_writer.h"

namespace txio {

namespace {
constexpr WCHAR kParagraphMark = 0x0D;
constexpr WCHAR kNoteReference = 0x02;
constexpr uint32_t kHeadersPerSection = 6;
constexpr int32_t kLastHeaderFooterType = txioFirstFooter;
}  // namespace

// The main text becomes current again without a switch of store: the story left keeps its state.
void CTxioDocument::ReturnToMainStory() { model_->currentStory = kMainStory; }

// --- Headers and footers ---

HRESULT CTxioDocument::EnterHeaderFooter(TxioHeaderFooterType headerfooterType) {
    DocumentModel& m = *model_;
    SectionTable& sections = m.sections;
    const int32_t type = static_cast<int32_t>(headerfooterType);
    if (m.closed() || sections.entries.empty() || type <= sections.headerFooterType || m.currentStory != kMainStory)
        return E_ACCESSDENIED;
    // A type beyond the six could never be left again: refused before anything changes.
    if (type > kLastHeaderFooterType) return E_INVALIDARG;
    m.SwitchStory(kHeaderFooterStory);
    if (sections.headerFooterType == -1) {
        // The first piece of this section: entries up to the section's own six and the final one, the
        // new ones empty at the current end of the header text.
        const size_t n = sections.entries.size();
        sections.headerPositions.resize(kHeadersPerSection * n + 7, m.CharacterPosition());
    }
    sections.headerFooterType = type;
    m.current()->pieceStart = m.CharacterPosition();
    return S_OK;
}

HRESULT CTxioDocument::LeaveHeaderFooter() {
    DocumentModel& m = *model_;
    SectionTable& sections = m.sections;
    const int32_t type = sections.headerFooterType;
    if (m.closed() || m.currentStory != kHeaderFooterStory || type < 0 || type > kLastHeaderFooterType)
        return E_ACCESSDENIED;
    // A table left open in the piece ends inside it, before the piece's closing mark.
    CloseOpenTablesOf(m, kHeaderFooterStory);
    const size_t at = kHeadersPerSection * sections.entries.size() + static_cast<size_t>(type);
    // The piece ends with a paragraph mark; one that holds nothing else gets a second one, so that an
    // empty header or footer is two paragraph marks.
    const bool empty = sections.headerPositions[at] == m.CharacterPosition();
    const HRESULT room = m.CheckTextRoom(empty ? 2 : 1);
    if (FAILED(room)) return room;
    // The closing mark ends the host's last paragraph, which keeps its own properties; after a mark of
    // the piece's own (or in an empty piece) it is an empty Normal paragraph.
    SubDocumentStore& piece = *m.current();
    if (piece.ParagraphStart(piece.text.count(), 0) == piece.text.count()) m.ApplyParaProps(&kNormalParagraphBlock);
    m.AddChar(kParagraphMark);
    if (empty) {
        m.ApplyParaProps(&kNormalParagraphBlock);
        m.ResetRunProps();
        m.AddChar(kParagraphMark);
    }
    // Every later type of this section is empty unless it is entered next; the final entry is the end of
    // all header and footer text so far.
    const uint32_t end = m.CharacterPosition();
    for (size_t i = at + 1; i <= at - static_cast<size_t>(type) + kHeadersPerSection; ++i)
        sections.headerPositions[i] = end;
    ReturnToMainStory();
    return S_OK;
}

// --- Footnotes and endnotes ---

HRESULT CTxioDocument::EnterNote(LONG bUsedCustomMark, uint32_t story, std::vector<uint32_t>& refs,
                                 std::vector<uint16_t>& descriptors, std::vector<uint32_t>& textStarts) {
    DocumentModel& m = *model_;
    if (m.closed()) return E_ACCESSDENIED;
    // A note is entered from the main text or from another note. A header or footer, or a comment, being
    // written would be left without its closing records.
    if (m.currentStory == kHeaderFooterStory || m.annotations.open != 0) return E_FAIL;
    if (m.currentStory == kFootnoteStory || m.currentStory == kEndnoteStory) {
        // The note left ends as LeaveFootnote ends it, within its own text.
        const HRESULT ended = m.EndPiece(m.currentStory);
        if (FAILED(ended)) return ended;
        m.SwitchStory(kMainStory);
    } else if (m.currentStory != kMainStory) {
        CloseOpenTablesOf(m, m.currentStory);  // the story left ends its tables within its own text
        m.SwitchStory(kMainStory);
    }
    const bool automatic = bUsedCustomMark == 0;
    if (automatic) {
        const HRESULT hr = m.WriteSpecialChar(kNoteReference);
        if (FAILED(hr)) return hr;
    }
    refs.push_back(m.CharacterPosition() - (automatic ? 1 : 0));
    descriptors.push_back(automatic ? static_cast<uint16_t>(descriptors.size() + 1) : 0);
    m.SwitchStory(story);
    textStarts.push_back(m.CharacterPosition());
    m.current()->pieceStart = m.CharacterPosition();
    // The note text starts with a paragraph of style 0.
    return this->NewNormalParagraph();
}

HRESULT CTxioDocument::LeaveNote(uint32_t story) {
    if (model_->closed()) return E_ACCESSDENIED;
    if (model_->currentStory != story) return E_FAIL;
    // The note's tables left open end, and so does its last paragraph: every note reaches readers as
    // paragraphs of its own, not run on into the next note's text.
    const HRESULT ended = model_->EndPiece(story);
    if (FAILED(ended)) return ended;
    ReturnToMainStory();
    return S_OK;
}

HRESULT CTxioDocument::EnterFootnote(LONG bUsedCustomMark) {
    NoteTables& n = model_->notes;
    return EnterNote(bUsedCustomMark, kFootnoteStory, n.footnoteRefs, n.footnoteDescriptors, n.footnoteTextStarts);
}

HRESULT CTxioDocument::LeaveFootnote() { return LeaveNote(kFootnoteStory); }

HRESULT CTxioDocument::EnterEndnote(LONG bUsedCustomMark) {
    NoteTables& n = model_->notes;
    return EnterNote(bUsedCustomMark, kEndnoteStory, n.endnoteRefs, n.endnoteDescriptors, n.endnoteTextStarts);
}

HRESULT CTxioDocument::LeaveEndnote() { return LeaveNote(kEndnoteStory); }

HRESULT CTxioDocument::AddFndEndMark() {
    if (model_->closed()) return E_ACCESSDENIED;
    return model_->WriteSpecialChar(kNoteReference);
}

// --- Comments ---

HRESULT CTxioDocument::EnterAnnotation(LONG UserId, DATE time, UINT cchRef) {
    DocumentModel& m = *model_;
    AnnotationTable& a = m.annotations;
    const uint32_t dttm = DttmFromDate(time);
    if (m.closed() || m.currentStory != kMainStory || a.open != 0) return E_ACCESSDENIED;
    // The initials are those of the author at UserId; an index outside the table takes the first
    // author's, and the comment is then recorded as the first author's too, so that the saved index
    // always names one of the saved authors.
    const size_t users = a.users == nullptr ? 0 : a.users->count();
    const bool known = UserId >= 0 && static_cast<size_t>(UserId) < users;
    const uint32_t author = known ? static_cast<uint32_t>(UserId) : 0;
    const UserEntry* user = users != 0 ? &a.users->users[author] : nullptr;
    const bool hasInitials = user != nullptr && user->abbreviation.present;
    a.date = dttm;
    a.author = author;
    // The commented range is the cchRef characters before the current end of the main text.
    const uint32_t end = m.CharacterPosition();
    a.length = cchRef > end ? end : cchRef;
    const uint32_t start = end - a.length;
    m.SwitchStory(kCommentStory);
    a.textStart = m.CharacterPosition();
    m.current()->pieceStart = a.textStart;
    a.AddRecords(author, hasInitials ? user->abbreviation.units.data() : nullptr,
                 hasInitials ? static_cast<uint32_t>(user->abbreviation.units.size()) : 0, dttm, start, a.length,
                 a.textStart);
    a.open = 1;
    return S_OK;
}

HRESULT CTxioDocument::LeaveAnnotation() {
    DocumentModel& m = *model_;
    AnnotationTable& a = m.annotations;
    if (m.closed()) return E_ACCESSDENIED;
    // With no comment open there is no reference to write.
    if (a.open == 0) return E_ACCESSDENIED;
    // Checked first, so that a comment is not closed without its reference.
    const bool closes = m.currentStory == kCommentStory;
    const HRESULT room = m.CheckTextRoom(1 + (closes ? m.PieceClosingUnits(kCommentStory) : 0));
    if (FAILED(room)) return room;
    HRESULT hr = E_ACCESSDENIED;
    if (closes) {
        // The comment's text ends with its tables and its last paragraph, as a note's does.
        m.EndPiece(kCommentStory);
        a.MarkTextEnd();
        ReturnToMainStory();
        a.open = 0;
        hr = S_OK;
    }
    // The reference, in the main text where the comment was entered; with the comment open in another
    // story it goes where the host is.
    m.WriteSpecialChar(kCommentReference);
    return hr;
}

// --- Frames ---

namespace {
// While a table is open in the story its frame properties are the table's in-table properties; a frame
// entered or left there would drop them and leave the table's paragraphs outside it.
bool TableOpenInCurrentStory(const DocumentModel& m) {
    const SubDocumentStore* story = m.currentStory < kStoryCount ? m.stories[m.currentStory] : nullptr;
    return story != nullptr && story->tableState && !story->tableState->levels.empty();
}
}  // namespace

HRESULT CTxioDocument::EnterFrame(TxioFrameFormat* prop) {
    const GrpprlWriter* list = prop == nullptr ? nullptr : GetPrivateRecord<GrpprlWriter>(prop);
    if (list == nullptr) return E_INVALIDARG;
    if (model_->closed()) return E_ACCESSDENIED;
    if (TableOpenInCurrentStory(*model_)) return E_FAIL;
    model_->SetFrameProps(CopyPropertyBlock(*list, model_->arena));
    return S_OK;
}

HRESULT CTxioDocument::LeaveFrame() {
    if (model_->closed()) return E_ACCESSDENIED;
    if (TableOpenInCurrentStory(*model_)) return E_FAIL;
    model_->SetFrameProps(nullptr);
    return S_OK;
}

}  // namespace txio
