// The services the engine asks of the operating system, as plain abstract classes.
// A back end (headless/, later sdl/) owns one object of each; the engine reaches them
// through Platform only, so it cannot tell which back end it runs on.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vela::platform {

// A monotonic high-resolution counter and the idle wait.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t counter() = 0;    // ticks since an arbitrary start
    virtual int64_t frequency() = 0;  // ticks per second
    virtual void sleepMs(int32_t milliseconds) = 0;
};

enum class BoxButtons { Ok, OkCancel, YesNo };
enum class BoxIcon { None, Exclamation, Question, Stop };
enum class BoxAnswer { Ok, Cancel, Yes, No };

// A message box: text and caption are code page 932, as the engine keeps all text.
struct MessageBoxRequest {
    std::string_view text;
    std::string_view caption;
    BoxButtons buttons = BoxButtons::Ok;
    BoxIcon icon = BoxIcon::None;
    bool ownedByWindow = false;  // false: the box has no owner window
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual BoxAnswer messageBox(const MessageBoxRequest& request) = 0;
};

// The one game window.
class Window {
public:
    virtual ~Window() = default;
    virtual bool create(std::string_view captionCp932) = 0;
    virtual void setCaption(std::string_view captionCp932) = 0;
    virtual void destroy() = 0;
};

// What the window system reports; the window procedure handles each.
enum class EventKind { CloseRequested };

struct Event {
    EventKind kind = EventKind::CloseRequested;
};

class Events {
public:
    virtual ~Events() = default;
    // Takes the next waiting event without waiting; false when none is waiting.
    virtual bool poll(Event& event) = 0;
};

// How replacing a file ended.
enum class WriteOutcome {
    Ok,
    CannotCreate,  // the new file could not be made (or could not take the old one's place)
    ShortWrite,    // the medium took fewer bytes than asked (a full disk, a write error)
};

// Where the user's data lives, and the writing of whole files.
class Files {
public:
    virtual ~Files() = default;
    // The folder of the user's application data (a host path); the save folders lie below it.
    virtual std::string userDataFolder() = 0;
    // Replaces the file at `hostPath` by `bytes` so that a failure at any moment leaves the
    // previous file (or its absence) untouched: the bytes go to a temporary file in the same
    // folder, which then takes the file's place in one step.
    virtual WriteOutcome replaceFile(const std::string& hostPath, std::span<const uint8_t> bytes) = 0;
};

// The desktop's opener of documents, folders, addresses and programs.
class Desktop {
public:
    virtual ~Desktop() = default;
    // Starts opening `targetUtf8` (a host path or an address) with `parametersUtf8` (one
    // command-line text, split into arguments as a program on the original system would
    // split it) and returns at once; false when nothing could be started.
    virtual bool open(std::string_view targetUtf8, std::string_view parametersUtf8) = 0;
};

// The mounted removable media (discs, memory sticks), where a game disc may be found.
class RemovableMedia {
public:
    virtual ~RemovableMedia() = default;
    virtual std::vector<std::string> mountPoints() = 0;  // host paths, in mount order
};

class Platform {
public:
    virtual ~Platform() = default;
    virtual Clock& clock() = 0;
    virtual Dialogs& dialogs() = 0;
    virtual Window& window() = 0;
    virtual Events& events() = 0;
    virtual Files& files() = 0;
    virtual Desktop& desktop() = 0;
    virtual RemovableMedia& removableMedia() = 0;
};

}  // namespace vela::platform
