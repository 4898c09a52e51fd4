/*
 * Forwards each step of Ogg Vorbis decoding to libogg and libvorbis over one shared set of states.
 * Bytes enter through syncBuffer and syncWrote and leave as pages, then packets; the stream's
 * first three packets are headers, and later ones pass through synthesis and synthesisBlockin to
 * become samples. The caller keeps the order of calls and runs the clear methods itself, as the
 * destructor frees only the record.
 */
#include "platform/sound_vorbis_codec.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

namespace vela::platform {

struct VorbisCodec::State {
    ogg_sync_state sync{};
    ogg_stream_state stream{};
    ogg_page page{};
    ogg_packet packet{};
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
};

// The libraries' states point at one another (block to dsp, dsp to info), so they live at a fixed
// heap address.
VorbisCodec::VorbisCodec() : state_(std::make_unique<State>()) {}
VorbisCodec::~VorbisCodec() = default;

void VorbisCodec::syncInit() { ogg_sync_init(&state_->sync); }
uint8_t* VorbisCodec::syncBuffer(size_t bytes) {
    // After filling this memory, the caller reports the bytes really stored through syncWrote.
    return reinterpret_cast<uint8_t*>(ogg_sync_buffer(&state_->sync, static_cast<long>(bytes)));
}
int VorbisCodec::syncWrote(size_t bytes) { return ogg_sync_wrote(&state_->sync, static_cast<long>(bytes)); }
// A call that yields no page leaves the current page empty (its bytes belong to the sync
// layer, which may move them).
int VorbisCodec::syncPageout() {
    int result = ogg_sync_pageout(&state_->sync, &state_->page);
    if (result != 1) state_->page = ogg_page{};
    return result;
}
void VorbisCodec::syncClear() { ogg_sync_clear(&state_->sync); }

// A null header marks that there is no current page, which libogg would otherwise read through.
int VorbisCodec::pageSerialno() const { return state_->page.header ? ogg_page_serialno(&state_->page) : 0; }
void VorbisCodec::streamInit(int serialNumber) { ogg_stream_init(&state_->stream, serialNumber); }
int VorbisCodec::streamPagein() { return state_->page.header ? ogg_stream_pagein(&state_->stream, &state_->page) : -1; }
// A call that yields no packet leaves the current packet empty rather than pointing into
// stream memory that later pages may move.
int VorbisCodec::streamPacketout() {
    int result = ogg_stream_packetout(&state_->stream, &state_->packet);
    if (result != 1) state_->packet = ogg_packet{};
    return result;
}
void VorbisCodec::streamClear() { ogg_stream_clear(&state_->stream); }

void VorbisCodec::infoInit() { vorbis_info_init(&state_->info); }
void VorbisCodec::infoClear() { vorbis_info_clear(&state_->info); }
void VorbisCodec::commentInit() { vorbis_comment_init(&state_->comment); }
void VorbisCodec::commentClear() { vorbis_comment_clear(&state_->comment); }
int VorbisCodec::synthesisHeaderin() {
    return vorbis_synthesis_headerin(&state_->info, &state_->comment, &state_->packet);
}
// The dsp state keeps a pointer to info, so info must be cleared after it.
int VorbisCodec::synthesisInit() { return vorbis_synthesis_init(&state_->dsp, &state_->info); }
int VorbisCodec::blockInit() { return vorbis_block_init(&state_->dsp, &state_->block); }
void VorbisCodec::blockClear() { vorbis_block_clear(&state_->block); }
void VorbisCodec::dspClear() { vorbis_dsp_clear(&state_->dsp); }
int VorbisCodec::synthesis() { return vorbis_synthesis(&state_->block, &state_->packet); }
int VorbisCodec::synthesisBlockin() { return vorbis_synthesis_blockin(&state_->dsp, &state_->block); }
// The arrays belong to the decoder, and the same frames are offered again until synthesisRead
// consumes them.
int VorbisCodec::synthesisPcmout(float*** channels) { return vorbis_synthesis_pcmout(&state_->dsp, channels); }
int VorbisCodec::synthesisRead(int frames) { return vorbis_synthesis_read(&state_->dsp, frames); }
int VorbisCodec::channels() const { return state_->info.channels; }
long VorbisCodec::rate() const { return state_->info.rate; }

}  // namespace vela::platform
