#include "frame/picture_loader.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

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

// A picture that is damaged, or of a form the engine does not draw, is said in the error log.
void logDamaged(Engine& engine, const std::string& name, DecodeStatus status) {
    if (status == DecodeStatus::Complete) return;
    const std::string& format = status == DecodeStatus::CompressedBmp ? msg(Msg::PictureNotDrawn) : msg(Msg::PictureDamaged);
    logError(engine, msg(Msg::PictureLoading), formatText(format, name.c_str(), decodeStatusText(status).c_str()));
}

// Every step of a load but the report to the scene: safe on a loader thread, which may
// touch only this frame, the archives, the warning box and the error log.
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

// What a background load needs, owned by its thread.
struct LoadRequest {
    Engine* engine = nullptr;
    int32_t frameNumber = 0;
    Frame* frame = nullptr;
    int32_t x = 0, y = 0;
    std::string name;
    int32_t p = 0, q = 0;
};

void runBackgroundLoad(std::unique_ptr<LoadRequest> request) {
    Engine& engine = *request->engine;
    Frame& frame = *request->frame;
    DrawnArea area = loadIntoFrame(engine, frame, request->x, request->y, request->name, request->p, request->q);
    if (area.drawn) {
        std::lock_guard<std::mutex> lock(engine.frames.finishedLoadsLock);
        engine.frames.finishedLoads.push_back({request->frameNumber, &frame, area.left, area.top, area.right, area.bottom});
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
    // Handed to the thread as a plain pointer: should the thread not start, the request is
    // still whole here (std::thread would have destroyed a request moved into it).
    LoadRequest* request = std::make_unique<LoadRequest>(
                               LoadRequest{&engine, frameNumber, &frame, x, y, std::string(name), p, q})
                               .release();
    try {
        std::thread([request] { runBackgroundLoad(std::unique_ptr<LoadRequest>(request)); }).detach();
    } catch (const std::system_error&) {
        runBackgroundLoad(std::unique_ptr<LoadRequest>(request));  // no thread to be had: load here
    }
}

}  // namespace vela
