// Work of one call shared between the calling thread and a few helper threads: the helpers set to work on
// the call's pieces at once while the calling thread goes on with other work, and when it waits it claims
// what is left too. Pieces are claimed a few at a time until none is left, so that a helper the system
// runs late leaves its part to the others; the wait ends once every claimed piece is done. The helpers
// start at the first call and stop with the object; between calls they wait. A helper that cannot be
// started leaves its part to the threads there are. One call at a time, from one thread.
#ifndef TXIO_CRYPT_SHARED_WORK_H
#define TXIO_CRYPT_SHARED_WORK_H

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace txio::crypt {

// The helper threads a process may use beside its calling thread: one fewer than the processors it may
// run on, at most limit.
unsigned HelperThreadsAvailable(unsigned limit);

class SharedWork {
public:
    // Pieces pieces of a call, from first on, on the thread numbered worker (0 the calling thread, 1 up to
    // the number of helpers a helper; one thread at a time for each number). False fails the call. It must
    // not throw.
    using Work = bool (*)(void* context, unsigned worker, uint32_t first, uint32_t pieces);

    explicit SharedWork(unsigned helpers) : helpers_(helpers) {}
    // Waits for a call started, then stops and joins the helpers.
    ~SharedWork();
    SharedWork(const SharedWork&) = delete;
    SharedWork& operator=(const SharedWork&) = delete;

    // Starts a call of work over the pieces 0 to pieces - 1, in claims of at most perClaim pieces, for the
    // helpers alone, and returns at once; work and context must stay valid until Wait. False, starting
    // nothing, when there is no helper to start it for or a call is started already.
    bool Start(uint32_t pieces, uint32_t perClaim, Work work, void* context);
    // Claims the pieces of the started call that are left, waits until no claim is being done, and answers
    // whether every claim succeeded (after a failed one, the claims not yet taken are left undone); true
    // when no call was started.
    bool Wait();

private:
    void StartHelpers();
    void HelperLoop(unsigned worker);
    // Claims and does pieces of the current call until none is left or one failed; called and
    // returns with the lock held.
    void Take(unsigned worker, std::unique_lock<std::mutex>& lock);

    const unsigned helpers_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    // The current call, under the lock.
    Work work_ = nullptr;
    void* context_ = nullptr;
    uint32_t pieces_ = 0;
    uint32_t perClaim_ = 1;
    uint32_t next_ = 0;    // the first piece nobody claimed
    uint32_t active_ = 0;  // claims being done
    bool failed_ = false;
    bool stop_ = false;
    bool started_ = false;  // a call is started and not yet waited for (the calling thread's own)
};

}  // namespace txio::crypt

#endif
