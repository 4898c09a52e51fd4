#include "platform/headless/headless_platform.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/cp932.h"

namespace vela::platform {

void VirtualClock::sleepMs(int32_t milliseconds) {
    if (milliseconds > 0) ticks_ += int64_t{milliseconds} * 1000;
}

int64_t RealClock::counter() {
    using Tick = std::chrono::duration<int64_t, std::ratio<1, kTicksPerSecond>>;
    return std::chrono::duration_cast<Tick>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int64_t RealClock::frequency() { return kTicksPerSecond; }

void RealClock::sleepMs(int32_t milliseconds) {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace {

BoxAnswer defaultAnswer(BoxButtons buttons) {
    switch (buttons) {
        case BoxButtons::Ok:
        case BoxButtons::OkCancel: return BoxAnswer::Ok;
        case BoxButtons::YesNo: return BoxAnswer::Yes;
    }
    return BoxAnswer::Ok;
}

const char* answerName(BoxAnswer answer) {
    switch (answer) {
        case BoxAnswer::Ok: return "OK";
        case BoxAnswer::Cancel: return "Cancel";
        case BoxAnswer::Yes: return "Yes";
        case BoxAnswer::No: return "No";
    }
    return "OK";
}

}  // namespace

BoxAnswer HeadlessDialogs::messageBox(const MessageBoxRequest& request) {
    shown.push_back(ShownBox{std::string(request.text), std::string(request.caption),
                             request.buttons, request.icon});
    BoxAnswer answer = defaultAnswer(request.buttons);
    if (echoToStderr) {
        std::fprintf(stderr, "vela: [%s] %s (answered %s)\n", cp932ToUtf8(request.caption).c_str(),
                     cp932ToUtf8(request.text).c_str(), answerName(answer));
    }
    return answer;
}

bool HeadlessWindow::create(std::string_view captionCp932) {
    exists = true;
    caption = captionCp932;
    return true;
}

bool HeadlessEvents::poll(Event& event) {
    if (pending.empty()) return false;
    event = pending.front();
    pending.erase(pending.begin());
    return true;
}

HeadlessPlatform::HeadlessPlatform(const HeadlessOptions& options) {
    if (options.virtualClock) {
        auto clock = std::make_unique<VirtualClock>();
        virtualClock_ = clock.get();
        clock_ = std::move(clock);
    } else {
        clock_ = std::make_unique<RealClock>();
    }
    dialogs_.echoToStderr = options.echoBoxes;
}

}  // namespace vela::platform
