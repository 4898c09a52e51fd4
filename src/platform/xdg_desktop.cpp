/*
 * Checks a target, spawns the opener and keeps the child's process id until waitpid settles it. An
 * empty vector from openerCommand makes open return false. True means only that the opener
 * started, as its exit status is dropped.
 */
#include "platform/xdg_desktop.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <type_traits>

extern char** environ;

namespace vela::platform {

namespace {

static_assert(std::is_same_v<pid_t, int>, "process ids are kept as int");

constexpr mode_t kRunBits = S_IXUSR | S_IXGRP | S_IXOTH;

// A file with any run bit, whoever may use it.
bool isProgram(const std::string& path) {
    struct stat status {};
    // Folders carry run bits for searching, so they are exempt; a target naming no file fails stat
    // and passes.
    return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode) && (status.st_mode & kRunBits) != 0;
}

}  // namespace

std::vector<std::string> openerCommand(std::string_view targetUtf8) {
    std::string target(targetUtf8);
    if (target.empty() || target.front() == '-' || isProgram(target)) return {};
    return {"xdg-open", target};
}

bool XdgDesktop::open(std::string_view targetUtf8) {
    reapFinished();
    std::vector<std::string> command = openerCommand(targetUtf8);
    if (command.empty()) return false;
    std::vector<char*> argv;
    // These pointers borrow command's strings, so command must stay unchanged until the spawn
    // returns.
    for (std::string& argument : command) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    started_.push_back(child);
    return true;
}

void XdgDesktop::reapFinished() {
    std::erase_if(started_, [](int child) {
        int status = 0;
        // Zero means still running, so only those ids are kept.
        return ::waitpid(child, &status, WNOHANG) != 0;  // finished, or not ours to wait for
    });
}

}  // namespace vela::platform
