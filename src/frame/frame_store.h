// The frame table: 8192 slots shared by every script task, each empty or owning one frame;
// creation, destruction, the check every frame command makes of a frame number, and the
// wait for background picture loads.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "frame/frame.h"
#include "frame/picture_load_queue.h"
#include "memory_budget.h"

namespace vela {

struct Engine;
struct ScriptTask;

constexpr int32_t kMaxFrames = 8192;
// Frames larger than this are refused: every picture format gives sizes of 16 bits, and no
// game draws into a frame of more than 256 MiB.
constexpr int32_t kMaxFrameSide = 65535;
constexpr int64_t kMaxFrameBytes = int64_t{256} << 20;

// A rectangle a background load has drawn, for the script thread to report to the sprites
// that show the frame (the loader thread never walks the scene).
struct FinishedLoad {
    int32_t frameNumber = 0;
    const Frame* frame = nullptr;  // the frame the load drew into, to see it is still there
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct FrameStore {
    FrameStore() = default;
    FrameStore(const FrameStore&) = delete;
    FrameStore& operator=(const FrameStore&) = delete;
    ~FrameStore();  // waits for background loads, which write into the frames

    std::array<std::unique_ptr<Frame>, kMaxFrames> frameTable;

    std::mutex finishedLoadsLock;
    std::vector<FinishedLoad> finishedLoads;  // guarded by finishedLoadsLock

    PictureLoadQueue loads;  // last, so stopped first: its loads write into the frames
};

// Why a frame could not be made.
enum class FrameRefusal { None, BadSize, OutOfMemory };

// A frame with its pixels allocated and cleared (every byte 0), or none with the reason.
// Depth 0 means 32. The pixels count against the budget, if one is given, for as long as
// the frame holds them; a budget refusal is kept for the running command (OutOfMemory).
std::unique_ptr<Frame> createFrame(int32_t width, int32_t height, int32_t depth, int32_t mode,
                                   FrameRefusal* refusal = nullptr, MemoryBudget* budget = nullptr);
void releasePixels(Frame& frame);

// The lowest empty slot, or -1.
int32_t findFreeFrame(const FrameStore& store);
int32_t occupiedFrameCount(const FrameStore& store);

// The frame a number names, or none (no message).
Frame* frameAt(FrameStore& store, int32_t number);

// The check of every frame command: the frame, or a fatal script error under the label
// ("無効なフレームです" out of range, "破棄されたフレームです" for an empty slot) and none.
Frame* checkFrame(Engine& engine, ScriptTask& task, int32_t number, std::string_view label);
// checkFrame, then waitLoaded: the frame a command may touch now, or none.
Frame* frameForCommand(Engine& engine, ScriptTask& task, int32_t number, std::string_view label);

// Returns once no background load into the frame is running, pumping the window's
// messages meanwhile (never script code).
void waitLoaded(Engine& engine, Frame& frame);

// Creates a frame for a script in the lowest empty slot: its number, or -1 after a fatal
// script error under the label (all slots taken: limitMessage; a size that cannot be made).
int32_t createFrameForScript(Engine& engine, ScriptTask& task, int32_t width, int32_t height,
                             int32_t depth, int32_t mode, std::string_view label,
                             std::string_view limitMessage);
// killframe: out of range ignored, an empty slot reported, otherwise waited for and destroyed.
void destroyFrameForScript(Engine& engine, ScriptTask& task, int32_t number);
// Shut-down: every frame is waited for and destroyed.
void destroyAllFrames(Engine& engine);

// Reports the areas that finished background loads drew to the sprites showing them.
void reportFinishedLoads(Engine& engine);

}  // namespace vela
