#include "frame/decoded_picture.h"

#include <algorithm>
#include <cstring>

#include "frame/frame_store.h"
#include "frame/picture_bits.h"
#include "frame/picture_probe.h"
#include "messages.h"

namespace vela {

namespace {

// Frames hold at most kMaxFrameBytes of 32-bit pixels; larger pictures could not be shown.
constexpr int64_t kMaxDecodedPixels = kMaxFrameBytes / 4;
// The array a decode starts with: this many pixels, or more for a larger file (a photograph
// takes one to three bytes a pixel).
constexpr int64_t kFirstDecodedPixels = int64_t{1} << 16;
constexpr int64_t kPixelsPerFileByte = 8;

}  // namespace

const std::string& decodeStatusText(DecodeStatus status) {
    static const std::string none;
    switch (status) {
        case DecodeStatus::Complete: return none;
        case DecodeStatus::Truncated: return msg(Msg::PictureTruncated);
        case DecodeStatus::ReferenceBeforeStart: return msg(Msg::PictureReferenceBeforeStart);
        case DecodeStatus::BadHeader: return msg(Msg::PictureHeaderShort);
        case DecodeStatus::TooLarge: return msg(Msg::PictureTooLarge);
        case DecodeStatus::BadCode: return msg(Msg::PictureBadCode);
        case DecodeStatus::CompressedBmp: return msg(Msg::PictureCompressedBmp);
    }
    return none;
}

DecodedPicture startCompressedPicture(std::span<const uint8_t> file) {
    DecodedPicture picture;
    if (file.size() < kCompressedHeaderSize) {
        picture.status = DecodeStatus::BadHeader;
        return picture;
    }
    picture.hasAlphaPlane = static_cast<int8_t>(file[2]) == 32;
    picture.width = static_cast<int32_t>(headerField(file, 4, 2));
    picture.height = static_cast<int32_t>(headerField(file, 6, 2));
    int64_t count = int64_t{picture.width} * picture.height;
    if (count > kMaxDecodedPixels) {
        picture.status = DecodeStatus::TooLarge;
        return picture;
    }
    // Enough for what a file of this size holds in the usual case, so that most pictures
    // never grow; the rest grow as their data proves them.
    int64_t first = std::max<int64_t>(kFirstDecodedPixels, static_cast<int64_t>(file.size()) * kPixelsPerFileByte);
    picture.pixels.assign(static_cast<size_t>(std::min(count, first)) + kDecodedSlack, 0);
    return picture;
}

uint32_t* reachPixels(DecodedPicture& picture, int64_t needed) {
    size_t whole = static_cast<size_t>(int64_t{picture.width} * picture.height) + kDecodedSlack;
    size_t wanted = std::min(whole, static_cast<size_t>(std::max<int64_t>(needed, 0)));
    if (wanted > picture.pixels.size()) picture.pixels.resize(std::min(whole, std::max(wanted, picture.pixels.size() * 2)), 0);
    return picture.pixels.data();
}

void readAlphaPlane(PictureBitReader reader, DecodedPicture& picture) {
    size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    for (size_t index = 0; index < count;) {
        uint32_t alpha = reader.readBits(8) << 24;
        // Widened before adding 1, so the largest 32-bit number cannot wrap to an empty run.
        uint64_t length = uint64_t{reader.readGamma()} + 1;
        if (reader.failed()) {
            picture.status = readerFailure(reader);
            return;
        }
        // A run past the end is cut: at index 8 of 10, length 5 ends at 10.
        size_t end = index + static_cast<size_t>(std::min<uint64_t>(length, count - index));
        for (; index < end; ++index) picture.pixels[index] = (picture.pixels[index] & 0xFFFFFFu) | alpha;
    }
}

void copyRun(uint32_t* pixels, size_t index, size_t source, size_t length) {
    if (source + length <= index || source >= index) {
        std::memmove(pixels + index, pixels + source, length * sizeof *pixels);
        return;
    }
    // Here the run reads pixels it has just written: source 3, index 5, length 4 turns a, b into
    // a, b, a, b, which memmove would not.
    for (size_t t = 0; t < length; ++t) pixels[index + t] = pixels[source + t];
}

}  // namespace vela
