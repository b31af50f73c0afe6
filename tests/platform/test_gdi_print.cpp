// Printer device contexts of the graphics stand-in: PDF and PostScript
// files, pages, the PostScript escape and the abort procedure.
#include "win32/wingdi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gdi_test_surface.h"
#include "support/outside_tools.h"

namespace gdi_print_test {

namespace {

std::string TempFile(const char* name)
{
    std::string path = ::testing::TempDir() + name;
    std::remove(path.c_str());
    return path;
}

// Sends one chunk through the PostScript escape: the count, then the bytes.
int SendPostScript(HDC dc, const std::string& text)
{
    std::string buffer(2, '\0');
    buffer[0] = char(text.size() & 0xFF);
    buffer[1] = char(text.size() >> 8);
    buffer += text;
    return Escape(dc, POSTSCRIPT_DATA, int(buffer.size()), buffer.data(), nullptr);
}

TEST(GdiPrint, PrinterHasSixHundredDotsPerInch)
{
    HDC dc = CreateDCA(nullptr, "Cambrel Office Printer", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 600);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 5100);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 6600);
    EXPECT_EQ(GetObjectType(dc), DWORD(OBJ_DC));
    EXPECT_EQ(ReleaseDC(nullptr, dc), 0);  // made by CreateDCA, deleted by DeleteDC
    EXPECT_TRUE(DeleteDC(dc));
    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    DeleteDC(screen);
    EXPECT_EQ(CreateDCA(nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST(GdiPrint, PdfHasOnePagePerStartPage)
{
    std::string path = TempFile("gdi_print_pages.pdf");
    HDC dc = CreateDCA(nullptr, "Cambrel Office Printer", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    DOCINFOA info{sizeof(DOCINFOA), "Three pages", path.c_str(), nullptr, 0};
    EXPECT_EQ(StartPage(dc), SP_ERROR);  // no job yet
    ASSERT_GT(StartDocA(dc, &info), 0);
    EXPECT_EQ(StartDocA(dc, &info), SP_ERROR);  // one job at a time
    for (int page = 0; page < 3; ++page) {
        ASSERT_GT(StartPage(dc), 0);
        HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_BRUSH));
        Rectangle(dc, 600, 600, 1800 + page * 300, 1200);
        Ellipse(dc, 600, 1500, 3000, 3000);
        MoveToEx(dc, 0, 0, nullptr);
        LineTo(dc, 5100, 6600);
        RECT r{100, 100, 200, 200};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        TextOutA(dc, 600, 4000, "Cambrel", 7);
        SelectObject(dc, old);
        // A page has no pixels to hand out, and asking leaves it whole.
        int width = 0;
        EXPECT_EQ(StvGdiGetSurfacePixels(dc, &width, nullptr, nullptr), nullptr);
        EXPECT_FALSE(StvGdiWritePng(dc, (::testing::TempDir() + "gdi_page.png").c_str()));
        EXPECT_EQ(SetPixel(dc, 10, 10, RGB(1, 2, 3)), RGB(1, 2, 3));
        ASSERT_GT(EndPage(dc), 0);
    }
    // Nothing is written over the target until the job ends.
    EXPECT_TRUE(ReadWholeFile(path).empty());
    ASSERT_GT(EndDoc(dc), 0);
    std::string pdf = ReadWholeFile(path);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_EQ(PdfPageCount(path), 3);
    EXPECT_EQ(Escape(dc, POSTSCRIPT_DATA, 4, "\x02\x00ab", nullptr), 0);  // a PDF printer takes none
    EXPECT_TRUE(DeleteDC(dc));
    std::remove(path.c_str());
}

TEST(GdiPrint, PostScriptEscapeBytesAppearVerbatim)
{
    std::string path = TempFile("gdi_print_escape.ps");
    HDC dc = CreateDCA(nullptr, "Cambrel PostScript Printer", path.c_str(), nullptr);
    ASSERT_NE(dc, nullptr);
    int query = POSTSCRIPT_DATA;
    EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof query, reinterpret_cast<LPCSTR>(&query), nullptr), 1);
    EXPECT_EQ(SendPostScript(dc, "1 0 0 setrgbcolor\n"), SP_ERROR);  // before the job
    DOCINFOA info{sizeof(DOCINFOA), "Escapes", nullptr, nullptr, 0};  // the device context's file
    ASSERT_GT(StartDocA(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    const std::string first = "%StvMark newpath 10 10 moveto 200 200 lineto stroke\n";
    EXPECT_EQ(SendPostScript(dc, first), int(first.size()));
    HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 600, 600, 1200, 1200);  // GDI drawing between the escapes
    SelectObject(dc, old);
    const std::string second = "(bytes \x01\x7f kept) pop\n";
    EXPECT_EQ(SendPostScript(dc, second), int(second.size()));
    // A count larger than the buffer is refused.
    EXPECT_EQ(Escape(dc, POSTSCRIPT_DATA, 4, "\x09\x00ab", nullptr), SP_ERROR);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    std::string ps = ReadWholeFile(path);
    EXPECT_EQ(ps.substr(0, 4), "%!PS");
    size_t at = ps.find(first);
    ASSERT_NE(at, std::string::npos);
    size_t drawing = ps.find("%%BeginDocument", at);
    size_t then = ps.find(second);
    ASSERT_NE(then, std::string::npos);
    EXPECT_LT(at, drawing);  // in the order they were made
    EXPECT_LT(drawing, then);
    EXPECT_NE(ps.find("%%Page: 2 2"), std::string::npos);
    EXPECT_NE(ps.find("%%Pages: 2"), std::string::npos);
    DeleteDC(dc);
    std::remove(path.c_str());
}

BOOL CALLBACK StopPrinting(HDC, int)
{
    return FALSE;
}

TEST(GdiPrint, AbortLeavesTheOldFileInPlace)
{
    std::string path = TempFile("gdi_print_abort.pdf");
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("old", f);
        std::fclose(f);
    }
    HDC dc = CreateDCA(nullptr, "Cambrel Office Printer", nullptr, nullptr);
    DOCINFOA info{sizeof(DOCINFOA), "Stopped", path.c_str(), nullptr, 0};
    ASSERT_GT(SetAbortProc(dc, StopPrinting), 0);
    ASSERT_GT(StartDocA(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_EQ(EndPage(dc), SP_APPABORT);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);  // the job is gone
    EXPECT_EQ(ReadWholeFile(path), "old");
    // A job into a folder that does not exist fails at once.
    DOCINFOA nowhere{sizeof(DOCINFOA), "Nowhere", "/nonexistent-folder/out.pdf", nullptr, 0};
    EXPECT_EQ(StartDocA(dc, &nowhere), SP_ERROR);
    DeleteDC(dc);
    std::remove(path.c_str());
}

}  // namespace

}  // namespace gdi_print_test
