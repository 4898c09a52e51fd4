// The one movie a game may have open: the decoded stream, its sound in the mix, where it is
// asked to lie and where it lies, and the range playing. The movie counts as shown from
// moviePlay until movieStop, also when its file could not be opened (nothing is then drawn).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/movie_decoder.h"
#include "platform/platform.h"
#include "sound/movie_sound.h"

namespace vela {

// The requested placement in game-screen coordinates; x < 0 asks for the natural size,
// centred.
struct MovieRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

struct MovieState {
    bool shown = false;
    MovieRect movieRect;
    // Declared before the sound, which reads it: destroyed after.
    std::unique_ptr<platform::MovieStream> stream;
    std::unique_ptr<MovieSound> sound;
    int32_t volume = 0;
    int32_t rangeStartMs = 0;  // clockMs() when the range began
    platform::ScreenRect placed;  // where the picture lies, in game-screen pixels
    platform::MovieFrame picture;  // the picture shown last, shown again where it is placed anew
};

}  // namespace vela
