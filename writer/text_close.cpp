// The close of the document's text before a save: what the host left open is ended, the final paragraph
// is settled, and the picture bullets join the main text. The save's steps then read a document that no
// longer changes.
#include "writer/text_close.h"

#include "drawing/inline_pictures.h"
#include "drawing/picture_record.h"
#include "drawing/shape_property_set.h"
#include "drawing/stored_property_table.h"
#include "drawing/text_boxes.h"
#include "model/bookmark_table.h"
#include "model/document_model.h"
#include "model/format/sprm_catalogue.h"
#include "model/grpprl_writer.h"
#include "model/property_block.h"
#include "writer/structures/list_tables_writer.h"

namespace txio {

namespace {
constexpr WCHAR kParagraphMark = 0x0D;
constexpr uint32_t kPib = 0x104;
constexpr uint32_t kBulletPictureSize = 225;  // twips, both ways
constexpr uint8_t kHidden = 0x81;
constexpr WCHAR kBookmarkName[] = u"_PictureBullets";

// The picture bullets of the lists in use: appended to the main text as hidden inline pictures under the
// bookmark "_PictureBullets"; each is then saved as an inline picture. Only when a list is in use (the
// list tables are written) and the picture-bullet store holds a picture.
HRESULT AddPictureBulletsText(DocumentModel& model) {
    PictureBulletStore* store = model.pictureBullets;
    if (store == nullptr || store->pictures.empty() || !ListsInUse(model.lists)) return S_OK;
    model.currentStory = kMainStory;
    SubDocumentStore* main = model.main();
    // The pictures take the place of the final paragraph mark, which follows them again. Any other last
    // character (a section, row or field end, a reference, a picture) stays where the tables that point at
    // it expect it, and the pictures follow it.
    const bool endsWithMark = main->text.count() != 0 && main->text.Last() == kParagraphMark;
    const uint32_t n = static_cast<uint32_t>(store->pictures.size());
    // Characters that do not all fit in the text fail the save with the limit, rather than save the lists
    // without the pictures they name.
    if (const HRESULT room = model.CheckTextRoom(uint64_t(n) + (endsWithMark ? 0 : 1)); FAILED(room)) return room;
    if (endsWithMark) {
        main->RemoveLastUnit();
        main->TrimTrailingProps();
    }
    const PropertyBlock* kept = model.CurrentRunProps();
    const int32_t cp = static_cast<int32_t>(model.CharacterPosition());

    GrpprlWriter hidden;
    hidden.AddSprm(sprmCFVanish, kHidden);
    model.ApplyRunProps(&hidden);
    for (BlipRecord* picture : store->pictures) {
        // Each bullet's inline picture names its own picture, which thereby gains a reference.
        const ShapeRef inlinePicture = AddInlinePictureRecord(model, kBulletPictureSize, kBulletPictureSize, kFullScale,
                                                              kFullScale);
        if (inlinePicture.shape == nullptr) break;
        ShapePropertySet set;
        set.AddBlipShapeProperty(kPib, picture);
        inlinePicture.shape->primaryTable = SerializeShapeProperties(set, model.arena, true);
    }
    model.RestoreRunProps(kept != nullptr ? kept : &kEmptyPropertyBlock);
    model.AddChar(kParagraphMark);
    // The main text ends with its mark again.
    model.noFinalParagraphMark = 0;

    EnsureRangeTable(model, model.bookmarks)
        .AddBookmark(ArenaCopyString(model.arena, kBookmarkName), cp, cp + static_cast<int32_t>(n), kMainStory);
    return S_OK;
}

}  // namespace

HRESULT CloseTextForSave(DocumentModel& model) {
    // A text box still open is ended first, so that its text ends before the text-box plexes' last
    // position.
    HRESULT hr = CloseOpenTextBox(model);
    if (SUCCEEDED(hr)) hr = model.FinishStories();
    if (SUCCEEDED(hr)) hr = AddPictureBulletsText(model);
    return hr;
}

}  // namespace txio
