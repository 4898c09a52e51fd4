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
    ASSERT_TRUE(parseInputReplay("# a comment\n\n100 click left 10 20\n150 key return press\n"
                                 "200 wheel -2\n200 text ab\n300 close\n",
                                 replay, error))
        << error;
    // In time order: the click's release and the key's come 100 ms after their press.
    ASSERT_EQ(replay.events.size(), 9u);
    EXPECT_EQ(replay.events[0].event.kind, platform::EventKind::MouseMove);
    EXPECT_EQ(replay.events[0].event.x, 10);
    EXPECT_EQ(replay.events[2].event.virtualKey, vk::Return);
    EXPECT_EQ(replay.events[3].event.kind, platform::EventKind::ButtonUp);
    EXPECT_EQ(replay.events[3].atMs, 200);
    EXPECT_EQ(replay.events[4].event.wheelDelta, -240);
    EXPECT_EQ(replay.events[6].event.character, 'b');
    EXPECT_EQ(replay.events[7].event.kind, platform::EventKind::KeyUp);
    EXPECT_EQ(replay.events[7].atMs, 250);
    EXPECT_EQ(replay.events[8].event.kind, platform::EventKind::CloseRequested);

    platform::HeadlessEvents events;
    deliverDueReplay(replay, events, 199);
    EXPECT_EQ(events.pending.size(), 3u);
    EXPECT_EQ(nextReplayMs(replay), 200);
    deliverDueReplay(replay, events, 1000);
    EXPECT_EQ(events.pending.size(), 9u);
    EXPECT_EQ(nextReplayMs(replay), -1);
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
    };
    for (const char* text : wrong) {
        InputReplay replay;
        std::string error;
        EXPECT_FALSE(parseInputReplay(text, replay, error)) << text;
        EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
    }
}

}  // namespace
}  // namespace vela
