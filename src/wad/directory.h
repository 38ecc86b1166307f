// The open WADs and the one merged, ordered lump directory over them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/report.h"
#include "platform/status.h"
#include "wad/codec.h"

// One open WAD; records form the open-WAD list in the order the WADs were first opened.
struct WadFile {
    WadFile* next = nullptr;              // next record of the open-WAD list
    std::string name;                     // the name it was opened under, as the user gave it
    std::string path;                     // where it lies: the name, unless the main WAD
                                          // was found on the WAD search path
    std::FILE* stream = nullptr;          // opened for reading, binary
    char identification[4] = {};          // "IWAD" or "PWAD"
    int32_t lump_count = 0;               // as read
    int32_t directory_offset = 0;         // as read
    std::vector<WadDirEntry> directory;   // lump_count entries, as read
    bool save_backup = false;             // a save moved its file to the backup name; the
                                          // next save's backup may replace that file
};

// One entry of the merged directory.
struct LumpRef {
    LumpRef* next = nullptr;     // next entry in directory order
    WadFile* owner = nullptr;    // the WAD whose stream holds the bytes
    int32_t file_position = 0;   // offset of the data in the owner's file
    int32_t size = 0;            // bytes
    char name[8] = {};           // as in the owner's directory
    uint64_t order = 0;          // grows along the list: which of two entries comes first
};

struct MergedDirectory {
    WadFile* wads = nullptr;   // head of the open-WAD list; the first record is the base
    LumpRef* head = nullptr;   // first entry of the merged directory
    LumpRef* tail = nullptr;   // last entry, where additions go
    bool base_merged = false;  // the first WAD has been merged
    bool e3m1_merged = false;  // a Doom-format "E3M1" is merged: maps are named ExMy
};

extern MergedDirectory wad_directory;

// Opens (or opens again) one WAD and reads its header and directory. A file that cannot
// be opened, has a bad identification or a malformed directory gives nullptr and leaves
// every open WAD as it was; `fault`, when given, then holds the line for standard error
// saying what is wrong ("NAME: what is wrong"). `path` (default: the name) is where the file
// is opened; the record keeps both.
WadFile* wad_open(const std::string& name, const std::string& path = {}, Status* fault = nullptr);
// What became of a merge.
enum class WadMergeOutcome {
    MERGED,        // the WAD's lumps are in the merged directory
    MISSING,       // no file of that name: "%s no exist"
    UNREADABLE,    // the file is there but cannot be read: "%s cannot be read: REASON"
    NOT_REGULAR,   // a pipe, device, folder or socket: "%s is not a regular file"
    DAMAGED,       // no sound WAD: "NAME: what is wrong" on standard error
};
struct WadMergeResult {
    WadMergeOutcome outcome = WadMergeOutcome::MERGED;
    Status status;   // ok when MERGED; else the failure's line, as the report has it
    Report report;   // every line of the merge in order, the failure's line last
};
// Opens a WAD and merges its lumps, reporting "Open %s", "   Add %s" and "   Update %s".
// A file that does not exist reports "%s no exist" and changes nothing; one that exists but
// cannot be opened for reading (a disk error, no permission) says so with the system's
// reason and changes nothing either. Lines name `name`; the file is read from `path`
// (default: the name).
// A name that reaches a pipe, device, folder or socket reports "%s is not a regular file"
// and changes nothing. A file that is no sound WAD (short, bad identification, a directory
// or lump outside the file) reports "Open %s", one line for standard error saying what is
// wrong, and changes nothing. Names from the file and the WAD are given with terminal
// escapes. Prints nothing: the caller prints the report and decides what a failure means
// (the start ends, the console goes on).
WadMergeResult wad_merge(const std::string& name, const std::string& path = {});
// wad_merge on a stream already open for reading at the file's start (the one a save read
// its file back through, so that no other file can take its place in between), which it
// takes over; MERGED or DAMAGED.
WadMergeResult wad_merge_opened(const std::string& name, const std::string& path,
                                std::FILE* stream);
// Where the main WAD lies: `name` itself when it has a directory part or exists in the
// current directory; else the first of $DOOMWADDIR, each directory of $DOOMWADPATH,
// /usr/share/games/doom and /usr/local/share/games/doom that holds it; else `name`.
std::string wad_find_main(const std::string& name);
// Where a file WAD lies (-file, "file" in Plotwerk.inf, the console's L): `name` itself
// when it is absolute or exists as given; else the first of $DOOMWADDIR and each directory
// of $DOOMWADPATH that holds it; else `name`.
std::string wad_find_file(const std::string& name);
// Closes and forgets every open WAD that no entry refers to.
void wad_release_orphans();
// First entry at or after `start` whose name equals `name` over at most 8 characters;
// nullptr when there is none or `start` is nullptr.
LumpRef* lump_find(LumpRef* start, const char* name);
// Positions the WAD's stream `position` bytes from the start of its file.
void wad_seek(WadFile* wad, int32_t position);
// Reads `count` bytes from the stream's position; returns the number of bytes read.
std::size_t wad_read(WadFile* wad, void* destination, std::size_t count);
// Reads a whole lump into a buffer; an empty buffer for a missing or empty lump.
std::vector<uint8_t> lump_read(const LumpRef* lump);
// Whether `name` (8 characters, NUL-filled) is one of the lumps that belong to the map whose
// marker precedes them: the Doom layout's ten, Hexen's and UDMF's.
bool wad_is_map_lump(const char* name);
// The entry's name as a terminated text of at most 8 characters.
std::string lump_name(const LumpRef* lump);
// Forgets every WAD and entry (tests only; the program never frees the directory).
void wad_reset();
