/*
 * Checks both frame numbers before waiting for either, so a bad second number raises its error
 * without first sitting through a load into the first frame.
 */
#include "frame/frame_command_arguments.h"

#include "frame/frame_store.h"

namespace vela {

bool twoFrames(Engine& engine, ScriptTask& task, int32_t first, std::string_view firstLabel, Frame*& firstFrame,
               int32_t second, std::string_view secondLabel, Frame*& secondFrame) {
    firstFrame = checkFrame(engine, task, first, firstLabel);
    if (!firstFrame) return false;
    secondFrame = checkFrame(engine, task, second, secondLabel);
    if (!secondFrame) return false;
    waitLoaded(engine, *firstFrame);
    waitLoaded(engine, *secondFrame);
    return true;
}

}  // namespace vela
