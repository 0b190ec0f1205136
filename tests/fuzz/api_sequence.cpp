/*
 * Turns a byte string into a sequence of calls on the txio writer API, saves the document into a
 * compound file held in memory and checks that file. One input cursor supplies the opcodes,
 * arguments and object choices, so the same bytes and options lead to the same calls. The objects
 * made on the way sit in small pools, where later steps can pick them again in unexpected
 * combinations. The bytes of the first save are copied out at once, the API objects are released,
 * and then the checker judges the copy.
 */
#include "tests/fuzz/api_sequence.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "txioapi/txioapi.h"
#include "txioapi/win/kernel.h"

namespace txio::apifuzz {

namespace {

// --- Decoding the input ---
//
// The order in which the operands of an operator or the arguments of a call are evaluated is left to the
// compiler, so two reads of the input never share one expression: each is read into a named local first,
// left to right, and every build decodes the same bytes into the same calls.

class Input {
public:
    // Borrows the buffer without copying it, so the caller's bytes have to outlive this object.
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // Tells the main loop when to stop. Decoding may go on past this point within a step, since
    // the readers below then deliver zeros.
    bool empty() const { return at_ >= size_; }
    // The single place where the cursor moves. Past the end it returns 0 and stays put, so a step
    // that has begun can be completed from a truncated input, and neither the index nor the buffer
    // is overrun.
    uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
    // Little-endian: the bytes 34 12 give 0x1234. The two reads are separate statements because
    // low | high written as one expression would leave their order open. With a single byte left,
    // the high half becomes 0.
    uint16_t U16() {
        const uint8_t low = U8();
        const uint8_t high = U8();
        return static_cast<uint16_t>(low | (high << 8));
    }
    // Built from two U16 reads, low half first, so the whole value is little-endian too. The
    // halves are held as uint32_t so that the shift by 16 happens in unsigned 32-bit arithmetic.
    uint32_t U32() {
        const uint32_t low = U16();
        const uint32_t high = U16();
        return low | (high << 16);
    }

    // A value that is often one of the edges where fields wrap or indexes end.
    int32_t Value() {
        // clang-format off
        static const int64_t kEdges[] = {0,      1,      -1,     2,          3,          4,      7,      8,
                                         9,      10,     12,     13,         14,         15,     16,     31,
                                         255,    256,    4094,   4095,       4096,       0x7FFF, 0x8000, 0xFFFF,
                                         0x10000, 65537, 100000, 0x7FFFFFFF, -0x7FFFFFFF - 1, -2, 0x400, 33000};
        // clang-format on
        const uint8_t sel = U8();
        // Half of the selector values land in the table, which has 32 entries, so selectors 27 and
        // 59 both give 0x7FFFFFFF. The table is int64_t so that its largest and smallest entries
        // can stand side by side without a narrowing error. An exhausted input gives selector 0
        // and so the value 0. Adding or moving an entry changes what existing inputs decode to.
        if (sel < 128) return static_cast<int32_t>(kEdges[sel % (sizeof(kEdges) / sizeof(kEdges[0]))]);
        // Selectors 128 to 191 take one more byte and give 0 to 255.
        if (sel < 192) return static_cast<int32_t>(U8());
        // Selectors 192 to 223 take two more bytes, read as signed: FF FF gives -1, not 65535.
        if (sel < 224) return static_cast<int16_t>(U16());
        // The remaining 32 selectors take four bytes and can produce any 32-bit value, so a call
        // of Value uses between one and five bytes of input.
        return static_cast<int32_t>(U32());
    }
    // The bound is inclusive: Count(3) gives 0 to 3. A max of 0 returns early and uses no byte. As
    // one byte is the source, a result above 255 can't occur, even for a larger max.
    uint32_t Count(uint32_t max) { return max == 0 ? 0 : U8() % (max + 1); }
    // A count for repetitions: small, or one of the sizes where 8- and 16-bit lengths wrap.
    uint32_t Repeats() {
        // The entries are tuned to setters that add a few bytes a call. At 3 bytes a call, 85
        // calls make 255 bytes and 86 make 258, just past an 8-bit length; 21846 calls make 65538,
        // just past a 16-bit one.
        static const uint32_t kBig[] = {2, 3, 16, 85, 86, 128, 255, 256, 1000, 5462, 5500, 21846, 22000, 33000};
        const uint8_t sel = U8();
        // Three quarters of the selector values stay small, giving 2 to 9 repetitions, so that
        // most inputs don't spend their call budget in one step.
        if (sel < 192) return 2 + sel % 8;
        // The table has 14 entries: selector 192 leaves 192 % 14 = 10 and picks 5500.
        return kBig[sel % (sizeof(kBig) / sizeof(kBig[0]))];
    }
    // A UTF-16 text: a few units from a palette of special characters, or a long run of one unit.
    std::u16string Text() {
        // Holds ordinary letters beside control characters, two lone surrogate halves, 0xFFFF and
        // a zero unit. The zero matters for callers: AddText passes the length along, while names
        // are passed as a bare pointer and carry no length past an embedded zero.
        static const char16_t kUnits[] = {u'a', u'Z', u' ', u',', 0x0D, 0x0C, 0x07,   0x0B,   0x0E,   0x01,   0x02,
                                          0x05, 0x08, 0x13, 0x14, 0x15, 0x09, 0xD800, 0xDC00, 0xFFFF, 0x4E2D, 0x00};
        std::u16string s;
        const uint8_t mode = U8();
        // Short texts have 0 to 11 units. An exhausted input gives mode 0 and so an empty text
        // without further reads.
        if (mode < 200) {
            const uint32_t n = mode % 12;
            for (uint32_t i = 0; i < n; ++i) {
                const uint8_t u = U8();
                // Mostly a palette unit; from 200 up the next two bytes are taken as the unit
                // itself, so that every 16-bit value can be reached.
                s.push_back(u < 200 ? kUnits[u % (sizeof(kUnits) / sizeof(kUnits[0]))] : static_cast<char16_t>(U16()));
            }
            return s;
        }
        // Lengths that sit on both sides of a boundary, such as 31 and 32 or 255 and 256. Modes
        // 200 to 255 arrive here: 200 % 14 = 4 picks 107 units.
        static const uint32_t kLong[] = {31, 32, 64, 65, 107, 108, 109, 253, 254, 255, 256, 1000, 32767, 33000};
        const uint32_t n = kLong[mode % (sizeof(kLong) / sizeof(kLong[0]))];
        // One unit is chosen for the whole run, so a text of 33000 units costs two bytes of input.
        // From 200 up it comes from the palette: 204 % 22 = 6 gives a run of the unit 0x07.
        const uint8_t u = U8();
        s.assign(n, u < 200 ? u'x' : kUnits[u % (sizeof(kUnits) / sizeof(kUnits[0]))]);
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// A pool of counted objects of one interface; slots are filled lazily and released at the end.
template <class T, size_t N>
struct Pool {
    // Each non-null slot owns one reference. Slots start out null and stay so until a step fills
    // them.
    T* slot[N] = {};
    // Returns a reference to the slot, not a copy of the pointer, so that a caller can have a
    // factory write a new object straight into it. It costs one byte, and changing N shifts which
    // slot that byte means in existing inputs.
    T*& Pick(Input& in) { return slot[in.U8() % N]; }
    // Takes over the caller's reference without an AddRef, and first gives up the reference the
    // slot held. Passing null therefore just empties a slot. If the slot already holds the same
    // object, the old reference goes and the new one stays, so the count remains right.
    void Put(T* object, Input& in) {
        T*& s = Pick(in);
        if (s != nullptr) s->Release();
        s = object;
    }
    // Sets each released slot to null, so a second call finds nothing to release.
    void ReleaseAll() {
        for (T*& s : slot)
            if (s != nullptr) {
                s->Release();
                s = nullptr;
            }
    }
};

// The text takes ten characters and a terminator, which fits the 16-byte buffer. The cast to
// unsigned keeps failure codes readable: E_NOTIMPL comes out as 0x80004001 and not as a negative
// number.
std::string Hr(HRESULT hr) {
    char buf[16];
    std::snprintf(buf, sizeof(buf), "0x%08X", static_cast<unsigned>(hr));
    return buf;
}

// Holds the state of one run: the input cursor, the target, the writer and document, the pools and
// the flags about saving. The steps communicate through the pools; a style created by one step can
// be changed, attached to another or released by a later one.
class Sequence {
public:
    // The options and the result are kept as references and the input as a pointer, so all three
    // must outlive this object. RunSequence meets this by using the Sequence within a single
    // statement.
    Sequence(const uint8_t* data, size_t size, const SequenceOptions& options, SequenceResult& result)
        : in_(data, size), options_(options), result_(result) {}

    // The order matters: create the writer, attach the target, fetch the document and the factory,
    // run the steps, save, release, check. When the writer can't be created the result stays as it
    // was passed in, with no calls and nothing saved.
    void Run() {
        if (_txio_CreateFileWriter(&writer_) != S_OK || writer_ == nullptr) return;
        // The target: the memory compound file, or (rarely) a writer never opened.
        const uint8_t open = in_.U8();
        // One opcode in sixteen, such as 15 or 31, skips the opening, so the later calls also meet
        // a writer without a target.
        if (open % 16 != 15) Log("NewWordDocument", writer_->NewWordDocument(target_.root()));
        Log("get_data", writer_->get_data(&doc_));
        if (doc_ != nullptr) {
            // The loop ends because a step reads at least its opcode byte, even when it makes no
            // call. The call limit is tested between steps, so a step that makes several calls can
            // end a little above it.
            doc_->get_Factory(&factory_);
            while (!in_.empty() && result_.calls < options_.maxCalls) Step();
            // A sequence without a save of its own gets one now, so that it still yields a file to
            // check. A save during the steps suppresses this one.
            if (!savedOnce_) SaveNow();
        }
        // Releases the API objects before the check runs. The check works on a private copy of the
        // file, so it needs neither the document nor the target.
        ReleaseAll();
        if (result_.saved) {
            result_.file = std::move(saved_);
            result_.findings = doccheck::CheckCompoundFile(result_.file.data(), result_.file.size());
            // Works on the finished list of findings, so the other rules still count for a file
            // with a cell mark from the host.
            if (hostCellMark_) DropTableFindings(result_.findings);
        }
    }

private:
    // The builder passes the host's text through as written, structure characters included: a cell mark 7
    // the host wrote itself makes a table structure of the host's own, which the table rules then judge.
    // Such a file says nothing about the table builder, so its table findings are dropped.
    static void DropTableFindings(std::vector<doccheck::Finding>& findings) {
        // Matches by prefix with the dot included: a rule named table.x goes, one named tables.x
        // stays. A rule shorter than six characters compares as different and is kept.
        findings.erase(std::remove_if(findings.begin(), findings.end(),
                                      [](const doccheck::Finding& f) { return f.rule.compare(0, 6, "table.") == 0; }),
                       findings.end());
    }
    void NoteHostUnit(char16_t u) {
        // Units written after the first save are ignored, because the checked bytes are those of
        // the first save and can't contain them.
        if (u == 0x07 && !savedOnce_) hostCellMark_ = true;
    }
    // Text from the input goes through here so that each unit is checked for a cell mark before
    // the document sees it. Adding text straight through doc_ skips that note and suits fixed text
    // without a 7.
    void AddText(const std::u16string& t) {
        for (char16_t u : t) NoteHostUnit(u);
        // The length is passed explicitly, so zero units inside the text are handed over as well.
        // The cast relies on WCHAR being a 16-bit unit like char16_t.
        Log("AddText(" + std::to_string(t.size()) + " units)",
            doc_->AddText(reinterpret_cast<const WCHAR*>(t.c_str()), static_cast<UINT>(t.size())));
    }
    // The caller has already cut the value down to one WCHAR: 65537 arrives as 1. The mark check
    // therefore sees the same unit as the document.
    void AddChar(WCHAR u) {
        NoteHostUnit(static_cast<char16_t>(u));
        Log("AddChar", doc_->AddChar(u));
    }
    // Counts the call whether or not a line is kept. The limit on calls thus falls at the same
    // point with logging on or off, and a run repeated with the log enabled makes the same calls.
    // This overload spares building a string when no line is wanted.
    void Log(const char* what, HRESULT hr) {
        ++result_.calls;
        if (options_.log && quiet_ == 0) result_.log.push_back(std::string(what) + " = " + Hr(hr));
    }
    // The same bookkeeping for descriptions composed by the caller, which are built even when
    // logging is off.
    void Log(const std::string& what, HRESULT hr) {
        ++result_.calls;
        if (options_.log && quiet_ == 0) result_.log.push_back(what + " = " + Hr(hr));
    }
    // For the calls that repetitions make by the thousand: the text is made only when it is kept.
    template <class Describe>
    void LogCall(Describe describe, HRESULT hr) {
        // Counting happens outside the test, as in Log, so quiet repetitions still use up the
        // limit. The describe function runs after the call it describes; it may capture locals by
        // reference because it is used before this function returns.
        ++result_.calls;
        if (options_.log && quiet_ == 0) result_.log.push_back(describe() + " = " + Hr(hr));
    }

    void SaveNow() {
        // Later saves are made too, to see how the API behaves when called again, but they leave
        // the recorded result alone.
        const HRESULT hr = writer_->Save();
        Log("Save", hr);
        if (!savedOnce_) {
            // Set even when the save failed: the flag means that a save was tried, so a failed
            // first save is not replaced by a later successful one.
            savedOnce_ = true;
            result_.saveResult = hr;
            // Compares with S_OK exactly, so another success code does not count as a saved file.
            if (hr == S_OK) {
                result_.saved = true;
                // Copies the target's bytes at once, since the steps that follow go on using the
                // same writer and target and could change them.
                saved_ = target_.Bytes();
            }
        }
    }

    // Whether the calls on objects that view the document's tables are left out after Save.
    bool TablesGone() const { return options_.avoidKnownMemoryFaults && savedOnce_; }

    // Picks a slot and creates its object on first use, writing straight into the slot, which then
    // owns the reference. The caller gets a borrowed pointer and must not release it. Null comes
    // back when there is no factory or it gave no object. The five functions after this one follow
    // the same pattern for their own pools.
    TxioSpanFormat* Span() {
        TxioSpanFormat*& s = spans_.Pick(in_);
        if (s == nullptr && factory_ != nullptr) factory_->get_SpanFormat(&s);
        return s;
    }
    TxioParagraphFormat* Para() {
        TxioParagraphFormat*& p = paras_.Pick(in_);
        if (p == nullptr && factory_ != nullptr) factory_->get_ParagraphFormat(&p);
        return p;
    }
    TxioSectionFormat* Section() {
        TxioSectionFormat*& s = sections_.Pick(in_);
        if (s == nullptr && factory_ != nullptr) factory_->get_SectionFormat(&s);
        return s;
    }
    TxioFrameFormat* Frame() {
        TxioFrameFormat*& f = frames_.Pick(in_);
        if (f == nullptr && factory_ != nullptr) factory_->get_FrameFormat(&f);
        return f;
    }
    TxioRowFormat* Row() {
        TxioRowFormat*& r = rows_.Pick(in_);
        if (r == nullptr && factory_ != nullptr) factory_->get_RowFormat(&r);
        return r;
    }
    // Two calls may return the same object, since the slot is chosen by the input. Code that takes
    // two cells, such as the clone call, has to expect a cell paired with itself.
    TxioCellFormat* Cell() {
        TxioCellFormat*& c = cells_.Pick(in_);
        if (c == nullptr && factory_ != nullptr) factory_->get_CellFormat(&c);
        return c;
    }
    TxioTablePosition* Position() {
        TxioTablePosition*& t = positions_.Pick(in_);
        if (t == nullptr && factory_ != nullptr) factory_->get_TablePosition(&t);
        return t;
    }
    // A setter call on a pooled object: the object is picked first, then the setter.
    template <class T>
    void CallSetter(T* (Sequence::*pick)(), void (Sequence::*setter)(T*, uint8_t)) {
        // The pick comes first because it reads the slot byte, then the setter byte is read. A
        // null object is passed on as well; the setters test for it themselves.
        T* object = (this->*pick)();
        const uint8_t which = in_.U8();
        (this->*setter)(object, which);
    }
    // A format argument: usually a pooled object, sometimes null.
    template <class T>
    T* OrNull(T* object) {
        // The argument has been picked before this byte is read, so the order of reads is fixed.
        // One byte value in sixteen gives null, and so does an exhausted input, since 0 % 16 is 0.
        // The object stays in its pool either way.
        return in_.U8() % 16 == 0 ? nullptr : object;
    }

    // Dispatches one step by its opcode. Calls that matter for building text have a case of their
    // own as well as an entry in DocumentCall, which makes them more frequent. A new case must
    // keep the modulus in step with it, and a changed modulus gives existing inputs a new meaning.
    void Step() {
        const uint8_t op = in_.U8();
        switch (op % 24) {
            case 0:
            case 1: DocumentCall(in_.U8()); break;
            case 2: CallSetter(&Sequence::Span, &Sequence::SpanSetter); break;
            case 3: CallSetter(&Sequence::Para, &Sequence::ParaSetter); break;
            case 4: CallSetter(&Sequence::Section, &Sequence::SectionSetter); break;
            case 5: CallSetter(&Sequence::Frame, &Sequence::FrameSetter); break;
            case 6: FormatObjectCall(in_.U8()); break;
            case 7: StyleSheetCall(in_.U8()); break;
            case 8: StyleCall(in_.U8()); break;
            case 9: FontCall(in_.U8()); break;
            case 10: ListsCall(in_.U8()); break;
            case 11: LevelCall(in_.U8()); break;
            case 12: SettingsCall(in_.U8()); break;
            case 13: Repeat(); break;
            case 14: AddText(in_.Text()); break;
            case 15: AddChar(static_cast<WCHAR>(in_.Value())); break;
            case 16: Log("NewParagraph", doc_->NewParagraph(OrNull(Para()))); break;
            case 17: Log("NewSpan", doc_->NewSpan(OrNull(Span()))); break;
            case 18: Log("NewSection", doc_->NewSection(OrNull(Section()))); break;
            case 19:
                // A second byte makes saving rare, one in eight of the opcodes that land here, so
                // that most sequences build up some content before the first save fixes the
                // checked file.
                if (in_.U8() % 8 == 0) SaveNow();
                break;
            case 23: TableCall(in_.U8()); break;
            case 20: StoryCall(in_.U8()); break;
            // Opcodes 21 and 22 modulo 24 reuse the opcode byte itself as the selector. Since the
            // two moduli differ, it still varies: 45 leaves 21 modulo 24 and comes here, then
            // leaves 19 modulo 26 and calls LeaveHeaderFooter.
            default: DocumentCall(op); break;
        }
    }

    // The next call, decoded once, is made several times.
    void Repeat() {
        const uint32_t n = in_.Repeats();
        const uint8_t kind = in_.U8() % 4;
        const uint8_t which = in_.U8();
        const int32_t value = in_.Value();
        // One line for all the calls.
        static const char* kKinds[] = {"paragraph setter", "section setter", "span setter", "AddChar"};
        // Written before quiet_ is raised, since the individual calls add no lines after that. The
        // order of kKinds has to match the cases of the switch below.
        if (options_.log)
            result_.log.push_back(std::to_string(n) + " times " + kKinds[kind] + " " + std::to_string(which) + "(" +
                                  std::to_string(value) + ")");
        // Lowers the depth again on leaving the function by whatever route, an early exit or an
        // exception included, so that later steps are logged as usual.
        struct Quiet {
            int& depth;
            ~Quiet() { --depth; }
        };
        ++quiet_;
        Quiet quiet{quiet_};
        switch (kind) {
            case 0: {  // one paragraph setter, many times (long paragraph lists)
                // Uses the setter with a plain value and so can't reach the tab stop, list
                // override, drop cap and revision cases, which decode arguments of their own. The
                // limit is tested before each repetition, because n can be 33000.
                TxioParagraphFormat* p = Para();
                for (uint32_t i = 0; i < n && result_.calls < options_.maxCalls; ++i) ParaSetterValue(p, which, value);
                break;
            }
            case 1: {  // one section setter
                TxioSectionFormat* s = Section();
                // The object is chosen once before the loop, so the calls pile up on a single
                // section format. If it is null, the setter returns at once and nothing is
                // counted.
                for (uint32_t i = 0; i < n && result_.calls < options_.maxCalls; ++i)
                    SectionSetterValue(s, which, value);
                break;
            }
            case 2: {  // one character setter
                TxioSpanFormat* s = Span();
                for (uint32_t i = 0; i < n && result_.calls < options_.maxCalls; ++i) SpanSetterValue(s, which, value);
                break;
            }
            default: {  // text and marks
                // The setter number plays no part here, although the log line shows it. Going
                // through AddChar keeps the check for cell marks in force for each repetition.
                const WCHAR u = static_cast<WCHAR>(value);
                for (uint32_t i = 0; i < n && result_.calls < options_.maxCalls; ++i) AddChar(u);
                break;
            }
        }
    }

    // Calls on the document in an order set by the input alone: leaving a footnote never entered,
    // ending a field never begun and adding text after Finalize are all possible. The results are
    // logged, not judged.
    void DocumentCall(uint8_t which) {
        TxioDocument* d = doc_;
        switch (which % 26) {
            case 0: Log("NewNormalSection", d->NewNormalSection()); break;
            case 1: Log("NewSection", d->NewSection(OrNull(Section()))); break;
            case 2: Log("SetCurrentSectionFormat", d->SetCurrentSectionFormat(OrNull(Section()))); break;
            case 3: Log("NewNormalParagraph", d->NewNormalParagraph()); break;
            case 4: Log("NewParagraph", d->NewParagraph(OrNull(Para()))); break;
            case 5: Log("SetCurrentParagraphFormat", d->SetCurrentParagraphFormat(OrNull(Para()))); break;
            case 6: Log("NewNormalSpan", d->NewNormalSpan()); break;
            case 7: Log("NewSpan", d->NewSpan(OrNull(Span()))); break;
            case 8: Log("SetCurrentSpanFormat", d->SetCurrentSpanFormat(OrNull(Span()))); break;
            case 9: AddText(in_.Text()); break;
            // A null text with a count of 0 to 3, so both the empty and the contradictory form
            // occur.
            case 10: Log("AddText(null)", d->AddText(nullptr, in_.Count(3))); break;
            case 11: AddChar(static_cast<WCHAR>(in_.Value())); break;
            case 12: Log("InsertBreak", d->InsertBreak(static_cast<TxioBreakType>(in_.Value()))); break;
            case 13: Log("Finalize", d->Finalize()); break;
            case 14: {
                LONG cp = 0;
                // One byte value in eight passes null for the out parameter.
                Log("get_CharacterPosition", d->get_CharacterPosition(in_.U8() % 8 == 0 ? nullptr : &cp));
                break;
            }
            case 15: Log("Unfinalize", d->Unfinalize()); break;
            case 16: Log("EnterFootnote", d->EnterFootnote(in_.Value())); break;
            case 17: Log("LeaveFootnote", d->LeaveFootnote()); break;
            case 18:
                Log("EnterHeaderFooter", d->EnterHeaderFooter(static_cast<TxioHeaderFooterType>(in_.Value())));
                break;
            case 19: Log("LeaveHeaderFooter", d->LeaveHeaderFooter()); break;
            case 20: {
                // Two values are needed for one call, so they are read into locals first; as
                // arguments their order would be up to the compiler.
                const int32_t type = in_.Value();
                const int32_t lock = in_.Value();
                Log("MarkFieldBegin", d->MarkFieldBegin(static_cast<TxioFieldType>(type), lock));
                break;
            }
            case 21: Log("MarkFieldEnd", d->MarkFieldEnd()); break;
            case 22: Log("EnterFrame", d->EnterFrame(OrNull(Frame()))); break;
            case 23: Log("LeaveFrame", d->LeaveFrame()); break;
            case 24:
                // This getter returns the value itself and no HRESULT, so S_OK is logged to have
                // the call counted like the others.
                d->get_CurSubdocType();
                Log("get_CurSubdocType", S_OK);
                break;
            default: {
                // The same document again: a counted reference, released as a host releases it.
                TxioDocument* again = nullptr;
                Log("get_data", writer_->get_data(&again));
                // Gives back the reference just received. The one in doc_ is separate and lasts
                // until ReleaseAll.
                if (again != nullptr) again->Release();
                break;
            }
        }
    }

    // --- Tables: the builder's calls in any order, the three table formats with every setter ---

    void NewCellWithLines() {
        // All 24 lines are decoded before the count is known, so the amount of input used does not
        // depend on the count.
        TxioDiagonal lines[24];
        for (TxioDiagonal& d : lines) {
            const int32_t v = in_.Value();
            // The products are unsigned, so a large v wraps in a defined way where a signed
            // product would overflow. For v = 2 the first two fields are 5000 and 15000.
            d = {static_cast<UINT>(v) * 2500u, static_cast<UINT>(v) * 7500u, Border(v)};
        }
        const uint8_t how = in_.U8();
        // The remainder is 0 to 24 and so stays within the array. From 224 up the array is
        // replaced by null while the count remains: 224 gives null with 24 lines, 225 null with
        // none.
        const UINT count = how % 25;
        Log("NewCell(" + std::to_string(count) + " lines)",
            doc_->NewCell(OrNull(Cell()), how >= 224 ? nullptr : lines, count));
    }

    void TableCall(uint8_t which) {
        TxioDocument* d = doc_;
        switch (which % 12) {
            case 0: {
                // The position is settled, with its null choice, before the style is read, again
                // to fix the order of the reads.
                TxioTablePosition* position = OrNull(Position());
                const int32_t style = in_.Value();
                Log("StartTable", d->StartTable(position, style));
                break;
            }
            case 1: Log("NewRow", d->NewRow(OrNull(Row()))); break;
            case 2: Log("NewCell", d->NewCell(OrNull(Cell()))); break;
            case 3: NewCellWithLines(); break;
            case 4: Log("NewDiagonal", d->NewDiagonal()); break;
            case 5: Log("EndTable", d->EndTable()); break;
            case 6: {
                LONG layer = 0;
                Log("get_TableLayer", d->get_TableLayer(in_.U8() % 8 == 0 ? nullptr : &layer));
                break;
            }
            case 7: CallSetter(&Sequence::Row, &Sequence::RowSetter); break;
            case 8: CallSetter(&Sequence::Cell, &Sequence::CellSetter); break;
            case 9: CallSetter(&Sequence::Position, &Sequence::PositionSetter); break;
            case 10: {  // a whole table of one row: n cells, each with a paragraph of its own
                // Builds a well-formed table in one step, which separate random steps would seldom
                // manage. With a count such as 85 or 256 it makes very long rows.
                const uint32_t n = in_.Repeats();
                Log("StartTable", d->StartTable(nullptr, 0));
                Log("NewRow", d->NewRow(OrNull(Row())));
                // The limit is tested once a cell, and a cell makes three calls, so the count can
                // pass the limit by two here.
                for (uint32_t i = 0; i < n && result_.calls < options_.maxCalls; ++i) {
                    Log("NewCell", d->NewCell(Cell()));
                    Log("NewNormalParagraph", d->NewNormalParagraph());
                    // The text is a letter and a paragraph mark, passed with its length of 2. It
                    // goes to the document directly and skips the note on cell marks, which is
                    // fine as it holds no 7.
                    Log("AddText", d->AddText(reinterpret_cast<const WCHAR*>(u"c\r"), 2));
                }
                // Stands after the loop, so the table is closed even when the limit cut the row
                // short.
                Log("EndTable", d->EndTable());
                break;
            }
            default: {
                if (in_.U8() % 2 == 0) {
                    TxioRowFormat* r = Row();
                    // The argument can be null, another row or the same row, as both are picked
                    // from one pool of three.
                    if (r != nullptr) Log("row Clone", r->Clone(OrNull(Row())));
                } else {
                    TxioCellFormat* c = Cell();
                    if (c != nullptr) Log("cell Clone", c->Clone(OrNull(Cell())));
                }
                break;
            }
        }
    }

    void RowSetter(TxioRowFormat* r, uint8_t which) {
        // Returns before the value is read, so a missing object costs no further input.
        if (r == nullptr) return;
        // Read ahead of the switch, even for Clear, which ignores it. A changed setter byte thus
        // leaves the following bytes aligned, except for setters that read more.
        const int32_t v = in_.Value();
        HRESULT hr = S_OK;
        switch (which % 27) {
            case 0: hr = r->Clear(); break;
            case 1: hr = r->put_PreferredWidth(v); break;
            case 2: hr = r->put_PreferredType(static_cast<TxioPreferredWidthType>(v)); break;
            case 3: hr = r->put_Alignment(static_cast<TxioRowAlignment>(v)); break;
            case 4: hr = r->put_Spacing(v); break;
            case 5: hr = r->put_LeftIndent(v); break;
            case 6: hr = r->put_TopPadding(v); break;
            case 7: hr = r->put_BottomPadding(v); break;
            case 8: hr = r->put_LeftPadding(v); break;
            case 9: hr = r->put_RightPadding(v); break;
            case 10: hr = r->put_BorderTop(Border(v)); break;
            case 11: hr = r->put_BorderLeft(Border(v)); break;
            case 12: hr = r->put_BorderBottom(Border(v)); break;
            case 13: hr = r->put_BorderRight(Border(v)); break;
            case 14: hr = r->put_BorderHorizontal(Border(v)); break;
            case 15: hr = r->put_BorderVertical(Border(v)); break;
            case 16: hr = r->put_BorderDiagonalDown(Border(v)); break;
            case 17: hr = r->put_Shading(Shading(v)); break;
            case 18: hr = r->put_FixedLayout(v); break;
            case 19: hr = r->put_CantSplit(v); break;
            case 20: hr = r->put_Header(v); break;
            case 21: hr = r->put_PreferredCellWidthType(static_cast<TxioPreferredWidthType>(v)); break;
            case 22: hr = r->put_HeightRule(static_cast<TxioFrameSizeRule>(v)); break;
            case 23: hr = r->put_Height(v); break;
            case 24: hr = r->put_TableIndent(v); break;
            case 25: hr = r->put_BorderDiagonalUp(Border(v)); break;
            default: {
                TxioRowFormatRo* ro = nullptr;
                // The read-only view comes as a counted reference and is released at once. The
                // check on the pointer, not on the result, covers a failure that delivers no
                // object.
                hr = r->get_TxioRowFormatRo(&ro);
                if (ro != nullptr) ro->Release();
                break;
            }
        }
        // Logs the reduced number, which matches the case label above, so a line in the log leads
        // straight to the call.
        LogCall([&] { return "row setter " + std::to_string(which % 27); }, hr);
    }

    void CellSetter(TxioCellFormat* c, uint8_t which) {
        if (c == nullptr) return;
        const int32_t v = in_.Value();
        HRESULT hr = S_OK;
        switch (which % 28) {
            case 0: hr = c->Clear(); break;
            case 1: hr = c->put_WordWrap(v); break;
            case 2: hr = c->put_FitText(v); break;
            case 3: hr = c->put_PreferredWidth(v); break;
            case 4: hr = c->put_BorderTop(Border(v)); break;
            case 5: hr = c->put_BorderLeft(Border(v)); break;
            case 6: hr = c->put_BorderBottom(Border(v)); break;
            case 7: hr = c->put_BorderRight(Border(v)); break;
            case 8: hr = c->put_BorderDiagonalDown(Border(v)); break;
            case 9: hr = c->put_BorderDiagonalUp(Border(v)); break;
            case 10: hr = c->put_Shading(Shading(v)); break;
            case 11: hr = c->put_TopPadding(v); break;
            case 12: hr = c->put_BottomPadding(v); break;
            case 13: hr = c->put_LeftPadding(v); break;
            case 14: hr = c->put_RightPadding(v); break;
            // The enum casts here and below apply no range check, so the setters also receive
            // numbers that no enumerator names.
            case 15: hr = c->put_Orientation(static_cast<TxioTextOrientation>(v)); break;
            case 16: hr = c->put_VerticalAlignment(static_cast<TxioCellVerticalAlignment>(v)); break;
            case 17: hr = c->put_VerticalMerge(static_cast<TxioVerticalMergeType>(v)); break;
            case 18: hr = c->put_HorizontalMerge(static_cast<TxioHorizontalMergeType>(v)); break;
            case 19: hr = c->put_Dxa(v); break;
            case 20: hr = c->put_iCell(v); break;
            case 21: hr = c->put_colSpan(v); break;
            case 22: hr = c->put_SlashHeaderStyle(static_cast<UINT>(v)); break;
            case 23: {
                const TxioDiagonal line = {static_cast<UINT>(v), static_cast<UINT>(v) * 3u, Border(v)};
                // A single line on the stack, or null for one byte value in eight. The extra byte
                // is read after v, in its own statement.
                hr = c->put_SlashHeaderStyle2(in_.U8() % 8 == 0 ? nullptr : &line);
                break;
            }
            case 24: {
                UINT n = 0;
                hr = c->get_SlashHeaderCount(&n);
                TxioDiagonal out[8] = {};
                TxioDiagonal* array = out;
                // The content is fetched only when it fits the eight entries of out; for a larger
                // count just the count call is exercised. The local array is needed because the
                // method takes the address of a pointer.
                if (SUCCEEDED(hr) && n <= 8) hr = c->get_SlashHeaderContent(n, &array);
                break;
            }
            default: {
                TxioCellFormatRo* ro = nullptr;
                hr = c->get_TxioCellFormatRo(&ro);
                if (ro != nullptr) ro->Release();
                break;
            }
        }
        LogCall([&] { return "cell setter " + std::to_string(which % 28); }, hr);
    }

    void PositionSetter(TxioTablePosition* t, uint8_t which) {
        // Same contract as the row and cell setters: null uses no input, and the value is read
        // before the setter is chosen.
        if (t == nullptr) return;
        const int32_t v = in_.Value();
        HRESULT hr = S_OK;
        switch (which % 10) {
            case 0: hr = t->Clear(); break;
            case 1: hr = t->put_DistanceLeft(v); break;
            case 2: hr = t->put_DistanceRight(v); break;
            case 3: hr = t->put_DistanceTop(v); break;
            case 4: hr = t->put_DistanceBottom(v); break;
            case 5: hr = t->put_CanOverlap(v); break;
            case 6: hr = t->put_RelativeHorizontalPosition(static_cast<enumTxioRelativeHorizontalPosition>(v)); break;
            case 7: hr = t->put_RelativeVerticalPosition(static_cast<enumTxioRelativeVerticalPosition>(v)); break;
            case 8: hr = t->put_HorizontalPosition(v); break;
            default: hr = t->put_VerticalPosition(v); break;
        }
        LogCall([&] { return "position setter " + std::to_string(which % 10); }, hr);
    }

    // Notes, comments and their authors, fields, bookmarks and protected ranges.
    void StoryCall(uint8_t which) {
        TxioDocument* d = doc_;
        switch (which % 16) {
            case 0: Log("EnterEndnote", d->EnterEndnote(in_.Value())); break;
            case 1: Log("LeaveEndnote", d->LeaveEndnote()); break;
            case 2: Log("AddFndEndMark", d->AddFndEndMark()); break;
            case 3: {
                const LONG author = in_.Value();
                // The factor gives dates with a time of day: a value of 1 becomes 7.25, which as
                // an OLE date is six hours into a day.
                const DATE date = static_cast<DATE>(in_.Value()) * 7.25;
                Log("EnterAnnotation", d->EnterAnnotation(author, date, static_cast<UINT>(in_.Value())));
                break;
            }
            case 4: Log("LeaveAnnotation", d->LeaveAnnotation()); break;
            case 5: Log("MarkFieldSeparator", d->MarkFieldSeparator()); break;
            case 6: {
                TxioFieldType t{};
                Log("GetCurrentFieldType", d->GetCurrentFieldType(in_.U8() % 8 == 0 ? nullptr : &t));
                break;
            }
            case 7: Log("SetCurrentFieldType", d->SetCurrentFieldType(static_cast<TxioFieldType>(in_.Value()))); break;
            case 8: {
                const std::u16string name = in_.Text();
                // The two declarators are initialised in order, so start is read before end.
                // Nothing sorts them, so a range may run backwards.
                const LONG start = in_.Value(), end = in_.Value();
                const bool null = in_.U8() % 8 == 0;
                Log("NewBookmark",
                    d->NewBookmark(null ? nullptr : reinterpret_cast<LPCWSTR>(name.c_str()), start, end, nullptr));
                break;
            }
#ifndef TXIO_INPROC_SERVER  // the in-process server has no protected ranges
            case 9: {
                const std::u16string name = in_.Text();
                const LONG start = in_.Value(), end = in_.Value();
                // Braces guarantee evaluation from left to right, unlike function arguments, so
                // three reads in one initialiser are well ordered here. Where this case is
                // compiled out, selector 9 falls to the default and ends a field.
                TxioProtrangeAttr attr = {in_.Value(), in_.Value(), in_.Value()};
                Log("NewProtRange", d->NewProtRange(reinterpret_cast<LPCWSTR>(name.c_str()), start, end,
                                                    in_.U8() % 8 == 0 ? nullptr : &attr, nullptr));
                break;
            }
#endif
            case 10:
            case 11: {
                TxioUsers* users = nullptr;
                // Both selectors share the code that adds a user; the remainder decides whether
                // the comment list or the revision list receives it.
                which % 16 == 10 ? d->get_CommentUsers(&users) : d->get_RevisionUsers(&users);
                const std::u16string name = in_.Text(), abbr = in_.Text();
                LONG id = 0;
                Log("Users.Add",
                    users->Add(reinterpret_cast<LPCWSTR>(name.c_str()),
                               in_.U8() % 4 == 0 ? nullptr : reinterpret_cast<LPCWSTR>(abbr.c_str()), &id));
                break;
            }
            case 12: {
                TxioUsers* users = nullptr;
                d->get_CommentUsers(&users);
                TxioUser* user = nullptr;
                const HRESULT hr = users->get_Item(in_.Value(), &user);
                Log("Users.get_Item", hr);
                // The user is touched only after success, as any number may be asked for. The name
                // is a BSTR owned by the caller, and SysFreeString accepts null if none was given.
                if (SUCCEEDED(hr)) {
                    BSTR name = nullptr;
                    user->get_Name(&name);
                    SysFreeString(name);
                    user->Release();
                }
                break;
            }
            case 13: Log("EnterFootnote", d->EnterFootnote(in_.Value())); break;
            case 14: Log("EnterAnnotation(0)", d->EnterAnnotation(0, 0, in_.Count(40))); break;
            default: Log("MarkFieldEnd", d->MarkFieldEnd()); break;
        }
    }

    // --- Format setters ---

    static TxioBorder Border(int32_t v) {
        TxioBorder b{};
        b.borderType = static_cast<TxioBorderType>(v);
        b.crFore = static_cast<UINT>(v) * 2654435761u;
        b.dptLineWidth = static_cast<UINT>(v);
        b.dptSpace = static_cast<UINT>(v) >> 3;
        b.fShadow = v & 1;
        b.fFrame = (v >> 1) & 1;
        return b;
    }
    static TxioShading Shading(int32_t v) {
        TxioShading s{};
        s.crFore = static_cast<UINT>(v);
        // The complement makes the two colours differ for any v: 0 gives 0 in front and 0xFFFFFFFF
        // behind.
        s.crBack = ~static_cast<UINT>(v);
        s.ipat = static_cast<TxioPatType>(v);
        return s;
    }

    // The value is read here even if s is null, since the null test sits in the function it calls.
    // The split lets Repeat use that function with a value of its own and no reads.
    void SpanSetter(TxioSpanFormat* s, uint8_t which) { SpanSetterValue(s, which, in_.Value()); }
    void SpanSetterValue(TxioSpanFormat* s, uint8_t which, int32_t v) {
        if (s == nullptr) return;
        const UINT u = static_cast<UINT>(v);
        HRESULT hr = S_OK;
        // Selector 43 is the default case. The casts let v through unchanged, so flags receive
        // numbers other than 0 and 1 too.
        switch (which % 44) {
            case 0: hr = s->put_StyleId(v); break;
            case 1: hr = s->put_FontSize(v); break;
            case 2: hr = s->put_Color(u); break;
            case 3: hr = s->put_Bold(v); break;
            case 4: hr = s->put_Italic(v); break;
            case 5: hr = s->put_Strike(v); break;
            case 6: hr = s->put_Outline(v); break;
            case 7: hr = s->put_Shadow(v); break;
            case 8: hr = s->put_SmallCaps(v); break;
            case 9: hr = s->put_Caps(v); break;
            case 10: hr = s->put_Vanish(v); break;
            case 11: hr = s->put_DoubleStrike(v); break;
            case 12: hr = s->put_Imprint(v); break;
            case 13: hr = s->put_Emboss(v); break;
            case 14: hr = s->put_Underline(static_cast<TxioUnderline>(v)); break;
            case 15: hr = s->put_UnderlineColor(u); break;
            case 16: hr = s->put_Highlight(u); break;
            case 17: hr = s->put_Border(Border(v)); break;
            case 18: hr = s->put_CharaterSpace(v); break;
            case 19: hr = s->put_SpanPosition(v); break;
            case 20: hr = s->put_CharaterScale(v); break;
            case 21: hr = s->put_CharaterSnapToGrid(v); break;
            case 22: hr = s->put_TextAnimation(v); break;
            case 23: hr = s->put_RevisionMarkDelete(v); break;
            case 24: hr = s->put_RevisionMarkDeleteAuthorId(v); break;
            // Division by 7 yields dates with long fractions, such as 2.142857 for 15, while the
            // other revision date below gets whole days.
            case 25: hr = s->put_RevisionMarkDeleteDateTime(static_cast<DATE>(v) / 7.0); break;
            case 26: hr = s->put_RevisionMark(v); break;
            case 27: hr = s->put_RevisionMarkAuthorId(v); break;
            case 28: hr = s->put_RevisionMarkDateTime(static_cast<DATE>(v)); break;
            case 29: hr = s->put_Fill(Shading(v)); break;
            case 30: hr = s->put_AsciiFont(v); break;
            case 31: hr = s->put_FarEastFont(v); break;
            case 32: hr = s->put_OtherFont(v); break;
            case 33: hr = s->put_SSScript(static_cast<TxioSSSubscript>(v)); break;
            case 34: hr = s->put_NonFarEastLanguageID(static_cast<TxioLanguageID>(v)); break;
            case 35: hr = s->put_FarEastLanguageID(static_cast<TxioLanguageID>(v)); break;
            case 36: hr = s->put_Emphasize(static_cast<TxioEmphasisMark>(v)); break;
            case 37: hr = s->put_Kerning(v); break;
            case 38: hr = s->put_UseFarEastFont(v); break;
            case 39: {
                // The same value shifted by 0, 4 and 8 bits, so a value such as 0x400 fills the
                // fields with 1024, 64 and 4.
                TxioAsianLayout a{v, v >> 4, v >> 8, u};
                hr = s->put_AsianLoyout(a);
                break;
            }
            case 40: {
                TxioSymbol sym{};
                sym.opval = u;
                hr = s->put_Symbol(sym);
                break;
            }
            case 41: hr = s->put_ShortKey(u); break;
            // Made for the call alone. The size is dropped and hr stays S_OK, so the log shows
            // success whatever was returned.
            case 42: s->get_Size(); break;
            default: {
                TxioSpanFormatRo* ro = nullptr;
                hr = s->get_TxioSpanFormatRo(&ro);
                if (ro != nullptr) ro->Release();
                break;
            }
        }
        LogCall([&] { return "span setter " + std::to_string(which % 44) + "(" + std::to_string(v) + ")"; }, hr);
    }

    void ParaSetter(TxioParagraphFormat* p, uint8_t which) {
        if (p == nullptr) return;
        // Selects between setters with arguments of their own, 60 to 63, and the plain ones. The
        // unreduced byte is passed on and reduced again modulo 60: 250 leaves 58 here, goes to the
        // default, and there leaves 10, the bottom border.
        switch (which % 64) {
            case 60: {  // tab stops: up to 300 additions and deletions
                const uint32_t addRuns = in_.Count(3);
                const uint32_t addEach = in_.Count(100);
                // Runs times size, at most 3 * 100. With positions 360 apart the last of 300 stops
                // lies at 107640, and from the 93rd stop on the positions no longer fit a signed
                // 16-bit number.
                std::vector<tagTxioTabStop> add(addRuns * addEach);
                for (size_t i = 0; i < add.size(); ++i)
                    add[i] = tagTxioTabStop{static_cast<LONG>(i * 360), static_cast<TxioTabAlignment>(i % 8),
                                            static_cast<TxioTabLeader>(i % 7)};
                const uint32_t delRuns = in_.Count(3);
                const uint32_t delEach = in_.Count(100);
                std::vector<LONG> del(delRuns * delEach);
                // Deletions are spaced twice as far apart as additions, so deletion 1 at 720 names
                // the same position as addition 2. Lists of both kinds therefore overlap instead
                // of staying apart.
                for (size_t i = 0; i < del.size(); ++i) del[i] = static_cast<LONG>(i * 720);
                Log("put_TabStops(" + std::to_string(add.size()) + ", " + std::to_string(del.size()) + ")",
                    p->put_TabStops(add.empty() ? nullptr : add.data(), static_cast<UINT>(add.size()),
                                    del.empty() ? nullptr : del.data(), static_cast<UINT>(del.size())));
                break;
            }
            case 61: {
                TxioListFormatOverride* o = overrides_.Pick(in_);
                // The slot may be empty, and null is passed on as a case of its own. Only a real
                // override is held back after Save under the option, and then no call is counted.
                if (o != nullptr && TablesGone()) return;
                Log("put_ListFormatOverride", p->put_ListFormatOverride(o));
                break;
            }
            case 62: {
                // Brace initialisation fixes the order of the two reads: the type comes first,
                // then the second field.
                tagDropCapSpecifier dcs{static_cast<enumTxioDropCapType>(in_.Value()), in_.Value()};
                Log("put_DropCap", p->put_DropCap(in_.U8() % 4 == 0 ? nullptr : &dcs));
                break;
            }
            case 63: {
                const int32_t user = in_.Value();
                const int32_t date = in_.Value();
                Log("put_NumRMData", p->put_NumRMData(user, static_cast<DATE>(date)));
                break;
            }
            default: ParaSetterValue(p, which, in_.Value()); break;
        }
    }
    void ParaSetterValue(TxioParagraphFormat* p, uint8_t which, int32_t v) {
        if (p == nullptr) return;
        const UINT u = static_cast<UINT>(v);
        HRESULT hr = S_OK;
        // Selectors 52 to 59 all take the default, so Repeat reaches the 3-byte setter with
        // several byte values.
        switch (which % 60) {
            case 0: hr = p->Reset(); break;
            // Returns nothing, so hr keeps S_OK for the log.
            case 1: p->Clear(); break;
            case 2: hr = p->put_StyleId(v); break;
            case 3: hr = p->put_FirstLineIndent(v); break;
            case 4: hr = p->put_CharacterUnitFirstLineIndent(v); break;
            case 5: hr = p->put_LeftIndent(v); break;
            case 6: hr = p->put_CharacterUnitLeftIndent(v); break;
            case 7: hr = p->put_RightIndent(v); break;
            case 8: hr = p->put_CharacterUnitRightIndent(v); break;
            case 9: hr = p->put_BorderTop(Border(v)); break;
            case 10: hr = p->put_BorderBottom(Border(v)); break;
            case 11: hr = p->put_BorderLeft(Border(v)); break;
            case 12: hr = p->put_BorderRight(Border(v)); break;
            case 13: hr = p->put_BorderBetween(Border(v)); break;
            case 14: hr = p->put_ParagraphAlignment(static_cast<TxioParagraphAlignment>(v)); break;
            case 15: hr = p->put_TextAlignment(static_cast<TextAlignment>(v)); break;
            case 16: hr = p->put_SpacingBefore(v); break;
            case 17: hr = p->put_CharacterUnitSpacingBefore(v); break;
            case 18: hr = p->put_SpacingBeforeAuto(v); break;
            case 19: hr = p->put_SpacingAfter(v); break;
            case 20: hr = p->put_CharacterUnitSpacingAfter(v); break;
            case 21: hr = p->put_SpacingAfterAuto(v); break;
            case 22: hr = p->put_SpacingContext(v); break;
            case 23:
                // Splits v into halves: 100000 is 0x186A0, whose low half becomes -31072 as a
                // SHORT and whose high half is 1.
                hr = p->put_LineSpacing(TxioLineSpacing{static_cast<SHORT>(v), static_cast<SHORT>(v >> 16)});
                break;
            case 24: hr = p->put_SnapToGrid(v); break;
            case 25: hr = p->put_AddSpaceBetweenFarEastAndDigit(v); break;
            case 26: hr = p->put_AddSpaceBetweenFarEastAndAlpha(v); break;
            case 27: hr = p->put_WidowControl(v); break;
            case 28: hr = p->put_KeepFollow(v); break;
            case 29: hr = p->put_KeepLine(v); break;
            case 30: hr = p->put_PageBreakBefore(v); break;
            case 31: hr = p->put_OutLineLevel(v); break;
            case 32: hr = p->put_NoLineNumber(v); break;
            case 33: hr = p->put_NoAutoHyphens(v); break;
            case 34: hr = p->put_WordWrap(v); break;
            case 35: hr = p->put_OverflowPunct(v); break;
            case 36: hr = p->put_TopLinePunct(v); break;
            case 37: hr = p->put_Kinsoku(v); break;
            case 38: hr = p->put_AdjustRight(v); break;
            case 39: hr = p->put_Fill(Shading(v)); break;
            case 40: hr = p->put_ListFormatOverrideId(v); break;
            case 41: hr = p->put_ListLevel(u); break;
            case 42: hr = p->put_Around(static_cast<enumWrapCode>(v)); break;
            case 43: {
                // Cuts the structure's four fields out of one value: 31 gives 1, 1, 7 and 1.
                tagPositionCode pc{v & 1, (v >> 1) & 1, static_cast<enumTxioRelativeVerticalPosition>(v >> 2),
                                   static_cast<enumTxioRelativeHorizontalPosition>(v >> 4)};
                hr = p->put_RelativePosition(pc);
                break;
            }
            case 44: hr = p->put_HorizontalPositions(v); break;
            case 45: hr = p->put_VerticalPositions(v); break;
            case 46: hr = p->put_Locked(v); break;
            case 47: hr = p->put_FrameWith(v); break;
            case 48: hr = p->put_FrameHeight(v); break;
            case 49: hr = p->put_HorizontalFromText(v); break;
            case 50: hr = p->put_DiagonalSep(v); break;
            case 51: hr = p->put_ShortKey(u); break;
            default: hr = p->put_KeepFollow(v); break;  // the cheapest setter: grows the list 3 bytes a call
        }
        LogCall([&] { return "paragraph setter " + std::to_string(which % 60) + "(" + std::to_string(v) + ")"; }, hr);
    }

    // Reads its value before the null test, like the span setter, and shares the value form with
    // Repeat.
    void SectionSetter(TxioSectionFormat* s, uint8_t which) { SectionSetterValue(s, which, in_.Value()); }
    void SectionSetterValue(TxioSectionFormat* s, uint8_t which, int32_t v) {
        if (s == nullptr) return;
        const UINT u = static_cast<UINT>(v);
        HRESULT hr = S_OK;
        switch (which % 56) {
            case 0: hr = s->Clear(); break;
            case 1: hr = s->put_EvenlySpaced(v); break;
            case 2: hr = s->put_Columns(v); break;
            case 3: hr = s->put_ColumnsWidth(v); break;
            // The column index and the width both follow from v: 16 asks for column arguments 16
            // and 2. Negative and huge indexes come through as well.
            case 4: hr = s->put_ColumnWidth(v, v >> 3); break;
            case 5: hr = s->put_ColumnSpaceAfter(v, v >> 3); break;
            case 6: hr = s->put_LineBetween(v); break;
            case 7: hr = s->put_PageWidth(v); break;
            case 8: hr = s->put_PageHeight(v); break;
            case 9: hr = s->put_LeftMargin(v); break;
            case 10: hr = s->put_RightMargin(v); break;
            case 11: hr = s->put_TopMargin(v); break;
            case 12: hr = s->put_BottomMargin(v); break;
            case 13: hr = s->put_HeaderDistance(v); break;
            case 14: hr = s->put_FooterDistance(v); break;
            case 15: hr = s->put_Gutter(v); break;
            case 16: hr = s->put_GutterPos(static_cast<TxioGutterStyle>(v)); break;
            case 17: hr = s->put_DifferentFirstPageHeaderFooter(v); break;
            case 18: hr = s->put_OddAndEvenPagesHeaderFooter(v); break;
            case 19: hr = s->put_LayoutMode(static_cast<TxioLayoutMode>(v)); break;
            case 20: hr = s->put_LinePitch(v); break;
            case 21: hr = s->put_CharSpace(v); break;
            case 22: hr = s->put_TextOrientation(static_cast<TxioTextOrientation>(v)); break;
            case 23: hr = s->put_PageNumberStart(v); break;
            case 24: hr = s->put_ChapterPageSeparator(static_cast<TxioSeparatorType>(v)); break;
            case 25: hr = s->put_HeadingLevelForChapter(v); break;
            case 26: hr = s->put_PageNumberFormat(static_cast<TxioNumberFormat>(v)); break;
            case 27: hr = s->put_PageNumberRestart(v); break;
            case 28: hr = s->put_FootNoteNumberStart(v); break;
            case 29: hr = s->put_FootNoteLocation(static_cast<TxioFootnoteLocation>(v)); break;
            case 30: hr = s->put_FootNoteNumberingRule(static_cast<txioNumberingRule>(v)); break;
            case 31: hr = s->put_FootNoteNumberStyle(static_cast<TxioNoteNumberStyle>(v)); break;
            case 32: hr = s->put_EndNoteNumberStart(v); break;
            case 33: hr = s->put_EndNoteNumberingRule(static_cast<txioNumberingRule>(v)); break;
            case 34: hr = s->put_EndNoteNumberStyle(static_cast<TxioNoteNumberStyle>(v)); break;
            case 35: hr = s->put_FirstPageTray(static_cast<TxioPaperTray>(v)); break;
            case 36: hr = s->put_OtherPagesTray(static_cast<TxioPaperTray>(v)); break;
            case 37: hr = s->put_Break(static_cast<TxioSectionBreakCode>(v)); break;
            case 38: hr = s->put_PageOrientation(static_cast<TxioOrientation>(v)); break;
            case 39: {
                TxioOperandManuscript m{};
                // Fills the whole structure with the low byte of v, so no knowledge of its fields
                // is needed: 255 sets every byte to 0xFF.
                std::memset(&m, v & 0xFF, sizeof(m));
                hr = s->put_ManuScript(m);
                break;
            }
            case 40: hr = s->put_PageLeftBorderEX(Border(v)); break;
            case 41: hr = s->put_PageRightBorderEX(Border(v)); break;
            case 42: hr = s->put_PageTopBorderEX(Border(v)); break;
            case 43: hr = s->put_PageBottomBorderEX(Border(v)); break;
            case 44: hr = s->put_PageBorderProp(TxiotagSpgbProp{static_cast<USHORT>(v)}); break;
            case 45: hr = s->put_fLtoRTtoB0E90WTextFlow(v); break;
            case 46: hr = s->put_DxaColumns(v); break;
            case 47: hr = s->put_SeparateLineWidth(v); break;
            case 48: hr = s->put_SeparateLineHeight(v); break;
            case 49: hr = s->put_SeparateLinePosition(static_cast<TxioSeparatorLinePosition>(v)); break;
            case 50: hr = s->put_SeparateLineColor(u); break;
            default: hr = s->put_Break(static_cast<TxioSectionBreakCode>(v)); break;  // 3 bytes a call
        }
        LogCall([&] { return "section setter " + std::to_string(which % 56) + "(" + std::to_string(v) + ")"; }, hr);
    }

    // Reads the value after the null test. It logs through Log and not LogCall, as Repeat has no
    // frame kind and these calls come singly.
    void FrameSetter(TxioFrameFormat* f, uint8_t which) {
        if (f == nullptr) return;
        const int32_t v = in_.Value();
        HRESULT hr = S_OK;
        switch (which % 16) {
            case 0: hr = f->Clear(); break;
            case 1: hr = f->put_Width(v); break;
            // The size rule is taken from the bits above the low byte, so 256 gives a height of
            // 256 with rule 1.
            case 2: hr = f->put_Height(v, static_cast<TxioFrameSizeRule>(v >> 8)); break;
            case 3: hr = f->put_HorizontalPosition(v); break;
            case 4: hr = f->put_VerticalPosition(v); break;
            case 5:
                hr = f->put_RelativePosition(static_cast<enumTxioRelativeHorizontalPosition>(v),
                                             static_cast<enumTxioRelativeVerticalPosition>(v >> 4));
                break;
            case 6: hr = f->put_HorizontalDistanceFromText(v); break;
            case 7: hr = f->put_VerticalDistanceFromText(v); break;
            case 8: hr = f->put_TextWrap(v); break;
            case 9: hr = f->put_LockAnchor(v); break;
            case 10: hr = f->put_Shading(Shading(v)); break;
            case 11: hr = f->put_BorderTop(Border(v)); break;
            case 12: hr = f->put_BorderLeft(Border(v)); break;
            case 13: hr = f->put_BorderBottom(Border(v)); break;
            case 14: hr = f->put_BorderRight(Border(v)); break;
            default: hr = f->put_BorderBetween(Border(v)); break;
        }
        Log("frame setter " + std::to_string(which % 16), hr);
    }

    // Clones, releases and null out pointers of the format objects.
    void FormatObjectCall(uint8_t which) {
        switch (which % 6) {
            case 0: {
                TxioSpanFormat* s = Span();
                if (s == nullptr) return;
                TxioSpanFormat* clone = nullptr;
                Log("span get_Clone", s->get_Clone(in_.U8() % 8 == 0 ? nullptr : &clone));
                // The clone's reference moves into a pool slot chosen by the input. That can be
                // the slot of the original, whose reference is then released; the clone holds its
                // own and remains. With a null out pointer there is nothing to store.
                if (clone != nullptr) spans_.Put(clone, in_);
                break;
            }
            case 1: {
                TxioParagraphFormat* p = Para();
                if (p == nullptr) return;
                TxioParagraphFormat* clone = nullptr;
                Log("paragraph get_Clone", p->get_Clone(in_.U8() % 8 == 0 ? nullptr : &clone));
                if (clone != nullptr) paras_.Put(clone, in_);
                break;
            }
            case 2:
                // Empties a slot and gives up the pool's reference. The next Span() call that
                // picks this slot makes a fresh object. The release has no result, so S_OK is
                // logged to count the step.
                spans_.Put(nullptr, in_);
                Log("span Release", S_OK);
                break;
            case 3:
                paras_.Put(nullptr, in_);
                Log("paragraph Release", S_OK);
                break;
            case 4:
                sections_.Put(nullptr, in_);
                Log("section Release", S_OK);
                break;
            default: {
                TxioSectionFormatRo* ro = nullptr;
                if (factory_ != nullptr) Log("get_SectionFormatRo", factory_->get_SectionFormatRo(&ro));
                if (ro != nullptr) ro->Release();
                break;
            }
        }
    }

    // --- Style sheet and styles ---

    TxioStyleSheet* Sheet() {
        TxioStyleSheet* sheet = nullptr;
        doc_->get_StyleSheet(&sheet);
        return sheet;
    }

    void StyleSheetCall(uint8_t which) {
        // Comes before any read, so under the option a style sheet step after Save costs just its
        // two selector bytes.
        if (TablesGone()) return;
        TxioStyleSheet* sheet = Sheet();
        if (sheet == nullptr) return;
        switch (which % 8) {
            case 0:
            case 1:
            case 2: {
                const std::u16string name = in_.Text();
                // Mostly a type from 1 to 4; one time in four any value. Only the branch taken
                // reads its bytes, and the conditional operator evaluates its condition first, so
                // the order is fixed.
                const int32_t type = in_.U8() % 4 == 0 ? in_.Value() : 1 + in_.U8() % 4;
                // Half of the styles get the user style number, the others an arbitrary one, which
                // allows built-in numbers and repeats of the same number.
                const int32_t sti = in_.U8() % 2 == 0 ? txioStyleUser : in_.Value();
                TxioStyle* style = nullptr;
                Log("StyleSheet Add(" + std::to_string(name.size()) + " units, type " + std::to_string(type) +
                        ", sti " + std::to_string(sti) + ")",
                    sheet->Add(in_.U8() % 16 == 0 ? nullptr : &style, reinterpret_cast<const WCHAR*>(name.c_str()),
                               static_cast<TxioStyleType>(type), static_cast<TxioBuiltinStyle>(sti)));
                // A style that was created joins the pool, from which StyleCall takes its objects.
                // With the null out pointer the call runs without a style to keep.
                if (style != nullptr) styles_.Put(style, in_);
                break;
            }
            case 3: {
                TxioStyle* style = nullptr;
                Log("StyleSheet Item", sheet->Item(in_.Value(), &style));
                if (style != nullptr) styles_.Put(style, in_);
                break;
            }
            case 4: {
                const std::u16string name = in_.Text();
                TxioStyle* style = nullptr;
                Log("StyleSheet get_Style", sheet->get_Style(reinterpret_cast<const WCHAR*>(name.c_str()), &style));
                if (style != nullptr) styles_.Put(style, in_);
                break;
            }
            case 5: {
                TxioSpanFormatRo* ro = nullptr;
                const int32_t spanStyle = in_.Value();
                const int32_t paragraphStyle = in_.Value();
                // Any two style numbers may be combined, in the order span then paragraph, each
                // read into a local beforehand.
                Log("StyleSheet get_MergedChpx", sheet->get_MergedChpx(&ro, spanStyle, paragraphStyle));
                if (ro != nullptr) ro->Release();
                break;
            }
            case 6: {
                TxioParagraphFormatRo* ro = nullptr;
                Log("StyleSheet get_MergedPapx", sheet->get_MergedPapx(&ro, in_.Value()));
                if (ro != nullptr) ro->Release();
                break;
            }
            default: {
                LONG n = 0;
                UINT font = 0;
                Log("StyleSheet get_count", sheet->get_count(&n));
                // Two calls in one step, each logged and counted.
                Log("StyleSheet get_DefaultFont", sheet->get_DefaultFont(in_.Value(), &font));
                break;
            }
        }
    }

    void StyleCall(uint8_t which) {
        TxioStyle* style = styles_.Pick(in_);
        // Styles are not created on demand as the formats are: a slot stays empty until a style
        // sheet step fills it, and such a step then does nothing.
        if (style == nullptr) return;
        if (TablesGone()) return;
        const int32_t v = in_.Value();
        switch (which % 12) {
            case 0: Log("style put_BaseStyle(" + std::to_string(v) + ")", style->put_BaseStyle(v)); break;
            case 1: Log("style put_NextStyle(" + std::to_string(v) + ")", style->put_NextStyle(v)); break;
            case 2: Log("style put_LinkStyle(" + std::to_string(v) + ")", style->put_LinkStyle(v)); break;
            case 3: Log("style put_HiddenUI", style->put_HiddenUI(v)); break;
            case 4: Log("style put_SemiHidden", style->put_SemiHidden(v)); break;
            case 5: Log("style put_AutoRedefine", style->put_AutoRedefine(v)); break;
            case 6:
            case 7: {
                // Values 3 and 4 both give null. The casts to TxioBase are required because the
                // branches of the conditional need one common type.
                const uint8_t k = in_.U8() % 5;
                TxioBase* format = k == 0   ? static_cast<TxioBase*>(Span())
                                   : k == 1 ? static_cast<TxioBase*>(Para())
                                   : k == 2 ? static_cast<TxioBase*>(Section())
                                            : nullptr;
                // The sub type is drawn independently of the kind of format, so a span format can
                // be offered where a paragraph format belongs.
                const LONG subType = in_.U8() % 4 == 0 ? v : 1 + in_.U8() % 3;
                Log("style put_format(" + std::to_string(subType) + ")", style->put_format(subType, format));
                break;
            }
            case 8: {
                TxioBase* ro = nullptr;
                Log("style get_format", style->get_format(v, &ro));
                if (ro != nullptr) ro->Release();
                break;
            }
            case 9: {
                BSTR name = nullptr;
                Log("style get_StyleName", style->get_StyleName(&name));
                // The caller owns the returned string. If the getter failed and left null, freeing
                // it does nothing.
                SysFreeString(name);
                break;
            }
            case 10: {
                LONG i = 0, b = 0, n = 0, l = 0;
                style->get_Index(&i);
                style->get_BaseStyle(&b);
                style->get_NextStyle(&n);
                // Four getters run, but one line stands for them and one call is counted.
                Log("style getters", style->get_LinkStyle(&l));
                break;
            }
            default:
                // Put reads a slot byte of its own, so the style released may be another than the
                // one picked above.
                styles_.Put(nullptr, in_);
                Log("style Release", S_OK);
                break;
        }
    }

    // --- Fonts ---

    void FontCall(uint8_t which) {
        if (TablesGone()) return;
        TxioFonts* fonts = nullptr;
        doc_->get_Fonts(&fonts);
        if (fonts == nullptr) return;
        switch (which % 4) {
            case 0:
            case 1: {
                static const char16_t* kNames[] = {u"Arial", u"Times New Roman", u"\x5B8B\x4F53", u"", u"Courier New"};
                // Half of the names come from the fixed list, so the same font is added
                // repeatedly, and half are free text. The name is copied into a string that lives
                // until the call is done.
                std::u16string name = in_.U8() % 2 == 0 ? std::u16string(kNames[in_.U8() % 5]) : in_.Text();
                std::u16string alt = in_.U8() % 2 == 0 ? std::u16string() : in_.Text();
                LONG id = 0;
                // Both choices are read into locals because the call needs them as two arguments
                // of one expression.
                const bool noAlt = in_.U8() % 8 == 0;
                const bool noId = in_.U8() % 16 == 0;
                Log("AddFont(" + std::to_string(name.size()) + ", " + std::to_string(alt.size()) + " units)",
                    fonts->AddFont(reinterpret_cast<const WCHAR*>(name.c_str()),
                                   noAlt ? nullptr : reinterpret_cast<const WCHAR*>(alt.c_str()),
                                   noId ? nullptr : &id));
                break;
            }
            case 2: {
                LONG n = 0, cs = 0;
                fonts->get_count(&n);
                // Asks for the charset of any index, whether or not such a font was added.
                Log("get_Charset", fonts->get_Charset(in_.Value(), &cs));
                break;
            }
            default: {
                TxioFont f{};
                Log("get_Font", fonts->get_Font(in_.Value(), &f));
                break;
            }
        }
    }

    // --- Lists, levels, overrides ---

    void ListsCall(uint8_t which) {
        if (TablesGone()) return;
        TxioLists* lists = nullptr;
        doc_->get_Lists(&lists);
        if (lists == nullptr) return;
        switch (which % 10) {
            case 0:
            case 1: {
                // Half of the cases use 9 or 1 levels. The rest take the remainder, which keeps
                // the sign of the value in C++, so the count runs from -11 to 11.
                const int32_t n = in_.U8() % 2 == 0 ? (in_.U8() % 2 == 0 ? 9 : 1) : in_.Value() % 12;
                TxioList* list = nullptr;
                Log("NewList(" + std::to_string(n) + ")", lists->NewList(in_.U8() % 16 == 0 ? nullptr : &list, n));
                if (list != nullptr) lists_.Put(list, in_);
                break;
            }
            case 2:
            case 3: {
                // The list can be null, as the pool is filled by earlier steps alone; an override
                // without a list is a case worth trying. The override made here becomes available
                // to put_ListFormatOverride.
                TxioList* list = lists_.Pick(in_);
                TxioListFormatOverride* o = nullptr;
                Log("NewListFormatOverride", lists->NewListFormatOverride(list, in_.U8() % 16 == 0 ? nullptr : &o));
                if (o != nullptr) overrides_.Put(o, in_);
                break;
            }
            case 4: {
                TxioList* list = lists_.Pick(in_);
                if (list == nullptr) return;
                TxioLevel* level = nullptr;
                // The remainder gives -9 to 9, so both valid and negative level indexes occur.
                Log("get_Level", list->get_Level(in_.Value() % 10, &level));
                if (level != nullptr) levels_.Put(level, in_);
                break;
            }
            case 5: {
                TxioList* list = lists_.Pick(in_);
                if (list == nullptr) return;
                const int32_t v = in_.Value();
                // One more byte chooses the call on the list. v is read beforehand and stays
                // unused by the calls that take a name or return the id.
                switch (in_.U8() % 4) {
                    case 0: {
                        const std::u16string name = in_.Text();
                        Log("list put_Name", list->put_Name(reinterpret_cast<const WCHAR*>(name.c_str())));
                        break;
                    }
                    case 1: Log("ShrinkLevels(" + std::to_string(v) + ")", list->ShrinkLevels(v)); break;
                    case 2: Log("put_PicBulletId", list->put_PicBulletId(v, u"pic")); break;
                    default: {
                        LONG id = 0;
                        Log("get_ListId", list->get_ListId(&id));
                        break;
                    }
                }
                break;
            }
            case 6: {
                TxioListFormatOverride* o = overrides_.Pick(in_);
                if (o == nullptr) return;
                TxioList* list = nullptr;
                switch (in_.U8() % 3) {
                    case 0: Log("Override", o->Override(&list)); break;
                    case 1: Log("get_OriginList", o->get_OriginList(&list)); break;
                    default: Log("get_OverrideList", o->get_OverrideList(&list)); break;
                }
                // Whichever of the three calls delivered a list, its reference goes into the pool,
                // so later steps can edit the list reached through an override.
                if (list != nullptr) lists_.Put(list, in_);
                break;
            }
            case 7: {
                TxioList* list = nullptr;
                LONG n = 0;
                lists->get_ListCount(&n);
                // Any index is asked for. A list that is found is stored as a further reference,
                // so two slots may hold the same list.
                Log("get_List", lists->get_List(in_.Value(), &list));
                if (list != nullptr) lists_.Put(list, in_);
                break;
            }
            case 8: {
                TxioListFormatOverride* o = nullptr;
                Log("get_ListFormatOverride", lists->get_ListFormatOverride(in_.Value(), &o));
                if (o != nullptr) overrides_.Put(o, in_);
                break;
            }
            default:
                if (in_.U8() % 2 == 0)
                    lists_.Put(nullptr, in_);
                else
                    overrides_.Put(nullptr, in_);
                Log("list Release", S_OK);
                break;
        }
    }

    void LevelCall(uint8_t which) {
        // Levels enter the pool through get_Level alone, so this step does nothing before a list
        // step has fetched one.
        TxioLevel* level = levels_.Pick(in_);
        if (level == nullptr) return;
        if (TablesGone()) return;
        const int32_t v = in_.Value();
        HRESULT hr = S_OK;
        switch (which % 16) {
            case 0: hr = level->put_StartAt(v); break;
            // The second level is picked from the same pool and may be null or the level itself.
            case 1: hr = level->put_StartAs(levels_.Pick(in_)); break;
            case 2: hr = level->put_LinkedStyle(v); break;
            case 3: hr = level->put_Legal(v); break;
            case 4: hr = level->put_NumberFormat(static_cast<TxioNumberFormat>(v)); break;
            case 5:
            case 6: {
                // The free text is decoded even if a fixed form then replaces it. The fixed forms
                // include level placeholders beyond nine, a lone percent sign and level 0.
                std::u16string text = in_.Text();
                static const char16_t* kForms[] = {u"%1.", u"%1.%2.%3.%4.%5.%6.%7.%8.%9.%1.", u"%", u"%%", u"%0"};
                if (in_.U8() % 2 == 0) text = kForms[in_.U8() % 5];
                hr = level->put_ListFormat(reinterpret_cast<const WCHAR*>(text.c_str()));
                break;
            }
            case 7: hr = level->put_Alignment(static_cast<TxioParagraphAlignment>(v)); break;
            case 8: hr = level->put_TrailingCharacter(static_cast<TxioTrailingCharacterType>(v)); break;
            // The level is given a pooled format that other steps go on changing, or null.
            case 9: hr = level->put_SpanFormat(OrNull(Span())); break;
            case 10: hr = level->put_ParaFormat(OrNull(Para())); break;
            case 11: hr = level->put_NoRestart(v); break;
            case 12: hr = level->put_RestartAfterLevel(v); break;
            case 13: hr = level->put_PictureBullet(nullptr); break;
            case 14: {
                BSTR text = nullptr;
                LONG n = 0;
                level->get_StartAt(&n);
                hr = level->get_ListFormat(&text);
                SysFreeString(text);
                break;
            }
            // Releases a slot chosen by a new byte. The local pointer is not used after this, so
            // it does not matter if that slot was the one picked above.
            default: levels_.Put(nullptr, in_); break;
        }
        Log("level call " + std::to_string(which % 16) + "(" + std::to_string(v) + ")", hr);
    }

    // --- Settings ---

    void SettingsCall(uint8_t which) {
        // There is no test for a past save here, so settings are also changed between two saves.
        TxioDocumentSettings* s = nullptr;
        doc_->get_Settings(&s);
        if (s == nullptr) return;
        const int32_t v = in_.Value();
        HRESULT hr = S_OK;
        switch (which % 27) {
            case 0: hr = s->put_ZoomPercentage(v); break;
            case 1: hr = s->put_ZoomPageFit(static_cast<TxioPageFitType>(v)); break;
            case 2: hr = s->put_ViewType(static_cast<TxioViewType>(v)); break;
            case 3: hr = s->put_DefaultTabStop(v); break;
            case 4: hr = s->put_TrackRevisions(v); break;
            case 5:
            case 6: {
                const std::u16string t = in_.Text();
                // Both text settings share the decoding, and the remainder is tested again to tell
                // the two calls apart.
                hr = which % 27 == 5 ? s->put_PunctuateRuleBefore(reinterpret_cast<const WCHAR*>(t.c_str()))
                                     : s->put_PunctuateRuleAfter(reinterpret_cast<const WCHAR*>(t.c_str()));
                break;
            }
            case 7: hr = s->put_KerningByAlgorithm(v); break;
            case 8: hr = s->put_JustificationMode(static_cast<TxioJustificationMode>(v)); break;
            case 9: hr = s->put_OddAndEvenPagesHeaderFooter(v); break;
            case 10: hr = s->put_SnapToGrid(v); break;
            case 11: hr = s->put_SnapToShapes(v); break;
            case 12: hr = s->put_GridDistanceHorizontal(v); break;
            case 13: hr = s->put_GridDistanceVertical(v); break;
            case 14: hr = s->put_GridOriginFromMargin(v); break;
            case 15: hr = s->put_GridOriginHorizontal(v); break;
            case 16: hr = s->put_GridOriginVertical(v); break;
            case 17: hr = s->put_GridSpaceBetweenHorizontalLines(v); break;
            case 18: hr = s->put_GridSpaceBetweenVerticalLines(v); break;
            // The option is v and its setting a second value. A single read stands in the argument
            // list, so the order is not in question.
            case 19: hr = s->put_Compatibility(static_cast<TxioCompatibility>(v), in_.Value()); break;
            case 20: hr = s->put_GutterPos(static_cast<TxioGutterStyle>(v)); break;
            case 21: hr = s->put_MirrorMargins(v); break;
            case 22: hr = s->put_TwoPagesOnOne(v); break;
            case 23: hr = s->put_EndNoteLocation(static_cast<TxioEndnoteLocation>(v)); break;
            case 24: hr = s->put_BookFoldPrint(v); break;
            case 25: hr = s->put_BookFoldRevPrint(v); break;
            // The cast keeps the low 16 bits: 33000 arrives as -32536.
            default: hr = s->put_BookFoldPrintSheets(static_cast<SHORT>(v)); break;
        }
        Log("settings call " + std::to_string(which % 27) + "(" + std::to_string(v) + ")", hr);
    }

    // Drops the references of the pools first, then the document, then the writer. Objects
    // obtained from the document are thus let go while it is still referenced here. The pointers
    // are cleared, so a second call does nothing. A new pool has to be added to this list, because
    // Pool has no destructor that would release its slots.
    void ReleaseAll() {
        rows_.ReleaseAll();
        cells_.ReleaseAll();
        positions_.ReleaseAll();
        levels_.ReleaseAll();
        overrides_.ReleaseAll();
        lists_.ReleaseAll();
        styles_.ReleaseAll();
        spans_.ReleaseAll();
        paras_.ReleaseAll();
        sections_.ReleaseAll();
        frames_.ReleaseAll();
        if (doc_ != nullptr) doc_->Release();
        doc_ = nullptr;
        if (writer_ != nullptr) writer_->Release();
        writer_ = nullptr;
    }

    Input in_;
    const SequenceOptions& options_;
    SequenceResult& result_;
    // Owned by the run and destroyed with it, after Run has released the writer that was given its
    // root storage.
    MemoryTarget target_;
    std::vector<uint8_t> saved_;
    // Marks the first attempt to save. It decides which bytes are checked, stops the search for
    // cell marks and, under the option, shuts off the table-dependent calls.
    bool savedOnce_ = false;
    bool hostCellMark_ = false;  // the host wrote a 7 before the first save
    // A depth and not a flag, so nested quiet scopes would each undo just their own step. Log
    // lines are kept at 0.
    int quiet_ = 0;
    TxioFileWriter* writer_ = nullptr;
    TxioDocument* doc_ = nullptr;
    TxioFactory* factory_ = nullptr;
    // The pool sizes are small, so that a random byte often hits an object already in use. A size
    // is part of the input format: with 4 slots the byte 5 means slot 1, with 3 slots it means
    // slot 2.
    Pool<TxioSpanFormat, 4> spans_;
    Pool<TxioParagraphFormat, 4> paras_;
    Pool<TxioSectionFormat, 3> sections_;
    Pool<TxioFrameFormat, 2> frames_;
    Pool<TxioRowFormat, 3> rows_;
    Pool<TxioCellFormat, 4> cells_;
    Pool<TxioTablePosition, 2> positions_;
    Pool<TxioStyle, 6> styles_;
    Pool<TxioList, 4> lists_;
    Pool<TxioLevel, 6> levels_;
    Pool<TxioListFormatOverride, 4> overrides_;
};

}  // namespace

MemoryTarget::MemoryTarget() {
    // TRUE makes the byte array free its memory block on its last release, so no handle has to be
    // kept. The storage is created on top only if that succeeded.
    if (SUCCEEDED(CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes_)))
        StgCreateDocfileOnILockBytes(bytes_, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root_);
}

MemoryTarget::~MemoryTarget() {
    // The storage goes first, as it writes through the byte array. Each pointer is tested
    // separately, because construction can stop after the first object.
    if (root_ != nullptr) root_->Release();
    if (bytes_ != nullptr) bytes_->Release();
}

std::vector<uint8_t> MemoryTarget::Bytes() const {
    std::vector<uint8_t> out;
    HGLOBAL h = nullptr;
    // The handle belongs to the byte array and must not be freed here. Failure at any of these
    // points gives an empty vector.
    if (bytes_ == nullptr || FAILED(GetHGlobalFromILockBytes(bytes_, &h)) || h == nullptr) return out;
    // This is the size of the memory block, which Windows may round up, so the copy can carry some
    // bytes beyond what was asked for.
    const SIZE_T n = GlobalSize(h);
    const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(h));
    // The copy is made while the block is locked, so the vector stays valid after the unlock and
    // after later writes to the target.
    if (p != nullptr) out.assign(p, p + n);
    GlobalUnlock(h);
    return out;
}

SequenceResult RunSequence(const uint8_t* data, size_t size, const SequenceOptions& options) {
    SequenceResult result;
    // The temporary lives until the end of this statement, so its references to result and options
    // stay valid for the whole run. The result is complete once Run returns.
    Sequence(data, size, options, result).Run();
    return result;
}

bool IsOpenFinding(const std::string& rule) {
    // Each rule listed here is shown by the findings_test.cpp case named beside it (the rules after a
    // case name are what the same fault breaks further on in the file). None is open.
    static const std::set<std::string> kOpen = {};
    // An exact match on the rule name. With the set empty this is false for any rule; an entry
    // added above takes effect here and in NewFindings.
    return kOpen.count(rule) != 0;
}

std::vector<doccheck::Finding> NewFindings(const std::vector<doccheck::Finding>& findings) {
    std::vector<doccheck::Finding> out;
    // Keeps the order of the findings and copies those not listed as open, leaving the input list
    // as it was. While no rule is open, the outcome equals the input.
    for (const doccheck::Finding& f : findings)
        if (!IsOpenFinding(f.rule)) out.push_back(f);
    return out;
}

}  // namespace txio::apifuzz
