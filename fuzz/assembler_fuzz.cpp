// libFuzzer target: any text through the assembler, and any bytes through the
// disassembler and back: the round trip must give the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "tools/assembler.h"
#include "tools/disassembler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    vela::tools::assemble(text, "fuzz.s");
    std::string listing = vela::tools::disassemble(std::span<const uint8_t>(data, size));
    vela::tools::AssemblyResult again = vela::tools::assemble(listing, "listing.s");
    if (!again.ok() || again.code != std::vector<uint8_t>(data, data + size)) std::abort();
    return 0;
}
