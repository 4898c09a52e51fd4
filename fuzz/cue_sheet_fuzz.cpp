// libFuzzer target: any text as a cue sheet: the files it names and its tracks read. Every
// name taken is a non-empty part of the text, and its base name a part of the name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/cue_sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<vela::platform::CueSheet> sheet = vela::platform::parseCueSheet(text);
    if (!sheet) return 0;
    if (sheet->files.empty() || sheet->tracks < 0) std::abort();
    for (const std::string& name : sheet->files) {
        if (name.empty() || text.find(name) == std::string_view::npos) std::abort();
        std::string_view base = vela::platform::cueFileBaseName(name);
        if (std::string_view(name).find(base) == std::string_view::npos) std::abort();
    }
    return 0;
}
