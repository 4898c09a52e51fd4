// The blend and mask copy commands of the frame group: acopy, blendcopy, acmcopy, modcopy
// and pscopydiv. Every frame is checked under the command's labels in the order below and
// waited for before any pixel is touched; none of them has a result.
#include <array>
#include <cstdint>
#include <string_view>

#include "frame/blend_copies.h"
#include "frame/frame_command_arguments.h"
#include "frame/frame_store.h"
#include "script/command_groups.h"

namespace vela {

namespace {

struct FrameArgument {
    int32_t number = 0;
    std::string_view label;
    Frame* frame = nullptr;
};

// The frames checked in order under their labels, then waited for; false at the first bad one.
template <size_t N>
bool checkFrames(Engine& engine, ScriptTask& task, std::array<FrameArgument, N>& frames) {
    for (FrameArgument& argument : frames) {
        argument.frame = checkFrame(engine, task, argument.number, argument.label);
        if (!argument.frame) return false;
    }
    for (FrameArgument& argument : frames) waitLoaded(engine, *argument.frame);
    return true;
}

// acopy: s1, x1, y1, s2, x2, y2, dest, dx, dy, w, h, level. The labels name the roles
// crosswise: "acopy(sour1)" is the destination's check, "acopy(sour2)" the first source's,
// "acopy(dest)" the second source's.
void cmdAcopy(Engine& engine, ScriptTask& task) {
    auto [s1, x1, y1, s2, x2, y2, dest, dx, dy, w, h, level] = readInts<12>(engine, task);
    std::array<FrameArgument, 3> frames{{{dest, "acopy(sour1)"}, {s1, "acopy(sour2)"}, {s2, "acopy(dest)"}}};
    if (!checkFrames(engine, task, frames)) return;
    acopy(engine, *frames[0].frame, *frames[1].frame, *frames[2].frame, BlendRect{dx, dy, x1, y1, x2, y2, w, h}, level,
          engine.shell.processor.mmxUsable);
}

// blendcopy: src, sx, sy, dest, dx, dy, w, h, level.
void cmdBlendcopy(Engine& engine, ScriptTask& task) {
    auto [src, sx, sy, dest, dx, dy, w, h, level] = readInts<9>(engine, task);
    Frame* source = nullptr;
    Frame* destination = nullptr;
    if (twoFrames(engine, task, src, "blendcopy(sour)", source, dest, "blendcopy(dist)", destination)) {
        blendcopy(engine, *source, *destination, CopyRect{sx, sy, dx, dy, w, h}, level);
    }
}

// acmcopy: src, sx, sy, under, ux, uy, mask, mx, my, dest, dx, dy, w, h, level, offset,
// sharpness. The mask is not checked: a number that names no frame draws nothing.
void cmdAcmcopy(Engine& engine, ScriptTask& task) {
    auto [src, sx, sy, under, ux, uy, mask, mx, my, dest, dx, dy, w, h, level, offset, sharpness] =
        readInts<17>(engine, task);
    std::array<FrameArgument, 3> frames{{{src, "acmcopy(sour1)"}, {under, "acmcopy(sour2)"}, {dest, "acmcopy(dest)"}}};
    if (!checkFrames(engine, task, frames)) return;
    Frame* maskFrame = frameAt(engine.frames, mask);
    if (!maskFrame) return;
    waitLoaded(engine, *maskFrame);
    acmcopy(engine, *frames[2].frame, *frames[0].frame, *frames[1].frame, *maskFrame,
            MaskRect{dx, dy, sx, sy, ux, uy, mx, my, w, h}, MaskControl{level, offset, sharpness},
            engine.shell.processor.mmxUsable);
}

// modcopy: src, sx, sy, map, mx, my, dest, dx, dy, w, h, level.
void cmdModcopy(Engine& engine, ScriptTask& task) {
    auto [src, sx, sy, map, mx, my, dest, dx, dy, w, h, level] = readInts<12>(engine, task);
    std::array<FrameArgument, 3> frames{{{src, "modcopy(sour1)"}, {map, "modcopy(sour2)"}, {dest, "modcopy(dest)"}}};
    if (!checkFrames(engine, task, frames)) return;
    modcopy(engine, *frames[2].frame, *frames[0].frame, *frames[1].frame, BlendRect{dx, dy, sx, sy, mx, my, w, h},
            level);
}

// pscopydiv: base, bx, by, layer, lx, ly, dest, dx, dy, w, h, opacity.
void cmdPscopydiv(Engine& engine, ScriptTask& task) {
    auto [base, bx, by, layer, lx, ly, dest, dx, dy, w, h, opacity] = readInts<12>(engine, task);
    std::array<FrameArgument, 3> frames{
        {{base, "pscopydiv(sour1)"}, {layer, "pscopydiv(sour2)"}, {dest, "pscopydiv(dest)"}}};
    if (!checkFrames(engine, task, frames)) return;
    pscopydiv(engine, *frames[2].frame, *frames[0].frame, *frames[1].frame, BlendRect{dx, dy, bx, by, lx, ly, w, h},
              opacity);
}

}  // namespace

void blendCopyCommand(Engine& engine, ScriptTask& task, int32_t id) {
    switch (id) {
        case 0x20F: return cmdAcopy(engine, task);
        case 0x212: return cmdBlendcopy(engine, task);
        case 0x218: return cmdAcmcopy(engine, task);
        case 0x219: return cmdModcopy(engine, task);
        case 0x21C: return cmdPscopydiv(engine, task);
        default: return unassignedCommand(engine, task, id);
    }
}

}  // namespace vela
