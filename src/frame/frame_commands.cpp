// The frame and drawing group (0x200-0x2FF): frames made and destroyed, pictures loaded,
// pixels read and drawn, copies between frames, and text (frame -1: a message box, frame
// -2: the window title). Every frame number is checked under the command's label and
// waited for while a background load into it runs, before any pixel is touched.
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/dissolve.h"
#include "frame/drawing_primitives.h"
#include "frame/frame_bounds.h"
#include "frame/frame_command_arguments.h"
#include "frame/frame_store.h"
#include "frame/picture_loader.h"
#include "frame/picture_probe.h"
#include "frame/plain_copies.h"
#include "messages.h"
#include "script/arguments.h"
#include "script/command_groups.h"
#include "script/crt.h"
#include "script/script_error.h"

namespace vela {

namespace {

constexpr int32_t kFrameTableQuery = -2;   // framesize about the frame table
constexpr int32_t kSpriteTableQuery = -3;  // framesize about the sprite table
constexpr int32_t kClipIntoArray = 4;  // clip's "what" that fills an array with all four sides
constexpr int32_t kConversionTableSize = 256;
constexpr int64_t kPixelEntryBytes = 4;  // pixget and pixput: one little-endian word a pixel

// The name of a picture argument: a string's text; any other value names no file.
std::string pictureName(Engine& engine, Value* value) {
    // The text is copied into a std::string before the value is released, so the name stays usable
    // after the value has been given back.
    std::string name = typeOf(value) == VT_STRING ? std::string(stringText(value->string)) : std::string();
    releaseValue(engine, value);
    return name;
}

// An array element's value as an integer (reals truncate as a conversion does; others 0).
int32_t elementInt(const Value* value) {
    switch (typeOf(value)) {
        case VT_INT: return value->integer;
        case VT_REAL: return crtFloatToInt(value->real);
        default: return 0;
    }
}

// A record whose dim1 is 0 counts as a single value; otherwise the count is the length of
// elements. cmdCnvcopy relies on this to refuse a plain variable, which gives 1, before it indexes
// the elements.
int32_t elementCount(const VarRecord& record) {
    return record.dim1 == 0 ? 1 : static_cast<int32_t>(record.elements.size());
}

// Packs source corner, destination corner and size in CopyRect's field order. All six arguments
// have the same type, so a swapped pair would compile without complaint.
CopyRect copyRect(int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t w, int32_t h) {
    return CopyRect{sx, sy, dx, dy, w, h};
}

// A negative number means createFrameForScript has already raised the script error, so no result
// is pushed in that case.
void cmdFrame(Engine& engine, ScriptTask& task) {
    auto [width, height, depth, mode] = readInts<4>(engine, task);
    int32_t number = createFrameForScript(engine, task, width, height, depth, mode, "frame", msg(Msg::FrameLimit));
    if (number >= 0) pushInt(engine, task, number);
}

// bmpload and bmpload2: a negative frame number makes a frame of the picture's size first
// and gives its number as the result.
void cmdBmpload(Engine& engine, ScriptTask& task, bool inBackground) {
    // Arguments come off from the last to the first, so the script writes frame, x, y, name, p, q,
    // mode. The name is not an integer and splits the reads in two; changing the order of these
    // statements would hand values to the wrong variables.
    auto [p, q, mode] = readInts<3>(engine, task);
    std::string name = pictureName(engine, ngetvar(engine, task));
    int32_t y = ngetint(engine, task);
    int32_t x = ngetint(engine, task);
    int32_t frameNumber = ngetint(engine, task);
    if (frameNumber < 0) {
        // The bytes read here serve only to find the picture's size and depth. The load further
        // down is given the name again, not this buffer.
        std::vector<uint8_t> file = readPictureFile(engine, name);
        // A file that yields no bytes is answered with -1, and no frame is made.
        if (file.empty()) {
            pushInt(engine, task, -1);
            return;
        }
        PictureSize size = probePicture(file);
        // Only kModeImage keeps the picture's own depth. In another mode an 8-bit picture on a
        // 32-bit screen gets a 32-bit frame.
        int32_t depth = mode == kModeImage ? size.depth : engine.scene.screenDepth;
        frameNumber = createFrameForScript(engine, task, size.width, size.height, depth, mode, "frame in bmpload",
                                           msg(Msg::FrameLimitInLoad));
        if (frameNumber < 0) return;
        // The number is pushed before the load is started, so the script receives it even when the
        // pixels are still to come.
        pushInt(engine, task, frameNumber);
    }
    // New and existing frames both pass through here, so an earlier background load into the same
    // frame has ended before the next one begins.
    Frame* frame = frameForCommand(engine, task, frameNumber, "bmpload");
    if (!frame) return;
    if (inBackground) {
        startPictureLoad(engine, frameNumber, *frame, x, y, name, p, q);
    } else {
        loadPicture(engine, *frame, x, y, name, p, q);
    }
}

// All arguments are read before the frame is checked, so a refused number leaves none unread. The
// cast keeps the colour's 32 bits as they are: a script value of -1 becomes 0xFFFFFFFF.
void cmdPset(Engine& engine, ScriptTask& task) {
    auto [number, x, y, colour] = readInts<4>(engine, task);
    if (Frame* frame = frameForCommand(engine, task, number, "pset")) pset(engine, *frame, x, y, static_cast<uint32_t>(colour));
}

void cmdLine(Engine& engine, ScriptTask& task) {
    auto [number, x1, y1, x2, y2, colour] = readInts<6>(engine, task);
    if (Frame* frame = frameForCommand(engine, task, number, "line")) {
        line(engine, *frame, x1, y1, x2, y2, static_cast<uint32_t>(colour));
    }
}

// full and fulla: a rectangle filled opaquely or blended by the colour's alpha.
void cmdFill(Engine& engine, ScriptTask& task, std::string_view label, bool translucent) {
    // Both commands take the same six arguments; the label matters only for the error raised on a
    // bad frame number.
    auto [number, x, y, w, h, colour] = readInts<6>(engine, task);
    Frame* frame = frameForCommand(engine, task, number, label);
    if (!frame) return;
    if (translucent) {
        fulla(engine, *frame, x, y, w, h, static_cast<uint32_t>(colour));
    } else {
        full(engine, *frame, x, y, w, h, static_cast<uint32_t>(colour));
    }
}

// copy, ccopy and ncopy: src, sx, sy, dest, dx, dy, w, h.
template <void (*Operation)(Engine&, Frame&, Frame&, CopyRect)>
void cmdCopy(Engine& engine, ScriptTask& task, std::string_view sourceLabel, std::string_view destLabel) {
    // The script puts the destination's number between the two corners, while copyRect wants the
    // corners side by side, so the names are regrouped below. Operation is fixed at compile time
    // and runs only when twoFrames has filled in both pointers.
    auto [src, sx, sy, dest, dx, dy, w, h] = readInts<8>(engine, task);
    Frame* source = nullptr;
    Frame* destination = nullptr;
    if (twoFrames(engine, task, src, sourceLabel, source, dest, destLabel, destination)) {
        Operation(engine, *source, *destination, copyRect(sx, sy, dx, dy, w, h));
    }
}

void cmdGcopy(Engine& engine, ScriptTask& task) {
    auto [src, sx, sy, dest, dx, dy, w, h, colour] = readInts<9>(engine, task);
    Frame* source = nullptr;
    Frame* destination = nullptr;
    if (twoFrames(engine, task, src, "gcopy(sour)", source, dest, "gcopy(dist)", destination)) {
        gcopy(engine, *source, *destination, copyRect(sx, sy, dx, dy, w, h), static_cast<uint32_t>(colour));
    }
}

void cmdCnvcopy(Engine& engine, ScriptTask& task) {
    // The table is the last argument in the script and therefore read first. The missing-record
    // test waits until the eight integers have been read too, so they are consumed either way.
    VarRecord* tableRecord = ngetbody(engine, task);
    auto [src, sx, sy, dest, dx, dy, w, h] = readInts<8>(engine, task);
    if (!tableRecord) return;
    int32_t count = elementCount(*tableRecord);
    // The size must match exactly, because the loop below reads elements 0 to 255 without further
    // checks.
    if (count != kConversionTableSize) {
        scriptError(engine, task, "cnvcopy", formatText(msg(Msg::CnvcopyTableSize), count));
        return;
    }
    // The entries are copied into plain integers before twoFrames, which may wait for loads, so
    // the copy no longer depends on the script's array.
    std::array<int32_t, kConversionTableSize> table{};
    for (size_t i = 0; i < table.size(); ++i) table[i] = elementInt(tableRecord->elements[i]);
    Frame* source = nullptr;
    Frame* destination = nullptr;
    if (twoFrames(engine, task, src, "cnvcopy(sour)", source, dest, "cnvcopy(dest)", destination)) {
        cnvcopy(engine, *source, *destination, copyRect(sx, sy, dx, dy, w, h), table);
    }
}

void cmdShufull(Engine& engine, ScriptTask& task) {
    auto [number, x, y, w, h, colour, low, high] = readInts<8>(engine, task);
    if (Frame* frame = frameForCommand(engine, task, number, "shufull")) {
        shufull(engine, *frame, FrameRect{x, y, w, h}, static_cast<uint32_t>(colour), low, high);
    }
}

void cmdShucopy(Engine& engine, ScriptTask& task) {
    auto [src, sx, sy, dest, dx, dy, w, h, low, high] = readInts<10>(engine, task);
    Frame* source = nullptr;
    Frame* destination = nullptr;
    if (twoFrames(engine, task, src, "shucopy(sour)", source, dest, "shucopy(dest)", destination)) {
        shucopy(engine, *source, *destination, copyRect(sx, sy, dx, dy, w, h), low, high);
    }
}

// No frameForCommand here: destroyFrameForScript does its own check, which ignores a number out of
// range where the other commands raise an error.
void cmdKillframe(Engine& engine, ScriptTask& task) {
    destroyFrameForScript(engine, task, ngetint(engine, task));
}

// Reads one integer, discards it and answers 0, so a script that uses the command still gets a
// result.
void cmdReserved(Engine& engine, ScriptTask& task) {
    ngetint(engine, task);
    pushInt(engine, task, 0);
}

// Query 2 looks at frameSlot alone and not at inUse, so its count need not agree with that of
// query 1. An unknown query gives -1.
int32_t shownSpriteQuery(const Engine& engine, int32_t what) {
    const std::vector<Sprite>& sprites = engine.scene.sprites;
    auto countIf = [&](auto predicate) {
        int32_t count = 0;
        for (const Sprite& sprite : sprites) count += predicate(sprite) ? 1 : 0;
        return count;
    };
    switch (what) {
        case 0: return static_cast<int32_t>(sprites.size());
        case 1: return countIf([](const Sprite& sprite) { return sprite.inUse != 0; });
        case 2: return countIf([](const Sprite& sprite) { return sprite.frameSlot >= 0; });
        default: return -1;
    }
}

void cmdFramesize(Engine& engine, ScriptTask& task) {
    auto [number, what] = readInts<2>(engine, task);
    // The two table queries are handled before checkFrame, which would refuse -2 and -3 as out of
    // range.
    if (number == kSpriteTableQuery) return pushInt(engine, task, shownSpriteQuery(engine, what));
    if (number == kFrameTableQuery) {
        int32_t answer = what == 0 ? kMaxFrames : what == 1 ? occupiedFrameCount(engine.frames) : -1;
        return pushInt(engine, task, answer);
    }
    // checkFrame is enough, without the wait of frameForCommand: only the frame's description is
    // read, no pixels, so a running load does not hold the script up.
    Frame* frame = checkFrame(engine, task, number, "framesize");
    if (!frame) return;
    // Indexed by what: 0 width, 1 height, 2 depth, 3 kind. Kind is 2 for a frame that
    // createFrameForScript marked for a texture mirror, otherwise 0 as createFrame sets it.
    const int32_t answers[] = {frame->width, frame->height, frame->depth, frame->kind};
    pushInt(engine, task, what >= 0 && what < 4 ? answers[what] : -1);
}

void cmdPoint(Engine& engine, ScriptTask& task) {
    auto [number, x, y] = readInts<3>(engine, task);
    if (Frame* frame = frameForCommand(engine, task, number, "point")) pushInt(engine, task, point(*frame, x, y));
}

void cmdClip(Engine& engine, ScriptTask& task) {
    auto [number, what] = readInts<2>(engine, task);
    Frame* frame = frameForCommand(engine, task, number, "clip");
    if (!frame) return;
    // For a 640x480 frame with no non-zero pixel the sides are 640, 480, -1, -1, so a script can
    // recognise an empty frame by right being less than left.
    FrameBounds bounds = nonZeroBounds(*frame);
    const int32_t sides[] = {bounds.left, bounds.top, bounds.right, bounds.bottom};
    if (what >= 0 && what < 4) return pushInt(engine, task, sides[what]);
    if (what != kClipIntoArray) return pushInt(engine, task, -1);
    // The array is read only for this query; it stands before the frame number in the script,
    // since arguments are read backwards.
    VarRecord* record = ngetbody(engine, task);
    if (!record) return;
    // The old elements go back to the pool before assign overwrites their pointers. The new slots
    // start as null, so if newValue fails part way, the remaining ones hold null and not stale
    // pointers.
    releaseElements(engine.script.pool, *record);
    record->elements.assign(std::size(sides), nullptr);
    record->dim1 = static_cast<int32_t>(std::size(sides));
    record->dim2 = 0;
    ++record->generation;  // references into the old layout now reach nothing
    for (size_t i = 0; i < std::size(sides); ++i) {
        Value* value = newValue(engine);
        if (!value) return;
        value->type = VT_INT;
        value->integer = sides[i];
        record->elements[i] = value;
    }
}

// pixget: a grid of columns × rows points of the area, each with its top byte forced to
// 0xFF, as little-endian words. A number that names no frame reads as outside (0xFFFFFFFF).
void cmdPixget(Engine& engine, ScriptTask& task) {
    auto [number, x, y, w, h, columns, rows] = readInts<7>(engine, task);
    int64_t bytes = columns > 0 && rows > 0 ? int64_t{columns} * rows * kPixelEntryBytes : 0;
    if (bytes == 0 || bytes > kMaxStringLength) return pushString(engine, task, "");
    // frameAt raises no error for a bad number, unlike frameForCommand, but it does not wait
    // either, so the wait has to be made explicitly before point reads pixels.
    Frame* frame = frameAt(engine.frames, number);
    if (frame) waitLoaded(engine, *frame);
    std::string data(static_cast<size_t>(bytes), '\0');
    size_t at = 0;
    for (int32_t r = 0; r < rows; ++r) {
        // Samples sit at the start of each step: with h = 100 and rows = 4 the offsets are 0, 25,
        // 50 and 75. A grid finer than the area repeats pixels: w = 2 with columns = 4 gives 0, 0,
        // 1, 1.
        int32_t pointY = y + static_cast<int32_t>(int64_t{r} * h / rows);
        for (int32_t c = 0; c < columns; ++c) {
            int32_t pointX = x + static_cast<int32_t>(int64_t{c} * w / columns);
            uint32_t value = static_cast<uint32_t>(frame ? point(*frame, pointX, pointY) : -1) | 0xFF000000u;
            // The lowest byte goes first: a point of 0x00123456 becomes 0xFF123456 and is stored
            // as 56 34 12 FF, the order cmdPixput reads back.
            for (int shift = 0; shift < 32; shift += 8) data[at++] = static_cast<char>(value >> shift);
        }
    }
    pushStringBody(engine, task, makeExactString(&engine.memory, data));
}

// pixput: a grid of entries of the data string drawn with pset; entries beyond the data's
// end and a number that names no frame draw nothing.
void cmdPixput(Engine& engine, ScriptTask& task) {
    // The data string is the first argument in the script, so it is read after the seven integers.
    auto [dataWidth, dataHeight, number, x, y, columns, rows] = readInts<7>(engine, task);
    Value* data = ngetvar(engine, task);
    Frame* frame = frameAt(engine.frames, number);
    // When one of these conditions fails, control still reaches releaseValue at the end, so the
    // data value is given back whether or not anything is drawn.
    if (frame && typeOf(data) == VT_STRING && data->string) {
        waitLoaded(engine, *frame);
        const StringData& string = *data->string;
        for (int32_t r = 0; r < rows; ++r) {
            // The division comes before the multiplication by dataWidth, so the result is the
            // start of a whole data row. With dataHeight = 2, rows = 4 and dataWidth = 3 the rows
            // start at entries 0, 0, 3, 3.
            int64_t rowStart = int64_t{r} * dataHeight / rows * dataWidth;
            for (int32_t c = 0; c < columns; ++c) {
                int64_t entry = rowStart + int64_t{c} * dataWidth / columns;
                // An entry needs all four of its bytes: a string of 10 bytes holds entries 0 and
                // 1, while entry 2 would end at byte 12 and is skipped.
                if (entry < 0 || (entry + 1) * kPixelEntryBytes > string.length) continue;
                uint32_t colour = 0;
                // Going from byte 3 down to byte 0 rebuilds the little-endian word. The cast to
                // uint8_t matters: a plain char of 0x80 or more may be negative, and its sign bits
                // would overwrite the bytes already gathered.
                for (int byte = 3; byte >= 0; --byte) {
                    colour = colour << 8 | static_cast<uint8_t>(string.text[entry * kPixelEntryBytes + byte]);
                }
                // Each grid cell becomes exactly one pixel, so the drawn area is columns by rows;
                // scaling affects only which entry is chosen.
                pset(engine, *frame, x + c, y + r, colour);
            }
        }
    }
    releaseValue(engine, data);
}

}  // namespace

// Maps a command number to its handler. Handlers that serve several numbers receive the id to tell
// them apart, while cmdCopy, cmdFill and cmdBmpload are told through a template argument, a label
// or a flag. A number without a case goes to unassignedCommand.
void frameCommand(Engine& engine, ScriptTask& task, int32_t id) {
    switch (id) {
        case 0x200: return cmdFrame(engine, task);
        case 0x201: return cmdBmpload(engine, task, false);
        case 0x202: return cmdPset(engine, task);
        case 0x203: return cmdLine(engine, task);
        case 0x204: return cmdFill(engine, task, "full", false);
        case 0x205: return cmdCopy<copy>(engine, task, "copy(sour)", "copy(dist)");
        case 0x206: return cmdCopy<ccopy>(engine, task, "ccopy(sour)", "ccopy(dist)");
        case 0x207: return printCommand(engine, task, id);
        case 0x20A: return cmdKillframe(engine, task);
        case 0x20B: return cmdReserved(engine, task);
        case 0x20C: return cmdFramesize(engine, task);
        case 0x20D: return cmdShufull(engine, task);
        case 0x20E: return cmdShucopy(engine, task);
        case 0x20F:
        case 0x212:
        case 0x218:
        case 0x219:
        case 0x21C: return blendCopyCommand(engine, task, id);
        case 0x211: return cmdFill(engine, task, "fulla", true);
        case 0x214: return cmdPoint(engine, task);
        case 0x215:
        case 0x216:
        case 0x21B:
        case 0x222: return scaledCopyCommand(engine, task, id);
        case 0x217: return cmdGcopy(engine, task);
        case 0x21A: return cmdCopy<ncopy>(engine, task, "ncopy(sour)", "ncopy(dist)");
        case 0x21D: return printCommand(engine, task, id);
        case 0x21E:
        case 0x21F:
        case 0x220: return rotatedCopyCommand(engine, task, id);
        case 0x221: return cmdCnvcopy(engine, task);
        case 0x223: return cmdClip(engine, task);
        case 0x224: return cmdPixget(engine, task);
        case 0x225: return cmdPixput(engine, task);
        case 0x226: return cmdBmpload(engine, task, true);
        default: return unassignedCommand(engine, task, id);
    }
}

}  // namespace vela
