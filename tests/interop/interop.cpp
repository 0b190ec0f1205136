/*
 * Runs external document readers (LibreOffice, wvWare, antiword, olefile, gsf and Apache POI) on
 * files and turns their output into plain result structs. A reader function builds an argument
 * list with absolute paths and hands it to run_process, which captures stdout and stderr in a
 * temporary directory and enforces a time limit; the text or records are then parsed from that
 * output. When the record variable is set, many of the calls first look for a kept output under a
 * digest of the program, the arguments and the input bytes, and store new successful output there.
 * Failures of a reader come back in the error member of the result, while a temporary directory
 * that cannot be made throws.
 */
#include "tests/interop/interop.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

// POSIX leaves this declaration to the program. execve is handed this array, so a reader sees the
// same environment variables as the test process.
extern char** environ;

namespace txio::interop {
namespace fs = std::filesystem;

namespace {

// Being a path with '/', this skips the PATH search in find_program, so another python3 earlier in
// PATH is not picked up.
constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kJavaDir = "/usr/share/java";
// The time limits only end a reader that hangs: they leave room for a slow or busy machine, and grow with
// the number of files one call reads.
constexpr Seconds kReaderTimeout(300);
// Three files, for example, get 300 + 60 * 3 = 480 seconds.
Seconds batch_timeout(std::size_t files) { return Seconds(300 + 60 * static_cast<Seconds::rep>(files)); }

// The path need not exist and symbolic links are not resolved: with /work as current directory,
// "a/../b.doc" becomes "/work/b.doc". Readers run in another working directory, so a path must go
// through here before it is put in their arguments. If the current directory cannot be determined,
// the input comes back unchanged.
std::string absolute_path(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

// A file:// URL for an absolute path, with everything but unreserved characters and '/' percent-encoded.
std::string file_url(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    // The byte must be unsigned: isalnum accepts no negative values other than EOF, and the shift
    // below has to give an index from 0 to 15. A space (0x20) becomes "%20", and a UTF-8 letter is
    // encoded byte by byte.
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

// A directory compiled in wins. Otherwise the scripts are looked for below TXIO_SOURCE_DIR, or
// below the current directory when that variable is not set.
std::string interop_dir() {
#ifdef TXIO_INTEROP_DIR
    return TXIO_INTEROP_DIR;
#else
    const char* top = std::getenv("TXIO_SOURCE_DIR");
    return std::string(top ? top : ".") + "/tests/interop";
#endif
}

// Undoes the escaping of the helper scripts: \\, \t, \r, \n.
std::string unescape(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A backslash that is the last character has nothing to escape and is copied as it stands.
        // Any escaped character other than t, n and r stands for itself, which is what turns a
        // doubled backslash into a single one.
        if (s[i] == '\\' && i + 1 < s.size()) {
            char c = s[++i];
            r += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
        } else {
            r += s[i];
        }
    }
    return r;
}

// Empty pieces are kept, so field positions stay fixed: "a::b" gives "a", "" and "b", and an empty
// input gives one empty piece. Callers can therefore read element 0 without a check. The pieces
// are views into s, whose buffer must outlive them.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t pos = s.find(sep, start);
        parts.push_back(s.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start));
        if (pos == std::string_view::npos) break;
        start = pos + 1;
    }
    return parts;
}

std::vector<std::string_view> lines(std::string_view s) {
    std::vector<std::string_view> out = split(s, '\n');
    // A final newline ends the last line and does not start another one, so one empty piece is
    // dropped here. Empty input gives no lines, while "a\n\n" still gives "a" and an empty line.
    if (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

// Keeps the end of the output, where programs usually print the reason they stopped, and bounds
// the length of a message. The cut comes first, so the result can be shorter than max once the
// line ends are trimmed.
std::string tail(std::string_view s, std::size_t max = 2000) {
    std::string t(s.size() > max ? s.substr(s.size() - max) : s);
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    return t;
}

// The program a name without '/' stands for, looked up in PATH; the name itself when none is found.
std::string find_program(const std::string& name) {
    // As in a shell, a name with a slash is a path and is not searched for.
    if (name.find('/') != std::string::npos) return name;
    const char* path_env = std::getenv("PATH");
    for (std::string_view dir : split(path_env ? path_env : "/usr/bin:/bin", ':')) {
        // An empty element in PATH means the current directory.
        std::string candidate = std::string(dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    // execve does no search of its own, so a name that was not found normally makes it fail, and
    // run_process then reports that the program could not be executed.
    return name;
}

// True means that the caller has to give up, with *error filled in; on false *error is untouched.
// Checking first gives one clear message in place of whatever each tool prints for an absent file.
bool missing_file(const std::string& file, std::string_view tool, std::string* error) {
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) return false;
    *error = std::string(tool) + ": input file does not exist: " + file;
    return true;
}

// A run that exits cleanly but prints nothing except blanks counts as a failure, since such a
// result would tell a test nothing about the document. normalize_text serves only for that check:
// the text handed back is the raw output.
TextResult text_from(const ProcessResult& p, std::string_view tool) {
    TextResult r;
    if (!p.succeeded()) {
        r.error = p.describe(tool);
    } else if (normalize_text(p.out).empty()) {
        r.error = p.describe(tool) + " (no text produced)";
    } else {
        r.ok = true;
        r.text = p.out;
    }
    return r;
}

std::string poi_classpath() {
    static const char* const jars[] = {"poi",           "poi-scratchpad", "commons-collections4", "commons-math3",
                                       "commons-codec", "commons-io",     "commons-compress",     "log4j-api"};
    std::string cp;
    for (const char* jar : jars) {
        std::string path = std::string(kJavaDir) + "/" + jar + ".jar";
        std::error_code ec;
        // A jar that is not installed is left out of the class path, so its absence shows up only
        // if the Java program needs a class from it.
        if (!fs::exists(path, ec)) continue;
        if (!cp.empty()) cp += ':';
        cp += path;
    }
    return cp;
}

}  // namespace

// ---- temporary directories and files ------------------------------------------------------------------

TempDir::TempDir(std::string_view prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
    std::string templ = base + "/" + std::string(prefix) + "-XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs a writable, NUL-terminated
    // buffer, and the final name is read back from that buffer.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        throw std::runtime_error("mkdtemp " + templ + ": " + std::strerror(errno));
    }
    path_ = buf.data();
}

TempDir::~TempDir() {
    // With an error_code remove_all reports a failed removal there instead of throwing, which
    // would end the program from a destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string TempDir::file(std::string_view name) const { return path_ + "/" + std::string(name); }

BytesResult read_file(const std::string& path) {
    BytesResult r;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        r.error = "cannot open " + path;
        return r;
    }
    r.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    r.ok = true;
    return r;
}

// A file that cannot be opened gives an empty string, the same as an empty file. Use read_file
// where the difference matters.
std::string read_text_file(const std::string& path) {
    BytesResult r = read_file(path);
    return std::string(r.bytes.begin(), r.bytes.end());
}

void write_text_file(const std::string& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

// Brings text from different readers to one form for comparison: no byte order mark, LF line ends,
// no blanks at line ends, at most one empty line in a row, and none at the start or end. For
// example "\n a \r\n\n\nb\f" becomes " a\n\nb": the indentation stays, the two empty lines
// collapse into one, and the form feed ends a line.
std::string normalize_text(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string> out;
    std::string line;
    bool blank_pending = false;
    auto flush = [&] {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (line.empty()) {
            // An empty line is only remembered here and written out when a later line has text, so
            // trailing empty lines disappear. While out is still empty nothing is remembered,
            // which drops the leading ones.
            blank_pending = !out.empty();
        } else {
            if (blank_pending) out.emplace_back();
            blank_pending = false;
            out.push_back(line);
        }
        line.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            // CR LF is one line end. Without skipping the LF, an empty line would seem to follow
            // every such line.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            flush();
        } else if (c == '\n' || c == '\f') {
            flush();
        } else {
            line += c;
        }
    }
    // The last line may have no line end, so it is flushed separately.
    flush();
    std::string r;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i) r += '\n';
        r += out[i];
    }
    return r;
}

// Reads the first two bytes as a little-endian number: EC A5 gives 0xA5EC. The result -1 for a
// shorter stream cannot be mistaken for a value, because a real one lies between 0 and 65535.
int fib_magic(const std::vector<std::uint8_t>& w) {
    if (w.size() < 2) return -1;
    return w[0] | (w[1] << 8);
}

// The match is exact, case included, and the first entry with the path wins. The pointer refers
// into entries, so it is valid only until that vector changes or the listing is destroyed.
const CfbEntry* CfbListing::find(std::string_view path) const {
    for (const CfbEntry& e : entries) {
        if (e.path == path) return &e;
    }
    return nullptr;
}

std::vector<std::string> CfbListing::names() const {
    std::vector<std::string> n;
    for (const CfbEntry& e : entries) n.push_back(e.path);
    return n;
}

// ---- processes ----------------------------------------------------------------------------------------

std::string ProcessResult::describe(std::string_view tool) const {
    std::ostringstream s;
    s << tool << ": ";
    // The order of the tests matters: a run that did not start or that timed out also has an exit
    // code or signal of sorts, which would hide the real reason if it were reported first.
    if (!started) {
        s << "could not be started";
    } else if (timed_out) {
        s << "timed out and was killed";
    } else if (signal) {
        s << "killed by signal " << signal;
    } else {
        s << "exit " << exit_code;
    }
    std::string e = tail(err);
    s << "; stderr: " << (e.empty() ? "(empty)" : e);
    // Some tools report their errors on stdout, so its end is added for a failed run, with a
    // shorter limit than stderr gets.
    if (!succeeded()) {
        std::string o = tail(out, 500);
        if (!o.empty()) s << "; stdout: " << o;
    }
    return s.str();
}

// Runs argv[0] with the arguments, waits for it up to the timeout and returns its status and whole
// output. The output goes to files, not pipes, so a child that prints a lot cannot block on a full
// pipe while the parent merely polls. Failures are reported in the result; only making the
// temporary directory can throw by design. An empty argv returns the default result.
ProcessResult run_process(const std::vector<std::string>& argv, Seconds timeout, const std::string& workdir) {
    ProcessResult r;
    if (argv.empty()) return r;
    TempDir io("txio-run");
    // Without a workdir the child runs in the temporary directory, so files it drops into its
    // current directory vanish with io. Relative paths in argv would be resolved there and not in
    // the test's directory.
    std::string cwd = workdir.empty() ? io.path() : workdir;
    std::string out_path = io.file("stdout"), err_path = io.file("stderr");

    // Everything the child needs is prepared before fork: after it only async-signal-safe calls run.
    std::vector<char*> args;
    // execve wants an array of char* ended by a null pointer. The pointers lead into the strings
    // of argv, which outlive the call.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const std::string exe = find_program(argv[0]);
    // Close-on-exec keeps these descriptors, under their original numbers, out of the new program.
    // The copies that dup2 makes on 0, 1 and 2 do not inherit the flag and stay open.
    int in_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (in_fd < 0 || out_fd < 0 || err_fd < 0) {
        r.err = std::string("cannot open output files: ") + std::strerror(errno);
        for (int fd : {in_fd, out_fd, err_fd}) {
            if (fd >= 0) close(fd);
        }
        return r;
    }

    pid_t pid = fork();
    if (pid == 0) {
        // The child leads a group of its own, so that one kill reaches it and its helpers without
        // touching the test process.
        setpgid(0, 0);
        // A reader that asks for input gets end of file at once instead of waiting at a terminal.
        dup2(in_fd, 0);
        dup2(out_fd, 1);
        dup2(err_fd, 2);
        if (chdir(cwd.c_str()) != 0) _exit(126);
        execve(exe.c_str(), args.data(), environ);
        // _exit skips the exit handlers and the flushing of stdio buffers, both copied from the
        // parent by fork; a plain exit could print the test's pending output twice.
        _exit(127);
    }
    close(in_fd);
    close(out_fd);
    close(err_fd);
    if (pid < 0) {
        r.err = std::string("fork: ") + std::strerror(errno);
        return r;
    }
    setpgid(pid, pid);  // also from the parent, so the group exists before any kill below

    // The steady clock is not affected when the system time is changed during the run.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    siginfo_t info{};
    for (;;) {
        // With WNOHANG waitid also returns 0 when the child is still running. The pid is cleared
        // first, so that a value equal to the child's pid proves that it has ended.
        info.si_pid = 0;
        // WNOWAIT leaves the child a zombie, so its pid (the group id) cannot be reused before the group is
        // cleaned up below.
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) {
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            r.timed_out = true;
            // The negative pid addresses the whole group. The waitid after it blocks until the
            // main process is really dead, and leaves it unreaped for the common path below.
            kill(-pid, SIGKILL);
            waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(-pid, SIGKILL);  // leftovers of the group (helpers that outlived the main process)
    int status = 0;
    // Reaps the zombie, and thereby frees the pid. This has to come after the last kill of the
    // group, which relies on that number.
    waitpid(pid, &status, 0);
    // The child reports a failed execve as exit 127. A program that itself ends with 127 is
    // counted as not started too.
    r.started = !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
    if (WIFEXITED(status)) {
        r.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        r.signal = WTERMSIG(status);
    }
    // In this case the signal is the SIGKILL sent above and says nothing about the reader, so
    // timed_out alone carries the result.
    if (r.timed_out) r.signal = 0;
    // The files are read after the group has been killed, so helpers in it are no longer adding
    // output, and before io is destroyed, which deletes them.
    r.out = read_text_file(out_path);
    r.err = read_text_file(err_path);
    if (!r.started) r.err = "cannot execute " + exe + (r.err.empty() ? "" : ": " + r.err);
    return r;
}

// ---- the record of reader outputs ---------------------------------------------------------------------

namespace {

// An empty result, for a variable that is unset or empty, turns the record off: callers then run
// their readers directly.
std::string record_dir() {
    const char* dir = std::getenv(kReaderRecordVariable);
    return dir && *dir ? dir : "";
}

std::string sha256_hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 of the reader record failed");
    }
    static const char hex[] = "0123456789abcdef";
    std::string r;
    // Each byte gives two lower-case digits, so the 32 bytes of a SHA-256 digest become 64
    // characters.
    for (unsigned int i = 0; i < size; ++i) {
        r += hex[digest[i] >> 4];
        r += hex[digest[i] & 15];
    }
    return r;
}

// A file's real path, size and time of change: what tells one installed version of a program, a script
// interpreter or a library of classes from another.
std::string file_stamp(const std::string& path) {
    std::error_code ec;
    // Resolving links matters for programs reached through one: when the link is pointed at
    // another version, the real path in the stamp changes, and with it the key.
    const fs::path real = fs::canonical(path, ec);
    struct stat st {};
    if (ec || stat(real.c_str(), &st) != 0) return "unknown " + path;
    return real.string() + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

// A file a reader reads is its name and the digest of its bytes, wherever it lies (the tests' directories
// are new in every run); empty when it cannot be read.
std::string file_identity(const std::string& path) {
    const BytesResult b = read_file(path);
    if (!b.ok) return {};
    // The file name belongs to the identity, so the same bytes under another name are a different
    // input. The directory is left out, because otherwise a temporary path would make every run
    // miss.
    return "file " + fs::path(path).filename().string() + " " +
           sha256_hex(std::string_view(reinterpret_cast<const char*>(b.bytes.data()), b.bytes.size()));
}

// An argument of a reader: a file by its identity, a search path of files (a class path) by their stamps,
// anything else as it is.
std::string argument_identity(const std::string& arg) {
    std::error_code ec;
    // The file test comes first, so a script among the arguments counts by its content and an edit
    // to it leads to a new key. An argument such as "UTF-8.txt" stays plain text unless the test's
    // current directory has a file of that name.
    if (fs::is_regular_file(arg, ec)) {
        std::string identity = file_identity(arg);
        if (!identity.empty()) return identity;
    }
    std::string r = "arg " + arg;
    if (arg.find(':') != std::string::npos) {
        for (std::string_view piece : split(arg, ':')) {
            // The jars of a class path are stamped and not digested, which avoids reading large
            // libraries on each call. Pieces that are not files add nothing beyond their text in
            // the argument itself.
            if (fs::is_regular_file(std::string(piece), ec)) r += "\n" + file_stamp(std::string(piece));
        }
    }
    return r;
}

// The digest of the parts, each behind its length, so that no two lists of parts give the same text.
std::string record_key(const std::vector<std::string>& parts) {
    std::string all = "txio reader record 1";
    for (const std::string& part : parts) {
        // The list "ab", "c" gives "\n2:ab\n1:c" and the list "a", "bc" gives "\n1:a\n2:bc".
        // Joined without lengths, both would be "abc" and share one entry.
        all += '\n' + std::to_string(part.size()) + ':' + part;
    }
    return sha256_hex(all);
}

// The first two hex digits name a subdirectory, which spreads the entries over at most 256
// directories.
std::string record_entry(const std::string& dir, const std::string& key) {
    return dir + "/" + key.substr(0, 2) + "/" + key;
}

// One line for each use of the record, "<test program>\t<reader>\t<hit|miss>", appended in one write.
void note_use(const std::string& dir, std::string_view tool, bool hit) {
    std::error_code ec;
    const std::string line = fs::read_symlink("/proc/self/exe", ec).string() + "\t" + std::string(tool) + "\t" +
                             (hit ? "hit" : "miss") + "\n";
    // O_APPEND places the write at the current end of the file, so lines from test processes
    // running in parallel do not overwrite each other.
    const int fd = open((dir + "/uses.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    if (write(fd, line.data(), line.size()) < 0) {
        // The log only counts the uses; the record serves without it.
    }
    close(fd);
}

// On a miss *bytes is left as it was. A hit means only that the entry could be read: callers still
// check that its content is usable, and run the reader if it is not.
bool record_load(const std::string& dir, const std::string& key, std::string_view tool, std::string* bytes) {
    const BytesResult kept = read_file(record_entry(dir, key));
    note_use(dir, tool, kept.ok);
    if (kept.ok) bytes->assign(kept.bytes.begin(), kept.bytes.end());
    return kept.ok;
}

// An entry is written beside its place and renamed into it, so that another test process that reads the
// record at the same moment finds the whole entry or none.
void record_store(const std::string& dir, const std::string& key, std::string_view bytes) {
    const std::string entry = record_entry(dir, key);
    std::error_code ec;
    fs::create_directories(fs::path(entry).parent_path(), ec);
    // The temporary name lies in the entry's own directory, because rename cannot move a file to
    // another file system and replaces its target in one step. mkstemp fills in the X characters
    // in place.
    std::string temp = entry + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return;
    bool whole = true;
    for (std::size_t done = 0; whole && done < bytes.size();) {
        // write may accept fewer bytes than asked, so the loop continues from where it stopped. A
        // result of zero or less ends it and marks the entry as incomplete.
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        whole = n > 0;
        if (whole) done += static_cast<std::size_t>(n);
    }
    // close stands first so that it runs even after a failed write; it can itself report a write
    // error that was delayed.
    whole = close(fd) == 0 && whole;
    // A failure to store is dropped without a message: it costs only another run of the reader
    // next time.
    if (!whole || std::rename(temp.c_str(), entry.c_str()) != 0) fs::remove(temp, ec);
}

// Runs a reader on the files among its arguments (run_process), or gives the output that the record holds
// for the same program run with the same arguments on the same bytes. Only a run that succeeded is kept:
// one that failed, timed out or was killed runs again the next time.
ProcessResult run_reader(const std::vector<std::string>& argv, Seconds timeout, std::string_view tool) {
    const std::string dir = record_dir();
    if (dir.empty() || argv.empty()) return run_process(argv, timeout);
    // The program counts by its stamp and the arguments by argument_identity. The leading "run"
    // keeps these keys apart from those that soffice_convert and poi_read_all build for the same
    // record.
    std::vector<std::string> parts = {"run", file_stamp(find_program(argv[0]))};
    for (std::size_t i = 1; i < argv.size(); ++i) parts.push_back(argument_identity(argv[i]));
    const std::string key = record_key(parts);
    std::string kept;
    if (record_load(dir, key, tool, &kept)) {
        // "<size of stdout>\n<stdout><stderr>"
        const std::size_t newline = kept.find('\n');
        // strtoull stops at the newline. For "5\nhelloWARN" the newline is at 1 and the size is 5,
        // which fits into the 9 characters that follow; stdout is then "hello" from position 2 and
        // stderr "WARN" from position 7.
        const std::size_t out_size = std::strtoull(kept.c_str(), nullptr, 10);
        // An entry without a newline, or with a size beyond its end, is passed over: the reader
        // runs below, and a successful run replaces the entry.
        if (newline != std::string::npos && out_size <= kept.size() - newline - 1) {
            ProcessResult r;
            r.started = true;
            r.exit_code = 0;
            r.out = kept.substr(newline + 1, out_size);
            r.err = kept.substr(newline + 1 + out_size);
            return r;
        }
    }
    ProcessResult r = run_process(argv, timeout);
    if (r.succeeded()) record_store(dir, key, std::to_string(r.out.size()) + "\n" + r.out + r.err);
    return r;
}

}  // namespace

// ---- LibreOffice --------------------------------------------------------------------------------------

ConvertResult soffice_convert(const std::vector<std::string>& files, const std::string& format,
                              const std::string& outdir_in, const std::string& infilter, Seconds timeout) {
    // Converts the files in one LibreOffice start and reports on each in input order. The
    // arguments are checked first, then outputs held by the record are written out, then the rest
    // is converted, and finally the output files decide what succeeded. When a check fails, the
    // function returns early and r.files holds only the inputs before that one.
    ConvertResult r;
    const std::string tool = "soffice --convert-to " + format;
    if (files.empty()) {
        r.error = tool + ": no input files";
        return r;
    }
    // The extension is the part before the first colon: "txt:Text (encoded):UTF8" gives "txt", and
    // "fodt", having no colon, is used whole.
    const std::string ext = format.substr(0, format.find(':'));
    const std::string outdir = absolute_path(outdir_in);
    std::error_code ec;
    fs::create_directories(outdir, ec);

    std::set<std::string> stems;
    std::vector<std::string> argv;
    // LibreOffice hands a request to an instance already running on the same profile. A new
    // profile for each call keeps parallel tests and a user's open office apart, and disappears at
    // the end of the call.
    TempDir profile("txio-soffice");
    argv = {"soffice",       "-env:UserInstallation=" + file_url(profile.path() + "/profile"),
            "--headless",    "--norestore",
            "--nolockcheck", "--nodefault"};
    if (!infilter.empty()) argv.push_back("--infilter=" + infilter);
    argv.insert(argv.end(), {"--convert-to", format, "--outdir", outdir});
    // Marks where the file names start in argv: a larger size later on means that at least one
    // file still has to be converted.
    const std::size_t options = argv.size();
    std::vector<std::string> missing;
    for (const std::string& f : files) {
        Converted c;
        c.source = absolute_path(f);
        std::string stem = fs::path(c.source).stem().string();
        c.output = outdir + "/" + stem + "." + ext;
        if (!stems.insert(stem).second) {
            r.error = tool + ": two inputs share the name " + stem + "; convert them in separate calls";
            return r;
        }
        // equivalent compares the files themselves, so a link or another spelling of the path is
        // caught as well. This must come before the removal below, which would delete the input.
        if (fs::equivalent(c.source, c.output, ec)) {
            r.error = tool + ": the output " + c.output + " would replace its own input; use another outdir";
            return r;
        }
        // A missing input is only noted for the error message. It does not stop the call, so the
        // other files are still converted.
        if (!fs::is_regular_file(c.source, ec)) missing.push_back(c.source);
        fs::remove(c.output, ec);  // a stale output must not pass for a fresh one
        r.files.push_back(c);
    }

    // The outputs the record holds for inputs of the same bytes are written out; LibreOffice converts the
    // others, in one start, and the record keeps what it made of each.
    const std::string dir = record_dir();
    std::vector<std::string> keys(r.files.size());  // of the inputs LibreOffice converts, where kept
    for (std::size_t i = 0; i < r.files.size(); ++i) {
        const Converted& c = r.files[i];
        const std::string identity = dir.empty() ? std::string() : file_identity(c.source);
        if (!identity.empty()) {
            // The key holds what shapes the output: the installed program, the format, the filter,
            // and the input's name and bytes. An input that cannot be read has no identity, gets
            // no key and goes straight to LibreOffice.
            keys[i] = record_key({"soffice", file_stamp(find_program("soffice")), format, infilter, identity});
            std::string kept;
            if (record_load(dir, keys[i], "LibreOffice", &kept) && !kept.empty()) {
                std::ofstream out(c.output, std::ios::binary | std::ios::trunc);
                out.write(kept.data(), static_cast<std::streamsize>(kept.size()));
                // Flushing brings out a write error while there is still a way back: if the copy
                // failed, the file is added to the conversion below and its key stays set.
                if (out.flush()) {
                    keys[i].clear();
                    continue;
                }
            }
        }
        argv.push_back(c.source);
    }
    ProcessResult p;
    if (argv.size() > options) {
        // A timeout of zero selects the limit that grows with the number of files, counting just
        // those really converted.
        p = run_process(argv, timeout.count() > 0 ? timeout : batch_timeout(argv.size() - options), profile.path());
        for (std::size_t i = 0; i < r.files.size(); ++i) {
            // An empty key means that the output came from the record or that nothing can be kept.
            // After a timeout an output may be half written, so none is stored.
            if (keys[i].empty() || p.timed_out) continue;
            const BytesResult made = read_file(r.files[i].output);
            if (made.ok && !made.bytes.empty()) {
                record_store(dir, keys[i],
                             std::string_view(reinterpret_cast<const char*>(made.bytes.data()), made.bytes.size()));
            }
        }
    }
    bool all = true;
    for (Converted& c : r.files) {
        // The output file decides, not the exit status, which speaks for the whole batch: one file
        // may fail while the others are converted. This works because old outputs were removed
        // before the run.
        c.ok = fs::is_regular_file(c.output, ec) && fs::file_size(c.output, ec) > 0;
        if (!c.ok) {
            all = false;
            bool absent = std::find(missing.begin(), missing.end(), c.source) != missing.end();
            c.error = tool + ": no output " + c.output + " for " + c.source +
                      (absent ? " (the input does not exist)" : "") + "; " + p.describe("soffice");
        }
    }
    // A timeout fails the whole call, even if each output is there, since the last one may be
    // incomplete. The ok flags of the individual files remain as found.
    if (p.timed_out) {
        r.error = p.describe(tool);
    } else if (!all) {
        for (const Converted& c : r.files) {
            if (!c.ok) {
                r.error = c.error;
                break;
            }
        }
    } else {
        r.ok = true;
    }
    return r;
}

// Returns one result per input, in the same order. The texts are read before the temporary output
// directory goes away at the end of the function.
std::vector<TextResult> libreoffice_texts(const std::vector<std::string>& files, const std::string& infilter) {
    TempDir out("txio-lotext");
    ConvertResult c = soffice_convert(files, "txt:Text (encoded):UTF8", out.path(), infilter);
    std::vector<TextResult> results(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        // soffice_convert returns fewer files than it was given when it rejects its arguments. The
        // inputs without an entry then get the error of the whole call.
        if (i >= c.files.size()) {
            results[i].error = c.error;
        } else if (!c.files[i].ok) {
            results[i].error = c.files[i].error;
        } else {
            results[i].text = read_text_file(c.files[i].output);
            results[i].ok = true;
        }
    }
    return results;
}

TextResult libreoffice_text(const std::string& file, const std::string& infilter) {
    return libreoffice_texts({file}, infilter).front();
}

ConvertResult libreoffice_fodt(const std::vector<std::string>& files, const std::string& outdir,
                               const std::string& infilter) {
    return soffice_convert(files, "fodt", outdir, infilter);
}

// ---- wvWare and antiword ------------------------------------------------------------------------------

namespace {

// The output of a text-producing reader run on one file: argv, then the file's absolute path.
TextResult reader_output(const char* tool, std::vector<std::string> argv, const std::string& file) {
    // The absolute path is required because run_process starts the reader in a temporary
    // directory, where a relative path would lead nowhere.
    TextResult r;
    if (missing_file(file, tool, &r.error)) return r;
    argv.push_back(absolute_path(file));
    return text_from(run_reader(argv, kReaderTimeout, tool), tool);
}

}  // namespace

TextResult wvware_text(const std::string& file) {
    return reader_output("wvWare", {"wvWare", "-x", "/usr/share/wv/wvText.xml"}, file);
}

namespace {

TextResult antiword_output(std::vector<std::string> argv, const std::string& file) {
    // argv is copied here and not moved, since the second attempt below needs it again.
    TextResult r = reader_output("antiword", argv, file);
#ifdef TXIO_INPROC_SERVER
    // This build retries a document that antiword refuses with this message: with_nfib writes a
    // copy with the number changed to 192, and antiword reads the copy. The second result, good or
    // bad, then replaces the first. Other errors are returned as they are.
    if (!r.ok && r.error.find("before Word 6") != std::string::npos) {
        const std::string copy = file + ".nfib192.doc";
        std::string error;
        if (!with_nfib(file, 192, copy, &error)) {
            r.error += "; " + error;
            return r;
        }
        r = reader_output("antiword", std::move(argv), copy);
        // By now the output has been captured in r, so the copy is no longer needed.
        std::remove(copy.c_str());
    }
#endif
    return r;
}

}  // namespace

TextResult antiword_text(const std::string& file) {
    // Width 0 keeps antiword from wrapping a paragraph over several lines, so a test can search
    // for a phrase without meeting a line break in it.
    return antiword_output({"antiword", "-m", "UTF-8.txt", "-w", "0"}, file);
}

TextResult wvware_html(const std::string& file) {
    return reader_output("wvWare", {"wvWare", "-x", "/usr/share/wv/wvHtml.xml"}, file);
}

TextResult wvware_html_with_images(const std::string& file, const std::string& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    // The image files are what this call is for, and a record of the output would not make them: wvWare runs.
    TextResult r;
    if (missing_file(file, "wvWare", &r.error)) return r;
    // Both paths are made absolute because wvWare runs in a temporary directory. A relative dir
    // would put the images there, and they would be deleted with it.
    return text_from(run_process({"wvWare", "-x", "/usr/share/wv/wvHtml.xml", "-d", absolute_path(dir),
                                  absolute_path(file)},
                                 kReaderTimeout),
                     "wvWare");
}

TextResult antiword_docbook(const std::string& file) {
    return antiword_output({"antiword", "-x", "db", "-m", "UTF-8.txt"}, file);
}

// ---- compound-file readers ----------------------------------------------------------------------------

CfbListing olefile_list(const std::string& file) {
    CfbListing r;
    if (missing_file(file, "olefile", &r.error)) return r;
    ProcessResult p = run_reader({kPython, interop_dir() + "/olefile_tool.py", "list", absolute_path(file)},
                                 kReaderTimeout, "olefile");
    if (!p.succeeded()) {
        r.error = p.describe("olefile list");
        return r;
    }
    // A line holds three fields: "d" for a storage, the size, and the escaped path. The escaping
    // keeps a tab or line end in a name from splitting the line. A line of another shape makes the
    // whole listing fail, so a change in the script's output does not pass for a shorter listing.
    for (std::string_view line : lines(p.out)) {
        std::vector<std::string_view> f = split(line, '\t');
        if (f.size() != 3) {
            r.error = "olefile list: unexpected line: " + std::string(line);
            return r;
        }
        r.entries.push_back({unescape(f[2]), f[0] == "d", std::strtoull(std::string(f[1]).c_str(), nullptr, 10)});
    }
    r.ok = true;
    return r;
}

// Lists many files with one start of Python, which is much quicker than a start per file. The
// result has one listing per input, in input order. This call does not go through the record.
std::vector<CfbListing> olefile_lists(const std::vector<std::string>& files) {
    std::vector<CfbListing> out;
    if (files.empty()) return out;
    std::vector<std::string> argv = {kPython, interop_dir() + "/olefile_tool.py", "lists"};
    for (const std::string& f : files) argv.push_back(absolute_path(f));
    ProcessResult p = run_process(argv, kReaderTimeout);
    if (!p.succeeded()) {
        // When the script itself fails, nothing tells which file was to blame, so each listing
        // gets the same error.
        out.assign(files.size(), CfbListing{});
        for (CfbListing& l : out) l.error = p.describe("olefile lists");
        return out;
    }
    for (std::string_view line : lines(p.out)) {
        std::vector<std::string_view> f = split(line, '\t');
        // Marker lines have two fields and entry lines three, so an entry cannot be taken for a
        // marker whatever its name is. A "#FILE" line opens the next listing, and the lines after
        // it belong to that one.
        if (f.size() == 2 && f[0] == "#FILE") {
            out.emplace_back();
            out.back().ok = true;
        } else if (!out.empty() && f.size() == 2 && f[0] == "#REFUSED") {
            out.back().ok = false;
            out.back().error = unescape(f[1]);
        } else if (!out.empty() && f.size() == 3) {
            out.back().entries.push_back(
                {unescape(f[2]), f[0] == "d", std::strtoull(std::string(f[1]).c_str(), nullptr, 10)});
        } else if (!out.empty()) {
            out.back().ok = false;
            out.back().error = "olefile lists: unexpected line: " + std::string(line);
        }
    }
    // Keeps the promise of one listing per input even when the number of "#FILE" lines differs.
    out.resize(files.size());
    return out;
}

bool with_nfib(const std::string& file, unsigned nfib, const std::string& out, std::string* error) {
    // The script copies the file and overwrites bytes 2 and 3 of the WordDocument stream in the
    // copy, low byte first: 192 becomes C0 00. Two bytes replace two, so the stream keeps its
    // length, as write_stream in olefile requires. The input file is not changed.
    ProcessResult p = run_process({kPython, "-c",
                                   "import olefile, shutil, sys\n"
                                   "shutil.copy(sys.argv[1], sys.argv[2])\n"
                                   "f = olefile.OleFileIO(sys.argv[2], write_mode=True)\n"
                                   "d = bytearray(f.openstream('WordDocument').read())\n"
                                   "d[2:4] = int(sys.argv[3]).to_bytes(2, 'little')\n"
                                   "f.write_stream('WordDocument', bytes(d))\n"
                                   "f.close()\n",
                                   absolute_path(file), out, std::to_string(nfib)},
                                  kReaderTimeout);
    if (p.succeeded()) return true;
    *error = p.describe("olefile nFib " + std::to_string(nfib));
    return false;
}

BytesResult olefile_read(const std::string& file, const std::string& stream_path) {
    BytesResult r;
    if (missing_file(file, "olefile", &r.error)) return r;
    ProcessResult p = run_reader({kPython, interop_dir() + "/olefile_tool.py", "read", absolute_path(file),
                                  stream_path},
                                 kReaderTimeout, "olefile");
    if (!p.succeeded()) {
        r.error = p.describe("olefile read " + stream_path);
        return r;
    }
    // The stream's bytes arrive on stdout, and std::string holds zero bytes as well as any others,
    // so binary content comes through whole.
    r.bytes.assign(p.out.begin(), p.out.end());
    r.ok = true;
    return r;
}

CfbListing gsf_list(const std::string& file) {
    CfbListing r;
    if (missing_file(file, "gsf", &r.error)) return r;
    ProcessResult p = run_reader({"gsf", "list", absolute_path(file)}, kReaderTimeout, "gsf");
    // gsf reports some failures on stderr with exit status 0.
    if (!p.succeeded() || p.out.find("*root*") == std::string::npos) {
        r.error = p.describe("gsf list") + (p.succeeded() ? " (no listing produced)" : "");
        return r;
    }
    // Lines: "<d|f> [date time] <size> <path>" (compound files carry no dates); the first line names the
    // file, "*root*" is the root. The size is the first all-digit field; the path is the rest after it.
    for (std::string_view line : lines(p.out)) {
        // Skips the heading and anything else that does not begin with a type letter and a space.
        if (line.size() < 3 || (line[0] != 'd' && line[0] != 'f') || line[1] != ' ') continue;
        std::size_t pos = 1;
        std::string_view size;
        while (pos < line.size()) {
            // Skipping runs of spaces allows for sizes padded into a column. For "f   4096 My
            // Stream" the first field is "4096" and pos then stands on the M, so the rest, "My
            // Stream", keeps its inner space.
            std::size_t start = line.find_first_not_of(' ', pos);
            if (start == std::string_view::npos) break;
            std::size_t end = line.find(' ', start);
            std::string_view field = line.substr(start, end == std::string_view::npos ? end : end - start);
            pos = end == std::string_view::npos ? line.size() : end + 1;
            // Date and time fields contain '-' or ':' and so fail this test, and the loop moves on
            // to the size.
            if (field.find_first_not_of("0123456789") == std::string_view::npos) {
                size = field;
                break;
            }
        }
        if (size.empty() || pos >= line.size()) continue;
        std::string path(line.substr(pos));
        if (path == "*root*") continue;
        // Storages are entered with size 0, whatever number gsf prints for them.
        bool storage = line[0] == 'd';
        r.entries.push_back({path, storage, storage ? 0 : std::strtoull(std::string(size).c_str(), nullptr, 10)});
    }
    r.ok = true;
    return r;
}

BytesResult gsf_cat(const std::string& file, const std::string& stream_path) {
    BytesResult r;
    if (missing_file(file, "gsf", &r.error)) return r;
    ProcessResult p = run_reader({"gsf", "cat", absolute_path(file), stream_path}, kReaderTimeout, "gsf");
    // Because gsf can fail with exit status 0, any output on stderr is treated as a failure here,
    // even if bytes were also produced.
    if (!p.succeeded() || !p.err.empty()) {
        r.error = p.describe("gsf cat " + stream_path);
        return r;
    }
    r.bytes.assign(p.out.begin(), p.out.end());
    r.ok = true;
    return r;
}

// ---- Apache POI ---------------------------------------------------------------------------------------

namespace {

// Fills a document from PoiProbe's records of one file: its "file" line and the lines up to the next one.
void read_poi_records(std::string_view records, const std::string& err, PoiDocument& d) {
    // A document counts as opened unless an "error" line follows. Each branch asks for the fields
    // it reads, so a line that is too short or has an unknown tag, such as the leading "file"
    // line, is ignored. The texts are escaped, which is why splitting at tabs is possible before
    // unescape.
    d.ok = true;
    for (std::string_view line : lines(records)) {
        std::vector<std::string_view> f = split(line, '\t');
        if (f[0] == "error" && f.size() >= 2) {
            d.ok = false;
            d.error = "POI HWPFDocument: " + unescape(f[1]);
            if (!tail(err).empty()) d.error += "; stderr: " + tail(err);
        } else if (f[0] == "text" && f.size() >= 2) {
            d.text = unescape(f[1]);
        } else if (f[0] == "counts" && f.size() >= 4) {
            d.sections = std::atoi(std::string(f[1]).c_str());
            d.paragraphs = std::atoi(std::string(f[2]).c_str());
            d.runs = std::atoi(std::string(f[3]).c_str());
        } else if (f[0] == "notes" && f.size() >= 5) {
            d.note_numbers = {std::atoi(std::string(f[1]).c_str()), std::atoi(std::string(f[2]).c_str()),
                              std::atoi(std::string(f[3]).c_str()), std::atoi(std::string(f[4]).c_str())};
        } else if (f[0] == "para" && f.size() >= 3) {
            d.paragraph_texts.push_back(unescape(f[2]));
            // -1 stands for a line without a justification field. Adding a value in either case
            // keeps this vector in step with paragraph_texts, so one index serves both.
            d.paragraph_justifications.push_back(f.size() >= 4 ? std::atoi(std::string(f[3]).c_str()) : -1);
        } else if (f[0] == "run" && f.size() >= 7) {
            PoiRun run;
            run.paragraph = std::strtoul(std::string(f[1]).c_str(), nullptr, 10);
            run.bold = f[2] == "1";
            run.italic = f[3] == "1";
            run.half_points = std::atoi(std::string(f[4]).c_str());
            run.font = unescape(f[5]);
            run.text = unescape(f[6]);
            d.run_list.push_back(std::move(run));
        } else if (f[0] == "list" && f.size() >= 8) {
            PoiList list;
            list.in_list = f[2] == "1";
            list.ilfo = std::atoi(std::string(f[3]).c_str());
            list.ilvl = std::atoi(std::string(f[4]).c_str());
            list.found = f[5] == "1";
            list.number_text = unescape(f[6]);
            list.start_at = std::atoi(std::string(f[7]).c_str());
            d.paragraph_lists.push_back(std::move(list));
        } else if (f[0] == "cell" && f.size() >= 5) {
            const auto t = std::strtoul(std::string(f[1]).c_str(), nullptr, 10);
            const auto r = std::strtoul(std::string(f[2]).c_str(), nullptr, 10);
            // Tables and rows are numbered from 0 and created on demand: a cell of table 2 in an
            // empty document makes three tables, the first two empty. Within a row the cells are
            // appended in the order of their lines.
            if (d.tables.size() <= t) d.tables.resize(t + 1);
            if (d.tables[t].size() <= r) d.tables[t].resize(r + 1);
            d.tables[t][r].push_back(unescape(f[4]));
        } else if (f[0] == "story" && f.size() >= 3) {
            d.stories.emplace_back(std::string(f[1]), unescape(f[2]));
        } else if (f[0] == "storypara" && f.size() >= 3) {
            d.story_paragraphs.emplace_back(std::string(f[1]), unescape(f[2]));
        } else if (f[0] == "field" && f.size() >= 3) {
            d.fields.emplace_back(std::string(f[1]), std::atoi(std::string(f[2]).c_str()));
        } else if (f[0] == "bookmark" && f.size() >= 4) {
            d.bookmarks.push_back(
                {unescape(f[1]), std::atoi(std::string(f[2]).c_str()), std::atoi(std::string(f[3]).c_str())});
        } else if (f[0] == "property" && f.size() >= 3) {
            d.properties[std::string(f[1])] = unescape(f[2]);
        } else if (f[0] == "custom" && f.size() >= 4) {
            // The value is stored behind the third field and a space, so a test compares both in
            // one string.
            d.customs[unescape(f[1])] = std::string(f[2]) + " " + unescape(f[3]);
        } else if (f[0] == "picture" && f.size() >= 7) {
            PoiDocument::Picture picture;
            picture.mime = unescape(f[1]);
            picture.dxa_goal = std::atoi(std::string(f[2]).c_str());
            picture.dya_goal = std::atoi(std::string(f[3]).c_str());
            picture.mx = std::atoi(std::string(f[4]).c_str());
            picture.my = std::atoi(std::string(f[5]).c_str());
            // Two hex digits make one byte: "FFD8" gives 0xFF and 0xD8. A single digit left at the
            // end is ignored, and stoul throws if a pair does not start with a hex digit.
            for (std::size_t i = 0; i + 1 < f[6].size(); i += 2)
                picture.bytes.push_back(
                    static_cast<std::uint8_t>(std::stoul(std::string(f[6].substr(i, 2)), nullptr, 16)));
            d.pictures.push_back(std::move(picture));
        } else if (f[0] == "style" && f.size() >= 5) {
            d.styles.push_back({std::atoi(std::string(f[1]).c_str()), unescape(f[2]), f[3] == "1", f[4] == "1"});
        } else if (f[0] == "color" && f.size() >= 4 && !d.run_list.empty()) {
            // A color line carries on from the run read last, so it must come after its "run" line
            // and before the next one.
            d.run_list.back().ico = std::atoi(std::string(f[2]).c_str());
            d.run_list.back().ico24 = std::atoi(std::string(f[3]).c_str());
        }
    }
}

// PoiProbe's output cut before each "file" line: the records of each file in turn.
std::vector<std::string> poi_records_by_file(const std::string& out) {
    std::vector<std::string> files;
    for (std::string_view line : lines(out)) {
        // Lines before the first "file" line, such as a message from the JVM, belong to no
        // document and are dropped. The "file" line itself stays at the head of its block.
        if (line.substr(0, 5) == "file\t") {
            files.emplace_back();
        } else if (files.empty()) {
            continue;
        }
        files.back().append(line).push_back('\n');
    }
    return files;
}

}  // namespace

std::vector<PoiDocument> poi_read_all(const std::vector<std::string>& files, const std::string& password) {
    // The results match files by index. Three vectors with the same indexing guide the work:
    // records holds the text to parse, keys the record entry, and have whether there is anything
    // to parse.
    std::vector<PoiDocument> docs(files.size());
    if (files.empty()) return docs;
    // The serial collector and the first compiler tier shorten the start of a JVM that lives only
    // for this one call.
    std::vector<std::string> argv = {
        "java",          "-Djava.awt.headless=true",      "-XX:+UseSerialGC", "-XX:TieredStopAtLevel=1", "-cp",
        poi_classpath(), interop_dir() + "/PoiProbe.java"};
    // The password is added before the key parts are collected below, so output read with one
    // password is not reused for another.
    if (!password.empty()) argv.push_back("--password=" + password);
    // The records the record holds for files of the same bytes are read from there; one JVM reads the
    // others, and the record keeps the records of each file that opened.
    const std::string dir = record_dir();
    std::vector<std::string> probe = {"POI"};
    if (!dir.empty()) {
        probe.push_back(file_stamp(find_program(argv[0])));
        // argv still holds no documents at this point, so these parts are common to all the files:
        // the options, the class path with its jars' stamps, and the content of PoiProbe.java.
        // Each file then adds its own identity.
        for (std::size_t i = 1; i < argv.size(); ++i) probe.push_back(argument_identity(argv[i]));
    }
    std::vector<std::string> records(files.size()), keys(files.size());
    std::vector<bool> have(files.size(), false);
    std::vector<std::size_t> asked;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string path = absolute_path(files[i]);
        const std::string identity = dir.empty() ? std::string() : file_identity(path);
        if (!identity.empty()) {
            std::vector<std::string> parts = probe;
            parts.push_back(identity);
            keys[i] = record_key(parts);
            if (record_load(dir, keys[i], "POI", &records[i]) && !records[i].empty()) {
                have[i] = true;
                continue;
            }
        }
        argv.push_back(path);
        // Remembers which input each argument came from. With four files and the second one in the
        // record, asked is 0, 2, 3.
        asked.push_back(i);
    }
    ProcessResult p;
    if (!asked.empty()) {
        p = run_process(argv, batch_timeout(asked.size()));
        if (!p.succeeded()) {
            for (std::size_t i : asked) docs[i].error = p.describe("POI (java PoiProbe.java)");
            // With the list cleared nothing from a failed run is parsed or stored. Files that came
            // from the record are not affected and are still read below.
            asked.clear();
        }
        const std::vector<std::string> made = poi_records_by_file(p.out);
        // Blocks are matched to files by order, so with asked 0, 2, 3 the second block belongs to
        // file 2. If there are fewer blocks than files, the rest are reported as having no result.
        for (std::size_t k = 0; k < asked.size() && k < made.size(); ++k) {
            const std::size_t i = asked[k];
            records[i] = made[k];
            have[i] = true;
            // A file that POI could not open is still parsed and reported, but not stored, so it
            // is tried again next time. The newline in the search is safe to rely on because each
            // block starts with its "file" line, so an error line is never the first.
            if (!keys[i].empty() && made[k].find("\nerror\t") == std::string::npos) {
                record_store(dir, keys[i], made[k]);
            }
        }
    }
    for (std::size_t i = 0; i < docs.size(); ++i) {
        if (have[i]) {
            // p.err is the stderr of the whole batch, so an error message may quote output about
            // another file. It is empty when no JVM was started.
            read_poi_records(records[i], p.err, docs[i]);
        } else if (docs[i].error.empty()) {
            docs[i].error = p.describe("POI (java PoiProbe.java)") + " (no result for " + files[i] + ")";
        }
    }
    return docs;
}

// One input gives exactly one result, so front() has an element even when POI fails.
PoiDocument poi_read(const std::string& file) { return poi_read_all({file}).front(); }

}  // namespace txio::interop
