/*
 * Turns an RGBA image into a compressed picture of a 16-byte header and one bit stream. The image
 * is checked and turned into bottom-up arrays of colours and alpha, then walked once from index 0,
 * where each step takes the coding with the fewest bits per pixel and moves on by the pixels it
 * covers. Costs are computed without writing anything, so each cost function has to agree with its
 * write counterpart. The copy search learns positions as the walk passes them, so indices must
 * never go backwards. The alpha plane, if there is one, follows the colours in the same stream.
 */
#include "tools/fd_encoder.h"

#include <algorithm>
#include <bit>

#include "frame/frame_store.h"

namespace vela::tools {

namespace {

constexpr uint32_t kMinHashBits = 10, kMaxHashBits = 20;
// Marks the end of a chain. No pixel index can equal it, since even 65535 by 65535 pixels stay
// below UINT32_MAX.
constexpr uint32_t kNoPosition = UINT32_MAX;
// A chain search stops at a copy this long: a longer one would save little.
constexpr uint32_t kGoodCopyLength = 64;
// FD's 18 neighbours, padded to a multiple of 4 for the compare loop.
constexpr size_t kFdDifferenceWidth = 20;
// Runs longer than this are split: it bounds the comparisons a step may make.
constexpr uint32_t kMaxRunLength = uint32_t{1} << 16;
constexpr int64_t kMaxEncodedPixels = kMaxFrameBytes / 4;  // what a frame can hold
constexpr size_t kHeaderSize = 16;
constexpr uint8_t kColourOnlyDepth = 24, kAlphaPlaneDepth = 32;

// ---- FD's own tables ----


constexpr std::array<uint32_t, kFdSymbolCount> fdCodeOfSymbol() {
    // Inverts kFdCodeMap, which leads from code to symbol, because the encoder starts from the
    // symbol and needs the number to write.
    std::array<uint32_t, kFdSymbolCount> codes{};
    for (uint32_t code = 0; code < kFdCodeMap.size(); ++code) codes[kFdCodeMap[code]] = code;
    return codes;
}
constexpr std::array<uint32_t, kFdSymbolCount> kFdCodeOfSymbol = fdCodeOfSymbol();

// ---- bit costs ----

// The bits of the signed number each byte stands for (taken as -128 to 127).
constexpr std::array<uint8_t, 256> signedByteBits() {
    std::array<uint8_t, 256> bits{};
    for (int32_t byte = 0; byte < 256; ++byte) {
        int32_t value = byte < 128 ? byte : byte - 256;
        // Zigzag order: 0, -1, 1, -2 become 0, 1, 2, 3, so small differences of either sign stay
        // short. 0 and -1 cost 2 bits, 1 costs 4, and -128 becomes 255 and costs 16. The costs
        // hold only while writeSigned uses the same mapping.
        bits[static_cast<size_t>(byte)] = static_cast<uint8_t>(gammaBits(static_cast<uint32_t>(value >= 0 ? 2 * value : -2 * value - 1)));
    }
    return bits;
}
constexpr std::array<uint8_t, 256> kSignedByteBits = signedByteBits();

int32_t signedByte(uint32_t value) { return static_cast<int8_t>(static_cast<uint8_t>(value)); }

// The near distances, each once; 0 marks an unused entry.
std::array<uint32_t, kNearDistances> nearDistances(int32_t width) {
    // Narrow pictures make candidates coincide or vanish: width 1 gives 1, 2, 0, 1, 2, 2 and
    // leaves only 1 and 2.
    auto w = static_cast<uint32_t>(width);
    std::array<uint32_t, kNearDistances> candidates = {1, 2, w - 1, w, w + 1, 2 * w};
    std::array<uint32_t, kNearDistances> distances{};  // 0 marks an unused entry
    size_t count = 0;
    for (uint32_t distance : candidates) {
        if (distance != 0 && std::find(distances.begin(), distances.begin() + static_cast<ptrdiff_t>(count), distance) ==
                                 distances.begin() + static_cast<ptrdiff_t>(count)) {
            distances[count++] = distance;
        }
    }
    return distances;
}

// ---- the FD step search ----

struct FdStep {
    // For runs, cost.pixels is also the run length that write() puts in the stream. The distance
    // stays 0 for literals and predictions, which do not use it.
    uint32_t symbol;
    StepCost cost;
    uint32_t distance;  // copies and delta runs
};

// A greedy encoder: it takes the best step at the current index and never revisits it. It keeps
// references to the picture and its colours, so the picture must outlive it and stay unchanged.
class FdEncoder {
public:
    explicit FdEncoder(const ArrayPicture& picture) : picture_(picture), colours_(picture.colours), finder_(picture) {}

    void encode(PictureBitWriter& writer) {
        auto count = static_cast<uint32_t>(colours_.size());
        for (uint32_t index = 0; index < count;) {
            FdStep step = cheapestStep(index);
            write(writer, index, step);
            // Every step covers at least one pixel, so the loop advances, and run lengths are
            // capped at the pixels left, so it ends exactly at count.
            index += step.cost.pixels;
        }
    }

private:
    static uint32_t symbolBits(uint32_t symbol) { return gammaBits(kFdCodeOfSymbol[symbol]); }

    FdStep cheapestStep(uint32_t index) {
        uint32_t target = colours_[index];
        // The literal is possible at any index, even 0 where nothing lies behind, so there is
        // always a valid step to beat.
        FdStep best{kFdLiteral, {symbolBits(kFdLiteral) + kLiteralBits, 1}, 0};
        auto consider = [&best](FdStep step) {
            // Only a strictly cheaper step replaces the best, so on a tie the form considered
            // first stays: literal, prediction, copy, delta run.
            if (cheaperThan(step.cost, best.cost)) best = step;
        };
        for (uint32_t k = 0; k < offsets_.size(); ++k) {
            if (!reachesBack(index, offsets_[k])) continue;
            // The negative offset wraps in unsigned arithmetic and lands on the earlier index: 10
            // plus -3 gives 7. The reachesBack test above keeps it from wrapping below 0.
            uint32_t bits = symbolBits(kFdFirstPrediction + k) + residualBits(target, colours_[index + offsets_[k]]);
            consider({kFdFirstPrediction + k, {bits, 1}, 0});
        }
        CopyCandidates copies = finder_.find(index);
        // Distance 0 means no copy was found. The huge bit count lets any real candidate replace
        // this entry.
        FdStep bestCopy{kFdCopyRun, {UINT32_MAX, 1}, 0};
        for (size_t c = 0; c < copies.count; ++c) {
            const CopyCandidate& copy = copies.entries[c];
            uint32_t bits = symbolBits(kFdCopyRun) + displacementBits(displacementFor(picture_.width, copy.distance)) +
                            gammaBits(copy.length - 1);
            FdStep step{kFdCopyRun, {bits, copy.length}, copy.distance};
            if (cheaperThan(step.cost, bestCopy.cost)) bestCopy = step;
        }
        if (bestCopy.distance != 0) consider(bestCopy);
        // The best copy's source is tried for delta runs even if the copy itself lost to a
        // prediction.
        considerDeltaRuns(index, bestCopy.distance, consider);
        return best;
    }

    // Runs whose pixels differ from a neighbour as the pixels at a distance differ from
    // theirs (see differenceDistances).
    template <typename Consider>
    void considerDeltaRuns(uint32_t index, uint32_t copyDistance, Consider& consider) {
        for (uint32_t distance : differenceDistances(picture_.width, index, copyDistance)) {
            if (distance == 0) continue;
            uint32_t source = index - distance;
            uint32_t displacement = displacementBits(displacementFor(picture_.width, distance));
            // Each set bit is a neighbour through which the first pixel already matches, so the
            // run length is at least 1 and length - 1 cannot wrap. Clearing the lowest set bit
            // moves on to the next neighbour.
            for (uint64_t alike = differences_.alike(index, source); alike != 0; alike &= alike - 1) {
                auto k = static_cast<uint32_t>(std::countr_zero(alike));
                uint32_t length = deltaRunLength(index, source, offsets_[k]);
                uint32_t bits = symbolBits(kFdFirstDeltaRun + k) + displacement + gammaBits(length - 1);
                consider({kFdFirstDeltaRun + k, {bits, length}, distance});
            }
        }
    }

    // Counts how many pixels equal their neighbour plus the source's difference from its own
    // neighbour, modulo 2^24. Source and neighbour may run into the pixels being covered: those
    // have already matched, so a decoder working in order has the same values there. Both
    // neighbours of the first pixel must exist.
    uint32_t deltaRunLength(uint32_t index, uint32_t source, int32_t offset) const {
        uint32_t limit = std::min<uint32_t>(static_cast<uint32_t>(colours_.size()) - index, kMaxRunLength);
        const uint32_t* out = colours_.data() + index;
        const uint32_t* from = colours_.data() + source;
        const uint32_t* neighbour = out + offset;
        const uint32_t* fromNeighbour = from + offset;
        uint32_t length = 0;
        while (length < limit && out[length] == ((neighbour[length] - fromNeighbour[length] + from[length]) & kColourMask)) {
            ++length;
        }
        return length;
    }

    // Must emit exactly the fields cheapestStep counted, in the decoder's order. Copies and delta
    // runs share the last branch, which requires kFdCopyRun not to be numbered below
    // kFdFirstDeltaRun.
    void write(PictureBitWriter& writer, uint32_t index, const FdStep& step) const {
        writer.writeGamma(kFdCodeOfSymbol[step.symbol]);
        if (step.symbol == kFdLiteral) {
            writer.writeBits(colours_[index], kLiteralBits);
        } else if (step.symbol < kFdFirstDeltaRun) {
            int32_t offset = offsets_[step.symbol - kFdFirstPrediction];
            writeResidual(writer, residualBetween(colours_[index], colours_[index + offset]));
        } else {
            writeDisplacement(writer, displacementFor(picture_.width, step.distance));
            writer.writeGamma(step.cost.pixels - 1);
        }
    }

    const ArrayPicture& picture_;
    const std::vector<uint32_t>& colours_;
    CopyFinder finder_;
    std::array<int32_t, kFdNeighbours.size()> offsets_ = neighbourOffsets(kFdNeighbours, picture_.width);
    // Has to be declared after offsets_: members are initialised in declaration order, and this
    // one copies the offsets in its constructor.
    NeighbourDifferences<kFdDifferenceWidth, DifferenceKind::WithBorrows> differences_{picture_, offsets_};
};

}  // namespace

// ---- the shared pieces ----

bool arrangeForEncoding(const platform::RgbaImage& image, ArrayPicture& picture, std::string& error) {
    if (image.width <= 0 || image.height <= 0) {
        error = "the picture has no pixels";
        return false;
    }
    // The sides are positive by now, and the 64-bit product keeps large sides from overflowing
    // before the comparison.
    if (image.width > kMaxEncodedSide || image.height > kMaxEncodedSide ||
        int64_t{image.width} * image.height > kMaxEncodedPixels) {
        error = "the picture is too large (at most 65535 pixels a side and " + std::to_string(kMaxEncodedPixels) +
                " pixels)";
        return false;
    }
    auto width = static_cast<size_t>(image.width), height = static_cast<size_t>(image.height);
    if (image.rgba.size() != width * height * 4) {
        error = "the picture has the wrong number of bytes";
        return false;
    }
    picture.width = image.width;
    picture.height = image.height;
    picture.colours.resize(width * height);
    bool opaque = true;
    for (size_t i = 3; i < image.rgba.size() && opaque; i += 4) opaque = image.rgba[i] == 0xFF;
    // An empty alpha array is the mark of an opaque picture: assembleFile picks the depth by it
    // and encodeFd leaves out the alpha plane.
    picture.alpha.assign(opaque ? 0 : width * height, 0);
    for (size_t row = 0; row < height; ++row) {
        const uint8_t* in = &image.rgba[row * width * 4];
        size_t out = (height - 1 - row) * width;  // the array's first row is the bottom one
        for (size_t column = 0; column < width; ++column, in += 4, ++out) {
            picture.colours[out] = uint32_t{in[0]} << 16 | uint32_t{in[1]} << 8 | in[2];
            if (!opaque) picture.alpha[out] = in[3];
        }
    }
    return true;
}

std::vector<uint8_t> assembleFile(char kindLetter, const ArrayPicture& picture, const std::vector<uint8_t>& stream) {
    // The zero fill matters: header bytes 3 and 8 to 15 are not set below and stay 0.
    std::vector<uint8_t> file(kHeaderSize + stream.size(), 0);
    std::copy(stream.begin(), stream.end(), file.begin() + kHeaderSize);
    file[0] = 'F';
    file[1] = static_cast<uint8_t>(kindLetter);
    file[2] = picture.alpha.empty() ? kColourOnlyDepth : kAlphaPlaneDepth;
    // Low byte first: a width of 640 (0x0280) is stored as 0x80, 0x02. Sides above 65535 would be
    // cut off here, so arrangeForEncoding has to have accepted the picture.
    file[4] = static_cast<uint8_t>(picture.width);
    file[5] = static_cast<uint8_t>(picture.width >> 8);
    file[6] = static_cast<uint8_t>(picture.height);
    file[7] = static_cast<uint8_t>(picture.height >> 8);
    return file;
}

// Runs continue across row ends and have no length limit. 300 equal values cost 8 bits plus the 16
// of the gamma number 299. An empty array writes nothing.
void writeAlphaPlane(PictureBitWriter& writer, const std::vector<uint8_t>& alpha) {
    for (size_t index = 0; index < alpha.size();) {
        size_t end = index + 1;
        while (end < alpha.size() && alpha[end] == alpha[index]) ++end;
        writer.writeBits(alpha[index], 8);
        writer.writeGamma(static_cast<uint32_t>(end - index - 1));
        index = end;
    }
}

// Peels off signed bytes from blue upwards; subtracting a negative byte adds one to the channel
// above. A difference of 0x0000FF gives blue -1, then green 1 and red 0, as 256 - 1 = 255. Red's
// own carry drops out modulo 2^24.
Residual residualBetween(uint32_t target, uint32_t prediction) {
    uint32_t rest = (target - prediction) & kColourMask;
    int32_t blue = signedByte(rest);
    rest = ((rest - static_cast<uint32_t>(blue)) & kColourMask) >> 8;
    int32_t green = signedByte(rest);
    rest = ((rest - static_cast<uint32_t>(green)) & 0xFFFF) >> 8;
    return {signedByte(rest), green, blue};
}

// Follows the same steps as residualBetween and must change along with it. The difference 0x0000FF
// costs 2 + 4 + 2 = 8 bits, and an exact prediction 6.
uint32_t residualBits(uint32_t target, uint32_t prediction) {
    uint32_t rest = (target - prediction) & kColourMask;
    uint32_t bits = kSignedByteBits[rest & 0xFF];
    rest = ((rest - static_cast<uint32_t>(signedByte(rest))) & kColourMask) >> 8;
    bits += kSignedByteBits[rest & 0xFF];
    rest = ((rest - static_cast<uint32_t>(signedByte(rest))) & 0xFFFF) >> 8;
    return bits + kSignedByteBits[rest & 0xFF];
}

void writeResidual(PictureBitWriter& writer, Residual residual) {
    writer.writeSigned(residual.red);
    writer.writeSigned(residual.green);
    writer.writeSigned(residual.blue);
}

// The distance must not be 0, or 2 * rows - 1 would wrap. At width 100, distance 98 is either {0,
// 97} at 14 bits or {1, 2} at 6, so the second wins; distance 100 is {1, 0}.
Displacement displacementFor(int32_t width, uint32_t distance) {
    auto columns = static_cast<uint32_t>(width);
    uint32_t rows = distance / columns, rest = distance % columns;
    if (rest == 0) return {2 * rows - 1, 0};  // straight down `rows` rows
    Displacement sameRow{2 * rows, rest - 1};           // `rows` rows down, `rest` columns left
    Displacement nextRow{2 * rows + 1, columns - rest};  // one row more, then to the right
    return displacementBits(nextRow) < displacementBits(sameRow) ? nextRow : sameRow;
}

uint32_t displacementBits(Displacement displacement) {
    return gammaBits(displacement.rowCode) + gammaBits(displacement.columnCode);
}

void writeDisplacement(PictureBitWriter& writer, Displacement displacement) {
    writer.writeGamma(displacement.rowCode);
    writer.writeGamma(displacement.columnCode);
}

DifferenceDistances differenceDistances(int32_t width, uint32_t index, uint32_t copyDistance) {
    auto below = static_cast<uint32_t>(width);
    // Width 1 makes the pixel below the same as the left one, so it is dropped; a copy distance
    // equal to either is dropped too. A copyDistance of 0 simply stays unused.
    DifferenceDistances distances = {1, below == 1 ? 0 : below, copyDistance == 1 || copyDistance == below ? 0 : copyDistance};
    for (uint32_t& distance : distances) {
        if (distance > index) distance = 0;
    }
    return distances;
}

// The table size follows the pixel count within its limits: 307200 pixels need 19 bits, giving
// 524288 chain heads. hashBits_ must be declared before chainHeads_, whose size depends on it.
CopyFinder::CopyFinder(const ArrayPicture& picture)
    : colours_(picture.colours),
      nearDistances_(nearDistances(picture.width)),
      hashBits_(std::clamp<uint32_t>(static_cast<uint32_t>(std::bit_width(picture.colours.size())), kMinHashBits, kMaxHashBits)),
      chainHeads_(size_t{1} << hashBits_, kNoPosition),
      previousInChain_(picture.colours.size(), kNoPosition) {}

// Reads three colours, so index + 2 must lie inside the picture; both callers check this. Keeping
// the top hashBits_ bits makes the result a valid index into chainHeads_.
uint32_t CopyFinder::hashAt(uint32_t index) const {
    uint32_t mixed = colours_[index] * 0x9E3779B1u ^ colours_[index + 1] * 0x85EBCA77u ^ colours_[index + 2] * 0xC2B2AE3Du;
    return mixed >> (32 - hashBits_);
}

// Adds the positions before index, but not index itself, so a pixel never finds itself. Positions
// skipped by a long run are caught up here at the next search.
void CopyFinder::insertUpTo(uint32_t index) {
    // The last two positions have no three colours to hash. The size test keeps the subtraction
    // from wrapping for a single pixel.
    auto hashable = static_cast<uint32_t>(colours_.size() < 2 ? 0 : colours_.size() - 2);
    for (; inserted_ < index; ++inserted_) {
        if (inserted_ >= hashable) continue;
        uint32_t hash = hashAt(inserted_);
        previousInChain_[inserted_] = chainHeads_[hash];
        chainHeads_[hash] = inserted_;
    }
}

// The source may overlap the run: with source = index - 1, a stretch of one colour matches to its
// end, each pixel copying the one just before it.
uint32_t CopyFinder::equalLength(uint32_t index, uint32_t source) const {
    uint32_t limit = std::min<uint32_t>(static_cast<uint32_t>(colours_.size()) - index, kMaxRunLength);
    uint32_t length = 0;
    while (length < limit && colours_[source + length] == colours_[index + length]) ++length;
    return length;
}

// Near distances come first because they are cheap to write and also catch runs shorter than three
// pixels, which the hash would miss. Index must not decrease between calls, or chains could hold
// positions at or after it. Entries cannot overflow: at most 6 near ones and one per chain step.
CopyCandidates CopyFinder::find(uint32_t index) {
    insertUpTo(index);
    CopyCandidates found;
    for (uint32_t distance : nearDistances_) {
        if (distance == 0 || distance > index) continue;
        uint32_t length = equalLength(index, index - distance);
        if (length > 0) found.entries[found.count++] = {distance, length};
    }
    if (index + 2 >= colours_.size()) return found;
    uint32_t source = chainHeads_[hashAt(index)];
    // Chains run from the newest position to the oldest, so closer sources are tried first.
    // Positions skipped as near distances still use up a step.
    for (uint32_t step = 0; step < kMaxChainSteps && source != kNoPosition; ++step, source = previousInChain_[source]) {
        uint32_t distance = index - source;
        if (std::find(nearDistances_.begin(), nearDistances_.end(), distance) != nearDistances_.end()) continue;
        uint32_t length = equalLength(index, source);
        // Different colours can share a hash, so the length comes from comparing the pixels, and a
        // false match of length 0 is left out.
        if (length > 0) found.entries[found.count++] = {distance, length};
        if (length >= kGoodCopyLength) break;
    }
    return found;
}

EncodedPicture encodeFd(const platform::RgbaImage& image) {
    EncodedPicture result;
    ArrayPicture picture;
    // On failure the reason is already in result.error, ok stays false and bytes stays empty.
    if (!arrangeForEncoding(image, picture, result.error)) return result;
    PictureBitWriter writer;
    FdEncoder(picture).encode(writer);
    if (!picture.alpha.empty()) writeAlphaPlane(writer, picture.alpha);
    result.bytes = assembleFile('D', picture, writer.bytes());
    result.ok = true;
    return result;
}

}  // namespace vela::tools
