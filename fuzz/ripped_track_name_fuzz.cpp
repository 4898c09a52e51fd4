// libFuzzer target: any bytes as a file name in a game's "cd" folder. A name taken as a
// ripped track gives a track from 2 to 99 and is "track", two digits and a known extension.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "sound/ripped_tracks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view name(reinterpret_cast<const char*>(data), size);
    int32_t track = vela::rippedTrackNumber(name);
    if (track == 0) return 0;
    if (track < 2 || track > vela::kCdTracksMax || name.size() < 11 || name.size() > 12) std::abort();
    return 0;
}
