// The Ogg and Vorbis decoding libraries behind one record: the sync, stream, page, packet,
// info, comment, DSP and block states of one decoder, and one method per library operation
// the streaming code calls (each named after the operation and returning its result), so that
// the engine's decoding steps stay in the engine and the libraries' headers stay here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vela::platform {

class VorbisCodec {
public:
    VorbisCodec();
    ~VorbisCodec();
    VorbisCodec(const VorbisCodec&) = delete;
    VorbisCodec& operator=(const VorbisCodec&) = delete;

    // The sync layer.
    void syncInit();
    uint8_t* syncBuffer(size_t bytes);  // room for `bytes` bytes (none when it cannot be made)
    int syncWrote(size_t bytes);
    int syncPageout();  // 1 a page, 0 more data needed, negative sync lost
    void syncClear();

    // The logical stream of the current page.
    int pageSerialno() const;
    void streamInit(int serialNumber);
    int streamPagein();    // negative: a page of another stream, or a bad page
    int streamPacketout(); // 1 a packet, 0 more pages needed, negative a gap
    void streamClear();

    // Vorbis headers and synthesis.
    void infoInit();
    void infoClear();
    void commentInit();
    void commentClear();
    int synthesisHeaderin();  // the current packet as a header; negative when it is none
    int synthesisInit();
    int blockInit();
    void blockClear();
    void dspClear();
    int synthesis();         // 0: an audio packet that can be submitted
    int synthesisBlockin();
    // The frames ready, and one array of samples per channel.
    int synthesisPcmout(float*** channels);
    int synthesisRead(int frames);
    int channels() const;   // of the Vorbis info, once the headers are read
    long rate() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vela::platform
