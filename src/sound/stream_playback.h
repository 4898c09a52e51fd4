// Streams: a WAV or Ogg Vorbis file read whole into memory and played through its own
// looping buffer, which one thread per playing stream keeps refilling behind the play cursor.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine.h"
#include "sound/stream_record.h"

namespace vela {

// startStream's modes: once, looping (any other value), or only a new volume and pan.
inline constexpr int32_t kPlayOnce = 0;
inline constexpr int32_t kPlayChangeOnly = 2;

// Loads the file (a name containing ".ogg" is Ogg Vorbis) and prepares decoding; never
// fails: a missing file leaves the record without a file image.
void openStream(Engine& engine, StreamRecord& record, std::string_view name, int32_t gain);

// Returns 1 when the record has no file image, otherwise 0. A record still playing is
// stopped first, and then continues from where its filling had reached.
int32_t startStream(Engine& engine, StreamRecord& record, uint32_t priority, int32_t volume, int32_t pan,
                    int32_t mode);

// Stops playback and ends the thread; the file image and decoding position stay.
void stopStream(Engine& engine, StreamRecord& record);

// Stops, then frees the decoder and the file image.
void releaseStream(Engine& engine, StreamRecord& record);

// Milliseconds left: 0 without a record or after a start whose format the device refused,
// the length before the first start.
int32_t streamRemaining(Engine& engine, const StreamRecord* record);

// The streaming thread's body (streaming_thread.cpp).
void runStreamingThread(const Engine& engine, StreamRecord& record);

}  // namespace vela
