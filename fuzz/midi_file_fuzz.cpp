// libFuzzer target: any bytes as a MIDI file: unwrapped from RIFF "RMID" when wrapped, its
// header checked, and the tick of a few times read from its tempo changes. A file that is
// taken lies inside the input and starts with its header.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>

#include "sound/midi_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> file(data, size);
    std::optional<std::span<const uint8_t>> smf = vela::standardMidiFile(file);
    if (smf) {
        if (smf->data() < data || smf->data() + smf->size() > data + size) std::abort();
        if (smf->size() < 14 || std::memcmp(smf->data(), "MThd", 4) != 0) std::abort();
    }
    int32_t previous = 0;
    for (int32_t ms : {0, 16, 1000, 600000, INT32_MAX}) {
        int32_t tick = vela::midiTickAtMs(smf ? *smf : file, ms);
        if (tick < previous) std::abort();  // later times never fall on earlier ticks
        previous = tick;
    }
    return 0;
}
