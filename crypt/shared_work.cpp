#include "crypt/shared_work.h"

#include <sched.h>

#include <algorithm>
#include <exception>

namespace txio::crypt {

unsigned HelperThreadsAvailable(unsigned limit) {
    // The processors the process may run on (a process pinned to one core gets no helper), else those online.
    unsigned cpus = 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) cpus = static_cast<unsigned>(CPU_COUNT(&set));
    if (cpus == 0) cpus = std::thread::hardware_concurrency();
    return cpus > 1 ? std::min(cpus - 1, limit) : 0;
}

SharedWork::~SharedWork() {
    Wait();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void SharedWork::StartHelpers() {
    if (!threads_.empty()) return;
    try {
        threads_.reserve(helpers_);
        for (unsigned worker = 1; worker <= helpers_; ++worker)
            threads_.emplace_back([this, worker] { HelperLoop(worker); });
    } catch (const std::exception&) {
        // No thread (or no memory for one): those started share the work, or the caller does it all.
    }
}

void SharedWork::HelperLoop(unsigned worker) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || (!failed_ && next_ < pieces_); });
        if (stop_) return;
        Take(worker, lock);
    }
}

void SharedWork::Take(unsigned worker, std::unique_lock<std::mutex>& lock) {
    while (!failed_ && next_ < pieces_) {
        const uint32_t first = next_;
        const uint32_t n = std::min(perClaim_, pieces_ - first);
        next_ += n;
        ++active_;
        const Work work = work_;
        void* const context = context_;
        lock.unlock();
        const bool ok = work(context, worker, first, n);
        lock.lock();
        if (!ok) failed_ = true;
        if (--active_ == 0) done_.notify_all();
    }
}

bool SharedWork::Start(uint32_t pieces, uint32_t perClaim, Work work, void* context) {
    if (helpers_ == 0 || started_) return false;
    StartHelpers();
    if (threads_.empty()) return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        work_ = work;
        context_ = context;
        pieces_ = pieces;
        perClaim_ = std::max<uint32_t>(perClaim, 1);
        next_ = 0;
        failed_ = false;
    }
    started_ = true;
    wake_.notify_all();
    return true;
}

bool SharedWork::Wait() {
    if (!started_) return true;
    started_ = false;
    std::unique_lock<std::mutex> lock(mutex_);
    Take(0, lock);
    // A helper may still be on its last claim.
    done_.wait(lock, [&] { return active_ == 0; });
    const bool ok = !failed_;
    work_ = nullptr;
    context_ = nullptr;
    pieces_ = next_ = 0;
    return ok;
}

}  // namespace txio::crypt
