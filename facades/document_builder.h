// CTxioDocument: the TxioDocument builder over a DocumentModel.
//
// A thin object: every call becomes an operation on the model's current story. It holds the model
// pointer (not owned), the facades of the document-wide tables (embedded, uncounted) and the views of the
// stories. The writer embeds one over its own model; _txio_CreateDocument makes separate ones.
//
// What keeps it: the host's references and the story views a host holds (a view reads the model and the
// facade at every call, so the host's hold on a view holds its document). A separate facade deletes
// itself when both are gone. The writer's facade lives inside the writer: the writer goes when its own
// count and the facade's holders are all gone, in whichever order the host releases them.
//
// Once the model is closed (the end of Save) the calls that build (text, breaks, sections, paragraphs,
// runs, Finalize) answer E_ACCESSDENIED. Text that would pass the document's text limit is refused whole
// with TXIO_E_LIMIT, by AddText, AddChar, InsertBreak and a NewSection that has to add its break.
#ifndef TXIO_FACADES_DOCUMENT_BUILDER_H
#define TXIO_FACADES_DOCUMENT_BUILDER_H

#include <array>

#include "facades/document_facades.h"
#include "facades/format_context.h"
#include "model/document_model.h"
#include "model/object_base.h"
#include "txioapi/txio_interfaces.h"

namespace txio {

class CTxioDocument : public CTxioBase<TxioDocument> {
public:
    // The object an embedded facade lives in (the writer).
    class Owner {
    public:
        // Nothing but the owner holds the facade any more: the host released its references and every
        // story view is gone. The owner may delete itself (and so the facade) in this call: true when it did.
        virtual bool FacadeUnheld() = 0;
        // Whether the owner has references of its own (the host's on the writer), which keep the facade.
        virtual bool OwnerHeld() const = 0;

    protected:
        ~Owner() = default;
    };

    // Without an owner the facade is counted and deletes itself. With one it is embedded in the owner: its
    // count starts at 1 for the owner's hold, which the host's releases never give up, and the owner
    // hears when nothing else holds the facade.
    explicit CTxioDocument(DocumentModel* model, Owner* owner = nullptr);
    ~CTxioDocument() override;

    // The count left: the host's references, the story views' holds and, for an embedded facade, one for
    // an owner that has references of its own; 0 only from the release that frees the facade.
    ULONG STDMETHODCALLTYPE Release() override;
    // The hold of a story view that a host holds, apart from the host's count (so that a host's unbalanced
    // release of the document cannot take it away): the facade stays while any such view holds it.
    void Hold() { ++holds_; }
    // True when the facade went with this hold (and, embedded, its owner with it).
    bool Unhold();
    // Whether anything but the owner holds an embedded facade.
    bool Held() const { return count_ > 1 || holds_ > 0; }

    // Text and formats (document_builder_text.cpp)
    HRESULT STDMETHODCALLTYPE NewNormalSection() override;
    HRESULT STDMETHODCALLTYPE NewSection(TxioSectionFormat* format) override;
    HRESULT STDMETHODCALLTYPE SetCurrentSectionFormat(TxioSectionFormat* format) override;
    HRESULT STDMETHODCALLTYPE NewNormalParagraph() override;
    HRESULT STDMETHODCALLTYPE NewParagraph(TxioParagraphFormat* format) override;
    HRESULT STDMETHODCALLTYPE SetCurrentParagraphFormat(TxioParagraphFormat* format) override;
    HRESULT STDMETHODCALLTYPE NewNormalSpan() override;
    HRESULT STDMETHODCALLTYPE NewSpan(TxioSpanFormat* format) override;
    HRESULT STDMETHODCALLTYPE SetCurrentSpanFormat(TxioSpanFormat* format) override;
    HRESULT STDMETHODCALLTYPE AddText(const WCHAR* text, UINT count) override;
    HRESULT STDMETHODCALLTYPE AddChar(WCHAR wch) override;
    HRESULT STDMETHODCALLTYPE get_CharacterPosition(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE InsertBreak(TxioBreakType breaktype) override;
    HRESULT STDMETHODCALLTYPE Finalize() override;
    HRESULT STDMETHODCALLTYPE Unfinalize() override;

    // Headers and footers, notes, comments, frames (document_builder_stories.cpp)
    HRESULT STDMETHODCALLTYPE EnterHeaderFooter(TxioHeaderFooterType headerfooterType) override;
    HRESULT STDMETHODCALLTYPE LeaveHeaderFooter() override;
    HRESULT STDMETHODCALLTYPE EnterFootnote(LONG bUsedCustomMark) override;
    HRESULT STDMETHODCALLTYPE LeaveFootnote() override;
    HRESULT STDMETHODCALLTYPE EnterEndnote(LONG bUsedCustomMark) override;
    HRESULT STDMETHODCALLTYPE LeaveEndnote() override;
    HRESULT STDMETHODCALLTYPE AddFndEndMark() override;
    HRESULT STDMETHODCALLTYPE EnterAnnotation(LONG UserId, DATE time, UINT cchRef) override;
    HRESULT STDMETHODCALLTYPE LeaveAnnotation() override;
    HRESULT STDMETHODCALLTYPE EnterFrame(TxioFrameFormat* prop) override;
    HRESULT STDMETHODCALLTYPE LeaveFrame() override;

    // Fields, bookmarks, protected ranges (document_builder_fields.cpp)
    HRESULT STDMETHODCALLTYPE NewBookmark(LPCWSTR Name, LONG lStart, LONG lEnd, TxioBookmark** prop) override;
#ifndef TXIO_INPROC_SERVER
    HRESULT STDMETHODCALLTYPE NewProtRange(LPCWSTR Name, LONG lStart, LONG lEnd, const TxioProtrangeAttr* pProp,
                                           TxioProtRange** prop) override;
#endif
    HRESULT STDMETHODCALLTYPE MarkFieldBegin(TxioFieldType flt, LONG fLock) override;
    HRESULT STDMETHODCALLTYPE GetCurrentFieldType(TxioFieldType* flt) override;
    HRESULT STDMETHODCALLTYPE SetCurrentFieldType(TxioFieldType flt) override;
    HRESULT STDMETHODCALLTYPE MarkFieldSeparator() override;
    HRESULT STDMETHODCALLTYPE MarkFieldEnd() override;

    // Tables (document_builder_tables.cpp)
    HRESULT STDMETHODCALLTYPE StartTable(TxioTablePosition* prop, LONG tblStyle) override;
    HRESULT STDMETHODCALLTYPE NewRow(TxioRowFormat* prop) override;
    HRESULT STDMETHODCALLTYPE NewCell(TxioCellFormat* prop, const TxioDiagonal* pDiagonal, UINT cDiagonal) override;
    HRESULT STDMETHODCALLTYPE NewDiagonal() override;
    HRESULT STDMETHODCALLTYPE EndTable() override;
    HRESULT STDMETHODCALLTYPE get_TableLayer(LONG* prop) override;

    // Drawing (document_builder_drawing.cpp)
    HRESULT STDMETHODCALLTYPE AddInlinePicture(LONG Width, LONG Height, DgioShape** shape) override;
    HRESULT STDMETHODCALLTYPE AddInlineShape(LONG Width, LONG Height, LONG fGroupShape, DgioShape** shape) override;
    HRESULT STDMETHODCALLTYPE AddShape(LONG fGroupShape, DgioShape** shape) override;
    HRESULT STDMETHODCALLTYPE EnterTextBox(DgioShape* shape) override;
    HRESULT STDMETHODCALLTYPE LeaveTextBox() override;
    HRESULT STDMETHODCALLTYPE NewPictureBullet(DgioBlip* blip, TxioPictureBullet** bullet) override;
    HRESULT STDMETHODCALLTYPE get_BlipStore(DgioBlipStore** prop) override;

    // Document-wide tables and story views (document_builder.cpp)
    HRESULT STDMETHODCALLTYPE get_Fonts(TxioFonts** prop) override;
    HRESULT STDMETHODCALLTYPE get_StyleSheet(TxioStyleSheet** prop) override;
    HRESULT STDMETHODCALLTYPE get_Lists(TxioLists** prop) override;
    HRESULT STDMETHODCALLTYPE get_Settings(TxioDocumentSettings** prop) override;
    HRESULT STDMETHODCALLTYPE get_SettingsRo(TxioDocumentSettingsRo** prop) override;
    HRESULT STDMETHODCALLTYPE get_CommentUsers(TxioUsers** prop) override;
    HRESULT STDMETHODCALLTYPE get_RevisionUsers(TxioUsers** prop) override;
    HRESULT STDMETHODCALLTYPE get_Metas(TxioMetas** prop) override;
    HRESULT STDMETHODCALLTYPE get_SubDocument(TxioSubDocumentType subdoc, TxioSubDocument** prop) override;
    TxioSubDocumentType STDMETHODCALLTYPE get_CurSubdocType() override;

    DocumentModel* model() const { return model_; }
    const FormatContext& context() const { return context_; }

    // Ends the current section of the main story at the current position; the next section has props.
    HRESULT EndSection(const PropertyBlock* props);

    // Closes the property sets the metadata facade holds in the target (before the target is closed).
    void DetachMetas() { metas_.Detach(); }

private:
    // Makes the main text current when a story is left.
    void ReturnToMainStory();
    HRESULT EnterNote(LONG bUsedCustomMark, uint32_t story, std::vector<uint32_t>& refs,
                      std::vector<uint16_t>& descriptors, std::vector<uint32_t>& textStarts);
    HRESULT LeaveNote(uint32_t story);

    DocumentModel* model_;
    FormatContext context_;
    CTxioDocSettings settings_;
    CTxioDocSettingsRo settingsRo_;
    CTxioStyleSheet styleSheet_;
    CTxioFonts fontsFacade_;
    CTxioLists listsFacade_;
    CTxioUsers commentUsersFacade_;
    CTxioUsers revisionUsersFacade_;
    CTxioMetas metas_;
    std::array<TxioSubDocument*, kStoryCount> views_{};
    Owner* owner_;
    ULONG holds_ = 0;
};

}  // namespace txio

#endif
