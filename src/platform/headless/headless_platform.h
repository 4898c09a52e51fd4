// The headless back end: no window, message boxes written to standard error and
// answered with their default button, and a real or a virtual clock. Tests, CI and
// batch runs use it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace vela::platform {

// Time that moves only when the program sleeps, plus one microsecond per reading, so that
// a script that polls the clock still sees it move. Runs are fast and repeatable.
class VirtualClock final : public Clock {
public:
    static constexpr int64_t kTicksPerSecond = 1'000'000;
    int64_t counter() override { return ticks_++; }
    int64_t frequency() override { return kTicksPerSecond; }
    void sleepMs(int32_t milliseconds) override;
    void setMs(int64_t milliseconds) { ticks_ = milliseconds * 1000; }
    void advanceMs(int64_t milliseconds) { ticks_ += milliseconds * 1000; }

private:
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
};

class HeadlessDialogs final : public Dialogs {
public:
    BoxAnswer messageBox(const MessageBoxRequest& request) override;
    std::vector<ShownBox> shown;  // every box, in order, for tests to read
    bool echoToStderr = true;
};

class HeadlessWindow final : public Window {
public:
    bool create(std::string_view captionCp932) override;
    void setCaption(std::string_view captionCp932) override { caption = captionCp932; }
    void destroy() override { exists = false; }
    bool exists = false;
    std::string caption;  // code page 932
};

class HeadlessEvents final : public Events {
public:
    bool poll(Event& event) override;
    std::vector<Event> pending;  // events a test or a replay wants delivered, oldest first
};

struct HeadlessOptions {
    bool virtualClock = true;
    bool echoBoxes = true;
};

class HeadlessPlatform final : public Platform {
public:
    explicit HeadlessPlatform(const HeadlessOptions& options);
    Clock& clock() override { return *clock_; }
    Dialogs& dialogs() override { return dialogs_; }
    Window& window() override { return window_; }
    Events& events() override { return events_; }

    VirtualClock* virtualClock() { return virtualClock_; }  // none with the real clock
    HeadlessDialogs& headlessDialogs() { return dialogs_; }
    const HeadlessDialogs& headlessDialogs() const { return dialogs_; }
    HeadlessWindow& headlessWindow() { return window_; }
    HeadlessEvents& headlessEvents() { return events_; }

private:
    std::unique_ptr<Clock> clock_;
    VirtualClock* virtualClock_ = nullptr;
    HeadlessDialogs dialogs_;
    HeadlessWindow window_;
    HeadlessEvents events_;
};

}  // namespace vela::platform
