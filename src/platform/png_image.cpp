#include "platform/png_image.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace vela::platform {

namespace {

// Larger pictures are refused before any pixel memory is taken: 64 Mi pixels are 256 MiB of
// RGBA. Sides are not limited further here, so that the callers can say what they take.
constexpr png_uint_32 kMaxPngSide = PNG_UINT_31_MAX;
constexpr uint64_t kMaxPngPixels = uint64_t{64} << 20;
constexpr size_t kMaxErrorText = 200;
constexpr size_t kPngSignatureBytes = 8;

// What the libpng callbacks share with the calls that set them up. Plain data only: libpng
// leaves a failing call by longjmp, which must not skip a destructor.
struct PngContext {
    std::span<const uint8_t> input;  // reading: the file and how far it has been read
    size_t inputPosition = 0;
    std::vector<uint8_t>* output = nullptr;  // writing
    char error[kMaxErrorText + 1] = {};
};

void rememberErrorAndLeave(png_structp png, png_const_charp message) {
    auto* context = static_cast<PngContext*>(png_get_error_ptr(png));
    std::strncpy(context->error, message, kMaxErrorText);
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

void readFromInput(png_structp png, png_bytep out, size_t length) {
    auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
    if (length > context->input.size() - context->inputPosition) png_error(png, "the file ends early");
    std::memcpy(out, context->input.data() + context->inputPosition, length);
    context->inputPosition += length;
}

void appendToOutput(png_structp png, png_bytep bytes, size_t length) {
    auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
    context->output->insert(context->output->end(), bytes, bytes + length);
}

void flushNothing(png_structp) {}

// The libpng calls of a read, up to the image size. False after a libpng error.
bool readHeader(png_structp png, png_infop info, PngContext& context, RgbaImage& image) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &context, readFromInput);
    png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
    png_read_info(png, info);
    png_byte colourType = png_get_color_type(png, info);
    png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    image.width = static_cast<int32_t>(png_get_image_width(png, info));
    image.height = static_cast<int32_t>(png_get_image_height(png, info));
    if (png_get_rowbytes(png, info) != static_cast<size_t>(image.width) * 4) png_error(png, "unexpected row layout");
    return true;
}

// The rest of a read, into the rows `rows` points at. False after a libpng error.
bool readPixels(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

bool writeAll(png_structp png, png_infop info, PngContext& context, const RgbaImage& image, bool opaque,
              int compressionLevel, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &context, appendToOutput, flushNothing);
    png_set_compression_level(png, compressionLevel);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (opaque) png_set_filler(png, 0, PNG_FILLER_AFTER);  // drops the fourth byte of each pixel
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

std::vector<png_bytep> rowPointers(uint8_t* first, int32_t width, int32_t height) {
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (size_t y = 0; y < rows.size(); ++y) rows[y] = first + y * static_cast<size_t>(width) * 4;
    return rows;
}

}  // namespace

PngReadResult readPng(std::span<const uint8_t> file) {
    PngReadResult result;
    if (file.size() < kPngSignatureBytes || png_sig_cmp(file.data(), 0, kPngSignatureBytes) != 0) {
        result.error = "not a PNG file";
        return result;
    }
    PngContext context;
    context.input = file;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, rememberErrorAndLeave, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        result.error = "out of memory";
        return result;
    }
    result.ok = readHeader(png, info, context, result.image);
    bool tooLarge = result.ok && static_cast<uint64_t>(result.image.width) *
                                         static_cast<uint64_t>(result.image.height) > kMaxPngPixels;
    if (tooLarge) result.ok = false;
    if (result.ok) {
        result.image.rgba.resize(static_cast<size_t>(result.image.width) * static_cast<size_t>(result.image.height) * 4);
        std::vector<png_bytep> rows = rowPointers(result.image.rgba.data(), result.image.width, result.image.height);
        result.ok = readPixels(png, rows.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!result.ok) {
        result.image = {};
        result.error = tooLarge ? "the picture is too large (at most " + std::to_string(kMaxPngPixels >> 20) + " Mi pixels)"
                                : std::string("damaged PNG: ") + context.error;
    }
    return result;
}

PngWriteResult writePng(const RgbaImage& image, int compressionLevel) {
    PngWriteResult result;
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        result.error = "the image has no pixels or the wrong number of bytes";
        return result;
    }
    bool opaque = true;
    for (size_t i = 3; i < image.rgba.size() && opaque; i += 4) opaque = image.rgba[i] == 0xFF;
    PngContext context;
    context.output = &result.bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, rememberErrorAndLeave, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        result.error = "out of memory";
        return result;
    }
    // libpng takes non-constant row pointers but only reads through them when writing.
    std::vector<png_bytep> rows =
        rowPointers(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height);
    result.ok = writeAll(png, info, context, image, opaque, std::clamp(compressionLevel, 0, 9), rows.data());
    png_destroy_write_struct(&png, &info);
    if (!result.ok) {
        result.bytes.clear();
        result.error = std::string("cannot write the PNG: ") + context.error;
    }
    return result;
}

}  // namespace vela::platform
