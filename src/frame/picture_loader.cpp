#include "frame/picture_loader.h"

#include <atomic>
#include <mutex>
#include <new>
#include <span>
#include <string>

#include "engine.h"
#include "frame/fd_decoder.h"
#include "frame/fe_decoder.h"
#include "frame/frame_store.h"
#include "frame/picture_placement.h"
#include "frame/picture_probe.h"
#include "messages.h"
#include "resource/resource_reader.h"
#include "scene/frame_changed.h"
#include "shell/error_log.h"
#include "shell/error_report.h"

namespace vela {

namespace {

// The name as the "%s" of a format reads it: up to its first zero byte.
std::string formatName(std::string_view name) { return std::string(name.substr(0, name.find('\0'))); }

// A picture that is damaged, or of a form the engine does not draw, is said in the error
// log; on a loader thread the entry waits in the report sink for the engine's thread.
void logDamaged(Engine& engine, const std::string& name, DecodeStatus status) {
    if (status == DecodeStatus::Complete) return;
    const std::string& format = status == DecodeStatus::CompressedBmp ? msg(Msg::PictureNotDrawn) : msg(Msg::PictureDamaged);
    std::string message = formatText(format, name.c_str(), decodeStatusText(status).c_str());
    if (!onOwnerThread(engine.reports)) return postReport(engine.reports, Report{false, msg(Msg::PictureLoading), message});
    logError(engine, msg(Msg::PictureLoading), message);
}

// The memory a compressed picture's decode may take, counted against the budget while it
// runs: false when refused (on the engine's thread the refusal is the command's failure, on
// a loader thread the loading box says so).
bool holdDecodeMemory(Engine& engine, std::span<const uint8_t> file, const std::string& name, MemoryHold& held) {
    PictureSize size = probePicture(file);
    int64_t bytes = int64_t{size.width} * size.height * int64_t{sizeof(uint32_t)};
    std::string what = formatText("picture %s", name.c_str());
    bool scriptThread = onOwnerThread(engine.reports);
    if (holdOnAnyThread(&engine.memory, scriptThread, bytes, what, held)) return true;
    if (!scriptThread) {
        warnBox(engine,
                formatText(msg(Msg::OutOfMemory), what.c_str(), static_cast<long long>(bytes),
                           static_cast<long long>(engine.memory.limit >> 20)),
                msg(Msg::PictureLoading));
    }
    return false;
}

// Every step of a load but the report to the scene: safe on a loader thread, which may
// touch only this frame, the archives, the memory budget and the report sink (the
// warning box posts there).
DrawnArea loadIntoFrame(Engine& engine, Frame& frame, int32_t x, int32_t y, std::string_view name, int32_t p,
                        int32_t q) {
    frame.hasAlpha = p == 0 && q == 0 ? 1 : 0;
    std::string shownName = formatName(name);
    std::vector<uint8_t> file = readPictureFile(engine, shownName);
    if (file.empty()) {
        warnBox(engine, formatText(msg(Msg::PictureReadFailed), shownName.c_str()), msg(Msg::PictureLoading));
        return {};
    }
    DrawnArea area;
    PictureKind kind = pictureKind(file);
    if (kind == PictureKind::Fd || kind == PictureKind::Fe) {
        MemoryHold decodeHeld;
        if (!holdDecodeMemory(engine, file, shownName, decodeHeld)) return {};
        DecodedPicture picture = kind == PictureKind::Fd ? decodeFd(file) : decodeFe(file);
        logDamaged(engine, shownName, picture.status);
        area = placeDecodedPicture(frame, x, y, picture, p, q);
    } else if (kind == PictureKind::Bmp) {
        logDamaged(engine, shownName, bmpStatus(file));
        area = placeBmp(frame, x, y, file, p, q);
    }
    frame.changed = 1;
    return area;
}

// What a background load needs.
struct LoadRequest {
    Engine* engine = nullptr;
    int32_t frameNumber = 0;
    Frame* frame = nullptr;
    int32_t x = 0, y = 0;
    std::string name;
    int32_t p = 0, q = 0;
};

void runBackgroundLoad(const LoadRequest& request) {
    Engine& engine = *request.engine;
    Frame& frame = *request.frame;
    DrawnArea area;
    try {
        area = loadIntoFrame(engine, frame, request.x, request.y, request.name, request.p, request.q);
    } catch (const std::bad_alloc&) {
        warnBox(engine, msg(Msg::MemoryExhausted), msg(Msg::PictureLoading));  // this load fails, the game goes on
    }
    if (area.drawn) {
        std::lock_guard<std::mutex> lock(engine.frames.finishedLoadsLock);
        engine.frames.finishedLoads.push_back({request.frameNumber, &frame, area.left, area.top, area.right, area.bottom});
    }
    // The last touch of the engine: from here the frame may be destroyed.
    frame.pendingLoads.fetch_sub(1, std::memory_order_release);
}

}  // namespace

std::vector<uint8_t> readPictureFile(const Engine& engine, std::string_view name) {
    return readResource(engine, formatName(name) + ".bmp");
}

void loadPicture(Engine& engine, Frame& frame, int32_t x, int32_t y, std::string_view name, int32_t p, int32_t q) {
    DrawnArea area = loadIntoFrame(engine, frame, x, y, name, p, q);
    if (!area.drawn) return;
    frameChanged(engine, frame, area.left, area.top);
    frameChanged(engine, frame, area.right, area.bottom);
}

void startPictureLoad(Engine& engine, int32_t frameNumber, Frame& frame, int32_t x, int32_t y,
                      std::string_view name, int32_t p, int32_t q) {
    frame.pendingLoads.fetch_add(1, std::memory_order_relaxed);
    LoadRequest request{&engine, frameNumber, &frame, x, y, std::string(name), p, q};
    if (!engine.frames.loads.add([request] { runBackgroundLoad(request); })) {
        runBackgroundLoad(request);  // no loader thread to be had: load here
    }
}

}  // namespace vela
