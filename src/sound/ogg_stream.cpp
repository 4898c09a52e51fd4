#include "sound/ogg_stream.h"

#include <algorithm>
#include <cstring>

#include "messages.h"
#include "platform/sound_device.h"
#include "sound/sample_conversion.h"
#include "shell/error_log.h"

namespace vela {

namespace {

constexpr int32_t kHeadersAfterFirst = 2;  // the comment and setup headers
constexpr size_t kBytesPerFrame = 4;       // the output format's frame
constexpr size_t kLengthSearchStart = 5;   // the backward search begins this far before the end
constexpr size_t kGranuleOffset = 6;       // in a page header
constexpr size_t kGranuleBytes = 8;

void logStreamError(const Engine& engine, Msg title, int32_t number) {
    logError(engine, msg(title), formatText(msg(Msg::SoundStreamError), number));
}

// Hands the next bytes of the file image (at most one chunk) to the sync layer; the count.
size_t feed(StreamRecord& record) {
    int64_t left = int64_t{record.fileSize} - record.readPosition;
    size_t bytes = static_cast<size_t>(std::clamp<int64_t>(left, 0, kSyncChunkBytes));
    if (bytes == 0) return 0;
    uint8_t* room = record.decoder.syncBuffer(bytes);
    if (!room) return 0;
    std::memcpy(room, record.file.data() + record.readPosition, bytes);
    record.readPosition += static_cast<int32_t>(bytes);
    record.decoder.syncWrote(bytes);
    return bytes;
}

// Starts over at the first byte: a looping stream at the end of its data.
void restartFromHeaders(const Engine& engine, StreamRecord& record) {
    clearOggDecoder(record);
    record.readPosition = 0;
    record.droppingPages = false;
    parseOggHeaders(engine, record);
    primeOggDecoder(engine, record);
}

enum class PacketIntake { Packet, StartedOver, Ended };

// Brings the next packet out of the stream state, taking in pages as needed. At the end of
// the data a looping stream starts over from its headers: priming may already have taken
// every page of a short file into the stream state, so the caller goes back to the packets
// it holds rather than asking the sync layer for more. Ended when the data has ended for
// good (a one-shot stream, or a looping one that gave no sound since it last started over).
PacketIntake nextPacket(const Engine& engine, StreamRecord& record, bool& restartedWithoutSound) {
    platform::VorbisCodec& decoder = record.decoder;
    while (decoder.streamPacketout() != 1) {
        int page;
        while ((page = decoder.syncPageout()) == 0) {
            if (feed(record) > 0) continue;
            if (!record.loop || restartedWithoutSound) return PacketIntake::Ended;
            restartFromHeaders(engine, record);
            if (!record.decoderUsable) return PacketIntake::Ended;
            restartedWithoutSound = true;
            return PacketIntake::StartedOver;
        }
        if (page < 0) {
            if (!record.droppingPages) logStreamError(engine, Msg::SoundFillingTitle, 8);
            record.droppingPages = true;
        } else if (!record.droppingPages) {
            decoder.streamPagein();
        }
    }
    record.droppingPages = false;
    return PacketIntake::Packet;
}

void convertFrames(const StreamRecord& record, float** pcm, int32_t frames, int16_t* out) {
    const float* left = pcm[0];
    const float* right = record.decoder.channels() == 2 ? pcm[1] : pcm[0];
    if (record.gain == kUnityGain) {
        convertUnityStereo(left, right, out, frames, vectorConversionAvailable());
        return;
    }
    for (int32_t i = 0; i < frames; ++i) {
        out[2 * i] = gainSample(left[i], record.gain);
        out[2 * i + 1] = gainSample(right[i], record.gain);
    }
}

}  // namespace

void parseOggHeaders(const Engine& engine, StreamRecord& record) {
    platform::VorbisCodec& decoder = record.decoder;
    decoder.syncInit();
    feed(record);
    if (decoder.syncPageout() != 1) logStreamError(engine, Msg::SoundHeaderTitle, 1);
    decoder.streamInit(decoder.pageSerialno());
    decoder.infoInit();
    decoder.commentInit();
    if (decoder.streamPagein() < 0) logStreamError(engine, Msg::SoundHeaderTitle, 2);
    if (decoder.streamPacketout() != 1) logStreamError(engine, Msg::SoundHeaderTitle, 3);
    if (decoder.synthesisHeaderin() < 0) logStreamError(engine, Msg::SoundHeaderTitle, 4);

    int32_t headers = 0;
    while (headers < kHeadersAfterFirst) {
        while (headers < kHeadersAfterFirst) {
            int page = decoder.syncPageout();
            if (page == 0) break;
            if (page < 0) continue;  // sync lost: look for the next page
            decoder.streamPagein();
            while (headers < kHeadersAfterFirst) {
                int packet = decoder.streamPacketout();
                if (packet == 0) break;
                if (packet < 0) logStreamError(engine, Msg::SoundHeaderTitle, 5);
                decoder.synthesisHeaderin();
                ++headers;
            }
        }
        if (headers < kHeadersAfterFirst && feed(record) == 0) {
            logStreamError(engine, Msg::SoundHeaderTitle, 6);
            record.decoderUsable = false;
            return;
        }
    }
    record.decoderUsable = true;
}

void primeOggDecoder(const Engine& engine, StreamRecord& record) {
    platform::VorbisCodec& decoder = record.decoder;
    // Synthesis cannot start from incomplete headers; the stream then stays silent.
    bool synthesisReady = decoder.synthesisInit() == 0;
    decoder.blockInit();
    if (!record.decoderUsable || !synthesisReady) {
        record.decoderUsable = false;
        return;
    }
    while (decoder.streamPacketout() != 1) {
        int page;
        bool dataEnded = false;
        while ((page = decoder.syncPageout()) == 0) {
            if (feed(record) == 0) {
                dataEnded = true;
                break;
            }
        }
        if (dataEnded) {
            record.decoderUsable = false;
            return;
        }
        if (page < 0) {
            logError(engine, msg(Msg::SoundPrimingTitle), formatText(msg(Msg::SoundStreamError), 7));
            record.decoderUsable = false;
            return;
        }
        decoder.streamPagein();
    }
    if (decoder.synthesis() == 0) decoder.synthesisBlockin();
}

void clearOggDecoder(StreamRecord& record) {
    platform::VorbisCodec& decoder = record.decoder;
    decoder.streamClear();
    decoder.blockClear();
    decoder.dspClear();
    decoder.commentClear();
    decoder.infoClear();
    decoder.syncClear();
    record.decoderUsable = false;
}

int32_t oggLength(std::span<const uint8_t> file) {
    static constexpr uint8_t kCapture[] = {'O', 'g', 'g', 'S'};
    if (file.size() < kLengthSearchStart + 1) return 0;
    for (size_t at = file.size() - kLengthSearchStart; at > 0; --at) {
        if (std::memcmp(file.data() + at, kCapture, sizeof kCapture) != 0) continue;
        if (at + kGranuleOffset + kGranuleBytes > file.size()) continue;  // a pattern too near the end to be a page
        uint64_t granule = 0;
        for (size_t i = 0; i < kGranuleBytes; ++i) granule |= uint64_t{file[at + kGranuleOffset + i]} << (8 * i);
        // 64-bit arithmetic that wraps as the machine does on a huge granule position.
        int64_t milliseconds = static_cast<int64_t>(granule * 1000u);
        return static_cast<int32_t>(milliseconds / platform::kOutputRate);
    }
    return 0;
}

void decodeOggSegment(const Engine& engine, StreamRecord& record, std::span<uint8_t> segment) {
    size_t written = 0;
    bool restartedWithoutSound = false;
    while (written < segment.size() && record.decoderUsable) {
        float** pcm = nullptr;
        int frames = record.decoder.synthesisPcmout(&pcm);
        if (frames <= 0) {
            PacketIntake intake = nextPacket(engine, record, restartedWithoutSound);
            if (intake == PacketIntake::Ended) break;
            if (intake == PacketIntake::Packet && record.decoder.synthesis() == 0) record.decoder.synthesisBlockin();
            continue;  // the segment fills on, across a new start too
        }
        restartedWithoutSound = false;
        int32_t count = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(frames), (segment.size() - written) / kBytesPerFrame));
        int16_t converted[kSegmentBytes / sizeof(int16_t)];
        convertFrames(record, pcm, count, converted);
        std::memcpy(segment.data() + written, converted, static_cast<size_t>(count) * kBytesPerFrame);
        record.decoder.synthesisRead(count);
        written += static_cast<size_t>(count) * kBytesPerFrame;
    }
    // The stream has ended (or never had sound): the rest is silence.
    std::memset(segment.data() + written, 0, segment.size() - written);
}

}  // namespace vela
