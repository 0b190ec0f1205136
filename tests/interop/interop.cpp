#include "tests/interop/interop.h"

#include <fcntl.h>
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

extern char** environ;

namespace txio::interop {
namespace fs = std::filesystem;

namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kJavaDir = "/usr/share/java";
constexpr Seconds kReaderTimeout(120);

std::string absolute_path(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

// A file:// URL for an absolute path, with everything but unreserved characters and '/' percent-encoded.
std::string file_url(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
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
        if (s[i] == '\\' && i + 1 < s.size()) {
            char c = s[++i];
            r += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
        } else {
            r += s[i];
        }
    }
    return r;
}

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
    if (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

std::string tail(std::string_view s, std::size_t max = 2000) {
    std::string t(s.size() > max ? s.substr(s.size() - max) : s);
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    return t;
}

bool missing_file(const std::string& file, std::string_view tool, std::string* error) {
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) return false;
    *error = std::string(tool) + ": input file does not exist: " + file;
    return true;
}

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
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        throw std::runtime_error("mkdtemp " + templ + ": " + std::strerror(errno));
    }
    path_ = buf.data();
}

TempDir::~TempDir() {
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

std::string read_text_file(const std::string& path) {
    BytesResult r = read_file(path);
    return std::string(r.bytes.begin(), r.bytes.end());
}

void write_text_file(const std::string& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string normalize_text(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string> out;
    std::string line;
    bool blank_pending = false;
    auto flush = [&] {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (line.empty()) {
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
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            flush();
        } else if (c == '\n' || c == '\f') {
            flush();
        } else {
            line += c;
        }
    }
    flush();
    std::string r;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i) r += '\n';
        r += out[i];
    }
    return r;
}

int fib_magic(const std::vector<std::uint8_t>& w) {
    if (w.size() < 2) return -1;
    return w[0] | (w[1] << 8);
}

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
    if (!succeeded()) {
        std::string o = tail(out, 500);
        if (!o.empty()) s << "; stdout: " << o;
    }
    return s.str();
}

ProcessResult run_process(const std::vector<std::string>& argv, Seconds timeout, const std::string& workdir) {
    ProcessResult r;
    if (argv.empty()) return r;
    TempDir io("txio-run");
    std::string cwd = workdir.empty() ? io.path() : workdir;
    std::string out_path = io.file("stdout"), err_path = io.file("stderr");

    // Everything the child needs is prepared before fork: after it only async-signal-safe calls run.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::string exe = argv[0];
    if (exe.find('/') == std::string::npos) {
        const char* path_env = std::getenv("PATH");
        for (std::string_view dir : split(path_env ? path_env : "/usr/bin:/bin", ':')) {
            std::string candidate = std::string(dir.empty() ? "." : dir) + "/" + exe;
            if (access(candidate.c_str(), X_OK) == 0) {
                exe = candidate;
                break;
            }
        }
    }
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
        setpgid(0, 0);
        dup2(in_fd, 0);
        dup2(out_fd, 1);
        dup2(err_fd, 2);
        if (chdir(cwd.c_str()) != 0) _exit(126);
        execve(exe.c_str(), args.data(), environ);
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

    auto deadline = std::chrono::steady_clock::now() + timeout;
    siginfo_t info{};
    for (;;) {
        info.si_pid = 0;
        // WNOWAIT leaves the child a zombie, so its pid (the group id) cannot be reused before the group is
        // cleaned up below.
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) {
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            r.timed_out = true;
            kill(-pid, SIGKILL);
            waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(-pid, SIGKILL);  // leftovers of the group (helpers that outlived the main process)
    int status = 0;
    waitpid(pid, &status, 0);
    r.started = !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
    if (WIFEXITED(status)) {
        r.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        r.signal = WTERMSIG(status);
    }
    if (r.timed_out) r.signal = 0;
    r.out = read_text_file(out_path);
    r.err = read_text_file(err_path);
    if (!r.started) r.err = "cannot execute " + exe + (r.err.empty() ? "" : ": " + r.err);
    return r;
}

// ---- LibreOffice --------------------------------------------------------------------------------------

ConvertResult soffice_convert(const std::vector<std::string>& files, const std::string& format,
                              const std::string& outdir_in, const std::string& infilter, Seconds timeout) {
    ConvertResult r;
    const std::string tool = "soffice --convert-to " + format;
    if (files.empty()) {
        r.error = tool + ": no input files";
        return r;
    }
    const std::string ext = format.substr(0, format.find(':'));
    const std::string outdir = absolute_path(outdir_in);
    std::error_code ec;
    fs::create_directories(outdir, ec);

    std::set<std::string> stems;
    std::vector<std::string> argv;
    TempDir profile("txio-soffice");
    argv = {"soffice",       "-env:UserInstallation=" + file_url(profile.path() + "/profile"),
            "--headless",    "--norestore",
            "--nolockcheck", "--nodefault"};
    if (!infilter.empty()) argv.push_back("--infilter=" + infilter);
    argv.insert(argv.end(), {"--convert-to", format, "--outdir", outdir});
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
        if (fs::equivalent(c.source, c.output, ec)) {
            r.error = tool + ": the output " + c.output + " would replace its own input; use another outdir";
            return r;
        }
        if (!fs::is_regular_file(c.source, ec)) missing.push_back(c.source);
        fs::remove(c.output, ec);  // a stale output must not pass for a fresh one
        argv.push_back(c.source);
        r.files.push_back(c);
    }

    ProcessResult p = run_process(argv, timeout, profile.path());
    bool all = true;
    for (Converted& c : r.files) {
        c.ok = fs::is_regular_file(c.output, ec) && fs::file_size(c.output, ec) > 0;
        if (!c.ok) {
            all = false;
            bool absent = std::find(missing.begin(), missing.end(), c.source) != missing.end();
            c.error = tool + ": no output " + c.output + " for " + c.source +
                      (absent ? " (the input does not exist)" : "") + "; " + p.describe("soffice");
        }
    }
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

std::vector<TextResult> libreoffice_texts(const std::vector<std::string>& files, const std::string& infilter) {
    TempDir out("txio-lotext");
    ConvertResult c = soffice_convert(files, "txt:Text (encoded):UTF8", out.path(), infilter);
    std::vector<TextResult> results(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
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
    TextResult r;
    if (missing_file(file, tool, &r.error)) return r;
    argv.push_back(absolute_path(file));
    return text_from(run_process(argv, kReaderTimeout), tool);
}

}  // namespace

TextResult wvware_text(const std::string& file) {
    return reader_output("wvWare", {"wvWare", "-x", "/usr/share/wv/wvText.xml"}, file);
}

namespace {

TextResult antiword_output(std::vector<std::string> argv, const std::string& file) {
    TextResult r = reader_output("antiword", argv, file);
#ifdef TXIO_INPROC_SERVER
    if (!r.ok && r.error.find("before Word 6") != std::string::npos) {
        const std::string copy = file + ".nfib192.doc";
        std::string error;
        if (!with_nfib(file, 192, copy, &error)) {
            r.error += "; " + error;
            return r;
        }
        r = reader_output("antiword", std::move(argv), copy);
        std::remove(copy.c_str());
    }
#endif
    return r;
}

}  // namespace

TextResult antiword_text(const std::string& file) {
    return antiword_output({"antiword", "-m", "UTF-8.txt", "-w", "0"}, file);
}

TextResult wvware_html(const std::string& file) {
    return reader_output("wvWare", {"wvWare", "-x", "/usr/share/wv/wvHtml.xml"}, file);
}

TextResult antiword_docbook(const std::string& file) {
    return antiword_output({"antiword", "-x", "db", "-m", "UTF-8.txt"}, file);
}

// ---- compound-file readers ----------------------------------------------------------------------------

CfbListing olefile_list(const std::string& file) {
    CfbListing r;
    if (missing_file(file, "olefile", &r.error)) return r;
    ProcessResult p = run_process({kPython, interop_dir() + "/olefile_tool.py", "list", absolute_path(file)},
                                  kReaderTimeout);
    if (!p.succeeded()) {
        r.error = p.describe("olefile list");
        return r;
    }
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

std::vector<CfbListing> olefile_lists(const std::vector<std::string>& files) {
    std::vector<CfbListing> out;
    if (files.empty()) return out;
    std::vector<std::string> argv = {kPython, interop_dir() + "/olefile_tool.py", "lists"};
    for (const std::string& f : files) argv.push_back(absolute_path(f));
    ProcessResult p = run_process(argv, kReaderTimeout);
    if (!p.succeeded()) {
        out.assign(files.size(), CfbListing{});
        for (CfbListing& l : out) l.error = p.describe("olefile lists");
        return out;
    }
    for (std::string_view line : lines(p.out)) {
        std::vector<std::string_view> f = split(line, '\t');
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
    out.resize(files.size());
    return out;
}

bool with_nfib(const std::string& file, unsigned nfib, const std::string& out, std::string* error) {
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
    ProcessResult p = run_process({kPython, interop_dir() + "/olefile_tool.py", "read", absolute_path(file),
                                   stream_path},
                                  kReaderTimeout);
    if (!p.succeeded()) {
        r.error = p.describe("olefile read " + stream_path);
        return r;
    }
    r.bytes.assign(p.out.begin(), p.out.end());
    r.ok = true;
    return r;
}

CfbListing gsf_list(const std::string& file) {
    CfbListing r;
    if (missing_file(file, "gsf", &r.error)) return r;
    ProcessResult p = run_process({"gsf", "list", absolute_path(file)}, kReaderTimeout);
    // gsf reports some failures on stderr with exit status 0.
    if (!p.succeeded() || p.out.find("*root*") == std::string::npos) {
        r.error = p.describe("gsf list") + (p.succeeded() ? " (no listing produced)" : "");
        return r;
    }
    // Lines: "<d|f> [date time] <size> <path>" (compound files carry no dates); the first line names the
    // file, "*root*" is the root. The size is the first all-digit field; the path is the rest after it.
    for (std::string_view line : lines(p.out)) {
        if (line.size() < 3 || (line[0] != 'd' && line[0] != 'f') || line[1] != ' ') continue;
        std::size_t pos = 1;
        std::string_view size;
        while (pos < line.size()) {
            std::size_t start = line.find_first_not_of(' ', pos);
            if (start == std::string_view::npos) break;
            std::size_t end = line.find(' ', start);
            std::string_view field = line.substr(start, end == std::string_view::npos ? end : end - start);
            pos = end == std::string_view::npos ? line.size() : end + 1;
            if (field.find_first_not_of("0123456789") == std::string_view::npos) {
                size = field;
                break;
            }
        }
        if (size.empty() || pos >= line.size()) continue;
        std::string path(line.substr(pos));
        if (path == "*root*") continue;
        bool storage = line[0] == 'd';
        r.entries.push_back({path, storage, storage ? 0 : std::strtoull(std::string(size).c_str(), nullptr, 10)});
    }
    r.ok = true;
    return r;
}

BytesResult gsf_cat(const std::string& file, const std::string& stream_path) {
    BytesResult r;
    if (missing_file(file, "gsf", &r.error)) return r;
    ProcessResult p = run_process({"gsf", "cat", absolute_path(file), stream_path}, kReaderTimeout);
    if (!p.succeeded() || !p.err.empty()) {
        r.error = p.describe("gsf cat " + stream_path);
        return r;
    }
    r.bytes.assign(p.out.begin(), p.out.end());
    r.ok = true;
    return r;
}

// ---- Apache POI ---------------------------------------------------------------------------------------

std::vector<PoiDocument> poi_read_all(const std::vector<std::string>& files) {
    std::vector<PoiDocument> docs(files.size());
    if (files.empty()) return docs;
    std::vector<std::string> argv = {
        "java",          "-Djava.awt.headless=true",      "-XX:+UseSerialGC", "-XX:TieredStopAtLevel=1", "-cp",
        poi_classpath(), interop_dir() + "/PoiProbe.java"};
    for (const std::string& f : files) argv.push_back(absolute_path(f));
    ProcessResult p = run_process(argv, Seconds(180));
    if (!p.succeeded()) {
        for (PoiDocument& d : docs) d.error = p.describe("POI (java PoiProbe.java)");
        return docs;
    }
    std::vector<bool> seen(files.size(), false);
    std::size_t index = 0;
    bool started = false;
    for (std::string_view line : lines(p.out)) {
        std::vector<std::string_view> f = split(line, '\t');
        if (f[0] == "file") {
            index = started ? index + 1 : 0;
            started = true;
            if (index >= docs.size()) break;
            seen[index] = true;
            docs[index].ok = true;
            continue;
        }
        if (!started || index >= docs.size()) continue;
        PoiDocument& d = docs[index];
        if (f[0] == "error" && f.size() >= 2) {
            d.ok = false;
            d.error = "POI HWPFDocument: " + unescape(f[1]);
            if (!tail(p.err).empty()) d.error += "; stderr: " + tail(p.err);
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
            if (d.tables.size() <= t) d.tables.resize(t + 1);
            if (d.tables[t].size() <= r) d.tables[t].resize(r + 1);
            d.tables[t][r].push_back(unescape(f[4]));
        } else if (f[0] == "story" && f.size() >= 3) {
            d.stories.emplace_back(std::string(f[1]), unescape(f[2]));
        } else if (f[0] == "field" && f.size() >= 3) {
            d.fields.emplace_back(std::string(f[1]), std::atoi(std::string(f[2]).c_str()));
        } else if (f[0] == "bookmark" && f.size() >= 4) {
            d.bookmarks.push_back(
                {unescape(f[1]), std::atoi(std::string(f[2]).c_str()), std::atoi(std::string(f[3]).c_str())});
        } else if (f[0] == "property" && f.size() >= 3) {
            d.properties[std::string(f[1])] = unescape(f[2]);
        } else if (f[0] == "custom" && f.size() >= 4) {
            d.customs[unescape(f[1])] = std::string(f[2]) + " " + unescape(f[3]);
        } else if (f[0] == "picture" && f.size() >= 7) {
            PoiDocument::Picture picture;
            picture.mime = unescape(f[1]);
            picture.dxa_goal = std::atoi(std::string(f[2]).c_str());
            picture.dya_goal = std::atoi(std::string(f[3]).c_str());
            picture.mx = std::atoi(std::string(f[4]).c_str());
            picture.my = std::atoi(std::string(f[5]).c_str());
            for (std::size_t i = 0; i + 1 < f[6].size(); i += 2)
                picture.bytes.push_back(
                    static_cast<std::uint8_t>(std::stoul(std::string(f[6].substr(i, 2)), nullptr, 16)));
            d.pictures.push_back(std::move(picture));
        } else if (f[0] == "style" && f.size() >= 5) {
            d.styles.push_back({std::atoi(std::string(f[1]).c_str()), unescape(f[2]), f[3] == "1", f[4] == "1"});
        } else if (f[0] == "color" && f.size() >= 4 && !d.run_list.empty()) {
            d.run_list.back().ico = std::atoi(std::string(f[2]).c_str());
            d.run_list.back().ico24 = std::atoi(std::string(f[3]).c_str());
        }
    }
    for (std::size_t i = 0; i < docs.size(); ++i) {
        if (!seen[i]) {
            docs[i].ok = false;
            docs[i].error = p.describe("POI (java PoiProbe.java)") + " (no result for " + files[i] + ")";
        }
    }
    return docs;
}

PoiDocument poi_read(const std::string& file) { return poi_read_all({file}).front(); }

}  // namespace txio::interop
