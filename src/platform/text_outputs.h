// Where the text a game shows goes besides the screen, for readers, translators and screen
// readers: a stream of lines (standard output, a file, or a local socket that tools connect
// to), the desktop's clipboard and speech. Each is fed from the game's thread and never makes
// it wait: lines are handed to a thread of their own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vela::platform {

// Lines of UTF-8 text, each sent whole with its line feed.
class LineSink {
public:
    virtual ~LineSink() = default;
    // Queues the line and returns at once; a line that finds the queue full is dropped.
    virtual void send(std::string line) = 0;
    // Lines dropped so far: queued beyond the bound, or lost to a client that does not read.
    virtual uint64_t dropped() = 0;
    // Waits (at most a short while) until every queued line is written.
    virtual void flush() = 0;
};

// The lines queued at most before new ones are dropped.
inline constexpr size_t kLineQueueCapacity = 4096;

// Opens `target`: "-" for standard output, "unix:PATH" for a local socket that any number of
// tools may connect to (made at PATH, which must not exist yet), anything else a file that is
// created or emptied. None, with `error` saying why, when the target cannot be opened.
std::unique_ptr<LineSink> openLineSink(std::string_view target, std::string& error);

// The desktop's clipboard.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(std::string_view utf8) = 0;
};

// Speech: each new text interrupts the one being spoken.
class Speech {
public:
    virtual ~Speech() = default;
    virtual void say(std::string_view utf8) = 0;
};

// The system's speech service, with a Japanese voice where one is installed; none, with
// `error` saying why, when the service cannot be reached.
std::unique_ptr<Speech> openSpeech(std::string& error);

}  // namespace vela::platform
