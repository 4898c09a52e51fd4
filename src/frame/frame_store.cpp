/*
 * Manages frames from the search for a slot to their destruction, and keeps the script thread off
 * a frame while a background load writes into it. createFrameForScript picks the lowest empty
 * slot, lets createFrame check the size, reserve budget and allocate cleared pixels, and only then
 * stores the frame. Commands reach frames through frameForCommand, which waits on the frame's
 * pendingLoads count. Finished loads arrive in a list under a lock, which reportFinishedLoads
 * empties to tell the sprites. Destruction waits first, since a load writes into the pixels about
 * to be freed.
 */
#include "frame/frame_store.h"

#include <chrono>
#include <cstring>
#include <new>
#include <thread>

#include "engine.h"
#include "messages.h"
#include "scene/frame_changed.h"
#include "script/script_error.h"
#include "shell/window.h"

namespace vela {

namespace {

constexpr int64_t kAllocationSlack = 32;  // bytes beyond the rows, as the block copies expect

// The sides are limited before the product is formed in 64 bits. The byte limit is inclusive:
// 8192x8192 at 32 bits is exactly 256 MiB and passes, while one more row is refused.
bool sizeAcceptable(int32_t width, int32_t height, int32_t depth) {
    if (width <= 0 || height <= 0 || width > kMaxFrameSide || height > kMaxFrameSide) return false;
    if (depth < 0 || depth > 32) return false;
    return int64_t{width} * height * ((depth + 7) / 8) <= kMaxFrameBytes;
}

// The block: each row's bytes rounded up to a multiple of 4, times the height, plus slack.
int64_t blockSize(int32_t width, int32_t height, int32_t depth) {
    // Example: 5 pixels of 24 bits take 15 bytes, rounded up to 16; ten such rows plus the slack
    // make 192 bytes.
    int64_t rowBytes = (int64_t{depth / 8} * width + 3) / 4 * 4;
    return rowBytes * height + kAllocationSlack;
}

void allocatePixels(Frame& frame) {
    int64_t size = blockSize(frame.width, frame.height, frame.depth);
    // A failed allocation leaves block null instead of throwing; createFrame tests for that
    // afterwards.
    frame.block.reset(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
    if (!frame.block) return;
    uintptr_t address = reinterpret_cast<uintptr_t>(frame.block.get());
    // Rounds the address up to the next multiple of kPixelAlignment, a mask that works only for a
    // power of two. The bytes skipped come out of the slack. The block still owns the memory, and
    // pixels merely points into it.
    uintptr_t aligned = (address + kPixelAlignment - 1) & ~uintptr_t{kPixelAlignment - 1};
    frame.pixels = frame.block.get() + (aligned - address);
    // Cleared whole, alpha bytes included; the frame is in no slot yet, so no sprite shows it.
    std::memset(frame.block.get(), 0, static_cast<size_t>(size));
    frame.changed = 1;
}

}  // namespace

// There is no Engine here, so this waits without pumping messages or reporting areas, unlike
// waitLoaded. The body runs before any member is destroyed, so the load queue still exists while
// its loads finish.
FrameStore::~FrameStore() {
    for (const std::unique_ptr<Frame>& frame : frameTable) {
        while (frame && frame->pendingLoads.load(std::memory_order_acquire) != 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

std::unique_ptr<Frame> createFrame(int32_t width, int32_t height, int32_t depth, int32_t mode,
                                   FrameRefusal* refusal, MemoryBudget* budget) {
    // Replaced before the size check and the budget request, so both reckon with the real depth.
    if (depth == 0) depth = 32;
    auto fail = [refusal](FrameRefusal reason) {
        if (refusal) *refusal = reason;
        return std::unique_ptr<Frame>();
    };
    if (!sizeAcceptable(width, height, depth)) return fail(FrameRefusal::BadSize);
    // The budget is asked before anything is allocated. The hold then moves into the frame, so the
    // reservation lasts as long as the frame keeps its pixels.
    MemoryHold pixelsHeld;
    std::string request = formatText("frame %dx%d %d", width, height, depth);
    if (!holdForScript(budget, blockSize(width, height, depth), request, pixelsHeld)) return fail(FrameRefusal::OutOfMemory);
    auto frame = std::unique_ptr<Frame>(new (std::nothrow) Frame);
    if (!frame) return fail(FrameRefusal::OutOfMemory);
    frame->pixelsHeld = std::move(pixelsHeld);
    frame->width = width;
    frame->height = height;
    frame->depth = depth;
    frame->hasAlpha = mode == kModeImage && depth == 32 ? 1 : 0;
    frame->kind = 0;  // a script's frame may become a texture's mirror (createFrameForScript)
    // The default palette is a grey ramp: index 0x80 gives 0x808080.
    for (uint32_t index = 0; index < frame->palette.size(); ++index) frame->palette[index] = index * 0x010101u;
    allocatePixels(*frame);
    if (!frame->block) return fail(FrameRefusal::OutOfMemory);
    if (refusal) *refusal = FrameRefusal::None;
    return frame;
}

// Both raw pointers are cleared with the block so that neither is left dangling. The Frame object
// stays, with its width, height and depth unchanged.
void releasePixels(Frame& frame) {
    frame.texture.reset();
    frame.block.reset();
    frame.pixelsHeld.reset();
    frame.pixels = nullptr;
    frame.firstRow = nullptr;
}

// Taking the lowest slot means a destroyed frame's number is soon reused, so a number alone does
// not identify a frame over time.
int32_t findFreeFrame(const FrameStore& store) {
    for (int32_t number = 0; number < kMaxFrames; ++number) {
        if (!store.frameTable[static_cast<size_t>(number)]) return number;
    }
    return -1;
}

int32_t occupiedFrameCount(const FrameStore& store) {
    int32_t count = 0;
    for (const std::unique_ptr<Frame>& frame : store.frameTable) count += frame ? 1 : 0;
    return count;
}

Frame* frameAt(FrameStore& store, int32_t number) {
    // As unsigned, a negative number becomes huge (-1 is 4294967295), so one comparison covers
    // both ends of the range.
    if (static_cast<uint32_t>(number) >= static_cast<uint32_t>(kMaxFrames)) return nullptr;
    return store.frameTable[static_cast<size_t>(number)].get();
}

Frame* checkFrame(Engine& engine, ScriptTask& task, int32_t number, std::string_view label) {
    if (static_cast<uint32_t>(number) >= static_cast<uint32_t>(kMaxFrames)) {
        scriptError(engine, task, label, msg(Msg::InvalidFrame));
        return nullptr;
    }
    Frame* frame = frameAt(engine.frames, number);
    if (!frame) scriptError(engine, task, label, msg(Msg::DestroyedFrame));
    return frame;
}

Frame* frameForCommand(Engine& engine, ScriptTask& task, int32_t number, std::string_view label) {
    Frame* frame = checkFrame(engine, task, number, label);
    if (frame) waitLoaded(engine, *frame);
    return frame;
}

void waitLoaded(Engine& engine, Frame& frame) {
    while (frame.pendingLoads.load(std::memory_order_acquire) != 0) {
        pumpMessages(engine);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Runs even when there was nothing to wait for, and covers every frame's finished loads, not
    // just this one's.
    reportFinishedLoads(engine);
}

int32_t createFrameForScript(Engine& engine, ScriptTask& task, int32_t width, int32_t height,
                             int32_t depth, int32_t mode, std::string_view label,
                             std::string_view limitMessage) {
    int32_t number = findFreeFrame(engine.frames);
    if (number < 0) {
        scriptError(engine, task, label, limitMessage);
        return -1;
    }
    FrameRefusal refusal = FrameRefusal::None;
    std::unique_ptr<Frame> frame = createFrame(width, height, depth, mode, &refusal, &engine.memory);
    // Refused bytes mark a refusal by the budget, which has its own report. An allocation that
    // failed without them falls through to the size message below.
    if (!frame && refusal == FrameRefusal::OutOfMemory && engine.memory.refusedBytes != 0) {
        reportRefusedMemory(engine, task, label);
        return -1;
    }
    if (!frame) {
        scriptError(engine, task, label, formatText(msg(Msg::FrameSizeRefused), width, height, depth));
        return -1;
    }
    // Under the Direct3D back end every frame in the screen format, and every picture of
    // 24 bits or more, is mirrored in a texture.
    if (backEnd(engine.scene.display) == BackEnd::Direct3D && (mode != kModeImage || frame->depth >= 24)) {
        frame->kind = 2;
    }
    // The slot is filled last, so a failure above leaves the table as it was.
    engine.frames.frameTable[static_cast<size_t>(number)] = std::move(frame);
    return number;
}

void destroyFrameForScript(Engine& engine, ScriptTask& task, int32_t number) {
    if (static_cast<uint32_t>(number) >= static_cast<uint32_t>(kMaxFrames)) return;
    std::unique_ptr<Frame>& slot = engine.frames.frameTable[static_cast<size_t>(number)];
    if (!slot) {
        scriptError(engine, task, "killframe", msg(Msg::InvalidFrameNumber));
        return;
    }
    // Waiting comes before the reset, and any finished areas are reported while the frame is still
    // in its slot.
    waitLoaded(engine, *slot);
    slot.reset();
}

void destroyAllFrames(Engine& engine) {
    for (std::unique_ptr<Frame>& frame : engine.frames.frameTable) {
        if (!frame) continue;
        waitLoaded(engine, *frame);
        frame.reset();
    }
}

void reportFinishedLoads(Engine& engine) {
    std::vector<FinishedLoad> finished;
    {
        std::lock_guard<std::mutex> lock(engine.frames.finishedLoadsLock);
        // The swap keeps the lock short: the list is taken over at once, and the sprites are told
        // after the lock is released, so loads can add entries meanwhile.
        finished.swap(engine.frames.finishedLoads);
    }
    for (const FinishedLoad& load : finished) {
        Frame* frame = frameAt(engine.frames, load.frameNumber);
        if (frame != load.frame) continue;  // destroyed since (its slot may hold a new frame)
        // The drawn area is passed on as two opposite corners.
        frameChanged(engine, *frame, load.left, load.top);
        frameChanged(engine, *frame, load.right, load.bottom);
    }
}

}  // namespace vela
