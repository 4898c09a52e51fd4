/*
 * Runs the two script subcommands by joining whole-file reading and writing to the assembler and
 * the disassembler. The entry function matches the subcommand name together with an exact argument
 * count, then passes the paths to a helper that turns each failure into a message on `err` and a
 * failure code. Assembly puts its result in a file, while disassembly prints to `out`.
 */
#include "tools/script_tool.h"

#include <string>

#include "tools/assembler.h"
#include "tools/disassembler.h"
#include "tools/tool_command.h"
#include "tools/tool_files.h"

namespace vela::tools {

namespace {

int assembleFile(const std::string& sourcePath, const std::string& outputPath, std::ostream& err) {
    std::optional<std::vector<uint8_t>> source = readWholeFile(sourcePath);
    if (!source) {
        err << "vela-tool: cannot read '" << sourcePath << "'\n";
        return kExitFailure;
    }
    AssemblyResult result =
        assemble(std::string_view(reinterpret_cast<const char*>(source->data()), source->size()), sourcePath);
    // Checked before the output is opened, so a source with errors leaves an existing output file
    // as it was.
    if (!result.ok()) {
        for (const std::string& error : result.errors) err << error << '\n';
        return kExitFailure;
    }
    if (!writeWholeFile(outputPath, result.code)) {
        err << "vela-tool: cannot write '" << outputPath << "'\n";
        return kExitFailure;
    }
    return kExitSuccess;
}

int disassembleFile(const std::string& path, std::ostream& out, std::ostream& err) {
    std::optional<std::vector<uint8_t>> code = readWholeFile(path);
    if (!code) {
        err << "vela-tool: cannot read '" << path << "'\n";
        return kExitFailure;
    }
    out << disassemble(*code);
    return kExitSuccess;
}

}  // namespace

int runScriptTool(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() == 3 && arguments[0] == "asm") {
        return assembleFile(std::string(arguments[1]), std::string(arguments[2]), err);
    }
    if (arguments.size() == 2 && arguments[0] == "dis") {
        return disassembleFile(std::string(arguments[1]), out, err);
    }
    // Reached for an unknown subcommand or a wrong argument count; no message is printed here, the
    // code alone reports it.
    return kExitUsage;
}

}  // namespace vela::tools
