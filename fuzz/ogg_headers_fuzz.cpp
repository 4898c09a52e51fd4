// libFuzzer target: any bytes as an Ogg Vorbis file image: the header parse, the length,
// the decoder's priming, then a few segments decoded once and looping, and the decoder
// cleared. Nothing may read outside the image, hang, or leak.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine.h"
#include "platform/headless/headless_platform.h"
#include "sound/ogg_stream.h"
#include "sound/stream_record.h"

namespace {

constexpr int kSegmentsDecoded = 3;

vela::Engine& quietEngine() {
    static vela::platform::HeadlessPlatform platform{vela::platform::HeadlessOptions{.echoBoxes = false}};
    static vela::Engine engine{platform};
    engine.shell.installFolder = "/nonexistent-vela-fuzz";  // the error log cannot be opened: nothing is written
    return engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;  // an empty file is not loaded, so never parsed
    const vela::Engine& engine = quietEngine();
    std::vector<uint8_t> segment(vela::kSegmentBytes);
    for (bool loop : {false, true}) {
        vela::StreamRecord record;
        record.file.assign(data, data + size);
        record.fileSize = static_cast<int32_t>(size);
        record.kind = vela::StreamKind::OggVorbis;
        record.loop = loop;
        vela::parseOggHeaders(engine, record);
        record.length = vela::oggLength(record.file);
        vela::primeOggDecoder(engine, record);
        for (int i = 0; i < kSegmentsDecoded; ++i) vela::decodeOggSegment(engine, record, segment);
    }
    return 0;
}
