// The image loader reading the picture files a score places (PNG with its
// resolution, 1-bit TIFF, BMP, placeable metafiles, refusing damaged ones),
// the metafile player mapping through window and viewport extents, and the
// PostScript passthrough question of the printers.
#include "win32/gdiplus_flat.h"
#include "win32/wingdi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/placed_image_fixtures.h"

namespace image_file_loading_test {

namespace {

using namespace placed_image_fixtures;

std::u16string ImageLoadWide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Owns the loaded image and disposes of it when the scope ends. A copy would dispose of the same
// image twice, so it is passed by reference. The starting values read as a failed load.
struct LoadedImage {
    GpImage* image = nullptr;
    Gdiplus::Status status = Gdiplus::GenericError;
    ~LoadedImage()
    {
        if (image)
            GdipDisposeImage(image);
    }
};

// ASSERT_TRUE can only leave a void function, so the result travels through the last parameter. If
// the fixture cannot be written, the status stays GenericError and a caller expecting Ok stops
// too. The file is removed straight after the load, so later pixel reads cannot open it by name
// again.
void LoadImageFixture(const std::string& name, const Bytes& bytes, LoadedImage& out)
{
    const std::string path = ::testing::TempDir() + name;
    ASSERT_TRUE(WritePlacedFixture(path, bytes));
    out.status = GdipLoadImageFromFile(ImageLoadWide(path).c_str(), &out.image);
    std::remove(path.c_str());
}

Gdiplus::ARGB ImagePixel(GpImage* image, int x, int y)
{
    // The call's status is dropped. The zero start makes a read that stores nothing look like a
    // transparent pixel, which the opaque colours expected below would not match.
    Gdiplus::ARGB pixel = 0;
    GdipBitmapGetPixel(static_cast<GpBitmap*>(image), x, y, &pixel);
    return pixel;
}

}  // namespace

TEST(ImageFileLoading, BitmapFilesGiveTheirSizeAndResolution)
{
    struct Case {
        const char* name;
        Bytes bytes;
        UINT width;
        UINT height;
        float dpi;
    };
    // BMP keeps its resolution in pixels per metre: 3780 x 0.0254 is 96.01 dpi, within the
    // tolerance below. Files with a resolution of 0 are expected to come out at 96.
    const Case cases[] = {
        {"loading_300.png", MakePngGray1(30, 15, 300), 30, 15, 300},
        {"loading_plain.png", MakePngGray1(8, 4, 0), 8, 4, 96},
        {"loading_1bit.tif", MakeTiff1Bit(20, 10, 200), 20, 10, 200},
        {"loading_96.bmp", MakeBmp24(10, 40, 3780, 0x336699), 10, 40, 96},
        {"loading_zero.bmp", MakeBmp24(3, 2, 0, 0x336699), 3, 2, 96},
    };
    for (const Case& c : cases) {
        LoadedImage loaded;
        LoadImageFixture(c.name, c.bytes, loaded);
        ASSERT_EQ(loaded.status, Gdiplus::Ok) << c.name;
        UINT width = 0, height = 0;
        Gdiplus::REAL dpiX = 0, dpiY = 0;
        GdipGetImageWidth(loaded.image, &width);
        GdipGetImageHeight(loaded.image, &height);
        GdipGetImageHorizontalResolution(loaded.image, &dpiX);
        GdipGetImageVerticalResolution(loaded.image, &dpiY);
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
        // The tolerance takes up the rounding of formats that store whole pixels per metre, such
        // as PNG and BMP.
        EXPECT_NEAR(dpiX, c.dpi, 0.05) << c.name;
        EXPECT_NEAR(dpiY, c.dpi, 0.05) << c.name;
    }
}

TEST(ImageFileLoading, PixelsComeThroughUnchanged)
{
    LoadedImage tiff;
    LoadImageFixture("loading_pixels.tif", MakeTiff1Bit(16, 4, 72), tiff);
    ASSERT_EQ(tiff.status, Gdiplus::Ok);
    EXPECT_EQ(ImagePixel(tiff.image, 3, 0), 0xFF000000u);  // the black first row
    EXPECT_EQ(ImagePixel(tiff.image, 3, 2), 0xFFFFFFFFu);

    LoadedImage bmp;
    LoadImageFixture("loading_pixels.bmp", MakeBmp24(5, 3, 2835, 0x336699), bmp);
    ASSERT_EQ(bmp.status, Gdiplus::Ok);
    // The three colour bytes differ, so swapped channels would show as 0xFF996633. A row of 5
    // pixels has 15 bytes and is padded to 16, which makes the last pixel of another row depend on
    // the right row length.
    EXPECT_EQ(ImagePixel(bmp.image, 4, 2), 0xFF336699u);

    LoadedImage png;
    LoadImageFixture("loading_pixels.png", MakePngGray1(9, 3, 150), png);
    ASSERT_EQ(png.status, Gdiplus::Ok);
    // Column 8 is the ninth pixel; at one bit per pixel it lies in the second byte of its row.
    EXPECT_EQ(ImagePixel(png.image, 8, 2), 0xFFFFFFFFu);
}

TEST(ImageFileLoading, PlaceableMetafileIsPlayedAtNinetySixDpi)
{
    // One inch by half an inch at 1440 units per inch: 96 x 48 pixels, the
    // left half filled blue.
    const Bytes body = MakeMetafileBody(0, 0, 1440, 720, 0, 0, 720, 720, 0x00FF0000);
    LoadedImage loaded;
    LoadImageFixture("loading_picture.wmf", MakePlaceableMetafile(0, 0, 1440, 720, 1440, body), loaded);
    ASSERT_EQ(loaded.status, Gdiplus::Ok);
    UINT width = 0, height = 0;
    GdipGetImageWidth(loaded.image, &width);
    GdipGetImageHeight(loaded.image, &height);
    EXPECT_EQ(width, 96u);
    EXPECT_EQ(height, 48u);
    // The rectangle ends at 720 of 1440 units, which is pixel 48 of 96. Column 10 lies inside it
    // and column 80 outside.
    EXPECT_EQ(ImagePixel(loaded.image, 10, 24), 0xFF0000FFu);
    EXPECT_EQ(ImagePixel(loaded.image, 80, 24) >> 24, 0u) << "outside the rectangle nothing is drawn";
}

TEST(ImageFileLoading, DamagedFilesAreRefusedWithoutHarm)
{
    // 40 rows of 40 x 3 = 120 bytes need 4800 bytes of pixels, so a file of 200 bytes ends early
    // in the picture.
    Bytes shortBmp = MakeBmp24(40, 40, 3780, 0);
    shortBmp.resize(200);
    Bytes hugeBmp = MakeBmp24(2, 2, 3780, 0);
    // Bytes 18 to 21 hold the width, low byte first, which becomes 0x7FFFFFFF. Three bytes for
    // each pixel of such a row no longer fit in 32 bits.
    hugeBmp[18] = 0xFF;
    hugeBmp[19] = 0xFF;
    hugeBmp[20] = 0xFF;
    hugeBmp[21] = 0x7F;
    Bytes shortPng = MakePngGray1(64, 64, 300);
    shortPng.resize(shortPng.size() / 2);
    // The fifth argument is the units per inch. Zero would make the size in pixels a division by
    // zero.
    Bytes zeroUnits = MakePlaceableMetafile(0, 0, 100, 100, 0, MakeMetafileBody(0, 0, 100, 100, 0, 0, 50, 50, 0));
    // The placeable header takes 22 bytes and the metafile header 18, so the first record's size
    // field starts at 22 + 18. Its low half becomes 0x7FFF, at least 32767 words.
    Bytes brokenRecord = MakePlaceableMetafile(0, 0, 100, 100, 100, MakeMetafileBody(0, 0, 100, 100, 0, 0, 50, 50, 0));
    brokenRecord[22 + 18] = 0xFF;  // the first record claims far more words than there are
    brokenRecord[22 + 19] = 0x7F;
    const std::pair<const char*, Bytes> cases[] = {
        {"damaged_short.bmp", shortBmp},   {"damaged_huge.bmp", hugeBmp},
        {"damaged_short.png", shortPng},   {"damaged_units.wmf", zeroUnits},
        {"damaged_record.wmf", brokenRecord}, {"damaged_unknown.bin", Bytes{'x', 'y', 'z', 'w', 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        LoadedImage loaded;
        LoadImageFixture(c.first, c.second, loaded);
        EXPECT_NE(loaded.status, Gdiplus::Ok) << c.first;
        // A refused file must leave the pointer null; otherwise the destructor would dispose of an
        // image that was never handed over.
        EXPECT_EQ(loaded.image, nullptr) << c.first;
    }
}

TEST(MetafilePlayer, RecordsAreMappedThroughTheViewport)
{
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    HBITMAP bitmap = CreateBitmap(100, 100, 1, 32, nullptr);
    ASSERT_NE(bitmap, nullptr);
    HGDIOBJ kept = SelectObject(dc, bitmap);
    RECT all{0, 0, 100, 100};
    // The bitmap is created without initial pixels, so it is painted white to give the later
    // checks a known background.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

    // The metafile's own window is 0..1000 both ways; its rectangle covers
    // the lower right quarter, and the viewport is the 40 x 40 square at (20, 20).
    const Bytes body = MakeMetafileBody(0, 0, 1000, 1000, 500, 500, 1000, 1000, 0x000000FF);
    HMETAFILE metafile = SetMetaFileBitsEx(UINT(body.size()), body.data());
    ASSERT_NE(metafile, nullptr);
    // The mapping mode is set first, because the extent calls have no effect in MM_TEXT.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1000, 1000, nullptr);
    SetViewportExtEx(dc, 40, 40, nullptr);
    // 1000 units map to 40 pixels from 20 on. The rectangle's edges at 500 and 1000 land at 20 +
    // 20 = 40 and 20 + 40 = 60.
    SetViewportOrgEx(dc, 20, 20, nullptr);
    EXPECT_TRUE(PlayMetaFile(dc, metafile));
    // GetPixel takes logical coordinates, so the origin and mode go back to plain pixels before
    // the checks.
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SetMapMode(dc, MM_TEXT);
    EXPECT_EQ(GetPixel(dc, 50, 50), RGB(255, 0, 0));
    // Inside the viewport, which runs from 20 to 60, but before the rectangle's start at 40.
    EXPECT_EQ(GetPixel(dc, 30, 30), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 70, 70), RGB(255, 255, 255)) << "past the viewport";
    EXPECT_TRUE(DeleteMetaFile(metafile));
    // The handle is gone after the first call, and a second delete has to notice that.
    EXPECT_FALSE(DeleteMetaFile(metafile));

    // Longer than the 18-byte metafile header, so it is refused for its content. The next call
    // passes good bytes but fewer than a header needs.
    const BYTE junk[20] = {9, 9, 9};
    EXPECT_EQ(SetMetaFileBitsEx(sizeof junk, junk), nullptr);
    EXPECT_EQ(SetMetaFileBitsEx(10, body.data()), nullptr);
    // A bitmap cannot be deleted while it is selected into a device context, so the earlier one
    // goes back first.
    SelectObject(dc, kept);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(MetafilePlayer, OnlyPostScriptPrintersTakeWholePostScriptDocuments)
{
    const std::string psPath = ::testing::TempDir() + "passthrough_query.ps";
    const std::string pdfPath = ::testing::TempDir() + "passthrough_query.pdf";
    HDC ps = CreateDCA(nullptr, "Cambrel PostScript Printer", psPath.c_str(), nullptr);
    HDC pdf = CreateDCA(nullptr, "Cambrel Office Printer", pdfPath.c_str(), nullptr);
    ASSERT_NE(ps, nullptr);
    ASSERT_NE(pdf, nullptr);
    // QUERYESCSUPPORT takes the number of the escape asked about as its input data, which is why
    // its address is passed.
    const int asked = POSTSCRIPT_PASSTHROUGH;
    EXPECT_EQ(Escape(ps, QUERYESCSUPPORT, sizeof asked, reinterpret_cast<LPCSTR>(&asked), nullptr), 1);
    EXPECT_EQ(Escape(pdf, QUERYESCSUPPORT, sizeof asked, reinterpret_cast<LPCSTR>(&asked), nullptr), 0);
    // The contexts are deleted before their output files are removed, so that ending a printer
    // cannot write to a path already cleaned up.
    DeleteDC(ps);
    DeleteDC(pdf);
    std::remove(psPath.c_str());
    std::remove(pdfPath.c_str());
}

}  // namespace image_file_loading_test
