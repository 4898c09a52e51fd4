/*
 * Builds a BIN image in memory, sector by sector, together with the text of its cue sheet, then
 * writes both into the folder. The data sectors come first and each audio track follows directly,
 * so one running sector count gives every track's index in the sheet. The samples put into the
 * image are also returned, for a test to compare with what was played.
 */
#include "cd_fixtures.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>

namespace vela::testing {

namespace {

constexpr int32_t kSectorBytes = 2352;
constexpr int32_t kDataBytes = 2048;
constexpr int32_t kLeadIn = 150;  // sectors before the first on every disc

uint8_t bcd(int32_t value) { return static_cast<uint8_t>((value / 10) << 4 | (value % 10)); }

// Takes a sector counted from the start of the BIN, at 75 a second: 16 gives 00:00:16. The lead-in
// is added only in the data sectors' own headers, where sector 0 reads 00:02:00.
std::string msf(int32_t sector) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", sector / 4500, sector / 75 % 60, sector % 75);
    return text;
}

// A mode 1 sector: sync pattern, address and mode, the user data; the error codes left zero.
void putDataSector(std::string& bin, int32_t sector, std::string_view data) {
    std::string raw(kSectorBytes, '\0');
    for (int i = 1; i <= 10; ++i) raw[static_cast<size_t>(i)] = '\xFF';
    int32_t address = sector + kLeadIn;
    raw[12] = static_cast<char>(bcd(address / 4500));
    raw[13] = static_cast<char>(bcd(address / 75 % 60));
    raw[14] = static_cast<char>(bcd(address % 75));
    raw[15] = 1;
    std::copy(data.begin(), data.end(), raw.begin() + 16);
    bin += raw;
}

}  // namespace

TestDisc makeTestDisc(const std::filesystem::path& folder, const std::string& name, const std::string& binName,
                      const std::vector<int32_t>& trackSectors, const std::string& isoImage) {
    TestDisc disc;
    std::string bin;
    // Rounded up so that a partial last sector is kept: 5000 bytes take 3 sectors, the last filled
    // with zeros.
    int32_t dataSectors = isoImage.empty() ? 16 : static_cast<int32_t>((isoImage.size() + kDataBytes - 1) / kDataBytes);
    for (int32_t s = 0; s < dataSectors; ++s) {
        size_t at = static_cast<size_t>(s) * kDataBytes;
        std::string data = at < isoImage.size() ? isoImage.substr(at, kDataBytes) : std::string();
        data.resize(kDataBytes, '\0');
        putDataSector(bin, s, data);
    }
    std::string cue = "FILE \"" + binName + "\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n";
    int32_t sector = dataSectors;
    for (size_t t = 0; t < trackSectors.size(); ++t) {
        char header[64];
        std::snprintf(header, sizeof header, "  TRACK %02d AUDIO\r\n    INDEX 01 ", static_cast<int>(t + 2));
        cue += header + msf(sector) + "\r\n";
        std::vector<int16_t> frames;
        for (int32_t i = 0; i < trackSectors[t] * kSectorFrames; ++i) {
            // The left sample tells the track: track 3 runs from 3000 to 3976. The right one falls
            // by one each frame, so a shifted start shows as a mismatch.
            frames.push_back(static_cast<int16_t>((t + 2) * 1000 + i % 977));
            frames.push_back(static_cast<int16_t>(-(i % 30011)));
        }
        bin.append(reinterpret_cast<const char*>(frames.data()), frames.size() * sizeof(int16_t));
        // Moved only after the bytes are in the BIN, since the move empties the vector.
        disc.audio.push_back(std::move(frames));
        sector += trackSectors[t];
    }
    std::string lowerName = name;
    std::transform(lowerName.begin(), lowerName.end(), lowerName.begin(), [](unsigned char c) { return std::tolower(c); });
    std::ofstream(folder / (lowerName + ".bin"), std::ios::binary) << bin;
    disc.cueSheet = folder / (name + ".cue");
    std::ofstream(disc.cueSheet, std::ios::binary) << cue;
    return disc;
}

}  // namespace vela::testing
