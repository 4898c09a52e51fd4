// libFuzzer target: any bytes after the first three as a BMP file, placed into a small
// 32-bit and a small 8-bit frame at a position and with p and q from the first three bytes.
// Nothing may read past the file nor write outside the frames.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "frame/frame_store.h"
#include "frame/picture_placement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    auto x = static_cast<int32_t>(static_cast<int8_t>(data[0]));
    auto y = static_cast<int32_t>(static_cast<int8_t>(data[1]));
    int32_t p = data[2] & 1 ? 255 : 0;
    int32_t q = data[2] & 2 ? 255 : 0;
    std::span<const uint8_t> file(data + 3, size - 3);
    bool refused = vela::bmpStatus(file) != vela::DecodeStatus::Complete;
    for (int32_t depth : {32, 8}) {
        std::unique_ptr<vela::Frame> frame = vela::createFrame(33, 17, depth, 0);
        vela::DrawnArea area = vela::placeBmp(*frame, x, y, file, p, q);
        if (refused && area.drawn) std::abort();
    }
    return 0;
}
