// Drawing on a printed page reaches the PDF in few operations: lines of one
// pen become one stroke, characters of one font one run, staves of one shape
// one form placed at each. The page looks as
// if every call had been drawn on its own, in order: what the tests read
// back through pdftoppm, with whatever came between the lines and the
// characters (a fill, another pen, a clip, the end of the page).
#include "win32/wingdi.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "gdi_test_surface.h"

namespace gdi_batch_test {

namespace {

std::string TempFile(const char* name)
{
    std::string path = ::testing::TempDir() + name;
    std::remove(path.c_str());
    return path;
}

// A printer device context with a PDF job and its first page open.
class PdfPage {
public:
    explicit PdfPage(const std::string& path) : path_(path)
    {
        dc = CreateDCA(nullptr, "Cambrel Office Printer", nullptr, nullptr);
        DOCINFOA info{sizeof(DOCINFOA), "Batched drawing", path_.c_str(), nullptr, 0};
        ok = dc && StartDocA(dc, &info) > 0 && StartPage(dc) > 0;
    }
    ~PdfPage()
    {
        if (dc)
            DeleteDC(dc);
    }
    bool Finish() { return EndPage(dc) > 0 && EndDoc(dc) > 0; }

    HDC dc = nullptr;
    bool ok = false;

private:
    std::string path_;
};

// A grey image of the PDF's first page at 60 dots per inch (10 printer
// units a pixel), from pdftoppm.
struct GreyPage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
    int At(int deviceX, int deviceY) const
    {
        const int x = deviceX / 10, y = deviceY / 10;
        return x >= 0 && y >= 0 && x < width && y < height ? pixels[size_t(y) * size_t(width) + size_t(x)] : -1;
    }
};

GreyPage Render(const std::string& pdf)
{
    GreyPage page;
    const std::string stem = pdf + "-grey";
    const std::string command = "pdftoppm -gray -r 60 -singlefile -f 1 -l 1 '" + pdf + "' '" + stem + "'";
    if (std::system(command.c_str()) != 0)
        return page;
    std::ifstream in(stem + ".pgm", std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> page.width >> page.height >> maximum;
    in.get();
    if (magic != "P5" || maximum != 255 || page.width <= 0 || page.height <= 0)
        return GreyPage{};
    page.pixels.resize(size_t(page.width) * size_t(page.height));
    in.read(reinterpret_cast<char*>(page.pixels.data()), std::streamsize(page.pixels.size()));
    return in ? page : GreyPage{};
}

// How often each operator stands in the PDF's page content: the streams
// that inflate to plain text, split into words.
int CountOperator(const std::string& pdf, const std::string& op)
{
    std::ifstream in(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int count = 0;
    for (size_t at = bytes.find("stream\n"); at != std::string::npos; at = bytes.find("stream\n", at + 1)) {
        if (at >= 3 && bytes.compare(at - 3, 3, "end") == 0)
            continue;
        const size_t start = at + 7;
        const size_t end = bytes.find("endstream", start);
        if (end == std::string::npos)
            break;
        std::string text;
        z_stream z{};
        if (inflateInit(&z) != Z_OK)
            continue;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + start));
        z.avail_in = uInt(end - start);
        char chunk[4096];
        int status = Z_OK;
        while (status == Z_OK) {
            z.next_out = reinterpret_cast<Bytef*>(chunk);
            z.avail_out = sizeof chunk;
            status = inflate(&z, Z_NO_FLUSH);
            text.append(chunk, sizeof chunk - z.avail_out);
        }
        inflateEnd(&z);
        bool plain = status == Z_STREAM_END;
        for (const char c : text)
            plain = plain && (c == '\n' || c == '\r' || c == '\t' || (c >= 0x20 && c < 0x7F));
        if (!plain)
            continue;
        std::istringstream words(text);
        for (std::string word; words >> word;)
            count += word == op ? 1 : 0;
    }
    return count;
}

void Line(HDC dc, int x1, int y1, int x2, int y2)
{
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

}  // namespace

TEST(GdiBatch, LinesOfOnePenBecomeOneStrokeAndLinesOfTwoAlternatingPensStayApart)
{
    struct Case {
        bool alternate;
        int strokes;
    };
    for (const Case& c : {Case{false, 1}, Case{true, 200}}) {
        const std::string path = TempFile(c.alternate ? "gdi_batch_two_pens.pdf" : "gdi_batch_one_pen.pdf");
        {
            PdfPage page(path);
            ASSERT_TRUE(page.ok);
            HPEN thick = CreatePen(PS_SOLID, 20, kBlack);
            HPEN thin = CreatePen(PS_SOLID, 10, kBlack);
            HGDIOBJ old = SelectObject(page.dc, thick);
            for (int i = 0; i < 200; ++i) {
                if (c.alternate)
                    SelectObject(page.dc, i % 2 ? thin : thick);
                Line(page.dc, 500, 500 + 25 * i, 4500, 500 + 25 * i);
            }
            SelectObject(page.dc, old);
            DeleteObject(thick);
            DeleteObject(thin);
            ASSERT_TRUE(page.Finish());
        }
        EXPECT_EQ(CountOperator(path, "S"), c.strokes) << c.alternate;
        // Every line is on the page: dark along its row, white between.
        const GreyPage grey = Render(path);
        ASSERT_GT(grey.width, 0);
        for (int i = 0; i < 200; i += 37) {
            EXPECT_LT(grey.At(2500, 500 + 25 * i), 128) << i;
            EXPECT_EQ(grey.At(4700, 500 + 25 * i), 255) << i;
        }
    }
}

// Staves of one shape: their five lines are drawn once, as a form the PDF
// holds once, and placed at each staff; a staff of another length, seen
// once, is drawn as lines. Every line shows where it was drawn.
TEST(GdiBatch, RepeatedStavesAreDrawnOnceAndPlaced)
{
    const std::string path = TempFile("gdi_batch_staves.pdf");
    constexpr int kStaves = 12;
    const auto lineY = [](int staff, int line) { return 600 + 400 * staff + 40 * line; };
    {
        PdfPage page(path);
        ASSERT_TRUE(page.ok);
        HPEN pen = CreatePen(PS_SOLID, 10, kBlack);
        HGDIOBJ old = SelectObject(page.dc, pen);
        for (int staff = 0; staff < kStaves; ++staff)
            for (int line = 0; line < 5; ++line)
                Line(page.dc, 500, lineY(staff, line), 4500, lineY(staff, line));
        for (int line = 0; line < 5; ++line)
            Line(page.dc, 500, lineY(kStaves, line), 2500, lineY(kStaves, line));
        SelectObject(page.dc, old);
        DeleteObject(pen);
        ASSERT_TRUE(page.Finish());
    }
    EXPECT_EQ(CountOperator(path, "Do"), kStaves);
    EXPECT_EQ(CountOperator(path, "m"), 5 + 5);  // the form's lines and the short staff's
    const GreyPage grey = Render(path);
    ASSERT_GT(grey.width, 0);
    for (int staff = 0; staff <= kStaves; ++staff) {
        for (int line = 0; line < 5; ++line) {
            EXPECT_LT(grey.At(2000, lineY(staff, line)), 128) << staff << " " << line;
            if (line < 4)
                EXPECT_EQ(grey.At(2000, lineY(staff, line) + 20), 255) << staff << " " << line;
        }
        EXPECT_EQ(grey.At(2000, lineY(staff, 4) + 150), 255) << staff;
        EXPECT_EQ(grey.At(4700, lineY(staff, 2)), 255) << staff;
        EXPECT_EQ(grey.At(3500, lineY(staff, 2)), staff < kStaves ? 0 : 255) << staff;
    }
}

TEST(GdiBatch, OpaqueTextBesideLinesKeepsOneFillAndCoversOnlyWhatLiesUnderIt)
{
    const std::string path = TempFile("gdi_batch_opaque_text.pdf");
    HFONT font = CreateFontW(-150, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"DejaVu Sans");
    {
        PdfPage page(path);
        ASSERT_TRUE(page.ok);
        HPEN black = CreatePen(PS_SOLID, 20, kBlack);
        HGDIOBJ oldPen = SelectObject(page.dc, black);
        HGDIOBJ oldFont = SelectObject(page.dc, font);
        SetBkMode(page.dc, OPAQUE);
        SetBkColor(page.dc, RGB(255, 255, 255));
        SetTextColor(page.dc, kBlack);
        // Forty rows, each a line on the left and a word on the right with
        // its white background: nothing of one touches the other.
        for (int row = 0; row < 40; ++row) {
            Line(page.dc, 300, 300 + 150 * row, 2000, 300 + 150 * row);
            TextOutW(page.dc, 2600, 240 + 150 * row, u"word", 4);
        }
        // A word over a line drawn before it hides the line under its
        // background; a line drawn after it lies on top.
        Line(page.dc, 300, 6500, 5000, 6500);
        TextOutW(page.dc, 1000, 6420, u"MMMM", 4);
        Line(page.dc, 3000, 6300, 3000, 6800);
        SelectObject(page.dc, oldFont);
        SelectObject(page.dc, oldPen);
        DeleteObject(black);
        ASSERT_TRUE(page.Finish());
    }
    DeleteObject(font);
    // The forty backgrounds are one fill, the forty lines one stroke.
    EXPECT_LE(CountOperator(path, "f"), 3);
    EXPECT_LE(CountOperator(path, "S"), 3);
    const GreyPage grey = Render(path);
    ASSERT_GT(grey.width, 0);
    for (int row = 0; row < 40; row += 13)
        EXPECT_LT(grey.At(1000, 300 + 150 * row), 128) << row;  // every line is there
    // Inside the word's background the earlier line is gone between letters.
    int lineShown = 0;
    for (int x = 1000; x < 1400; x += 10)
        lineShown += grey.At(x, 6500) < 128 ? 1 : 0;
    EXPECT_LT(lineShown, 40);
    EXPECT_LT(grey.At(4500, 6500), 128);  // beside the word the line stands
    EXPECT_LT(grey.At(3000, 6700), 128);  // the later line lies on top
}

TEST(GdiBatch, WhatFollowsKeptDrawingLandsOnTopOfIt)
{
    const std::string path = TempFile("gdi_batch_order.pdf");
    HFONT font = CreateFontW(-400, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"DejaVu Sans");
    {
        PdfPage page(path);
        ASSERT_TRUE(page.ok);
        HPEN black = CreatePen(PS_SOLID, 40, kBlack);
        HPEN blue = CreatePen(PS_SOLID, 40, kBlue);
        HGDIOBJ oldPen = SelectObject(page.dc, black);
        // Lines, then a white box over their left half: the box hides them.
        for (int y = 600; y <= 1400; y += 200)
            Line(page.dc, 500, y, 4500, y);
        RECT box{400, 500, 2500, 1500};
        FillRect(page.dc, &box, HBRUSH(GetStockObject(WHITE_BRUSH)));
        // A black line, then a blue one across it: blue where they cross.
        Line(page.dc, 500, 2000, 4500, 2000);
        SelectObject(page.dc, blue);
        Line(page.dc, 2500, 1800, 2500, 2200);
        // Characters, then a white box over them.
        HGDIOBJ oldFont = SelectObject(page.dc, font);
        SetBkMode(page.dc, TRANSPARENT);
        SetTextColor(page.dc, kBlack);
        for (int i = 0; i < 8; ++i)
            TextOutW(page.dc, 500 + 300 * i, 2600, u"H", 1);
        RECT cover{400, 2500, 1700, 3200};
        FillRect(page.dc, &cover, HBRUSH(GetStockObject(WHITE_BRUSH)));
        // Lines inside a clip, then without it.
        SelectObject(page.dc, black);
        IntersectClipRect(page.dc, 500, 3400, 2500, 4000);
        Line(page.dc, 500, 3600, 4500, 3600);
        SelectClipRgn(page.dc, nullptr);
        Line(page.dc, 500, 3800, 4500, 3800);
        SelectObject(page.dc, oldFont);
        SelectObject(page.dc, oldPen);
        DeleteObject(black);
        DeleteObject(blue);
        ASSERT_TRUE(page.Finish());
    }
    DeleteObject(font);
    const GreyPage grey = Render(path);
    ASSERT_GT(grey.width, 0);
    EXPECT_EQ(grey.At(1500, 1000), 255);  // hidden by the box
    EXPECT_LT(grey.At(3500, 1000), 128);  // beside it
    const int crossing = grey.At(2500, 2000);
    EXPECT_GT(crossing, 10);    // blue over black reads lighter than black
    EXPECT_LT(crossing, 100);   // and darker than red would
    EXPECT_LT(grey.At(3500, 2000), 10);
    int inkHidden = 0, inkShown = 0;
    for (int x = 500; x < 2900; x += 10)
        for (int y = 2600; y < 3000; y += 10)
            (x < 1700 ? inkHidden : inkShown) += grey.At(x, y) < 128 ? 1 : 0;
    EXPECT_EQ(inkHidden, 0);
    EXPECT_GT(inkShown, 0);
    EXPECT_LT(grey.At(1500, 3600), 128);  // inside the clip
    EXPECT_EQ(grey.At(3500, 3600), 255);  // clipped away
    EXPECT_LT(grey.At(3500, 3800), 128);  // drawn after the clip went
}

}  // namespace gdi_batch_test
