// The streaming thread of a playing stream: it fills the whole buffer, starts it looping,
// and then refills each segment as soon as the play cursor has left it, so that it stays up
// to fifteen segments ahead of what is heard.
#include <algorithm>
#include <cstring>

#include "messages.h"
#include "sound/ogg_stream.h"
#include "sound/sound_device_setup.h"
#include "sound/stream_playback.h"

namespace vela {

namespace {

void copyWavSamples(StreamRecord& record, std::span<uint8_t> segment) {
    size_t written = 0;
    while (written < segment.size()) {
        if (record.readPosition >= static_cast<int32_t>(record.dataSize)) {
            if (!record.loop || record.dataSize == 0) break;  // a one-shot stream has ended
            record.readPosition = 0;                          // a looping one goes on from its first sample
        }
        size_t bytes = std::min<size_t>(segment.size() - written, record.dataSize - static_cast<uint32_t>(record.readPosition));
        std::memcpy(segment.data() + written, record.file.data() + record.dataOffset + record.readPosition, bytes);
        record.readPosition += static_cast<int32_t>(bytes);
        written += bytes;
    }
    std::memset(segment.data() + written, silenceByte(record.format), segment.size() - written);
}

void fillSegment(const Engine& engine, StreamRecord& record, platform::SoundBuffer& buffer, int32_t segment) {
    if (segment == record.lastFilled) return;
    platform::BufferLock region;
    if (buffer.lock(static_cast<uint32_t>(segment) * kSegmentBytes, kSegmentBytes, region) != platform::sound_result::kOk) {
        return;
    }
    switch (record.kind) {
        case StreamKind::PcmWav: copyWavSamples(record, region.bytes); break;
        case StreamKind::OtherWav: break;  // the silent content plays
        case StreamKind::OggVorbis: decodeOggSegment(engine, record, region.bytes); break;
    }
    if (platform::SoundResult result = buffer.unlock(region)) reportSoundError(engine, result, msg(Msg::SoundUnlock));
    record.lastFilled = segment;
}

platform::SoundBuffer* currentBuffer(StreamRecord& record) {
    std::lock_guard<std::mutex> guard(record.bufferLock);
    return record.buffer.get();
}

// A restored buffer is made anew with the same geometry and format; false when that fails
// or the stream is stopping.
bool rebuildBuffer(const Engine& engine, StreamRecord& record) {
    std::lock_guard<std::mutex> guard(record.bufferLock);
    record.buffer->stop();
    if (!record.running) return false;
    record.buffer.reset();
    platform::BufferDescription description{kStreamBufferFlags, kStreamBufferBytes, record.format};
    return engine.platform.sound().createBuffer(description, record.buffer) == platform::sound_result::kOk;
}

enum class LostBuffer { Rebuilt, Retry, End };

LostBuffer recoverLostBuffer(const Engine& engine, StreamRecord& record, platform::SoundBuffer& buffer) {
    platform::SoundResult restored;
    do {
        record.timer->sleepMs(kLostBufferWaitMs);
        restored = buffer.restore();
        if (!record.running) return LostBuffer::End;
    } while (restored == platform::sound_result::kBufferLost);
    if (restored != platform::sound_result::kOk) return LostBuffer::Retry;
    return rebuildBuffer(engine, record) ? LostBuffer::Rebuilt : LostBuffer::End;
}

// Plays the buffer from its start until the stream stops; Rebuilt when the buffer was lost
// and made anew.
LostBuffer streamInto(const Engine& engine, StreamRecord& record) {
    platform::SoundBuffer& buffer = *currentBuffer(record);
    fillSegment(engine, record, buffer, 0);
    buffer.play(record.priority, true);
    for (int32_t segment = 1; segment < static_cast<int32_t>(kSegmentCount); ++segment) {
        fillSegment(engine, record, buffer, segment);
    }
    record.nextSegment = 0;
    while (record.running) {
        uint32_t play = 0, write = 0;
        platform::SoundResult result = buffer.positions(play, write);
        if (result == platform::sound_result::kBufferLost) {
            LostBuffer outcome = recoverLostBuffer(engine, record, buffer);
            if (outcome != LostBuffer::Retry) return outcome;
            record.timer->sleepMs(kStreamPollMs);
            continue;
        }
        if (result == platform::sound_result::kOk) {
            while (play < record.nextSegment || play >= record.nextSegment + kSegmentBytes) {
                fillSegment(engine, record, buffer, static_cast<int32_t>(record.nextSegment / kSegmentBytes));
                record.nextSegment = (record.nextSegment + kSegmentBytes) % kStreamBufferBytes;
            }
        }
        record.timer->sleepMs(kStreamPollMs);
    }
    return LostBuffer::End;
}

}  // namespace

void runStreamingThread(const Engine& engine, StreamRecord& record) {
    while (streamInto(engine, record) == LostBuffer::Rebuilt) {
        record.lastFilled = -1;  // the new buffer holds nothing yet
    }
    record.timer->finish();
}

}  // namespace vela
