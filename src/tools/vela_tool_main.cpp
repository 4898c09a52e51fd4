// vela-tool: the modders' and translators' tools, one subcommand each.
#include <array>
#include <iostream>
#include <string_view>
#include <vector>

#include "platform/cp932.h"
#include "tools/disc_tool.h"
#include "tools/image_tool.h"
#include "tools/pack_tool.h"
#include "tools/registry_tool.h"
#include "tools/save_tool.h"
#include "tools/script_tool.h"
#include "tools/tool_command.h"

namespace {

using vela::tools::ToolCommand;

// Both the dispatch in main and the usage text walk this table, so a new entry is reachable and
// documented at once, in table order.
constexpr std::array kToolCommands = {
    ToolCommand{"script", vela::tools::kScriptToolUsage, vela::tools::runScriptTool},
    ToolCommand{"pack", vela::tools::kPackToolUsage, vela::tools::runPackTool},
    ToolCommand{"save", vela::tools::kSaveToolUsage, vela::tools::runSaveTool},
    ToolCommand{"image", vela::tools::kImageToolUsage, vela::tools::runImageTool},
    ToolCommand{"disc", vela::tools::kDiscToolUsage, vela::tools::runDiscTool},
    ToolCommand{"registry", vela::tools::kRegistryToolUsage, vela::tools::runRegistryTool},
};

// Puts the program name before each usage line: the two lines of `script` come out as "  vela-tool
// script asm ..." and "  vela-tool script dis ...".
void printUsage(std::ostream& out) {
    out << "usage: vela-tool SUBCOMMAND ARGUMENTS...\n\n";
    for (const ToolCommand& command : kToolCommands) {
        std::string_view lines = command.usage;
        while (!lines.empty()) {
            size_t end = lines.find('\n');
            out << "  vela-tool " << lines.substr(0, end) << '\n';
            // A last line without a newline gives npos; npos + 1 would wrap to 0, remove nothing
            // and loop forever.
            lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
        }
    }
}

// A listing that could not all be written (a full disk behind a redirection) is a failure.
int checkedOutput(int status) {
    // Buffered output may meet its write error only here, so the flush has to come before the
    // stream is tested.
    std::cout.flush();
    if (std::cout) return status;
    std::cerr << "vela-tool: cannot write the output\n";
    return vela::tools::kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    // Comes before the arguments are looked at, so even --help fails without the code page.
    if (!vela::platform::codePage932Available()) {
        std::cerr << "vela-tool: " << vela::platform::kNoCodePage932;
        return vela::tools::kExitFailure;
    }
    if (!arguments.empty() && (arguments[0] == "--help" || arguments[0] == "-h")) {
        printUsage(std::cout);
        return checkedOutput(vela::tools::kExitSuccess);
    }
    for (const ToolCommand& command : kToolCommands) {
        if (arguments.empty() || arguments[0] != command.name) continue;
        // subspan(1) is valid because an empty argument list never gets past the check above.
        int status = command.run(std::span(arguments).subspan(1), std::cout, std::cerr);
        // A usage error keeps its status 2 unless standard output failed too, which turns it into
        // 1.
        if (status == vela::tools::kExitUsage) printUsage(std::cerr);
        return checkedOutput(status);
    }
    // Without arguments only the usage is printed, still with status 2.
    if (!arguments.empty()) std::cerr << "vela-tool: unknown subcommand '" << arguments[0] << "'\n";
    printUsage(std::cerr);
    return vela::tools::kExitUsage;
}
