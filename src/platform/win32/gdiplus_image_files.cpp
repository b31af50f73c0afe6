// Reading the further bitmap files of the image loader: PNG (with its pHYs
// resolution, through libpng), JPEG (its JFIF density, through libjpeg),
// GIF (first frame, through giflib) and BMP (our own reader of the
// uncompressed forms). Colours are taken as they stand: no colour
// management. Files that say nothing of their resolution read as 96 dpi.
#include "win32/gdiplus_internal.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace stvgdip {

namespace {

// Larger images are refused rather than allocated.
constexpr uint64_t kImageFilesMostPixels = uint64_t(1) << 28;

// What the four readers hand to ImageFileToBitmap. Readers may leave it half filled when they
// fail, so it counts only after they return true.
struct ImageFilePixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;  // straight 0xAARRGGBB, top row first
    REAL dpiX = 96;
    REAL dpiY = 96;
};

// Limiting each side to 2^27 - 1 first keeps both within int and their product below 2^54, so the
// multiplication cannot overflow. Zero sides are refused too.
bool ImageFileSizeAllowed(uint64_t width, uint64_t height)
{
    return width > 0 && height > 0 && width <= 0x7FFFFFF && height <= 0x7FFFFFF &&
           width * height <= kImageFilesMostPixels;
}

uint32_t ImageFilePremultiply(uint32_t argb)
{
    const uint32_t a = argb >> 24;
    // The two commonest alphas skip the arithmetic; the general formula would give the same
    // results for them.
    if (a == 0xFF)
        return argb;
    if (a == 0)
        return 0;
    const auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (mul((argb >> 16) & 0xFF) << 16) | (mul((argb >> 8) & 0xFF) << 8) | mul(argb & 0xFF);
}

GpStatus ImageFileToBitmap(const ImageFilePixels& pixels, GpImage** image)
{
    void* handle = nullptr;
    // NewBitmap has a lower limit of its own, 2^26 pixels, so a picture above it is decoded and
    // then ends as OutOfMemory.
    BitmapObject* made = NewBitmap(pixels.width, pixels.height, PixelFormat32bppARGB, &handle);
    if (!made)
        return OutOfMemory;
    cairo_surface_t* surface = made->Surface();
    cairo_surface_flush(surface);
    for (int y = 0; y < pixels.height; ++y) {
        uint32_t* row = PixelRow(surface, y);
        // The index is computed in size_t, as row times width could pass the range of int on a
        // 32-bit product.
        const uint32_t* from = &pixels.argb[size_t(y) * size_t(pixels.width)];
        for (int x = 0; x < pixels.width; ++x)
            row[x] = ImageFilePremultiply(from[x]);
    }
    cairo_surface_mark_dirty(surface);
    made->dpiX = pixels.dpiX > 0 ? pixels.dpiX : 96;
    made->dpiY = pixels.dpiY > 0 ? pixels.dpiY : 96;
    *image = static_cast<GpImage*>(handle);
    return Ok;
}

// ---- PNG --------------------------------------------------------------------

void PngFileQuietWarning(png_structp, png_const_charp) {}

// libpng requires that its error function does not return. The jump lands at the setjmp in
// ReadPngFile, which then cleans up.
void PngFileFail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

bool ReadPngFile(FILE* file, ImageFilePixels& out)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFileFail, PngFileQuietWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Everything the jump can skip lives outside this frame's automatic
    // variables that change after setjmp.
    std::vector<png_bytep>* rows = new std::vector<png_bytep>;
    std::vector<uint8_t>* data = new std::vector<uint8_t>;
    // Changed between setjmp and a possible jump, so it must be volatile for its value to be
    // dependable afterwards. The two vector pointers are not changed after setjmp and need no such
    // care.
    volatile bool ok = false;
    // A libpng error anywhere in this block comes back here with a nonzero value, skips the block
    // and reaches the shared cleanup with `ok` still false.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        png_uint_32 width = 0, height = 0;
        int depth = 0, colour = 0;
        png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
        // Tested before the buffers are sized, since width and height come straight from the file.
        if (ImageFileSizeAllowed(width, height)) {
            png_uint_32 resX = 0, resY = 0;
            int unit = 0;
            // Only a resolution given per metre can be turned into dpi; with an unknown unit the
            // values are mere proportions, and 96 stays. 3780 pixels per metre times 0.0254 gives
            // about 96.01 dpi.
            if (png_get_pHYs(png, info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER && resX > 0 &&
                resY > 0) {
                out.dpiX = REAL(double(resX) * 0.0254);
                out.dpiY = REAL(double(resY) * 0.0254);
            }
            // These settings bring every PNG kind to four bytes, red, green, blue, alpha.
            // Expansion turns palettes, low depths and transparency entries into full channels,
            // 16-bit samples drop to 8, grey becomes RGB, and the filler adds alpha 255 where
            // there is none. They must come before png_read_update_info, and the stride of four
            // bytes per pixel rests on them.
            png_set_expand(png);
            png_set_strip_16(png);
            png_set_gray_to_rgb(png);
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
            png_set_interlace_handling(png);
            png_read_update_info(png, info);
            const size_t stride = size_t(width) * 4;
            data->resize(stride * height);
            rows->resize(height);
            for (png_uint_32 y = 0; y < height; ++y)
                (*rows)[y] = data->data() + stride * y;
            // Reads the complete image, all passes of an interlaced one included, which is why a
            // pointer to each row is needed up front.
            png_read_image(png, rows->data());
            out.width = int(width);
            out.height = int(height);
            out.argb.resize(size_t(width) * height);
            for (size_t i = 0; i < out.argb.size(); ++i) {
                const uint8_t* p = data->data() + i * 4;
                out.argb[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
            }
            ok = true;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    delete rows;
    delete data;
    return ok;
}

// ---- JPEG -------------------------------------------------------------------

struct JpegFileError {
    // Must stay the first member: JpegFileFail gets a pointer to the manager and casts it to the
    // whole struct to find the jump buffer.
    jpeg_error_mgr manager;
    jmp_buf jump;
};

// libjpeg's standard handler would end the process; this one must not return either, and jumps
// back into ReadJpegFile.
void JpegFileFail(j_common_ptr info)
{
    longjmp(reinterpret_cast<JpegFileError*>(info->err)->jump, 1);
}

// Swallows warnings and trace messages. Damage that libjpeg only warns about therefore does not
// make the file fail.
void JpegFileQuiet(j_common_ptr, int) {}

bool ReadJpegFile(FILE* file, ImageFilePixels& out)
{
    jpeg_decompress_struct info;
    JpegFileError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegFileFail;
    error.manager.emit_message = JpegFileQuiet;
    std::vector<uint8_t>* line = new std::vector<uint8_t>;
    volatile bool ok = false;
    if (setjmp(error.jump) == 0) {
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, TRUE);
        // Must be set between reading the header and starting decompression. Grey files are
        // widened to three channels; a colour space libjpeg cannot convert to RGB, such as CMYK,
        // raises an error and the read fails.
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        if (ImageFileSizeAllowed(info.output_width, info.output_height) && info.output_components == 3) {
            if (info.density_unit == 1 || info.density_unit == 2) {
                // Unit 1 is dots per inch and unit 2 dots per centimetre, so 38 per centimetre
                // becomes 96.52 dpi. Any other unit gives only an aspect ratio, and the default
                // stays.
                const double perInch = info.density_unit == 2 ? 2.54 : 1.0;
                if (info.X_density > 0 && info.Y_density > 0) {
                    out.dpiX = REAL(info.X_density * perInch);
                    out.dpiY = REAL(info.Y_density * perInch);
                }
            }
            out.width = int(info.output_width);
            out.height = int(info.output_height);
            out.argb.resize(size_t(out.width) * size_t(out.height));
            line->resize(size_t(out.width) * 3);
            while (info.output_scanline < info.output_height) {
                // Noted before the call, because jpeg_read_scanlines advances output_scanline.
                const size_t y = info.output_scanline;
                JSAMPROW row = line->data();
                if (jpeg_read_scanlines(&info, &row, 1) != 1)
                    break;
                for (int x = 0; x < out.width; ++x) {
                    const uint8_t* p = line->data() + size_t(x) * 3;
                    out.argb[y * size_t(out.width) + size_t(x)] =
                        0xFF000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
                }
            }
            // Raises an error if rows are still missing, so `ok` is set only after a complete
            // read.
            jpeg_finish_decompress(&info);
            ok = true;
        }
    }
    jpeg_destroy_decompress(&info);
    delete line;
    return ok;
}

// ---- GIF --------------------------------------------------------------------

bool ReadGifFile(const std::string& path, ImageFilePixels& out)
{
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif)
        return false;
    bool ok = false;
    // DGifSlurp reads the entire file, all frames included, before the size can be checked; the
    // later frames are not used.
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0 && ImageFileSizeAllowed(uint64_t(gif->SWidth),
                                                                                  uint64_t(gif->SHeight))) {
        const SavedImage& frame = gif->SavedImages[0];
        // A frame's own colour table takes precedence over the one shared by the file.
        const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
        GraphicsControlBlock control{};
        // Stands when the frame has no graphics control block, as the call below then leaves
        // `control` alone. It is negative and so never equals a pixel index.
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, 0, &control);
        if (map && frame.RasterBits) {
            out.width = gif->SWidth;
            out.height = gif->SHeight;
            // The bitmap has the size of the whole GIF screen. What the frame does not cover stays
            // fully transparent, as do pixels of the transparent colour.
            out.argb.assign(size_t(out.width) * size_t(out.height), 0);
            const GifImageDesc& d = frame.ImageDesc;
            for (int y = 0; y < d.Height; ++y) {
                for (int x = 0; x < d.Width; ++x) {
                    const int tx = d.Left + x;
                    const int ty = d.Top + y;
                    // A frame may reach beyond the screen; the part outside is cut off rather than
                    // written past the array.
                    if (tx < 0 || ty < 0 || tx >= out.width || ty >= out.height)
                        continue;
                    const int index = frame.RasterBits[size_t(y) * size_t(d.Width) + size_t(x)];
                    if (index == control.TransparentColor || index >= map->ColorCount)
                        continue;
                    const GifColorType& c = map->Colors[index];
                    out.argb[size_t(ty) * size_t(out.width) + size_t(tx)] =
                        0xFF000000u | (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
                }
            }
            ok = true;
        }
    }
    DGifCloseFile(gif, &error);
    return ok;
}

// ---- BMP --------------------------------------------------------------------

uint32_t BmpFileWord(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8);
}

// BMP numbers are stored low byte first, and assembling them bytewise works on any alignment.
// Neither reader checks bounds: the caller must have made sure that the bytes exist.
uint32_t BmpFileLong(const std::vector<uint8_t>& b, size_t at)
{
    return BmpFileWord(b, at) | (BmpFileWord(b, at + 2) << 16);
}

// Uncompressed 1, 4, 8, 24 and 32 bits per pixel, bottom-up or top-down.
bool ReadBmpFile(FILE* file, ImageFilePixels& out)
{
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
        // Bounds the memory an oversized file can take. A read error looks like the end of the
        // file here, and a file cut short is caught by the size checks below.
        if (bytes.size() > (size_t(1) << 30))
            return false;
    }
    // 54 bytes are the file header of 14 and the smallest accepted info header of 40. All the
    // fixed fields read below lie within them.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    const uint32_t dataOffset = BmpFileLong(bytes, 10);
    const uint32_t headerSize = BmpFileLong(bytes, 14);
    if (headerSize < 40 || 14 + uint64_t(headerSize) > bytes.size())
        return false;
    const int32_t width = int32_t(BmpFileLong(bytes, 18));
    const int32_t rawHeight = int32_t(BmpFileLong(bytes, 22));
    const uint32_t bits = BmpFileWord(bytes, 28);
    const uint32_t compression = BmpFileLong(bytes, 30);
    const int32_t perMetreX = int32_t(BmpFileLong(bytes, 38));
    const int32_t perMetreY = int32_t(BmpFileLong(bytes, 42));
    uint32_t colours = BmpFileLong(bytes, 46);
    const bool topDown = rawHeight < 0;
    // Widened before the sign is changed, since the lowest 32-bit value has no positive
    // counterpart. A negative height marks rows stored top-down; a height of zero is refused by
    // the size check.
    const int64_t height = topDown ? -int64_t(rawHeight) : int64_t(rawHeight);
    if (width <= 0 || !ImageFileSizeAllowed(uint64_t(width), uint64_t(height)))
        return false;
    if (compression != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return false;
    // Zero means a full palette, so 4 bits per pixel gives 16 colours.
    if (bits <= 8 && colours == 0)
        colours = 1u << bits;
    if (bits <= 8 && colours > (1u << bits))
        return false;
    const uint64_t paletteAt = 14 + uint64_t(headerSize);
    if (bits <= 8 && paletteAt + uint64_t(colours) * 4 > bytes.size())
        return false;
    // Rows are padded to multiples of four bytes: 3 pixels at 24 bits are 72 bits, which makes
    // three 32-bit words or 12 bytes.
    const uint64_t stride = ((uint64_t(width) * bits + 31) / 32) * 4;
    // This one test covers all row reads in the loop below, which does no checking of its own. The
    // sum is in 64 bits so that a large offset cannot wrap around.
    if (uint64_t(dataOffset) + stride * uint64_t(height) > bytes.size())
        return false;
    out.width = width;
    out.height = int(height);
    out.argb.resize(size_t(width) * size_t(height));
    if (perMetreX > 0 && perMetreY > 0) {
        out.dpiX = REAL(double(perMetreX) * 0.0254);
        out.dpiY = REAL(double(perMetreY) * 0.0254);
    }
    for (int64_t y = 0; y < height; ++y) {
        // Output runs from the top, so a bottom-up file is read from its last stored row: with
        // height 10, y = 0 takes row 9.
        const uint8_t* row = bytes.data() + dataOffset + stride * uint64_t(topDown ? y : height - 1 - y);
        uint32_t* to = &out.argb[size_t(y) * size_t(width)];
        for (int32_t x = 0; x < width; ++x) {
            uint32_t index = 0;
            switch (bits) {
            // The leftmost pixel is in the highest bit, and in the 4-bit case below in the upper
            // half of the byte.
            case 1: index = (row[x / 8] >> (7 - x % 8)) & 1; break;
            case 4: index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF; break;
            case 8: index = row[x]; break;
            case 24: {
                const uint8_t* p = row + size_t(x) * 3;
                to[x] = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
                // Continues the pixel loop, not the switch, so that direct colours skip the
                // palette lookup after it.
                continue;
            }
            default: {
                const uint8_t* p = row + size_t(x) * 4;
                // The fourth byte is not taken as alpha; 32-bit files always come out opaque.
                to[x] = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
                continue;
            }
            }
            // A palette may be shorter than the depth allows, so an index can point past it. Such
            // pixels become black instead of reading whatever bytes follow.
            if (index >= colours) {
                to[x] = 0xFF000000u;
                continue;
            }
            // Palette entries take four bytes, blue, green, red and one unused.
            const uint8_t* c = bytes.data() + paletteAt + size_t(index) * 4;
            to[x] = 0xFF000000u | (uint32_t(c[2]) << 16) | (uint32_t(c[1]) << 8) | c[0];
        }
    }
    return true;
}

}  // namespace

GpStatus LoadImageFileOfKind(const std::string& path, ImageFileKind kind, GpImage** image)
{
    ImageFilePixels pixels;
    bool ok = false;
    // giflib opens the file by its path, so a GIF that cannot be opened ends as GenericError,
    // while the other kinds report Win32Error.
    if (kind == ImageFileKind::Gif) {
        ok = ReadGifFile(path, pixels);
    } else {
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file)
            return Win32Error;
        if (kind == ImageFileKind::Png)
            ok = ReadPngFile(file, pixels);
        else if (kind == ImageFileKind::Jpeg)
            ok = ReadJpegFile(file, pixels);
        else if (kind == ImageFileKind::Bmp)
            ok = ReadBmpFile(file, pixels);
        // The readers leave the file open on success and failure alike, so it is closed here once
        // for all of them.
        std::fclose(file);
    }
    // Also reached for a kind that none of the branches handles, as `ok` then keeps its first
    // value.
    if (!ok)
        return GenericError;
    return ImageFileToBitmap(pixels, image);
}

}  // namespace stvgdip
