/*
 * Streams a movie's decoded sound into a looping buffer of four 50 ms segments. The constructor
 * makes the buffer and starts a thread; the thread fills every segment, starts playback, then
 * refills each segment once the play cursor has left it. The destructor joins the thread before it
 * stops the buffer, and the debt in owed_ is touched by that thread alone.
 */
#include "sound/movie_sound.h"

#include <algorithm>
#include <vector>

namespace vela {

namespace {

constexpr uint32_t kFrameBytes = 4;  // two 16-bit channels
constexpr uint32_t kSegmentBytes = kMovieSoundSegmentFrames * kFrameBytes;
constexpr uint32_t kMovieSoundFlags = 0x80C0;  // global focus, volume, pan

}  // namespace

MovieSound::MovieSound(platform::SoundDevice& device, platform::MovieStream& stream, int32_t volume)
    : stream_(stream) {
    platform::BufferDescription description{kMovieSoundFlags, kSegmentBytes * kMovieSoundSegments,
                                            platform::kOutputFormat};
    if (device.createBuffer(description, buffer_) != platform::sound_result::kOk) {
        buffer_.reset();
        return;
    }
    setVolume(volume);
    timer_ = device.makeStreamTimer();
    thread_ = std::thread([this] { run(); });
}

MovieSound::~MovieSound() {
    // Without a buffer no thread was started, and buffer_ and timer_ are null.
    if (!thread_.joinable()) return;
    running_ = false;
    timer_->interrupt();
    thread_.join();
    buffer_->stop();
}

void MovieSound::setVolume(int32_t volume) {
    if (buffer_) buffer_->setVolume(std::clamp(volume, platform::kVolumeMin, platform::kVolumeMax));
}

void MovieSound::fillSegment(uint32_t segment) {
    platform::BufferLock region;
    if (buffer_->lock(segment * kSegmentBytes, kSegmentBytes, region) != platform::sound_result::kOk) return;
    auto* samples = reinterpret_cast<int16_t*>(region.bytes.data());
    int32_t wanted = static_cast<int32_t>(kMovieSoundSegmentFrames);
    std::vector<int16_t> late;
    while (owed_ > 0) {
        // What came too late was heard as silence already: it is read and left out.
        late.resize(static_cast<size_t>(std::min<int64_t>(owed_, wanted)) * 2);
        int32_t skipped = stream_.readSound(late.data(), static_cast<int32_t>(late.size() / 2));
        owed_ -= skipped;
        if (skipped == 0) break;
    }
    int32_t given = owed_ > 0 ? 0 : stream_.readSound(samples, wanted);
    std::fill(samples + 2 * given, samples + 2 * wanted, int16_t{0});
    // With 1500 of 2205 frames ready, 705 become owed; the next fill first reads and drops those
    // 705, then reads its own 2205.
    owed_ += wanted - given;
    buffer_->unlock(region);
}

void MovieSound::run() {
    for (uint32_t segment = 0; segment < kMovieSoundSegments; ++segment) fillSegment(segment);
    buffer_->play(0, true);
    uint32_t next = 0;  // the segment to refill once the play cursor has left it
    while (running_) {
        uint32_t play = 0, write = 0;
        if (buffer_->positions(play, write) == platform::sound_result::kOk) {
            // A segment is 8820 bytes: with next at 0 and the cursor at 9000, segment 0 is
            // refilled and next becomes 1, which holds the cursor and ends the loop. After a long
            // sleep it catches up several segments.
            while (running_ && (play < next * kSegmentBytes || play >= (next + 1) * kSegmentBytes)) {
                fillSegment(next);
                next = (next + 1) % kMovieSoundSegments;
            }
        }
        timer_->sleepMs(kMovieSoundPollMs);
    }
    timer_->finish();
}

}  // namespace vela
