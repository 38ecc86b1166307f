// Reading and writing the WAD header and directory: the one place where a file's offsets
// and sizes are checked against its size.
#include "wad/codec.h"

#include <sys/stat.h>

#include <bit>
#include <cstring>

#include "platform/bytes.h"

// The directory is read straight into its records, which mirror the 16-byte entries.
static_assert(sizeof(WadDirEntry) == WAD_ENTRY_BYTES && std::endian::native == std::endian::little,
              "directory entries are read as stored");

namespace {

WadDirectoryStatus fault(const char* message) {
    return WadDirectoryStatus{false, message};
}

// Reads the 12 header bytes into `header`; on a sound header, sets `directory_bytes` to the
// directory's length. A position and a size near the 32-bit limit must not wrap: the sums
// are 64-bit.
WadDirectoryStatus header_check(const uint8_t* bytes, int64_t file_size, WadHeader& header,
                                int64_t& directory_bytes) {
    std::memcpy(header.identification, bytes, 4);
    header.lump_count = bytes_i32(bytes + 4);
    header.directory_offset = bytes_i32(bytes + 8);
    if (std::memcmp(bytes, "IWAD", 4) != 0 && std::memcmp(bytes, "PWAD", 4) != 0) {
        return fault("identification is neither IWAD nor PWAD");
    }
    if (header.lump_count < 0) {
        return fault("negative lump count");
    }
    directory_bytes = int64_t{header.lump_count} * int64_t{WAD_ENTRY_BYTES};
    if (header.directory_offset < 0 ||
        int64_t{header.directory_offset} + directory_bytes > file_size) {
        return fault("directory does not lie inside the file");
    }
    return WadDirectoryStatus{true, {}};
}

// Every entry's data lies inside the file: the first that does not is the fault.
WadDirectoryStatus entries_check(const std::vector<WadDirEntry>& entries, int64_t file_size) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const WadDirEntry& e = entries[i];
        char message[80];
        if (e.size < 0) {
            std::snprintf(message, sizeof message, "lump %zu has a negative size", i);
            return fault(message);
        }
        // Markers (size 0) may carry any position; a lump may end exactly at the file's end.
        if (e.size > 0 &&
            (e.file_position < 0 || int64_t{e.file_position} + int64_t{e.size} > file_size)) {
            std::snprintf(message, sizeof message, "lump %zu does not lie inside the file", i);
            return fault(message);
        }
    }
    return WadDirectoryStatus{true, {}};
}

}  // namespace

WadDirectoryStatus wad_directory_parse(const uint8_t* bytes, std::size_t size, WadHeader& header,
                                       std::vector<WadDirEntry>& entries) {
    header = WadHeader{};
    entries.clear();
    if (size < WAD_HEADER_BYTES) {
        return fault("too short for a WAD header");
    }
    const auto file_size = static_cast<int64_t>(size);
    int64_t directory_bytes = 0;
    WadDirectoryStatus status = header_check(bytes, file_size, header, directory_bytes);
    if (!status.ok) {
        return status;
    }
    entries.resize(static_cast<std::size_t>(header.lump_count));
    if (directory_bytes > 0) {
        std::memcpy(entries.data(), bytes + header.directory_offset,
                    static_cast<std::size_t>(directory_bytes));
    }
    return entries_check(entries, file_size);
}

WadDirectoryStatus wad_directory_read(std::FILE* stream, WadHeader& header,
                                      std::vector<WadDirEntry>& entries) {
    header = WadHeader{};
    entries.clear();
    struct stat st {};
    if (::fstat(::fileno(stream), &st) != 0) {
        return fault("cannot be examined");
    }
    const auto file_size = static_cast<int64_t>(st.st_size);
    uint8_t bytes[WAD_HEADER_BYTES];
    if (std::fread(bytes, 1, sizeof bytes, stream) != sizeof bytes) {
        return fault("too short for a WAD header");
    }
    int64_t directory_bytes = 0;
    WadDirectoryStatus status = header_check(bytes, file_size, header, directory_bytes);
    if (!status.ok) {
        return status;
    }
    entries.resize(static_cast<std::size_t>(header.lump_count));
    if (std::fseek(stream, header.directory_offset, SEEK_SET) != 0 ||
        (!entries.empty() &&
         std::fread(entries.data(), WAD_ENTRY_BYTES, entries.size(), stream) != entries.size())) {
        entries.clear();
        return fault("directory cannot be read");
    }
    return entries_check(entries, file_size);
}

void wad_header_put(uint8_t* at, const WadHeader& header) {
    std::memcpy(at, header.identification, 4);
    bytes_put32(at + 4, header.lump_count);
    bytes_put32(at + 8, header.directory_offset);
}

void wad_entry_put(uint8_t* at, const WadDirEntry& entry) {
    bytes_put32(at, entry.file_position);
    bytes_put32(at + 4, entry.size);
    std::memcpy(at + 8, entry.name, 8);
}

void wad_name_set(char (&field)[8], const char* name) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name, strnlen(name, sizeof field));
}
