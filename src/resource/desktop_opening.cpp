#include "resource/desktop_opening.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "messages.h"
#include "platform/cp932.h"
#include "resource/host_path_confinement.h"
#include "shell/error_log.h"
#include "shell/player_settings.h"

namespace vela {

namespace {

namespace fs = std::filesystem;

// The schemes of the addresses a game may open.
constexpr std::array<std::string_view, 3> kOpenableSchemes = {"http", "https", "mailto"};
// The file name endings of documents a game may open (compared in lower case): text, web
// pages and pictures, which the desktop shows and never runs.
constexpr std::array<std::string_view, 9> kDocumentEndings = {".txt", ".htm", ".html", ".pdf", ".png",
                                                               ".jpg", ".jpeg", ".gif", ".bmp"};
// The first bytes of files that the desktop would run rather than show: a script header, a
// program of this system or of the games' own system, a desktop launcher.
constexpr std::array<std::string_view, 4> kProgramHeaders = {"#!", "\x7F" "ELF", "MZ", "[Desktop Entry]"};
constexpr size_t kHeaderBytes = 15;

enum class OpenKind { Address, Document };

struct OpenTarget {
    OpenKind kind = OpenKind::Address;
    std::string utf8;  // the address, or the document's absolute host path
};

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return lowerAscii(c); });
    return lower;
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The scheme of an address ("https", "mailto"), or none: a scheme is two or more characters
// before a colon, so "C:" is a drive, not a scheme.
std::optional<std::string> schemeOf(std::string_view text) {
    size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon < 2 || !isAsciiLetter(text[0])) return std::nullopt;
    bool plain = std::all_of(text.begin() + 1, text.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    });
    if (!plain) return std::nullopt;
    return lowerAscii(text.substr(0, colon));
}

// An address is handed on only when it is made of the characters addresses are written with
// (no spaces, quotes or control characters; nor "$" and "!", which only a shell would read)
// and a web address names its host after "//".
bool isWellFormedAddress(std::string_view address, std::string_view scheme) {
    constexpr std::string_view kMarks = "-._~:/?#[]@&()*+,;=%";
    bool plain = std::all_of(address.begin(), address.end(), [&](char c) {
        return isAsciiLetter(c) || (c >= '0' && c <= '9') || kMarks.find(c) != std::string_view::npos;
    });
    if (!plain) return false;
    if (scheme == "mailto") return address.size() > scheme.size() + 1;
    std::string_view rest = address.substr(scheme.size() + 1);
    return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/';
}

bool hasProgramHeader(const std::string& hostPath) {
    std::ifstream file(hostPath, std::ios::binary);
    std::string header(kHeaderBytes, '\0');
    file.read(header.data(), static_cast<std::streamsize>(header.size()));
    header.resize(static_cast<size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return std::any_of(kProgramHeaders.begin(), kProgramHeaders.end(),
                       [&](std::string_view start) { return header.substr(0, start.size()) == start; });
}

bool mayRun(const fs::path& path) {
    std::error_code error;
    fs::perms permissions = fs::status(path, error).permissions();
    constexpr fs::perms kRunBits = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    return error || (permissions & kRunBits) != fs::perms::none;
}

bool hasDocumentEnding(const fs::path& path) {
    std::string ending = lowerAscii(path.extension().string());
    return std::find(kDocumentEndings.begin(), kDocumentEndings.end(), ending) != kDocumentEndings.end();
}

void logRefusal(const Engine& engine, std::string_view fileCp932, Msg reason) {
    logError(engine, msg(Msg::FileOperationError),
             formatText(msg(Msg::ShellOpenRefused), std::string(fileCp932).c_str(), msg(reason).c_str()));
}

// Why the document at `hostPath` may not be opened, or none when it may.
std::optional<Msg> documentRefusal(const std::string& hostPath) {
    std::error_code error;
    fs::path path(hostPath);
    if (!fs::is_regular_file(path, error)) return Msg::ShellOpenNotDocument;
    if (mayRun(path) || hasProgramHeader(hostPath)) return Msg::ShellOpenProgram;
    if (!hasDocumentEnding(path)) return Msg::ShellOpenNotDocument;
    return std::nullopt;
}

// Asks whether the target may be opened and, the first time in a run that the player agrees,
// whether the game may open such targets without asking from then on. Answering a box with
// its default button (Return, or a run without a window) never grants more.
bool playerAgrees(Engine& engine, const OpenTarget& target) {
    PlayerSettings& settings = engine.shell.playerSettings;
    if (playerSetting(settings, kOpenWithoutAskingSetting) == "yes") return true;
    std::string shown = platform::utf8ToCp932(target.utf8).value_or(target.utf8);
    std::string text = formatText(msg(target.kind == OpenKind::Address ? Msg::ShellOpenAddress : Msg::ShellOpenDocument),
                                  shown.c_str());
    platform::MessageBoxRequest request;
    request.text = text;
    request.caption = msg(Msg::ShellOpenCaption);
    request.buttons = platform::BoxButtons::YesNo;
    request.icon = platform::BoxIcon::Question;
    request.ownedByWindow = engine.shell.windowExists;
    if (engine.platform.dialogs().messageBox(request) != platform::BoxAnswer::Yes) return false;
    if (engine.resource.openingWithoutAskingOffered) return true;
    engine.resource.openingWithoutAskingOffered = true;
    request.text = msg(Msg::ShellOpenAskAgain);
    if (engine.platform.dialogs().messageBox(request) == platform::BoxAnswer::No) {
        setPlayerSetting(settings, kOpenWithoutAskingSetting, "yes");
        savePlayerSettings(engine.platform.files(), settings);
    }
    return true;
}

// The target that shellexec's file names (code page 932), or none (logged) when it may not be
// opened.
std::optional<OpenTarget> openableTarget(const Engine& engine, std::string_view fileCp932) {
    if (fileCp932.empty()) return std::nullopt;
    if (std::optional<std::string> scheme = schemeOf(fileCp932)) {
        bool openable = std::find(kOpenableSchemes.begin(), kOpenableSchemes.end(), *scheme) != kOpenableSchemes.end();
        if (!openable || !isWellFormedAddress(fileCp932, *scheme)) {
            logRefusal(engine, fileCp932, Msg::ShellOpenOtherScheme);
            return std::nullopt;
        }
        return OpenTarget{OpenKind::Address, std::string(fileCp932)};
    }
    std::optional<std::string> hostPath = confinedHostPath(engine, engine.shell.exeFolder, fileCp932, Reach::Documents);
    if (!hostPath) return std::nullopt;
    if (std::optional<Msg> refusal = documentRefusal(*hostPath)) {
        logRefusal(engine, fileCp932, *refusal);
        return std::nullopt;
    }
    std::error_code error;
    fs::path absolute = fs::absolute(*hostPath, error);
    return OpenTarget{OpenKind::Document, error ? *hostPath : absolute.string()};
}

}  // namespace

void openWithDesktop(Engine& engine, std::string_view fileCp932) {
    std::optional<OpenTarget> target = openableTarget(engine, fileCp932);
    if (!target || !playerAgrees(engine, *target)) return;
    engine.platform.desktop().open(target->utf8);
}

}  // namespace vela
