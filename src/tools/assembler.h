// The script assembler: assembler source (UTF-8 text, syntax in docs/assembler.md) to the
// byte code of a script file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vela::tools {

struct AssemblyResult {
    std::vector<uint8_t> code;        // empty when there are errors
    std::vector<std::string> errors;  // every error of the file, "NAME:LINE: message", by line
    bool ok() const { return errors.empty(); }
};

// `sourceName` only names the source in the messages (usually its file name).
AssemblyResult assemble(std::string_view source, std::string_view sourceName);

}  // namespace vela::tools
