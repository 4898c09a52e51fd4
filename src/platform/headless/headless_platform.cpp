/*
 * Stands in for a real window system by keeping state in memory: boxes and dialogs are answered
 * from queues, presented pixels land in an array, and cursor moves come back as events. The
 * platform's constructor picks one clock and ties the sound device to it, so a sleep on the
 * virtual clock also drives the sound mix. Dialogs and boxes share one run loop and one input
 * queue, guarded by a recursive lock. Both ways of presenting write the same top-row-first image,
 * which the movie picture covers only when the image is read out.
 */
#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <thread>
#include <tuple>

#include "platform/dialog_session.h"
#include "platform/message_box_dialog.h"
#include "platform/virtual_keys.h"
#include "platform/cp932.h"
#include "platform/movie_overlay.h"
#include "platform/removable_media.h"

namespace vela::platform {

void VirtualClock::sleepMs(int32_t milliseconds) {
    if (milliseconds <= 0) return;
    ++sleeps;
    // Widened before multiplying, because 32 bits would overflow beyond 2,147,483 ms. A sleep of 2
    // ms adds 2000 ticks.
    ticks_ += int64_t{milliseconds} * 1000;
    // Runs `onMoved` on the sleeping thread, so the sleep returns only after the listener has
    // handled the new time.
    moved();
}

int64_t RealClock::counter() {
    using Tick = std::chrono::duration<int64_t, std::ratio<1, kTicksPerSecond>>;
    // The epoch of the steady clock is arbitrary, so only differences between two readings mean
    // anything.
    return std::chrono::duration_cast<Tick>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int64_t RealClock::frequency() { return kTicksPerSecond; }

void RealClock::sleepMs(int32_t milliseconds) {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Scripted answers win over input, and input over the default button. The lock is held until the
// box is answered, so boxes from several threads cannot mix their input; it is recursive because a
// dialog's procedure may show a box on the same thread.
BoxAnswer HeadlessDialogs::messageBox(const MessageBoxRequest& request) {
    std::lock_guard<std::recursive_mutex> lock(shownLock);
    BoxAnswer answer = defaultAnswer(request.buttons);
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    } else if (layOutBoxes || !input.empty() || !pictureFolder.empty()) {
        Dialog box = messageBoxDialog(request, drawing_.text(), desktopWidth, desktopHeight);
        MessageBoxProcedure procedure(request.buttons);
        answer = boxAnswer(request.buttons, run(std::move(box), procedure));
    }
    // Recorded once answered, with the text copied because the request only lends it.
    shown.push_back(ShownBox{std::string(request.text), std::string(request.caption), request.buttons, request.icon, answer});
    if (echoToStderr) reportBox(request, answer);
    return answer;
}

int32_t HeadlessDialogs::runDialog(const DialogTemplate& dialogTemplate, DialogProcedure& procedure) {
    std::lock_guard<std::recursive_mutex> lock(shownLock);
    return run(drawing_.layout(dialogTemplate), procedure);
}

DialogImage HeadlessDialogs::picture(const Dialog& dialog) { return drawing_.paint(dialog); }

// Feeds the session until it ends, copying the dialog before each input so that the copy kept is
// the state the ending input met. A box shown by the procedure finishes first, so it comes earlier
// in `dialogs` and gets the lower picture number.
int32_t HeadlessDialogs::run(Dialog dialog, DialogProcedure& procedure) {
    DialogSession session(std::move(dialog), procedure);
    session.start();
    Dialog lastShown = session.dialog();
    while (!session.ended() && !input.empty()) {
        lastShown = session.dialog();
        DialogInput next = input.front();
        input.pop_front();  // before the procedure runs: a box it shows takes the input after it
        session.input(next);
    }
    // Escape is tried only if Return left the session open; if neither ends it, the result is
    // `kDialogCancel`.
    for (uint8_t key : {vk::Return, vk::Escape}) {
        if (session.ended()) break;
        lastShown = session.dialog();
        session.input(DialogInput{.kind = DialogInputKind::Key, .virtualKey = key});
    }
    int32_t result = session.ended() ? session.result() : kDialogCancel;
    dialogs.push_back(lastShown);
    if (!pictureFolder.empty()) {
        char name[32];
        // Numbered after the push, so the first picture is 01.
        std::snprintf(name, sizeof name, "/%02zu.png", dialogs.size());
        if (!writePicture(drawing_.paint(lastShown), pictureFolder + name)) {
            std::fprintf(stderr, "vela: cannot write the dialog picture '%s%s'\n", pictureFolder.c_str(), name);
        }
    }
    return result;
}

// A new size blacks out the whole image. With the same size the old pixels stay, which lets
// successive boxes build up one picture.
void HeadlessDisplay::resize(int32_t screenWidth, int32_t screenHeight) {
    if (screenWidth == width && screenHeight == height) return;
    width = screenWidth;
    height = screenHeight;
    shown.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
}

void HeadlessDisplay::present(const uint32_t* bottomUpRows, int32_t screenWidth, int32_t screenHeight,
                              const ScreenRect& box) {
    resize(screenWidth, screenHeight);
    // The box includes its right and bottom edges and is not clipped, so it must lie within the
    // screen.
    for (int32_t y = box.top; y <= box.bottom; ++y) {
        // Flips the rows: at a height of 480, y = 0 reads source row 479.
        const uint32_t* row = bottomUpRows + static_cast<ptrdiff_t>(height - 1 - y) * width;
        uint32_t* out = shown.data() + static_cast<ptrdiff_t>(y) * width;
        for (int32_t x = box.left; x <= box.right; ++x) out[x] = row[x] & 0xFFFFFFu;
    }
    ++presentations;
}

namespace {

// One channel of a packed pixel widened back to eight bits (its top bits repeated below).
uint32_t channelByte(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 0;
    int shift = std::countr_zero(mask);
    int bits = std::popcount(mask);
    uint32_t value = (pixel & mask) >> shift;
    // A channel wider than eight bits keeps its top eight; a narrower one moves to the top of the
    // byte.
    uint32_t widened = bits >= 8 ? value >> (bits - 8) : value << (8 - bits);
    // Fills the low bits so that full intensity becomes 255. With five bits, 31 gives 248, then
    // 248 | 7 = 255, and 16 gives 128 | 4 = 132.
    for (int filled = bits; filled < 8; filled += bits) widened |= widened >> bits;
    return widened & 0xFF;
}

}  // namespace

void HeadlessDisplay::presentSurface(const uint8_t* rows, int32_t pitch, int32_t screenWidth,
                                     int32_t screenHeight, const ScreenRect& box) {
    resize(screenWidth, screenHeight);
    int32_t bytesPerPixel = format.bitsPerPixel / 8;
    for (int32_t y = box.top; y <= box.bottom; ++y) {
        // Rows are top first here, unlike in `present`, and `pitch` counts bytes, so padded rows
        // work.
        const uint8_t* row = rows + static_cast<ptrdiff_t>(y) * pitch;
        uint32_t* out = shown.data() + static_cast<ptrdiff_t>(y) * width;
        for (int32_t x = box.left; x <= box.right; ++x) {
            uint32_t pixel = 0;
            // Puts the pixel together low byte first: the bytes E0 07 become 0x07E0.
            for (int32_t b = 0; b < bytesPerPixel; ++b) pixel |= uint32_t{row[x * bytesPerPixel + b]} << (8 * b);
            out[x] = channelByte(pixel, format.redMask) << 16 | channelByte(pixel, format.greenMask) << 8 |
                     channelByte(pixel, format.blueMask);
        }
    }
    ++presentations;
}

void HeadlessDisplay::shownImage(std::vector<uint32_t>& pixels, int32_t& shownWidth, int32_t& shownHeight) {
    pixels = shown;
    shownWidth = width;
    shownHeight = height;
    // Drawn on the caller's copy, so hiding the movie uncovers the screen image unchanged.
    if (movieShown) overlayMovie(pixels, width, height, movieFrame, movieRect);
}

void HeadlessDisplay::showMovie(const MovieFrame& frame, const ScreenRect& rect) {
    movieFrame = frame;
    movieRect = rect;
    movieShown = true;
    ++moviePictures;
}

void HeadlessDisplay::clear() { std::fill(shown.begin(), shown.end(), 0u); }

std::vector<DisplayMode> HeadlessDisplayModes::modes(int32_t screenWidth, int32_t screenHeight) {
    std::vector<DisplayMode> list;
    for (DisplayMode common : {DisplayMode{800, 600, 16}, DisplayMode{800, 600, 32}, DisplayMode{1024, 768, 32},
                               DisplayMode{1280, 720, 32}}) {
        list.push_back(common);
    }
    // Duplicates are kept: a screen of 800 × 600 on a 32-bit desktop is listed twice.
    if (offerScreenSize) list.push_back(DisplayMode{screenWidth, screenHeight, desktopMode.depth});
    list.push_back(desktopMode);
    return list;
}

ModeChange HeadlessDisplayModes::change(const DisplayMode& mode) {
    // A refused change leaves `changed` alone, so `current()` goes on reporting the earlier mode.
    if (answer == ModeChange::Successful) changed = mode;
    return answer;
}

void HeadlessDisplayModes::virtualDesktopSize(int32_t& width, int32_t& height) {
    width = desktopMode.width;
    height = desktopMode.height;
}

void HeadlessWindow::clientSize(int32_t& width, int32_t& height) {
    width = placement.width;
    height = placement.height;
}

bool HeadlessWindow::create(std::string_view captionCp932) {
    exists = true;
    caption = captionCp932;
    return true;
}

void HeadlessWindow::raise() {
    ++raises;
    if (echoToStderr) std::fputs("vela: the game window was brought to the front\n", stderr);
}

bool HeadlessEvents::poll(Event& event) {
    if (pending.empty()) return false;
    event = pending.front();
    pending.erase(pending.begin());
    return true;
}

void HeadlessCursor::setVisible(bool shown) {
    visible = shown;
    calls.push_back(shown ? "show" : "hide");
}

void HeadlessCursor::setShape(int32_t newShape) {
    shape = newShape;
    calls.push_back("shape " + std::to_string(newShape));
}

void HeadlessCursor::moveTo(int32_t x, int32_t y) {
    calls.push_back("move " + std::to_string(x) + " " + std::to_string(y));
    // The move is seen only when the queue is polled. `pointer` is not updated, so `position`
    // still answers what a test placed.
    events_.post(mouseMoveEvent(x, y));
}

bool HeadlessCursor::position(int32_t& x, int32_t& y) {
    if (!pointer) return false;
    std::tie(x, y) = *pointer;
    return true;
}

bool HeadlessJoysticks::read(int32_t id, JoystickReading& reading) {
    // The range is checked before the index is used; on false `reading` is left untouched.
    if (id < 0 || id >= deviceCount() || !sticks[static_cast<size_t>(id)]) return false;
    reading = *sticks[static_cast<size_t>(id)];
    return true;
}

std::string HeadlessFiles::userDataFolder() { return dataFolder ? *dataFolder : xdgDataHome(); }

std::string HeadlessFiles::userConfigFolder() { return configFolder ? *configFolder : xdgConfigHome(); }

WriteOutcome HeadlessFiles::replaceFile(const std::string& hostPath, std::span<const uint8_t> bytes) {
    switch (failure.outcome) {
        case WriteOutcome::Ok: return replaceFileAtomically(hostPath, bytes);
        case WriteOutcome::CannotCreate: return WriteOutcome::CannotCreate;
        case WriteOutcome::ShortWrite: return replaceFileAtomically(hostPath, bytes, failure.bytesBeforeFailure);
    }
    // Reached only by an outcome outside the cases above, which then counts as a failed save.
    return WriteOutcome::CannotCreate;
}

bool HeadlessDesktop::open(std::string_view targetUtf8) {
    requests.emplace_back(targetUtf8);
    // Prints the stored copy, since a string view need not end in a null.
    if (echoToStderr) std::fprintf(stderr, "vela: [open] %s (not opened: no window)\n", requests.back().c_str());
    return true;
}

std::vector<std::string> HeadlessRemovableMedia::mountPoints() {
    // An empty list counts as an answer, no media at all; only an unset one asks the system.
    if (media) return *media;
    return SystemRemovableMedia().mountPoints();
}

HeadlessPlatform::HeadlessPlatform(const HeadlessOptions& options)
    : movies_(FfmpegMovieOptions{.waitForDecoding = options.virtualClock}) {
    if (options.virtualClock) {
        auto clock = std::make_unique<VirtualClock>();
        // Borrowed before ownership moves to `clock_`; it stays null with the real clock.
        virtualClock_ = clock.get();
        clock_ = std::move(clock);
    } else {
        clock_ = std::make_unique<RealClock>();
    }
    dialogs_.echoToStderr = options.echoBoxes;
    dialogs_.pictureFolder = options.dialogPictures;
    desktop_.echoToStderr = options.echoBoxes;
    window_.echoToStderr = options.echoBoxes;
    sound_.setClock(*clock_, virtualClock_ != nullptr, options.audioOut);
    // Connected after `setClock`, so the device knows its clock before the first move is reported.
    // The callback captures `this`, so the platform must stay at its address.
    if (virtualClock_) virtualClock_->onMoved = [this](int64_t ticks) { sound_.clockMoved(ticks); };
}

}  // namespace vela::platform
