#include "platform/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <utility>

namespace vela::platform {

namespace {

// One conversion descriptor per direction and thread, opened at its first use: opening one
// costs more than converting a line of text.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (opened()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool opened() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // Back in the initial state, as a fresh descriptor is.
    iconv_t reset() {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        return cd_;
    }

private:
    iconv_t cd_;
};

Converter& converterTo(bool toUtf8) {
    thread_local Converter toUtf8Converter("UTF-8", "CP932");
    thread_local Converter toCp932Converter("CP932", "UTF-8");
    return toUtf8 ? toUtf8Converter : toCp932Converter;
}

// Runs one conversion; a byte sequence the source code set cannot decode, or a
// character the target cannot hold, is replaced by `replacement` (or fails when none).
std::optional<std::string> convert(bool toUtf8, std::string_view in, std::optional<std::string_view> replacement) {
    Converter& converter = converterTo(toUtf8);
    if (!converter.opened()) return std::nullopt;
    iconv_t cd = converter.reset();
    std::string out;
    char buffer[1024];
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    bool ok = true;
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        if (result != static_cast<size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        if (!replacement) {
            ok = false;
            break;
        }
        // EILSEQ or EINVAL: skip one byte of the source and put the replacement instead.
        out.append(*replacement);
        ++inPtr;
        --inLeft;
    }
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace

bool codePage932Available() {
    for (auto [to, from] : {std::pair{"UTF-8", "CP932"}, std::pair{"CP932", "UTF-8"}}) {
        iconv_t cd = iconv_open(to, from);
        if (cd == reinterpret_cast<iconv_t>(-1)) return false;
        iconv_close(cd);
    }
    return true;
}

std::string cp932ToUtf8(std::string_view cp932) {
    return convert(true, cp932, std::string_view("\xEF\xBF\xBD")).value_or(std::string());
}

std::optional<std::string> utf8ToCp932(std::string_view utf8) {
    return convert(false, utf8, std::nullopt);
}

}  // namespace vela::platform
