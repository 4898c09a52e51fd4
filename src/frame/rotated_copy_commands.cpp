// The rotated and mapped copies of the frame group: copyrot (0x21E), copytrans (0x21F) and
// copytrape (0x220). Both frames are checked under the command's labels, source first, and
// waited for before any pixel is touched.
#include <array>
#include <cstddef>
#include <cstdint>

#include "frame/frame_command_arguments.h"
#include "frame/rotated_copies.h"
#include "frame/trapezoid_copy.h"
#include "script/arguments.h"
#include "script/command_groups.h"

namespace vela {

namespace {

// N real arguments in script order (they are read from the last to the first).
template <size_t N>
std::array<float, N> readReals(Engine& engine, ScriptTask& task) {
    std::array<float, N> values{};
    for (size_t i = N; i-- > 0;) values[i] = ngetreal(engine, task);
    return values;
}

// copyrot: src, sx, sy, sw, sh (reals), dest, dx, dy, dw, dh, angle (real, radians).
void cmdCopyrot(Engine& engine, ScriptTask& task) {
    float angle = ngetreal(engine, task);
    auto [dest, dx, dy, dw, dh] = readInts<5>(engine, task);
    auto [sx, sy, sw, sh] = readReals<4>(engine, task);
    int32_t src = ngetint(engine, task);
    Frame* source = nullptr;
    Frame* destination = nullptr;
    if (twoFrames(engine, task, src, "copyrot(sour)", source, dest, "copyrot(dest)", destination)) {
        copyrot(engine, *destination, dx, dy, dw, dh, *source, sx, sy, sw, sh, angle);
    }
}

// copytrans: src, the source triangle (six reals), dest, the destination triangle (six reals).
void cmdCopytrans(Engine& engine, ScriptTask& task) {
    std::array<float, 6> to = readReals<6>(engine, task);
    int32_t dest = ngetint(engine, task);
    std::array<float, 6> from = readReals<6>(engine, task);
    int32_t src = ngetint(engine, task);
    Frame* source = nullptr;
    Frame* destination = nullptr;
    if (!twoFrames(engine, task, src, "copytrans(sour)", source, dest, "copytrans(dest)", destination)) return;
    MappedTriangle triangle;
    for (size_t k = 0; k < triangle.size(); ++k) {
        triangle[k] = {to[2 * k], to[2 * k + 1], from[2 * k], from[2 * k + 1]};
    }
    copytrans(engine, *destination, *source, triangle);
}

// copytrape: src, ax, ay, bx, by (ints), dest, the corners top-left, top-right, bottom-left,
// bottom-right (eight reals).
void cmdCopytrape(Engine& engine, ScriptTask& task) {
    std::array<float, 8> to = readReals<8>(engine, task);
    auto [src, ax, ay, bx, by, dest] = readInts<6>(engine, task);
    Frame* source = nullptr;
    Frame* destination = nullptr;
    if (!twoFrames(engine, task, src, "copytrape(sour)", source, dest, "copytrape(dest)", destination)) return;
    Trapezoid corners;
    for (size_t k = 0; k < corners.size(); ++k) corners[k] = {to[2 * k], to[2 * k + 1]};
    copytrape(engine, *destination, corners, *source, ax, ay, bx, by);
}

}  // namespace

void rotatedCopyCommand(Engine& engine, ScriptTask& task, int32_t id) {
    switch (id) {
        case 0x21E: return cmdCopyrot(engine, task);
        case 0x21F: return cmdCopytrans(engine, task);
        case 0x220: return cmdCopytrape(engine, task);
        default: return unassignedCommand(engine, task, id);
    }
}

}  // namespace vela
