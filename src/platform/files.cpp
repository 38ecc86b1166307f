// The file layer: opening, creating, renaming and removing files by DOS-style names that
// are resolved without regard to case on a case-sensitive file system.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

FileFailures file_fail;

// Counts a call down; true when this call is the one that must fail. Every call also counts
// toward the kill, which ends the process at once, as a crash would.
static bool injected_failure(int& counter) {
    if (file_fail.kill == 0) {
        std::raise(SIGKILL);
    }
    if (file_fail.kill > 0) {
        --file_fail.kill;
    }
    if (counter < 0) {
        return false;
    }
    if (counter == 0) {
        if (file_fail.repeat > 0) {
            --file_fail.repeat;
        } else {
            counter = -1;
        }
        return true;
    }
    --counter;
    return false;
}

static bool path_present(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `component` without regard to case; of several,
// the smallest by bytes so that the choice never depends on the directory's order.
static bool match_component(const std::string& dir, const std::string& component,
                            std::string& found) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) {
        return false;
    }
    bool any = false;
    while (struct dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, component.c_str()) == 0) {
            std::string candidate = e->d_name;
            if (!any || candidate < found) {
                found = candidate;
                any = true;
            }
        }
    }
    ::closedir(d);
    return any;
}

std::string file_resolve(const std::string& name) {
    if (name.empty() || path_present(name)) {
        return name;
    }
    // Split into components, keeping a leading "/" as the root.
    std::string resolved;
    std::size_t pos = 0;
    if (name[0] == '/') {
        resolved = "/";
        pos = 1;
    }
    while (pos <= name.size()) {
        std::size_t slash = name.find('/', pos);
        std::size_t end = slash == std::string::npos ? name.size() : slash;
        std::string component = name.substr(pos, end - pos);
        std::string joined_dir = resolved;
        if (!component.empty()) {
            std::string exact = joined_dir + component;
            std::string match;
            if (path_present(exact)) {
                resolved = exact;
            } else if (component != "." && component != ".." &&
                       match_component(joined_dir, component, match)) {
                resolved = joined_dir + match;
            } else {
                // Nothing further matches: keep the rest as written.
                return resolved + name.substr(pos);
            }
        }
        if (slash == std::string::npos) {
            break;
        }
        resolved += "/";
        pos = slash + 1;
    }
    return resolved;
}

bool file_exists(const std::string& name) {
    return path_present(file_resolve(name));
}

// The tests' failure rules in PLOTWERK_FILE_FAIL, for a file named NAME (the last part of
// the path, in any case): "open:NAME" fails file_open_read (a saved file that cannot be
// read back), "eio:NAME" every open for reading (a disk that fails under a file that is
// there). Both fail as a bad disk would, with EIO.
static bool environment_refuses(const std::string& name, const char* rule_kind) {
    const char* rule = std::getenv("PLOTWERK_FILE_FAIL");
    const std::size_t kind_length = std::strlen(rule_kind);
    if (rule == nullptr || std::strncmp(rule, rule_kind, kind_length) != 0) {
        return false;
    }
    std::size_t slash = name.rfind('/');
    const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    return ::strcasecmp(last.c_str(), rule + kind_length) == 0;
}

static void set_error(int* error, int value) {
    if (error != nullptr) {
        *error = value;
    }
}

std::FILE* file_open_read(const std::string& name) {
    return file_open_read(name, nullptr);
}

std::FILE* file_open_read(const std::string& name, int* error) {
    set_error(error, 0);
    if (injected_failure(file_fail.open) || environment_refuses(name, "open:") ||
        environment_refuses(name, "eio:")) {
        set_error(error, EIO);
        return nullptr;
    }
    std::FILE* f = std::fopen(name.c_str(), "rb");
    int failure = f == nullptr ? errno : 0;
    if (f == nullptr && failure == ENOENT) {
        std::string path = file_resolve(name);
        if (path != name) {
            f = std::fopen(path.c_str(), "rb");
            failure = f == nullptr ? errno : 0;
        }
    }
    struct stat st {};
    // A directory opens as a stream on Linux but reads nothing; it is no file.
    if (f != nullptr && (::fstat(::fileno(f), &st) != 0 || S_ISDIR(st.st_mode))) {
        failure = S_ISDIR(st.st_mode) ? EISDIR : errno;
        std::fclose(f);
        f = nullptr;
    }
    set_error(error, failure);
    return f;
}

bool file_error_missing(int error) {
    return error == ENOENT || error == ENOTDIR;
}

std::string file_error_text(int error) {
    if (error == FILE_NOT_REGULAR) {
        return "not a regular file";
    }
    return std::strerror(error);
}

std::FILE* file_create(const std::string& name) {
    if (injected_failure(file_fail.create)) {
        return nullptr;
    }
    return std::fopen(file_resolve(name).c_str(), "wb");
}

std::string file_read_rest(std::FILE* stream) {
    std::string text;
    char chunk[4096];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, stream)) > 0) {
        text.append(chunk, n);
    }
    return text;
}

bool file_write(std::FILE* stream, const void* data, std::size_t size) {
    if (injected_failure(file_fail.write)) {
        return false;
    }
    if (size == 0) {
        return true;
    }
    return stream != nullptr && std::fwrite(data, 1, size, stream) == size;
}

bool file_rename(const std::string& from, const std::string& to) {
    if (injected_failure(file_fail.rename)) {
        return false;
    }
    return std::rename(file_resolve(from).c_str(), file_resolve(to).c_str()) == 0;
}

bool file_remove(const std::string& name) {
    if (injected_failure(file_fail.remove)) {
        return false;
    }
    return std::remove(file_resolve(name).c_str()) == 0;
}

bool file_flush(std::FILE* stream) {
    if (injected_failure(file_fail.flush)) {
        return false;
    }
    if (stream == nullptr || std::fflush(stream) != 0) {
        return false;
    }
    return ::fsync(::fileno(stream)) == 0;
}

bool file_same(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    if (::stat(file_resolve(a).c_str(), &sa) != 0 || ::stat(file_resolve(b).c_str(), &sb) != 0) {
        return false;
    }
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::FILE* file_create_new(const std::string& name) {
    if (injected_failure(file_fail.create)) {
        return nullptr;
    }
    int fd = ::open(file_resolve(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "wb");
    if (f == nullptr) {
        ::close(fd);
    }
    return f;
}

bool file_flush_folder(const std::string& name) {
    if (injected_failure(file_fail.folder)) {
        return false;
    }
    std::string path = file_resolve(name);
    std::size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

namespace {

// A name beside `target` that no file has, taken at once by creating the file exclusively:
// the process number and a counter make it unique to this writer, O_EXCL sure of it even
// against a stale file or another program that picked the same name. nullptr with the last
// name tried when nothing could be created.
std::FILE* temp_create(const std::string& target, const char* kind, std::string& temp) {
    static unsigned serial = 0;
    std::FILE* f = nullptr;
    for (int attempt = 0; attempt < 100 && f == nullptr; ++attempt) {
        temp = target + "." + std::to_string(::getpid()) + "." + std::to_string(serial++) + kind;
        f = file_create_new(temp);
        if (f == nullptr && errno != EEXIST) {
            break;
        }
    }
    return f;
}

// Copies `size` bytes of `source` from `offset` to the end of the unbuffered stream `out`,
// through `buffer` one large piece at a time. Measured on ext4, a read into a buffer and a
// write from it is faster than copy_file_range or sendfile (which splice page by page), and
// faster than a write from a fresh mapping of the file (which faults every page in).
bool copy_piece(std::FILE* out, int source, int64_t offset, std::size_t size,
                std::vector<uint8_t>& buffer) {
    const std::size_t piece = std::size_t{1} << 20;
    if (buffer.size() < std::min(size, piece)) {
        buffer.resize(std::min(size, piece));
    }
    off_t from = static_cast<off_t>(offset);
    std::size_t left = size;
    while (left > 0) {
        ssize_t n = ::pread(source, buffer.data(), std::min(left, buffer.size()), from);
        if (n <= 0 || std::fwrite(buffer.data(), 1, static_cast<std::size_t>(n), out) !=
                          static_cast<std::size_t>(n)) {
            return false;
        }
        from += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// `pieces` in a new exclusive temporary beside `target`, flushed to disk and closed. "" when
// done, else the failed step; a failed temporary is removed.
std::string temp_write(const std::string& target, const char* kind,
                       const std::vector<FilePiece>& pieces, std::string& temp) {
    std::FILE* f = temp_create(target, kind, temp);
    if (f == nullptr) {
        return "cannot create " + temp;
    }
    // Unbuffered: pieces written from memory and pieces copied from a file interleave.
    std::setvbuf(f, nullptr, _IONBF, 0);
    bool written = true;
    std::vector<uint8_t> buffer;   // for the pieces copied from a file
    for (const FilePiece& piece : pieces) {
        if (piece.data != nullptr || piece.size == 0) {
            written = file_write(f, piece.data, piece.size);
        } else {
            // Counted as a write, so that failure injection reaches it too.
            written = file_write(f, nullptr, 0) &&
                      copy_piece(f, piece.source, piece.offset, piece.size, buffer);
        }
        if (!written) {
            break;
        }
    }
    bool flushed = written && file_flush(f);
    bool closed = std::fclose(f) == 0;
    if (!written || !flushed || !closed) {
        file_remove(temp);
        return (!written ? "cannot write " : !flushed ? "cannot flush " : "cannot close ") + temp;
    }
    return "";
}

std::string temp_write(const std::string& target, const char* kind, const void* data,
                       std::size_t size, std::string& temp) {
    return temp_write(target, kind, std::vector<FilePiece>{{data, -1, 0, size}}, temp);
}

// A second name beside `like` for the file `from`, taken exclusively: a hard link, or where
// the file system has none, a flushed copy. "" when done, else the failed step.
std::string keep_under_new_name(const std::string& from, const std::string& like,
                                const char* kind, std::string& kept) {
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        kept = like + "." + std::to_string(::getpid()) + "." + std::to_string(serial++) + kind;
        if (file_link(from, kept)) {
            return "";
        }
        if (errno != EEXIST) {
            break;
        }
    }
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (in == nullptr) {
        return "cannot read " + from;
    }
    std::string bytes = file_read_rest(in);
    bool read_ok = std::ferror(in) == 0;
    std::fclose(in);
    if (!read_ok) {
        return "cannot read " + from;
    }
    return temp_write(like, kind, bytes.data(), bytes.size(), kept);
}

// The older backup's spare name goes at once, its blocks off the save's path: freeing a
// large file's blocks takes as long as writing a good part of it (ext4 with online discard),
// and once the new file is in place nothing needs those bytes. The name is removed here, with
// the file still held open; the file system frees the blocks when that last reference is
// closed, which a worker thread does. Nothing but that spare name, which this process made
// for itself, is touched, and no name is left for a later save (or a listing of the folder)
// to meet. One release at a time: the next save, the program's end and file_wait_removals
// wait for the one under way; a killed program's open file is freed by the kernel.
struct Removal {
    std::thread* worker = nullptr;   // on the heap: a forked child leaves its parent's alone
    pid_t owner = 0;                 // the process that started it
};
Removal removal;

void removal_wait() {
    if (removal.worker == nullptr) {
        return;
    }
    if (removal.owner == ::getpid()) {
        removal.worker->join();
        delete removal.worker;
    }
    // In a forked child the thread ran in the parent only; its object is the parent's.
    removal.worker = nullptr;
}

struct RemovalAtExit {
    ~RemovalAtExit() { removal_wait(); }
};
RemovalAtExit removal_at_exit;

void release(int fd) {
    ::close(fd);
}

void remove_in_background(const std::string& name) {
    removal_wait();
    // The exact name made for it: no case-insensitive match may stand in.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (::unlink(name.c_str()) != 0) {
        std::fprintf(stderr, "save: cannot delete %s\n", name.c_str());
    }
    if (fd < 0) {
        return;
    }
    try {
        removal.worker = new std::thread(release, fd);
        removal.owner = ::getpid();
    } catch (const std::system_error&) {
        // No thread to spare: the blocks are freed here.
        release(fd);
    }
}

// Joins a link's text to the folder of the link.
std::string link_target(const std::string& link, const std::string& text) {
    if (!text.empty() && text[0] == '/') {
        return text;
    }
    std::size_t slash = link.rfind('/');
    return slash == std::string::npos ? text : link.substr(0, slash + 1) + text;
}

}  // namespace

bool file_link(const std::string& from, const std::string& to) {
    if (injected_failure(file_fail.link)) {
        errno = EPERM;
        return false;
    }
    return ::link(file_resolve(from).c_str(), to.c_str()) == 0;
}

namespace {

FileStamp stamp_of(const struct stat& st) {
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
            static_cast<int64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The lock file of saves onto the real path `real`: hidden beside it, so that listings of the
// user's folder do not show it while a save holds it.
std::string lock_name(const std::string& real) {
    const std::size_t slash = real.rfind('/');
    if (slash == std::string::npos) {
        return "." + real + ".lock";
    }
    return real.substr(0, slash + 1) + "." + real.substr(slash + 1) + ".lock";
}

bool all_digits(const std::string& text) {
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool file_stamp(const std::string& name, FileStamp& stamp) {
    struct stat st {};
    if (::stat(file_resolve(name).c_str(), &st) != 0) {
        return false;
    }
    stamp = stamp_of(st);
    return true;
}

bool file_stamp_of(std::FILE* stream, FileStamp& stamp) {
    struct stat st {};
    if (stream == nullptr || ::fstat(::fileno(stream), &st) != 0) {
        return false;
    }
    stamp = stamp_of(st);
    return true;
}

std::string file_lock(const std::string& target, FileLock& lock) {
    file_unlock(lock);
    // Counted as the other operations are: a kill may come here too.
    if (injected_failure(file_fail.lock)) {
        return "busy";
    }
    const std::string path = lock_name(file_real_path(target));
    const int POLL_MS = 10;
    for (int waited = 0;; waited += POLL_MS) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno == EACCES) {
            // Another user's lock file: a lock needs no more than reading it.
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        }
        if (fd < 0) {
            return "cannot make " + path;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The holder before removes the name as it lets go: a lock on a file that lost
            // its name keeps nobody out, and the name is tried again.
            struct stat held {};
            struct stat named {};
            if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
                lock.fd = fd;
                lock.path = path;
                return "";
            }
            ::close(fd);
            if (waited >= FILE_LOCK_WAIT_MS) {
                return "busy";
            }
            continue;
        }
        const int error = errno;
        if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS) {
            // A file system without locks: saves go ahead as they did before there was one.
            lock.fd = fd;
            lock.path = path;
            return "";
        }
        ::close(fd);
        if (error != EWOULDBLOCK && error != EINTR) {
            return "cannot lock " + path;
        }
        if (waited >= FILE_LOCK_WAIT_MS) {
            return "busy";
        }
        ::usleep(POLL_MS * 1000);
    }
}

void file_unlock(FileLock& lock) {
    if (lock.fd < 0) {
        return;
    }
    // The name goes while the lock is still held (see file_lock); a name that cannot go is
    // only a name.
    ::unlink(lock.path.c_str());
    ::close(lock.fd);
    lock = FileLock{};
}

std::FILE* file_create_temp(const std::string& target, const std::string& kind,
                            std::string& name) {
    return temp_create(target, kind.c_str(), name);
}

std::vector<std::string> file_clear_stale(const std::string& target, const std::string& kind) {
    std::vector<std::string> kept;
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string prefix = target.substr(folder.size()) + ".";
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (d == nullptr) {
        return kept;
    }
    std::vector<std::string> stale;
    while (struct dirent* e = ::readdir(d)) {
        // PREFIX, the process number, ".", the counter, the kind: nothing else is ours.
        const std::string name = e->d_name;
        if (name.size() <= prefix.size() + kind.size() ||
            name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - kind.size(), kind.size(), kind) != 0) {
            continue;
        }
        const std::string middle =
            name.substr(prefix.size(), name.size() - prefix.size() - kind.size());
        const std::size_t dot = middle.find('.');
        if (dot == std::string::npos || !all_digits(middle.substr(0, dot)) ||
            !all_digits(middle.substr(dot + 1))) {
            continue;
        }
        const long pid = std::strtol(middle.substr(0, dot).c_str(), nullptr, 10);
        // 0 would ask about this process group, not a process.
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            stale.push_back(folder + name);
        }
    }
    ::closedir(d);
    for (const std::string& path : stale) {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            kept.push_back(path);
        }
    }
    return kept;
}

FileKind file_kind(const std::string& name) {
    struct stat st {};
    if (::stat(file_resolve(name).c_str(), &st) != 0) {
        return FileKind::NONE;
    }
    return S_ISREG(st.st_mode) ? FileKind::REGULAR : FileKind::SPECIAL;
}

std::string file_real_path(const std::string& name) {
    std::string path = file_resolve(name);
    // The system's own limit on links in one path.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return path;
        }
        char text[PATH_MAX];
        ssize_t n = ::readlink(path.c_str(), text, sizeof text - 1);
        if (n <= 0) {
            return path;
        }
        path = link_target(path, std::string(text, static_cast<std::size_t>(n)));
    }
    return file_resolve(name);
}

Status file_replace_atomic(const std::string& name, const void* data, std::size_t size) {
    std::string target = file_resolve(name);
    std::string temp;
    std::string failed = temp_write(target, ".tmp", data, size, temp);
    if (!failed.empty()) {
        return {false, failed};
    }
    if (!file_rename(temp, target)) {
        file_remove(temp);
        return {false, "cannot rename " + temp + " to " + target};
    }
    // The rename is done; a folder that cannot be flushed still holds the new file.
    file_flush_folder(target);
    return {true, ""};
}

bool file_view_open(const std::string& name, FileView& view) {
    return file_view_open(name, view, nullptr);
}

bool file_view_open(const std::string& name, FileView& view, int* error) {
    view = FileView{};
    set_error(error, 0);
    if (environment_refuses(name, "eio:")) {
        set_error(error, EIO);
        return false;
    }
    const int fd = ::open(file_resolve(name).c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) {
        set_error(error, errno);
        return false;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        set_error(error, S_ISREG(st.st_mode) ? errno : FILE_NOT_REGULAR);
        ::close(fd);
        return false;
    }
    view.fd = fd;
    view.size = static_cast<std::size_t>(st.st_size);
    if (view.size > 0) {
        void* at = ::mmap(nullptr, view.size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (at == MAP_FAILED) {
            set_error(error, errno);
            ::close(fd);
            view = FileView{};
            return false;
        }
        view.data = static_cast<const uint8_t*>(at);
    }
    return true;
}

void file_view_close(FileView& view) {
    if (view.data != nullptr) {
        ::munmap(const_cast<uint8_t*>(view.data), view.size);
    }
    if (view.fd >= 0) {
        ::close(view.fd);
    }
    view = FileView{};
}

FileReplaceResult file_replace_with_backup(const std::string& target, const std::string& backup,
                                           const void* data, std::size_t size) {
    return file_replace_with_backup(target, backup, std::vector<FilePiece>{{data, -1, 0, size}});
}

FileReplaceResult file_replace_with_backup(const std::string& target, const std::string& backup,
                                           const std::vector<FilePiece>& pieces) {
    // The last save's removal ends first: two never compete for the disk.
    removal_wait();
    FileReplaceResult status;
    std::string temp;
    status.status.message = temp_write(target, ".tmp", pieces, temp);
    if (!status.status.message.empty()) {
        // The step is the message's first words: "cannot create", "cannot write", ...
        status.step = status.status.message.substr(7, status.status.message.find(' ', 7) - 7);
        return status;
    }
    FileStamp made;
    file_stamp(temp, made);
    // Another program's save between this one's look at the names and its renames would
    // make its own file the backup and this one's the target's, or the other way round, and
    // one of the two maps would have no name left: the names change under the lock alone.
    FileLock lock;
    const std::string locked = file_lock(target, lock);
    if (!locked.empty()) {
        file_remove(temp);
        status.busy = locked == "busy";
        status.step = status.busy ? "wait for another save" : "lock";
        status.status.message = status.busy ? target + " is being saved by another program"
                                     : "cannot lock " + target + ": " + locked;
        return status;
    }
    struct stat st {};
    const bool old_exists = ::lstat(target.c_str(), &st) == 0;
    const bool older_exists = ::lstat(backup.c_str(), &st) == 0;
    std::string older;   // a second name of the older backup, until the new file is in place
    std::string kept;    // the old target's second name, before it becomes the backup
    if (old_exists) {
        if (older_exists) {
            std::string failed = keep_under_new_name(backup, backup, ".old", older);
            if (!failed.empty()) {
                file_unlock(lock);
                file_remove(temp);
                status.step = "keep the older backup";
                status.status.message = "cannot keep the older backup: " + failed;
                return status;
            }
        }
        std::string failed = keep_under_new_name(target, backup, ".tmp", kept);
        if (failed.empty() && !file_rename(kept, backup)) {
            failed = "cannot rename " + kept + " to " + backup;
            file_remove(kept);
        } else if (failed.empty() && ::lstat(kept.c_str(), &st) == 0) {
            // Both names were links of one file already (another program's save made the
            // same backup a moment ago): rename does nothing then, and the spare name goes.
            file_remove(kept);
        }
        if (!failed.empty()) {
            file_unlock(lock);
            file_remove(temp);
            if (!older.empty()) {
                file_remove(older);
            }
            status.step = "back up";
            status.status.message = "cannot back up " + target + ": " + failed;
            return status;
        }
    }
    if (!file_rename(temp, target)) {
        status.step = "rename";
        status.status.message = "cannot rename " + temp + " to " + target;
        file_remove(temp);
        if (old_exists) {
            // The backup already holds the old file again: the older one comes back.
            bool undone = older.empty() ? file_remove(backup) : file_rename(older, backup);
            if (!undone) {
                status.step += ", then restoring the backup";
                status.status.message += older.empty() ? "; the old file is also " + backup
                                                : "; the older backup is " + older;
            }
        }
        file_unlock(lock);
        return status;
    }
    // Opened before the lock is let go: the next program's save may follow at once, and
    // the file read back must be this one. A program that takes no lock may still have put
    // its file in place in between; then this save's file has no name, and it is not done.
    status.reading = file_open_read(target);
    FileStamp now;
    const bool ours = (status.reading != nullptr ? file_stamp_of(status.reading, now)
                                                 : file_stamp(target, now)) &&
                      now.device == made.device && now.inode == made.inode;
    file_unlock(lock);
    status.status.ok = ours;
    status.written = made;
    if (!ours) {
        if (status.reading != nullptr) {
            std::fclose(status.reading);
            status.reading = nullptr;
        }
        status.step = "another program replaced it";
        status.status.message = target + " was replaced by another program during the save";
    } else if (!file_flush_folder(target)) {
        // The new file is in place; only its name may not have reached the disk yet.
        status.step = "flush the folder";
        status.status.message = "the folder of " + target + " cannot be flushed";
    }
    if (!older.empty()) {
        remove_in_background(older);
    }
    return status;
}

void file_wait_removals() {
    removal_wait();
}

std::FILE* file_open_regular(const std::string& path, struct stat* facts, int* error) {
    set_error(error, 0);
    struct stat st {};
    // Looked at before the open: opening a device can act on it, and a pipe's open waits
    // for a writer.
    if (::lstat(path.c_str(), &st) != 0) {
        set_error(error, errno);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        set_error(error, FILE_NOT_REGULAR);
        return nullptr;
    }
    if (environment_refuses(path, "eio:")) {
        set_error(error, EIO);
        return nullptr;
    }
    // Something else may take the name between the look and the open: the open neither
    // follows a link nor waits on a pipe, and what it opened is looked at again.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        set_error(error, errno == ELOOP ? FILE_NOT_REGULAR : errno);
        return nullptr;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        set_error(error, S_ISREG(st.st_mode) ? errno : FILE_NOT_REGULAR);
        ::close(fd);
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "rb");
    if (f == nullptr) {
        set_error(error, errno);
        ::close(fd);
        return nullptr;
    }
    if (facts != nullptr) {
        *facts = st;
    }
    return f;
}

bool file_read_all(std::FILE* stream, std::size_t limit, std::string& bytes, int* error) {
    set_error(error, 0);
    bytes.clear();
    char chunk[65536];
    std::size_t n = 0;
    // One byte past the limit tells a file that grew since its size was taken.
    while (bytes.size() <= limit &&
           (n = std::fread(chunk, 1, std::min(sizeof chunk, limit + 1 - bytes.size()), stream)) >
               0) {
        bytes.append(chunk, n);
    }
    if (std::ferror(stream) != 0) {
        set_error(error, errno != 0 ? errno : EIO);
        return false;
    }
    return bytes.size() <= limit;
}
