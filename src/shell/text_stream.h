// The text stream: every string the scripts draw into frames, every window title and every
// message box, as one JSON line each (UTF-8), for reading tools, translators and screen
// readers; each joined line can also go to the clipboard and to speech.
//
// Joining: text drawn a piece at a time (a script that prints one character per frame) is one
// line while each piece is drawn by the same task into the same frame on the same row, starting
// where the last piece ended, within kJoinWindowMs of the last piece. A line drawn again at the
// place it started, the same or longer (a text box redrawn every frame, or redrawn one
// character longer each frame), stays one line. A line is sent once no piece has joined it for
// kJoinWindowMs, or when another line begins; a line is not sent again while it is the last
// one sent from its place (frame and position).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_outputs.h"

namespace vela {

struct Engine;
struct ScriptTask;
struct TextRequest;

inline constexpr int32_t kJoinWindowMs = 500;
// The places whose last line is remembered, so that redrawn lines are not sent again.
inline constexpr size_t kRememberedPlaces = 64;

// A line being joined, in code page 932.
struct StreamedLine {
    int32_t task = 0;
    std::string script;  // code page 932
    int32_t position = 0;
    int32_t frame = 0;
    int32_t x = 0, y = 0;
    bool vertical = false;
    int32_t next = 0;       // where a joining piece starts along the line
    int32_t startedAt = 0;  // clock milliseconds
    int32_t changedAt = 0;
    std::string text;
};

struct SentPlace {
    int32_t frame = 0, x = 0, y = 0;
    std::string text;
};

struct TextStream {
    std::unique_ptr<platform::LineSink> sink;
    std::unique_ptr<platform::Clipboard> clipboard;
    std::unique_ptr<platform::Speech> speech;
    std::optional<StreamedLine> pending;
    std::vector<SentPlace> sent;  // oldest first

    bool active() const { return sink || clipboard || speech; }
};

// Text drawn into frame `frame` by `task`.
void streamDrawnText(Engine& engine, const ScriptTask& task, int32_t frame, const TextRequest& request);
// A new window title (code page 932).
void streamWindowTitle(Engine& engine, std::string_view title);
// A message box shown (code page 932).
void streamMessageBox(Engine& engine, std::string_view caption, std::string_view text);
// Sends the line being joined once its join window has passed; the main loop calls it each pass.
void textStreamTick(Engine& engine);
// Sends what is pending and the count of dropped lines, and waits for the writer.
void closeTextStream(Engine& engine);

// One JSON string literal of UTF-8 text, quotes included.
std::string jsonString(std::string_view utf8);

}  // namespace vela
