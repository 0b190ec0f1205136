#include "model/run_table.h"

namespace txio {

void RunTable::ReopenPending(uint32_t cp) {
    if (pending_ == nullptr) return;
    const PropertyBlock* block = pending_;
    pending_ = nullptr;
    const uint32_t end = positions_.back();
    if (cp > end) {
        positions_.push_back(end);
        props_.push_back(block);
    }
}

void RunTable::Set(uint32_t cp, const PropertyBlock* block) {
    ReopenPending(cp);
    // Compare with the start of the last run, not with the last position: after TrimAt the last position
    // is the end of the text, and replacing there would change text already written.
    if (hasRun() && positions_[positions_.size() - 2] == cp && positions_.back() == cp) {
        props_.back() = block;
        return;
    }
    positions_.back() = cp;
    positions_.push_back(cp);
    props_.push_back(block);
}

void RunTable::TrimAt(uint32_t cp) {
    ReopenPending(cp);
    if (hasRun() && positions_[positions_.size() - 2] == cp) {
        pending_ = props_.back();
        positions_.pop_back();
        props_.pop_back();
    }
    positions_.back() = cp;
}

HRESULT RunTable::ReplaceLast(const PropertyBlock* block) {
    if (pending_ != nullptr) {
        pending_ = block;
        return S_OK;
    }
    if (!hasRun()) return E_ACCESSDENIED;
    props_.back() = block;
    return S_OK;
}

const PropertyBlock* RunTable::LastProps() const {
    if (pending_ != nullptr) return pending_;
    return hasRun() ? props_.back() : nullptr;
}

}  // namespace txio
