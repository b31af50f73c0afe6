// JPEG and GIF files, written here with their own libraries, read by the
// image loader with their resolution (JPEG's density, GIF's 96 dpi) and
// their first frame's colours and transparency.
#include "win32/gdiplus_flat.h"

#include <gtest/gtest.h>

#include <gif_lib.h>
#include <jpeglib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace image_file_codecs_test {

namespace {

// Each byte becomes one UTF-16 unit with no decoding, so the temporary directory's path has to be
// plain ASCII.
std::u16string CodecWide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// A grey JPEG of the size with the density (unit 1 dots per inch, 2 per cm).
bool WriteCodecJpeg(const std::string& path, int width, int height, int unit, int density)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error handler goes in before jpeg_create_compress, which may already report through it.
    // The standard handler ends the process on a fatal error, so the calls below return nothing to
    // check.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    // The colour space must be known before jpeg_set_defaults, which derives the other settings
    // from it.
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // jpeg_set_defaults resets the density to unit 0 and 1 x 1, so these three fields are set
    // after it and before the header is written.
    info.density_unit = UINT8(unit);
    info.X_density = UINT16(density);
    info.Y_density = UINT16(density);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    // Red, green and blue are all 128, which makes the grey. One row serves for every scanline.
    std::vector<JSAMPLE> row(size_t(width) * 3, 128);
    // The library advances next_scanline with each row written. jpeg_finish_compress treats a
    // picture with missing rows as a fatal error.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Closing flushes the last buffered bytes, so a full disk can still show up here.
    return std::fclose(file) == 0;
}

// A 4 x 2 GIF: colour 1 (red) on the left half, transparent colour 0 on the right.
bool WriteCodecGif(const std::string& path)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif)
        return false;
    GifColorType colours[2] = {{0, 0, 0}, {255, 0, 0}};
    // The library wants a colour count that is a power of two. The screen descriptor takes its own
    // copy of the map, so this one is freed below on success and failure alike.
    ColorMapObject* map = GifMakeMapObject(2, colours);
    bool ok = EGifPutScreenDesc(gif, 4, 2, 1, 0, map) == GIF_OK;
    // The control block applies to the image that follows it, so it is written before the image
    // descriptor.
    GraphicsControlBlock control{};
    control.TransparentColor = 0;
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK;
    ok = ok && EGifPutImageDesc(gif, 0, 0, 4, 2, false, nullptr) == GIF_OK;
    // Columns 0 and 1 are red, columns 2 and 3 transparent.
    GifPixelType line[4] = {1, 1, 0, 0};
    for (int y = 0; y < 2 && ok; ++y)
        ok = EGifPutLine(gif, line, 4) == GIF_OK;
    GifFreeMapObject(map);
    // The close comes first in the expression so that the file is closed even when an earlier step
    // failed.
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

}  // namespace

TEST(ImageFileCodecs, JpegDensityBecomesTheResolution)
{
    struct Case {
        int unit;
        int density;
        float dpi;
    };
    // 100 dots per cm are 100 x 2.54 = 254 dpi. Unit 0 gives only a pixel aspect ratio, so the
    // loader has to fall back to 96.
    const Case cases[] = {{1, 300, 300.0f}, {2, 100, 254.0f}, {0, 1, 96.0f}};
    for (const Case& c : cases) {
        const std::string path = ::testing::TempDir() + "codec_density.jpg";
        ASSERT_TRUE(WriteCodecJpeg(path, 30, 20, c.unit, c.density));
        GpImage* image = nullptr;
        ASSERT_EQ(GdipLoadImageFromFile(CodecWide(path).c_str(), &image), Gdiplus::Ok) << c.unit;
        UINT width = 0, height = 0;
        Gdiplus::REAL dpi = 0;
        GdipGetImageWidth(image, &width);
        GdipGetImageHeight(image, &height);
        GdipGetImageHorizontalResolution(image, &dpi);
        EXPECT_EQ(width, 30u);
        EXPECT_EQ(height, 20u);
        EXPECT_NEAR(dpi, c.dpi, 0.01) << c.unit;
        Gdiplus::ARGB pixel = 0;
        GdipBitmapGetPixel(static_cast<GpBitmap*>(image), 5, 5, &pixel);
        EXPECT_EQ(pixel >> 24, 0xFFu);
        // JPEG is lossy, so the grey may be off by a few steps from 128.
        EXPECT_NEAR(int((pixel >> 16) & 0xFF), 128, 3);
        GdipDisposeImage(image);
        std::remove(path.c_str());
    }
}

TEST(ImageFileCodecs, GifFirstFrameKeepsItsTransparency)
{
    const std::string path = ::testing::TempDir() + "codec_frame.gif";
    ASSERT_TRUE(WriteCodecGif(path));
    GpImage* image = nullptr;
    ASSERT_EQ(GdipLoadImageFromFile(CodecWide(path).c_str(), &image), Gdiplus::Ok);
    UINT width = 0;
    Gdiplus::REAL dpi = 0;
    GdipGetImageWidth(image, &width);
    GdipGetImageHorizontalResolution(image, &dpi);
    EXPECT_EQ(width, 4u);
    EXPECT_FLOAT_EQ(dpi, 96.0f);
    Gdiplus::ARGB pixel = 0;
    GdipBitmapGetPixel(static_cast<GpBitmap*>(image), 0, 1, &pixel);
    EXPECT_EQ(pixel, 0xFFFF0000u);
    GdipBitmapGetPixel(static_cast<GpBitmap*>(image), 3, 1, &pixel);
    // Only the alpha is checked; the colour beneath a transparent pixel is left open.
    EXPECT_EQ(pixel >> 24, 0u);
    GdipDisposeImage(image);

    // A GIF cut short is refused.
    FILE* file = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    std::string bytes;
    {
        // The whole file is read into memory first, because opening it with "wb" below empties it.
        FILE* in = std::fopen(path.c_str(), "rb");
        char buffer[256];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            bytes.append(buffer, got);
        std::fclose(in);
    }
    FILE* out = std::fopen(path.c_str(), "wb");
    // Half the bytes leave out at least the trailer that ends a GIF.
    std::fwrite(bytes.data(), 1, bytes.size() / 2, out);
    std::fclose(out);
    // The pointer still holds the disposed image. Clearing it lets the last check show that a
    // failed load hands out no image.
    image = nullptr;
    EXPECT_NE(GdipLoadImageFromFile(CodecWide(path).c_str(), &image), Gdiplus::Ok);
    EXPECT_EQ(image, nullptr);
    std::remove(path.c_str());
}

}  // namespace image_file_codecs_test
