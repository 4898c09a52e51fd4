// The record of one loaded sound: the whole file in memory, its buffer and streaming thread
// while it plays, and where decoding has reached. The streaming thread alone touches the
// read position, the decoder, next segment and last filled; the script thread changes only
// volume, pan and the running flag, and waits for the thread to end before it releases
// anything.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound_device.h"
#include "platform/sound_vorbis_codec.h"

namespace vela {

// The looping buffer of a stream: sixteen segments refilled one at a time behind the play
// cursor.
inline constexpr uint32_t kSegmentBytes = 32768;
inline constexpr uint32_t kSegmentCount = 16;
inline constexpr uint32_t kStreamBufferBytes = kSegmentBytes * kSegmentCount;
inline constexpr uint32_t kStreamBufferFlags = 0x81C0;  // global focus, position notify, volume, pan
inline constexpr size_t kSyncChunkBytes = 4096;         // the most bytes handed to the sync layer at once
inline constexpr size_t kStreamNameMax = 327;
inline constexpr int32_t kStreamPollMs = 100;      // the thread's pause between two looks at the cursor
inline constexpr int32_t kLostBufferWaitMs = 1000;  // its pause while a lost buffer cannot be restored
inline constexpr int32_t kUnityGain = 1;

enum class StreamKind { PcmWav, OtherWav, OggVorbis };

// The byte of silence in a format: 8-bit samples are unsigned, centred on 0x80.
inline uint8_t silenceByte(const platform::SoundFormat& format) { return format.bitsPerSample == 8 ? 0x80 : 0; }

struct StreamRecord {
    StreamRecord() = default;
    ~StreamRecord();  // ends the thread if it still runs, frees the decoder if not released
    StreamRecord(const StreamRecord&) = delete;
    StreamRecord& operator=(const StreamRecord&) = delete;

    std::vector<uint8_t> file;  // the whole file; empty when it could not be read
    int32_t fileSize = 0;       // <= 0: not loaded
    std::unique_ptr<platform::SoundBuffer> buffer;  // from start to stop
    std::mutex bufferLock;  // the buffer pointer: the thread replaces a lost buffer
    platform::SoundFormat format;  // what the buffer was made with
    int32_t startTime = -1;  // clockMs() when the thread began
    int32_t length = -1;     // playing time in ms
    // The last start found the device refusing the file's format: nothing plays, and no
    // time is left (a script waiting for the sound to end goes on).
    bool refusedByDevice = false;
    uint32_t priority = 0;
    int32_t readPosition = 0;  // WAV: into the data chunk's samples; Ogg: into the file
    StreamKind kind = StreamKind::PcmWav;
    std::string name;  // code page 932, at most kStreamNameMax bytes
    uint32_t dataOffset = 0;
    uint32_t dataSize = 0;
    std::thread thread;
    std::unique_ptr<platform::StreamTimer> timer;  // the thread's pauses
    std::atomic<bool> running{true};
    uint32_t nextSegment = 0;
    int32_t lastFilled = -1;
    bool loop = false;
    int32_t gain = kUnityGain;

    platform::VorbisCodec decoder;
    // The decoder can give samples: the headers were complete and priming found a packet. A
    // stream without them plays silence instead of waiting for data that will not come.
    bool decoderUsable = false;
    bool droppingPages = false;  // after a corrupt page, until a packet comes out again
};

}  // namespace vela
