// The file layer: opening, creating, renaming and removing files by DOS-style names that
// are resolved without regard to case on a case-sensitive file system.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

FileFailures file_fail;

// Counts a call down; true when this call is the one that must fail.
static bool injected_failure(int& counter) {
    if (counter < 0) {
        return false;
    }
    if (counter == 0) {
        counter = -1;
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

std::FILE* file_open_read(const std::string& name) {
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (f == nullptr && errno == ENOENT) {
        std::string path = file_resolve(name);
        if (path != name) {
            f = std::fopen(path.c_str(), "rb");
        }
    }
    struct stat st {};
    // A directory opens as a stream on Linux but reads nothing; it is no file.
    if (f != nullptr && (::fstat(::fileno(f), &st) != 0 || S_ISDIR(st.st_mode))) {
        std::fclose(f);
        f = nullptr;
    }
    return f;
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

std::string file_replace_atomic(const std::string& name, const void* data, std::size_t size) {
    std::string target = file_resolve(name);
    std::FILE* f = nullptr;
    std::string temp;
    // The process number and a counter make the name unique to this writer; O_EXCL makes
    // sure of it even against a stale file or another program that picked the same name.
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100 && f == nullptr; ++attempt) {
        temp = target + "." + std::to_string(::getpid()) + "." + std::to_string(serial++) + ".tmp";
        f = file_create_new(temp);
        if (f == nullptr && errno != EEXIST) {
            break;
        }
    }
    if (f == nullptr) {
        return "cannot create " + temp;
    }
    bool written = file_write(f, data, size);
    bool flushed = written && file_flush(f);
    bool closed = std::fclose(f) == 0;
    if (!written || !flushed || !closed) {
        file_remove(temp);
        return (written ? "cannot flush " : "cannot write ") + temp;
    }
    if (!file_rename(temp, target)) {
        file_remove(temp);
        return "cannot rename " + temp + " to " + target;
    }
    // The rename is done; a folder that cannot be flushed still holds the new file.
    file_flush_folder(target);
    return "";
}
