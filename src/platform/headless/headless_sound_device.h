// The headless sound device: the mix goes into memory at the pace of the clock, and
// optionally into a WAV file. With the virtual clock the device mixes only when the clock
// moves, and in steps no longer than the sleeps of the streaming threads, waking each
// thread when its sleep is over and mixing on only once every thread sleeps again: a clock
// that jumps never outruns the refills, and the same run gives the same bytes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/sound_device.h"
#include "platform/sound_mixer.h"

namespace vela::platform {

class VirtualStreamTimer;

class HeadlessSoundDevice final : public SoundDevice {
public:
    HeadlessSoundDevice() = default;
    ~HeadlessSoundDevice() override;
    HeadlessSoundDevice(const HeadlessSoundDevice&) = delete;
    HeadlessSoundDevice& operator=(const HeadlessSoundDevice&) = delete;

    // The clock to follow: virtual (mixed when clockMoved reports it) or real (mixed by a
    // thread of the device's own). `wavPath` empty: no file.
    void setClock(Clock& clock, bool isVirtual, std::string wavPath);
    // Whether the WAV file given to setClock could be made (it holds no sound until the game
    // opens the device); true without one.
    bool wavFileWritable() const { return wavWritable_; }
    // The virtual clock has moved to `ticks`: mixes up to there.
    void clockMoved(int64_t ticks);

    SoundResult open() override;
    SoundResult setPriorityLevel() override { return failureAt(2); }
    SoundResult openPrimaryBuffer() override { return failureAt(3); }
    SoundResult setPrimaryFormat(const SoundFormat& format) override;
    void close() override;
    SoundResult createBuffer(const BufferDescription& description, std::unique_ptr<SoundBuffer>& buffer) override;
    std::unique_ptr<StreamTimer> makeStreamTimer() override;
    void setLineLevel(MixerLine line, int32_t volume, bool muted) override { mixer_.setLineLevel(line, volume, muted); }

    // For tests: the step of bringing the device up that fails (1 to 4, 0 none) and how.
    int32_t failingStep = 0;
    SoundResult failure = sound_result::kNoDriver;
    int32_t opens = 0;  // how often open was asked
    // For tests: keep every mixed frame (left, right) in `captured`.
    bool keepCapture = false;
    std::vector<int16_t> captured;
    int64_t framesMixed() const { return framesMixed_; }
    // The mixer the buffers and the music sources play through.
    SoundMixer& mixer() { return mixer_; }

private:
    friend class VirtualStreamTimer;
    SoundResult failureAt(int32_t step) const { return failingStep == step ? failure : sound_result::kOk; }
    void mixFrames(int64_t frames);
    void mixUntil(int64_t ticks);  // the mix up to `ticks` of the clock
    bool quiet() const;             // every streaming thread sleeps (or has ended); timeLock_ held
    void runRealTimeMixer();
    void finishWavFile();

    Clock* clock_ = nullptr;
    bool virtualClock_ = true;
    std::string wavPath_;
    bool wavWritable_ = true;
    std::ofstream wavFile_;
    uint64_t wavDataBytes_ = 0;

    SoundMixer mixer_;
    bool open_ = false;
    int64_t originTicks_ = 0;
    int64_t framesMixed_ = 0;
    std::vector<int16_t> mixBlock_;

    // The virtual timeline: the ticks mixed so far and the threads' timers.
    std::mutex timeLock_;
    std::condition_variable timeChanged_;
    int64_t nowTicks_ = 0;
    std::vector<VirtualStreamTimer*> timers_;

    std::thread realTimeMixer_;
    std::atomic<bool> realTimeRunning_{false};
};

}  // namespace vela::platform
