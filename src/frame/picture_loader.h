// Loading a picture file ("NAME.bmp", read through the archives) into a frame, on the
// calling thread or on a loader thread (picture_load_queue.h) while the frame is busy.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "frame/frame.h"

namespace vela {

struct Engine;

// The picture's file read whole, or empty (the name is formed with "%s.bmp").
std::vector<uint8_t> readPictureFile(const Engine& engine, std::string_view name);

// Loads on this thread and reports the drawn area with frameChanged. A file that cannot be
// read shows the loading warning box and leaves the pixels as they were.
void loadPicture(Engine& engine, Frame& frame, int32_t x, int32_t y, std::string_view name, int32_t p, int32_t q);
// Raises the frame's pendingLoads and returns; a loader thread loads the picture, hands
// the drawn area to the frame store (reportFinishedLoads) and lowers pendingLoads. Its
// boxes and log entries wait in the engine's report sink.
void startPictureLoad(Engine& engine, int32_t frameNumber, Frame& frame, int32_t x, int32_t y,
                      std::string_view name, int32_t p, int32_t q);

}  // namespace vela
