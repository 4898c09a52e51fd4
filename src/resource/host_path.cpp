#include "resource/host_path.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/cp932.h"

namespace vela {

namespace fs = std::filesystem;

std::vector<std::string> splitScriptPath(std::string_view scriptPath) {
    std::vector<std::string> components;
    std::string current;
    for (size_t i = 0; i < scriptPath.size(); ++i) {
        auto byte = static_cast<unsigned char>(scriptPath[i]);
        if (platform::isLeadByte(byte) && i + 1 < scriptPath.size()) {
            current += scriptPath[i];
            current += scriptPath[++i];
        } else if (byte == '\\' || byte == '/') {
            if (!current.empty()) components.push_back(std::move(current));
            current.clear();
        } else {
            current += scriptPath[i];
        }
    }
    if (!current.empty()) components.push_back(std::move(current));
    return components;
}

namespace {

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A host name as the game knows it: its code page 932 form read back, which spells alike
// the characters that share a code ("〜" U+301C and "～" U+FF5E are both 0x81 0x60, "−"
// U+2212 and "－" U+FF0D both 0x81 0x7C). A name code page 932 cannot hold stays as it is.
std::string gameSpelling(const std::string& hostName) {
    if (isAscii(hostName)) return hostName;
    std::optional<std::string> cp932 = platform::utf8ToCp932(hostName);
    return cp932 ? platform::cp932ToUtf8(*cp932) : hostName;
}

// The existing entry of `folder` named `name` in some letter case or spelling of the same
// code page 932 characters (the first in sorted order when several match), or "".
std::string findEntry(const fs::path& folder, const std::string& name) {
    std::error_code error;
    if (fs::exists(folder / name, error)) return name;
    std::vector<std::string> matches;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string entry = it->path().filename().string();
        if (equalIgnoringAsciiCase(entry, name) || equalIgnoringAsciiCase(gameSpelling(entry), name)) {
            matches.push_back(entry);
        }
    }
    if (matches.empty()) return {};
    return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

std::string resolveHostPath(const std::string& base, std::string_view scriptPath) {
    // A leading separator names no root: the path is the folder, a separator and the name.
    fs::path path(base.empty() ? "." : base);
    bool resolving = true;
    for (const std::string& component : splitScriptPath(scriptPath)) {
        // Host file names are UTF-8; a name that is not valid code page 932 stays as bytes.
        std::string hostName = platform::cp932ToUtf8(component);
        if (hostName.empty() || hostName.find("\xEF\xBF\xBD") != std::string::npos) hostName = component;
        if (resolving && component != "." && component != "..") {
            std::string existing = findEntry(path, hostName);
            if (existing.empty()) {
                resolving = false;
            } else {
                hostName = existing;
            }
        }
        path /= hostName;
    }
    return path.string();
}

}  // namespace vela
