#include "frame/fe_decoder.h"

#include <algorithm>
#include <array>
#include <utility>

#include "frame/compressed_picture_format.h"
#include "frame/picture_bits.h"

namespace vela {

namespace {


// The symbol at `rank`, moved two ranks up (rank 1 swaps with rank 0). The ranks of a
// photograph's steps follow no pattern, so beyond rank 0 (which changes nothing) there is
// no branch: the three ranks from the new one on are rewritten, each with the symbol moving
// there or the one it already holds.
uint32_t takeRanked(FeRanking& ranking, uint32_t rank) {
    if (rank == 0) return ranking[0];
    uint32_t to = rank - std::min(rank, 2u);
    uint32_t movedDown = rank - to;  // the symbols from `to` on that move down a rank: 1 or 2
    uint8_t symbol = ranking[rank];
    uint8_t first = ranking[to];
    uint8_t second = ranking[to + 1];
    uint8_t third = ranking[to + 2];
    ranking[to] = symbol;
    ranking[to + 1] = first;
    ranking[to + 2] = movedDown == 2 ? second : third;
    return symbol;
}

// A prediction from earlier pixels, A[i + from] − A[i + minus] + A[i + plus] (32-bit
// wrap-around): a neighbour alone (the three offsets the same) or a neighbour's gradient
// carried over to the left or upper pixel. For pictures 1 pixel wide a neighbourhood
// reaches up to 3 pixels ahead, into the slack.
struct Prediction {
    int64_t from;
    int64_t minus;
    int64_t plus;
    int64_t lowest;  // the smallest of the three
};

using Predictions = std::array<Prediction, kFeSymbolCount - kFeFirstPrediction>;

// The prediction of each symbol from 43 on, for pictures of this width.
Predictions predictionsFor(const std::array<int64_t, kFeNeighbours.size()>& offsets, int64_t width) {
    Predictions predictions{};
    auto make = [](int64_t from, int64_t minus, int64_t plus) {
        return Prediction{from, minus, plus, std::min({from, minus, plus})};
    };
    for (size_t k = 0; k < offsets.size(); ++k) {
        int64_t offset = offsets[k];
        predictions[k] = make(offset, offset, offset);
        predictions[kFeFirstLeftGradient - kFeFirstPrediction + k] = make(-1, offset - 1, offset);
        predictions[kFeFirstUpGradient - kFeFirstPrediction + k] = make(-width, offset - width, offset);
    }
    return predictions;
}

uint32_t predict(const uint32_t* pixels, int64_t i, const Prediction& prediction) {
    return pixels[i + prediction.from] - pixels[i + prediction.minus] + pixels[i + prediction.plus];
}

// Decodes the steps from index `i` on while they are predictions of short numbers or
// single copies, as most of a photograph's are, each read from one window; returns the
// index of the first step that is not, does not fit a window or would fail, which is left
// to be read number by number. The reader is worked on as a local copy, which the compiler
// keeps in registers.
int64_t decodeShortSteps(PictureBitReader& reader, FeRanking& ranking, const Predictions& predictions,
                         uint32_t* pixels, int64_t i, int64_t count, int64_t width, int64_t size) {
    static_assert(kShortGammaValues <= kFeSymbolCount, "every rank a window reads is in the list");
    PictureBitReader bits = reader;
    while (i < count && bits.windowInData()) {
        BitWindow window = bits.window();
        GammaPair start = window.gammaPair();  // the rank and the step's first number
        uint32_t rank = start.first;
        uint32_t symbol = ranking[rank];
        if (symbol >= kFeFirstPrediction) {
            const Prediction& prediction = predictions[symbol - kFeFirstPrediction];
            uint32_t residual = window.residualAfter(signedFromGamma(start.second));
            if (i + prediction.lowest < 0 || window.overrun()) break;
            bits.advance(window);
            takeRanked(ranking, rank);
            pixels[i] = predict(pixels, i, prediction) + residual;
        } else if (symbol == kFeCopyOne) {
            int64_t source = i + displacementOf(start.second, window.gamma(), width);
            if (source < 0 || source >= size || window.overrun()) break;
            bits.advance(window);
            takeRanked(ranking, rank);
            pixels[i] = pixels[source];
        } else {
            break;
        }
        ++i;
    }
    reader = bits;
    return i;
}

// neighbour − fromNeighbour + from on each colour byte alone (modulo 256), alpha 0.
uint32_t bytewiseDifference(uint32_t neighbour, uint32_t fromNeighbour, uint32_t from) {
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t value = (neighbour >> shift) - (fromNeighbour >> shift) + (from >> shift);
        result |= (value & 0xFFu) << shift;
    }
    return result;
}

}  // namespace

DecodedPicture decodeFe(std::span<const uint8_t> file) {
    DecodedPicture picture = startCompressedPicture(file);
    if (picture.status != DecodeStatus::Complete) return picture;
    PictureBitReader reader(file.subspan(kCompressedHeaderSize));
    const int64_t width = picture.width;
    const int64_t count = width * picture.height;
    const int64_t size = count + static_cast<int64_t>(kDecodedSlack);  // the whole array, once grown
    const std::array<int64_t, kFeNeighbours.size()> offsets = neighbourOffsets(kFeNeighbours, width);
    uint32_t* pixels = picture.pixels.data();
    FeRanking ranking = initialFeRanking();
    const Predictions predictions = predictionsFor(offsets, width);

    auto fail = [&](DecodeStatus status) {
        picture.status = status;
        return std::move(picture);
    };
    for (int64_t i = 0; i < count;) {
        int64_t limit = reachedLimit(picture, count);
        i = decodeShortSteps(reader, ranking, predictions, pixels, i, limit, width,
                             static_cast<int64_t>(picture.pixels.size()));
        if (i == count) break;
        if (i >= limit) {
            pixels = reachPixels(picture, i + 1 + static_cast<int64_t>(kDecodedSlack));
            continue;
        }

        // Any other step, or one too long for a window or failing, number by number.
        uint32_t rank = reader.readGamma();
        if (reader.failed()) return fail(readerFailure(reader));
        if (rank >= kFeSymbolCount) return fail(DecodeStatus::BadCode);
        uint32_t symbol = takeRanked(ranking, rank);

        if (symbol == kFeLiteral) {
            uint32_t colour = reader.readBits(24);
            if (reader.failed()) return fail(readerFailure(reader));
            pixels[i++] = colour;
        } else if (symbol < kFeFirstPrediction) {
            int64_t source = i + readDisplacement(reader, width);
            if (symbol == kFeCopyRun) {
                int64_t length = std::min<int64_t>(int64_t{reader.readGamma()} + 2, count - i);
                if (reader.failed()) return fail(readerFailure(reader));
                if (source < 0) return fail(DecodeStatus::ReferenceBeforeStart);
                if (source + length > size) return fail(DecodeStatus::BadCode);
                pixels = reachPixels(picture, std::max(i, source) + length);
                copyRun(pixels, static_cast<size_t>(i), static_cast<size_t>(source), static_cast<size_t>(length));
                i += length;
            } else if (symbol == kFeCopyOne) {
                if (reader.failed()) return fail(readerFailure(reader));
                if (source < 0) return fail(DecodeStatus::ReferenceBeforeStart);
                if (source >= size) return fail(DecodeStatus::BadCode);
                pixels = reachPixels(picture, source + 1);
                pixels[i] = pixels[source];
                ++i;
            } else {
                int64_t offset = offsets[symbol - kFeFirstBytewise];
                bool pair = reader.readBits(1) != 0;
                if (reader.failed()) return fail(readerFailure(reader));
                if (std::min({source, source + offset, i + offset}) < 0) {
                    return fail(DecodeStatus::ReferenceBeforeStart);
                }
                if (std::max(source, source + offset) + 2 > size) return fail(DecodeStatus::BadCode);
                pixels = reachPixels(picture, std::max(source, source + offset) + 2);
                pixels[i] = bytewiseDifference(pixels[i + offset], pixels[source + offset], pixels[source]);
                ++i;
                if (pair && i < count) {
                    pixels[i] = bytewiseDifference(pixels[i + offset], pixels[source + 1 + offset], pixels[source + 1]);
                    ++i;
                }
            }
        } else {
            uint32_t residual = reader.readResidual();
            if (reader.failed()) return fail(readerFailure(reader));
            const Prediction& prediction = predictions[symbol - kFeFirstPrediction];
            if (i + prediction.lowest < 0) return fail(DecodeStatus::ReferenceBeforeStart);
            pixels[i] = predict(pixels, i, prediction) + residual;
            ++i;
        }
    }
    if (picture.hasAlphaPlane) readAlphaPlane(reader, picture);
    return picture;
}

}  // namespace vela
