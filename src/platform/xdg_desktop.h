// The desktop opener of this system. A target that is a program (a regular file the user
// may execute) is started with the parameters as its arguments, as the original system
// starts programs. Anything else (a document, a folder, an address) goes to `xdg-open`,
// which takes exactly one operand: parameters are not passed to it (the original system,
// too, gives parameters to programs only). Processes are started with posix_spawnp and an
// argument vector, never through a shell, and nobody waits for them; finished ones are
// reaped at the next request and when the opener goes away.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace vela::platform {

// The argument vector a request starts: the program and its arguments, or xdg-open and the
// target.
std::vector<std::string> openerCommand(std::string_view targetUtf8, std::string_view parametersUtf8);

class XdgDesktop final : public Desktop {
public:
    XdgDesktop() = default;
    XdgDesktop(const XdgDesktop&) = delete;
    XdgDesktop& operator=(const XdgDesktop&) = delete;
    ~XdgDesktop() override { reapFinished(); }
    bool open(std::string_view targetUtf8, std::string_view parametersUtf8) override;

private:
    void reapFinished();
    std::vector<int> started_;  // process ids (kept as int so that this header needs no system header)
};

}  // namespace vela::platform
