// Disc images made in the tests: a BIN file of a data track and audio tracks, with its cue
// sheet, and the audio of each track to compare with.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vela::testing {

inline constexpr int32_t kSectorFrames = 588;

struct TestDisc {
    std::filesystem::path cueSheet;
    std::vector<std::vector<int16_t>> audio;  // audio[n - 2]: track n's frames, 16-bit stereo
};

// "NAME.cue" and its BIN in `folder`: track 1 a data track of `dataSectors` sectors (the
// sectors of `isoImage` when given), then an audio track of each length in `trackSectors`,
// whose frames tell their track and index. `binName` is how the sheet names its BIN file; the
// file itself is "name.bin" in lower case.
TestDisc makeTestDisc(const std::filesystem::path& folder, const std::string& name, const std::string& binName,
                      const std::vector<int32_t>& trackSectors, const std::string& isoImage = {});

}  // namespace vela::testing
