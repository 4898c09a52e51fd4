/*
 * Checks how a text of timed lines is turned into input and handed to the headless platform.
 * parseInputReplay fills one InputReplay with two separate lists: events sorted by time, and
 * dialog input kept in the order of its lines. deliverDueReplay then passes on the events whose
 * time has come, and nextReplayMs tells when the next is due. A line that cannot be read makes the
 * parse fail with a message that opens with "line ".
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless_platform.h"
#include "platform/virtual_keys.h"
#include "shell/input_replay.h"

namespace vela {
namespace {

TEST(InputReplay, EachLineBecomesTheEventsOfItsTime) {
    InputReplay replay;
    std::string error;
    // Five lines make nine events: the click gives a move, a press and a release, the key press
    // two, the wheel one, the text one per letter, and the close one.
    ASSERT_TRUE(parseInputReplay("# a comment\n\n100 click left 10 20\n150 key return press\n"
                                 "200 wheel -2\n200 text ab\n300 close\n",
                                 replay, error))
        << error;
    // In time order: the click's release and the key's come 100 ms after their press.
    ASSERT_EQ(replay.events.size(), 9u);
    EXPECT_EQ(replay.events[0].event.kind, platform::EventKind::MouseMove);
    EXPECT_EQ(replay.events[0].event.x, 10);
    EXPECT_EQ(replay.events[2].event.virtualKey, vk::Return);
    // The release falls at 100 + 100 = 200, the same time as the wheel and text lines, and comes
    // before them because its line stands earlier.
    EXPECT_EQ(replay.events[3].event.kind, platform::EventKind::ButtonUp);
    EXPECT_EQ(replay.events[3].atMs, 200);
    // Two notches towards the player, -2 * 120.
    EXPECT_EQ(replay.events[4].event.wheelDelta, -240);
    EXPECT_EQ(replay.events[6].event.character, 'b');
    EXPECT_EQ(replay.events[7].event.kind, platform::EventKind::KeyUp);
    EXPECT_EQ(replay.events[7].atMs, 250);
    EXPECT_EQ(replay.events[8].event.kind, platform::EventKind::CloseRequested);

    platform::HeadlessEvents events;
    // At 199 the move, the button press and the key press are due; the release at 200 has to wait.
    deliverDueReplay(replay, events, 199);
    EXPECT_EQ(events.pending.size(), 3u);
    EXPECT_EQ(nextReplayMs(replay), 200);
    // The six left are added to the three already pending, so nothing is delivered twice. After
    // that, -1 says that no event remains.
    deliverDueReplay(replay, events, 1000);
    EXPECT_EQ(events.pending.size(), 9u);
    EXPECT_EQ(nextReplayMs(replay), -1);
}

TEST(InputReplay, DialogLinesAnswerTheDialogsInTheirOrder) {
    InputReplay replay;
    std::string error;
    ASSERT_TRUE(parseInputReplay("0 dialog key tab shift\n0 dialog click 3 4\n10 dialog text aあ\n20 dialog close\n"
                                 "30 dialog key return # the default button\n",
                                 replay, error))
        << error;
    EXPECT_TRUE(replay.events.empty());
    using Kind = platform::DialogInputKind;
    // Seven inputs from five lines: the click gives a press and a release, and the text one input
    // per character.
    ASSERT_EQ(replay.dialogInput.size(), 7u);
    EXPECT_EQ(replay.dialogInput[0].virtualKey, vk::Tab);
    EXPECT_TRUE(replay.dialogInput[0].shift);
    EXPECT_EQ(replay.dialogInput[1].kind, Kind::ButtonDown);
    EXPECT_EQ(replay.dialogInput[2].kind, Kind::ButtonUp);
    EXPECT_EQ(replay.dialogInput[2].y, 4);
    EXPECT_EQ(replay.dialogInput[3].character, 'a');
    EXPECT_EQ(replay.dialogInput[4].character, 0x82A0);  // "あ" as one character
    EXPECT_EQ(replay.dialogInput[5].kind, Kind::Close);
    EXPECT_EQ(replay.dialogInput[6].virtualKey, vk::Return);
    // Shift belongs to the line that names it and does not carry over from the first one.
    EXPECT_FALSE(replay.dialogInput[6].shift);
}

TEST(InputReplay, AWrongLineIsNamedWithItsNumber) {
    const char* wrong[] = {
        "move 1 2\n",             // no time
        "100 move 1\n",           // no Y
        "100 hop\n",              // no such action
        "100 down thumb\n",       // no such button
        "100 key nokey press\n",  // no such key
        "100 key a twice\n",      // neither down, up nor press
        "200 move 1 1\n100 move 2 2\n",  // back in time
        "100 move 1 2 3\n",      // a word too many (a comment starts with #)
        "100 close now\n",
        "100 text\n",            // nothing to type
        "100 char a\n",          // a byte is written 0xNN
        "100 char 0x100\n",
        "100 char 0x00\n",
        "100 dialog\n",          // no dialog action
        "100 dialog key\n",      // no key
        "100 dialog key tab twice\n",
        "100 dialog key tab shift twice\n",
        "100 dialog click 5\n",
        "100 dialog close now\n",
    };
    for (const char* text : wrong) {
        InputReplay replay;
        std::string error;
        EXPECT_FALSE(parseInputReplay(text, replay, error)) << text;
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix.
        EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
    }
}

}  // namespace
}  // namespace vela
