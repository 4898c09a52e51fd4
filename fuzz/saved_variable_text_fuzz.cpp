// libFuzzer target: any bytes both as a saved-variable file shown as text and as such a text
// read back. A file's text must give the same bytes back; a text that is taken must give a
// file whose text is taken again and gives the same file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tools/saved_variable_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    std::string error;
    std::optional<vela::tools::SavedVariablesFile> back =
        vela::tools::savedVariablesFromText(vela::tools::savedVariablesText(bytes, false), error);
    if (!back || back->contents != std::vector<uint8_t>(bytes.begin(), bytes.end())) std::abort();

    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<vela::tools::SavedVariablesFile> file = vela::tools::savedVariablesFromText(text, error);
    if (!file) return 0;
    std::optional<vela::tools::SavedVariablesFile> again =
        vela::tools::savedVariablesFromText(vela::tools::savedVariablesText(file->contents, file->encoded), error);
    if (!again || again->contents != file->contents || again->encoded != file->encoded) std::abort();
    return 0;
}
