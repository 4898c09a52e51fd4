// libFuzzer target: any bytes as a movie file: the container probe, the streams, the first
// picture, then two seconds of pictures and sound taken as a playing movie takes them and a
// seek back. Nothing may crash, hang, leak, or give a picture whose pixels do not match its
// size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "platform/ffmpeg_movie_decoder.h"

namespace {

constexpr int64_t kStepUs = 100'000;
constexpr int64_t kPlayedUs = 2'000'000;
constexpr int32_t kSoundFramesPerStep = 4410;

void playSome(vela::platform::MovieStream& stream) {
    vela::platform::MovieFrame frame;
    std::vector<int16_t> sound(2 * kSoundFramesPerStep);
    for (int64_t time = 0; time <= kPlayedUs; time += kStepUs) {
        if (stream.takeDueFrame(time, frame) &&
            frame.pixels.size() != static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height)) {
            std::abort();
        }
        stream.readSound(sound.data(), kSoundFramesPerStep);
        if (stream.finished(time)) break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto stream = vela::platform::openMovieBytes(std::span<const uint8_t>(data, size),
                                                 vela::platform::FfmpegMovieOptions{.waitForDecoding = true, .decoderThreads = 1},
                                                 error);
    if (!stream) return 0;
    stream->play(0, INT64_MAX, true);
    playSome(*stream);
    stream->play(3, INT64_MAX, true);
    playSome(*stream);
    return 0;
}
