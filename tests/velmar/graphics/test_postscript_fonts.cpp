// Fonts in PostScript output: the selection line, Printer Font Binary
// programs written without their segment heads, and the selection of the
// current font during a job (its name, download and scaled selection).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/graphics_state_guard.h"
#include "support/outside_tools.h"
#include "test_postscript_capture.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/graphics/context_font_state.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/records/font_table.h"

namespace postscript_fonts_test {

namespace {

// Builds one Printer Font Binary segment: the byte 0x80, the type, the length as four bytes with
// the lowest first, then the data. Segment(1, "abc") gives 80 01 03 00 00 00 61 62 63, nine bytes
// in all.
std::vector<uint8_t> Segment(uint8_t type, const std::string& data)
{
    std::vector<uint8_t> b = {0x80, type};
    const size_t n = data.size();
    for (int shift = 0; shift < 32; shift += 8)
        b.push_back(uint8_t((n >> shift) & 0xFF));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Joins segments without anything between them, since each segment's length alone tells where the
// next one starts.
std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The end marker consists of these two bytes only and has no length, so Segment() cannot build it.
const std::vector<uint8_t> kEndSegment = {0x80, 0x03};

}  // namespace

TEST(PostScriptFontSelection, AReencodedFontIsFoundScaledAndSet)
{
    PostScriptCapture capture;
    // With the last argument true, the base font is re-encoded under the first name, so both names
    // are written. With false, as in the next test, only the base name is used and looked up with
    // ff.
    PostScriptGraphicsContext.SelectFont("Times-RomanStvANSI", "Times-Roman", 12.0f, true);
    EXPECT_EQ(capture.text, "/Times-Roman /Times-RomanStvANSI ANSIEncodedFont 12 scf stf\r\n\r\n");
}

TEST(PostScriptFontSelection, SizesKeepAtMostSixDecimalsAndOwnEncodingsAreFound)
{
    PostScriptCapture capture;
    PostScriptGraphicsContext.SelectFont("SymStvANSI", "Sym", 10.5f, false);
    EXPECT_EQ(capture.text, "/Sym ff 10.5 scf stf\r\n\r\n");
    capture.Clear();
    // The size is cut to six decimals, and trailing zeros are dropped as well, which is why 10.5
    // above is not written as 10.500000.
    PostScriptGraphicsContext.SelectFont("SymStvANSI", "Sym", 11.3333333f, false);
    EXPECT_EQ(capture.text, "/Sym ff 11.333333 scf stf\r\n\r\n");
}

TEST(PostScriptFontPrograms, TheDataPartsOfTheSegmentsAreWrittenBackToBack)
{
    PostScriptCapture capture;
    // The binary data itself contains 0x80. The reader must go by the segment's length and not
    // search for the next 0x80, or it would take this data byte for a new segment head.
    const auto pfb = Join({Segment(1, "%!PS-AdobeFont\n"), Segment(2, std::string("\x01\x02\x80", 3)), kEndSegment});
    EXPECT_TRUE(PostScriptGraphicsContext.WritePrinterFontBinary(pfb.data(), pfb.size()));
    // The 15 text bytes and the 3 binary bytes follow each other directly, 18 in all, without
    // heads or the end marker.
    EXPECT_EQ(capture.text, std::string("%!PS-AdobeFont\n\x01\x02\x80", 18));
}

TEST(PostScriptFontPrograms, DataThatIsNotPfbOrRunsPastItsEndWritesNothing)
{
    PostScriptCapture capture;
    const std::vector<uint8_t> text = {'%', '!', 'P', 'S'};
    EXPECT_FALSE(PostScriptGraphicsContext.WritePrinterFontBinary(text.data(), text.size()));
    // The first segment is intact and only the second is wrong. As nothing at all may be written,
    // the segments have to be checked through to the end before the first byte goes out.
    auto truncated = Join({Segment(1, "abc"), Segment(2, "defgh"), kEndSegment});
    // The first segment takes 6 + 3 = 9 bytes, so the second head starts at 9 and the lowest byte
    // of its length is at 11. Only 7 bytes follow that head, far fewer than 40.
    truncated[9 + 2] = 40;  // the binary segment claims 40 bytes
    EXPECT_FALSE(PostScriptGraphicsContext.WritePrinterFontBinary(truncated.data(), truncated.size()));
    // Complete segments are not enough: data without an end marker is refused too.
    const auto unended = Join({Segment(1, "abc")});
    EXPECT_FALSE(PostScriptGraphicsContext.WritePrinterFontBinary(unended.data(), unended.size()));
    // Ends inside the four length bytes, so the length itself cannot be read.
    const std::vector<uint8_t> cut = {0x80, 0x01, 0x05};
    EXPECT_FALSE(PostScriptGraphicsContext.WritePrinterFontBinary(cut.data(), cut.size()));
    EXPECT_FALSE(PostScriptGraphicsContext.WritePrinterFontBinary(nullptr, 0));
    EXPECT_EQ(capture.text, "");
}

TEST(PostScriptFontPrograms, PrintingWritesNoFontProgram)
{
    PostScriptCapture capture(kOutputPostScriptPrinter);
    PostScriptGraphicsContext.SetMemoryOutput(nullptr);
    const auto pfb = Join({Segment(1, "abc"), kEndSegment});
    // Leaving out the program when printing counts as success, so true here does not mean that
    // bytes were written.
    EXPECT_TRUE(PostScriptGraphicsContext.WritePrinterFontBinary(pfb.data(), pfb.size()));
    PostScriptGraphicsContext.SetMemoryOutput(&capture.text);
    EXPECT_EQ(capture.text, "");
}

namespace {

int g_downloads = 0;

// Writes a harmless comment line in place of a program and counts the calls, so the tests can tell
// how often the job asked for the font.
bool CountingProgram()
{
    ++g_downloads;
    return PostScriptGraphicsContext.WriteString("%font program\r\n");
}

class PostScriptFontJobSelection : public RecordAccessDocument {
protected:
    // Makes font 1 of the document a DejaVu Sans: subrecord 0 holds its attributes and subrecord 1
    // its name. What was remembered about fonts is dropped before and after, so that later lookups
    // read these records.
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        ForgetDocumentFonts(kDocument);
        FONTINFO info;
        info.encoding = 0x2000;
        info.pitchAndFamily = 0x20;
        SaveOtherRecord(kFontTableTag, 1, 0, &info);
        SaveOtherString(kFontTableTag, 1, 1, "DejaVu Sans");
        ForgetDocumentFont(1);
        // Taken before a test selects its own font, because the PostScript context outlives the
        // test.
        saved = PostScriptGraphicsContext.fontState.font;
        ResetPostScriptFontList();
        g_downloads = 0;
    }
    void TearDown() override
    {
        SetPostScriptFontProgramWriter(nullptr);
        // Clears the job directly and not through EndPostScriptJob, since the test's capture is
        // gone and nothing should be written. The selected PostScript font is forgotten separately
        // below, as it belongs to the context and not to the job.
        GetPostScriptFontJob() = PostScriptFontJob{};
        PostScriptGraphicsContext.fontState.SetFont(saved);
        PostScriptGraphicsContext.fontState.ForgetPostScriptFont();
        ForgetDocumentFonts(kDocument);
        RecordAccessDocument::TearDown();
    }
    FONTSPEC saved{};
};

}  // namespace

TEST_F(PostScriptFontJobSelection, TheCurrentFontIsDownloadedOnceAndSelectedAtItsOutputSize)
{
    StDrawContext device;
    PostScriptCapture capture;
    SetPostScriptFontProgramWriter(CountingProgram);
    BeginPostScriptJob(true);
    PostScriptGraphicsContext.fontState.SetFont(FONTSPEC{1, 12, 0});
    PostScriptGraphicsContext.DrawChar('a', 0.0f, 0.0f, false, 0, 0.0f);
    EXPECT_EQ(g_downloads, 1);
    EXPECT_NE(capture.text.find("%font program\r\n"), std::string::npos) << capture.text;
    // 12 points in output units: the screen's dots at 12/72 inch.
    const std::string size = std::to_string(ScreenGraphicsContext.deviceResolutionX * 12 / 72);
    // The space in "DejaVu Sans" is gone from the PostScript name. One search covers the
    // selection, the move and the character, so it also checks that they come in this order.
    EXPECT_NE(capture.text.find("/DejaVuSans /DejaVuSansStvANSI ANSIEncodedFont " + size +
                                " scf stf\r\n\r\n0 0 elw m\r\n(a) t\r\n"),
              std::string::npos)
        << capture.text;
    // The same font again selects nothing more.
    capture.Clear();
    PostScriptGraphicsContext.DrawChar('b', 0.0f, 0.0f, false, 0, 0.0f);
    EXPECT_EQ(capture.text, "0 0 elw m\r\n(b) t\r\n");
    EndPostScriptJob();
}

// Defining a font measures it on the current context: in the middle of a
// PostScript page that measures on the device alone, selecting nothing in
// the output (where it could fall inside a string being shown), and the
// page's font stays the selected one.
TEST_F(PostScriptFontJobSelection, AMetricsQueryWritesNothingIntoThePostScriptOutput)
{
    StDrawContext device;
    PostScriptCapture capture;
    SetPostScriptFontProgramWriter(CountingProgram);
    BeginPostScriptJob(true);
    // The query is only a real trial if the PostScript context is the current one, because that is
    // the context on which it would select its font.
    ASSERT_EQ(GlobalGState.GetCurrentContext(), &PostScriptGraphicsContext);
    PostScriptGraphicsContext.fontState.SetFont(FONTSPEC{1, 12, 0});
    PostScriptGraphicsContext.DrawChar('a', 0.0f, 0.0f, false, 0, 0.0f);
    capture.Clear();
    TEXTMETRICA metrics{};
    // Size 30 differs from the page's 12, so a query that did select its font would show up in the
    // captured text or in the state checked below.
    EXPECT_TRUE(QueryRealisedFontMetrics(1, 30, &metrics));
    EXPECT_GT(metrics.tmHeight, 0);
    EXPECT_EQ(capture.text, "");
    EXPECT_EQ(PostScriptGraphicsContext.fontState.font, (FONTSPEC{1, 12, 0}));
    // Only a move and the character appear. Had the query changed what counts as selected, the
    // selection line would come first.
    PostScriptGraphicsContext.DrawChar('b', 0.0f, 0.0f, false, 0, 0.0f);
    EXPECT_EQ(capture.text, "0 0 elw m\r\n(b) t\r\n");
    EndPostScriptJob();
}

TEST_F(PostScriptFontJobSelection, ATrueTypeFaceDownloadsAsAType1Program)
{
    StDrawContext device;
    PostScriptCapture capture;
    PostScriptGraphicsContext.fontState.SetFont(FONTSPEC{1, 12, 0});
    // DownloadFontProgram works on the context's current font, so that font has to be realised
    // first. The text is then cleared so that it begins with the program itself.
    PostScriptGraphicsContext.RealizeFont();
    capture.Clear();
    EXPECT_TRUE(PostScriptGraphicsContext.DownloadFontProgram());
    // rfind from position 0 succeeds only at the very start, so this asks whether the text begins
    // with the header.
    EXPECT_EQ(capture.text.rfind("%!FontType1-1.1: DejaVuSans ", 0), 0u) << capture.text.substr(0, 80);
    EXPECT_NE(capture.text.find("/FontName /DejaVuSans def\n"), std::string::npos);
    EXPECT_EQ(capture.text.substr(capture.text.size() - 12), "cleartomark\n");
}

TEST_F(PostScriptFontJobSelection, AFileWithADownloadedFontOpensInGhostscriptWithTheFontEmbedded)
{
    // DejaVu Sans's copyright notice runs over several lines, and so do
    // the title and creator given here: each continues its comment.
    const std::string eps = "downloaded-font.eps";
    const std::string pdf = "downloaded-font.pdf";
    // Files left by an earlier run could otherwise be read in place of the ones this test fails to
    // make.
    std::remove(eps.c_str());
    std::remove(pdf.c_str());
    {
        GraphicsStateGuard state;
        ASSERT_TRUE(GlobalGState.BeginOutput(100.0f, kOutputPostScript, false));
        VELMARFILE& file = PostScriptGraphicsContext.outputFile;
        file.Reset();
        file.SetPathFrom(eps.c_str());
        // The title breaks with LF and the creator with CR LF, and both must come out as a "%%+"
        // continuation line. The control character at the end of the creator is left out of the
        // output.
        const char* const texts[4] = {"Cambrel Suite\nfirst movement", "Cambrel\r\nWriter\x01", "", ""};
        const ERECT bounds(0, 400, 800, 0);
        // The result is kept and asserted only after EndOutput. A failing ASSERT leaves the
        // function at once and would skip closing the output.
        const bool written = PostScriptGraphicsContext.WriteHeader(texts, 1, kPostScriptOptionEps, 1, false, 0, 0,
                                                                   &bounds);
        if (written) {
            BeginPostScriptJob(true);
            PostScriptGraphicsContext.BeginPage(1, kPostScriptOptionEps);
            PostScriptGraphicsContext.fontState.SetFont(FONTSPEC{1, 24, 0});
            PostScriptGraphicsContext.DrawString("Cambrel", 7, 40.0f, 200.0f);
            // The job ends before the page does, so that the restores of its font levels are
            // written while the page is still open.
            EndPostScriptJob();
            PostScriptGraphicsContext.EndPage(1, kPostScriptOptionEps);
            PostScriptGraphicsContext.WriteTrailer(1, kPostScriptOptionEps);
        }
        ResetPostScriptFontList();
        GlobalGState.EndOutput();
        ASSERT_TRUE(written);
    }
    // Binary mode keeps CR and LF as they were written, which the searches below depend on.
    std::ifstream in(eps, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("%%Title: Cambrel Suite\r%%+ first movement\r"), std::string::npos);
    EXPECT_NE(text.find("%%Creator: Cambrel\r%%+ Writer\r"), std::string::npos);
    const size_t copyright = text.find("%%Copyright: ");
    ASSERT_NE(copyright, std::string::npos);
    EXPECT_NE(text.find("\n%%+ ", copyright), std::string::npos);

    ASSERT_EQ(std::system("gs --version > /dev/null 2>&1"), 0) << "Ghostscript is not installed (scripts/deps)";
    // The shell prints "converted" only if Ghostscript ends without an error. Its messages are
    // captured too and shown when the check fails.
    const std::string converted = CommandOutput("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=" +
                                                pdf + " " + eps + " 2>&1 && echo converted");
    ASSERT_NE(converted.find("converted"), std::string::npos) << converted;
    // pdffonts lists each font with its embedding: name, type, encoding,
    // then "emb sub uni" as yes or no.
    const std::string fonts = CommandOutput("pdffonts " + pdf);
    bool embedded = false;
    std::istringstream lines(fonts);
    for (std::string line; std::getline(lines, line);) {
        // An embedded subset carries a prefix before its name, so the name is searched for within
        // the line and not compared as a whole.
        if (line.find("DejaVuSans") == std::string::npos)
            continue;
        std::istringstream words(line);
        std::vector<std::string> columns;
        for (std::string word; words >> word;)
            columns.push_back(word);
        // The columns are counted from the end because a type such as "Type 1C" contains a space.
        // The line ends in emb, sub, uni and an object id of two numbers, so emb is the fifth from
        // the end. In "X+DejaVuSans Type 1C WinAnsi yes yes no 8 0" that is word 4 of 0 to 8. The
        // size is tested first, as the subtraction would wrap around on a short line.
        embedded = columns.size() >= 6 && columns[columns.size() - 5] == "yes";
    }
    EXPECT_TRUE(embedded) << fonts;
}

}  // namespace postscript_fonts_test
