/*
 * Turns a text of timed input lines into a list of window events and a separate list of dialog
 * inputs, and hands the events out as time passes. parseInputReplay checks each line's time, lets
 * parseLine (or parseDialogLine, for dialog lines) build the inputs, and finally sorts the events
 * by time. deliverDueReplay relies on that order and moves the index next forward through the
 * list; nextReplayMs looks at the same index without moving it. Both directions of key naming,
 * keyNamed and replayKeyName, share one table.
 */
#include "shell/input_replay.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <sstream>

#include "platform/cp932.h"
#include "platform/virtual_keys.h"

namespace vela {

namespace {

struct NamedKey {
    std::string_view name;
    uint8_t virtualKey;
};

// How long a click or a key press holds its button or key down, so that a script that polls
// the state sees it.
constexpr int64_t kPressMs = 100;

// Searched by name when parsing and by code when recording, so a key added here works in both
// directions.
constexpr NamedKey kNamedKeys[] = {
    {"return", vk::Return}, {"escape", vk::Escape}, {"space", vk::Space},     {"tab", vk::Tab},
    {"backspace", vk::Back}, {"left", vk::Left},    {"right", vk::Right},     {"up", vk::Up},
    {"down", vk::Down},     {"shift", vk::Shift},   {"control", vk::Control}, {"alt", vk::Menu},
};

template <class Number>
bool parseNumber(std::string_view word, Number& number, int base = 10) {
    // The whole word must be used up: "12a" and "+5" are refused, and so is a value that does not
    // fit the type, such as 100 (hexadecimal) for a byte. After a refusal number may already be
    // changed, so callers must not use it.
    auto [end, problem] = std::from_chars(word.data(), word.data() + word.size(), number, base);
    return problem == std::errc() && end == word.data() + word.size();
}

std::optional<platform::MouseButton> buttonNamed(std::string_view name) {
    if (name == "left") return platform::MouseButton::Left;
    if (name == "right") return platform::MouseButton::Right;
    if (name == "middle") return platform::MouseButton::Middle;
    // The caller words the reason, as it knows the action.
    return std::nullopt;
}

std::optional<uint8_t> keyNamed(std::string_view name) {
    // Lower and upper case name the same key, since virtual key codes for letters are those of the
    // capitals.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return vk::letter(static_cast<char>(name[0] - 'a' + 'A'));
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return vk::letter(name[0]);
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return vk::digit(name[0] - '0');
    for (const NamedKey& key : kNamedKeys) {
        if (key.name == name) return key.virtualKey;
    }
    int number = 0;
    // At least two characters are needed, so a lone "f" is the letter, taken above; "f13" falls
    // through and is refused.
    if (name.size() >= 2 && name[0] == 'f' && parseNumber(name.substr(1), number) && number >= 1 && number <= 12) {
        return vk::functionKey(number);
    }
    uint8_t code = 0;
    // Any other key is given by its code, in the form replayKeyName writes: "0xba" gives 0xBA.
    // Zero is not accepted.
    if (name.substr(0, 2) == "0x" && parseNumber(name.substr(2), code, 16) && code != 0) return code;
    return std::nullopt;
}

bool refuse(std::string& reason, std::string why) {
    // Returns false so that a parser can set the reason and leave in one statement.
    reason = std::move(why);
    return false;
}

// An event of a line, `afterMs` later than the line's time.
struct TimedEvent {
    // 0 for an event at the line's own time; kPressMs for the release of a click or press.
    int64_t afterMs;
    platform::Event event;
};

// The characters of the rest of a line after its action word, in code page 932.
std::optional<std::string> typedText(const std::string& line, std::string_view action, std::string& reason) {
    // The search finds the action word itself, because only the time and perhaps "dialog" stand
    // before it. Spaces after it are skipped, but later ones are typed, and so is a '#': a text
    // line cannot carry a comment.
    size_t start = line.find(action) + action.size();
    while (start < line.size() && line[start] == ' ') ++start;
    std::optional<std::string> typed = platform::utf8ToCp932(std::string_view(line).substr(start));
    if (!typed) {
        reason = "text holds characters code page 932 cannot show";
    } else if (typed->empty()) {
        reason = "text needs characters to type";
        typed.reset();
    }
    return typed;
}

bool parseDialogLine(std::istringstream& words, const std::string& line, std::vector<platform::DialogInput>& input,
                     std::string& reason) {
    // The time and the word "dialog" have already been taken from words. Dialog inputs keep no
    // time: they are queued in the order of the file, and the line's time serves only the check
    // that times do not go back.
    std::string action;
    words >> action;
    auto wordAt = [&]() {
        std::string word;
        words >> word;
        return word;
    };
    using platform::DialogInputKind;
    if (action == "key") {
        std::optional<uint8_t> key = keyNamed(wordAt());
        if (!key) return refuse(reason, "dialog key needs a key name");
        std::string next = wordAt();
        bool shift = next == "shift";
        // The word after the key may be "shift", the start of a comment, or nothing.
        if (!next.empty() && !shift && next[0] != '#') return refuse(reason, "unexpected '" + next + "'");
        input.push_back(platform::DialogInput{.kind = DialogInputKind::Key, .virtualKey = *key, .shift = shift});
        // That word has been consumed, so the check at the end would look at the middle of a
        // comment and refuse it.
        if (!shift) return true;  // the rest, if any, is a comment
    } else if (action == "click") {
        int32_t x = 0, y = 0;
        // The || reads X before Y and stops at the first bad number.
        if (!parseNumber(wordAt(), x) || !parseNumber(wordAt(), y)) return refuse(reason, "dialog click needs X and Y");
        input.push_back(platform::DialogInput{.kind = DialogInputKind::ButtonDown, .x = x, .y = y});
        input.push_back(platform::DialogInput{.kind = DialogInputKind::ButtonUp, .x = x, .y = y});
    } else if (action == "text") {
        std::optional<std::string> typed = typedText(line, "text", reason);
        if (!typed) return false;
        for (size_t i = 0; i < typed->size();) {
            auto lead = static_cast<unsigned char>((*typed)[i++]);
            uint16_t code = lead;
            // Both bytes of a double-byte character go into one input, 0x83 0x5C as 0x835C, unlike
            // the text action of parseLine, which posts byte by byte. A lead byte at the very end
            // stands alone.
            if (platform::isLeadByte(lead) && i < typed->size()) code = static_cast<uint16_t>(lead << 8 | static_cast<unsigned char>((*typed)[i++]));
            input.push_back(platform::DialogInput{.kind = DialogInputKind::Character, .character = code});
        }
        return true;
    } else if (action == "close") {
        input.push_back(platform::DialogInput{.kind = DialogInputKind::Close});
    } else {
        return refuse(reason, "unknown dialog action '" + action + "'");
    }
    std::string rest;
    if (words >> rest && rest[0] != '#') return refuse(reason, "unexpected '" + rest + "'");
    return true;
}

// The events of one line after its time, or the reason it is not one.
bool parseLine(std::istringstream& words, const std::string& line, std::vector<TimedEvent>& events,
               std::vector<platform::DialogInput>& dialogInput, std::string& reason) {
    std::string action;
    words >> action;
    // Dialog lines add nothing to events; their inputs go straight into the replay's own list.
    if (action == "dialog") return parseDialogLine(words, line, dialogInput, reason);
    auto wordAt = [&]() {
        std::string word;
        words >> word;
        return word;
    };
    if (action == "move" || action == "click") {
        std::optional<platform::MouseButton> button;
        if (action == "click" && !(button = buttonNamed(wordAt()))) return refuse(reason, "click needs left, right or middle");
        int32_t x = 0, y = 0;
        if (!parseNumber(wordAt(), x) || !parseNumber(wordAt(), y)) return refuse(reason, action + " needs X and Y");
        // The move comes first because the button events carry no position of their own here.
        events.push_back(TimedEvent{0, platform::mouseMoveEvent(x, y)});
        if (button) {
            events.push_back(TimedEvent{0, platform::buttonEvent(platform::EventKind::ButtonDown, *button)});
            // A click at 1000 presses at 1000 and releases at 1100.
            events.push_back(TimedEvent{kPressMs, platform::buttonEvent(platform::EventKind::ButtonUp, *button)});
        }
    } else if (action == "down" || action == "up") {
        std::optional<platform::MouseButton> button = buttonNamed(wordAt());
        if (!button) return refuse(reason, action + " needs left, right or middle");
        events.push_back(TimedEvent{0, platform::buttonEvent(
            action == "down" ? platform::EventKind::ButtonDown : platform::EventKind::ButtonUp, *button)});
    } else if (action == "wheel") {
        int32_t notches = 0;
        if (!parseNumber(wordAt(), notches)) return refuse(reason, "wheel needs a number of notches");
        events.push_back(TimedEvent{0, platform::wheelEvent(notches * 120)});
    } else if (action == "key") {
        std::optional<uint8_t> key = keyNamed(wordAt());
        std::string how = wordAt();
        if (!key) return refuse(reason, "key needs a key name");
        if (how != "down" && how != "up" && how != "press") return refuse(reason, "key needs down, up or press");
        // Only "press" yields two events, down at once and up 100 ms later; "up" alone takes
        // effect at the line's time.
        int64_t releaseAfter = how == "press" ? kPressMs : 0;
        if (how != "up") events.push_back(TimedEvent{0, platform::keyEvent(platform::EventKind::KeyDown, *key)});
        if (how != "down") events.push_back(TimedEvent{releaseAfter, platform::keyEvent(platform::EventKind::KeyUp, *key)});
    } else if (action == "text") {
        std::optional<std::string> typed = typedText(line, "text", reason);
        if (!typed) return false;
        for (char byte : *typed) {
            // One event per byte, so a double-byte character becomes two Character events, lead
            // byte first.
            events.push_back(TimedEvent{0, platform::characterEvent(platform::EventKind::Character, static_cast<uint8_t>(byte))});
        }
    } else if (action == "char") {
        std::string word = wordAt();
        uint8_t byte = 0;
        // The 0x is required and the rest is hexadecimal: "0x0d" gives 13, while "13", "0x100" and
        // "0x00" are refused.
        if (word.substr(0, 2) != "0x" || !parseNumber(word.substr(2), byte, 16) || byte == 0) {
            return refuse(reason, "char needs a byte such as 0x0d");
        }
        events.push_back(TimedEvent{0, platform::characterEvent(platform::EventKind::Character, byte)});
    } else if (action == "close") {
        events.push_back(TimedEvent{0, platform::plainEvent(platform::EventKind::CloseRequested)});
    } else {
        return refuse(reason, "unknown action '" + action + "'");
    }
    // After the event only a comment may follow (text takes the whole rest of its line).
    std::string rest;
    // For text the rest is still unread in words, so it must be excluded here or the typed words
    // would be taken for extra ones.
    if (action != "text" && words >> rest && rest[0] != '#') return refuse(reason, "unexpected '" + rest + "'");
    return true;
}

}  // namespace

bool parseInputReplay(std::string_view text, InputReplay& replay, std::string& error) {
    // Starts afresh, with next back at the first event. After an error the replay may hold the
    // lines before the bad one, unsorted, so it is usable only when true is returned.
    replay = InputReplay{};
    std::istringstream lines{std::string(text)};
    std::string line;
    int lineNumber = 0;
    int64_t last = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // Lets files with CR LF line ends through; the CR would otherwise become part of a typed
        // text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#') continue;
        std::istringstream words(line);
        std::string time;
        words >> time;
        int64_t atMs = 0;
        std::vector<TimedEvent> events;
        std::string reason;
        if (!parseNumber(time, atMs) || atMs < 0) {
            reason = "a line starts with its time in milliseconds";
        } else if (atMs < last) {
            // Equal times are allowed, and such lines play in the order of the file.
            reason = "the time goes back";
        } else {
            // The result is not needed: each refusal sets a reason, and the test below goes by
            // that.
            parseLine(words, line, events, replay.dialogInput, reason);
        }
        if (!reason.empty()) {
            error = "line " + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
        last = atMs;
        // A click at 1000 adds 1000, 1000 and 1100; a move at 1050 in the next line is appended
        // after them and sorted in between. The sort has to be stable, or the move, press and
        // typed bytes that share one time could change places.
        for (const TimedEvent& timed : events) replay.events.push_back(ReplayEvent{atMs + timed.afterMs, timed.event});
    }
    // The releases of clicks and presses fall among the later lines.
    std::stable_sort(replay.events.begin(), replay.events.end(),
                     [](const ReplayEvent& a, const ReplayEvent& b) { return a.atMs < b.atMs; });
    return true;
}

void deliverDueReplay(InputReplay& replay, platform::Events& events, int64_t elapsedMs) {
    // Posts everything due since the last call, so a slow frame delays events but drops none. It
    // stops at the first later event, which is right only because the list is sorted.
    while (replay.next < replay.events.size() && replay.events[replay.next].atMs <= elapsedMs) {
        events.post(replay.events[replay.next++].event);
    }
}

int64_t nextReplayMs(const InputReplay& replay) {
    // -1 tells that the events are used up; it cannot be a real time, since negative ones are
    // refused.
    return replay.next < replay.events.size() ? replay.events[replay.next].atMs : -1;
}

std::string replayKeyName(uint8_t virtualKey) {
    // The reverse of keyNamed: code 0x41 gives "a". Letters and digits come first, then the table
    // and the function keys, and hexadecimal is left for codes without a name.
    if (virtualKey >= 'A' && virtualKey <= 'Z') return std::string(1, static_cast<char>(virtualKey - 'A' + 'a'));
    if (virtualKey >= '0' && virtualKey <= '9') return std::string(1, static_cast<char>(virtualKey));
    for (const NamedKey& key : kNamedKeys) {
        if (key.virtualKey == virtualKey) return std::string(key.name);
    }
    for (int number = 1; number <= 12; ++number) {
        if (vk::functionKey(number) == virtualKey) return "f" + std::to_string(number);
    }
    constexpr char kHexDigits[] = "0123456789abcdef";
    return std::string("0x") + kHexDigits[virtualKey >> 4] + kHexDigits[virtualKey & 0xF];
}

}  // namespace vela
