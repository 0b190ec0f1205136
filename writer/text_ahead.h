// The main text of a document built for a file, written into the file while the host is still building.
//
// The text step of a save puts the main text behind the FIB's 0x800 bytes of room in WordDocument, so that
// the units [32768 c - 1024, 32768 c + 31744) of the text are the stream's 64 KiB chunk c, for every c from
// 1 on. Once the text has grown a page past such a chunk, the chunk's bytes are final unless the host's
// building changes a unit there, which the text tells before it happens (TextListener). The building
// thread hands such chunks, a few at a time, to a worker thread (to a few of them for an encrypted save,
// each with a cipher of its own), which copies each one from the text's pages into a chunk of the
// storage's, enciphers it for an encrypted save, and places it into the file of the storage's next commit
// (TxioChunkPlacement). The save takes the placed chunks as those bytes of WordDocument: the disk took them
// while the host was building.
//
// A change of the text below what was handed out stops the writing ahead: the chunks before the change
// are still taken, the save writes the rest. Where a write of a chunk failed, the save drops them all and
// writes every byte itself, into a file of its own. An encrypted save's encryption is keyed when the
// first chunks are handed out, and the save goes on with it: one key and one salt for the whole save.
#ifndef TXIO_WRITER_TEXT_AHEAD_H
#define TXIO_WRITER_TEXT_AHEAD_H

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "crypt/save_encryption.h"
#include "model/story_text_buffer.h"
#include "platform/storage/chunk_placement.h"
#include "writer/save_sequence.h"

namespace txio {

class TextAhead final : public TextListener {
public:
    // Units of text in one chunk of WordDocument, its pages, and the units before chunk 1.
    static constexpr uint32_t kChunkUnits = TxioChunkPlacement::kChunkBytes / 2;
    static constexpr uint32_t kPagesPerChunk = kChunkUnits / StoryTextBuffer::kPageUnits;
    static constexpr uint32_t kUnitsBeforeChunk1 = kChunkUnits - 0x800 / 2;
    // How far the text grows past a chunk before the chunk is taken: changes come at the text's end.
    static constexpr uint32_t kSettledUnits = StoryTextBuffer::kPageUnits;
    // Chunks handed to the workers at a time, the chunks a text holds whole before its first go (a text
    // shorter than half a megabyte is written by the save alone), and the most workers of an encrypted save.
    static constexpr uint32_t kChunksPerHandout = 4;
    static constexpr uint32_t kFirstChunks = 8;
    static constexpr unsigned kMostCipherWorkers = 4;

    // Follows mainText for a save into storage, which must answer TxioChunkPlacement; null where it does
    // not or the machine has a single processor. crypt is the encryption context of an encrypted save
    // (null for a clear one), propertySets the storage of its property sets.
    static std::unique_ptr<TextAhead> Start(IStorage* storage, StoryTextBuffer& mainText, CryptContext* crypt,
                                            IStorage* propertySets);
    // Abandons what Finish did not take. The text must still be there, unless a change it told let go of it.
    ~TextAhead();
    TextAhead(const TextAhead&) = delete;
    TextAhead& operator=(const TextAhead&) = delete;

    // At the save, once its text is closed: waits for the worker and lets go of the text. Returns the
    // tickets of the placed chunks 1, 2, ... of WordDocument, in order, with the marks of the text up to
    // their end; nothing when nothing was placed or a write failed (the placed chunks are dropped then).
    PlacedText Finish();
    // The encryption keyed for the chunks handed out (null for a clear save or before the first chunk):
    // the save enciphers the rest with it.
    std::unique_ptr<crypt::WordSaveEncryption> TakeEncryption() { return std::move(encryption_); }
    // No save follows: stops, lets go of the text and drops the placed chunks, so that the commit of the
    // storage writes none of them. Nothing happens after Finish.
    void Abandon();

    // The chunk of WordDocument that holds text unit p, and the first unit of chunk c (c >= 1).
    static uint32_t ChunkOf(uint32_t p) { return (p + (kChunkUnits - kUnitsBeforeChunk1)) / kChunkUnits; }
    static uint32_t ChunkStart(uint32_t c) { return c * kChunkUnits - (kChunkUnits - kUnitsBeforeChunk1); }
    // The text of chunk c, chunk 0 being the text before chunk 1 (behind the FIB's room): its first unit
    // and its pages.
    static uint32_t FirstUnitOf(uint32_t c) { return c == 0 ? 0 : ChunkStart(c); }
    static uint32_t PagesOf(uint32_t c) {
        return (c == 0 ? kUnitsBeforeChunk1 : kChunkUnits) / StoryTextBuffer::kPageUnits;
    }

private:
    TextAhead(TxioChunkPlacement* placement, StoryTextBuffer& text, CryptContext* crypt, IStorage* propertySets);

    uint32_t TextReached(StoryTextBuffer& text) override;
    void TextChanging(uint32_t position) override;

    // A chunk handed to the workers: the pages whose marks a worker finds and that it writes, then the
    // marks and the chunk's ticket. Chunk 0, the text before chunk 1, is only searched for marks.
    struct Job {
        uint32_t chunk;
        const WCHAR* pages[kPagesPerChunk];
        std::vector<uint32_t> marks;
        ULONGLONG ticket = 0;
        bool done = false;
    };
    // The first handout: the file, the encryption and the workers. False when any of them cannot be had.
    bool Begin();
    // Hands the chunks that the text holds whole to the workers.
    void HandOut(StoryTextBuffer& text);
    // Takes the tickets of the jobs done, in order; with wait, once they are all done.
    void TakeWritten(bool wait);
    // Stops the workers; the text is no longer read.
    void StopWorkers();
    void Work(StreamCipher* cipher);
    // A worker's job: false when memory could not be had, or the cipher or the placement failed.
    bool Do(Job& job, StreamCipher* cipher);
    // Finds the marks of a job's pages (into marks) and copies them to out (null: nowhere) as the stream's
    // bytes. Raises std::bad_alloc when the marks find no memory.
    static void CopyAndFindMarks(const Job& job, BYTE* out, std::vector<uint32_t>& marks);

    TxioChunkPlacement* placement_;
    StoryTextBuffer* text_;  // null once let go of
    CryptContext* crypt_;
    IStorage* propertySets_;
    std::unique_ptr<crypt::WordSaveEncryption> encryption_;
    uint32_t nextChunk_ = 1;  // the next chunk to hand out
    bool begun_ = false;
    bool stopped_ = false;           // no more chunks are handed out
    bool finished_ = false;          // Finish or Abandon ran
    std::vector<uint64_t> tickets_;  // of chunks 1, 2, ... written so far

    // The workers, started with the first handout, each with its cipher (or the encryption's own, or none).
    // Under lock_: the jobs in chunk order, the count of them given to a worker (claimed_, counted from the
    // first job ever) and of the first ones done (done_, in jobs_), whose marks are in marks_, a failure,
    // how many workers wait, the stop.
    std::vector<std::thread> workers_;
    std::vector<std::unique_ptr<StreamCipher>> ciphers_;
    std::mutex placing_;  // one placement at a time
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    uint64_t taken_ = 0;  // jobs taken from the front of jobs_ so far
    uint64_t claimed_ = 0;
    size_t done_ = 0;
    std::vector<uint32_t> marks_;
    unsigned idle_ = 0;
    bool failed_ = false;
    bool stop_ = false;
};

}  // namespace txio

#endif
