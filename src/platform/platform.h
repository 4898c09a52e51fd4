// The services the engine asks of the operating system, as plain abstract classes.
// A back end (headless/, later sdl/) owns one object of each; the engine reaches them
// through Platform only, so it cannot tell which back end it runs on.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cd_audio.h"
#include "platform/dialog.h"
#include "platform/midi_sequencer.h"
#include "platform/movie_decoder.h"
#include "platform/sound_device.h"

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

// Message boxes and modal dialogs, drawn by the platform with the engine's fonts. Both may be
// asked for from any thread; the back end shows them on the thread that owns the windows.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Shows the box, its text also on standard error (UTF-8), until a button answers it.
    virtual BoxAnswer messageBox(const MessageBoxRequest& request) = 0;
    // Lays the template out with the dialog font, lets `procedure` set it up, and runs it
    // until the procedure ends it: the result it ended with.
    virtual int32_t runDialog(const DialogTemplate& dialogTemplate, DialogProcedure& procedure) = 0;
};

// Where the game window goes, in pixels of the game screen. Window mode: a captioned window
// whose client area shows the screen (the back end may magnify it by a whole factor);
// full screen: a borderless window over the whole display.
struct WindowPlacement {
    int32_t left = 0, top = 0, width = 0, height = 0;
    bool fullScreen = false;
};

// The resource numbers of the window's icons.
constexpr int32_t kNormalIcon = 109;
constexpr int32_t kMinimisedIcon = 134;

// The one game window.
class Window {
public:
    virtual ~Window() = default;
    virtual bool create(std::string_view captionCp932) = 0;
    virtual void setCaption(std::string_view captionCp932) = 0;
    virtual void setIcon(int32_t iconResource) = 0;
    virtual void place(const WindowPlacement& placement) = 0;
    // Asks the window system to maximise the window; it answers with a Maximized event.
    virtual void maximize() = 0;
    // Brings the window to the front of the desktop (another copy of the program asked for it).
    virtual void raise() = 0;
    // The client area in pixels of the game screen.
    virtual void clientSize(int32_t& width, int32_t& height) = 0;
    virtual void destroy() = 0;
};

enum class MouseButton : uint8_t { Left, Right, Middle };

// What a key press does to the key's toggle state (the lock light of Caps, Num and Scroll
// Lock). A back end that keeps the system's lock states reports them; one that does not lets
// the engine flip the state on each press, as the original system did for every key.
enum class KeyToggle : uint8_t { Flip, Off, On };

// What the window system reports; the window procedure handles each. Only the fields that
// belong to the kind are meaningful.
enum class EventKind {
    CloseRequested,  // the window's close button
    // x, y: the pointer in pixels of the game screen, 0,0 its top-left pixel (negative or
    // beyond its size where the window shows a border beside the screen)
    MouseMove,
    ButtonDown,      // button
    ButtonUp,        // button
    Wheel,           // wheelDelta: one notch is 120, positive away from the user
    KeyDown,         // virtualKey (virtual_keys.h), toggle, altHeld; repeats while held are allowed
    KeyUp,           // virtualKey
    // character: one byte of code page 932 typed without the input method; a double-byte
    // character arrives as two events, its lead byte first.
    Character,
    // character: one character of text the input method committed, in code page 932: a
    // double-byte character as one event (lead byte << 8 | trail byte), a single-byte one as
    // its byte.
    ImeCharacter,
    CompositionChanged,  // compositionLength: bytes of the input method's open composition; 0 none
    FocusGained,         // the game window became the active window
    FocusLost,           // another window became the active one
    Minimized,           // the window became an icon
    Restored,            // the window is back to its normal size
    Maximized,           // the player asked for the window to fill the display
    Exposed,             // what the window showed was lost and must be painted again
};

struct Event {
    EventKind kind = EventKind::CloseRequested;
    int32_t x = 0;
    int32_t y = 0;
    MouseButton button = MouseButton::Left;
    int32_t wheelDelta = 0;
    uint8_t virtualKey = 0;
    KeyToggle toggle = KeyToggle::Flip;
    bool altHeld = false;  // KeyDown: with the Alt key held (a system key)
    uint16_t character = 0;
    int32_t compositionLength = 0;
};

inline Event mouseMoveEvent(int32_t x, int32_t y) { return Event{.kind = EventKind::MouseMove, .x = x, .y = y}; }
inline Event buttonEvent(EventKind downOrUp, MouseButton button) { return Event{.kind = downOrUp, .button = button}; }
inline Event wheelEvent(int32_t delta) { return Event{.kind = EventKind::Wheel, .wheelDelta = delta}; }
inline Event keyEvent(EventKind downOrUp, uint8_t virtualKey, KeyToggle toggle = KeyToggle::Flip,
                      bool altHeld = false) {
    return Event{.kind = downOrUp, .virtualKey = virtualKey, .toggle = toggle, .altHeld = altHeld};
}
inline Event characterEvent(EventKind plainOrIme, uint16_t character) {
    return Event{.kind = plainOrIme, .character = character};
}
inline Event compositionEvent(int32_t length) {
    return Event{.kind = EventKind::CompositionChanged, .compositionLength = length};
}
inline Event plainEvent(EventKind kind) { return Event{.kind = kind}; }

class Events {
public:
    virtual ~Events() = default;
    // Takes the next waiting event without waiting; false when none is waiting.
    virtual bool poll(Event& event) = 0;
    // Adds an event of the engine's own making behind those waiting, as if the system had
    // reported it (the key releases synthesised at start-up).
    virtual void post(const Event& event) = 0;
    // Whether a Shift key is held down at this moment, whether or not a window exists.
    virtual bool shiftHeld() = 0;
};

// An inclusive rectangle of the game screen, in screen pixels (y = 0 the top row).
struct ScreenRect {
    int32_t left = 0, top = 0, right = -1, bottom = -1;
};

// The pixel format of what the display shows, as the masks of a packed pixel.
struct PixelFormat {
    int32_t bitsPerPixel = 32;
    uint32_t redMask = 0xFF0000, greenMask = 0xFF00, blueMask = 0xFF;
};

// What shows the game screen to the player. The screen image is 32-bit pixels 0x00RRGGBB
// whose rows are stored bottom-up, `width` pixels apart.
class Display {
public:
    virtual ~Display() = default;
    // Shows `box` (never empty, inside the screen) of the screen image; the rest of what is
    // shown stays as it was.
    virtual void present(const uint32_t* bottomUpRows, int32_t width, int32_t height, const ScreenRect& box) = 0;
    // The format of the display's own surface.
    virtual PixelFormat surfaceFormat() = 0;
    // Shows `box` of a surface in surfaceFormat(): rows top-down, `pitch` bytes apart.
    virtual void presentSurface(const uint8_t* rows, int32_t pitch, int32_t width, int32_t height,
                                const ScreenRect& box) = 0;
    // Paints the placeholder picture (bitmap 120) where there is no screen to show.
    virtual void paintPlaceholder() = 0;
    // Fills the whole client area with black.
    virtual void clear() = 0;
    // What is shown now at the screen's own size, 0x00RRGGBB top row first; no pixels before
    // anything was shown.
    virtual void shownImage(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) = 0;
    // The movie's picture over the screen, as a window of its own would lie over it: `frame`
    // scaled into `rect` (game-screen pixels, inclusive; it may reach beyond the screen),
    // shown until the next picture or hideMovie, whatever is presented beneath it.
    virtual void showMovie(const MovieFrame& frame, const ScreenRect& rect) = 0;
    virtual void hideMovie() = 0;
};

// A display mode: its size in pixels and colour depth in bits.
struct DisplayMode {
    int32_t width = 0, height = 0, depth = 32;
};

// The answers of a display-mode change.
enum class ModeChange { Successful, Restart, Failed, BadMode, NotUpdated, BadFlags };

// The display-mode layer. Today's desktops keep their own mode: the game screen's size is
// offered as a mode, and "changing" to it makes full screen a borderless window on the
// desktop's mode, with the screen magnified to fit.
class DisplayModes {
public:
    virtual ~DisplayModes() = default;
    // The modes, in the order of enumeration, the screen's size among them.
    virtual std::vector<DisplayMode> modes(int32_t screenWidth, int32_t screenHeight) = 0;
    virtual ModeChange change(const DisplayMode& mode) = 0;
    virtual void restoreDesktop() = 0;
    // The primary display's mode now (the changed one while changed).
    virtual DisplayMode current() = 0;
    // The desktop's own mode, whatever mode is set.
    virtual DisplayMode desktop() = 0;
    // The bounding size of every display together.
    virtual void virtualDesktopSize(int32_t& width, int32_t& height) = 0;
};

// The mouse cursor over the game window.
class Cursor {
public:
    virtual ~Cursor() = default;
    // false: hidden while the pointer is over the client area of the game window and that
    // window is active; shown everywhere else (over the frame, over other windows, in boxes).
    virtual void setVisible(bool visible) = 0;
    // Takes effect at once: 0 the system arrow, 1 the system wait cursor, 2 to 12 the game's
    // own cursors (kCursorPictures).
    virtual void setShape(int32_t shape) = 0;
    // Moves the pointer to a point of the client area, in pixels of the game screen; the move
    // is then reported as a MouseMove like any other.
    virtual void moveTo(int32_t x, int32_t y) = 0;
    // Where the pointer is, in pixels of the game screen counted from its top-left corner,
    // wherever it is on the desktop (outside the window too); false when that cannot be told.
    virtual bool position(int32_t& x, int32_t& y) = 0;
};

// The input method of the game window: the system's composition of Japanese text, whose
// committed characters arrive as ImeCharacter events.
class InputMethod {
public:
    virtual ~InputMethod() = default;
    virtual bool isOpen() = 0;
    virtual void setOpen(bool open) = 0;
    // Closes the input method's status window (the small bar showing its mode), if shown.
    virtual void closeStatusWindow() = 0;
    // Places the composition window at (x, y), in pixels of the game screen.
    virtual void placeComposition(int32_t x, int32_t y) = 0;
};

constexpr int32_t kCursorShapes = 13;
// The resource numbers of the game's own cursor pictures: shapes 2 to 12, in order.
constexpr int32_t kCursorPictures[kCursorShapes - 2] = {105, 108, 116, 117, 119, 121, 122, 123, 124, 125, 126};

// One reading of a joystick, in the units of the original system's joystick service.
struct JoystickReading {
    static constexpr uint32_t kCentre = 32768;
    static constexpr uint32_t kPovCentred = 0xFFFF;
    // X, Y, Z, R (rudder), U, V: 0 to 65535, kCentre at rest.
    uint32_t axes[6] = {kCentre, kCentre, kCentre, kCentre, kCentre, kCentre};
    uint32_t pov = kPovCentred;  // hundredths of a degree clockwise from forward
    uint32_t buttons = 0;        // bit n: button n + 1 pressed
};

class Joysticks {
public:
    virtual ~Joysticks() = default;
    // How many joystick devices the system reports; 0: none, and none is read.
    virtual int32_t deviceCount() = 0;
    // The state of joystick `id` (0 or 1) now; false when it does not answer.
    virtual bool read(int32_t id, JoystickReading& reading) = 0;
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
    // The folder of the user's configuration (a host path): this program's own settings,
    // which no game can write, lie below it.
    virtual std::string userConfigFolder() = 0;
    // Replaces the file at `hostPath` by `bytes` so that a failure at any moment leaves the
    // previous file (or its absence) untouched: the bytes go to a temporary file in the same
    // folder, which then takes the file's place in one step.
    virtual WriteOutcome replaceFile(const std::string& hostPath, std::span<const uint8_t> bytes) = 0;
};

// The desktop's opener of addresses and documents; it never starts a program.
class Desktop {
public:
    virtual ~Desktop() = default;
    // Starts showing `targetUtf8` (an address, or the absolute host path of a document) with
    // the program the desktop chose for it and returns at once; false when nothing could be
    // started or the target is a program.
    virtual bool open(std::string_view targetUtf8) = 0;
};

// The mounted removable media (discs, memory sticks), where a game disc may be found.
class RemovableMedia {
public:
    virtual ~RemovableMedia() = default;
    virtual std::vector<std::string> mountPoints() = 0;  // host paths, in mount order
};

// What a claim on the single-instance lock found.
enum class InstanceClaim {
    First,        // no other process holds the lock
    AnotherRuns,  // another process holds it as well
    Failed,       // the lock cannot be made here; the program runs as if it were first
};

// A named lock that every running copy of the program holds, so that a copy can tell whether
// another one runs, and a way to ask those copies to bring their windows to the front. A copy
// that ends in any way, a killed one too, no longer holds it.
class SingleInstance {
public:
    virtual ~SingleInstance() = default;
    virtual InstanceClaim claim(std::string_view name) = 0;
    // Asks the other holders found by the claim to bring their windows to the front.
    virtual void askOthersToRaise() = 0;
    // Whether another copy asked this one to come to the front since the last call; never waits.
    virtual bool raiseRequested() = 0;
    virtual void release() = 0;
};

// The answer of the DirectX setup library to the version question. This system has no DirectX:
// its place is taken by this program's own display and sound layers, and the back ends answer
// as a system with DirectX 9.0c does.
enum class DirectXProbe {
    Answered,        // version and revision hold the answer
    LibraryMissing,  // the setup library (or one it needs) is not installed
    CallFailed,      // the library is there, its version call failed
};
struct DirectXVersion {
    DirectXProbe probe = DirectXProbe::Answered;
    uint32_t version = 0x00040009;  // 4.09: DirectX 9
    uint32_t revision = 904;        // 9.0c
};

class Platform {
public:
    virtual ~Platform() = default;
    virtual Clock& clock() = 0;
    virtual Dialogs& dialogs() = 0;
    virtual Window& window() = 0;
    virtual Events& events() = 0;
    virtual Display& display() = 0;
    virtual DisplayModes& displayModes() = 0;
    virtual Cursor& cursor() = 0;
    virtual InputMethod& inputMethod() = 0;
    virtual Joysticks& joysticks() = 0;
    virtual Files& files() = 0;
    virtual Desktop& desktop() = 0;
    virtual RemovableMedia& removableMedia() = 0;
    virtual SoundDevice& sound() = 0;
    virtual MovieDecoder& movies() = 0;
    virtual MidiSequencer& midi() = 0;
    virtual CdAudio& cdAudio() = 0;
    virtual SingleInstance& singleInstance() = 0;
    virtual DirectXVersion directXVersion() = 0;
};

}  // namespace vela::platform
