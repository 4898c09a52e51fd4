#include "sound/stream_playback.h"

#include <algorithm>
#include <cstring>

#include "messages.h"
#include "resource/resource_reader.h"
#include "shell/clock.h"
#include "shell/error_log.h"
#include "sound/ogg_stream.h"
#include "sound/sound_device_setup.h"
#include "sound/wav_chunks.h"

namespace vela {

namespace {

bool deviceReady(const Engine& engine) { return engine.sound.soundState == kSoundReady; }

// A new buffer of the stream's geometry in `format`, silent; the error's box otherwise.
bool makeStreamBuffer(Engine& engine, StreamRecord& record, const platform::SoundFormat& format, Msg failure) {
    platform::BufferDescription description{kStreamBufferFlags, kStreamBufferBytes, format};
    std::unique_ptr<platform::SoundBuffer> buffer;
    if (platform::SoundResult result = engine.platform.sound().createBuffer(description, buffer)) {
        reportSoundError(engine, result, msg(failure));
        return false;
    }
    platform::BufferLock region;
    if (buffer->lock(0, kStreamBufferBytes, region) == platform::sound_result::kOk) {
        std::memset(region.bytes.data(), silenceByte(format), region.bytes.size());
        buffer->unlock(region);
    }
    std::lock_guard<std::mutex> guard(record.bufferLock);
    record.format = format;
    record.buffer = std::move(buffer);
    return true;
}

// The buffer's format for a WAV: its own when PCM, else its header as PCM (the samples are
// not decoded: the buffer stays silent). False, with a log entry, when the file's chunks
// cannot be used.
bool prepareWav(Engine& engine, StreamRecord& record, platform::SoundFormat& format) {
    WavChunks chunks = readWavChunks(std::span<const uint8_t>(record.file.data(), static_cast<size_t>(record.fileSize)));
    record.length = chunks.length;
    if (!chunks.usable) {
        record.length = 0;
        logError(engine, msg(Msg::WavePlayback),
                 formatText(msg(Msg::WavRejected), record.name.c_str(), msg(chunks.problem).c_str()));
        return false;
    }
    record.dataOffset = chunks.dataOffset;
    // A data chunk that ends inside a frame leaves the partial frame out: a loop then starts
    // again on a frame's first byte instead of shifting every later sample.
    uint32_t frameBytes = std::max<uint32_t>(chunks.format.blockAlign, 1);
    record.dataSize = chunks.dataSize - chunks.dataSize % frameBytes;
    format = chunks.format;
    if (format.formatTag != 1) {
        format.formatTag = 1;
        record.kind = StreamKind::OtherWav;
    }
    return true;
}

void setPanAndVolume(StreamRecord& record, int32_t volume, int32_t pan) {
    std::lock_guard<std::mutex> guard(record.bufferLock);
    if (!record.buffer) return;
    record.buffer->setPan(pan);
    record.buffer->setVolume(volume);
}

}  // namespace

// A record dropped without being released (an engine torn down mid-run) still ends its
// thread before anything goes, and frees its decoder.
StreamRecord::~StreamRecord() {
    running = false;
    if (timer) timer->interrupt();
    if (thread.joinable()) thread.join();
    if (kind == StreamKind::OggVorbis && fileSize > 0) clearOggDecoder(*this);
}

void openStream(Engine& engine, StreamRecord& record, std::string_view name, int32_t gain) {
    record.kind = name.find(".ogg") != std::string_view::npos ? StreamKind::OggVorbis : StreamKind::PcmWav;
    record.name = std::string(name.substr(0, kStreamNameMax));
    record.startTime = -1;
    record.length = -1;
    record.running = true;
    record.gain = gain;
    record.lastFilled = -1;
    record.file = readResource(engine, name);
    record.fileSize = static_cast<int32_t>(record.file.size());
    if (record.fileSize <= 0) return;
    record.readPosition = 0;
    if (record.kind == StreamKind::OggVorbis) {
        parseOggHeaders(engine, record);
        if (record.decoderUsable) record.length = oggLength(record.file);  // headers cut short end it
        primeOggDecoder(engine, record);
    }
}

int32_t startStream(Engine& engine, StreamRecord& record, uint32_t priority, int32_t volume, int32_t pan,
                    int32_t mode) {
    if (mode == kPlayChangeOnly) {
        if (deviceReady(engine)) setPanAndVolume(record, volume, pan);
        return 0;
    }
    if (record.thread.joinable()) stopStream(engine, record);  // the thread reads what follows
    record.loop = mode != kPlayOnce;
    if (engine.sound.soundState == kSoundUntried) initSound(engine);
    if (!deviceReady(engine)) return 0;
    if (record.fileSize <= 0) return 1;

    platform::SoundFormat format = platform::kOutputFormat;
    if (record.kind != StreamKind::OggVorbis && !prepareWav(engine, record, format)) return 0;
    record.priority = priority;
    Msg failure = record.kind == StreamKind::OggVorbis ? Msg::SoundOggBuffer : Msg::SoundWavBuffer;
    record.refusedByDevice = !makeStreamBuffer(engine, record, format, failure);
    if (record.refusedByDevice) return 0;

    record.running = true;
    // Taken here rather than by the thread itself: the same moment, and the clock is only
    // ever read on the script thread.
    record.startTime = clockMs(engine);
    record.timer = engine.platform.sound().makeStreamTimer();
    record.thread = std::thread([&engine, &record] { runStreamingThread(engine, record); });
    setPanAndVolume(record, volume, pan);
    return 0;
}

void stopStream(Engine& engine, StreamRecord& record) {
    if (!deviceReady(engine)) return;
    {
        std::lock_guard<std::mutex> guard(record.bufferLock);
        if (!record.buffer && !record.thread.joinable()) return;
        if (record.buffer) record.buffer->stop();
    }
    record.running = false;
    if (record.timer) record.timer->interrupt();
    if (record.thread.joinable()) record.thread.join();
    record.timer.reset();
    std::lock_guard<std::mutex> guard(record.bufferLock);
    record.buffer.reset();
}

void releaseStream(Engine& engine, StreamRecord& record) {
    stopStream(engine, record);
    if (record.fileSize <= 0) return;
    if (record.kind == StreamKind::OggVorbis) clearOggDecoder(record);
    record.file = {};
    record.fileSize = 0;
}

int32_t streamRemaining(Engine& engine, const StreamRecord* record) {
    if (!record || record->refusedByDevice) return 0;
    if (record->startTime < 0) return record->length;
    int32_t elapsed = clockDifference(clockMs(engine), record->startTime);
    return std::max(0, record->length - elapsed);
}

}  // namespace vela
