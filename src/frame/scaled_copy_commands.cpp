// The scaled copy and tile effect commands of the frame group: zcopy (0x215), mozcopy (0x216),
// hqcopy (0x21B) and hzcopy (0x222). Each checks its source, then its destination frame
// under its labels and waits for both before drawing.
#include <cstdint>
#include <string_view>

#include "frame/frame_command_arguments.h"
#include "frame/mosaic_copy.h"
#include "frame/scaled_copies.h"
#include "frame/subpixel_copy.h"
#include "script/arguments.h"
#include "script/command_groups.h"

namespace vela {

namespace {

// zcopy and hzcopy: src, sx, sy, sw, sh, dest, dx, dy, dw, dh.
template <void (*Operation)(Engine&, Frame&, FrameRect, Frame&, FrameRect)>
void cmdScaledCopy(Engine& engine, ScriptTask& task, std::string_view sourceLabel, std::string_view destLabel) {
    auto [src, sx, sy, sw, sh, dest, dx, dy, dw, dh] = readInts<10>(engine, task);
    Frame* source = nullptr;
    Frame* destination = nullptr;
    if (twoFrames(engine, task, src, sourceLabel, source, dest, destLabel, destination)) {
        Operation(engine, *destination, FrameRect{dx, dy, dw, dh}, *source, FrameRect{sx, sy, sw, sh});
    }
}

// mozcopy: src, sx, sy, dest, dx, dy, w, h, size, kind.
void cmdMozcopy(Engine& engine, ScriptTask& task) {
    auto [src, sx, sy, dest, dx, dy, w, h, size, kind] = readInts<10>(engine, task);
    Frame* source = nullptr;
    Frame* destination = nullptr;
    if (twoFrames(engine, task, src, "mozcopy(sour)", source, dest, "mozcopy(dest)", destination)) {
        mozcopy(engine, kind, *destination, *source, CopyRect{sx, sy, dx, dy, w, h}, size);
    }
}

// hqcopy: src int, sx real, sy real, dest int, dx, dy, w, h ints, gamma real.
void cmdHqcopy(Engine& engine, ScriptTask& task) {
    float gamma = ngetreal(engine, task);
    int32_t h = ngetint(engine, task);
    int32_t w = ngetint(engine, task);
    int32_t dy = ngetint(engine, task);
    int32_t dx = ngetint(engine, task);
    int32_t dest = ngetint(engine, task);
    float sy = ngetreal(engine, task);
    float sx = ngetreal(engine, task);
    int32_t src = ngetint(engine, task);
    Frame* source = nullptr;
    Frame* destination = nullptr;
    if (twoFrames(engine, task, src, "hqcopy(sour)", source, dest, "hqcopy(dist)", destination)) {
        hqcopy(engine, *destination, dx, dy, *source, sx, sy, w, h, gamma);
    }
}

}  // namespace

void scaledCopyCommand(Engine& engine, ScriptTask& task, int32_t id) {
    switch (id) {
        case 0x215: return cmdScaledCopy<zcopy>(engine, task, "zcopy(sour)", "zcopy(dest)");
        case 0x216: return cmdMozcopy(engine, task);
        case 0x21B: return cmdHqcopy(engine, task);
        case 0x222: return cmdScaledCopy<hzcopy>(engine, task, "hzcopy(sour)", "hzcopy(dest)");
        default: return unassignedCommand(engine, task, id);
    }
}

}  // namespace vela
