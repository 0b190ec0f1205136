// The whole of one document in memory: the arena of its records, the eight stories, the document-wide
// tables and the per-document pieces of the drawing layer. What a save holds while it runs (its streams,
// the FIB's table, the encryption) is the save's own (writer/save_sequence.h).
//
// Ownership: the model owns every member and every record its pointers name, except the records of the
// drawing layer, which that layer frees through the cleanup it registers with the model. Arena records
// are freed only by the arena's reset. The stories, the range tables, the drawing records and the
// picture-bullet store are per-document pieces: the close of the document (end of Save, or the writer's
// destructor) frees them with CloseDocument; the destructor frees what is left.
#ifndef TXIO_MODEL_DOCUMENT_MODEL_H
#define TXIO_MODEL_DOCUMENT_MODEL_H

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/annotation_table.h"
#include "model/bookmark_table.h"
#include "model/document_arena.h"
#include "model/slab_pool.h"
#include "model/document_properties.h"
#include "model/field_table.h"
#include "model/lists/list_table.h"
#include "model/liveness.h"
#include "model/property_block.h"
#include "model/styles/font_table.h"
#include "model/styles/style_table.h"
#include "model/sub_document_store.h"
#include "model/object_base.h"
#include "model/user_table.h"
#include "txioapi/txio_types.h"
#include "txioapi/win/storage.h"

namespace txio {

// Records of the drawing layer that the model names by pointer only: the drawing layer (drawing/) makes
// them and frees them through the release it registers (AddCleanup).
struct DrawingGroupRecord;
struct StoryDrawing;
struct TextBoxList;
struct InlinePictureStore;
struct BlipRecord;

// The pictures of the drawing layer's picture store that are registered as picture bullets, in
// registration order; each picture's record keeps its 1-based position here as its bullet index. Made by
// the first registration and freed by the close of the document. An open empties it: the pictures it
// names belonged to the drawing group that the open frees.
struct PictureBulletStore {
    explicit PictureBulletStore(DocumentModel* owner) : model(owner) {}
    DocumentModel* model;
    std::vector<BlipRecord*> pictures;
};

// The story types, indexed as TxioSubDocumentType.
enum StoryType : uint32_t {
    kMainStory = 0,
    kFootnoteStory = 1,
    kHeaderFooterStory = 2,
    kMacroStory = 3,
    kCommentStory = 4,
    kEndnoteStory = 5,
    kTextBoxStory = 6,
    kHeaderTextBoxStory = 7,
};
constexpr uint32_t kStoryCount = 8;

// How much text a document can hold. The saved text of all stories is one piece from WordDocument
// offset 0x800, two bytes a unit, followed by the formatted disk pages and the section properties, and
// every offset of the format is a 32-bit signed stream offset. The units the builder accepts, summed
// over all stories, leave room for the paragraph marks the save adds (at most one per story) and for a
// reserve of pages behind the text; the save checks the offsets it really writes as well, so a document
// whose pages outgrow the reserve fails there instead of wrapping.
constexpr uint32_t kMaxStreamOffset = 0x7FFFFFFF;
constexpr uint32_t kTextStreamStart = 0x800;
constexpr uint32_t kTextTailReserve = 16u << 20;
constexpr uint32_t kMaxTextUnits = (kMaxStreamOffset - kTextStreamStart - kTextTailReserve) / 2 - kStoryCount;

struct SectionEntry {
    uint32_t position;  // main-story position at which the section begins
    const PropertyBlock* props;
};

struct SectionTable {
    std::vector<SectionEntry> entries;
    uint32_t closedTo = 0xFFFFFFFF;  // position of the last recorded section, or the closed text end
    int32_t headerFooterType = -1;   // txioInvalidHeaderFooter
    // Six leading entries, six per section, one final entry (header/footer story positions).
    std::vector<uint32_t> headerPositions;

    // Start of the last recorded section, 0 when there is none.
    uint32_t LastSectionStart() const { return entries.empty() ? 0 : entries.back().position; }
};

struct NoteTables {
    std::vector<uint32_t> footnoteRefs;
    std::vector<uint16_t> footnoteDescriptors;  // 1-based ordinal when numbered automatically, 0 custom
    std::vector<uint32_t> footnoteTextStarts;
    std::vector<uint32_t> endnoteRefs;
    std::vector<uint16_t> endnoteDescriptors;
    std::vector<uint32_t> endnoteTextStarts;
};

class DocumentModel;

// The associated strings (SttbfAssoc): 18 arena strings, all null; the save writes a null one as empty.
struct AssocStrings {
    static constexpr unsigned kCount = 18;
    std::array<const ArenaString*, kCount> entries{};
    DocumentModel* owner = nullptr;
};

// Memory blocks that the save writes zlib-compressed into Data, and the control records of the control
// table. Each block entry owns one reference to its lock bytes, made over a global block without
// delete-on-release, and the block behind them: Release (run by the close of the document, and by the
// destructor) frees both.
struct CompressedBlockList {
    static constexpr uint32_t kPictureLocation = 1234567890;
    struct Block {
        const PropertyBlock* props;  // of the character that refers to the block (sprmCPicLocation first)
        ILockBytes* lockBytes;
    };
    struct Control {
        uint8_t bytes[20];  // keyed by a leading 32-bit index
    };
    std::vector<Block> blocks;
    std::vector<Control> controls;
    // Operand of sprmCPicLocation in the separator of an embedded-object field.
    uint32_t pictureLocation = kPictureLocation;

    CompressedBlockList() = default;
    CompressedBlockList(const CompressedBlockList&) = delete;
    CompressedBlockList& operator=(const CompressedBlockList&) = delete;
    ~CompressedBlockList();
    // Releases every block entry's lock bytes and frees its block; the list is then empty.
    void Release();
};

// The data of one form field, as the save writes it behind the field's FFData header. Type 0 is a text
// field, 1 a check box, 2 a drop-down; the bits word, the eighth string of a text field, the 16 bits after
// a drop-down's default and the drop-down list bytes are written as they are held.
struct FormFieldRecord {
    uint32_t type = 0;
    uint16_t bits = 0;
    uint16_t maxLength = 0;     // text
    uint16_t size = 0;          // check box: written doubled
    uint16_t defaultValue = 0;  // check box, drop-down
    uint16_t afterDefault = 0;  // drop-down
    // name, default text, text format, help text, status text, entry macro, exit macro, the eighth; an
    // empty string is saved as a missing one (the same bytes).
    std::array<std::u16string, 8> strings;
    std::vector<uint8_t> dropDownList;
};

struct FormFieldEntry {
    const PropertyBlock* props;  // of the field's character (sprmCPicLocation first)
    const FormFieldRecord* data;
};

struct MailMergeDataSource {
    struct FieldMapping {
        uint32_t value1 = 0;
        std::u16string name1;
        std::u16string name2;
        uint32_t value2 = 0;
        uint16_t value3 = 0;
        // Which parts the saved mapping holds: 1 value1, 2 name1, 4 name2, 8 value2 (when not 0), 16 value3.
        uint8_t flags = 0;
    };
    DocumentModel* owner = nullptr;
    uint32_t value = 0;
    int32_t dataSource = -1;  // -1: no mail merge
    uint8_t byteValue = 0;
    uint32_t flag = 0;
    std::array<std::u16string, 5> strings;
    std::array<FieldMapping, 30> mappings;
};

struct DocumentVariables {
    struct Variable {
        std::u16string name;
        std::u16string value;
    };
    std::vector<Variable> variables;
    std::map<std::u16string, size_t> byName;
};

// Macros bound to keys: a name and the key that runs it, at the same position of the two sequences.
struct CommandCustomizations {
    std::vector<std::u16string> macroNames;
    std::vector<uint16_t> keys;
};

class DocumentModel {
public:
    DocumentModel();
    DocumentModel(const DocumentModel&) = delete;
    DocumentModel& operator=(const DocumentModel&) = delete;
    ~DocumentModel();

    // The store of the current story, or null.
    SubDocumentStore* current() const { return currentStory < kStoryCount ? stories[currentStory] : nullptr; }
    SubDocumentStore* main() const { return stories[kMainStory]; }

    // Every open: story slots 1 to 7 empty, a new empty main story, the main story current, the section
    // table's closing position and header/footer type -1. Stores that exist already are deleted.
    HRESULT ResetSaveState();
    // The start of a document by an open: holds storage as the target (null keeps the target as it is),
    // sets the per-document members to their start (no range tables, no drawing records: the registered
    // releases run first, the comments and mail merge tied to this model) and resets the save state. The
    // picture-bullet store is kept, emptied: the facades reach it through the model's slot.
    HRESULT StartDocument(IStorage* storage);
    // Closes the text for the save: a main story exists; an empty one gets one paragraph that is the
    // mark of its one section; one that ends with a table gets an ordinary paragraph after it; a main
    // text that does not end with a paragraph mark is noted (noFinalParagraphMark); trailing properties
    // are trimmed; the comments' text end and the sections' closing position are recorded. Tables left
    // open are ended, a note or comment left open ends its last paragraph (EndPiece), and a comment left
    // open gets its reference. TXIO_E_LIMIT, changing nothing, when the
    // characters this may add do not all fit in the text (CheckTextRoom); S_OK otherwise.
    HRESULT FinishStories();
    // Whether the current piece of a note or comment story still lacks the paragraph mark that ends it:
    // it is empty, ends with another character, or has a table open (which ends with its row mark).
    bool PieceEndsOpen(uint32_t story) const;
    // The characters that EndPiece adds: a cell and a row mark for each table level left open in the
    // story, and the closing paragraph mark when the piece ends open.
    uint64_t PieceClosingUnits(uint32_t story) const;
    // Ends the current piece of the story (a note's or a comment's text): the tables left open in it end,
    // and its last paragraph ends with a paragraph mark when the host left it open, so that every piece
    // reaches readers as paragraphs of its own; an empty piece becomes one empty paragraph. The mark takes
    // the story's current character and paragraph properties, as a mark of the host's own would. The
    // current story is left as it was. TXIO_E_LIMIT, changing nothing, when those characters do not all
    // fit in the text; S_OK otherwise.
    HRESULT EndPiece(uint32_t story);
    // Deletes every story and resets the arena.
    void DeleteStories();
    // Frees the per-document pieces: the records released by the registered cleanups, the picture-bullet
    // store, the range tables, the compressed blocks, the section entries, then the stories and the arena,
    // and marks the document closed. Safe to call on a model that holds none of them.
    void CloseDocument();
    // A release of per-document records that a higher layer made and hung on the model (the drawing
    // layer's drawings, inline pictures and picture bullets); it frees them and clears their slots. The
    // layer registers it when it makes its records; the next close or start of a document runs each
    // registered release once, in the order of registration, and forgets it. Registering a release again
    // changes nothing.
    using DocumentCleanup = void (*)(DocumentModel& model);
    void AddCleanup(DocumentCleanup release);
    // After the close (the end of Save) the document takes no more building: the builder's calls answer
    // E_ACCESSDENIED instead of dropping what they are given. An open clears it.
    bool closed() const { return closed_; }
    // The token of the stories that exist now and of the arena records made with them. Deleting the
    // stories (the close of the document, a new open) and the model's destruction end it, so that the
    // collections and items a host still holds stop reading them.
    LivenessToken StoriesToken() { return storiesAlive_.Current(); }

    // S_OK when n more units fit in the text of all stories (textUnitLimit), TXIO_E_LIMIT otherwise.
    HRESULT CheckTextRoom(uint64_t n) const { return textUnits_ + n <= textUnitLimit ? S_OK : TXIO_E_LIMIT; }
    // Units in all existing stories (kept as a running total as the texts change).
    uint64_t TotalTextUnits() const { return textUnits_; }

    // --- Operations on the current story (nothing happens, or null/0, without a store) ---
    // Makes type current, creating its store on first use; returns the previous current story.
    uint32_t SwitchStory(uint32_t type);
    // Text that would pass the text limit is refused whole with TXIO_E_LIMIT; otherwise S_OK. (This and
    // the run operations below are defined here: a host calls them for every span.)
    HRESULT AddText(const WCHAR* units, uint32_t n) {
        SubDocumentStore* s = current();
        if (s == nullptr) return S_OK;
        const HRESULT room = CheckTextRoom(n);
        if (FAILED(room)) return room;
        s->text.AppendUnits(units, n);
        return S_OK;
    }
    HRESULT AddChar(uint32_t value);
    HRESULT AddCharIfNew(WCHAR unit);
    uint32_t CharacterPosition() const;
    void SetFrameProps(const PropertyBlock* block);
    const PropertyBlock* FrameProps() const;
    const PropertyBlock* CurrentRunProps() const;
    const PropertyBlock* ApplyRunProps(const GrpprlWriter* writer) {
        if (writer == nullptr) return &kEmptyPropertyBlock;
        const PropertyBlock* block = blockPool.InternList(*writer, arena);
        RestoreRunProps(block);
        return block;
    }
    void ResetRunProps() { RestoreRunProps(&kEmptyPropertyBlock); }
    void RestoreRunProps(const PropertyBlock* block) {
        if (SubDocumentStore* s = current()) s->SetRunProps(block);
    }
    void ApplyParaFormat(const GrpprlWriter& writer);
    void ApplyParaProps(const PropertyBlock* block);
    HRESULT SetParaProps(const PropertyBlock* block);

    // Special characters in a run of their own with sprmCFSpec; the text after them keeps the
    // properties that were current before. At the text limit nothing changes: WriteSpecialChar answers
    // TXIO_E_LIMIT and the other two give null instead of the applied block.
    HRESULT WriteSpecialChar(WCHAR unit);
    const PropertyBlock* WriteSpecialCharWithProps(WCHAR unit, const PropertyBlock* extra);
    const PropertyBlock* WritePictureChar(uint32_t location);

    // The arena of the document's property blocks, strings and records.
    DocumentArena arena;
    // The run and paragraph blocks of the arena, once per distinct content; cleared with the arena.
    PropertyBlockPool blockPool;
    // The stories (null until first used) and the one the building calls work on.
    std::array<SubDocumentStore*, kStoryCount> stories{};
    uint32_t currentStory = kMainStory;
    // The document-wide tables of fonts, styles, lists and sections.
    FontTable fonts;
    StyleTable styles;
    ListTable lists;
    SectionTable sections;
    // The target storage attached by an open; one counted reference from the open until the end of the
    // save or the writer's destructor. The save's output streams hold it too while they run.
    InterfaceHolder<IStorage> target;
    // Where the metadata facade keeps the document's property sets when it is not the target: for an
    // encrypted save, a storage in memory whose sets the save writes into the target at its end.
    InterfaceHolder<IStorage> propertySets;
    // The associated strings and the document properties.
    AssocStrings assocStrings;
    DocumentProperties dop;
    // The range tables: bookmarks, protected ranges, the bookmarks and users of protection.
    BookmarkTable* bookmarks = nullptr;
    BookmarkTable* protRanges = nullptr;
    BookmarkTable* protectionBookmarks = nullptr;
    UserTable protectionUsers;
    // The drawing layer's records: the drawing group, the drawings of the main and header stories, the
    // open text box, the inline pictures and the picture bullets.
    DrawingGroupRecord* drawingGroup = nullptr;
    StoryDrawing* mainDrawing = nullptr;
    StoryDrawing* headerDrawing = nullptr;
    TextBoxList* openTextBox = nullptr;
    InlinePictureStore* inlineShapes = nullptr;
    PictureBulletStore* pictureBullets = nullptr;
    // The save's flags for the File Information Block: a main text without a final paragraph mark (set
    // by FinishStories), and the write reservation (cleared by every open, set by nothing).
    uint32_t noFinalParagraphMark = 0;
    uint32_t writeReservation = 0;
    // The compressed blocks, the note tables, the fields of each story and the form fields.
    CompressedBlockList compressedBlocks;
    NoteTables notes;
    std::array<FieldTable*, kStoryCount> fields{};
    std::vector<FormFieldEntry> formFields;
    // The users of revisions and comments, the comments, the mail merge data source, the document
    // variables and the command customizations.
    UserTable revisionUsers;
    UserTable commentUsers;
    AnnotationTable annotations;
    MailMergeDataSource mailMerge;
    DocumentVariables variables;
    CommandCustomizations commands;

    // The limit CheckTextRoom applies: kMaxTextUnits; tests lower it to reach the edge.
    uint32_t textUnitLimit = kMaxTextUnits;

private:
    // A new empty story whose text counts into the running total.
    SubDocumentStore* NewStore();
    void FreeRangeTables();
    void RunCleanups();
    bool NoRoomForSpecialChar() const;
    // Ends a main text whose last unit is a cell mark with an ordinary paragraph; false when no unit fits.
    bool EndWithParagraphAfterTable();

    std::vector<DocumentCleanup> cleanups_;
    bool closed_ = false;
    LivenessSource storiesAlive_;
    // The memory of the stories' texts and run tables; returned to the system when the stories go at a
    // close, kept for the next document's stories at a new open.
    SlabPool slabs_;
    uint64_t textUnits_ = 0;  // the units of every story's text
};

}  // namespace txio

#endif
