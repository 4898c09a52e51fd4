// The names of the built-in commands, by command id, for the trace, the assembler and
// the disassembler. Ids without a name have no command (or a reserved one).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vela {

// The name of a command id: "" when the id has no name.
std::string_view commandName(int32_t id);

// The group a command id belongs to: "control", "string", "system", "frame", "sprite",
// "file" or "sound".
std::string_view commandGroup(int32_t id);

// The name to write for an id in assembler source: the plain name when it stands for this
// id, otherwise "group.name" (frame.line); "" when the id has no name or must be written
// as a number (0x00, the second id of goto).
std::string assemblerCommandName(int32_t id);

// The id of a name as assembler source writes it: a plain name (the lowest id that has
// it; goto is 0x01) or "group.name".
std::optional<int32_t> commandIdByName(std::string_view name);

}  // namespace vela
