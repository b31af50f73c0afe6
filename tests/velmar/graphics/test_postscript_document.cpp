// PostScript and EPS documents written to real files: the header comments,
// the procedure set and its resource, pages with their tiles, the trailer,
// binary EPS with its TIFF preview, and placed EPS graphics.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "velmar/options/page_format.h"
#include "velmar/util/app_globals.h"
#include "velmar/graphics/print_job.h"
#include "support/file_size_limit.h"
#include "test_postscript_capture.h"
#include "velmar/db/fresh_documents.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/gstate.h"
#include "velmar/docfile/graphic_file_open.h"
#include "velmar/util/velmarfile.h"
#include "win32/gdiplus_flat.h"

namespace postscript_document_test {

namespace {

// Opened as binary so that the \r\n line ends the tests compare survive. A file that cannot be
// opened gives an empty string, not a failure, so a missing document shows up in the comparisons
// that follow.
std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Counts without overlap, since each search resumes behind the last match. The piece must not be
// empty, or the search would stay where it is.
int CountOf(const std::string& text, const std::string& piece)
{
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++n;
    return n;
}

// Goes through uint8_t before widening, because a plain char of 0x80 or more may be negative and
// would fill the upper bits. The caller makes sure that four bytes exist at the offset; 1E 00 00
// 00 reads as 30.
uint32_t Little32(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) | (uint32_t(uint8_t(bytes[at + 1])) << 8) |
           (uint32_t(uint8_t(bytes[at + 2])) << 16) | (uint32_t(uint8_t(bytes[at + 3])) << 24);
}

// A file job of the PostScript context at one device unit per VVPU, writing
// to a fresh temporary path.
class PostScriptDocument : public ::testing::Test {
protected:
    // Runs after the capture member was constructed, so it starts from a PostScript kind with
    // output going to memory and turns that into a file job.
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        // The capture has already made the kind PostScript; going back to the screen lets
        // BeginOutput make the switch itself.
        GlobalGState.SetOutputKind(kOutputScreen);
        ASSERT_TRUE(GlobalGState.BeginOutput(100.0f, kOutputPostScript, false));
        // Repeated after BeginOutput, so that the scale the expected coordinates rest on holds
        // whatever the start of the job has set.
        GraphicsStateGuard::OneDeviceUnitPerVvpu();
        // Lets go of the capture's string, so that output goes to the file. Tests that want text
        // in memory make a second capture of their own.
        PostScriptGraphicsContext.SetMemoryOutput(nullptr);
        char buffer[kVelmarPathSize];
        MakeTempFileName(buffer, int32_t(sizeof buffer));
        ASSERT_NE(buffer[0], 0);
        path = std::string(buffer) + ".ps";
        PostScriptGraphicsContext.SetOutputPath(path.c_str());
        keptOptions = PrintOptions;
        keptFormat = ScorePageFormat;
    }
    // The output is closed first, because a test may stop with its file still open, and only then
    // is the file removed. The capture member is destroyed after this and puts back the graphics
    // state.
    void TearDown() override
    {
        PostScriptGraphicsContext.CloseOutput();
        GlobalGState.EndOutput();
        std::remove(path.c_str());
        PrintOptions = keptOptions;
        ScorePageFormat = keptFormat;
    }

    // A whole document of blank pages.
    std::string WriteDocument(int16_t pages, uint16_t options, const ERECT* bounds = nullptr)
    {
        // The first text becomes the title and the second the creator. With the last two empty and
        // null, no %%For comment is written.
        const char* const texts[4] = {"Sonatina", "Stavio Vistel", "", nullptr};
        EXPECT_TRUE(PostScriptGraphicsContext.WriteHeader(texts, pages, options, 1, false, 1, 0, bounds));
        for (int16_t page = 1; page <= pages; ++page) {
            EXPECT_TRUE(PostScriptGraphicsContext.BeginPage(page, options));
            // One line per page gives each page a known body, which the tiling test counts to see
            // how often it was copied.
            PostScriptGraphicsContext.DoLine(0, 0, 288, 0);
            EXPECT_TRUE(PostScriptGraphicsContext.EndPage(page, options));
        }
        // Ends the document and closes the file, hence the checks for a closed output without
        // errors right after it.
        EXPECT_TRUE(PostScriptGraphicsContext.WriteTrailer(pages, options));
        EXPECT_FALSE(PostScriptGraphicsContext.HasOutputError());
        EXPECT_FALSE(PostScriptGraphicsContext.IsOutputOpen());
        // Read only after the trailer: until then the target path does not hold the new document.
        return ReadFileBytes(path);
    }

    // Constructed before SetUp and destroyed after TearDown, so its restoring covers all that the
    // fixture and the test change.
    PostScriptCapture capture;
    // The final name. While a document is being written it lies beside it under this name plus
    // ".stvpending".
    std::string path;
    PRINTOPTIONS keptOptions;
    PAGEFORMAT keptFormat;
};

}  // namespace

TEST_F(PostScriptDocument, OnlyAOnePageFileHasABoundingBox)
{
    const std::string three = WriteDocument(3, 0);
    EXPECT_EQ(three.find("%%BoundingBox"), std::string::npos);
    EXPECT_EQ(three.find("%!PS-Adobe-2.0\r\n%%Title: Sonatina\r\n%%Creator: Stavio Vistel\r\n%%Pages: 3\r\n"), 0u)
        << three.substr(0, 200);
    EXPECT_EQ(CountOf(three, "showpage\r\n"), 3);
    // The first number is 1 on all three pages, so it does not follow the page number given to
    // BeginPage.
    EXPECT_EQ(CountOf(three, "%%Page: 1 "), 3);
    // The order matters: the dictionary is opened before the save, so StvState is defined in it
    // and can be found when the page restores its state.
    EXPECT_NE(three.find("%%Page: 1 3\r\nStavioDict begin\r\nsave /StvState exch def\r\nnewpath\r\n0 setgray\r\n"),
              std::string::npos);
    EXPECT_EQ(three.find("%%For"), std::string::npos);

    // Writes to the same path again; the path set in SetUp outlasts a finished document, and the
    // new file replaces the three-page one. Without bounds the box is the whole page, 612 by 792
    // points.
    const std::string one = WriteDocument(1, 0);
    EXPECT_NE(one.find("%%Pages: 1\r\n%%BoundingBox: 0 0 612 792\r\n%%HiResBoundingBox: 0 0 612 792\r\n"),
              std::string::npos)
        << one.substr(0, 200);
}

TEST_F(PostScriptDocument, APostScriptFileHasItsSetUpAndTrailer)
{
    const std::string text = WriteDocument(2, 0);
    // A plain file puts its font list off to the end with (atend), unlike an EPS, which lists the
    // recorded fonts here.
    EXPECT_NE(text.find("%%DocumentFonts: (atend)\r\n%%EndComments\r\n%%BeginProlog\r\n/StavioDict 100 dict def\n"),
              std::string::npos);
    EXPECT_NE(text.find("%%EndProlog\r\n%%BeginSetup\r\n<< /PageSize [612 792] >> setpagedevice\r\n%%EndSetup\r\n"),
              std::string::npos);
    const std::string trailer = "%%Trailer\r\n%%Pages: 2\r\n%%DocumentFonts: \r\n%%EOF\r\n";
    // Guards the subtraction below, which would wrap round for a text shorter than the trailer.
    // Comparing the very end also shows that nothing follows %%EOF.
    ASSERT_GE(text.size(), trailer.size());
    EXPECT_EQ(text.substr(text.size() - trailer.size()), trailer);
    // Printers round line widths to their pixels; EPS keeps them.
    EXPECT_NE(text.find("/adjlw{0 dtransform"), std::string::npos);
}

TEST_F(PostScriptDocument, AnEpsHasItsBoxAndNoSetUpPagesEndOrTiles)
{
    // Tiling is switched on and the page made larger than a sheet, so the absence of tiles below
    // comes from the EPS option and not from a page that fits.
    PrintOptions.tile = 1;
    ScorePageFormat.PageWidth = 17 * 288;
    ScorePageFormat.PageHeight = 22 * 288;
    // At 288 units to the inch, 2304 by 2880 is 8 by 10 inches, that is 576 by 720 points. The box
    // must come from these bounds, not from the much larger page.
    const ERECT bounds(0, 2880, 2304, 0);
    const std::string text = WriteDocument(1, kPostScriptOptionEps, &bounds);
    EXPECT_EQ(text.find("%!PS-Adobe-2.0 EPSF-1.2\r\n"), 0u);
    EXPECT_NE(text.find("%%BoundingBox: 0 0 576 720\r\n%%HiResBoundingBox: 0 0 576 720\r\n"), std::string::npos);
    EXPECT_EQ(text.find("%%BeginSetup"), std::string::npos);
    // The \r\n belongs to the piece on purpose: lines the context writes itself end so, while the
    // procedure set lines checked in these tests end in a bare \n.
    EXPECT_EQ(text.find("showpage\r\n"), std::string::npos);
    EXPECT_EQ(text.find(" translate\r\n"), std::string::npos);
    EXPECT_EQ(CountOf(text, "%%Page:"), 1);
    EXPECT_NE(text.find("/adjlw{}bdf\n"), std::string::npos);
}

TEST_F(PostScriptDocument, TheHeaderScalesScreenUnitsToPoints)
{
    ScreenGraphicsContext.deviceResolutionX = 96;
    ScreenGraphicsContext.deviceResolutionY = 96;
    const char* const texts[4] = {};
    ASSERT_TRUE(PostScriptGraphicsContext.WriteHeader(texts, 1, 0, 1, false, 1, 0, nullptr));
    // Closing without a trailer still puts the file at its path, so the header can be read on its
    // own.
    PostScriptGraphicsContext.CloseOutput();
    const std::string text = ReadFileBytes(path);
    // 72 points over 96 units to the inch is 0.75. The scale has to be the last thing in the
    // header, so that it applies to the pages and not to the set-up before it.
    const std::string end = "%%EndSetup\r\n0.75 0.75 scale\r\n\r\n";
    ASSERT_GE(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

TEST_F(PostScriptDocument, ALargePageTilesOverTheSheetsWithItsBodyCopied)
{
    // The page is 1224 by 1584 points. Sheets advance by 612 - 72 = 540 across and 792 - 72 = 720
    // up; two columns reach 540 + 612 = 1152 and two rows 720 + 792 = 1512, both short of the
    // page, so three of each are needed.
    PrintOptions.tile = 1;
    PrintOptions.paperWidth = 612;
    PrintOptions.paperHeight = 792;
    ScorePageFormat.PageWidth = 17 * 288;
    ScorePageFormat.PageHeight = 22 * 288;
    const std::string text = WriteDocument(1, 0);
    EXPECT_EQ(CountOf(text, "showpage\r\n"), 9);
    EXPECT_EQ(CountOf(text, "%%Page: 1 1\r\n"), 9);
    // DoLine ran once for the page, so nine occurrences mean that the body was copied for every
    // tile.
    EXPECT_EQ(CountOf(text, "0 0 elw m\r\n288 0 elw L\r\nS\r\n"), 9);
    // Three columns by three rows, overlapping by 72 points; the bottom-left
    // tile needs no translation.
    const char* const translations[] = {"0 -1440 translate", "-540 -1440 translate", "-1080 -1440 translate",
                                        "0 -720 translate",  "-540 -720 translate",  "-1080 -720 translate",
                                        "-540 0 translate",  "-1080 0 translate"};
    // Each search starts where the last match was found, so the loop checks the order as well: top
    // row first, and left to right within a row.
    size_t at = 0;
    for (const char* translation : translations) {
        at = text.find(translation, at);
        ASSERT_NE(at, std::string::npos) << translation;
    }
    // One fewer than the tiles, because the bottom-left one would move by 0 0 and writes no line.
    EXPECT_EQ(CountOf(text, " translate\r\n"), 8);
}

TEST_F(PostScriptDocument, PaperNoLargerThanTheOverlapDoesNotTile)
{
    PostScriptCapture memory;
    PostScriptTiling tiling;
    // Paper of 72 points less the overlap of 72 leaves a step of 0, which could never get across
    // the page. PlaceTile then answers 0, as it does for a page that fits on its sheet.
    tiling.paperWidth = 72.0f;
    tiling.paperHeight = 72.0f;
    tiling.pageWidth = 1224.0f;
    tiling.pageHeight = 1584.0f;
    tiling.tile = 1;
    EXPECT_EQ(PostScriptGraphicsContext.PlaceTile(tiling, 0), 0);
    EXPECT_EQ(PostScriptGraphicsContext.PlaceTile(tiling, 1), 0);
}

TEST_F(PostScriptDocument, APageSmallerThanThePaperSitsAtItsTopOrCentre)
{
    PostScriptCapture memory;
    PostScriptTiling tiling;
    tiling.pageWidth = 576.0f;
    tiling.pageHeight = 720.0f;
    EXPECT_EQ(PostScriptGraphicsContext.PlaceTile(tiling, 0), 0);
    // PostScript measures y from the bottom, so the page is lifted by 792 - 720 = 72 points to
    // touch the top of the sheet.
    EXPECT_EQ(memory.text, "0 72 translate\r\n");
    memory.Clear();
    tiling.centre = 1;
    PostScriptGraphicsContext.PlaceTile(tiling, 0);
    // Centred, half of the space left over goes to each side: (612 - 576) / 2 = 18 and (792 - 720)
    // / 2 = 36.
    EXPECT_EQ(memory.text, "18 36 translate\r\n");
    memory.Clear();
    tiling.centre = 0;
    tiling.landscape = 1;
    tiling.pageWidth = 792.0f;
    tiling.pageHeight = 612.0f;
    PostScriptGraphicsContext.PlaceTile(tiling, 0);
    // The turn by -90 sends a point x, y to y, -x. Moving by -792 first puts the page's origin at
    // the sheet's top left and lets its 792 points of width run down the paper.
    EXPECT_EQ(memory.text, "-90 rotate\r\n-792 0 translate\r\n");
}

TEST_F(PostScriptDocument, RecordedFontsAreListedOnceAndForgotten)
{
    ASSERT_TRUE(OpenFreshDocuments({1}));
    // The strings under 4 are the ones that reach the font comment: the second font is listed as
    // Times-Roman, not by its string under 3.
    SaveOtherString(4, 1, 0, "Cambrel");
    SaveOtherString(3, 1, 0, "Cambrel");
    SaveOtherString(4, 2, 0, "Times-Roman");
    SaveOtherString(3, 2, 0, "Times New Roman");
    // Makes sure that the record was there at all, since otherwise its absence after the header
    // would prove nothing.
    ASSERT_TRUE(OtherRecordExists(4, 1, 0));
    const char* const texts[4] = {};
    ASSERT_TRUE(PostScriptGraphicsContext.WriteHeader(texts, 1, kPostScriptOptionEps, 1, false, 1, 0, nullptr));
    // The header deletes the records it has listed, both those under 4 and those under 3, so the
    // trailer names only fonts recorded after it.
    EXPECT_FALSE(OtherRecordExists(4, 1, 0));
    EXPECT_FALSE(OtherRecordExists(3, 2, 0));
    // A font recorded while the page is drawn goes into the trailer.
    SaveOtherString(4, 1, 0, "Helvetica");
    EXPECT_TRUE(PostScriptGraphicsContext.WriteTrailer(1, kPostScriptOptionEps));
    const std::string text = ReadFileBytes(path);
    CloseFreshDocuments({1});
    EXPECT_NE(text.find("%%DocumentFonts: Cambrel\r\n%%+ Times-Roman\r\n%%EndComments"), std::string::npos);
    EXPECT_NE(text.find("%%Trailer\r\n%%Pages: 1\r\n%%DocumentFonts: Helvetica\r\n%%EOF\r\n"), std::string::npos);
}

TEST_F(PostScriptDocument, TheProcedureSetCarriesTheReencodingResource)
{
    PostScriptCapture memory;
    PostScriptGraphicsContext.WriteProlog(kPostScriptOptionEps);
    EXPECT_EQ(memory.text.find("/StavioDict 100 dict def\nStavioDict begin\n/stvPSvers (3.8.2) def\n"), 0u);
    EXPECT_NE(memory.text.find("/epsEnd{count op_count sub dup 0 gt {{pop} repeat}{pop}ifelse\n"), std::string::npos);
    // This piece closes the dictionary with its "end", so a later position of EncodingMods means
    // that the table lies outside it.
    const size_t end = memory.text.find("preEPSState restore}bdf\nend\n");
    const size_t mods = memory.text.find("/EncodingMods [");
    ASSERT_NE(end, std::string::npos);
    ASSERT_NE(mods, std::string::npos);
    EXPECT_GT(mods, end);  // outside the procedure dictionary
    EXPECT_NE(memory.text.find("16#E9 /eacute\n"), std::string::npos);
    EXPECT_NE(memory.text.find("/ANSIEncodedFont {"), std::string::npos);
    int pairs = 0;
    // Counts the lines of the form 16#E9 /eacute. The match is four characters from the newline to
    // the hash, two hex digits follow, so the space and slash have to stand at at + 6.
    for (size_t at = memory.text.find("\n16#", mods); at != std::string::npos; at = memory.text.find("\n16#", at + 1))
        if (memory.text.compare(at + 6, 2, " /") == 0)
            ++pairs;
    EXPECT_EQ(pairs, 131);
}

TEST_F(PostScriptDocument, AResourcePieceEndsAtItsCtrlZ)
{
    PostScriptCapture memory;
    // Ten letters, the Ctrl-Z and 68 more make up 79 bytes, one full piece. The mark cuts off the
    // rest of that piece alone, so the B's are lost and the C's of the next piece are still
    // written.
    std::string data(10, 'A');
    data += '\x1A';
    data += std::string(68, 'B');  // the rest of the first 79-byte piece
    data += std::string(20, 'C');
    PostScriptGraphicsContext.WritePostScriptResource(reinterpret_cast<const uint8_t*>(data.data()),
                                                      int32_t(data.size()));
    EXPECT_EQ(memory.text, std::string(10, 'A') + std::string(20, 'C'));
}

TEST_F(PostScriptDocument, PaperSetUpWritesItsEntryAndStopsAtTheEnd)
{
    PostScriptCapture memory;
    std::vector<uint8_t> table;
    // Builds one entry: four bytes of mark with the lowest first, four zero bytes, then three
    // strings. Each string takes its closing zero along, so an empty one still occupies a byte.
    auto entry = [&table](uint32_t mark, const char* name, const char* setup, const char* before) {
        for (int i = 0; i < 4; ++i)
            table.push_back(uint8_t(mark >> (8 * i)));
        for (int i = 0; i < 4; ++i)
            table.push_back(0);
        for (const char* text : {name, setup, before})
            table.insert(table.end(), text, text + std::strlen(text) + 1);
    };
    entry(1, "Letter", "letter", "");
    entry(2, "Manual", "a4", "%%BeginFeature: *PageSize");
    // A mark of 0 ends the table.
    entry(0, "", "", "");
    const int32_t size = int32_t(table.size());
    PostScriptGraphicsContext.WritePaperSetup(table.data(), size, 1);
    EXPECT_EQ(memory.text, "letter\r\n");
    memory.Clear();
    PostScriptGraphicsContext.WritePaperSetup(table.data(), size, 2);
    // The third string is written ahead of the set-up. For the first entry it is empty and leaves
    // no blank line.
    EXPECT_EQ(memory.text, "%%BeginFeature: *PageSize\r\na4\r\n");
    memory.Clear();
    // Neither a number without an entry nor 0, the mark of the closing entry, writes anything.
    PostScriptGraphicsContext.WritePaperSetup(table.data(), size, 3);
    PostScriptGraphicsContext.WritePaperSetup(table.data(), size, 0);
    // The first entry takes 8 + 7 + 7 + 1 = 23 bytes; 12 end within its name, and the size given
    // must stop the reading there.
    PostScriptGraphicsContext.WritePaperSetup(table.data(), 12, 1);  // cut inside the first entry
    EXPECT_EQ(memory.text, "");
}

TEST_F(PostScriptDocument, ABinaryEpsStartsWithItsHeaderAndPreview)
{
    const ERECT bounds(0, 720, 576, 0);
    const std::string bytes = WriteDocument(1, kPostScriptOptionEps | kPostScriptOptionTiffPreview, &bounds);
    // Has to come before the reads below, which index the header up to byte 29.
    ASSERT_GT(bytes.size(), size_t(kEpsBinaryHeaderSize));
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xC5\xD0\xD3\xC6", 4));
    const uint32_t postScriptOffset = Little32(bytes, 4);
    const uint32_t postScriptLength = Little32(bytes, 8);
    // The two fields for a Windows metafile preview stay 0, as the preview is a TIFF.
    EXPECT_EQ(Little32(bytes, 12), 0u);
    EXPECT_EQ(Little32(bytes, 16), 0u);
    EXPECT_EQ(Little32(bytes, 20), 30u);
    // The preview begins right behind the 30-byte header and fills the space up to the PostScript,
    // so its length is the PostScript offset less 30.
    EXPECT_EQ(Little32(bytes, 24), postScriptOffset - 30);
    // FFFF in the checksum field means that there is no checksum to verify.
    EXPECT_EQ(uint8_t(bytes[28]), 0xFF);
    EXPECT_EQ(uint8_t(bytes[29]), 0xFF);
    const std::string tiff = bytes.substr(30, 4);
    // The length is given because both marks contain a zero byte, at which a plain C string would
    // end. Either byte order is accepted.
    EXPECT_TRUE(tiff == std::string("II*\0", 4) || tiff == std::string("MM\0*", 4));
    ASSERT_LT(postScriptOffset, bytes.size());
    // This length is known only once the trailer is written, so the header has to be completed
    // afterwards.
    EXPECT_EQ(postScriptLength, bytes.size() - postScriptOffset);
    EXPECT_EQ(bytes.compare(postScriptOffset, 23, "%!PS-Adobe-2.0 EPSF-1.2"), 0);
}

TEST_F(PostScriptDocument, AnEpsWhosePreviewCannotBeMadeIsPlainAndNotPatched)
{
    // An area without width has no picture: no binary header is written and
    // none is completed.
    const ERECT bounds(100, 720, 100, 0);
    const std::string bytes = WriteDocument(1, kPostScriptOptionEps | kPostScriptOptionTiffPreview, &bounds);
    // Position 0 matters: a binary header, or one completed over the start of a plain file, would
    // change these first bytes. WriteDocument also expects no error, so a preview that cannot be
    // made does not fail the document.
    EXPECT_EQ(bytes.find("%!PS-Adobe-2.0 EPSF-1.2\r\n"), 0u);
    EXPECT_NE(bytes.find("%%EOF\r\n"), std::string::npos);
}

TEST_F(PostScriptDocument, TheTargetIsReplacedOnlyWhenTheFileIsComplete)
{
    {
        // The inner block closes the stream, so the old contents are on disk before the header is
        // written.
        std::ofstream old(path, std::ios::binary);
        old << "older score";
    }
    const char* const texts[4] = {};
    ASSERT_TRUE(PostScriptGraphicsContext.WriteHeader(texts, 1, 0, 1, false, 1, 0, nullptr));
    // The header has already been written by now, yet the target still has its old contents.
    EXPECT_EQ(ReadFileBytes(path), "older score");
    EXPECT_TRUE(PostScriptGraphicsContext.WriteTrailer(1, 0));
    EXPECT_EQ(ReadFileBytes(path).find("%!PS-Adobe-2.0\r\n"), 0u);
}

TEST_F(PostScriptDocument, AFailedWriteDropsTheFileAndKeepsTheOlderOne)
{
    {
        std::ofstream old(path, std::ios::binary);
        old << "older score";
    }
    const char* const texts[4] = {};
    ASSERT_TRUE(PostScriptGraphicsContext.WriteHeader(texts, 1, 0, 1, false, 1, 0, nullptr));
    {
        ScopedFileSizeLimit limit(16 * 1024);
        // Without a working limit the large write would succeed and the test would say nothing
        // about failures.
        ASSERT_TRUE(limit.Active());
        // 1 MiB is 64 times the limit, so the write cannot fit. The block then lifts the limit
        // again before the files are checked.
        const std::string page(1024 * 1024, '%');
        EXPECT_FALSE(PostScriptGraphicsContext.WriteString(page.c_str()));
    }
    EXPECT_FALSE(PostScriptGraphicsContext.IsOutputOpen());
    EXPECT_TRUE(PostScriptGraphicsContext.HasOutputError());
    EXPECT_FALSE(FileExists((path + ".stvpending").c_str()));
    // Later output is dropped; the trailer finds no file and the older one stays.
    EXPECT_TRUE(PostScriptGraphicsContext.WriteString("gs"));
    EXPECT_TRUE(PostScriptGraphicsContext.WriteTrailer(1, 0));
    EXPECT_EQ(ReadFileBytes(path), "older score");
}

TEST_F(PostScriptDocument, AFileThatCannotBeMadeFailsTheHeader)
{
    // The folder does not exist, so the failure already shows in the header and not at the first
    // page.
    PostScriptGraphicsContext.SetOutputPath("/nonexistent-folder-of-stavio/score.ps");
    const char* const texts[4] = {};
    EXPECT_FALSE(PostScriptGraphicsContext.WriteHeader(texts, 1, 0, 1, false, 1, 0, nullptr));
    EXPECT_FALSE(PostScriptGraphicsContext.IsOutputOpen());
    EXPECT_TRUE(PostScriptGraphicsContext.HasOutputError());
    // With no file open, later output is dropped quietly.
    EXPECT_TRUE(PostScriptGraphicsContext.WriteString("gs"));
}

// A placed raster picture: its pixels as an RGB colour image read by its own
// procedure, scaled onto the placed rectangle, transparent pixels as white
// paper.
TEST_F(PostScriptDocument, APlacedRasterPictureIsWrittenAsAnRgbImageOverWhitePaper)
{
    Gdiplus::GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(2, 1, 0, PixelFormat32bppARGB, nullptr, &bitmap), Gdiplus::Ok);
    ASSERT_EQ(GdipBitmapSetPixel(bitmap, 0, 0, 0xFFFF0000u), Gdiplus::Ok);
    // Transparent black: if its alpha were ignored, the second pixel would come out as 000000 and
    // not as ffffff.
    ASSERT_EQ(GdipBitmapSetPixel(bitmap, 1, 0, 0x00000000u), Gdiplus::Ok);
    PostScriptCapture memory;
    EXPECT_TRUE(PostScriptGraphicsContext.DrawImage(bitmap, 20, 10, 200, 100));
    // Two pixels of three bytes give the row string its 6. The matrix [2 0 0 -1 0 1] flips y, so
    // the rows are sent from the top of the picture down.
    EXPECT_EQ(memory.text, "gsave\r\n20 10 translate 200 100 scale\r\n/stvImageRow 6 string def\r\n"
                           "2 1 8 [2 0 0 -1 0 1] {currentfile stvImageRow readhexstring pop} false 3 colorimage\r\n"
                           "ff0000ffffff\r\ngrestore\r\n");

    // Only measuring, nothing is written; no image or no size draws nothing.
    memory.Clear();
    GlobalGState.measureOnly = true;
    // Measuring reports success although nothing is written, unlike the two calls below, which
    // have nothing to draw.
    EXPECT_TRUE(PostScriptGraphicsContext.DrawImage(bitmap, 20, 10, 200, 100));
    GlobalGState.measureOnly = false;
    EXPECT_FALSE(PostScriptGraphicsContext.DrawImage(nullptr, 20, 10, 200, 100));
    EXPECT_FALSE(PostScriptGraphicsContext.DrawImage(bitmap, 20, 10, 0, 100));
    EXPECT_EQ(memory.text, "");
    GdipDisposeImage(bitmap);
}

TEST_F(PostScriptDocument, APlacedEpsIsCopiedInsideItsSavedState)
{
    const std::string graphic = path + ".eps";
    const std::string body = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 50\n0 0 moveto 100 50 lineto stroke\n";
    {
        std::ofstream out(graphic, std::ios::binary);
        out << body;
    }
    PostScriptCapture memory;
    XFile file(graphic);
    EXPECT_TRUE(PostScriptGraphicsContext.EmbedEPS(20, 10, 200, 100, file, "line.eps", ERECT(0, 50, 100, 0)));
    // The scales are 200 / 100 and 100 / 50, both 2, followed by the place 20 10. The body is
    // copied byte for byte and keeps its bare \n line ends.
    EXPECT_EQ(memory.text, "0 0 100 50 0 2 2 20 10 epsBegin\r\n%%BeginDocument: line.eps\r\n" + body +
                               "%%EndDocument\r\nepsEnd\r\n");

    // A box without height maps nothing: nothing is embedded.
    memory.Clear();
    // A height of 50 - 50 = 0 would have to be divided by for the scale, so the call fails before
    // writing a line and leaves the file closed.
    EXPECT_FALSE(PostScriptGraphicsContext.EmbedEPS(20, 10, 200, 100, file, "line.eps", ERECT(0, 50, 100, 50)));
    EXPECT_EQ(memory.text, "");
    EXPECT_FALSE(file.IsOpen());

    // On a printer the procedures are written out in full.
    memory.Clear();
    GlobalGState.SetOutputKind(kOutputPostScriptPrinter);
    GlobalGState.yBase = 1000;
    EXPECT_TRUE(PostScriptGraphicsContext.EmbedEPS(20, 10, 200, 100, file, "line.eps", ERECT(0, 50, 100, 0)));
    // Printer output flips y about the base: the place becomes 1000 - 10 = 990 and the vertical
    // scale -2. The saving code stands here in place of the name epsBegin.
    EXPECT_EQ(memory.text.find("0 0 100 50 0 2 -2 20 990 save /preEPSState exch def\n"), 0u) << memory.text;
    EXPECT_NE(memory.text.find("%%EndDocument\r\ncount op_count sub"), std::string::npos);
    EXPECT_NE(memory.text.find("preEPSState restore\n\r\n"), std::string::npos);
    // TearDown removes only the document path, and the next check needs this file gone.
    std::remove(graphic.c_str());

    memory.Clear();
    XFile missing(graphic);
    EXPECT_FALSE(PostScriptGraphicsContext.EmbedEPS(20, 10, 200, 100, missing, "line.eps", ERECT(0, 50, 100, 0)));
    // The file is opened before the first line is written, so a missing graphic leaves no
    // half-open saved state in the output.
    EXPECT_EQ(memory.text, "");
}

}  // namespace postscript_document_test
