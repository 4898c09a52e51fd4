#include "resource/host_path.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/cp932.h"

namespace vela {

namespace fs = std::filesystem;

namespace {

// As many links as the system follows in one path before it gives up.
constexpr int kMaxLinksFollowed = 40;

}  // namespace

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

struct Entry {
    std::string name;
    bool isLink = false;
};

// The existing entry of `folder` named `name` in some letter case or spelling of the same
// code page 932 characters (the first in sorted order when several match), or none.
std::optional<Entry> findEntry(const fs::path& folder, const std::string& name) {
    std::error_code error;
    fs::file_status status = fs::symlink_status(folder / name, error);
    if (fs::exists(status)) return Entry{name, fs::is_symlink(status)};
    std::vector<Entry> matches;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string entry = it->path().filename().string();
        if (equalIgnoringAsciiCase(entry, name) || equalIgnoringAsciiCase(gameSpelling(entry), name)) {
            matches.push_back(Entry{entry, it->is_symlink(error)});
        }
    }
    if (matches.empty()) return std::nullopt;
    return *std::min_element(matches.begin(), matches.end(),
                             [](const Entry& a, const Entry& b) { return a.name < b.name; });
}

}  // namespace

HostPathWalk walkHostPath(const std::string& base, std::string_view scriptPath) {
    // A leading separator names no root: the path is the folder, a separator and the name.
    fs::path path(base.empty() ? "." : base);
    bool resolving = true;
    bool direct = true;
    for (const std::string& component : splitScriptPath(scriptPath)) {
        // Host file names are UTF-8; a name that is not valid code page 932 stays as bytes.
        std::string hostName = platform::cp932ToUtf8(component);
        if (hostName.empty() || hostName.find("\xEF\xBF\xBD") != std::string::npos) hostName = component;
        if (component == "..") direct = false;
        if (resolving && component != "." && component != "..") {
            std::optional<Entry> existing = findEntry(path, hostName);
            if (!existing) {
                resolving = false;
            } else {
                hostName = existing->name;
                direct = direct && !existing->isLink;
            }
        }
        path /= hostName;
    }
    return HostPathWalk{path.string(), direct};
}

std::string resolveHostPath(const std::string& base, std::string_view scriptPath) {
    return walkHostPath(base, scriptPath).path;
}

namespace {

// Puts the components of `path` on the stack of components still to walk, the first on top.
void pushComponents(std::vector<fs::path>& pending, const fs::path& path) {
    std::vector<fs::path> components(path.begin(), path.end());
    pending.insert(pending.end(), components.rbegin(), components.rend());
}

}  // namespace

std::optional<std::string> canonicalHostPath(const std::string& hostPath) {
    std::error_code error;
    fs::path absolute = fs::absolute(hostPath, error);
    if (error) return std::nullopt;
    return canonicalHostPathBelow(absolute.root_path().string(), absolute.relative_path().string());
}

std::optional<std::string> canonicalHostPathBelow(const std::string& canonicalFolder, const std::string& relativePath) {
    std::error_code error;
    fs::path resolved = canonicalFolder;
    std::vector<fs::path> pending;
    pushComponents(pending, fs::path(relativePath).relative_path());
    int linksFollowed = 0;
    while (!pending.empty()) {
        fs::path component = std::move(pending.back());
        pending.pop_back();
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            resolved = resolved.parent_path();
            continue;
        }
        fs::path next = resolved / component;
        if (!fs::is_symlink(fs::symlink_status(next, error))) {
            resolved = std::move(next);
            continue;
        }
        if (++linksFollowed > kMaxLinksFollowed) return std::nullopt;
        fs::path target = fs::read_symlink(next, error);
        if (error) return std::nullopt;
        if (target.is_absolute()) resolved = target.root_path();
        pushComponents(pending, target.relative_path());
    }
    return resolved.string();
}

bool isWithinFolder(std::string_view path, std::string_view folder) {
    if (folder.empty() || path.substr(0, folder.size()) != folder) return false;
    return path.size() == folder.size() || folder.back() == '/' || path[folder.size()] == '/';
}

}  // namespace vela
