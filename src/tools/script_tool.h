// vela-tool script: `script asm IN.s OUT.o` assembles a source file, `script dis IN.o`
// prints the disassembly of a compiled script.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace vela::tools {

inline constexpr std::string_view kScriptToolUsage =
    "script asm IN.s OUT.o    assemble a script source (UTF-8) into a compiled script\n"
    "script dis IN.o          print the assembler source of a compiled script\n";

int runScriptTool(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

}  // namespace vela::tools
