// libFuzzer target: any bytes through the decoder of the encoded game-data form. What it
// accepts must encode and decode back to the same contents.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "resource/game_data_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vela::DecodedGameData decoded = vela::decodeGameData(std::span<const uint8_t>(data, size));
    if (decoded.status != vela::DecodeStatus::Ok) return 0;
    std::optional<std::vector<uint8_t>> encoded = vela::encodeGameData(decoded.contents);
    if (!encoded) std::abort();
    vela::DecodedGameData again = vela::decodeGameData(*encoded);
    if (again.status != vela::DecodeStatus::Ok || again.contents != decoded.contents) std::abort();
    return 0;
}
