/*
 * Mixes the playing buffers and the added sources into one block of 16-bit stereo per call of mix.
 * createBuffer hands the buffer to its caller and keeps a plain pointer, which the buffer's
 * destructor takes off the list, so the mixer must outlive its buffers. The mixer's one mutex
 * guards buffer states, lists and line gains, so a change lands between two blocks and not inside
 * one. Samples add up in 32 bits: buffers first, then the wave gain over them, then the sources at
 * their own lines' gains, then the master gain, and only the final result is clamped.
 */
#include "platform/sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vela::platform {

namespace {

constexpr int32_t kGainOne = 1 << 16;  // gains are 16.16 fixed point: unity leaves samples as they are
constexpr int32_t kWriteLeadMs = 10;   // how far the write cursor runs ahead of the play cursor
constexpr int kPositionShift = 32;     // cursors are 32.32 fixed point in the buffer's frames

constexpr uint64_t kFractionMask = (uint64_t{1} << kPositionShift) - 1;

// A gain of 0.5 becomes 32768; rounding instead of truncating keeps 1.0 at exactly kGainOne.
int32_t fixedGain(double gain) { return static_cast<int32_t>(std::lround(gain * kGainOne)); }

// The share `fraction` (of 2^32) of the step `difference` between two neighbouring samples,
// rounded to the nearest. A step spans up to the whole 16-bit range (17 bits with its sign),
// so the product needs 64 bits.
int32_t interpolatedStep(int32_t difference, int64_t fraction) {
    constexpr int64_t kHalf = int64_t{1} << (kPositionShift - 1);
    // The shift rounds down, so adding half first gives the nearest value: a step of 3 at the
    // halfway point (fraction 2^31) yields 2, a step of -3 yields -1.
    return static_cast<int32_t>((difference * fraction + kHalf) >> kPositionShift);
}

struct StereoSample {
    int32_t left = 0;
    int32_t right = 0;
};

}  // namespace

// Keeps its samples in their own format and converts them only while mixing. The overrides that
// touch its state take the mixer's lock themselves; playing and mixInto take none and rely on the
// caller holding it, because the mutex is not recursive.
class MixerBuffer final : public SoundBuffer {
public:
    MixerBuffer(SoundMixer& mixer, const BufferDescription& description)
        : mixer_(mixer),
          format_(description.format),
          data_(description.bytes, 0),
          frameCount_(description.bytes / description.format.blockAlign),
          step_((uint64_t{description.format.samplesPerSecond} << kPositionShift) / kOutputRate) {}

    ~MixerBuffer() override {
        // Waits for a running mix to finish, so that mix cannot reach a buffer that is half
        // destroyed.
        std::lock_guard<std::mutex> guard(mixer_.lock_);
        auto& list = mixer_.buffers_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }

    SoundResult play(uint32_t priority, bool looping) override {
        if (priority != 0) return sound_result::kInvalidParameter;
        std::lock_guard<std::mutex> guard(mixer_.lock_);
        // The cursor is left alone: after stop, playing resumes where it was, while a buffer that
        // ran out starts from frame 0, where advance put it.
        playing_ = frameCount_ > 0;
        looping_ = looping;
        return sound_result::kOk;
    }

    SoundResult stop() override {
        std::lock_guard<std::mutex> guard(mixer_.lock_);
        playing_ = false;
        return sound_result::kOk;
    }

    SoundResult positions(uint32_t& play, uint32_t& write) override {
        std::lock_guard<std::mutex> guard(mixer_.lock_);
        uint32_t frame = static_cast<uint32_t>(position_ >> kPositionShift);
        uint32_t lead = format_.samplesPerSecond * kWriteLeadMs / 1000;
        play = frame * format_.blockAlign;
        // The write cursor wraps with the buffer. At 22 050 Hz the lead is 220 frames, so in a
        // buffer of 1000 frames a play cursor at frame 900 gives write frame 120.
        write = static_cast<uint32_t>((uint64_t{frame} + lead) % frameCount_) * format_.blockAlign;
        return sound_result::kOk;
    }

    SoundResult lock(uint32_t offset, uint32_t bytes, BufferLock& region) override {
        std::lock_guard<std::mutex> guard(mixer_.lock_);
        if (locked_) return sound_result::kInvalidCall;
        // The offset is checked before the subtraction, which would otherwise wrap around; adding
        // offset and bytes instead could overflow 32 bits.
        if (bytes == 0 || offset > data_.size() || bytes > data_.size() - offset) return sound_result::kInvalidParameter;
        // The caller writes into a copy, so the mix goes on reading the old bytes without a race.
        // The copy starts with the current content, so bytes the caller leaves alone come back
        // unchanged.
        staging_.assign(data_.begin() + offset, data_.begin() + offset + bytes);
        locked_ = true;
        region.offset = offset;
        region.bytes = std::span<uint8_t>(staging_);
        return sound_result::kOk;
    }

    SoundResult unlock(const BufferLock& region) override {
        std::lock_guard<std::mutex> guard(mixer_.lock_);
        // The region is recognised by the address and size of the staging copy that lock handed
        // out.
        if (!locked_ || region.bytes.data() != staging_.data() || region.bytes.size() != staging_.size()) {
            return sound_result::kInvalidParameter;
        }
        std::memcpy(data_.data() + region.offset, staging_.data(), staging_.size());
        locked_ = false;
        return sound_result::kOk;
    }

    SoundResult setVolume(int32_t volume) override {
        if (volume < kVolumeMin || volume > kVolumeMax) return sound_result::kInvalidParameter;
        std::lock_guard<std::mutex> guard(mixer_.lock_);
        volume_ = volume;
        updateGains();
        return sound_result::kOk;
    }

    SoundResult setPan(int32_t pan) override {
        if (pan < kPanLeft || pan > kPanRight) return sound_result::kInvalidParameter;
        std::lock_guard<std::mutex> guard(mixer_.lock_);
        pan_ = pan;
        updateGains();
        return sound_result::kOk;
    }

    SoundResult restore() override { return sound_result::kOk; }  // memory of this mixer is never lost

    bool playing() const { return playing_; }

    // Adds `frames` output frames of this buffer into `sums` (left, right pairs). The
    // mixer's lock is held.
    void mixInto(int32_t* sums, int32_t frames) {
        bool wide = format_.bitsPerSample == 16;
        if (format_.channels == 2) {
            // A step of exactly one frame means 44 100 Hz. Mono or 8-bit sound at that rate still
            // goes through the resampler, where the fraction stays 0 and the samples pass without
            // interpolation.
            if (wide && step_ == uint64_t{1} << kPositionShift) return mixSameRateStereo(sums, frames);
            return wide ? mixResampled<16, 2>(sums, frames) : mixResampled<8, 2>(sums, frames);
        }
        return wide ? mixResampled<16, 1>(sums, frames) : mixResampled<8, 1>(sums, frames);
    }

private:
    // The common case of streamed music: no resampling, one frame in for one frame out.
    void mixSameRateStereo(int32_t* sums, int32_t frames) {
        int32_t done = 0;
        while (done < frames && playing_) {
            uint32_t frame = static_cast<uint32_t>(position_ >> kPositionShift);
            // A run ends at the end of the block or of the buffer, whichever is nearer. With 100
            // frames wanted and 30 left in a looping buffer, the first run takes 30, advance wraps
            // the cursor, and the next run takes up to 70 from frame 0.
            int32_t run = static_cast<int32_t>(std::min<uint64_t>(frames - done, frameCount_ - frame));
            const uint8_t* bytes = data_.data() + size_t{frame} * 4;
            // A sample of at most 2^15 times a gain of at most 2^16: the product fits 32 bits.
            for (int32_t i = 0; i < run; ++i) {
                int16_t left, right;
                std::memcpy(&left, bytes + 4 * i, 2);
                std::memcpy(&right, bytes + 4 * i + 2, 2);
                sums[2 * (done + i)] += (left * gainLeft_) >> 16;
                sums[2 * (done + i) + 1] += (right * gainRight_) >> 16;
            }
            done += run;
            advance(uint64_t(run) << kPositionShift);
        }
    }

    // Any other rate or format: each output frame interpolated linearly between the two
    // source frames around the cursor, in one loop per format.
    template <int Bits, int Channels>
    void mixResampled(int32_t* sums, int32_t frames) {
        for (int32_t i = 0; i < frames && playing_; ++i) {
            uint32_t frame = static_cast<uint32_t>(position_ >> kPositionShift);
            int64_t fraction = static_cast<int64_t>(position_ & kFractionMask);
            // The last frame has no successor: a looping buffer blends towards frame 0, so the
            // seam is smooth, and a one-shot buffer holds its last sample.
            uint32_t next = frame + 1 < frameCount_ ? frame + 1 : (looping_ ? 0 : frame);
            StereoSample a = sampleAt<Bits, Channels>(frame);
            StereoSample b = sampleAt<Bits, Channels>(next);
            int32_t left = a.left + interpolatedStep(b.left - a.left, fraction);
            int32_t right = a.right + interpolatedStep(b.right - a.right, fraction);
            sums[2 * i] += static_cast<int32_t>((int64_t{left} * gainLeft_) >> 16);
            sums[2 * i + 1] += static_cast<int32_t>((int64_t{right} * gainRight_) >> 16);
            advance(step_);
        }
    }

    // Moves the cursor; at the end a looping buffer wraps, another stops.
    void advance(uint64_t amount) {
        position_ += amount;
        uint64_t end = uint64_t{frameCount_} << kPositionShift;
        if (position_ < end) return;
        if (looping_) {
            // The remainder keeps the overshoot, fraction included, so a loop does not drift; it
            // also covers a step longer than a very short buffer.
            position_ %= end;
        } else {
            playing_ = false;
            position_ = 0;
        }
    }

    // The frame's samples as 16 bits (8-bit samples are unsigned, centred on 128); a mono
    // frame on both sides.
    template <int Bits, int Channels>
    StereoSample sampleAt(uint32_t frame) const {
        const uint8_t* bytes = data_.data() + size_t{frame} * (Bits / 8 * Channels);
        auto channel = [&](int index) -> int32_t {
            if constexpr (Bits == 8) {
                // 0 becomes -32768, 128 becomes 0 and 255 becomes 32512, so both sample widths
                // share one scale and the same gains.
                return (int32_t{bytes[index]} - 128) << 8;
            } else {
                int16_t value;
                std::memcpy(&value, bytes + 2 * index, 2);
                return value;
            }
        };
        int32_t left = channel(0);
        if constexpr (Channels == 2) {
            return StereoSample{left, channel(1)};
        } else {
            return StereoSample{left, left};
        }
    }

    // Both gains depend on volume and pan together, so either setter recomputes the pair. Doing it
    // here keeps the floating-point work out of the mixing loops.
    void updateGains() {
        double gain = volumeGain(volume_);
        PanGains pan = panGains(pan_);
        gainLeft_ = fixedGain(gain * pan.left);
        gainRight_ = fixedGain(gain * pan.right);
    }

    SoundMixer& mixer_;
    SoundFormat format_;
    std::vector<uint8_t> data_;
    // What BufferLock::bytes points into; it must not be resized while locked_ is set.
    std::vector<uint8_t> staging_;
    uint32_t frameCount_;
    // Source frames per output frame in 32.32: 22 050 Hz gives 2^31, half a frame.
    uint64_t step_;
    // Stays below frameCount_ << 32 between calls, so its whole part is a valid frame index.
    uint64_t position_ = 0;
    bool playing_ = false;
    bool looping_ = false;
    bool locked_ = false;
    int32_t volume_ = 0;
    int32_t pan_ = 0;
    int32_t gainLeft_ = kGainOne;
    int32_t gainRight_ = kGainOne;
};

SoundMixer::~SoundMixer() = default;

SoundResult SoundMixer::createBuffer(const BufferDescription& description, std::unique_ptr<SoundBuffer>& buffer) {
    if (!playableFormat(description.format)) return sound_result::kBadFormat;
    if (description.bytes < kBufferBytesMin || description.bytes > kBufferBytesMax ||
        description.bytes % description.format.blockAlign != 0) {
        return sound_result::kInvalidParameter;
    }
    auto made = std::make_unique<MixerBuffer>(*this, description);
    {
        std::lock_guard<std::mutex> guard(lock_);
        buffers_.push_back(made.get());
    }
    // Outside the lock on purpose: the assignment may destroy a buffer the caller held before, and
    // that destructor takes the same mutex.
    buffer = std::move(made);
    return sound_result::kOk;
}

void SoundMixer::mix(int16_t* output, int32_t frames) {
    std::lock_guard<std::mutex> guard(lock_);
    sums_.assign(static_cast<size_t>(frames) * kOutputChannels, 0);
    for (MixerBuffer* buffer : buffers_) {
        if (buffer->playing()) buffer->mixInto(sums_.data(), frames);
    }
    // Must come before mixSources, while the sums hold nothing but buffers; later it would turn
    // the wave line's level on the sources too.
    applyLineGain(MixerLine::Wave, sums_.data(), sums_.size());
    mixSources(frames);
    applyLineGain(MixerLine::Master, sums_.data(), sums_.size());
    for (size_t i = 0; i < sums_.size(); ++i) {
        // Clamping only here lets loud sounds cancel or be turned down by the master level before
        // anything is clipped.
        output[i] = static_cast<int16_t>(std::clamp<int32_t>(sums_[i], INT16_MIN, INT16_MAX));
    }
}

int32_t SoundMixer::playingCount() {
    std::lock_guard<std::mutex> guard(lock_);
    return static_cast<int32_t>(std::count_if(buffers_.begin(), buffers_.end(),
                                              [](const MixerBuffer* buffer) { return buffer->playing(); }));
}

void SoundMixer::addSource(MixerSource& source, MixerLine line) {
    std::lock_guard<std::mutex> guard(lock_);
    sources_.push_back(SourceEntry{&source, line});
}

void SoundMixer::removeSource(MixerSource& source) {
    // Once this returns, no render call on the source is running or will follow from this entry,
    // so its owner may destroy it.
    std::lock_guard<std::mutex> guard(lock_);
    std::erase_if(sources_, [&](const SourceEntry& entry) { return entry.source == &source; });
}

void SoundMixer::setLineLevel(MixerLine line, int32_t volume, bool muted) {
    std::lock_guard<std::mutex> guard(lock_);
    // The added bit is 1 from 32768 up: 65535 becomes 65536, 32768 becomes 32769, and 32767 stays.
    int32_t level = std::clamp(volume, 0, kLineVolumeMax);
    // 0..65535 onto 0..65536, so that the full level is exactly unity.
    lineGains_[static_cast<int32_t>(line)] = muted ? 0 : level + (level >> 15);
}

// Each source's frames at its line's level, added to the sums. The lock is held.
void SoundMixer::mixSources(int32_t frames) {
    size_t count = static_cast<size_t>(frames) * kOutputChannels;
    sourceBlock_.resize(count);
    lineSums_.resize(count);
    for (const SourceEntry& entry : sources_) {
        // Runs with the mixer's lock held, so a source must not call the mixer's locking methods
        // from here. It must also fill the whole block, which is not cleared between sources.
        entry.source->render(sourceBlock_.data(), frames);
        std::copy(sourceBlock_.begin(), sourceBlock_.end(), lineSums_.begin());
        applyLineGain(entry.line, lineSums_.data(), count);
        for (size_t i = 0; i < count; ++i) sums_[i] += lineSums_[i];
    }
}

void SoundMixer::applyLineGain(MixerLine line, int32_t* sums, size_t count) const {
    int32_t gain = lineGains_[static_cast<int32_t>(line)];
    if (gain == kGainOne) return;
    // A sum of several buffers can exceed 16 bits, so its product with the gain needs 64.
    for (size_t i = 0; i < count; ++i) sums[i] = static_cast<int32_t>((int64_t{sums[i]} * gain) >> 16);
}

}  // namespace vela::platform
