// PNG decoded a row at a time straight into a picture reduced by a whole
// factor, each pixel the mean of a factor × factor block, so that a huge
// picture that is only to be fitted never exists at full size.
#include <png.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics/image_codec.h"

namespace mugzap::codec_detail {

namespace {

// What the libpng callbacks reach: the PNG in memory, or a file read as it goes.
struct ReadState {
    std::span<const std::uint8_t> data;
    int fd = -1;
    std::size_t offset = 0;
    char message[200] = "";
};

extern "C" void readFromSource(png_structp png, png_bytep out, size_t length) {
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    if (state->fd < 0) {
        if (length > state->data.size() - state->offset) png_error(png, "the data ends before the picture does");
        std::memcpy(out, state->data.data() + state->offset, length);
        state->offset += length;
        return;
    }
    while (length > 0) {
        const ssize_t n = ::read(state->fd, out, length);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) png_error(png, "the file could not be read");
        if (n == 0) png_error(png, "the data ends before the picture does");
        out += n;
        length -= static_cast<size_t>(n);
    }
}

extern "C" void keepError(png_structp png, png_const_charp message) {
    auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

extern "C" void ignoreWarning(png_structp, png_const_charp) {}

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Sums of premultiplied components per reduced pixel.
struct Reduction {
    int minimumFitSide = 0;
    int factor = 1;
    int sourceWidth = 0, sourceHeight = 0;
    bool tooLarge = false;            // more pixels than any picture may have
    bool whole = false;               // no reduction would do: nothing was read past the header
    int width = 0, height = 0;        // of the reduced picture
    std::vector<std::uint32_t> sums;  // r, g, b, a for each reduced pixel
    std::vector<int> column;          // the reduced column of each source column
    bool alpha = false;
};

void addRow(Reduction& out, const png_byte* rgba, png_uint_32 count, int y, int firstX, int stepX) {
    std::uint32_t* sums = out.sums.data() + static_cast<std::size_t>(y / out.factor) * out.width * 4;
    for (png_uint_32 i = 0; i < count; ++i, rgba += 4) {
        const int x = firstX + static_cast<int>(i) * stepX;
        std::uint32_t* s = sums + static_cast<std::size_t>(out.column[static_cast<std::size_t>(x)]) * 4;
        const unsigned a = rgba[3];
        s[0] += (rgba[0] * a + 127) / 255;
        s[1] += (rgba[1] * a + 127) / 255;
        s[2] += (rgba[2] * a + 127) / 255;
        s[3] += a;
    }
}

// Runs libpng over the whole picture; false after a libpng error. longjmp comes back
// here, so this frame holds nothing that needs destroying.
bool readInto(PngReader& reader, Reduction& out, std::vector<png_byte>& row) {
    png_structp png = reader.png;
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, reader.info);
    const png_uint_32 width = png_get_image_width(png, reader.info);
    const png_uint_32 height = png_get_image_height(png, reader.info);
    out.sourceWidth = static_cast<int>(width);
    out.sourceHeight = static_cast<int>(height);
    out.tooLarge = std::uint64_t{width} * height > kMaxDecodedPixels;
    out.factor = reductionFactor(width, height, out.minimumFitSide);
    out.whole = out.factor < 2;
    if (out.tooLarge || out.whole) return true;
    out.alpha = (png_get_color_type(png, reader.info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                png_get_valid(png, reader.info, PNG_INFO_tRNS) != 0;
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    // Pictures without a gAMA chunk, 16-bit ones too, are sRGB like every other picture.
    png_set_gamma(png, PNG_DEFAULT_sRGB, PNG_DEFAULT_sRGB);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, reader.info);
    if (png_get_channels(png, reader.info) != 4 || png_get_bit_depth(png, reader.info) != 8)
        png_error(png, "unexpected pixel layout");

    out.width = static_cast<int>((width + out.factor - 1) / out.factor);
    out.height = static_cast<int>((height + out.factor - 1) / out.factor);
    out.sums.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
    out.column.resize(width);
    for (png_uint_32 x = 0; x < width; ++x) out.column[x] = static_cast<int>(x) / out.factor;
    row.resize(png_get_rowbytes(png, reader.info));

    if (png_get_interlace_type(png, reader.info) == PNG_INTERLACE_NONE) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, row.data(), nullptr);
            addRow(out, row.data(), width, static_cast<int>(y), 0, 1);
        }
    } else {
        // Each pass is a sparse picture of its own; its pixels land in their own blocks.
        for (int pass = 0; pass < 7; ++pass) {
            const png_uint_32 rows = PNG_PASS_ROWS(height, pass), cols = PNG_PASS_COLS(width, pass);
            if (rows == 0 || cols == 0) continue;  // libpng skips empty passes too
            for (png_uint_32 r = 0; r < rows; ++r) {
                png_read_row(png, row.data(), nullptr);
                addRow(out, row.data(), cols, static_cast<int>(PNG_ROW_FROM_PASS_ROW(r, pass)),
                       static_cast<int>(PNG_PASS_START_COL(pass)), 1 << PNG_PASS_COL_SHIFT(pass));
            }
        }
    }
    return true;
}

Bitmap averaged(const Reduction& in, int sourceWidth, int sourceHeight) {
    Bitmap bitmap(in.width, in.height, in.alpha ? AlphaInfo::PremultipliedLast : AlphaInfo::NoneSkipLast);
    for (int by = 0; by < in.height; ++by) {
        const int rows = std::min(in.factor, sourceHeight - by * in.factor);
        for (int bx = 0; bx < in.width; ++bx) {
            const auto count = static_cast<std::uint32_t>(rows * std::min(in.factor, sourceWidth - bx * in.factor));
            const std::uint32_t* s = in.sums.data() + (static_cast<std::size_t>(by) * in.width + bx) * 4;
            auto mean = [&](int c) { return static_cast<std::uint8_t>((s[c] + count / 2) / count); };
            bitmap.setPixel(bx, by, {mean(0), mean(1), mean(2), mean(3)});
        }
    }
    return bitmap;
}

std::optional<Result<Image>> readReduced(ReadState& state, int minimumFitSide) {
    PngReader reader;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, keepError, ignoreWarning);
    if (reader.png) reader.info = png_create_info_struct(reader.png);
    if (!reader.png || !reader.info) return imageError(ImageErrorCode::Corrupt, "Cannot start the PNG decoder");
    png_set_read_fn(reader.png, &state, readFromSource);
    Reduction reduction;
    reduction.minimumFitSide = minimumFitSide;
    std::vector<png_byte> row;
    if (!readInto(reader, reduction, row))
        return imageError(ImageErrorCode::Corrupt, std::string("Corrupt PNG: ") + state.message);
    if (reduction.tooLarge)
        return imageError(ImageErrorCode::TooLarge, "PNG of " + std::to_string(reduction.sourceWidth) + " x " +
                                                        std::to_string(reduction.sourceHeight) +
                                                        " pixels is larger than allowed");
    if (reduction.whole) return std::nullopt;
    return Image(averaged(reduction, reduction.sourceWidth, reduction.sourceHeight));
}

}  // namespace

int reductionFactor(std::uint64_t width, std::uint64_t height, int minimumFitSide) {
    const std::uint64_t longer = std::max(width, height);
    if (minimumFitSide <= 0 || longer <= static_cast<std::uint64_t>(minimumFitSide)) return 1;
    const double fit = static_cast<double>(minimumFitSide) / static_cast<double>(longer);
    auto sharpEnough = [&](std::uint64_t side, std::uint64_t factor) {
        return static_cast<double>((side + factor - 1) / factor) >= std::ceil(static_cast<double>(side) * fit);
    };
    std::uint64_t factor = 1;
    while (sharpEnough(width, factor + 1) && sharpEnough(height, factor + 1)) ++factor;
    return static_cast<int>(factor);
}

std::optional<Result<Image>> decodePngReduced(std::span<const std::uint8_t> data, int minimumFitSide) {
    ReadState state{data};
    return readReduced(state, minimumFitSide);
}

std::optional<Result<Image>> readPngFileReduced(int fd, int minimumFitSide) {
    ReadState state{{}, fd};
    return readReduced(state, minimumFitSide);
}

}  // namespace mugzap::codec_detail
