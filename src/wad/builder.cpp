// The WAD builder: the combined WAD of every lump the file WADs provide, written through a
// temporary file so that a failure never leaves a half-written WAD under the name.
#include "wad/builder.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "shell/terminal_text.h"
#include "wad/codec.h"
#include "wad/directory.h"

namespace {

// Lumps are copied in pieces of at most this many bytes, as the game's own tools did.
constexpr int32_t COPY_PIECE = 32768;
// The output is written in runs of up to this many bytes, a whole number of pieces.
constexpr std::size_t GATHER_BYTES = 32 * static_cast<std::size_t>(COPY_PIECE);

// The open WAD that `name` reaches, by its name in any case or as the same file.
const WadFile* open_wad_named(const std::string& name) {
    for (const WadFile* w = wad_directory.wads; w != nullptr; w = w->next) {
        if (::strcasecmp(w->name.c_str(), name.c_str()) == 0 || file_same(w->path, name)) {
            return w;
        }
    }
    return nullptr;
}

WadBuildResult build_failure(WadBuildResult result, std::FILE* out, const std::string& temp,
                             std::string message) {
    if (out != nullptr) {
        std::fclose(out);
    }
    if (!temp.empty()) {
        file_remove(temp);
    }
    result.status = Status{false, std::move(message)};
    return result;
}

}  // namespace

std::string wad_temp_name(const std::string& target) {
    std::string temp = target + ".$$$";
    for (int i = 0; i < 10 && file_exists(temp); ++i) {
        temp = target + ".$$" + std::to_string(i);
    }
    return temp;
}

bool wad_target_read_only(const std::string& target) {
    const std::string path = file_resolve(target);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return false;
    }
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

WadBuildResult wad_build(const std::string& name) {
    WadBuildResult result;
    if (open_wad_named(name) != nullptr) {
        result.status.message = name + " is an open WAD; nothing written";
        return result;
    }
    // A pipe or a device would be replaced by a plain file, a folder cannot be.
    if (file_kind(name) == FileKind::SPECIAL) {
        result.status.message = name + " is not a regular file; nothing written";
        return result;
    }
    report_say(result.report, "Build WAD " + terminal_text(name));
    const WadFile* base = wad_directory.wads;
    if (wad_target_read_only(name)) {
        result.status.message = name + " is read-only; nothing written";
        return result;
    }

    const std::string temp = wad_temp_name(name);
    std::FILE* out = file_create(temp);
    if (out == nullptr) {
        return build_failure(result, nullptr, "", "cannot create " + temp);
    }
    // Lump count and directory offset are placeholders until the data is written.
    WadHeader head = {{'I', 'W', 'A', 'D'}, 12, 12};
    uint8_t header[WAD_HEADER_BYTES];
    wad_header_put(header, head);
    if (!file_write(out, header, sizeof header)) {
        return build_failure(result, out, temp, "cannot write " + temp);
    }

    std::vector<uint8_t> directory;
    // Map lumps are mostly small: pieces are read straight into one large buffer that is
    // written out whenever the next piece would not fit.
    std::vector<uint8_t> gather(GATHER_BYTES);
    std::size_t filled = 0;
    int64_t offset = 12;
    for (const LumpRef* l = wad_directory.head; l != nullptr; l = l->next) {
        if (l->owner == base) {
            continue;
        }
        // The combined WAD's offsets are signed 32-bit numbers.
        if (offset + int64_t{l->size} > INT32_MAX) {
            return build_failure(result, out, temp, "combined WAD would pass 2 GB");
        }
        if (l->size > 0 && (l->owner->stream == nullptr ||
                            std::fseek(l->owner->stream, l->file_position, SEEK_SET) != 0)) {
            return build_failure(result, out, temp,
                                 "cannot read " + lump_name(l) + " of " + l->owner->name);
        }
        int32_t left = l->size;
        while (left > 0) {
            int32_t piece = left > COPY_PIECE ? COPY_PIECE : left;
            std::size_t want = static_cast<std::size_t>(piece);
            // A short read means the file changed under us: stop rather than write a WAD
            // whose lump holds something else.
            if (filled + want > gather.size()) {
                if (!file_write(out, gather.data(), filled)) {
                    return build_failure(result, out, temp, "cannot write " + temp);
                }
                filled = 0;
            }
            if (std::fread(gather.data() + filled, 1, want, l->owner->stream) != want) {
                return build_failure(result, out, temp,
                                     "cannot read " + lump_name(l) + " of " + l->owner->name);
            }
            filled += want;
            left -= piece;
            ++result.pieces;
        }
        // A marker keeps position 0 as the game's WADs give it; data is never there.
        bool keep_zero = l->file_position == 0 && l->size == 0;
        WadDirEntry record = {keep_zero ? 0 : static_cast<int32_t>(offset), l->size, {}};
        std::memcpy(record.name, l->name, 8);
        uint8_t entry[WAD_ENTRY_BYTES];
        wad_entry_put(entry, record);
        directory.insert(directory.end(), entry, entry + WAD_ENTRY_BYTES);
        offset += l->size;
        ++result.lump_count;
    }
    if (!file_write(out, gather.data(), filled) ||
        !file_write(out, directory.data(), directory.size())) {
        return build_failure(result, out, temp, "cannot write " + temp);
    }
    head.lump_count = result.lump_count;
    head.directory_offset = static_cast<int32_t>(offset);
    wad_header_put(header, head);
    if (std::fseek(out, 4, SEEK_SET) != 0 || !file_write(out, header + 4, 8)) {
        return build_failure(result, out, temp, "cannot write " + temp);
    }
    if (!file_flush(out)) {
        return build_failure(result, out, temp, "cannot flush " + temp + " to disk");
    }
    if (std::fclose(out) != 0) {
        return build_failure(result, nullptr, temp, "cannot close " + temp);
    }
    if (!file_rename(temp, name)) {
        return build_failure(result, nullptr, temp, "cannot rename " + temp + " to " + name);
    }
    result.status.ok = true;
    return result;
}
