/*
 * Finds one top-level folder of an ISO 9660 data track and copies it to host files. copyDiscFolder
 * opens the image by one of two routes and wraps it in a DataTrack, list and read functions with a
 * byte limit, so the copying code need not know which route it is on. copyFrom picks the folder
 * and looks for the probe file in it, then copyFolder walks down from there. The entry count and
 * byte total run on through the whole walk. The first failure ends it, and what was written by
 * then stays in place.
 */
#include "platform/disc_data_track.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include <cdio/iso9660.h>

#include "platform/disc_image.h"

namespace vela::platform {

namespace {

// The matched folder is depth 0, so a folder at depth 17 fails the whole copy. This ends the
// recursion when a folder's record points back at one of its parents.
constexpr int32_t kFolderDepthMax = 16;
constexpr size_t kEntriesMax = 100000;  // far beyond a game disc; a hostile image stops here
constexpr uint32_t kSectorsACopy = 256;

// Both spellings are needed: `raw` goes back to the library to list a folder, `name` becomes the
// host file's name.
struct Entry {
    std::string raw;   // as the track stores it: how paths to it are spelled
    std::string name;  // lower case, without the version: how it is copied
    bool folder = false;
    lsn_t lsn = 0;
    uint32_t size = 0;
};

// One way of reading the data track: a disc through the CD library, or a plain .iso file.
struct DataTrack {
    // Both functions hold references to the opened image, so a DataTrack must not outlive it.
    // `out` needs room for `sectors` whole blocks.
    std::function<bool(const std::string& path, std::vector<Entry>& entries)> list;
    std::function<bool(lsn_t lsn, uint32_t sectors, uint8_t* out)> read;
    // The bytes the track can hold: files whose sizes add up to more point at the same data
    // again and again, and are refused before they fill the disk.
    uint64_t bytesMax = 0;
};

std::string lowerCase(std::string text) {
    // The cast matters: std::tolower is undefined for negative values, which bytes above 127 are
    // where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool equalIgnoringCase(const std::string& a, const std::string& b) { return lowerCase(a) == lowerCase(b); }

// Takes ownership of `list` and frees it; the names are copied into `entries` first. A null list
// is a failed read, while an empty folder gives true and adds nothing.
bool listOf(CdioList_t* list, std::vector<Entry>& entries) {
    if (!list) return false;
    for (CdioListNode_t* node = _cdio_list_begin(list); node; node = _cdio_list_node_next(node)) {
        auto* stat = static_cast<iso9660_stat_t*>(_cdio_list_node_data(node));
        std::string raw = stat->filename;
        // ISO 9660 names a folder's own record with byte 0 and its parent's with byte 1. Left in,
        // they would show up as subfolders.
        if (raw == "." || raw == ".." || raw.empty() || raw[0] == '\0' || raw[0] == '\1') continue;
        std::vector<char> translated(raw.size() + 1);
        // Turns a name such as README.TXT;1 into readme.txt. The result is no longer than the raw
        // name, so that size plus the terminator is enough.
        iso9660_name_translate(raw.c_str(), translated.data());
        entries.push_back(Entry{raw, lowerCase(translated.data()), stat->type == iso9660_stat_s::_STAT_DIR, stat->lsn, stat->size});
    }
    iso9660_filelist_free(list);
    return true;
}

// Copies `entries` of `path` below `into`; false when reading failed.
bool copyFolder(const DataTrack& track, const std::string& path, const std::filesystem::path& into, int32_t depth,
                size_t& entriesSeen, uint64_t& bytesCopied, std::string& error) {
    std::vector<Entry> entries;
    if (depth > kFolderDepthMax || !track.list(path, entries)) {
        error = "the folder " + path + " of the data track cannot be read";
        return false;
    }
    std::error_code code;
    std::filesystem::create_directories(into, code);
    for (const Entry& entry : entries) {
        // Counted before names are skipped, and `entriesSeen` is shared by all levels, so the
        // limit holds for the whole tree and not for each folder.
        if (++entriesSeen > kEntriesMax) {
            error = "the data track holds too many files";
            return false;
        }
        // A name that would step out of the copy is left out.
        if (entry.name.find_first_of("/\\") != std::string::npos || entry.name == "." || entry.name == "..") continue;
        if (entry.folder) {
            if (!copyFolder(track, path + "/" + entry.raw, into / entry.name, depth + 1, entriesSeen, bytesCopied, error)) {
                return false;
            }
            continue;
        }
        bytesCopied += entry.size;
        // Checked before the file is opened, from the size its record claims. The sum cannot
        // overflow: 100000 entries of under 4 GiB each stay far below 64 bits.
        if (bytesCopied > track.bytesMax) {
            error = "the files of the data track add up to more than the image holds";
            return false;
        }
        std::ofstream out(into / entry.name, std::ios::binary | std::ios::trunc);
        std::vector<uint8_t> buffer(static_cast<size_t>(kSectorsACopy) * ISO_BLOCKSIZE);
        uint32_t left = entry.size;
        lsn_t lsn = entry.lsn;
        while (left > 0) {
            // Whole sectors are read but only the file's own bytes are written. A file of 600000
            // bytes takes 256 sectors (524288 bytes), then 37 sectors for the 75712 left, of which
            // the last 64 bytes read are dropped. An empty file skips the loop and is still
            // created.
            uint32_t sectors = std::min<uint32_t>(kSectorsACopy, (left + ISO_BLOCKSIZE - 1) / ISO_BLOCKSIZE);
            if (!track.read(lsn, sectors, buffer.data())) {
                error = "the file " + path + "/" + entry.name + " of the data track cannot be read";
                return false;
            }
            uint32_t bytes = std::min<uint32_t>(left, sectors * ISO_BLOCKSIZE);
            out.write(reinterpret_cast<const char*>(buffer.data()), bytes);
            left -= bytes;
            lsn += static_cast<lsn_t>(sectors);
        }
        if (!out) {
            error = "the copy of " + path + "/" + entry.name + " cannot be written";
            return false;
        }
    }
    return true;
}

// The first folder that matches and can be listed decides: without the probe file in it the answer
// is false, with `error` left untouched, as it is when no folder matches.
bool copyFrom(const DataTrack& track, const std::string& folderName, const std::string& probeName,
              const std::filesystem::path& target, std::string& error) {
    std::vector<Entry> root;
    if (!track.list("/", root)) {
        error = "the image has no ISO 9660 data track";
        return false;
    }
    for (const Entry& folder : root) {
        if (!folder.folder || !equalIgnoringCase(folder.name, folderName)) continue;
        std::vector<Entry> inside;
        if (!track.list("/" + folder.raw, inside)) continue;
        bool probed = false;
        for (const Entry& file : inside) probed = probed || (!file.folder && equalIgnoringCase(file.name, probeName));
        if (!probed) return false;
        size_t entriesSeen = 0;
        uint64_t bytesCopied = 0;
        // The top folder takes its name from `folderName` in lower case, so the copy's place does
        // not depend on the image's spelling.
        return copyFolder(track, "/" + folder.raw, target / lowerCase(folderName), 0, entriesSeen, bytesCopied, error);
    }
    return false;
}

}  // namespace

bool copyDiscFolder(const std::string& imagePath, const std::string& folderName, const std::string& probeName,
                    const std::string& target, std::string& error) {
    std::filesystem::path image(imagePath);
    std::error_code code;
    if (equalIgnoringCase(image.extension().string(), ".iso")) {
        // The deleter closes the image on each way out, after copyFrom has finished with the
        // functions below that refer to it.
        std::unique_ptr<iso9660_t, bool (*)(iso9660_t*)> iso(iso9660_open(imagePath.c_str()), iso9660_close);
        if (!iso) {
            error = "the image " + imagePath + " cannot be read";
            return false;
        }
        DataTrack track{
            [&](const std::string& path, std::vector<Entry>& entries) {
                return listOf(iso9660_ifs_readdir(iso.get(), path.c_str()), entries);
            },
            [&](lsn_t lsn, uint32_t sectors, uint8_t* out) {
                long bytes = iso9660_iso_seek_read(iso.get(), out, lsn, sectors);
                // A short read counts as a failure, so a file whose sectors run past the end of
                // the image is reported and not padded.
                return bytes == static_cast<long>(sectors) * ISO_BLOCKSIZE;
            },
            std::filesystem::file_size(image, code)};
        return copyFrom(track, folderName, probeName, target, error);
    }
    std::unique_ptr<DiscImage> disc = DiscImage::openImage(imagePath, error);
    if (!disc) return false;
    // The same walk over an image opened through DiscImage. The limit comes from the disc's last
    // sector: 300000 sectors allow 614400000 bytes. A negative answer, the library's sign of
    // failure, becomes 0, so any file that is not empty is then refused.
    DataTrack track{
        [&](const std::string& path, std::vector<Entry>& entries) {
            return listOf(iso9660_fs_readdir(disc->cdio(), path.c_str()), entries);
        },
        [&](lsn_t lsn, uint32_t sectors, uint8_t* out) {
            return cdio_read_data_sectors(disc->cdio(), out, lsn, ISO_BLOCKSIZE, sectors) == DRIVER_OP_SUCCESS;
        },
        uint64_t{static_cast<uint32_t>(std::max<lsn_t>(0, cdio_get_disc_last_lsn(disc->cdio())))} * ISO_BLOCKSIZE};
    return copyFrom(track, folderName, probeName, target, error);
}

}  // namespace vela::platform
