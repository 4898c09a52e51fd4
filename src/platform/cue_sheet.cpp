/*
 * Reads a cue sheet's text one line at a time, keeping the names on FILE lines and counting TRACK
 * lines. parseCueSheet trims a line, tests its first word and takes a file's name from what
 * follows; lines that start with other words are passed over. cueFileBaseName works apart from the
 * parser and cuts a name down to its last component.
 */
#include "platform/cue_sheet.h"

#include <cctype>

namespace vela::platform {

namespace {

constexpr size_t kCueLinesMax = 100000;  // a sheet of 99 tracks has a few hundred lines

std::string_view trimmed(std::string_view line) {
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

// The word must be given in capitals, as only the line's letters are raised. It has to end at a
// blank or at the line's end, so FILENAME does not count as FILE.
bool startsWithWord(std::string_view line, std::string_view word) {
    if (line.size() < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(line[i])) != word[i]) return false;
    }
    return line.size() == word.size() || line[word.size()] == ' ' || line[word.size()] == '\t';
}

// The name of a FILE line's rest: quoted up to the closing quote, or up to the next blank.
std::string fileName(std::string_view rest) {
    rest = trimmed(rest);
    if (!rest.empty() && rest.front() == '"') {
        size_t close = rest.find('"', 1);
        // A quote that is not closed gives an empty name, which makes parseCueSheet reject the
        // whole sheet.
        if (close == std::string_view::npos) return {};
        return std::string(rest.substr(1, close - 1));
    }
    return std::string(rest.substr(0, rest.find_first_of(" \t")));
}

}  // namespace

std::optional<CueSheet> parseCueSheet(std::string_view text) {
    CueSheet sheet;
    size_t lines = 0;
    while (!text.empty() && lines++ < kCueLinesMax) {
        size_t end = text.find('\n');
        std::string_view line = trimmed(text.substr(0, end));
        // On a last line without a newline the rest becomes empty, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (startsWithWord(line, "FILE")) {
            std::string name = fileName(line.substr(4));
            if (name.empty()) return std::nullopt;
            sheet.files.push_back(std::move(name));
        } else if (startsWithWord(line, "TRACK")) {
            ++sheet.tracks;
        }
    }
    if (sheet.files.empty()) return std::nullopt;
    return sheet;
}

std::string_view cueFileBaseName(std::string_view name) {
    size_t slash = name.find_last_of("/\\");
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

}  // namespace vela::platform
