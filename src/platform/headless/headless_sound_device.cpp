/*
 * Mixes sound as time passes and can keep it in memory and in a WAV file instead of playing it.
 * setClock comes first and picks the mode: with a virtual clock, clockMoved mixes on the thread
 * that moves the clock and stops at the wake-ups of streaming threads; with a real one, open
 * starts a thread that catches up regularly. Both ways go through mixUntil and mixFrames.
 */
#include "platform/headless/headless_sound_device.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/sound_timer.h"

namespace vela::platform {

namespace {

constexpr int64_t kMixBlockFrames = 4096;       // the most frames mixed in one go
constexpr int32_t kRealTimeMixPeriodMs = 10;     // how often the real-time mixer catches up
constexpr int64_t kAwake = -1;                   // a timer's wake-up while its thread runs
constexpr uint32_t kWavHeaderBytes = 44;

void putLittleEndian(char* out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The 44-byte header of a RIFF WAV file of `dataBytes` bytes in the output format.
void writeWavHeader(std::ofstream& file, uint32_t dataBytes) {
    char header[kWavHeaderBytes];
    std::memcpy(header, "RIFF", 4);
    // RIFF counts what follows its first 8 bytes: 1000 data bytes give 1036.
    putLittleEndian(header + 4, dataBytes + kWavHeaderBytes - 8, 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    putLittleEndian(header + 16, 16, 4);
    putLittleEndian(header + 20, kOutputFormat.formatTag, 2);
    putLittleEndian(header + 22, kOutputFormat.channels, 2);
    putLittleEndian(header + 24, kOutputFormat.samplesPerSecond, 4);
    putLittleEndian(header + 28, kOutputFormat.averageBytesPerSecond, 4);
    putLittleEndian(header + 32, kOutputFormat.blockAlign, 2);
    putLittleEndian(header + 34, kOutputFormat.bitsPerSample, 2);
    std::memcpy(header + 36, "data", 4);
    putLittleEndian(header + 40, dataBytes, 4);
    // Lets the same function replace the header at the end; after the write the position is 44,
    // where the samples begin.
    file.seekp(0);
    file.write(header, sizeof header);
}

}  // namespace

// A streaming thread's sleep on the virtual timeline: it ends when the device has mixed up
// to its wake-up, and the device mixes no further until the thread sleeps again.
class VirtualStreamTimer final : public StreamTimer {
public:
    // A new timer counts as awake, so the mix stands still from here until its thread first
    // sleeps, is interrupted or finishes.
    explicit VirtualStreamTimer(HeadlessSoundDevice& device) : device_(device) {
        std::lock_guard<std::mutex> guard(device_.timeLock_);
        device_.timers_.push_back(this);
    }

    ~VirtualStreamTimer() override {
        std::lock_guard<std::mutex> guard(device_.timeLock_);
        auto& timers = device_.timers_;
        timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
        device_.timeChanged_.notify_all();
    }

    void sleepMs(int32_t milliseconds) override {
        std::unique_lock<std::mutex> guard(device_.timeLock_);
        if (interrupted) return;
        // Counted from the mixed time, not from the clock, which may already be ahead: at
        // 1,000,000 ticks a second, 50 ms ends 50000 ticks after nowTicks_.
        wake = device_.nowTicks_ + int64_t{std::max(milliseconds, 0)} * device_.clock_->frequency() / 1000;
        device_.timeChanged_.notify_all();
        device_.timeChanged_.wait(guard, [this] { return interrupted || device_.nowTicks_ >= wake; });
        // Set before the lock is released, so the device cannot mix on while the woken thread
        // works.
        wake = kAwake;
        device_.timeChanged_.notify_all();
    }

    // Lasts for good: later sleeps return at once, and the device no longer waits for this thread.
    void interrupt() override {
        std::lock_guard<std::mutex> guard(device_.timeLock_);
        interrupted = true;
        device_.timeChanged_.notify_all();
    }

    void finish() override {
        std::lock_guard<std::mutex> guard(device_.timeLock_);
        finished = true;
        device_.timeChanged_.notify_all();
    }

    // Whether the device must wait for this thread before mixing on (timeLock_ held).
    bool holdsTheMix() const {
        if (finished || interrupted) return false;
        // A wake-up already reached still holds the mix: the thread has been woken but may not
        // have run yet, and mixing on would pass the moment it was to act.
        return wake == kAwake || wake <= device_.nowTicks_;
    }

    int64_t wake = kAwake;
    bool interrupted = false;
    bool finished = false;

private:
    HeadlessSoundDevice& device_;
};

HeadlessSoundDevice::~HeadlessSoundDevice() { close(); }

void HeadlessSoundDevice::setClock(Clock& clock, bool isVirtual, std::string wavPath) {
    clock_ = &clock;
    virtualClock_ = isVirtual;
    wavPath_ = std::move(wavPath);
    // Made at once, so that a path that cannot be written is known before the game runs and
    // a game that plays nothing still leaves a (silent) WAV file.
    if (!wavPath_.empty()) {
        std::ofstream file(wavPath_, std::ios::binary | std::ios::trunc);
        if (file) writeWavHeader(file, 0);
        wavWritable_ = static_cast<bool>(file);
    }
}

SoundResult HeadlessSoundDevice::open() {
    ++opens;
    if (SoundResult result = failureAt(1)) return result;
    if (!clock_) return sound_result::kNoDriver;
    if (open_) return sound_result::kOk;
    open_ = true;
    originTicks_ = clock_->counter();
    nowTicks_ = originTicks_;
    framesMixed_ = 0;
    if (!wavPath_.empty()) {
        wavFile_.open(wavPath_, std::ios::binary | std::ios::trunc);
        wavDataBytes_ = 0;
        if (wavFile_) writeWavHeader(wavFile_, 0);
    }
    // Started last, as the thread uses the origin, the frame count and the file set up above.
    if (!virtualClock_) {
        realTimeRunning_ = true;
        realTimeMixer_ = std::thread([this] { runRealTimeMixer(); });
    }
    return sound_result::kOk;
}

SoundResult HeadlessSoundDevice::setPrimaryFormat(const SoundFormat& format) {
    if (SoundResult result = failureAt(4)) return result;
    const SoundFormat& output = kOutputFormat;
    bool same = format.formatTag == output.formatTag && format.channels == output.channels &&
                format.samplesPerSecond == output.samplesPerSecond && format.bitsPerSample == output.bitsPerSample;
    return same ? sound_result::kOk : sound_result::kBadFormat;
}

void HeadlessSoundDevice::close() {
    if (!open_) return;
    realTimeRunning_ = false;
    // Joined before the file is finished, because that thread writes to it.
    if (realTimeMixer_.joinable()) realTimeMixer_.join();
    finishWavFile();
    open_ = false;
}

SoundResult HeadlessSoundDevice::createBuffer(const BufferDescription& description,
                                              std::unique_ptr<SoundBuffer>& buffer) {
    if (!open_) return sound_result::kUninitialized;
    return mixer_.createBuffer(description, buffer);
}

std::unique_ptr<StreamTimer> HeadlessSoundDevice::makeStreamTimer() {
    if (virtualClock_) return std::make_unique<VirtualStreamTimer>(*this);
    return std::make_unique<RealTimeStreamTimer>();
}

void HeadlessSoundDevice::clockMoved(int64_t ticks) {
    if (!open_ || !virtualClock_) return;
    std::unique_lock<std::mutex> guard(timeLock_);
    for (;;) {
        // Waiting comes before the end test, so that threads woken by the last step finish their
        // work before the clock's move returns. With the mix at 0, a move to 100000 and a wake-up
        // at 30000, the loop mixes to 30000, waits for that thread to sleep again, then mixes on.
        timeChanged_.wait(guard, [this] { return quiet(); });
        if (nowTicks_ >= ticks) return;
        int64_t step = ticks;
        for (const VirtualStreamTimer* timer : timers_) {
            if (!timer->finished && !timer->interrupted && timer->wake > nowTicks_) step = std::min(step, timer->wake);
        }
        guard.unlock();
        mixUntil(step);
        guard.lock();
        // Published only after mixing, so a woken thread finds the sound up to its wake-up already
        // mixed.
        nowTicks_ = step;
        timeChanged_.notify_all();
    }
}

bool HeadlessSoundDevice::quiet() const {
    return std::none_of(timers_.begin(), timers_.end(), [](const VirtualStreamTimer* timer) { return timer->holdsTheMix(); });
}

void HeadlessSoundDevice::mixUntil(int64_t ticks) {
    // Counting from the origin keeps rounding from adding up: were the rate 44100, ten steps of 1
    // ms would reach frame 441, where rounding each step would give 440.
    int64_t target = (ticks - originTicks_) * kOutputRate / clock_->frequency();
    if (target > framesMixed_) mixFrames(target - framesMixed_);
}

void HeadlessSoundDevice::mixFrames(int64_t frames) {
    // 10000 frames go as 4096, 4096 and 1808; the resize makes the capture and the file take just
    // the shorter last block.
    while (frames > 0) {
        int64_t block = std::min(frames, kMixBlockFrames);
        mixBlock_.resize(static_cast<size_t>(block) * kOutputChannels);
        mixer_.mix(mixBlock_.data(), static_cast<int32_t>(block));
        if (keepCapture) captured.insert(captured.end(), mixBlock_.begin(), mixBlock_.end());
        if (wavFile_) {
            // Little-endian hosts write the samples as they are.
            wavFile_.write(reinterpret_cast<const char*>(mixBlock_.data()),
                           static_cast<std::streamsize>(mixBlock_.size() * sizeof(int16_t)));
            wavDataBytes_ += mixBlock_.size() * sizeof(int16_t);
        }
        framesMixed_ += block;
        frames -= block;
    }
}

void HeadlessSoundDevice::runRealTimeMixer() {
    while (realTimeRunning_) {
        // Each pass mixes up to the clock's time, so a late wake-up gives a longer stretch, not a
        // gap.
        mixUntil(clock_->counter());
        std::this_thread::sleep_for(std::chrono::milliseconds(kRealTimeMixPeriodMs));
    }
}

void HeadlessSoundDevice::finishWavFile() {
    if (!wavFile_.is_open()) return;
    // Leaves room for the header bytes added to the size, so the 32-bit field cannot wrap; a
    // longer recording keeps its samples but states this limit.
    constexpr uint64_t kRiffLimit = 0xFFFFFFFFu - kWavHeaderBytes;
    writeWavHeader(wavFile_, static_cast<uint32_t>(std::min(wavDataBytes_, kRiffLimit)));
    wavFile_.close();
}

}  // namespace vela::platform
