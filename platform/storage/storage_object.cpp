// IStorage over the root or a sub-storage of a compound file.
#include <algorithm>
#include <new>
#include <vector>

#include "platform/storage/com_object.h"
#include "platform/storage/element_objects.h"
#include "platform/storage/mode_flags.h"
#include "txioapi/win/propset.h"

namespace txio::storage {
namespace {

// Modes of the elements that copies create in a destination: write access is all a copy needs, so a
// write-only destination takes them too.
constexpr DWORD kCopyStorageMode = STGM_WRITE | STGM_SHARE_EXCLUSIVE;
// STGM_CREATE makes a create call replace an element that already has the name. Without it,
// PrepareCreate would answer STG_E_FILEALREADYEXISTS and a copy could not overwrite anything.
constexpr DWORD kCopyCreateMode = STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE;

// Writes the stream to dest piece by piece. A null piece stands for a run of zero bytes with no
// memory behind it, and is written from the static zero block. Each write is capped at the size of
// that block: a null piece of 150000 bytes goes out as 65536, 65536 and 18928. Once a write has
// failed, the loop condition turns the remaining pieces into no-ops.
HRESULT WriteAll(IStream* dest, const Node& stream) {
    static const uint8_t zeros[64 * 1024] = {};
    HRESULT hr = S_OK;
    bool read = stream.data.ForEachPiece([&](const uint8_t* piece, size_t len) {
        while (SUCCEEDED(hr) && len > 0) {
            ULONG n = static_cast<ULONG>(std::min(len, sizeof(zeros)));
            ULONG written = 0;
            hr = dest->Write(piece != nullptr ? piece : zeros, n, &written);
            // A write that succeeds but takes fewer bytes than asked counts as a full medium.
            // Going on would leave a gap, because the source pointer moves by n and not by
            // written.
            if (SUCCEEDED(hr) && written != n) hr = STG_E_MEDIUMFULL;
            // A null piece stays null, so every round of a zero run starts again at the front of
            // the zero block.
            if (piece != nullptr) piece += n;
            len -= n;
        }
    });
    // A write error takes precedence. The failed read is reported only when all the writes went
    // through.
    return SUCCEEDED(hr) && !read ? STG_E_READFAULT : hr;
}

// The new stream is released on success and on failure alike. A failed write leaves the created
// element in dest with what was written so far, since nothing here removes it.
HRESULT CopyStreamElement(const Node& stream, IStorage* dest, const OLECHAR* name) {
    IStream* out = nullptr;
    HRESULT hr = dest->CreateStream(name, kCopyCreateMode, 0, 0, &out);
    if (FAILED(hr)) return hr;
    hr = WriteAll(out, stream);
    out->Release();
    return hr;
}

// Declared ahead because CopyStorageElement and CopyChildren call each other, once per level of
// nesting.
HRESULT CopyChildren(const Node& storage, IStorage* dest, bool skipStreams, bool skipStorages,
                     const std::vector<std::u16string>& skipNames);

// Copies a sub-storage into dest under name: an existing storage of that name is merged into, anything
// else of that name replaced.
HRESULT CopyStorageElement(const Node& storage, IStorage* dest, const OLECHAR* name) {
    IStorage* sub = nullptr;
    // Opening comes first because creating with kCopyCreateMode would discard the children of an
    // existing storage. The create is the fallback when no storage can be opened under that name,
    // for example when it is missing or belongs to a stream.
    HRESULT hr = dest->OpenStorage(name, nullptr, kCopyStorageMode, nullptr, 0, &sub);
    if (FAILED(hr)) hr = dest->CreateStorage(name, kCopyCreateMode, 0, 0, &sub);
    if (FAILED(hr)) return hr;
    hr = sub->SetClass(storage.clsid);
    // The exclusions of a copy are not handed down: they apply to the direct children of the
    // storage being copied, and everything below those is taken whole.
    if (SUCCEEDED(hr)) hr = CopyChildren(storage, sub, false, false, {});
    sub->Release();
    return hr;
}

// Stops at the first child that fails and returns its error. Children copied before that stay in
// the destination.
HRESULT CopyChildren(const Node& storage, IStorage* dest, bool skipStreams, bool skipStorages,
                     const std::vector<std::u16string>& skipNames) {
    // A snapshot, so that a destination inside the same file cannot change what is being walked.
    std::vector<std::shared_ptr<Node>> children;
    children.reserve(storage.children.size());
    // The shared pointers also keep each child alive if a write to the destination drops it from
    // the map in the meantime.
    for (const auto& kv : storage.children) children.push_back(kv.second);
    for (const auto& child : children) {
        if (child->IsStorage() ? skipStorages : skipStreams) continue;
        // Names are matched with CompareNames and not with plain equality, so an exclusion uses
        // the same test as the name checks in MoveElementTo and RenameElement.
        bool named = std::any_of(skipNames.begin(), skipNames.end(),
                                 [&](const std::u16string& n) { return CompareNames(n, child->name) == 0; });
        if (named) continue;
        HRESULT hr = child->IsStorage() ? CopyStorageElement(*child, dest, child->name.c_str())
                                        : CopyStreamElement(*child, dest, child->name.c_str());
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// One open storage, root or sub-storage, working on a node of the tree that file_ shares with the
// other objects. Calls follow one pattern: Enter confirms that the object is still valid, the
// access and name checks run, node_ is read or changed, and a change ends with file_->Touch(). The
// root object differs in that it survives a revert, passes Commit and Revert to the file, and does
// not count as an open of its node.
class StorageObject final : public RefCounted<IStorage> {
public:
    // The generation is read through file_, because the parameter has been moved from by then.
    // This relies on file_ being declared before generation_, as members are initialised in
    // declaration order.
    StorageObject(std::shared_ptr<CompoundFile> file, std::shared_ptr<Node> node, DWORD mode, bool root)
        : file_(std::move(file)), node_(std::move(node)), mode_(mode), generation_(file_->generation()), root_(root) {
        // This count is what PrepareOpen tests to refuse a second open of the same element. The
        // destructor takes it back, so the two must stay in step.
        if (!root_) ++node_->openCount;
    }
    ~StorageObject() override {
        // root_ does not change after construction, so the destructor takes the same branch as the
        // constructor did.
        if (root_) {
            file_->RootReleased();
        } else {
            --node_->openCount;
        }
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        // This private id lets OwnObject recognise a StorageObject behind a plain IStorage
        // pointer, which Inside and Same depend on.
        if (IsEqualIID(riid, kOwnStorage)) return QueryOwn(this, out);
        if (IsEqualIID(riid, IID_IPropertySetStorage)) return MakePropertySetStorage(this, out);
        return QueryAmong(riid, out, E_POINTER, IID_IStorage);
    }

    HRESULT STDMETHODCALLTYPE CreateStream(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                                           IStream** ppstm) override {
        if (ppstm == nullptr) return STG_E_INVALIDPOINTER;
        *ppstm = nullptr;
        std::shared_ptr<Node> node;
        HRESULT hr = PrepareCreate(pwcsName, grfMode, reserved1 != 0 || reserved2 != 0, STGTY_STREAM, &node);
        if (FAILED(hr)) return hr;
        // STGM_CREATE steers the creation and is not part of the access to the finished object, so
        // it is dropped from the mode that the object keeps and Stat reports: 0x1011 becomes 0x11.
        // The new element is already in the tree at this point.
        return MakeStreamObject(file_, std::move(node), grfMode & ~STGM_CREATE, ppstm);
    }

    HRESULT STDMETHODCALLTYPE OpenStream(const OLECHAR* pwcsName, void* reserved1, DWORD grfMode, DWORD reserved2,
                                         IStream** ppstm) override {
        if (ppstm == nullptr) return STG_E_INVALIDPOINTER;
        *ppstm = nullptr;
        std::shared_ptr<Node> node;
        HRESULT hr = PrepareOpen(pwcsName, grfMode, reserved1 != nullptr || reserved2 != 0, STGTY_STREAM, &node);
        if (FAILED(hr)) return hr;
        return MakeStreamObject(file_, std::move(node), grfMode, ppstm);
    }

    HRESULT STDMETHODCALLTYPE CreateStorage(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                                            IStorage** ppstg) override {
        if (ppstg == nullptr) return STG_E_INVALIDPOINTER;
        *ppstg = nullptr;
        std::shared_ptr<Node> node;
        HRESULT hr = PrepareCreate(pwcsName, grfMode, reserved1 != 0 || reserved2 != 0, STGTY_STORAGE, &node);
        if (FAILED(hr)) return hr;
        return MakeSubStorage(file_, std::move(node), grfMode & ~STGM_CREATE, ppstg);
    }

    HRESULT STDMETHODCALLTYPE OpenStorage(const OLECHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode,
                                          SNB snbExclude, DWORD reserved, IStorage** ppstg) override {
        if (ppstg == nullptr) return STG_E_INVALIDPOINTER;
        *ppstg = nullptr;
        std::shared_ptr<Node> node;
        // A priority storage, an exclusion list and a reserved value are all refused alike.
        // PrepareOpen turns the flag into STG_E_INVALIDPARAMETER, after checking that this storage
        // is still usable.
        bool bad = pstgPriority != nullptr || snbExclude != nullptr || reserved != 0;
        HRESULT hr = PrepareOpen(pwcsName, grfMode, bad, STGTY_STORAGE, &node);
        if (FAILED(hr)) return hr;
        return MakeSubStorage(file_, std::move(node), grfMode, ppstg);
    }

    HRESULT STDMETHODCALLTYPE CopyTo(DWORD ciidExclude, const IID* rgiidExclude, SNB snbExclude,
                                     IStorage* pstgDest) override {
        HRESULT hr = Enter();
        if (FAILED(hr)) return hr;
        if (pstgDest == nullptr || (ciidExclude > 0 && rgiidExclude == nullptr)) return STG_E_INVALIDPOINTER;
        if (!ModeReads(mode_)) return STG_E_ACCESSDENIED;
        // A copy into this storage or into one below it would never end.
        if (Inside(pstgDest, node_.get())) return STG_E_ACCESSDENIED;
        bool skipStreams = false, skipStorages = false;
        // Only these two ids influence the copy; other ids in the list are passed over. Listing
        // both leaves just the class id to be copied.
        for (DWORD i = 0; i < ciidExclude; ++i) {
            if (IsEqualIID(rgiidExclude[i], IID_IStream)) skipStreams = true;
            if (IsEqualIID(rgiidExclude[i], IID_IStorage)) skipStorages = true;
        }
        std::vector<std::u16string> skipNames;
        if (snbExclude != nullptr) {
            // An SNB is an array of string pointers that ends with a null pointer, so no count is
            // needed.
            for (OLECHAR** p = snbExclude; *p != nullptr; ++p) skipNames.emplace_back(*p);
        }
        // The class id is set before any child is copied, so a destination that refuses changes
        // stops the copy here.
        hr = pstgDest->SetClass(node_->clsid);
        if (FAILED(hr)) return hr;
        return CopyChildren(*node_, pstgDest, skipStreams, skipStorages, skipNames);
    }

    // A move is a copy followed by the removal of the source, also within one file. The source
    // stays in place until the copy has succeeded completely.
    HRESULT STDMETHODCALLTYPE MoveElementTo(const OLECHAR* pwcsName, IStorage* pstgDest, const OLECHAR* pwcsNewName,
                                            DWORD grfFlags) override {
        HRESULT hr = Enter();
        if (FAILED(hr)) return hr;
        if (grfFlags != STGMOVE_MOVE && grfFlags != STGMOVE_COPY) return STG_E_INVALIDFLAG;
        if (pstgDest == nullptr || pwcsNewName == nullptr) return STG_E_INVALIDPOINTER;
        std::u16string name;
        hr = ReadElementName(pwcsName, &name);
        if (FAILED(hr)) return hr;
        // A copy only reads this storage, while a move also removes an element from it and so
        // needs write access as well.
        if (!ModeReads(mode_) || (grfFlags == STGMOVE_MOVE && !Writes())) return STG_E_ACCESSDENIED;
        auto it = node_->children.find(name);
        if (it == node_->children.end()) return STG_E_FILENOTFOUND;
        // Holding the node keeps the source alive even if creating the target changes this same
        // children map and invalidates the iterator.
        std::shared_ptr<Node> element = it->second;
        // DestroyElement makes this check too, but only after the copy. Testing here avoids
        // leaving a finished copy behind for a move that cannot complete.
        if (grfFlags == STGMOVE_MOVE && element->AnyOpen()) return STG_E_ACCESSDENIED;
        // An element cannot be copied into itself or its own subtree. The same name in the same
        // storage is refused because the create would replace the source, and a move would then
        // delete the new copy.
        if (Inside(pstgDest, element.get()) || (Same(pstgDest) && CompareNames(name, pwcsNewName) == 0))
            return STG_E_ACCESSDENIED;
        if (element->IsStorage()) {
            IStorage* sub = nullptr;
            // Unlike CopyStorageElement, this does not try to open first: an existing storage
            // under the new name is replaced, not merged into.
            hr = pstgDest->CreateStorage(pwcsNewName, kCopyCreateMode, 0, 0, &sub);
            if (FAILED(hr)) return hr;
            hr = sub->SetClass(element->clsid);
            if (SUCCEEDED(hr)) hr = CopyChildren(*element, sub, false, false, {});
            sub->Release();
        } else {
            hr = CopyStreamElement(*element, pstgDest, pwcsNewName);
        }
        if (FAILED(hr) || grfFlags == STGMOVE_COPY) return hr;
        // Goes through the public method, so its checks run again after the copy. If one of them
        // fails, its error is returned and both the source and the copy exist.
        return DestroyElement(pwcsName);
    }

    HRESULT STDMETHODCALLTYPE Commit(DWORD grfCommitFlags) override {
        if (root_) return file_->Commit(grfCommitFlags);
        HRESULT hr = Enter();
        if (FAILED(hr)) return hr;
        // Any bit above the low four is refused: 0xF passes and 0x10 fails.
        return grfCommitFlags > 0xFu ? STG_E_INVALIDFLAG : S_OK;  // direct mode: nothing of its own to commit
    }

    HRESULT STDMETHODCALLTYPE Revert() override {
        // The root's node_ is not refreshed here. The next call to Enter picks up the tree that
        // the file holds after the revert.
        if (root_) return file_->Revert();
        return Usable();
    }

    // The enumerator gets a list built now, so elements added, renamed or removed later do not
    // show up in it.
    HRESULT STDMETHODCALLTYPE EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3,
                                           IEnumSTATSTG** ppenum) override {
        if (ppenum == nullptr) return STG_E_INVALIDPOINTER;
        *ppenum = nullptr;
        HRESULT hr = Enter();
        if (FAILED(hr)) return hr;
        if (reserved1 != 0 || reserved2 != nullptr || reserved3 != 0) return STG_E_INVALIDPARAMETER;
        if (!ModeReads(mode_)) return STG_E_ACCESSDENIED;
        std::shared_ptr<std::vector<ElementInfo>> list;
        // Building the list copies names and grows a vector, which can throw. The exception is
        // turned into a result code so that it does not cross the COM interface.
        try {
            list = std::make_shared<std::vector<ElementInfo>>();
            list->reserve(node_->children.size());
            for (const auto& kv : node_->children) {
                const Node& n = *kv.second;
                // A storage has no bytes of its own and is listed with size 0.
                list->push_back({n.name, n.type, n.IsStorage() ? 0 : n.data.size(), n.clsid, n.stateBits, n.ctime,
                                 n.mtime, n.atime});
            }
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        return MakeElementEnum(std::move(list), 0, ppenum);
    }

    HRESULT STDMETHODCALLTYPE DestroyElement(const OLECHAR* pwcsName) override {
        std::u16string name;
        HRESULT hr = PrepareChange(pwcsName, &name);
        if (FAILED(hr)) return hr;
        auto it = node_->children.find(name);
        if (it == node_->children.end()) return STG_E_FILENOTFOUND;
        if (it->second->AnyOpen()) return STG_E_ACCESSDENIED;
        // This drops the map's reference to the node. For a storage, the children it owns go with
        // it once nothing else holds them.
        node_->children.erase(it);
        file_->Touch();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE RenameElement(const OLECHAR* pwcsOldName, const OLECHAR* pwcsNewName) override {
        std::u16string oldName, newName;
        HRESULT hr = PrepareChange(pwcsOldName, &oldName);
        if (FAILED(hr)) return hr;
        hr = ReadElementName(pwcsNewName, &newName);
        if (FAILED(hr)) return hr;
        auto it = node_->children.find(oldName);
        if (it == node_->children.end()) return STG_E_FILENOTFOUND;
        // A new name that compares equal to the old one skips the lookup, since count would find
        // the very element being renamed.
        if (CompareNames(oldName, newName) != 0 && node_->children.count(newName) != 0) return STG_E_FILEALREADYEXISTS;
        if (it->second->AnyOpen()) return STG_E_ACCESSDENIED;
        std::shared_ptr<Node> element = it->second;
        // The map is keyed by name, so the element has to leave under its old key and return under
        // the new one. The shared pointer taken before keeps it alive in between.
        node_->children.erase(it);
        element->name = newName;
        node_->children.emplace(newName, std::move(element));
        file_->Touch();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetElementTimes(const OLECHAR* pwcsName, const FILETIME* pctime, const FILETIME* patime,
                                              const FILETIME* pmtime) override {
        std::u16string name;
        HRESULT hr = PrepareChange(pwcsName, &name);
        if (FAILED(hr)) return hr;
        auto it = node_->children.find(name);
        if (it == node_->children.end()) return STG_E_FILENOTFOUND;
        // A null pointer leaves that time as it is, so a caller can set one of the three alone.
        if (pctime != nullptr) it->second->ctime = *pctime;
        if (patime != nullptr) it->second->atime = *patime;
        if (pmtime != nullptr) it->second->mtime = *pmtime;
        file_->Touch();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetClass(REFCLSID clsid) override {
        HRESULT hr = Enter();
        if (FAILED(hr)) return hr;
        if (!Writes()) return STG_E_ACCESSDENIED;
        node_->clsid = clsid;
        file_->Touch();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetStateBits(DWORD grfStateBits, DWORD grfMask) override {
        HRESULT hr = Enter();
        if (FAILED(hr)) return hr;
        if (!Writes()) return STG_E_ACCESSDENIED;
        // Only the bits in grfMask change. With old bits 0xC5, mask 0x0F and new bits 0x3A, the
        // kept part is 0xC0 and the taken part 0x0A, which gives 0xCA.
        node_->stateBits = (node_->stateBits & ~grfMask) | (grfStateBits & grfMask);
        file_->Touch();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Stat(STATSTG* pstatstg, DWORD grfStatFlag) override {
        HRESULT hr = Enter();
        if (FAILED(hr)) return hr;
        // The root is reported under the name of the file, not the name of its node.
        return FillStat(*node_, root_ ? file_->name() : node_->name, mode_, grfStatFlag, pstatstg);
    }

private:
    // The root is exempt from the generation test because Enter moves it to the current tree. For
    // other objects a different generation means that node_ belongs to a tree that was replaced.
    HRESULT Usable() const { return root_ || generation_ == file_->generation() ? S_OK : STG_E_REVERTED; }
    // Whether dest is this storage's own object lying at or below `top` of this file's tree.
    bool Inside(IStorage* dest, const Node* top) const {
        auto* own = OwnObject<StorageObject>(dest, kOwnStorage);
        // A storage that is not a StorageObject, belongs to another file or was cut off by a
        // revert cannot lie in this tree.
        if (own == nullptr || own->file_ != file_ || FAILED(own->Usable())) return false;
        // Another root object may still hold the node from before a revert, as it refreshes only
        // in its own Enter. The current root is therefore taken from the file.
        const Node* start = own->root_ ? file_->root().get() : own->node_.get();
        // Climbs from the destination through the parent links. The start node is compared too, so
        // a destination that is `top` itself counts as inside.
        for (const Node* n = start; n != nullptr; n = n->parent)
            if (n == top) return true;
        return false;
    }
    bool Same(IStorage* dest) const {
        auto* own = OwnObject<StorageObject>(dest, kOwnStorage);
        return own != nullptr && own->file_ == file_ && SUCCEEDED(own->Usable()) &&
               (own->root_ ? file_->root() : own->node_) == node_;
    }
    // Every method starts here: the root object follows its file to the tree reloaded by a revert; an
    // element object opened before a revert is finished.
    HRESULT Enter() {
        if (root_ && node_ != file_->root()) node_ = file_->root();
        return Usable();
    }
    // Both must agree: a storage opened for writing still cannot change anything when the file
    // does not allow it.
    bool Writes() const { return ModeWrites(mode_) && file_->writable(); }

    // Element access may not exceed this storage's own.
    HRESULT CheckAccess(DWORD childMode) const {
        // Reading and writing are tested separately. A storage opened with STGM_READ refuses a
        // child opened with STGM_READWRITE because of the write half, and a write-only storage
        // refuses it because of the read half.
        if ((ModeWrites(childMode) && !Writes()) || (ModeReads(childMode) && !ModeReads(mode_)))
            return STG_E_ACCESSDENIED;
        return S_OK;
    }

    // The checks that creating and opening an element begin with, in this order: a usable storage, the
    // reserved arguments, the element's mode for the use, and its name.
    HRESULT PrepareElement(const OLECHAR* pwcsName, DWORD grfMode, bool badReserved, ModeUse use,
                           std::u16string* name) {
        HRESULT hr = Enter();
        if (FAILED(hr)) return hr;
        if (badReserved) return STG_E_INVALIDPARAMETER;
        hr = CheckMode(grfMode, use);
        if (FAILED(hr)) return hr;
        return ReadElementName(pwcsName, name);
    }

    // Puts a new empty node into the tree and hands it back; the caller then wraps it in an
    // object. Nothing in the tree changes until all checks have passed.
    HRESULT PrepareCreate(const OLECHAR* pwcsName, DWORD grfMode, bool badReserved, DWORD type,
                          std::shared_ptr<Node>* out) {
        std::u16string name;
        HRESULT hr = PrepareElement(pwcsName, grfMode, badReserved, ModeUse::kCreateElement, &name);
        if (FAILED(hr)) return hr;
        // Creating changes this storage whatever the element's own mode is. CheckAccess alone
        // would let a read-only storage create an element that is opened just for reading.
        if (!Writes()) return STG_E_ACCESSDENIED;
        hr = CheckAccess(grfMode);
        if (FAILED(hr)) return hr;
        auto it = node_->children.find(name);
        if (it != node_->children.end()) {
            if ((grfMode & STGM_CREATE) == 0) return STG_E_FILEALREADYEXISTS;
            // Replacing an element that is in use would leave its open objects working on a node
            // that is no longer in the tree.
            if (it->second->AnyOpen()) return STG_E_ACCESSDENIED;
        }
        std::shared_ptr<Node> node;
        try {
            node = std::make_shared<Node>();
            node->name = name;
            node->type = type;
            // A plain pointer, since ownership runs downwards through children; a shared pointer
            // back up would form a cycle and keep both nodes alive.
            node->parent = node_.get();
            if (type == STGTY_STREAM) node->data.SpillInto(file_->spill());
            // emplace does not overwrite an existing key, so the old element has to go first.
            if (it != node_->children.end()) node_->children.erase(it);
            node_->children.emplace(name, node);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        file_->Touch();
        *out = std::move(node);
        return S_OK;
    }

    HRESULT PrepareOpen(const OLECHAR* pwcsName, DWORD grfMode, bool badReserved, DWORD type,
                        std::shared_ptr<Node>* out) {
        std::u16string name;
        HRESULT hr = PrepareElement(pwcsName, grfMode, badReserved, ModeUse::kOpenElement, &name);
        if (FAILED(hr)) return hr;
        hr = CheckAccess(grfMode);
        if (FAILED(hr)) return hr;
        auto it = node_->children.find(name);
        // An element of the other kind is reported as missing: OpenStream on a storage's name
        // gives STG_E_FILENOTFOUND.
        if (it == node_->children.end() || it->second->type != type) return STG_E_FILENOTFOUND;
        if (it->second->openCount > 0) return STG_E_ACCESSDENIED;  // every element open is exclusive
        *out = it->second;
        return S_OK;
    }

    // The common start of the methods that change a named element. The name is read before write
    // access is tested, so a bad name is reported as such even on a read-only storage.
    HRESULT PrepareChange(const OLECHAR* pwcsName, std::u16string* name) {
        HRESULT hr = Enter();
        if (FAILED(hr)) return hr;
        hr = ReadElementName(pwcsName, name);
        if (FAILED(hr)) return hr;
        return Writes() ? S_OK : STG_E_ACCESSDENIED;
    }

    std::shared_ptr<CompoundFile> file_;
    // Fixed for a sub-storage; for the root, Enter replaces it after a revert.
    std::shared_ptr<Node> node_;
    DWORD mode_;
    uint64_t generation_;
    bool root_;
};

}  // namespace

HRESULT MakeSubStorage(std::shared_ptr<CompoundFile> file, std::shared_ptr<Node> node, DWORD mode, IStorage** out) {
    *out = new (std::nothrow) StorageObject(std::move(file), std::move(node), mode, false);
    // When the allocation fails the constructor does not run, so the node's open count stays as it
    // was.
    return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT MakeRootStorage(std::shared_ptr<CompoundFile> file, IStorage** out) {
    // The root has to be fetched, and the mode read, before file is moved into the new object.
    std::shared_ptr<Node> root = file->root();
    // Both flags concern how the file was opened or is closed, not the access to its storage, so
    // they are kept out of the mode that Stat reports.
    DWORD mode = file->mode() & ~(STGM_CREATE | STGM_DELETEONRELEASE);
    *out = new (std::nothrow) StorageObject(std::move(file), std::move(root), mode, true);
    return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

}  // namespace txio::storage
