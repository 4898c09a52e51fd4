#include "resource/host_path_confinement.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "messages.h"
#include "resource/host_path.h"
#include "shell/error_log.h"

namespace vela {

namespace {

// A path that starts at the root of a drive ("\\x", "/x"), or with a component that has a
// colon, which names a drive ("C:") or a stream of a file ("a.dat:x") on the system the games
// were made for: never a file inside a folder.
bool namesAnotherRoot(std::string_view scriptPath) {
    if (!scriptPath.empty() && (scriptPath.front() == '\\' || scriptPath.front() == '/')) return true;
    for (const std::string& component : splitScriptPath(scriptPath)) {
        if (component.find(':') != std::string::npos) return true;
    }
    return false;
}

// The folders of `reach` as the engine names them (empty: not known yet).
std::array<const std::string*, 3> reachedFolders(const Engine& engine, Reach reach) {
    const std::string* game = &engine.shell.exeFolder;
    const std::string* disc = &engine.shell.discFolder;
    switch (reach) {
        case Reach::Resources: return {game, disc, nullptr};
        case Reach::Files: return {game, disc, &engine.resource.saveFolder};
        case Reach::Documents: return {game, nullptr, nullptr};
    }
    return {game, nullptr, nullptr};
}

// The canonical forms of the few folders paths are judged against, kept for the run: a
// folder's own links are the player's, and following them again for every file opened would
// cost more than the open. Any thread may ask.
constexpr size_t kRememberedFolders = 8;

std::optional<std::string> canonicalFolder(const std::string& folder) {
    static std::mutex lock;
    static std::vector<std::pair<std::string, std::optional<std::string>>> remembered;
    std::lock_guard<std::mutex> guard(lock);
    for (const auto& [name, canonical] : remembered) {
        if (name == folder) return canonical;
    }
    if (remembered.size() == kRememberedFolders) remembered.erase(remembered.begin());
    return remembered.emplace_back(folder, canonicalHostPath(folder)).second;
}

// `walk.path` is `base` joined with more components. A direct one lies below `base`, so it
// is inside when `base` is one of the reached folders; any other has its components below
// `base` followed again.
bool leadsInside(const Engine& engine, const std::string& base, const HostPathWalk& walk, Reach reach) {
    std::array<const std::string*, 3> folders = reachedFolders(engine, reach);
    bool baseReached = std::any_of(folders.begin(), folders.end(),
                                   [&](const std::string* folder) { return folder && *folder == base; });
    if (walk.direct && baseReached) return true;
    std::optional<std::string> canonicalBase = canonicalFolder(base);
    if (!canonicalBase || walk.path.compare(0, base.size(), base) != 0) return false;
    std::optional<std::string> canonical = canonicalHostPathBelow(*canonicalBase, walk.path.substr(base.size()));
    if (!canonical) return false;
    for (const std::string* folder : folders) {
        if (!folder || folder->empty()) continue;
        std::optional<std::string> reached = canonicalFolder(*folder);
        if (reached && isWithinFolder(*canonical, *reached)) return true;
    }
    return false;
}

// The first refusal of a run also tells the player, on standard error, how to let the game
// out, should it need to be.
void explainFirstRefusal(const Engine& engine) {
    static std::once_flag explained;
    std::call_once(explained, [&] {
        const std::string& settings = engine.shell.playerSettings.filePath;
        std::fprintf(stderr,
                     "vela: the game named a file outside its folders and was refused (see save/vela_error.log); "
                     "--allow-outside-folders lets it out for a run, %s=yes in %s for good\n",
                     kAllowOutsideFoldersSetting, settings.empty() ? "its player settings" : settings.c_str());
    });
}

}  // namespace

std::optional<std::string> confinedHostPath(const Engine& engine, const std::string& base, std::string_view scriptPath,
                                            Reach reach) {
    if (engine.resource.mayLeaveFolders) return resolveHostPath(base, scriptPath);
    if (!namesAnotherRoot(scriptPath)) {
        HostPathWalk walk = walkHostPath(base, scriptPath);
        if (leadsInside(engine, base, walk, reach)) return std::move(walk.path);
    }
    logError(engine, msg(Msg::FileOperationError),
             formatText(msg(Msg::PathOutsideFolders), std::string(scriptPath).c_str()));
    explainFirstRefusal(engine);
    return std::nullopt;
}

}  // namespace vela
