/*
 * Translates built-in command ids to names and back by scanning one constant table in id order.
 * The same name may stand at several ids, so a name alone can be ambiguous, and the group derived
 * from an id's range settles it. The function that writes names for assembler source checks each
 * candidate by looking it up again, so a name it returns reads back as the same id. Nothing here
 * changes state, and calls may come in any order.
 */
#include "script/command_names.h"

#include <iterator>

namespace vela {

namespace {

// The names are views of string literals, so a view handed out by a lookup stays valid for the
// whole run.
struct CommandNameEntry {
    int32_t id;
    std::string_view name;
};

// Every named command of every group, in id order.
constexpr CommandNameEntry kCommandNames[] = {
    // control
    {0x00, "goto"}, {0x01, "goto"}, {0x02, "ifgoto"}, {0x03, "nifgoto"},
    {0x11, "return"}, {0x12, "end"}, {0x13, "exec"}, {0x14, "task"}, {0x15, "taskid"},
    {0x16, "line"}, {0x17, "filename"}, {0x18, "caption"}, {0x19, "arg"},
    {0x1A, "popframe"}, {0x1B, "retaddr"}, {0x1C, "argc"}, {0x1D, "typeof"},
    {0x1E, "argref"}, {0x1F, "unref"}, {0x20, "int"}, {0x21, "dim"}, {0x22, "global"},
    {0x23, "dimsize"}, {0x24, "tasktext"}, {0x25, "varpool"},
    // strings and utilities
    {0x80, "abs"}, {0x81, "sgn"}, {0x82, "ceil"}, {0x83, "floor"}, {0x84, "round"},
    {0x85, "sqrt"}, {0x86, "sin"}, {0x87, "cos"}, {0x88, "tan"}, {0x89, "asin"},
    {0x8A, "acos"}, {0x8B, "atan"}, {0x8C, "atan2"}, {0x8D, "exp"}, {0x8E, "log"},
    {0x8F, "pi"}, {0x90, "srand"}, {0x91, "frnd"}, {0x92, "rnd"}, {0x93, "asc"},
    {0x94, "mid"}, {0x95, "hitbox"}, {0x96, "pow"}, {0x97, "strlen"}, {0x98, "lefts"},
    {0x99, "rights"}, {0x9A, "keyclear"}, {0x9B, "inkey"}, {0x9C, "chr"},
    {0x9D, "imepos"}, {0x9E, "imeoff"}, {0x9F, "rgb"}, {0xA3, "fontdialog"},
    {0xA4, "strstr"}, {0xA5, "find"}, {0xA6, "mids"}, {0xA7, "autofontsel"},
    {0xA8, "imeon"}, {0xA9, "fontname"},
    // input and system
    {0x100, "wait"}, {0x102, "gettime"}, {0x103, "cpuclock"}, {0x104, "mouse"},
    {0x105, "cursor"}, {0x106, "key"}, {0x107, "vsync"}, {0x108, "setmouse"},
    {0x109, "msgpump"}, {0x10A, "closemode"},
    // frames and drawing
    {0x200, "frame"}, {0x201, "bmpload"}, {0x202, "pset"}, {0x203, "line"},
    {0x204, "full"}, {0x205, "copy"}, {0x206, "ccopy"}, {0x207, "print"},
    {0x20A, "killframe"}, {0x20C, "framesize"}, {0x20D, "shufull"}, {0x20E, "shucopy"},
    {0x20F, "acopy"}, {0x211, "fulla"}, {0x212, "blendcopy"}, {0x214, "point"},
    {0x215, "zcopy"}, {0x216, "mozcopy"}, {0x217, "gcopy"}, {0x218, "acmcopy"},
    {0x219, "modcopy"}, {0x21A, "ncopy"}, {0x21B, "hqcopy"}, {0x21C, "pscopydiv"},
    {0x21D, "print2"}, {0x21E, "copyrot"}, {0x21F, "copytrans"}, {0x220, "copytrape"},
    {0x221, "cnvcopy"}, {0x222, "hzcopy"}, {0x223, "clip"}, {0x224, "pixget"},
    {0x225, "pixput"}, {0x226, "bmpload2"},
    // sprites
    {0x300, "scrinit"}, {0x301, "spset"}, {0x302, "spmove"}, {0x303, "spget"},
    {0x304, "spreset"}, {0x306, "spmove2"}, {0x308, "spgroup"}, {0x309, "spwave"},
    {0x30A, "scrmode"}, {0x30E, "spatr"}, {0x30F, "sphit"},
    // files
    {0x400, "fopen"}, {0x401, "fclose"}, {0x402, "fread"}, {0x403, "fwrite"},
    {0x404, "fload"}, {0x405, "fsave"}, {0x406, "ftime"}, {0x407, "findcd"},
    {0x40A, "shellexec"}, {0x40B, "fget"},
    // sound and media
    {0x500, "midiplay"}, {0x501, "midistop"}, {0x502, "voice"}, {0x503, "sndload"},
    {0x504, "sndplay"}, {0x505, "sndstop"}, {0x506, "sndfree"}, {0x507, "midisw"},
    {0x508, "pcmsw"}, {0x509, "cdplay"}, {0x50A, "cdstop"}, {0x50B, "movieplay"},
    {0x50C, "voicerest"}, {0x50D, "mixer"}, {0x50E, "pcmplay"}, {0x50F, "sndrest"},
    {0x510, "moviemode"}, {0x511, "moviestat"}, {0x512, "moviestop"},
    {0x513, "movieseek"}, {0x514, "movievol"},
};

}  // namespace

// An id missing from the table gives an empty view, which callers test with empty().
std::string_view commandName(int32_t id) {
    for (const CommandNameEntry& entry : kCommandNames) {
        if (entry.id == id) return entry.name;
    }
    return {};
}

// Ranges are tested in turn and whatever is left counts as sound, so a negative id gives "sound"
// just as 0x500 does.
std::string_view commandGroup(int32_t id) {
    if (id >= 0x000 && id <= 0x07F) return "control";
    if (id >= 0x080 && id <= 0x0FF) return "string";
    if (id >= 0x100 && id <= 0x1FF) return "system";
    if (id >= 0x200 && id <= 0x2FF) return "frame";
    if (id >= 0x300 && id <= 0x3FF) return "sprite";
    if (id >= 0x400 && id <= 0x4FF) return "file";
    return "sound";
}

// Tries the shortest spelling first and keeps it only if it reads back as this id. For 0x203 the
// plain "line" finds 0x16, so the result is "frame.line"; for 0x16 plain "line" is enough.
std::string assemblerCommandName(int32_t id) {
    std::string_view name = commandName(id);
    if (name.empty()) return {};
    if (commandIdByName(name) == id) return std::string(name);
    std::string qualified = std::string(commandGroup(id)) + "." + std::string(name);
    if (commandIdByName(qualified) == id) return qualified;
    return {};  // a second id of the same name in the same group: written as a number
}

// The scan stops at the first match, so the table's id order is what makes a plain name mean its
// lowest id. An unknown name, or a known one under the wrong group, gives nullopt.
std::optional<int32_t> commandIdByName(std::string_view name) {
    size_t dot = name.find('.');
    std::string_view group = dot == std::string_view::npos ? std::string_view{} : name.substr(0, dot);
    std::string_view plain = dot == std::string_view::npos ? name : name.substr(dot + 1);
    for (const CommandNameEntry& entry : kCommandNames) {
        // An empty group matches every entry, so "line" finds 0x16, while "frame.line" passes over
        // that entry and finds 0x203.
        if (entry.name != plain || (!group.empty() && commandGroup(entry.id) != group)) continue;
        // goto stands for 0x01, the command of the one-byte form; 0x00 is written as a number.
        if (entry.id == 0x00) continue;
        return entry.id;
    }
    return std::nullopt;
}

}  // namespace vela
