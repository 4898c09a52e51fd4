/*
 * Converts pictures between the engine's formats and PNG, and reports on a single picture.
 * `decode` and `info` share pictureAsImage: the kind found in the bytes picks placeCompressed or
 * placeBitmap, which checks the data, makes a frame and draws into it, and frameAsImage then turns
 * the frame into RGBA. `encode` needs no frame and goes from the PNG reader straight to an
 * encoder. The drawing helpers pass a failure up as a null frame and a reason in a string; the
 * command functions turn it into a message and an exit status. runImageTool checks the arguments
 * and the output path first, because the command functions rely on both.
 */
#include "tools/image_tool.h"

#include <memory>
#include <optional>
#include <vector>

#include "frame/fd_decoder.h"
#include "frame/fe_decoder.h"
#include "frame/frame_store.h"
#include "frame/picture_placement.h"
#include "frame/picture_probe.h"
#include "tools/fd_encoder.h"
#include "tools/fe_encoder.h"
#include "tools/tool_command.h"
#include "tools/tool_files.h"

namespace vela::tools {

namespace {

// The engine copies a picture (no blending) when p = q and neither is 255.
constexpr int32_t kCopyP = 0, kCopyQ = 0;

// Each text completes a sentence the caller has begun, after a colon. With no default label, a
// compiler can warn when a new status lacks a text; Complete falls through to the empty string.
const char* damageText(DecodeStatus status) {
    switch (status) {
        case DecodeStatus::Truncated: return "its data ends before the last pixel";
        case DecodeStatus::ReferenceBeforeStart: return "a step refers to a pixel before the first one";
        case DecodeStatus::BadHeader: return "it is shorter than its header";
        case DecodeStatus::TooLarge: return "it is larger than any frame can hold";
        case DecodeStatus::BadCode: return "it holds a code the format does not have";
        case DecodeStatus::CompressedBmp:
            return "its pixels are compressed (run-length, JPEG or PNG), and the engine draws only uncompressed BMP "
                   "pictures: save it uncompressed";
        case DecodeStatus::Complete: break;
    }
    return "";
}

const char* kindName(PictureKind kind) {
    switch (kind) {
        case PictureKind::Fd: return "FD";
        case PictureKind::Fe: return "FE";
        case PictureKind::Fc: return "FC";
        case PictureKind::EightP: return "8P";
        case PictureKind::Bmp: return "BMP";
        case PictureKind::Unknown: break;
    }
    return "unknown";
}

// A fresh frame of the picture's size, or none with the reason.
std::unique_ptr<Frame> frameFor(int32_t width, int32_t height, std::string& error) {
    // The depth is fixed at 32 whatever the picture's own depth, because frameAsImage and the
    // alpha fill in placeCompressed both use a fourth byte in each pixel.
    std::unique_ptr<Frame> frame = createFrame(width, height, 32, kModeImage);
    if (!frame) {
        error = "its size (" + std::to_string(width) + " x " + std::to_string(height) + ") cannot make a frame";
    }
    return frame;
}

// The frame's pixels top row first; the top byte of each pixel becomes the alpha.
platform::RgbaImage frameAsImage(const Frame& frame) {
    // The sizes are widened before they are multiplied: 30000 x 30000 x 4 is 3,600,000,000, which
    // a signed 32-bit product cannot hold.
    platform::RgbaImage image{frame.width, frame.height,
                    std::vector<uint8_t>(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4)};
    uint8_t* out = image.rgba.data();
    for (int32_t y = 0; y < frame.height; ++y) {
        for (int32_t x = 0; x < frame.width; ++x, out += 4) {
            const uint8_t* pixel = pixelAddress(frame, x, y);  // bytes blue, green, red, alpha
            // Red and blue change places: frame bytes 10 20 30 FF come out as 30 20 10 FF.
            out[0] = pixel[2];
            out[1] = pixel[1];
            out[2] = pixel[0];
            out[3] = pixel[3];
        }
    }
    return image;
}

// `kind` must be Fd or Fe, since anything but Fd goes to the FE decoder.
std::unique_ptr<Frame> placeCompressed(std::span<const uint8_t> file, PictureKind kind, std::string& error) {
    DecodedPicture picture = kind == PictureKind::Fd ? decodeFd(file) : decodeFe(file);
    // The status is tested before the size or pixels are used, so a partly decoded picture is
    // refused, not shown in part.
    if (picture.status != DecodeStatus::Complete) {
        error = std::string("damaged ") + kindName(kind) + " picture: " + damageText(picture.status);
        return nullptr;
    }
    if (picture.width == 0 || picture.height == 0) {
        error = std::string("the ") + kindName(kind) + " picture has no pixels";
        return nullptr;
    }
    std::unique_ptr<Frame> frame = frameFor(picture.width, picture.height, error);
    if (!frame) return frame;
    placeDecodedPicture(*frame, 0, 0, picture, kCopyP, kCopyQ);
    // A colour-only picture leaves top bytes that mean nothing (mostly 0): shown as they are,
    // the PNG would look empty and would be encoded back with an alpha plane.
    if (!picture.hasAlphaPlane) {
        for (int32_t y = 0; y < frame->height; ++y) {
            // Only the top byte changes: a pixel 0x00336699 becomes 0xFF336699, opaque with its
            // colour kept.
            for (int32_t x = 0; x < frame->width; ++x) pixelAddress(*frame, x, y)[3] = 0xFF;
        }
    }
    return frame;
}

std::unique_ptr<Frame> placeBitmap(std::span<const uint8_t> file, std::string& error) {
    DecodeStatus status = bmpStatus(file);
    if (status != DecodeStatus::Complete) {
        // A compressed BMP may be perfectly intact, so its message does not call it damaged.
        error = std::string(status == DecodeStatus::CompressedBmp ? "BMP picture not drawn: " : "damaged BMP picture: ") +
                damageText(status);
        return nullptr;
    }
    PictureSize size = probePicture(file);
    if (size.depth != 8 && size.depth != 16 && size.depth != 24 && size.depth != 32) {
        error = "the engine draws BMP pictures of 8, 16, 24 or 32 bits per pixel, not " + std::to_string(size.depth);
        return nullptr;
    }
    // In a BMP a negative height means rows stored top down, hence the word bottom-up in the
    // message.
    if (size.width <= 0 || size.height <= 0) {
        error = "the engine draws BMP pictures stored bottom-up with a positive width and height";
        return nullptr;
    }
    std::unique_ptr<Frame> frame = frameFor(size.width, size.height, error);
    if (frame) placeBmp(*frame, 0, 0, file, kCopyP, kCopyQ);
    return frame;
}

// Returns the failure status so that a caller can report and leave in one statement.
int fail(std::ostream& err, const std::string& message) {
    err << "vela-tool: " << message << "\n";
    return kExitFailure;
}

// Does not look whether `output` exists; runImageTool has done so. The file is written last, so a
// failure to read, draw or compress leaves an existing one untouched.
int decodeToPng(const std::string& input, const std::string& output, std::ostream& err) {
    std::optional<std::vector<uint8_t>> file = readWholeFile(input);
    if (!file) return fail(err, "cannot read '" + input + "'");
    platform::RgbaImage image;
    std::string error;
    if (!pictureAsImage(*file, image, error)) return fail(err, "'" + input + "': " + error);
    platform::PngWriteResult png = platform::writePng(image, platform::kPngDefaultCompression);
    if (!png.ok) return fail(err, "'" + output + "': " + png.error);
    if (!writeWholeFile(output, png.bytes)) return fail(err, "cannot write '" + output + "'");
    return kExitSuccess;
}

// Any format but "fd" is encoded as FE, so the caller must have ruled out other names.
int encodeFromPng(const std::string& input, const std::string& output, std::string_view format, std::ostream& err) {
    std::optional<std::vector<uint8_t>> file = readWholeFile(input);
    if (!file) return fail(err, "cannot read '" + input + "'");
    platform::PngReadResult png = platform::readPng(*file);
    if (!png.ok) return fail(err, "'" + input + "': " + png.error);
    EncodedPicture picture = format == "fd" ? encodeFd(png.image) : encodeFe(png.image);
    if (!picture.ok) return fail(err, "'" + input + "': " + picture.error);
    if (!writeWholeFile(output, picture.bytes)) return fail(err, "cannot write '" + output + "'");
    return kExitSuccess;
}

}  // namespace

// `image` is assigned only on success. Each branch that leaves the frame null has put its reason
// in `error`, so one test after them covers all failures.
bool pictureAsImage(std::span<const uint8_t> file, platform::RgbaImage& image, std::string& error) {
    PictureKind kind = pictureKind(file);
    std::unique_ptr<Frame> frame;
    if (kind == PictureKind::Fd || kind == PictureKind::Fe) {
        frame = placeCompressed(file, kind, error);
    } else if (kind == PictureKind::Bmp) {
        frame = placeBitmap(file, error);
    } else {
        error = std::string("the engine draws nothing for a picture of the ") + kindName(kind) +
                " kind (it reads FD, FE and BMP pictures)";
    }
    if (!frame) return false;
    image = frameAsImage(*frame);
    return true;
}

// `image info`: what a player or modder needs to know before converting: the kind, the size
// and depth the header gives, the alpha plane, and whether the engine draws it whole.
int showInfo(const std::string& input, std::ostream& out, std::ostream& err) {
    std::optional<std::vector<uint8_t>> file = readWholeFile(input);
    if (!file) return fail(err, "cannot read '" + input + "'");
    PictureKind kind = pictureKind(*file);
    PictureSize size = probePicture(*file);
    out << "kind: " << kindName(kind) << "\n";
    if (kind == PictureKind::Unknown) return kExitFailure;
    out << "size: " << size.width << " x " << size.height << "\n";
    out << "depth: " << size.depth << " bits\n";
    bool compressed = kind == PictureKind::Fd || kind == PictureKind::Fe;
    // Depth 32 counts as an alpha plane only for FD and FE; a 32-bit BMP is reported as "no".
    out << "alpha plane: " << (compressed && size.depth == 32 ? "yes" : "no") << "\n";
    platform::RgbaImage image;
    std::string error;
    // The picture is really drawn and the result dropped, so the answer agrees with what `decode`
    // would do, and `error` supplies the reason for a "no".
    bool draws = pictureAsImage(*file, image, error);
    out << "the engine draws it: " << (draws ? "yes" : "no, " + error) << "\n";
    return draws ? kExitSuccess : kExitFailure;
}

int runImageTool(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err) {
    std::vector<std::string> operands;
    std::optional<std::string_view> format;
    bool force = false;
    for (size_t i = 1; i < arguments.size(); ++i) {
        // A `--format` with nothing after it fails this test and ends as an unknown option below.
        // The next argument is taken whatever it is, and a repeated option overrides the earlier
        // one.
        if (arguments[i] == "--format" && i + 1 < arguments.size()) {
            format = arguments[++i];
        } else if (arguments[i] == "--force") {
            force = true;
        } else if (arguments[i].starts_with("--")) {
            return kExitUsage;
        } else {
            operands.emplace_back(arguments[i]);
        }
    }
    // The emptiness test comes first because arguments[0] must not be read from an empty span.
    if (!arguments.empty() && arguments[0] == "info" && operands.size() == 1 && !format && !force) {
        return showInfo(operands[0], out, err);
    }
    if (arguments.empty() || operands.size() != 2) return kExitUsage;
    bool decode = arguments[0] == "decode" && !format;
    bool encode = arguments[0] == "encode" && format && (*format == "fd" || *format == "fe");
    // Asked only once the command is known to be valid, so a mistyped one gets the usage text and
    // not a complaint about its output file.
    if ((decode || encode) && outputTaken(operands[1], force, err)) return kExitFailure;
    if (decode) return decodeToPng(operands[0], operands[1], err);
    if (encode) return encodeFromPng(operands[0], operands[1], *format, err);
    // An `encode` that gets here has two operands but no format or one of another name, such as
    // `--format png`.
    if (arguments[0] == "encode") err << "vela-tool: image encode needs --format fd or --format fe\n";
    return kExitUsage;
}

}  // namespace vela::tools
