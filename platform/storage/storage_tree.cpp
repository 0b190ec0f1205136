// The in-memory element tree.
#include "platform/storage/storage_tree.h"

#include <vector>

namespace txio::storage {

bool Node::AnyOpen() const {
    std::vector<const Node*> work{this};
    while (!work.empty()) {
        const Node* n = work.back();
        work.pop_back();
        if (n->openCount > 0) return true;
        for (const auto& kv : n->children) work.push_back(kv.second.get());
    }
    return false;
}

}  // namespace txio::storage
