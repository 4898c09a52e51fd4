/*
 * Cuts one parameter text into arguments in a single left-to-right pass, carrying two flags
 * between characters: whether an argument has begun and whether the position lies inside double
 * quotes.
 */
#include "platform/command_line_split.h"

namespace vela::platform {

namespace {

bool isSeparator(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view text) {
    std::vector<std::string> arguments;
    std::string current;
    // Kept apart from current being empty, so that a pair of quotes with nothing between still
    // yields an argument.
    bool inArgument = false;
    bool quoted = false;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (!quoted && isSeparator(c)) {
            if (inArgument) arguments.push_back(std::move(current));
            current.clear();
            inArgument = false;
            ++i;
            continue;
        }
        inArgument = true;
        if (c == '\\') {
            size_t run = text.find_first_not_of('\\', i);
            if (run == std::string_view::npos) run = text.size();
            size_t count = run - i;
            bool quoteFollows = run < text.size() && text[run] == '"';
            // Three backslashes and a quote append one backslash, and the odd one makes the quote
            // literal; with two, one is appended and the next pass takes the quote as a delimiter.
            current.append(quoteFollows ? count / 2 : count, '\\');
            i = run;
            if (quoteFollows && count % 2 == 1) {
                current += '"';
                ++i;
            }
            continue;
        }
        if (c == '"') {
            if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                current += '"';
                i += 2;
            } else {
                quoted = !quoted;
                ++i;
            }
            continue;
        }
        current += c;
        ++i;
    }
    // An unclosed quote ends here too: the remaining text becomes the last argument.
    if (inArgument) arguments.push_back(std::move(current));
    return arguments;
}

}  // namespace vela::platform
