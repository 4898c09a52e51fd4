// The text stream: the lines a reading tool gets from a game's drawn text, titles and boxes.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "script_harness.h"
#include "shell/text_stream.h"

namespace vela::testing {

namespace {

struct RecordedLines {
    std::vector<std::string> lines;
};

class RecordingSink final : public platform::LineSink {
public:
    explicit RecordingSink(RecordedLines& into) : into_(into) {}
    void send(std::string line) override { into_.lines.push_back(std::move(line)); }
    uint64_t dropped() override { return 0; }
    void flush() override {}

private:
    RecordedLines& into_;
};

// A 320 × 64 frame in f, then the script's lines.
std::string withFrame(const std::string& lines) {
    return "var f\nint 320\nint 64\nint 32\nint 0\ncmd frame\nop =\nop ;\n" + lines + "cmd end\n";
}

// print of `text` at (x, y) into f with pitch 24, then a wait of `waitMs`.
std::string printAt(int x, int y, const std::string& text, int waitMs) {
    std::ostringstream line;
    line << "var f\nint " << x << "\nint " << y << "\nint 24\nint 24\nint 0xFFFFFF\nint 0xFF\nstr \"" << text
         << "\"\ncmd print\n";
    if (waitMs > 0) line << "int " << waitMs << "\ncmd wait\n";
    return line.str();
}

// The "text" fields of the stream's lines of `kind`.
std::vector<std::string> textsOf(const RecordedLines& recorded, const std::string& kind = "text") {
    std::vector<std::string> texts;
    for (const std::string& line : recorded.lines) {
        if (line.find("\"kind\":\"" + kind + "\"") == std::string::npos) continue;
        size_t start = line.find("\"text\":\"");
        if (start == std::string::npos) continue;
        start += 8;
        texts.push_back(line.substr(start, line.rfind('"') - start));
    }
    return texts;
}

RecordedLines playStreamed(const std::string& script) {
    RecordedLines recorded;
    ScriptHarness h;
    h.engine.shell.textStream.sink = std::make_unique<RecordingSink>(recorded);
    h.addScript("corvaHDtrial", withFrame(script));
    h.playGame();
    return recorded;
}

}  // namespace

struct JoinCase {
    const char* name;
    std::string script;
    std::vector<std::string> lines;
};

class TextStreamJoining : public ::testing::TestWithParam<JoinCase> {};

TEST_P(TextStreamJoining, SendsTheLinesAReaderWants) {
    EXPECT_EQ(textsOf(playStreamed(GetParam().script)), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, TextStreamJoining,
    ::testing::Values(
        // One character a frame, each where the last ended (a double-byte character advances 24).
        JoinCase{"one_character_a_frame",
                 printAt(10, 8, "こ", 30) + printAt(34, 8, "ん", 30) + printAt(58, 8, "に", 30) +
                     printAt(82, 8, "ちは", 30) + printAt(130, 8, "!", 30),
                 {"こんにちは!"}},
        // A text box redrawn every frame, the same line at the same place.
        JoinCase{"redrawn_every_frame",
                 printAt(10, 8, "同じ行", 16) + printAt(10, 8, "同じ行", 16) + printAt(10, 8, "同じ行", 16) +
                     printAt(10, 8, "同じ行", 700) + printAt(10, 8, "同じ行", 16),
                 {"同じ行"}},
        // Redrawn one character longer each frame from the line's start.
        JoinCase{"growing_in_place",
                 printAt(10, 8, "は", 16) + printAt(10, 8, "はじ", 16) + printAt(10, 8, "はじめ", 16),
                 {"はじめ"}},
        // Two rows of a box, then the whole box redrawn: each row once.
        JoinCase{"two_rows_redrawn",
                 printAt(10, 8, "一行目", 0) + printAt(10, 36, "二行目", 16) + printAt(10, 8, "一行目", 0) +
                     printAt(10, 36, "二行目", 16),
                 {"一行目", "二行目"}},
        // A pause longer than the join window, or a gap on the row, begins a new line.
        JoinCase{"pause_and_gap",
                 printAt(10, 8, "前", 600) + printAt(34, 8, "後", 16) + printAt(200, 8, "離れ", 16),
                 {"前", "後", "離れ"}},
        // A line said again after another one at its place is sent again.
        JoinCase{"said_again", printAt(10, 8, "はい", 600) + printAt(10, 8, "いいえ", 600) + printAt(10, 8, "はい", 16),
                 {"はい", "いいえ", "はい"}}),
    CaseName());

TEST(TextStream, LinesCarryWhereAndWhenTheyWereDrawnAndTitlesAndBoxesComeToo) {
    RecordedLines recorded = playStreamed(printAt(10, 8, "位置", 40) +
                                          "int -2\nint 0\nint 0\nint 0\nint 0\nint 0\nint 0\nstr \"題名\"\ncmd print\n"
                                          "int -1\nint 0\nint 0\nint 0\nint 0\nint 0\nint 0\nstr \"お知らせ\"\ncmd print\n");
    ASSERT_FALSE(recorded.lines.empty());
    const std::string& first = recorded.lines[0];
    for (const char* field : {"\"kind\":\"text\"", "\"time\":", "\"task\":0", "\"frame\":", "\"x\":10", "\"y\":8",
                              "\"script\":\"corvaHDtrial\"", "\"position\":", "\"text\":\"位置\""}) {
        EXPECT_NE(first.find(field), std::string::npos) << field << " in " << first;
    }
    EXPECT_EQ(textsOf(recorded, "title"), std::vector<std::string>{"題名"});
    EXPECT_EQ(textsOf(recorded, "box"), std::vector<std::string>{"お知らせ"});
    EXPECT_NE(recorded.lines.back().find("\"kind\":\"end\",\"dropped\":0"), std::string::npos);
}

TEST(TextStream, JsonStringsEscapeWhatJsonMust) {
    EXPECT_EQ(jsonString("a\"b\\c\nd\x01"), "\"a\\\"b\\\\c\\nd\\u0001\"");
    EXPECT_EQ(jsonString("日本語"), "\"日本語\"");
}

// A local socket: two clients that read get every line, one that never reads loses lines
// (counted) and holds nobody up.
TEST(TextStreamSocket, ReadersGetEveryLineAndAClientThatNeverReadsOnlyLosesItsOwn) {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("vela-stream-" + std::to_string(getpid()));
    std::filesystem::remove(path);
    std::string error;
    std::unique_ptr<platform::LineSink> sink = platform::openLineSink("unix:" + path.string(), error);
    ASSERT_TRUE(sink) << error;
    auto connectClient = [&] {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::string name = path.string();
        std::copy(name.begin(), name.end(), address.sun_path);
        EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        return fd;
    };
    int readers[2] = {connectClient(), connectClient()};
    int idle = connectClient();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the writer takes them in
    constexpr int kLines = 3000;
    constexpr int kBatch = 100;
    std::vector<std::string> received(2);
    std::atomic<int> linesRead[2] = {0, 0};
    std::vector<std::thread> reading;
    for (int i = 0; i < 2; ++i) {
        reading.emplace_back([&, i] {
            char buffer[65536];
            std::string& text = received[static_cast<size_t>(i)];
            while (linesRead[i].load() < kLines) {
                ssize_t count = ::read(readers[i], buffer, sizeof buffer);
                if (count <= 0) break;
                text.append(buffer, static_cast<size_t>(count));
                linesRead[i].store(static_cast<int>(std::count(text.begin(), text.end(), '\n')));
            }
        });
    }
    // In batches that both readers take before the next, so that only the idle client falls behind.
    std::string payload(200, 'x');
    for (int sent = 0; sent < kLines;) {
        for (int i = 0; i < kBatch; ++i, ++sent) sink->send("{\"n\":" + std::to_string(sent) + ",\"pad\":\"" + payload + "\"}");
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((linesRead[0].load() < sent || linesRead[1].load() < sent) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    sink->flush();
    for (int fd : readers) ::shutdown(fd, SHUT_RD);  // a reader that lost lines stops waiting
    for (std::thread& thread : reading) thread.join();
    for (const std::string& text : received) {
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kLines);
        EXPECT_NE(text.find("{\"n\":2999,"), std::string::npos);
    }
    EXPECT_GT(sink->dropped(), 0u) << "the client that never reads loses lines";
    for (int fd : {readers[0], readers[1], idle}) ::close(fd);
    sink.reset();
    EXPECT_FALSE(std::filesystem::exists(path)) << "the socket goes with the stream";
}

TEST(TextStreamTargets, BadTargetsAreClearErrorsAndAFullDiskOnlyDropsLines) {
    std::string error;
    EXPECT_FALSE(platform::openLineSink("unix:/nonexistent-folder/vela.sock", error));
    EXPECT_NE(error.find("cannot listen"), std::string::npos) << error;
    EXPECT_FALSE(platform::openLineSink("/nonexistent-folder/stream.jsonl", error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_FALSE(platform::openLineSink("unix:" + std::string(200, 'a'), error));

    std::unique_ptr<platform::LineSink> full = platform::openLineSink("/dev/full", error);
    ASSERT_TRUE(full) << error;
    for (int i = 0; i < 10; ++i) full->send("line");
    full->flush();
    EXPECT_EQ(full->dropped(), 10u);
}

TEST(TextStreamSpeech, AnUnreachableSpeechServiceSaysWhy) {
    setenv("SPEECHD_ADDRESS", "unix_socket:/nonexistent-folder/speechd.sock", 1);
    std::string error;
    EXPECT_FALSE(platform::openSpeech(error));
    EXPECT_FALSE(error.empty());
    unsetenv("SPEECHD_ADDRESS");
}

}  // namespace vela::testing
