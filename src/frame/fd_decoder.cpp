#include "frame/fd_decoder.h"

#include <algorithm>
#include <array>
#include <utility>

#include "frame/compressed_picture_format.h"
#include "frame/picture_bits.h"

namespace vela {

namespace {


using Offsets = std::array<int64_t, kFdNeighbours.size()>;

// The neighbour of each step code a window can read that is a prediction, and
// kNotAPrediction for the other codes.
constexpr uint8_t kNotAPrediction = 0xFF;
constexpr std::array<uint8_t, kShortGammaValues> kPredictionNeighbours = [] {
    std::array<uint8_t, kShortGammaValues> neighbours{};
    neighbours.fill(kNotAPrediction);
    for (size_t code = 0; code < kFdCodeMap.size(); ++code) {
        uint32_t symbol = kFdCodeMap[code];
        if (symbol >= kFdFirstPrediction && symbol < kFdFirstDeltaRun) {
            neighbours[code] = static_cast<uint8_t>(symbol - kFdFirstPrediction);
        }
    }
    return neighbours;
}();

// Decodes the steps from index `i` on while they are predictions of short numbers, as most
// of a photograph's are, each read from one window; returns the index of the first step that
// is not, does not fit a window or would fail, which is left to be read number by number.
// The reader is worked on as a local copy, which the compiler keeps in registers.
int64_t decodeShortPredictions(PictureBitReader& reader, uint32_t* pixels, const Offsets& offsets, int64_t i,
                               int64_t count) {
    PictureBitReader bits = reader;
    while (i < count && bits.windowInData()) {
        BitWindow window = bits.window();
        GammaPair codeAndRed = window.gammaPair();
        uint8_t neighbour = kPredictionNeighbours[codeAndRed.first];
        if (neighbour == kNotAPrediction) break;
        int64_t base = i + offsets[neighbour];
        uint32_t residual = window.residualAfter(signedFromGamma(codeAndRed.second));
        if (base < 0 || window.overrun()) break;
        bits.advance(window);
        pixels[i] = pixels[base] + residual;
        ++i;
    }
    reader = bits;
    return i;
}

}  // namespace

DecodedPicture decodeFd(std::span<const uint8_t> file) {
    DecodedPicture picture = startCompressedPicture(file);
    if (picture.status != DecodeStatus::Complete) return picture;
    PictureBitReader reader(file.subspan(kCompressedHeaderSize));
    const int64_t width = picture.width;
    const int64_t count = width * picture.height;
    const int64_t size = count + static_cast<int64_t>(kDecodedSlack);  // the whole array, once grown
    const Offsets offsets = neighbourOffsets(kFdNeighbours, width);
    uint32_t* pixels = picture.pixels.data();

    auto fail = [&](DecodeStatus status) {
        picture.status = status;
        return std::move(picture);
    };
    for (int64_t i = 0; i < count;) {
        int64_t limit = reachedLimit(picture, count);
        i = decodeShortPredictions(reader, pixels, offsets, i, limit);
        if (i == count) break;
        if (i >= limit) {
            pixels = reachPixels(picture, i + 1 + static_cast<int64_t>(kDecodedSlack));
            continue;
        }

        // Any other step, or one too long for a window or failing, number by number.
        uint32_t code = reader.readGamma();
        if (reader.failed()) return fail(readerFailure(reader));
        if (code >= kFdCodeMap.size()) return fail(DecodeStatus::BadCode);
        uint32_t symbol = kFdCodeMap[code];
        if (symbol == kFdLiteral) {
            uint32_t colour = reader.readBits(24);
            if (reader.failed()) return fail(readerFailure(reader));
            pixels[i++] = colour;
        } else if (symbol < kFdFirstDeltaRun) {
            int64_t base = i + offsets[symbol - kFdFirstPrediction];
            uint32_t residual = reader.readResidual();
            if (reader.failed()) return fail(readerFailure(reader));
            if (base < 0) return fail(DecodeStatus::ReferenceBeforeStart);
            pixels[i] = pixels[base] + residual;
            ++i;
        } else {
            int64_t source = i + readDisplacement(reader, width);
            int64_t length = std::min<int64_t>(int64_t{reader.readGamma()} + 1, count - i);
            if (reader.failed()) return fail(readerFailure(reader));
            int64_t offset = symbol == kFdCopyRun ? 0 : offsets[symbol - kFdFirstDeltaRun];
            if (std::min({source, source + offset, i + offset}) < 0) return fail(DecodeStatus::ReferenceBeforeStart);
            if (std::max(source, source + offset) + length > size) return fail(DecodeStatus::BadCode);
            pixels = reachPixels(picture, std::max({i, source, source + offset}) + length);
            if (symbol == kFdCopyRun) {
                copyRun(pixels, static_cast<size_t>(i), static_cast<size_t>(source), static_cast<size_t>(length));
            } else {
                // Each pixel is its neighbour plus the difference the source shows to its own.
                uint32_t* out = pixels + i;
                const uint32_t* neighbour = out + offset;
                const uint32_t* from = pixels + source;
                const uint32_t* fromNeighbour = from + offset;
                for (int64_t t = 0; t < length; ++t) out[t] = neighbour[t] - fromNeighbour[t] + from[t];
            }
            i += length;
        }
    }
    if (picture.hasAlphaPlane) readAlphaPlane(reader, picture);
    return picture;
}

}  // namespace vela
