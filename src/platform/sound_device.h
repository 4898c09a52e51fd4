// The sound device: secondary buffers that play looping or once and are mixed into one
// output stream. Volume, pan, priority, result codes and formats are those of the original
// system's sound service, so that the engine passes the scripts' numbers through unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace vela::platform {

// The result of a device or buffer operation: 0 success, otherwise one of the named codes
// (their values are the original service's, so a code from anywhere is named the same way).
using SoundResult = int32_t;

namespace sound_result {
constexpr SoundResult kOk = 0;
constexpr SoundResult kAllocated = static_cast<SoundResult>(0x8878000Au);
constexpr SoundResult kControlUnavailable = static_cast<SoundResult>(0x8878001Eu);
constexpr SoundResult kInvalidParameter = static_cast<SoundResult>(0x80070057u);
constexpr SoundResult kInvalidCall = static_cast<SoundResult>(0x88780032u);
constexpr SoundResult kGeneric = static_cast<SoundResult>(0x80004005u);
constexpr SoundResult kPriorityLevelNeeded = static_cast<SoundResult>(0x88780046u);
constexpr SoundResult kOutOfMemory = static_cast<SoundResult>(0x8007000Eu);
constexpr SoundResult kBadFormat = static_cast<SoundResult>(0x88780064u);
constexpr SoundResult kUnsupported = static_cast<SoundResult>(0x80004001u);
constexpr SoundResult kNoDriver = static_cast<SoundResult>(0x88780078u);
constexpr SoundResult kAlreadyInitialized = static_cast<SoundResult>(0x88780082u);
constexpr SoundResult kNoAggregation = static_cast<SoundResult>(0x80040110u);
constexpr SoundResult kBufferLost = static_cast<SoundResult>(0x88780096u);
constexpr SoundResult kOtherApplicationHasPriority = static_cast<SoundResult>(0x887800A0u);
constexpr SoundResult kUninitialized = static_cast<SoundResult>(0x887800AAu);
}  // namespace sound_result

// The name of a result code ("DSERR_BADFORMAT"), "UNKNOWN" for a code outside the table.
std::string_view soundResultName(SoundResult result);

// A wave format as a RIFF file's "fmt " chunk stores it (its first 16 bytes).
struct SoundFormat {
    uint16_t formatTag = 1;  // 1: PCM, the only kind a buffer plays
    uint16_t channels = 2;
    uint32_t samplesPerSecond = 44100;
    uint32_t averageBytesPerSecond = 176400;
    uint16_t blockAlign = 4;
    uint16_t bitsPerSample = 16;
};

// The device's output: 44 100 Hz, 2 channels, 16 bits.
constexpr SoundFormat kOutputFormat{};
constexpr int32_t kOutputRate = 44100;
constexpr int32_t kOutputChannels = 2;

// A format a buffer can play: PCM of 8 or 16 bits, one or two channels, 100 to 200 000 Hz,
// blocks of exactly one sample per channel.
bool playableFormat(const SoundFormat& format);

// The volume scale: hundredths of a decibel of attenuation, 0 full down to -10000 silent.
constexpr int32_t kVolumeMax = 0;
constexpr int32_t kVolumeMin = -10000;
// The pan scale: -10000 left only, 0 centre, 10000 right only.
constexpr int32_t kPanLeft = -10000;
constexpr int32_t kPanRight = 10000;
// Buffer sizes the device accepts.
constexpr uint32_t kBufferBytesMin = 4;
constexpr uint32_t kBufferBytesMax = 0x0FFFFFFF;

// The amplitude factor of a volume: 10^(volume / 2000), 0 at the silent end.
double volumeGain(int32_t volume);
// The factors of the left and right channels for a pan: the far side is attenuated as a
// volume of -|pan| would be.
struct PanGains {
    double left = 1.0;
    double right = 1.0;
};
PanGains panGains(int32_t pan);

// The lines of the mixer: the master level over everything, and one line for each kind of
// source beneath it. Buffers (the sound streams and clips) play on the wave line.
enum class MixerLine : int32_t { Master = 0, Wave = 1, Midi = 2, CompactDisc = 3 };
constexpr int32_t kMixerLineCount = 4;
// A line's level: 0 silent to 65535 full, the scale of the original system's mixer controls.
constexpr int32_t kLineVolumeMax = 65535;

// A region of a buffer handed out by lock: the caller writes the bytes, then unlocks.
struct BufferLock {
    uint32_t offset = 0;
    std::span<uint8_t> bytes;
};

// A secondary buffer: `size` bytes of samples in its own format, played through the device's
// mixer from its play cursor on, looping or once.
class SoundBuffer {
public:
    virtual ~SoundBuffer() = default;
    // Priority must be 0: buffers are made without deferred voice allocation.
    virtual SoundResult play(uint32_t priority, bool looping) = 0;
    virtual SoundResult stop() = 0;
    // The byte offsets of the play cursor and of the write cursor (the first byte that may
    // safely be written, a little ahead of the play cursor).
    virtual SoundResult positions(uint32_t& play, uint32_t& write) = 0;
    // One region inside the buffer (no wrap), one lock at a time; the bytes reach the mix at
    // unlock.
    virtual SoundResult lock(uint32_t offset, uint32_t bytes, BufferLock& region) = 0;
    virtual SoundResult unlock(const BufferLock& region) = 0;
    virtual SoundResult setVolume(int32_t volume) = 0;  // kVolumeMin..kVolumeMax
    virtual SoundResult setPan(int32_t pan) = 0;        // kPanLeft..kPanRight
    // Brings back the memory of a lost buffer (its content is then undefined).
    virtual SoundResult restore() = 0;
};

// What buffers are made of.
struct BufferDescription {
    uint32_t flags = 0;  // the original service's creation flags, kept for the record
    uint32_t bytes = 0;
    SoundFormat format;
};

// The pause of a streaming thread between two refills. A device that follows a virtual
// clock keeps every streaming thread in step with its mix through it: it mixes no further
// than the earliest wake-up of a sleeping thread, and not while a thread is awake.
class StreamTimer {
public:
    virtual ~StreamTimer() = default;
    // Sleeps `milliseconds` of device time; returns at once after interrupt.
    virtual void sleepMs(int32_t milliseconds) = 0;
    // Ends the current sleep and makes every later one return at once (the stream stops).
    virtual void interrupt() = 0;
    // The thread is ending: the device no longer waits for it.
    virtual void finish() = 0;
};

class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    // The four steps of bringing the device up, in order; each reports its failure.
    virtual SoundResult open() = 0;
    virtual SoundResult setPriorityLevel() = 0;
    virtual SoundResult openPrimaryBuffer() = 0;
    virtual SoundResult setPrimaryFormat(const SoundFormat& format) = 0;
    // Stops the output and releases the device; buffers still alive go silent.
    virtual void close() = 0;

    virtual SoundResult createBuffer(const BufferDescription& description, std::unique_ptr<SoundBuffer>& buffer) = 0;
    // The timer of one streaming thread, made before the thread starts.
    virtual std::unique_ptr<StreamTimer> makeStreamTimer() = 0;
    // A line of the device's own mixer: its level (0 to kLineVolumeMax) and mute. Nothing
    // outside the program's own output changes.
    virtual void setLineLevel(MixerLine line, int32_t volume, bool muted) = 0;
};

}  // namespace vela::platform
