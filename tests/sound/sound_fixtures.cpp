/*
 * Builds sound files as byte strings in memory and decodes Ogg ones again, so that tests can
 * compare the engine's output with known samples. The WAV side writes a fixed header and appends
 * the samples as they are. The Ogg side sends a signal through libvorbis in chunks, packs the
 * packets with libogg and copies each finished page to the result. Decoding hands the same string
 * to libvorbisfile through a read callback that keeps its own position. No state outlives a call,
 * so the functions can be used in any order.
 */
#include "sound_fixtures.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>

namespace vela::testing {

namespace {

// Writes the low `bytes` bytes of the value, lowest first, as RIFF wants: 44100 (0xAC44) in 2
// bytes becomes 44 AC. Higher bytes are dropped, and `bytes` may be at most 4.
void put(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The page's pointers lead into the stream's own memory, which the next libogg call on that stream
// may reuse, so both parts are copied at once.
void appendPage(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

// Borrows the string: it must outlive the decoder that reads through it. `position` never passes
// the string's size, so the subtraction in readMemory cannot wrap.
struct MemoryFile {
    const std::string* bytes;
    size_t position = 0;
};

// Follows fread: gives the number of whole items, and 0 at the end of the data, which the decoder
// takes as end of file.
size_t readMemory(void* out, size_t size, size_t count, void* source) {
    auto* file = static_cast<MemoryFile*>(source);
    size_t wanted = size * count;
    size_t left = file->bytes->size() - file->position;
    size_t taken = std::min(wanted, left);
    std::memcpy(out, file->bytes->data() + file->position, taken);
    file->position += taken;
    return size == 0 ? 0 : taken / size;
}

}  // namespace

std::string makeWav(const platform::SoundFormat& format, const std::vector<uint8_t>& samples) {
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 8 + 16 for the fmt chunk and 8
    // for the data chunk's header make 36. The data size therefore sits at byte 40 and the samples
    // start at byte 44.
    put(out, static_cast<uint32_t>(36 + samples.size()), 4);
    out += "WAVEfmt ";
    put(out, 16, 4);
    put(out, format.formatTag, 2);
    put(out, format.channels, 2);
    put(out, format.samplesPerSecond, 4);
    put(out, format.averageBytesPerSecond, 4);
    put(out, format.blockAlign, 2);
    put(out, format.bitsPerSample, 2);
    out += "data";
    put(out, static_cast<uint32_t>(samples.size()), 4);
    out.append(samples.begin(), samples.end());
    return out;
}

std::vector<uint8_t> indexedStereoSamples(int32_t frames) {
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(frames) * 4);
    for (int32_t i = 0; i < frames; ++i) {
        // Fifteen bits go left so that the value stays positive as a signed sample. Frame 40000
        // becomes left 7232, right 1, and frameIndexOf gives 32768 + 7232 again.
        uint16_t left = static_cast<uint16_t>(i & 0x7FFF);
        uint16_t right = static_cast<uint16_t>(i >> 15);
        for (uint16_t value : {left, right}) {
            bytes.push_back(static_cast<uint8_t>(value & 0xFF));
            bytes.push_back(static_cast<uint8_t>(value >> 8));
        }
    }
    return bytes;
}

int32_t frameIndexOf(int16_t left, int16_t right) { return (int32_t{right} << 15) | (left & 0x7FFF); }

std::string encodeOgg(int32_t channels, int32_t rate, int32_t frames,
                      const std::function<float(int32_t channel, int32_t frame)>& sample, float quality) {
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, channels, rate, quality);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A fixed serial number keeps the file's bytes from varying between runs.
    ogg_stream_init(&stream, 1234);

    std::string out;
    ogg_packet identification, commentPacket, setup;
    vorbis_analysis_headerout(&dsp, &comment, &identification, &commentPacket, &setup);
    ogg_stream_packetin(&stream, &identification);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &setup);
    // Flushing forces the three header packets out even though they do not fill a page, so the
    // audio starts on a page of its own, as Vorbis in Ogg requires.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);

    constexpr int32_t kChunk = 1024;
    int32_t done = 0;
    bool ended = false;
    while (!ended) {
        // 2500 frames go in as 1024, 1024 and 452; the next count is 0 and takes the branch that
        // ends the stream.
        int32_t count = std::min(kChunk, frames - done);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, count);
            for (int32_t c = 0; c < channels; ++c) {
                // The buffer is planar: `sample` is asked for a whole chunk of one channel before
                // the next channel, so it should depend on its arguments alone.
                for (int32_t i = 0; i < count; ++i) buffer[c][i] = sample(c, done + i);
            }
            vorbis_analysis_wrote(&dsp, count);
            done += count;
        } else {
            // Writing 0 frames tells the encoder that the signal is over. It then marks its last
            // packet, and the page carrying that mark ends the outer loop.
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(out, page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
    }
    // Torn down in reverse order of set-up: the block and the dsp state refer to `info`, so it
    // goes last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

float testSignal(int32_t channel, int32_t frame) {
    double t = frame / 44100.0;
    double tone = 0.5 * std::sin(2 * M_PI * (440.0 + 110.0 * channel) * t);
    // The noise is a hash of frame and channel, not a random generator, so each call with the same
    // arguments agrees. It adds at most 0.025 either way to a tone of 0.5, well inside [-1, 1].
    uint32_t noise = static_cast<uint32_t>(frame) * 2654435761u + static_cast<uint32_t>(channel) * 40503u;
    return static_cast<float>(tone + 0.05 * ((noise >> 16) / 65536.0 - 0.5));
}

std::vector<float> referenceDecode(const std::string& file, int32_t& channels) {
    MemoryFile source{&file};
    // Without a seek callback libvorbisfile treats the source as a plain stream and reads it once
    // from front to back.
    ov_callbacks callbacks{readMemory, nullptr, nullptr, nullptr};
    OggVorbis_File vorbis;
    std::vector<float> out;
    channels = 0;
    if (ov_open_callbacks(&source, &vorbis, nullptr, 0, callbacks) != 0) return out;
    channels = ov_info(&vorbis, -1)->channels;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        long frames = ov_read_float(&vorbis, &pcm, 4096, &section);
        // Zero is the end of the data and a negative count an error; both stop the loop and keep
        // what was decoded so far.
        if (frames <= 0) break;
        for (long i = 0; i < frames; ++i) {
            for (int32_t c = 0; c < channels; ++c) out.push_back(pcm[c][i]);
        }
    }
    ov_clear(&vorbis);
    return out;
}

size_t referenceDecodeBytes(const std::string& file, std::vector<uint8_t>& buffer) {
    MemoryFile source{&file};
    ov_callbacks callbacks{readMemory, nullptr, nullptr, nullptr};
    OggVorbis_File vorbis;
    if (ov_open_callbacks(&source, &vorbis, nullptr, 0, callbacks) != 0) return 0;
    size_t total = 0;
    int section = 0;
    for (;;) {
        // The last numbers ask for little-endian, 2-byte, signed samples. Each call overwrites the
        // buffer from its start, so only the count adds up, and the buffer's size bounds each
        // read.
        long bytes = ov_read(&vorbis, reinterpret_cast<char*>(buffer.data()), static_cast<int>(buffer.size()), 0, 2, 1,
                             &section);
        if (bytes <= 0) break;
        total += static_cast<size_t>(bytes);
    }
    ov_clear(&vorbis);
    return total;
}

int16_t referenceUnity(float x) {
    // Cuts towards zero and limits both signs alike: 0.5 gives 16384, and -1.0 gives -32767, not
    // -32768. NaN passes through floor and min unchanged, so it is replaced before the cast, which
    // has no defined result for it.
    double magnitude = std::min(std::floor(std::fabs(static_cast<double>(x)) * 32768.0), 32767.0);
    if (std::isnan(x)) magnitude = 32767.0;
    return static_cast<int16_t>(std::signbit(x) ? -magnitude : magnitude);
}

}  // namespace vela::testing
