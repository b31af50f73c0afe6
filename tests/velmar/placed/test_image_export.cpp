// Exporting pages as image and EPS files: the pixel rectangle of a page or a
// region, the resolution lowered when the bitmap cannot be made, one file
// per page under a numbered name, replaced files, the document left clean
// and the graphics state put back. Files are read back with libtiff.
#include "velmar/placed/image_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <tiffio.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../layout/layout_document.h"
#include "velmar/options/page_format.h"
#include "velmar/util/app_globals.h"
#include "velmar/reports/staff_tracker.h"
#include "support/graphics_state_guard.h"
#include "velmar/db/current_state.h"
#include "velmar/graphics/gstate.h"
#include "velmar/services/view_services.h"
#include "velmar/layout/page_spec.h"
#include "velmar/util/velmarfile.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace image_export_test {

// The folder is made on first use, and mkdir's result is ignored because a folder left by an
// earlier run serves just as well. Files from that run may still be in it, so tests that check for
// a missing file remove it first. The returned path ends in a slash, ready for a file name.
std::string ImageExportFolder(const std::string& name)
{
    const std::string folder = ::testing::TempDir() + "image_export_" + name;
    mkdir(folder.c_str(), 0755);
    return folder + "/";
}

bool ImageExportFileExists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// A file that cannot be opened reads as an empty string, since the stream iterators then meet the
// end at once. Callers assert a size before they index into the bytes.
std::string ImageExportReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What a written TIFF states about itself. A field left at zero means that the tag was not found;
// read stays false when the file could not be opened at all.
struct TiffFacts {
    bool read = false;
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t compression = 0;
    float dpiX = 0;
    float dpiY = 0;
    uint16_t unit = 0;
};

TiffFacts ReadTiffFacts(const std::string& path)
{
    TiffFacts facts;
    // The handlers belong to the whole process and stay off after this call. Without this, libtiff
    // would print its messages for a missing or odd file into the test output.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff)
        return facts;
    facts.read = true;
    // TIFFGetField takes untyped pointers, so each field must have exactly the width that libtiff
    // writes for its tag: 32 bits for the sizes, 16 bits for compression and unit, a float for the
    // resolutions.
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &facts.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &facts.height);
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &facts.compression);
    TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &facts.dpiX);
    TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &facts.dpiY);
    TIFFGetField(tiff, TIFFTAG_RESOLUTIONUNIT, &facts.unit);
    TIFFClose(tiff);
    return facts;
}

// A score of blank Letter pages.
class ImageExportDocument : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        // The encoders are found by the MIME types of the resource library.
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        // The page format and the view scale are globals shared with other tests, so both are kept
        // here and put back in TearDown. A default PAGEFORMAT gives the Letter page, 8.5 by 11
        // inches, on which the pixel counts below rest.
        keptFormat = ScorePageFormat;
        ScorePageFormat = PAGEFORMAT();
        SetCurrentTrackerList(nullptr);
        keptScale = GlobalGState.viewScale;
    }
    void TearDown() override
    {
        // Cancels bitmap failures still pending when a test has stopped at an ASSERT, so that they
        // cannot hit the next test.
        StvGdiFailNextBitmaps(0);
        GlobalGState.viewScale = keptScale;
        ScorePageFormat = keptFormat;
        SetCurrentTrackerList(nullptr);
        LayoutDocument::TearDown();
    }
    // Pages kept blank: they hold no music but draw as pages.
    static void AddPages(int16_t count)
    {
        // Page numbers start at 1. An ASSERT that fails in here leaves only this helper, not the
        // test that called it.
        for (int16_t page = 1; page <= count; ++page) {
            PageSpec spec;
            spec.SetFromPageFormat(page, 1, ScorePageFormat);
            spec.stavestr = int16_t(kBlankPageBit);
            ASSERT_TRUE(spec.Save(page));
        }
    }
    // A first and last page of 0 stand for the whole document, as the numbered export shows. The
    // name may be a pattern for the page number; one longer than the fileName buffer is cut off,
    // not written past its end.
    static ExportSettings Settings(uint16_t dpi, int16_t first, int16_t last, const std::string& name, bool numbered)
    {
        ExportSettings settings;
        settings.resolution = dpi;
        settings.firstPage = first;
        settings.lastPage = last;
        settings.numbered = numbered ? 1 : 0;
        settings.wholePage = 1;
        std::snprintf(settings.fileName, sizeof settings.fileName, "%s", name.c_str());
        return settings;
    }

    PAGEFORMAT keptFormat;
    float keptScale = 100.0f;
};

}  // namespace image_export_test

using image_export_test::ImageExportDocument;

TEST(ImageExportNames, APatternTakesOneIntegerConversionElseStandsAsItIs)
{
    struct Case {
        const char* pattern;
        int16_t page;
        const char* expected;
    };
    // Only d and i conversions are filled in, and only when the name has exactly one. With
    // "p%-4ix" page 7 takes four places from the left, giving "7" and three blanks before the x. A
    // doubled per cent sign does not count as a conversion. A second conversion, another letter, a
    // huge precision or a lone per cent sign leaves the name untouched, because printf would
    // otherwise read arguments that were not passed.
    const Case cases[] = {
        {"page%03d.tif", 2, "page002.tif"},
        {"page%03d.tif", 3, "page003.tif"},
        {"page%3.3d.png", 7, "page007.png"},  // the export dialog's page-number mark
        {"p%-4ix", 7, "p7   x"},
        {"100%% of %d", 5, "100% of 5"},
        {"plain.tif", 9, "plain.tif"},
        {"%s%s%n.tif", 2, "%s%s%n.tif"},
        {"%d-%d.tif", 2, "%d-%d.tif"},
        {"%x.tif", 2, "%x.tif"},
        {"%.999999d.tif", 2, "%.999999d.tif"},
        {"end%", 2, "end%"},
    };
    for (const Case& c : cases) {
        char out[kExportNameSize];
        FormatPageFileName(c.pattern, c.page, out, sizeof out);
        EXPECT_STREQ(out, c.expected) << c.pattern;
    }
}

TEST_F(ImageExportDocument, PixelRectanglesFollowThePageTheRegionAndTheResolution)
{
    AddPages(1);
    // The three exporters share these settings, so the differences between their rectangles come
    // from the region given to the constructor.
    ExportSettings settings = Settings(300, 1, 1, "", false);
    ExportNativeGraphic page(nullptr, ERECT(), kExportKindTiff, settings);
    // ExportGraphicPages is not run here, so the page has to be set by hand before the rectangle
    // is computed.
    page.currentPage = 1;
    page.ComputeBitmapRect();
    // 8.5 inches times 300 is 2550 pixels, and 11 inches times 300 is 3300.
    EXPECT_EQ(page.bitmapWidth, 2550);
    EXPECT_EQ(page.bitmapHeight, 3300);

    // A region one inch in from the left, between 2 and 3 inches above the
    // bottom edge, in page view.
    const ERECT region(288, 3 * 288, 2 * 288, 2 * 288);
    ExportNativeGraphic part(&region, region, kExportKindTiff, settings);
    part.currentPage = 1;
    part.ComputeBitmapRect();
    // There are 288 region units to the inch, so a left edge of 288 becomes pixel 300.
    EXPECT_EQ(part.x0, 300);
    EXPECT_EQ(part.bitmapWidth, 300);
    // Region heights count up from the bottom of the page while pixel rows count down from its
    // top. The top edge at 3 inches is 900 pixels above the bottom, which makes it row 3300 - 900
    // = 2400.
    EXPECT_EQ(part.y0, 3300 - 900);
    EXPECT_EQ(part.bitmapHeight, 300);

    // Top and bottom are equal here, which would give a bitmap of no rows.
    const ERECT flat(288, 2 * 288, 2 * 288, 2 * 288);
    ExportNativeGraphic line(&flat, flat, kExportKindTiff, settings);
    line.currentPage = 1;
    line.ComputeBitmapRect();
    EXPECT_EQ(line.bitmapHeight, 1) << "a region of no height is still one pixel high";
    EXPECT_EQ(line.bitmapWidth, 300);
}

TEST_F(ImageExportDocument, ALetterPageAt300DpiIsAnLzwTiffStatingItsResolution)
{
    AddPages(1);
    const std::string path = image_export_test::ImageExportFolder("letter") + "letter.tif";
    ExportNativeGraphic exporter(nullptr, ERECT(), kExportKindTiff, Settings(300, 1, 1, path, false));
    // The last argument chooses whether the progress dialog runs. With false the pages are written
    // directly; the interactive tests further down pass true.
    ExportGraphicPages(exporter, kOutputScreen, false);
    const image_export_test::TiffFacts facts = image_export_test::ReadTiffFacts(path);
    ASSERT_TRUE(facts.read);
    EXPECT_EQ(facts.width, 2550u);
    EXPECT_EQ(facts.height, 3300u);
    EXPECT_EQ(facts.compression, COMPRESSION_LZW);
    EXPECT_FLOAT_EQ(facts.dpiX, 300.0f);
    EXPECT_FLOAT_EQ(facts.dpiY, 300.0f);
    EXPECT_EQ(facts.unit, RESUNIT_INCH);
}

TEST_F(ImageExportDocument, BitmapsThatCannotBeMadeLowerTheResolutionInTwoPercentSteps)
{
    AddPages(1);
    const std::string path = image_export_test::ImageExportFolder("lowered") + "lowered.tif";
    ExportNativeGraphic exporter(nullptr, ERECT(), kExportKindTiff, Settings(300, 1, 1, path, false));
    // Each step keeps 98 per cent of the resolution as a whole number: 300 becomes 294, and 294
    // becomes 288.12, taken as 288.
    StvGdiFailNextBitmaps(2);  // 300 and 294 dpi fail; 288 is made
    ExportGraphicPages(exporter, kOutputScreen, false);
    EXPECT_EQ(exporter.resolution, 288);
    const image_export_test::TiffFacts facts = image_export_test::ReadTiffFacts(path);
    ASSERT_TRUE(facts.read);
    // The file must state the lowered resolution, not the requested one. 2448 pixels at 288 dpi
    // are still 8.5 inches, so the picture keeps its printed size.
    EXPECT_FLOAT_EQ(facts.dpiX, 288.0f);
    EXPECT_EQ(facts.width, 2448u);  // 8.5 in at 288 dpi
}

TEST_F(ImageExportDocument, WhenNoBitmapCanBeMadeAtAnyResolutionThePageFails)
{
    AddPages(1);
    const std::string path = image_export_test::ImageExportFolder("never") + "never.tif";
    // A file left by an earlier run would make the check for a missing file fail.
    std::remove(path.c_str());
    // The low start of 10 dpi keeps the way down short, so the 1000 failures ordered below outlast
    // it.
    ExportNativeGraphic exporter(nullptr, ERECT(), kExportKindTiff, Settings(10, 1, 1, path, false));
    StvGdiFailNextBitmaps(1000);
    ExportGraphicPages(exporter, kOutputScreen, false);
    StvGdiFailNextBitmaps(0);
    EXPECT_FALSE(image_export_test::ImageExportFileExists(path));
    // The way out through a failed page must undo each graphics state save as well, or the depth
    // would stay above zero.
    EXPECT_EQ(GlobalGState.GetSaveDepth(), 0);
}

TEST_F(ImageExportDocument, AllPagesGoOneFileEachUnderTheirNumberedNames)
{
    AddPages(3);
    const std::string folder = image_export_test::ImageExportFolder("numbered");
    // After this, a file found under one of these names comes from this run.
    for (const char* name : {"page001.png", "page002.png", "page003.png"})
        std::remove((folder + name).c_str());
    // An existing file of that name is replaced without a question.
    { std::ofstream(folder + "page002.png") << "old contents"; }
    CurrentDocumentDirtyState = kDocumentUnchanged;
    // The scale is set to a fraction so that the check at the end can show what the export puts
    // back: 87.6 returns as the whole per cent 88.
    GlobalGState.viewScale = 87.6f;
    // At 20 dpi a Letter page is only 170 by 220 pixels, which keeps three pages quick to write.
    ExportNativeGraphic exporter(nullptr, ERECT(), kExportKindPng, Settings(20, 0, 0, folder + "page%03d.png", true));
    ExportGraphicPages(exporter, kOutputScreen, false);
    for (const char* name : {"page001.png", "page002.png", "page003.png"}) {
        const std::string bytes = image_export_test::ImageExportReadFile(folder + name);
        // The PNG signature alone takes 8 bytes, so a usable file must be longer. The replaced
        // page002.png held 12 bytes of text, and the signature check below tells the two apart.
        ASSERT_GT(bytes.size(), 8u) << name;
        EXPECT_EQ(bytes.substr(0, 4), "\x89PNG") << name;
    }
    // A range of 0 to 0 ends at the last page of the document, which has three.
    EXPECT_FALSE(image_export_test::ImageExportFileExists(folder + "page004.png"));
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged) << "an export never marks the document changed";
    EXPECT_FLOAT_EQ(GlobalGState.viewScale, 88.0f);
    EXPECT_EQ(GlobalGState.GetSaveDepth(), 0);
}

TEST_F(ImageExportDocument, AFirstPageAboveTheLastExportsNothing)
{
    AddPages(3);
    const std::string folder = image_export_test::ImageExportFolder("none");
    std::remove((folder + "none3.tif").c_str());
    std::remove((folder + "none2.tif").c_str());
    // The first page is 3 and the last is 2. Both names are checked below, so neither end of the
    // reversed range may be written.
    ExportNativeGraphic exporter(nullptr, ERECT(), kExportKindTiff, Settings(20, 3, 2, folder + "none%d.tif", true));
    ExportGraphicPages(exporter, kOutputScreen, false);
    EXPECT_FALSE(image_export_test::ImageExportFileExists(folder + "none3.tif"));
    EXPECT_FALSE(image_export_test::ImageExportFileExists(folder + "none2.tif"));
}

TEST_F(ImageExportDocument, JpegPagesAreJfifFilesWithTheirDensity)
{
    AddPages(1);
    const std::string path = image_export_test::ImageExportFolder("jpeg") + "page.jpg";
    ExportNativeGraphic exporter(nullptr, ERECT(), kExportKindJpeg, Settings(72, 1, 1, path, false));
    ExportGraphicPages(exporter, kOutputScreen, false);
    const std::string bytes = image_export_test::ImageExportReadFile(path);
    // Guards the fixed offsets used below: substr throws when its start lies beyond the end of the
    // string.
    ASSERT_GT(bytes.size(), 20u);
    EXPECT_EQ(bytes.substr(0, 3), "\xFF\xD8\xFF");
    // The length is given because the identifier includes its closing zero byte, at which a plain
    // literal would be cut short.
    EXPECT_EQ(bytes.substr(6, 5), std::string("JFIF\0", 5));
    EXPECT_EQ(uint8_t(bytes[13]), 1u);  // density in dots per inch
    // The density is stored with its high byte first, so 72 is held as 0 and 72. The casts keep a
    // byte above 127 from turning negative where char is signed.
    EXPECT_EQ((uint8_t(bytes[14]) << 8) | uint8_t(bytes[15]), 72);
}

TEST_F(ImageExportDocument, AnEpsPageIsWrittenThroughThePostScriptContext)
{
    AddPages(2);
    const std::string folder = image_export_test::ImageExportFolder("eps");
    ExportSettings settings = Settings(300, 0, 0, folder + "score%d.eps", true);
    // The EPS flags travel in a settings object of their own, next to the common ones, while the
    // pages go through the same ExportGraphicPages as the bitmaps.
    EPSExportSettings eps;
    eps.epsFlags = kExportEpsFlagEps;
    ExportEPS exporter(nullptr, ERECT(), kExportKindEps, settings, eps);
    CurrentDocumentDirtyState = kDocumentUnchanged;
    ExportGraphicPages(exporter, kOutputScreen, false);
    for (const char* name : {"score1.eps", "score2.eps"}) {
        const std::string text = image_export_test::ImageExportReadFile(folder + name);
        EXPECT_EQ(text.substr(0, 23), "%!PS-Adobe-2.0 EPSF-1.2") << name;
        // The box is in points, 72 to the inch: 8.5 inches are 612 and 11 inches are 792. The 300
        // dpi of the settings do not change it.
        EXPECT_NE(text.find("%%BoundingBox: 0 0 612 792"), std::string::npos) << name;
        EXPECT_NE(text.find("%%EOF"), std::string::npos) << name;
    }
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);
    EXPECT_EQ(GlobalGState.GetSaveDepth(), 0);
}

// ---- The progress dialog of an interactive export ------------------------------------

namespace image_export_test {

// Reads at most 255 characters. The buffer starts zeroed, so an item without text gives an empty
// string.
std::string ProgressItemText(HWND dialog, int item)
{
    char text[256] = {};
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    return text;
}

// Ticks of the test clock for a time in milliseconds.
LONGLONG ProgressClockAt(DWORD ms)
{
    // The clock counts 10,000 ticks to the millisecond, so 5000 ms are 50,000,000 ticks. The value
    // is widened before the multiplication because a large DWORD would overflow 32 bits.
    return LONGLONG(ms) * 10000;
}

// The test sets timerTicks and cancel beforehand, and ProgressDriver fills in the rest while the
// dialog is up. The driver gets a bare pointer to it, so the script must outlive the export.
struct ProgressDriverScript {
    int timerTicks = 0;      // WM_TIMER messages sent before the last step
    bool cancel = false;     // then Cancel; otherwise the run's default action
    std::string fileItem;    // item 10 after the first page
    std::string pageItem;    // item 50 after the first page
    std::string statusItem;  // item 40 at the start
    int runs = 0;
};

// Plays the user of the modal dialog: it reads the opening status, sends the timer ticks asked for
// and then cancels if told to. When it returns without cancelling, the dialog is left to its
// default action.
void ProgressDriver(HWND dialog, int templateId, void* user)
{
    auto* script = static_cast<ProgressDriverScript*>(user);
    // Other dialogs are passed over, so runs counts progress dialogs alone.
    if (templateId != 63606)
        return;
    ++script->runs;
    script->statusItem = ProgressItemText(dialog, 40);
    for (int i = 0; i < script->timerTicks; ++i) {
        // SendMessageA returns only after the dialog has handled the tick, so the items read next
        // already show the page it drew.
        SendMessageA(dialog, WM_TIMER, 10, 0);
        // Later ticks could change the items, so only the state after the first one is kept.
        if (i == 0) {
            script->fileItem = ProgressItemText(dialog, 10);
            script->pageItem = ProgressItemText(dialog, 50);
        }
    }
    // A tick may have finished the last page and closed the dialog, in which case there is nothing
    // left to cancel.
    if (script->cancel && IsWindow(dialog))
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

}  // namespace image_export_test

TEST_F(ImageExportDocument, AnInteractiveExportWritesEveryPageUnderItsProgressDialog)
{
    AddPages(2);
    const std::string folder = image_export_test::ImageExportFolder("interactive");
    for (const char* name : {"p1.png", "p2.png"})
        std::remove((folder + name).c_str());
    // The log outlives single tests; emptied here, it counts only the dialogs of this export.
    StvClearModalDialogLog();
    // No one presses anything: the pages are all written, not skipped.
    ExportNativeGraphic exporter(nullptr, ERECT(), kExportKindPng, Settings(20, 0, 0, folder + "p%d.png", true));
    ExportGraphicPages(exporter, kOutputScreen, true);
    for (const char* name : {"p1.png", "p2.png"})
        EXPECT_TRUE(image_export_test::ImageExportFileExists(folder + name)) << name;
    ASSERT_EQ(StvModalDialogLogCount(), 2);  // one dialog per page pass
    StvModalDialogRecord record{};
    ASSERT_TRUE(StvGetModalDialogLog(0, &record));
    EXPECT_EQ(record.templateId, 63606);
    EXPECT_EQ(record.result, 1);
}

TEST_F(ImageExportDocument, TheProgressDialogDrawsAPagePerTimerTickAndShowsIt)
{
    AddPages(1);
    const std::string path = image_export_test::ImageExportFolder("ticked") + "one.png";
    std::remove(path.c_str());
    image_export_test::ProgressDriverScript script;
    // One tick is enough for the single page. Cancel stays off, so the export finishes normally.
    script.timerTicks = 1;
    StvSetModalDialogDriver(image_export_test::ProgressDriver, &script);
    ExportNativeGraphic exporter(nullptr, ERECT(), kExportKindPng, Settings(20, 1, 1, path, false));
    ExportGraphicPages(exporter, kOutputScreen, true);
    // The driver is global and points at a local script, so it is taken out before the script goes
    // out of scope.
    StvSetModalDialogDriver(nullptr, nullptr);
    EXPECT_EQ(script.runs, 1);
    EXPECT_EQ(script.statusItem, "Exporting...");
    EXPECT_EQ(script.pageItem, "1");
    EXPECT_TRUE(image_export_test::ImageExportFileExists(path));
}

TEST_F(ImageExportDocument, CancellingTheProgressDialogStopsTheRunBeforeItsPages)
{
    AddPages(3);
    const std::string folder = image_export_test::ImageExportFolder("cancelled");
    for (const char* name : {"c1.png", "c2.png", "c3.png"})
        std::remove((folder + name).c_str());
    image_export_test::ProgressDriverScript script;
    // With no timer ticks in the script, Cancel is the first message the dialog receives, before a
    // tick has drawn anything.
    script.cancel = true;
    StvSetModalDialogDriver(image_export_test::ProgressDriver, &script);
    ExportNativeGraphic exporter(nullptr, ERECT(), kExportKindPng, Settings(20, 0, 0, folder + "c%d.png", true));
    ExportGraphicPages(exporter, kOutputScreen, true);
    StvSetModalDialogDriver(nullptr, nullptr);
    // The first pass is cancelled, so no later page is begun either.
    EXPECT_EQ(script.runs, 1);
    for (const char* name : {"c2.png", "c3.png"})
        EXPECT_FALSE(image_export_test::ImageExportFileExists(folder + name)) << name;
}

namespace image_export_test {

// Texts read from the dialog at successive moments. They are stored by the driver and compared
// after the export, when the dialog no longer exists. Apart from valueAfterStems, which is item
// 60, they come from item 90.
struct ProgressShown {
    std::string afterStems;
    std::string valueAfterStems;
    std::string tooSoon;
    std::string afterInterval;
    std::string pageForm;
    std::string afterWrap;
    std::string otherStage;
};

void ProgressDisplayDriver(HWND dialog, int templateId, void* user)
{
    auto* shown = static_cast<ProgressShown*>(user);
    if (templateId != 63606)
        return;
    // The test clock is set by hand before the updates, so the 100 ms limit is tested exactly and
    // does not depend on the speed of the machine.
    StvSetTestClock(ProgressClockAt(5000));
    UpdateExportProgress(3, 5, 0, 0, 0, 0);
    shown->afterStems = ProgressItemText(dialog, 90);
    shown->valueAfterStems = ProgressItemText(dialog, 60);
    UpdateExportProgress(4, 6, 0, 0, 0, 0);  // within 100 ms: not shown
    shown->tooSoon = ProgressItemText(dialog, 90);
    // Exactly 100 ms after the last update shown, which is already enough for the next one.
    StvSetTestClock(ProgressClockAt(5100));
    UpdateExportProgress(4, 6, 0, 0, 0, 0);
    shown->afterInterval = ProgressItemText(dialog, 90);
    StvSetTestClock(ProgressClockAt(5200));
    // The last two arguments are a page and a page count. When they are given, "Page 2 of 3" takes
    // the place of the stage text, although stage 4 is passed as well.
    UpdateExportProgress(4, 0, 0, 0, 2, 3);
    shown->pageForm = ProgressItemText(dialog, 90);
    // The clock went back (a wrapped tick count): the display is not blocked.
    StvSetTestClock(ProgressClockAt(10));
    UpdateExportProgress(0, 0, 0, 0, 3, 3);
    shown->afterWrap = ProgressItemText(dialog, 90);
    // 190 ms after the update at 10 ms, so this one counts as due.
    StvSetTestClock(ProgressClockAt(200));
    UpdateExportProgress(20, 0, 0, 0, 0, 0);
    shown->otherStage = ProgressItemText(dialog, 90);
    // Real time returns before the dialog is closed, so nothing after the driver sees the frozen
    // clock.
    StvClearTestClock();
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

}  // namespace image_export_test

TEST_F(ImageExportDocument, TheProgressDisplayShowsChangesAtMostEveryHundredMilliseconds)
{
    AddPages(1);
    const std::string path = image_export_test::ImageExportFolder("display") + "d.png";
    image_export_test::ProgressShown shown;
    StvSetModalDialogDriver(image_export_test::ProgressDisplayDriver, &shown);
    ExportNativeGraphic exporter(nullptr, ERECT(), kExportKindPng, Settings(20, 1, 1, path, false));
    ExportGraphicPages(exporter, kOutputScreen, true);
    StvSetModalDialogDriver(nullptr, nullptr);
    EXPECT_EQ(shown.afterStems, "Drawing stems");
    EXPECT_EQ(shown.valueAfterStems, "5");
    EXPECT_EQ(shown.tooSoon, "Drawing stems");
    EXPECT_EQ(shown.afterInterval, "Drawing accidentals");
    EXPECT_EQ(shown.pageForm, "Page 2 of 3");
    EXPECT_EQ(shown.afterWrap, "Page 3 of 3");
    EXPECT_EQ(shown.otherStage, "Drawing the music");
    // Outside the dialog nothing is shown and nothing fails.
    UpdateExportProgress(3, 1, 2, 3, 1, 1);
}

TEST_F(ImageExportDocument, ARegionIsDrawnAsTheViewShowsItsDrawingArea)
{
    AddPages(1);
    ExportSettings settings = Settings(300, 1, 1, "", false);
    // This makes the exporter draw the region instead of the whole page.
    settings.wholePage = 0;
    GraphicsStateGuard guard;
    GraphicsStateGuard::OneDeviceUnitPerVvpu();
    GlobalGState.SetHardDisplacement(0, 0);
    GlobalGState.SetDeviceYBase(0);
    // The view draws the region: the export hands it the area's device
    // rectangle, ordered, at full size.
    struct Drawn {
        int32_t option;
        float scale;
        RECT device;
    };
    // The lambda below captures nothing and can reach the vector only because it is static. Being
    // static, it also keeps its contents when the test is repeated, hence the clear.
    static std::vector<Drawn> drawn;
    drawn.clear();
    // Starts from the services in place and replaces one entry, so the others keep working.
    ViewServices views = GetViewServices();
    views.drawScoreRegion = [](int32_t option, float scale, const RECT& device) {
        drawn.push_back({option, scale, device});
        return false;
    };
    SetViewServices(&views);
    const ERECT area(288, 3 * 288, 2 * 288, 2 * 288);
    ExportNativeGraphic part(&area, area, kExportKindTiff, settings);
    part.currentPage = 1;
    // The qualified name calls ExportGraphic's own DrawPage directly, whatever a derived class
    // overrides. The stub returned false, and the page must still count as handled.
    EXPECT_TRUE(part.ExportGraphic::DrawPage()) << "a region always goes on, drawn or not";
    // The services point to a local object, so they are reset before the first ASSERT that could
    // leave the test early.
    SetViewServices(nullptr);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].scale, 100.0f);
    RECT expected{0, 0, 0, 0};
    GlobalGState.PageRectToDev(RECT{area.left, area.top, area.right, area.bottom}, expected);
    // Page heights grow upwards and device rows downwards, so the converted edges can come out
    // swapped. The view must get them in order, which min and max express here.
    EXPECT_EQ(drawn[0].device.left, std::min(expected.left, expected.right));
    EXPECT_EQ(drawn[0].device.right, std::max(expected.left, expected.right));
    EXPECT_EQ(drawn[0].device.top, std::min(expected.top, expected.bottom));
    EXPECT_EQ(drawn[0].device.bottom, std::max(expected.top, expected.bottom));
    EXPECT_LT(drawn[0].device.top, drawn[0].device.bottom);
}
