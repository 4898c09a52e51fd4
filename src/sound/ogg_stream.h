// The Ogg Vorbis side of a stream: the header parse, the decoder's priming, its clearing,
// the length from the last page, and the decoding of one segment.
#pragma once

#include <cstdint>
#include <span>

#include "engine.h"
#include "sound/stream_record.h"

namespace vela {

// Reads the identification, comment and setup headers from the file image, logging each
// problem ("Sndskip", "error1" to "error6").
void parseOggHeaders(const Engine& engine, StreamRecord& record);

// Starts synthesis and submits the first audio packet ("sndtop", "error7").
void primeOggDecoder(const Engine& engine, StreamRecord& record);

// Frees every decoder structure, in the libraries' order.
void clearOggDecoder(StreamRecord& record);

// Playing time in ms from the granule position of the last page (at 44 100 frames per
// second); 0 when the only page is at offset 0 or there is none.
int32_t oggLength(std::span<const uint8_t> file);

// Fills `segment` with decoded frames in the output format. At the end of the data a
// one-shot stream writes silence, a looping one starts over from its headers.
void decodeOggSegment(const Engine& engine, StreamRecord& record, std::span<uint8_t> segment);

}  // namespace vela
