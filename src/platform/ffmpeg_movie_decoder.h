// The movie decoder built on FFmpeg's libraries: demuxing, video and sound decoding, colour
// conversion and resampling on one thread per open movie. The file is read through this
// decoder's own input, by the demuxers of movie containers only, and everything a container
// would open besides (play lists, other files, addresses) is refused, so a movie reads
// nothing but its own bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/movie_decoder.h"

namespace vela::platform {

// The largest picture a movie may have (4096 × 4096): a bigger one is refused at opening,
// so that a damaged or hostile file cannot make the queue exhaust memory.
constexpr int64_t kMovieMaxPixels = int64_t{4096} * 4096;
// What the queue of decoded pictures may hold, but never less than the pictures of
// kMovieQueueLeastUs (the movie's sound is read up to that far ahead of what is heard).
constexpr int64_t kMovieQueueBytes = int64_t{48} << 20;
constexpr int64_t kMovieQueueLeastUs = 300'000;
constexpr int32_t kMovieQueueMaxFrames = 30;
// Sound decoded ahead of what was read: ten seconds.
constexpr int32_t kMovieSoundAheadFrames = 44100 * 10;

struct FfmpegMovieOptions {
    bool waitForDecoding = false;  // repeatable runs: the engine waits for the thread
    int32_t decoderThreads = 0;    // the video decoder's own threads; 0 as many as it likes
};

class FfmpegMovieDecoder final : public MovieDecoder {
public:
    explicit FfmpegMovieDecoder(const FfmpegMovieOptions& options) : options_(options) {}
    std::unique_ptr<MovieStream> open(const std::string& hostPath, std::string& error) override;

private:
    FfmpegMovieOptions options_;
};

// The same decoding of a movie held in memory (`bytes` must outlive the stream): the fuzz
// target and the tests of damaged files use it.
std::unique_ptr<MovieStream> openMovieBytes(std::span<const uint8_t> bytes, const FfmpegMovieOptions& options,
                                            std::string& error);

}  // namespace vela::platform
