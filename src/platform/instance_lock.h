// The single-instance lock of this system. Each running copy holds a lock (flock) on a file
// of its own, "<name>.<process id>.holder", in a private folder of the user: the lock ends
// with the process however it ends, so a file left by a killed copy is found unlocked and
// removed by the next claim. Beside it each copy listens on a local socket,
// "<name>.<process id>.socket", where another copy's connection asks it to come to the front.
// A short-held guard lock "<name>.lock" keeps two copies that start together from both
// missing each other.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace vela::platform {

// $XDG_RUNTIME_DIR/vela when $XDG_RUNTIME_DIR is an absolute folder, otherwise
// "vela-<user id>" in the temporary folder.
std::string instanceLockFolder();

class SystemSingleInstance final : public SingleInstance {
public:
    SystemSingleInstance() = default;
    SystemSingleInstance(const SystemSingleInstance&) = delete;
    SystemSingleInstance& operator=(const SystemSingleInstance&) = delete;
    ~SystemSingleInstance() override { release(); }

    InstanceClaim claim(std::string_view name) override;
    void askOthersToRaise() override;
    bool raiseRequested() override;
    void release() override;

    std::optional<std::string> folder;  // a test's own folder; none: instanceLockFolder()

private:
    std::string folder_;
    std::string holderPath_;
    std::string socketPath_;
    int holder_ = -1;
    int listener_ = -1;
    std::vector<std::string> otherSockets_;  // of the live holders the claim found
};

}  // namespace vela::platform
