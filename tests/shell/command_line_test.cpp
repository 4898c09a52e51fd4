// The vela program's command line: the game folder in its three forms, the long options
// with a value after a space or an equals sign, the game's own options, and the errors.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "shell/command_line.h"

namespace vela::testing {

namespace {

// Runs argument lists through parseCommandLine and checks the outcome, the filled CommandLine and
// the error text. The parse helper returns all three as one value, so a test can compare a field
// of the result in a single expression. Two tests walk tables of cases, one of lines that run and
// one of lines that fail; others compare two spellings of the same options and the fixed words of
// the help and version texts. The last test takes the option and key names from the usage text
// itself, so a new entry there is looked for in the man page without a change here.
struct Parsed {
    CommandLineOutcome outcome;
    CommandLine line;
    std::string error;
};

// Every call fills a fresh Parsed, so no option of an earlier case carries over. The arguments
// hold no program name: an empty list is a plain start without a game folder.
Parsed parse(std::vector<std::string_view> arguments) {
    Parsed parsed;
    parsed.outcome = parseCommandLine(arguments, parsed.line, parsed.error);
    return parsed;
}

}  // namespace

TEST(CommandLine, GameFolderAndOptions) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::string gameFolder;
        std::vector<std::string> gameTokens;
    };
    // The value begins after the first equals sign, so "--game=a=b" gives the folder "a=b". "-cd"
    // and "-v" take the next word with them, which keeps "probe.atm" and "700" from being read as
    // the folder. The game's own options stay in their order, while "--headless" is the program's
    // and leaves no token.
    const Case cases[] = {
        {{}, "", {}},
        {{"games/one"}, "games/one", {}},
        {{"--game", "games/one"}, "games/one", {}},
        {{"--game=games/one"}, "games/one", {}},
        {{"--game=a=b"}, "a=b", {}},
        {{"-cd", "probe.atm", "games/one", "-v50000", "-w"}, "games/one", {"-cd", "probe.atm", "-v50000", "-w"}},
        {{"-v", "700", "--headless", "g"}, "g", {"-v", "700"}},
        {{"-"}, "-", {}},  // a folder named "-" is a folder
    };
    for (const Case& c : cases) {
        Parsed parsed = parse(c.arguments);
        EXPECT_EQ(parsed.outcome, CommandLineOutcome::Run) << parsed.error;
        EXPECT_EQ(parsed.line.gameFolder, c.gameFolder);
        EXPECT_EQ(parsed.line.gameTokens, c.gameTokens);
    }
}

TEST(CommandLine, ValuesAfterASpaceOrAnEqualsSign) {
    Parsed spaced = parse({"--run-ms", "1500", "--scale", "3", "--display", "gdi", "--screenshot", "s.png", "--fullscreen",
                           "--scaling", "nearest", "--verbose"});
    Parsed joined = parse({"--run-ms=1500", "--scale=3", "--display=gdi", "--screenshot=s.png", "--fullscreen",
                           "--scaling=nearest", "--verbose"});
    for (const Parsed& parsed : {spaced, joined}) {
        ASSERT_EQ(parsed.outcome, CommandLineOutcome::Run) << parsed.error;
        EXPECT_EQ(parsed.line.runMs, 1500);
        EXPECT_EQ(parsed.line.scale, 3);
        EXPECT_TRUE(parsed.line.gdi);
        EXPECT_EQ(parsed.line.screenshot, "s.png");
        EXPECT_EQ(parsed.line.firstScreenMode, 1);
        EXPECT_EQ(parsed.line.scaling, "nearest");
        EXPECT_TRUE(parsed.line.verbose);
    }
    EXPECT_EQ(parse({"--fullscreen", "--window"}).line.firstScreenMode, 0) << "the last one holds";
}

TEST(CommandLine, HelpAndVersionStopBeforeAnything) {
    EXPECT_EQ(parse({"--help"}).outcome, CommandLineOutcome::Help);
    // Help ends the parsing at once: read any further, "--bogus" would turn the outcome into
    // Error.
    EXPECT_EQ(parse({"-h", "--bogus"}).outcome, CommandLineOutcome::Help);
    EXPECT_EQ(parse({"g", "--version"}).outcome, CommandLineOutcome::Version);
    EXPECT_EQ(versionText().substr(0, 5), "vela ");
    std::string usage = usageText();
    // 36 characters are the whole first line with its line break.
    EXPECT_EQ(usage.substr(0, 36), "usage: vela [OPTIONS] [GAME_FOLDER]\n");
    for (const char* option : {"--game DIR", "--fullscreen", "--window", "--version", "-cd NAME"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

TEST(CommandLine, ErrorsNameTheProblemInOneLine) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::string error;
    };
    // The message about two folders names them in the order given, whichever form each took.
    // "--game" at the end has no value at all, while "--game=" has an empty one, and the two get
    // different messages. 0 and 17 lie just outside the range of the scale, and "-5" after
    // "--run-ms" is read as its value, not as an option.
    const Case cases[] = {
        {{"one", "two"}, "two game folders given ('one' and 'two')"},
        {{"--game", "one", "two"}, "two game folders given ('one' and 'two')"},
        {{"one", "--game=two"}, "two game folders given ('one' and 'two')"},
        {{"--bogus"}, "unknown option '--bogus' (vela --help lists them)"},
        {{"--bogus=3"}, "unknown option '--bogus' (vela --help lists them)"},
        {{"-x"}, "unknown option '-x' (vela --help lists them)"},
        {{"--game"}, "--game needs a value (DIR)"},
        {{"--game="}, "the game folder is an empty name"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--scale", "0"}, "--scale takes a whole factor from 1 to 16, not '0'"},
        {{"--scale=17"}, "--scale takes a whole factor from 1 to 16, not '17'"},
        {{"--run-ms", "-5"}, "--run-ms takes a whole number of milliseconds, not '-5'"},
        {{"--run-ms", "5s"}, "--run-ms takes a whole number of milliseconds, not '5s'"},
        {{"--display", "opengl"}, "--display takes gdi, directdraw or direct3d, not 'opengl'"},
        {{"--scaling=linear"}, "--scaling takes nearest or sharp-bilinear, not 'linear'"},
    };
    for (const Case& c : cases) {
        Parsed parsed = parse(c.arguments);
        EXPECT_EQ(parsed.outcome, CommandLineOutcome::Error) << c.error;
        EXPECT_EQ(parsed.error, c.error);
    }
}

}  // namespace vela::testing

namespace vela::testing {

// Every option of the usage and every player's key is in the man page too.
TEST(CommandLine, TheManPageListsEveryOptionAndKey) {
    std::ifstream file(std::string(VELA_SOURCE_DIR) + "/packaging/man/vela.6");
    std::stringstream text;
    text << file.rdbuf();
    std::string man = text.str();
    // The man page's source writes a hyphen as a backslash and a hyphen, so "\-\-game" becomes
    // "--game" before the search. The replacement holds no backslash, so the loop moves on and
    // ends.
    for (size_t at = 0; (at = man.find("\\-", at)) != std::string::npos;) man.replace(at, 2, "-");
    std::istringstream usage(usageText());
    int checked = 0;
    for (std::string line; std::getline(usage, line);) {
        if (!line.starts_with("  --") && !line.starts_with("  Alt+")) continue;
        // The name runs from the third column to the next space: "  --game DIR" gives "--game".
        // Without a space the count is huge and substr stops at the end of the line.
        std::string name = line.substr(2, line.find(' ', 2) - 2);
        EXPECT_NE(man.find(name), std::string::npos) << name << " is missing from packaging/man/vela.6";
        ++checked;
    }
    // If the usage text changed its indentation, no line would match and the loop would pass
    // without checking a name; this count makes that fail.
    EXPECT_GT(checked, 10);
}

}  // namespace vela::testing
