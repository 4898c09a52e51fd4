// The services the engine asks of the operating system, as plain abstract classes.
// A back end (headless/, later sdl/) owns one object of each; the engine reaches them
// through Platform only, so it cannot tell which back end it runs on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

class Platform {
public:
    virtual ~Platform() = default;
    virtual Clock& clock() = 0;
    virtual Dialogs& dialogs() = 0;
    virtual Window& window() = 0;
    virtual Events& events() = 0;
};

}  // namespace vela::platform
