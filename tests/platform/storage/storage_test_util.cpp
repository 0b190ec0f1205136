// Helpers of the storage tests.
#include "tests/platform/storage/storage_test_util.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <openssl/evp.h>
#include <poll.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/win/utf8.h"

namespace txio::storage_test {

// Decodes UTF-8 by hand: the lead byte gives the length and its first bits, and each following
// byte adds six more. E2 82 AC starts with 2, becomes 0x82 and ends as 0x20AC.
std::u16string U16(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        size_t n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c >> 5) == 6) {
            cp = c & 0x1F;
            n = 2;
        } else if ((c >> 4) == 14) {
            cp = c & 0x0F;
            n = 3;
        } else {
            cp = c & 0x07;
            n = 4;
        }
        // The bound on i + k keeps a sequence cut off by the end of s from reading past it.
        for (size_t k = 1; k < n && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += n;
        // Code points above 0xFFFF need two UTF-16 units. 0x1F600 less 0x10000 is 0xF600; its
        // upper bits, 0x3D, give D83D and its low ten bits, 0x200, give DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string U8(const std::u16string& s) { return Utf8Of(s); }

ScratchDir::ScratchDir() {
    const char* base = getenv("TMPDIR");
    std::string tmpl = std::string(base != nullptr ? base : "/tmp") + "/txio-storage-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy; the name it
    // made is read back from there.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    if (mkdtemp(buf.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    dir_ = buf.data();
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // The error_code overload reports a failure through ec instead of throwing, and an exception
    // leaving a destructor would end the whole test run.
    std::filesystem::remove_all(dir_, ec);
}

// A xorshift generator, so the same n and seed give the same bytes and a longer pattern begins
// with the shorter one. The + 1 matters for seed 0: from a state of 0 the shifts would yield only
// zeros, whereas from 1 the first byte is 0x21.
std::vector<uint8_t> Pattern(size_t n, uint32_t seed) {
    std::vector<uint8_t> v(n);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        v[i] = static_cast<uint8_t>(x);
    }
    return v;
}

// A failed ASSERT returns from this function only; the calling test goes on with the failure
// recorded.
void WriteStream(IStorage* stg, const std::string& name, const std::vector<uint8_t>& bytes) {
    Ref<IStream> s;
    ASSERT_EQ(stg->CreateStream(U16(name).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, s.out()),
              S_OK)
        << name;
    ULONG written = 0;
    ASSERT_EQ(s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written), S_OK);
    ASSERT_EQ(written, bytes.size());
}

std::vector<uint8_t> ReadAll(IStream* stm) {
    std::vector<uint8_t> out;
    uint8_t buf[65536];
    for (;;) {
        ULONG got = 0;
        // Success with no bytes marks the end of the stream. A failed read also ends the loop,
        // leaving what was read up to then.
        if (FAILED(stm->Read(buf, sizeof(buf), &got)) || got == 0) break;
        out.insert(out.end(), buf, buf + got);
    }
    return out;
}

std::vector<uint8_t> ReadStream(IStorage* stg, const std::string& name) {
    Ref<IStream> s;
    HRESULT hr = stg->OpenStream(U16(name).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, s.out());
    // ASSERT_EQ works only in functions returning void, so the failure is recorded here and the
    // empty result returned by the next line. An empty stream gives the same result, without the
    // failure.
    EXPECT_EQ(hr, S_OK) << name;
    if (FAILED(hr)) return {};
    return ReadAll(s.get());
}

std::string Sha256Hex(const std::vector<uint8_t>& bytes) {
    unsigned char md[32];
    unsigned int len = 0;
    EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string s;
    for (unsigned i = 0; i < len; ++i) {
        // High half first, so the byte 0xA5 becomes "a5".
        s.push_back(hex[md[i] >> 4]);
        s.push_back(hex[md[i] & 15]);
    }
    return s;
}

namespace {

// Walks the storage depth first, extending prefix at each level: a stream b inside a storage a
// gives the rows "storage a 0 -" and "stream a/b <size> <hash>". It returns void and fills rows so
// that ASSERT_EQ can be used.
void ListInto(IStorage* stg, const std::string& prefix, std::vector<std::string>* rows) {
    Ref<IEnumSTATSTG> e;
    ASSERT_EQ(stg->EnumElements(0, nullptr, 0, e.out()), S_OK);
    STATSTG st;
    ULONG n = 0;
    while (e->Next(1, &st, &n) == S_OK && n == 1) {
        std::string name = prefix + U8(st.pwcsName);
        // The caller of Next owns pwcsName, so it is copied before being freed. The bare name is
        // kept beside the prefixed one because elements are opened by their name within stg, not
        // by their path.
        std::u16string wname = st.pwcsName;
        CoTaskMemFree(st.pwcsName);
        if (st.type == STGTY_STORAGE) {
            rows->push_back("storage " + name + " 0 -");
            Ref<IStorage> sub;
            ASSERT_EQ(stg->OpenStorage(wname.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, sub.out()),
                      S_OK);
            ListInto(sub.get(), name + "/", rows);
        } else {
            Ref<IStream> s;
            ASSERT_EQ(stg->OpenStream(wname.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, s.out()), S_OK);
            auto bytes = ReadAll(s.get());
            // Checks the size the directory entry claims against the bytes that could really be
            // read.
            EXPECT_EQ(bytes.size(), st.cbSize.QuadPart) << name;
            rows->push_back("stream " + name + " " + std::to_string(bytes.size()) + " " + Sha256Hex(bytes));
        }
    }
}

}  // namespace

std::vector<std::string> ListTree(IStorage* stg) {
    std::vector<std::string> rows;
    ListInto(stg, "", &rows);
    // Sorting makes listings comparable whatever order the enumerator returns elements in.
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<std::string> FileRows(const std::u16string& path) {
    Ref<IStorage> root;
    if (FAILED(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.out())))
        return {"<refused>"};
    return ListTree(root.get());
}

std::vector<std::string> OlefileFileRows(const std::string& path) {
    static const std::string listing = std::string(TXIO_SOURCE_DIR) + "/tests/platform/storage/cfb_listing.py";
    int status = 0;
    const std::string out = RunCommand("/usr/bin/python3 " + listing + " --check-tree '" + path + "' 2>&1", &status);
    // Standard error is merged into the output, but on a nonzero status the text is dropped, so a
    // refusal compares equal to that of FileRows.
    return status == 0 ? Lines(out) : std::vector<std::string>{"<refused>"};
}

// The status is what pclose returns, a wait status and not the bare exit code: on Linux a command
// that exits with 1 gives 256. Zero still means a normal exit with 0, and -1 that popen failed.
// The output is read to its end before pclose, so the command does not block on a full pipe.
std::string RunCommand(const std::string& command, int* status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) {
        *status = -1;
        return out;
    }
    std::array<char, 65536> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    *status = pclose(p);
    return out;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) return {};
    // Opened at its end, the file tells its size through tellg; max turns the -1 of a failed tellg
    // into 0.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<std::streamoff>(f.tellg(), 0)));
    f.seekg(0);
    f.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Keeps only what was actually read, should the file have become shorter meanwhile.
    bytes.resize(static_cast<size_t>(f.gcount()));
    return bytes;
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Hands out this without counting a reference, which fits AddRef and Release returning constants:
// the object must outlive its users.
HRESULT MemoryLockBytes::QueryInterface(REFIID riid, void** ppv) {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ILockBytes)) {
        *ppv = this;
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT MemoryLockBytes::ReadAt(ULARGE_INTEGER at, void* pv, ULONG cb, ULONG* read) {
    if (read != nullptr) *read = 0;
    if (failReads) return STG_E_READFAULT;
    // Reads are cut at the end of the data and still succeed: with 10 bytes held, 4 asked for at
    // offset 8 give 2, and at offset 10 or beyond give 0.
    size_t n = at.QuadPart < bytes.size() ? std::min<size_t>(cb, bytes.size() - at.QuadPart) : 0;
    bytesRead += n;
    ++readCalls;
    if (n > 0) std::memcpy(pv, bytes.data() + at.QuadPart, n);
    if (read != nullptr) *read = static_cast<ULONG>(n);
    return S_OK;
}

HRESULT MemoryLockBytes::WriteAt(ULARGE_INTEGER at, const void* pv, ULONG cb, ULONG* written) {
    // Logged before the budget check, so refused writes appear in calls too.
    calls.push_back("write " + std::to_string(at.QuadPart));
    if (written != nullptr) *written = 0;
    // A write over the budget is refused whole and costs nothing. With a budget of 100, a write of
    // 60 leaves 40, one of 50 then fails, and one of 40 still fits.
    if (budget >= 0 && cb > budget) return STG_E_MEDIUMFULL;
    if (budget >= 0) budget -= cb;
    // Writing beyond the end grows the data, and resize fills the gap with zeros.
    if (bytes.size() < at.QuadPart + cb) bytes.resize(at.QuadPart + cb);
    std::memcpy(bytes.data() + at.QuadPart, pv, cb);
    if (written != nullptr) *written = cb;
    return S_OK;
}

HRESULT MemoryLockBytes::Flush() {
    calls.push_back("flush");
    return S_OK;
}

HRESULT MemoryLockBytes::SetSize(ULARGE_INTEGER cb) {
    calls.push_back("size " + std::to_string(cb.QuadPart));
    bytes.resize(cb.QuadPart);
    return S_OK;
}

HRESULT MemoryLockBytes::Stat(STATSTG* st, DWORD) {
    *st = STATSTG{};
    st->type = STGTY_LOCKBYTES;
    st->cbSize.QuadPart = bytes.size();
    return S_OK;
}

std::vector<std::string> DirectoryNames(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return names;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// One result of the child, as a line: kind letter, line number, file, message (newlines escaped).
std::string EncodeResult(const ::testing::TestPartResult& r) {
    std::string escaped;
    for (const char* c = r.message(); *c != 0; ++c) {
        if (*c == '\n') {
            escaped += "\\n";
        } else if (*c == '\\') {
            escaped += "\\\\";
        } else {
            escaped += *c;
        }
    }
    return std::string(r.skipped() ? "S " : "F ") + std::to_string(r.line_number()) + " " +
           (r.file_name() != nullptr ? r.file_name() : "?") + " " + escaped + "\n";
}

// Reports the child's results as this test's; false when one of them is a skip.
bool ReportResults(const std::string& text) {
    bool skipped = false;
    for (const std::string& line : Lines(text)) {
        std::istringstream in(line);
        std::string kind, file, message, plain;
        int number = 0;
        in >> kind >> number >> file;
        std::getline(in >> std::ws, message);
        for (size_t i = 0; i < message.size(); ++i) {
            bool escape = message[i] == '\\' && i + 1 < message.size();
            plain += escape ? (message[i + 1] == 'n' ? '\n' : message[i + 1]) : message[i];
            i += escape ? 1 : 0;
        }
        plain = "in the child process: " + plain;
        if (kind == "S") {
            // The helper behind GTEST_SKIP is used directly because the macro would return from
            // this function and name this place, not the child's file and line.
            skipped = true;
            ::testing::internal::AssertHelper(::testing::TestPartResult::kSkip, file.c_str(), number,
                                              plain.c_str()) = ::testing::Message();
        } else {
            ADD_FAILURE_AT(file.c_str(), number) << plain;
        }
    }
    return !skipped;
}

// A pipe may take only part of the data or be interrupted by a signal, so it goes on until n bytes
// are out.
bool WriteAllTo(int fd, const void* p, size_t n) {
    const char* b = static_cast<const char*>(p);
    while (n > 0) {
        ssize_t k = write(fd, b, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        b += k;
        n -= static_cast<size_t>(k);
    }
    return true;
}

}  // namespace

// Two pipes join the processes: step numbers go down as raw ints, and an answer of encoded results
// ended by a null byte comes up. One child serves all steps, so what a step leaves in its memory
// is there for the next.
Companion::Companion(std::function<void(int)> step) {
    int down[2], up[2];
    if (pipe(down) != 0 || pipe(up) != 0) {
        ADD_FAILURE() << "pipe failed";
        return;
    }
    // Text still buffered at the fork would be copied into the child and could be printed twice.
    fflush(nullptr);
    pid_ = fork();
    if (pid_ < 0) {
        ADD_FAILURE() << "fork failed";
        return;
    }
    if (pid_ == 0) {
        // Without closing its copy of the writing end, the child would never see the end of the
        // pipe if the parent died.
        close(down[1]);
        close(up[0]);
        int n = 0;
        // A negative number ends the loop, so steps must be numbered from 0 up.
        while (read(down[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n) && n >= 0) {
            ::testing::TestPartResultArray results;
            {
                ::testing::ScopedFakeTestPartResultReporter reporter(
                    ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
                // Assertion results of this thread go into the array; left to the child's copy of
                // the test, they would never reach the parent.
                step(n);
            }
            std::string text;
            for (int i = 0; i < results.size(); ++i) text += EncodeResult(results.GetTestPartResult(i));
            // Sent even when there are no results, since Finish waits for it.
            text.push_back('\0');
            if (!WriteAllTo(up[1], text.data(), text.size())) break;
        }
        // Returning instead would run the rest of the test a second time in the child, with
        // destructors such as ScratchDir's deleting files the parent still uses.
        _exit(0);
    }
    close(down[0]);
    // With this copy closed, the child's death shows in Finish as the end of the pipe.
    close(up[1]);
    to_ = down[1];
    from_ = up[0];
}

Companion::~Companion() {
    if (pid_ <= 0) return;
    int stop = -1;
    WriteAllTo(to_, &stop, sizeof stop);
    close(to_);
    close(from_);
    int status = 0;
    // Waits until the child is gone, so its files and locks are released when the destructor
    // returns.
    waitpid(pid_, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ADD_FAILURE() << "the child process did not end normally (status " << status << ")";
}

bool Companion::Step(int n) { return Start(n) && Finish(n); }

bool Companion::Start(int n) {
    if (pid_ <= 0) return false;
    if (!WriteAllTo(to_, &n, sizeof n)) {
        ADD_FAILURE() << "the child process is gone";
        return false;
    }
    return true;
}

bool Companion::Answered() const {
    struct pollfd p {};
    p.fd = from_;
    p.events = POLLIN;
    // The zero timeout makes this a mere look. The answer is written after the step has ended, and
    // poll also reports a closed pipe unasked, so a dead child counts as answered.
    return poll(&p, 1, 0) != 0;
}

// Takes exactly one answer, so it must be called once for each Start. The number n serves only the
// failure message.
bool Companion::Finish(int n) {
    if (pid_ <= 0) return false;
    std::string text;
    char c;
    for (;;) {
        // Reading single bytes stops right at the null byte and leaves any later answer in the
        // pipe.
        ssize_t k = read(from_, &c, 1);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) {
            ADD_FAILURE() << "the child process ended during step " << n;
            return false;
        }
        if (c == '\0') break;
        text.push_back(c);
    }
    return ReportResults(text);
}

std::string MountPrivately(const char* source, const std::string& target, const char* type, unsigned long flags,
                           const std::string& options) {
    // A new namespace starts with the propagation settings of the old one; without making it
    // private from the root down, the mount could show up in the parent's namespace too.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("no private mount namespace here (") + std::strerror(errno) + "); needs root";
    if (mount(source, target.c_str(), type, flags, options.empty() ? nullptr : options.c_str()) != 0)
        return std::string("cannot mount ") + source + " here (" + std::strerror(errno) + ")";
    return "";
}

void FillFileSystem(const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << path;
    std::vector<uint8_t> block(4096, 1);
    // A short write is still progress; the loop ends when a write takes nothing or fails.
    while (write(fd, block.data(), block.size()) > 0) {
    }
    close(fd);
}

bool ReadByte(int fd, char* c) {
    for (;;) {
        ssize_t n = read(fd, c, 1);
        if (n < 0 && errno == EINTR) continue;
        return n == 1;
    }
}

void ExitClosingLast(int fd) {
    // With fd 5 this closes 0 to 4, the next line closes 6 and up, and _exit closes 5. For fd 0
    // there is nothing below, and fd - 1 would wrap to the largest number.
    if (fd > 0) close_range(0, static_cast<unsigned>(fd) - 1, 0);
    close_range(static_cast<unsigned>(fd) + 1, ~0u, 0);
    _exit(0);
}

// The body works on the child's copy of memory, so variables it changes keep their old values in
// the caller; only its assertion results and skips come back.
bool RunInChild(const std::function<void()>& body) {
    Companion child([&](int) { body(); });
    return child.Step(0);
}

}  // namespace txio::storage_test
