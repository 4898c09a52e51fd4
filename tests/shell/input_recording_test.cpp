// The player's events written down in the replay form: what is written reads back as the
// same events, at the same times.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/virtual_keys.h"
#include "shell/input_recording.h"
#include "shell/input_replay.h"
#include "shell/timed_screenshots.h"
#include "test_files.h"

namespace vela {
namespace {

namespace fs = std::filesystem;
using platform::Event;
using platform::EventKind;

// The random number keeps test runs at the same time from sharing a file.
fs::path temporaryFile(const std::string& name) {
    return fs::temp_directory_path() / ("vela-" + name + "-" + std::to_string(std::random_device{}()));
}

// Records `events` (each at its time) into a fresh file and gives back the file's text.
std::string recorded(const std::vector<ReplayEvent>& events) {
    // The inner block ends the recording's life before the file is read, so its stream is closed
    // and everything buffered has reached the file.
    fs::path path = temporaryFile("recording");
    std::string text;
    {
        InputRecording recording;
        std::string why;
        EXPECT_TRUE(openInputRecording(recording, path.string(), why)) << why;
        recordEventAt(recording, platform::mouseMoveEvent(1, 1), 0);  // before the main loop: left out
        // With the start at 0, the times passed in are the times written.
        startInputRecording(recording, 0);
        for (const ReplayEvent& timed : events) recordEventAt(recording, timed.event, timed.atMs);
    }
    text = testing::readFile(path);
    fs::remove(path);
    return text;
}

// One typed byte, as a keyboard without an input method delivers it; a double-byte character
// therefore takes two of these in a row.
Event typed(uint8_t byte) { return platform::characterEvent(EventKind::Character, byte); }

TEST(InputRecording, WritesEachEventAsTheLineThatReplaysIt) {
    std::vector<ReplayEvent> events = {
        {0, platform::mouseMoveEvent(220, -3)},
        {16, platform::buttonEvent(EventKind::ButtonDown, platform::MouseButton::Left)},
        {17, platform::buttonEvent(EventKind::ButtonUp, platform::MouseButton::Middle)},
        {20, platform::keyEvent(EventKind::KeyDown, vk::letter('A'))},
        {20, platform::keyEvent(EventKind::KeyUp, vk::functionKey(5))},
        {21, platform::keyEvent(EventKind::KeyDown, vk::LWin)},
        {30, typed(0x82)}, {30, typed(0xA0)},  // あ, typed without the input method
        {31, platform::characterEvent(EventKind::ImeCharacter, 0x82A2)},  // い, from the input method
        {32, typed(' ')}, {32, typed(vk::Return)}, {32, typed('#')},
        {40, platform::wheelEvent(60)}, {41, platform::wheelEvent(60)},  // half a notch twice
        {50, platform::plainEvent(EventKind::FocusLost)},                 // not a player's input
        {60, platform::plainEvent(EventKind::CloseRequested)},
    };
    // Several lines differ in number or form from the events. The bytes 0x82 and 0xA0 join into
    // one "text" line, a key without a name is written as its hexadecimal code, and space and
    // Return go out as "char" because they would not show as text. Wheel lines count notches of
    // 120, so the first 60 writes nothing and the second completes 60 + 60 = 120, giving "wheel 1"
    // at 41. The lost focus leaves no line.
    EXPECT_EQ(recorded(events),
              "# vela --record: the player's events, in milliseconds from the start of the main loop\n"
              "0 move 220 -3\n16 down left\n17 up middle\n20 key a down\n20 key f5 up\n21 key 0x5b down\n"
              "30 text あ\n31 text い\n32 char 0x20\n32 char 0x0d\n32 text #\n41 wheel 1\n60 close\n");
}

// Every key, button and typed byte read back from the recording is the event recorded.
TEST(InputRecording, ReadsBackAsTheSameEvents) {
    std::vector<ReplayEvent> events;
    int64_t atMs = 0;
    // Down and up share one time, and the clock moves on after the up, so the round trip must also
    // keep the order of events within a millisecond.
    for (int key = 1; key < 256; ++key) {
        events.push_back({atMs, platform::keyEvent(EventKind::KeyDown, static_cast<uint8_t>(key))});
        events.push_back({atMs++, platform::keyEvent(EventKind::KeyUp, static_cast<uint8_t>(key))});
    }
    // Lead bytes are left out here because the byte after one would be taken as its second half;
    // they get their own sequence below.
    for (int byte = 1; byte < 256; ++byte) {
        if (!platform::isLeadByte(static_cast<unsigned char>(byte))) events.push_back({atMs++, typed(static_cast<uint8_t>(byte))});
    }
    // A double-byte character, a lead byte with a trail byte that makes none, and a lead byte alone.
    for (int byte : {0x88, 0x9F, 0x81, 0x20, 0x81}) events.push_back({atMs, typed(static_cast<uint8_t>(byte))});
    // This follows the lone 0x81 directly. The recording has to write that waiting byte before the
    // move, or the events compared by index below would be out of step.
    events.push_back({atMs++, platform::mouseMoveEvent(5, 6)});
    for (platform::MouseButton button : {platform::MouseButton::Left, platform::MouseButton::Right, platform::MouseButton::Middle}) {
        events.push_back({atMs, platform::buttonEvent(EventKind::ButtonDown, button)});
        events.push_back({atMs++, platform::buttonEvent(EventKind::ButtonUp, button)});
    }
    // Three whole notches, -360 / 120 = -3, so one event becomes one line and comes back as one
    // event. A part of a notch would not return one to one.
    events.push_back({atMs, platform::wheelEvent(-360)});
    events.push_back({atMs, platform::plainEvent(EventKind::CloseRequested)});

    std::string text = recorded(events);
    InputReplay replay;
    std::string error;
    ASSERT_TRUE(parseInputReplay(text, replay, error)) << error;
    // The loop below indexes both lists by the same number, so unequal lengths must end the test
    // here instead of reading past the end.
    ASSERT_EQ(replay.events.size(), events.size()) << text;
    for (size_t i = 0; i < events.size(); ++i) {
        const Event& want = events[i].event;
        const Event& got = replay.events[i].event;
        SCOPED_TRACE(i);
        EXPECT_EQ(replay.events[i].atMs, events[i].atMs);
        // Every field is compared whatever the kind, so fields a kind does not use must come back
        // unchanged too, such as the position in a key event.
        EXPECT_EQ(got.kind, want.kind);
        EXPECT_EQ(got.virtualKey, want.virtualKey);
        EXPECT_EQ(got.character, want.character);
        EXPECT_EQ(got.button, want.button);
        EXPECT_EQ(got.wheelDelta, want.wheelDelta);
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
    }
}

// Covers three moments of failure: the file cannot be opened, the first write fails, and a later
// write fails while events are coming in.
TEST(InputRecording, AFileThatCannotBeWrittenIsSaidOnceAndTheRecordingStops) {
    InputRecording recording;
    std::string why;
    EXPECT_FALSE(openInputRecording(recording, "/nonexistent-folder/play.input", why));
    EXPECT_NE(why.find("/nonexistent-folder/play.input"), std::string::npos) << why;

    // A full disk at the start is said at once.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to stand for a full disk";
    // /dev/full can be opened but fails every write for lack of space, so a refusal here shows
    // that opening also checks that the header line was written.
    InputRecording fullAtStart;
    EXPECT_FALSE(openInputRecording(fullAtStart, "/dev/full", why));
    // The disk fills while the game runs.
    InputRecording full;
    fs::path path = temporaryFile("recording");
    ASSERT_TRUE(openInputRecording(full, path.string(), why)) << why;
    fs::remove(path);
    // The recording was opened on an ordinary file so that the start succeeds; its stream is then
    // moved to /dev/full to let the disk fill afterwards. The path field changes as well because
    // the message names the file from it.
    full.file.close();
    full.file.open("/dev/full");
    full.path = "/dev/full";
    startInputRecording(full, 0);
    ::testing::internal::CaptureStderr();
    // Three events fail to be written, yet the text compared below holds the message once: after
    // the first failure the failed flag is set and the rest pass in silence.
    for (int i = 0; i < 3; ++i) recordEventAt(full, platform::mouseMoveEvent(i, i), i);
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(full.failed);
    EXPECT_EQ(said, "vela: --record: cannot write '/dev/full' (is the disk full?); the game runs on, unrecorded\n");
}

TEST(TimedScreenshots, TakeMillisecondsAndAFileInTimeOrder) {
    struct Case {
        const char* value;
        bool ok;
    };
    // The time must be digits alone, so "15x" and "-5" are refused, and neither side of the colon
    // may be empty. Zero is a valid time.
    for (Case c : {Case{"1500:a.png", true}, Case{"0:dir/b.png", true}, Case{"a.png", false}, Case{":a.png", false},
                   Case{"15x:a.png", false}, Case{"-5:a.png", false}, Case{"1500:", false}, Case{"", false}}) {
        TimedScreenshot shot;
        std::string why;
        EXPECT_EQ(parseScreenshotAt(c.value, shot, why), c.ok) << c.value;
        if (!c.ok) {
            EXPECT_NE(why.find("MS:FILE.png"), std::string::npos) << why;
        }
    }
    TimedScreenshots screenshots;
    // Given out of order, so scheduling must sort. The two shots at 900 keep the order they were
    // given in: late.png before later.png.
    for (const char* value : {"900:late.png", "100:first.png", "900:later.png", "500:middle.png"}) {
        TimedScreenshot shot;
        std::string why;
        ASSERT_TRUE(parseScreenshotAt(value, shot, why));
        scheduleScreenshot(screenshots, shot);
    }
    std::vector<std::string> order;
    for (const TimedScreenshot& shot : screenshots.shots) order.push_back(shot.path);
    EXPECT_EQ(order, (std::vector<std::string>{"first.png", "middle.png", "late.png", "later.png"}));
}

}  // namespace
}  // namespace vela
