// Every open, create, rename and delete of the program goes through here. Names that do
// not exist as written are resolved without regard to case, one path component at a time,
// as the users' DOS habits expect.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/status.h"

// The path that `name` reaches on disk: `name` itself when it exists as written, else the
// case-insensitive match of each component; `name` unchanged when nothing matches. When
// only a leading part matches (a file about to be created in an existing folder), that
// part is resolved and the rest is kept as written.
std::string file_resolve(const std::string& name);
bool file_exists(const std::string& name);
// Binary; nullptr on failure (also for a file PLOTWERK_FILE_FAIL=open:NAME or eio:NAME
// names, in tests).
std::FILE* file_open_read(const std::string& name);
// The same, saying why it failed: `*error` is 0 with a stream, else the errno of the
// failure (EISDIR for a folder, EIO for an injected failure).
std::FILE* file_open_read(const std::string& name, int* error);
// An `error` of these functions that means "not a regular file" (a link where none is
// followed, a pipe, device, folder or socket).
constexpr int FILE_NOT_REGULAR = -1;
// The failure means the file is not there (ENOENT, ENOTDIR), not that it is there and
// cannot be read.
bool file_error_missing(int error);
// The failure in words, as the system gives them ("Input/output error").
std::string file_error_text(int error);
std::FILE* file_create(const std::string& name);        // binary, truncating; nullptr on failure
// Everything from the stream's position to its end (a read error ends it early); the
// stream stays open.
std::string file_read_rest(std::FILE* stream);
// Writes all `size` bytes; false when the stream takes fewer.
bool file_write(std::FILE* stream, const void* data, std::size_t size);
bool file_rename(const std::string& from, const std::string& to);
bool file_remove(const std::string& name);
// fflush + fsync; false on failure.
bool file_flush(std::FILE* stream);
// Creates a new file that did not exist (O_CREAT|O_EXCL), binary, for writing; nullptr
// when the name is taken or cannot be created. Two programs never share such a file.
std::FILE* file_create_new(const std::string& name);
// Flushes the folder that holds `name` (its directory entry changes reach the disk).
bool file_flush_folder(const std::string& name);
// Puts exactly these bytes under `name`, whole or not at all: they go to a uniquely named
// temporary beside it (created exclusively), are flushed to disk and renamed over `name`,
// then the folder is flushed. Not ok with a short text naming the failed step; a failure
// leaves `name` as it was and removes the temporary when it can.
Status file_replace_atomic(const std::string& name, const void* data, std::size_t size);
// Both names reach the same file (device and inode), after case-insensitive resolution.
bool file_same(const std::string& a, const std::string& b);
// A second name for the file `from` (a hard link); false when the file system cannot or
// `to` exists.
bool file_link(const std::string& from, const std::string& to);
// What `name` reaches (following links, after case-insensitive resolution).
enum class FileKind { NONE, REGULAR, SPECIAL };   // SPECIAL: folder, pipe, device, socket
FileKind file_kind(const std::string& name);
// The path of the file `name` stands for: resolved without regard to case, then every
// symbolic link followed (also one that points to no file yet). `name` resolved when a
// link cannot be read or the links loop.
std::string file_real_path(const std::string& name);

// A whole file mapped for reading: its bytes without a copy, until file_view_close. A view
// of an empty file has no data and size 0.
struct FileView {
    const uint8_t* data = nullptr;   // the file's bytes
    std::size_t size = 0;            // how many
    int fd = -1;                     // the open file, for pieces copied from it
};
bool file_view_open(const std::string& name, FileView& view);   // false: cannot be read
// The same, saying why it failed as file_open_read does (FILE_NOT_REGULAR for no regular
// file); PLOTWERK_FILE_FAIL=eio:NAME fails it too.
bool file_view_open(const std::string& name, FileView& view, int* error);
void file_view_close(FileView& view);

// Opens exactly `path` (no other case tried: for files whose names the program made) for
// reading when it is a regular file. A link at its last part is not followed and a pipe
// is neither waited on nor read; `facts` (may be nullptr) gets the open file's size and
// times. nullptr with `*error` set when it fails: FILE_NOT_REGULAR, or the errno.
std::FILE* file_open_regular(const std::string& path, struct stat* facts, int* error);
// Reads the stream from its position to its end into `bytes`, when that is at most `limit`
// bytes. False when it is longer (reading stops one byte past the limit) or a read fails
// (`*error` the errno then, else 0).
bool file_read_all(std::FILE* stream, std::size_t limit, std::string& bytes, int* error);

// One piece of a file being written: `size` bytes from memory at `data`, or (data nullptr)
// from the open file `source` at `offset`, read and written in large pieces.
struct FilePiece {
    const void* data = nullptr;
    int source = -1;
    int64_t offset = 0;
    std::size_t size = 0;
};

// What a file is and how it stands: while device, inode, size and modification time are
// the same, no save has replaced or rewritten it.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modified_ns = 0;   // modification time in nanoseconds
    bool operator==(const FileStamp&) const = default;
};
// The stamp of the file `name` reaches (links followed, after case-insensitive resolution);
// false when there is none.
bool file_stamp(const std::string& name, FileStamp& stamp);
// The stamp of the file an open stream reads; false when it cannot be had.
bool file_stamp_of(std::FILE* stream, FileStamp& stamp);

// Saves onto one file take turns: each holds an exclusive advisory lock (flock) on the lock
// file ".NAME.lock" beside the file's real path while it changes the names there. The lock
// file is made when taken and removed when released; one that a killed program left
// behind is only a name, its lock having ended with the program.
struct FileLock {
    int fd = -1;        // the lock file, open and locked; -1 when not held
    std::string path;   // its name
};
// How long file_lock waits for another program's save to end before it gives up.
constexpr int FILE_LOCK_WAIT_MS = 5000;
// Takes the lock of saves onto `target`, waiting up to FILE_LOCK_WAIT_MS while another
// program holds it. "" when held (release it with file_unlock), "busy" when the wait ran
// out, else why the lock file cannot be made.
std::string file_lock(const std::string& target, FileLock& lock);
void file_unlock(FileLock& lock);   // nothing when not held

// A new file beside `target` under a name of this process alone ("TARGET.PID.N" followed
// by `kind`), created exclusively for writing; nullptr with the last name tried in `name`
// when none could be created.
std::FILE* file_create_temp(const std::string& target, const std::string& kind,
                            std::string& name);
// Removes the files beside `target` that file_create_temp made with `kind` for processes
// that no longer run (a program killed in the middle of its work); files of a running
// process, and any other name, are left alone. The names it could not remove.
std::vector<std::string> file_clear_stale(const std::string& target, const std::string& kind);

// What became of file_replace_with_backup.
struct FileReplaceResult {
    Status status;          // ok: the new bytes are in place under the target's name; the
                            //   message is the failed step(s) with the files, when done a
                            //   warning or empty
    bool busy = false;      // not done: another program's save held the target for the
                            //   whole wait (nothing was changed)
    std::string step;       // the failed step in a word or two ("create", "back up", ...)
    FileStamp written;      // when done: the new file, as the rename put it in place
    std::FILE* reading = nullptr;   // when done: the new file open for reading at its start,
                                    //   this save's own even when another follows at once;
                                    //   the caller closes it. nullptr when it cannot be read
};
// Puts `data` under `target` as file_replace_atomic does, keeping the file that was there
// under `backup`: the new bytes go to an exclusive temporary beside the target and are
// flushed; the old target gets the backup name as a second link (a flushed copy where the
// file system has no links) that replaces an older backup in one rename; then the temporary
// is renamed over the target and the folder flushed. At every moment the target holds the
// old or the new file whole and the backup the older or the old one. A failure before the
// last rename restores what was there (the older backup included) and removes the
// temporaries it can. The older backup's blocks are freed in the background after it.
// The steps from the backup link to the last rename are made under the target's file_lock,
// so that two programs' saves follow one another (each backup is the save before); a
// save that finds the target replaced by another program right after its rename is not
// done. A lock that stays held for the whole wait fails the save as `busy`. The new file
// is opened for reading under the lock (`reading`).
FileReplaceResult file_replace_with_backup(const std::string& target, const std::string& backup,
                                           const void* data, std::size_t size);
// The same with the new file made of `pieces` in order.
FileReplaceResult file_replace_with_backup(const std::string& target, const std::string& backup,
                                           const std::vector<FilePiece>& pieces);
// The older backup's blocks are freed in the background once the new file is in place
// (its name is gone already); this waits until that is done, before timing other writes.
void file_wait_removals();

// Failure injection for tests: each counter is the number of calls of that operation to
// let through before one fails (once; the counter then returns to -1). -1: never fail.
// Saving code proves with it that a failed create, write, flush, rename or remove loses
// nothing. Reset with `file_fail = {};`.
struct FileFailures {
    int create = -1;   // file_create calls before one returns nullptr
    int write = -1;    // file_write calls before one returns false
    int flush = -1;    // file_flush calls before one returns false
    int rename = -1;   // file_rename calls before one returns false
    int remove = -1;   // file_remove calls before one returns false
    int link = -1;     // file_link calls before one returns false
    int folder = -1;   // file_flush_folder calls before one returns false
    int open = -1;     // file_open_read calls before one returns nullptr
    int lock = -1;     // file_lock calls before one finds the lock held, without waiting
    int repeat = 0;    // further calls of an operation that fail after its injected failure
    // Calls of any of these operations before the one that kills the process with SIGKILL
    // instead (a crash or power loss in the middle of a save, for a forked child in tests).
    int kill = -1;
};

extern FileFailures file_fail;
