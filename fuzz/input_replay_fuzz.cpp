// libFuzzer target: any bytes as the text of an --input replay file. A file that is taken must
// give its events in the order of their times.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shell/input_replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vela::InputReplay replay;
    std::string error;
    if (!vela::parseInputReplay(std::string_view(reinterpret_cast<const char*>(data), size), replay, error)) return 0;
    for (size_t i = 1; i < replay.events.size(); ++i) {
        if (replay.events[i].atMs < replay.events[i - 1].atMs) std::abort();
    }
    return 0;
}
