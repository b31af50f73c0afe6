// Writing bitmaps as PNG (through libpng, with the resolution in its pHYs
// chunk) and JPEG (through libjpeg, with the resolution as its JFIF
// density) for the image encoders. Both build the file in memory and put
// it in place through a temporary file beside it, so that a failed write
// leaves an existing file as it was.
#include "win32/gdiplus_internal.h"
#include "win32/replacing_file.h"

#include <jpeglib.h>
#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace stvgdip {

namespace {

void ImageWriterAppendPng(png_structp png, png_bytep data, png_size_t length)
{
    auto* bytes = static_cast<std::string*>(png_get_io_ptr(png));
    bytes->append(reinterpret_cast<const char*>(data), length);
}

void ImageWriterFlushPng(png_structp) {}

// Dots per inch as whole dots per metre, the unit both formats can state.
uint32_t ImageWriterDotsPerMetre(REAL dpi)
{
    if (!(dpi > 0) || dpi > 1.0e6f)
        return 0;
    return uint32_t(std::lround(double(dpi) / 0.0254));
}

bool ImageWriterOpaque(cairo_surface_t* surface, int width, int height)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((PixelRow(surface, y)[x] >> 24) != 0xFF)
                return false;
    return true;
}

struct ImageWriterJpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void ImageWriterJpegFail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ImageWriterJpegError*>(info->err)->jump, 1);
}

void ImageWriterJpegQuiet(j_common_ptr, int) {}

// Builds the JPEG bytes; false on any libjpeg failure. Kept apart from the
// caller so that no object with a destructor lives across the jump.
bool ImageWriterEncodeJpeg(cairo_surface_t* surface, int width, int height, REAL dpiX, REAL dpiY,
                           unsigned char** out, unsigned long* outSize)
{
    jpeg_compress_struct info;
    ImageWriterJpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = ImageWriterJpegFail;
    error.manager.emit_message = ImageWriterJpegQuiet;
    // Allocated before the jump point and never assigned after it, so the
    // error path frees the buffer it was given, whatever the registers held.
    unsigned char* const line = new (std::nothrow) unsigned char[size_t(width) * 3];
    if (!line)
        return false;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        delete[] line;
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, outSize);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    // JFIF densities are 16-bit: whole dots per inch when they fit.
    if (dpiX > 0 && dpiY > 0 && dpiX < 65535.5f && dpiY < 65535.5f) {
        info.write_JFIF_header = TRUE;
        info.density_unit = 1;
        info.X_density = UINT16(std::lround(double(dpiX)));
        info.Y_density = UINT16(std::lround(double(dpiY)));
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const uint32_t* row = PixelRow(surface, int(info.next_scanline));
        for (int x = 0; x < width; ++x) {
            // No alpha in JPEG: transparent parts are laid on white.
            const ARGB p = StraightArgb(row[x]);
            const uint32_t a = p >> 24;
            for (int c = 0; c < 3; ++c) {
                const uint32_t v = (p >> (16 - 8 * c)) & 0xFF;
                line[size_t(x) * 3 + size_t(c)] = uint8_t((v * a + 255 * (255 - a) + 127) / 255);
            }
        }
        JSAMPROW rows[1] = {line};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    delete[] line;
    return true;
}

}  // namespace

bool WritePngImage(cairo_surface_t* surface, const std::string& posixPath, REAL dpiX, REAL dpiY)
{
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    if (width <= 0 || height <= 0)
        return false;
    const bool opaque = ImageWriterOpaque(surface, width, height);
    const int samples = opaque ? 3 : 4;
    std::string bytes;
    std::vector<png_byte> line(size_t(width) * size_t(samples));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &bytes, ImageWriterAppendPng, ImageWriterFlushPng);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const uint32_t perMetreX = ImageWriterDotsPerMetre(dpiX);
    const uint32_t perMetreY = ImageWriterDotsPerMetre(dpiY);
    if (perMetreX && perMetreY)
        png_set_pHYs(png, info, perMetreX, perMetreY, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = PixelRow(surface, y);
        for (int x = 0; x < width; ++x) {
            const ARGB p = StraightArgb(row[x]);
            png_byte* out = &line[size_t(x) * size_t(samples)];
            out[0] = png_byte(p >> 16);
            out[1] = png_byte(p >> 8);
            out[2] = png_byte(p);
            if (samples == 4)
                out[3] = png_byte(p >> 24);
        }
        png_write_row(png, line.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return stvgdi::ReplaceFileWith(posixPath, bytes.data(), bytes.size());
}

bool WriteJpegImage(cairo_surface_t* surface, const std::string& posixPath, REAL dpiX, REAL dpiY)
{
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    if (width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
        return false;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    const bool encoded = ImageWriterEncodeJpeg(surface, width, height, dpiX, dpiY, &out, &outSize);
    const bool ok = encoded && out && stvgdi::ReplaceFileWith(posixPath, out, size_t(outSize));
    std::free(out);
    return ok;
}

}  // namespace stvgdip
