// The headless back end: no window, message boxes written to standard error and
// answered with their default button, a real or a virtual clock, documents opened only on
// request, and saves that tests can make fail. Tests, CI and batch runs use it.
#pragma once

#include <cstdint>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialog_drawing.h"
#include "platform/ffmpeg_movie_decoder.h"
#include "platform/disc_audio_player.h"
#include "platform/fluid_midi_sequencer.h"
#include "platform/headless/headless_sound_device.h"
#include "platform/instance_lock.h"
#include "platform/platform.h"
#include "platform/system_files.h"

namespace vela::platform {

// Time that moves only when the program sleeps, plus one microsecond per reading, so that
// a script that polls the clock still sees it move. Runs are fast and repeatable.
class VirtualClock final : public Clock {
public:
    static constexpr int64_t kTicksPerSecond = 1'000'000;
    int64_t counter() override {
        ++readings;
        return ticks_++;
    }
    int64_t frequency() override { return kTicksPerSecond; }
    void sleepMs(int32_t milliseconds) override;
    void setMs(int64_t milliseconds) {
        ticks_ = milliseconds * 1000;
        moved();
    }
    void advanceMs(int64_t milliseconds) {
        ticks_ += milliseconds * 1000;
        moved();
    }
    // Told the new time whenever the clock is moved (the sound device mixes up to it).
    std::function<void(int64_t ticks)> onMoved;
    int64_t readings = 0;  // of counter(), for tests of how often the program looks
    int32_t sleeps = 0;    // sleepMs calls that slept

private:
    void moved() {
        if (onMoved) onMoved(ticks_);
    }
    int64_t ticks_ = 0;
};

// The host's monotonic clock, in ticks of 100 ns (a frequency small enough that
// counter * 1000 cannot overflow for as long as a machine runs).
class RealClock final : public Clock {
public:
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    int64_t counter() override;
    int64_t frequency() override;
    void sleepMs(int32_t milliseconds) override;
};

struct ShownBox {
    std::string text;     // code page 932
    std::string caption;  // code page 932
    BoxButtons buttons;
    BoxIcon icon;
    BoxAnswer answer;
};

// Boxes and dialogs run without a window: each takes the player's input from `input` (in
// order, shared by all) until it ends; when the input runs out, Return answers it (the
// default button), and should that not end it, Escape. Every one is kept as it was last
// shown, and written as a PNG picture when a folder is given. A box that nothing will see
// (no input waiting, no folder, `layOutBoxes` clear) is answered at once by its default
// button without being laid out, as Return would answer it: runs that show many boxes stay
// fast and need no font.
class HeadlessDialogs final : public Dialogs {
public:
    BoxAnswer messageBox(const MessageBoxRequest& request) override;
    int32_t runDialog(const DialogTemplate& dialogTemplate, DialogProcedure& procedure) override;
    // The picture of a kept dialog or box at its own size (no magnification).
    DialogImage picture(const Dialog& dialog);

    // Every box, in order, for tests to read once the threads that show boxes (background
    // picture loads) have finished.
    std::vector<ShownBox> shown;
    // Every dialog and box, in order, as it was when it ended.
    std::vector<Dialog> dialogs;
    std::deque<DialogInput> input;
    // The answers a test gives, the first to the next box, before any input;
    // with none left, the box runs as a dialog does.
    std::deque<BoxAnswer> answers;
    bool echoToStderr = true;
    std::string pictureFolder;  // a host folder: each dialog written there as NN.png; empty none
    bool layOutBoxes = false;   // keep every box in `dialogs`, laid out as it would be shown
    int32_t desktopWidth = 1920, desktopHeight = 1080;  // the desktop a box must fit

private:
    int32_t run(Dialog dialog, DialogProcedure& procedure);
    std::recursive_mutex shownLock;  // a dialog's procedure may show a box
    DialogDrawing drawing_;
};

class HeadlessEvents final : public Events {
public:
    bool poll(Event& event) override;
    void post(const Event& event) override { pending.push_back(event); }
    bool shiftHeld() override { return shiftDown; }
    std::vector<Event> pending;  // events a test or a replay wants delivered, oldest first
    bool shiftDown = false;      // a Shift key held down from before the start
};

// A window that exists only as its state: caption, icon, placement, and a maximise request
// answered at once with the Maximized event, as a window system does.
class HeadlessWindow final : public Window {
public:
    explicit HeadlessWindow(HeadlessEvents& events) : events_(events) {}
    bool create(std::string_view captionCp932) override;
    void setCaption(std::string_view captionCp932) override { caption = captionCp932; }
    void setIcon(int32_t iconResource) override { icon = iconResource; }
    void place(const WindowPlacement& newPlacement) override { placement = newPlacement; ++placements; }
    void maximize() override { events_.post(plainEvent(EventKind::Maximized)); }
    // Counted, and told on standard error (where another copy's request shows from outside).
    void raise() override;
    void clientSize(int32_t& width, int32_t& height) override;
    void destroy() override { exists = false; }
    bool exists = false;
    std::string caption;  // code page 932
    int32_t icon = kNormalIcon;
    WindowPlacement placement;
    int32_t placements = 0;
    int32_t raises = 0;
    bool echoToStderr = true;

private:
    HeadlessEvents& events_;
};

// Keeps what a window would show: the presented rectangles of the screen image, top row
// first as 0x00RRGGBB, in an image the size of the last screen presented.
// A surface in another format is converted back to 0x00RRGGBB by its masks, as a window
// would show it. A movie's picture lies over the image, scaled to its rectangle by the
// nearest pixel.
class HeadlessDisplay final : public Display {
public:
    void present(const uint32_t* bottomUpRows, int32_t width, int32_t height, const ScreenRect& box) override;
    PixelFormat surfaceFormat() override { return format; }
    void presentSurface(const uint8_t* rows, int32_t pitch, int32_t width, int32_t height,
                        const ScreenRect& box) override;
    void paintPlaceholder() override { ++placeholderPaints; }
    void clear() override;
    void shownImage(std::vector<uint32_t>& pixels, int32_t& shownWidth, int32_t& shownHeight) override;
    void showMovie(const MovieFrame& frame, const ScreenRect& rect) override;
    void hideMovie() override { movieShown = false; }
    PixelFormat format;  // what surfaceFormat reports; tests set 16 or 24 bits
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> shown;  // width × height, top row first; empty before any presentation
    int32_t presentations = 0;
    int32_t placeholderPaints = 0;
    bool movieShown = false;
    MovieFrame movieFrame;
    ScreenRect movieRect;
    int32_t moviePictures = 0;  // how many movie pictures were shown

private:
    void resize(int32_t screenWidth, int32_t screenHeight);
};

// A desktop of 1920 × 1080 in 32 bits whose modes are a few common sizes (none of 640 × 480)
// and the screen's.
class HeadlessDisplayModes final : public DisplayModes {
public:
    std::vector<DisplayMode> modes(int32_t screenWidth, int32_t screenHeight) override;
    ModeChange change(const DisplayMode& mode) override;
    void restoreDesktop() override { changed.reset(); }
    DisplayMode current() override { return changed ? *changed : desktopMode; }
    DisplayMode desktop() override { return desktopMode; }
    void virtualDesktopSize(int32_t& width, int32_t& height) override;
    DisplayMode desktopMode{1920, 1080, 32};
    std::optional<DisplayMode> changed;
    bool offerScreenSize = true;                       // false: a display without the screen's size
    ModeChange answer = ModeChange::Successful;        // what a change answers
};

// Records what the engine asks of the cursor; a move is reported back as a MouseMove.
class HeadlessCursor final : public Cursor {
public:
    explicit HeadlessCursor(HeadlessEvents& events) : events_(events) {}
    void setVisible(bool shown) override;
    void setShape(int32_t newShape) override;
    void moveTo(int32_t x, int32_t y) override;
    bool position(int32_t& x, int32_t& y) override;
    bool visible = true;
    int32_t shape = 0;
    // A pointer that tests place; without one the pointer is known only from its events.
    std::optional<std::pair<int32_t, int32_t>> pointer;
    std::vector<std::string> calls;  // "show", "hide", "shape N", "move X Y", in order

private:
    HeadlessEvents& events_;
};

// An input method that composes nothing; it keeps what the engine asked of it.
class HeadlessInputMethod final : public InputMethod {
public:
    bool isOpen() override { return open; }
    void setOpen(bool shouldBeOpen) override { open = shouldBeOpen; }
    void closeStatusWindow() override { ++statusWindowCloses; }
    void placeComposition(int32_t x, int32_t y) override {
        compositionX = x;
        compositionY = y;
    }
    bool open = false;
    int32_t statusWindowCloses = 0;
    int32_t compositionX = 0;
    int32_t compositionY = 0;
};

// No joystick unless a test plugs some in.
class HeadlessJoysticks final : public Joysticks {
public:
    int32_t deviceCount() override { return static_cast<int32_t>(sticks.size()); }
    bool read(int32_t id, JoystickReading& reading) override;
    // By joystick id; the number of entries is the device count. An empty entry is a device
    // that does not answer.
    std::vector<std::optional<JoystickReading>> sticks;
};

// A failure the next saves act out, for tests of failed saves.
struct SimulatedWriteFailure {
    WriteOutcome outcome = WriteOutcome::Ok;  // Ok: saves really happen
    size_t bytesBeforeFailure = 0;            // ShortWrite: the medium takes this many bytes, then fails
};

// Saves write real files through the system's atomic replacement, below the system's user
// data folder or the folder a test sets.
class HeadlessFiles final : public Files {
public:
    std::string userDataFolder() override;
    std::string userConfigFolder() override;
    // CannotCreate: nothing is touched. ShortWrite: a save longer than bytesBeforeFailure
    // writes that many bytes into its temporary file, then fails as a full disk would.
    WriteOutcome replaceFile(const std::string& hostPath, std::span<const uint8_t> bytes) override;
    std::optional<std::string> dataFolder;    // none: the system's
    std::optional<std::string> configFolder;  // none: the system's
    SimulatedWriteFailure failure;           // applies to every save until a test resets it
};

// Records every request and prints it to standard error; a run without a window never
// opens anything.
class HeadlessDesktop final : public Desktop {
public:
    bool open(std::string_view targetUtf8) override;
    std::vector<std::string> requests;  // the targets, UTF-8
    bool echoToStderr = true;
};

class HeadlessRemovableMedia final : public RemovableMedia {
public:
    std::vector<std::string> mountPoints() override;
    std::optional<std::vector<std::string>> media;  // a test's fake media; none: the system's
};

struct HeadlessOptions {
    bool virtualClock = true;
    bool echoBoxes = true;      // also the requests to open documents
    std::string audioOut;       // a WAV file that receives the sound mix; empty: none
    std::string dialogPictures; // a folder that receives a PNG of every dialog and box; empty: none
};

class HeadlessPlatform final : public Platform {
public:
    explicit HeadlessPlatform(const HeadlessOptions& options);
    Clock& clock() override { return *clock_; }
    Dialogs& dialogs() override { return dialogs_; }
    Window& window() override { return window_; }
    Events& events() override { return events_; }
    Display& display() override { return display_; }
    DisplayModes& displayModes() override { return displayModes_; }
    Cursor& cursor() override { return cursor_; }
    InputMethod& inputMethod() override { return inputMethod_; }
    Joysticks& joysticks() override { return joysticks_; }
    Files& files() override { return files_; }
    Desktop& desktop() override { return desktop_; }
    RemovableMedia& removableMedia() override { return media_; }
    SoundDevice& sound() override { return sound_; }
    MovieDecoder& movies() override { return movies_; }
    MidiSequencer& midi() override { return midi_; }
    CdAudio& cdAudio() override { return cdAudio_; }
    SingleInstance& singleInstance() override { return instance_; }
    DirectXVersion directXVersion() override { return directX; }

    // What the DirectX probe answers; tests set a missing library or an older version.
    DirectXVersion directX;

    VirtualClock* virtualClock() { return virtualClock_; }  // none with the real clock
    HeadlessDialogs& headlessDialogs() { return dialogs_; }
    const HeadlessDialogs& headlessDialogs() const { return dialogs_; }
    HeadlessWindow& headlessWindow() { return window_; }
    HeadlessEvents& headlessEvents() { return events_; }
    HeadlessDisplay& headlessDisplay() { return display_; }
    HeadlessDisplayModes& headlessDisplayModes() { return displayModes_; }
    HeadlessCursor& headlessCursor() { return cursor_; }
    HeadlessInputMethod& headlessInputMethod() { return inputMethod_; }
    HeadlessJoysticks& headlessJoysticks() { return joysticks_; }
    HeadlessFiles& headlessFiles() { return files_; }
    HeadlessDesktop& headlessDesktop() { return desktop_; }
    HeadlessRemovableMedia& headlessMedia() { return media_; }
    HeadlessSoundDevice& headlessSound() { return sound_; }
    // Its `folder` keeps a test's lock apart from the running copies of the program.
    SystemSingleInstance& headlessInstance() { return instance_; }

private:
    std::unique_ptr<Clock> clock_;
    VirtualClock* virtualClock_ = nullptr;
    HeadlessDialogs dialogs_;
    HeadlessEvents events_;
    HeadlessWindow window_{events_};
    HeadlessDisplay display_;
    HeadlessDisplayModes displayModes_;
    HeadlessCursor cursor_{events_};
    HeadlessInputMethod inputMethod_;
    HeadlessJoysticks joysticks_;
    HeadlessFiles files_;
    HeadlessDesktop desktop_;
    HeadlessRemovableMedia media_;
    HeadlessSoundDevice sound_;
    FfmpegMovieDecoder movies_;
    FluidMidiSequencer midi_{sound_.mixer()};
    DiscAudioPlayer cdAudio_{sound_.mixer()};
    SystemSingleInstance instance_;
};

}  // namespace vela::platform
