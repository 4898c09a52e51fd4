// The player's events written down as they are taken from the window's events
// (`vela --record FILE`), in the form `--input` plays back (input_replay.h), each at its time
// from the start of the main loop: a play recorded in the window replays headless.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "platform/platform.h"

namespace vela {

struct Engine;

struct InputRecording {
    std::ofstream file;
    std::string path;
    bool started = false;  // the main loop has begun; events before it are not recorded
    int32_t startMs = 0;   // the clock when the main loop began
    bool failed = false;   // a write failed: said once, and the recording stopped
    // Wheel movement short of a whole notch, carried into the next turn of the wheel.
    int32_t wheelRemainder = 0;
    // The lead byte of a double-byte character, written with its trail byte as one text line.
    int32_t leadByte = -1;
};

// Creates (or empties) the file; false with `why` when it cannot be written.
bool openInputRecording(InputRecording& recording, const std::string& path, std::string& why);

// Events from now on are recorded, timed from `startMs`.
void startInputRecording(InputRecording& recording, int32_t startMs);

// Writes the lines of one event, `elapsedMs` after the start. Events that the replay form
// cannot express (focus, exposure, the input method's composition) are left out. A failed
// write is said once on standard error; the game runs on unrecorded.
void recordEventAt(InputRecording& recording, const platform::Event& event, int64_t elapsedMs);

// The event as the game takes it now, when a recording runs.
void recordEvent(Engine& engine, const platform::Event& event);

}  // namespace vela
