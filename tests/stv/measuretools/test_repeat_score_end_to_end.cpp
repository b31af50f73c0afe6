// A score of our own with six measures on two staves gets first and second
// endings over measures 3 and 4 through the repeat command; the document
// keeps them through a save and a reopen, playback visits 1-4, then 1-2 and
// the second ending, and page 1 prints as one PDF page whose brackets and
// ending numbers are ink above the top staff.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "stv/measuretools/repeat_commands.h"
#include "support/outside_tools.h"
#include "support/page_ink.h"
#include "support/pdf_pages.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/playback/repeat_play_list.h"
#include "velmar/records/repeat_records.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/util/velmarfile.h"

namespace repeat_score_end_to_end_test {

namespace {

const std::string kAnnotation = std::string(STV_SOURCE_DIR) + "/fonts/annotations/Cambrel.fan";
constexpr int16_t kMusicFont = 1;
constexpr int16_t kQuarter = 1024;
// The first pass plays through the first ending in 3 and 4; the repeat goes back to 1, and after 2
// the second pass skips to the second ending in 5. The same text is expected before the save and
// after the reopen.
constexpr const char* kOrder = "Measures in playback order: 1-4, 1-2, 5-6";

// Saves the process-wide fonts, annotations and undo state before changing them, and gives each
// test a temporary folder. Documents made through NewCurrentDocument are closed in TearDown, even
// when an assertion ends the test early.
class RepeatScore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(savedFonts));
        keptAnnotations = GetFontAnnotations();
        UseMusicFontForEveryDefaultFont(kMusicFont);
        ASSERT_TRUE(AddFontAnnotationFile(kAnnotation));
        keptUndoState = UndoRecordingState;
        char folderTemplate[] = "/tmp/repeat_score_XXXXXX";
        // mkdtemp writes the chosen name over the X's, so the template has to be a writable array.
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        folder = folderTemplate;
        // Play counts are dropped here, after the test and again after the reopen, so that a
        // playback order is not worked out from counts of another document.
        InvalidatePlayCounts();
    }
    void TearDown() override
    {
        InvalidatePlayCounts();
        ClearCurERegion();
        for (const int32_t document : opened)
            CloseDocument(int16_t(document));
        UndoRecordingState = keptUndoState;
        GetFontAnnotations().Assign(keptAnnotations);
        std::copy(std::begin(savedFonts), std::end(savedFonts), std::begin(DefaultFonts));
        // rmdir removes only an empty folder, so every file a test may write has to be named here.
        // Removing one that was not written just fails without effect.
        for (const char* name : {"/score.stv", "/page.pdf", "/page.png", "/bare.pdf", "/bare.png"})
            std::remove((folder + name).c_str());
        rmdir(folder.c_str());
    }

    int32_t NewCurrentDocument()
    {
        const int32_t document = NewDocument();
        if (document > 0)
            opened.push_back(document);
        return document;
    }

    // Six 4/4 measures of quarter notes on a treble and a bass staff.
    static void BuildScore()
    {
        AddMusicFontToFontTable(uint16_t(kMusicFont));
        EXPECT_TRUE(AddStaffToScore(1, 0, 0));
        EXPECT_TRUE(AddStaffToScore(2, 3, -288));
        for (int16_t m = 1; m <= 6; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 400;
            spec.record.beats = 4;
            // Four beats of 1024 make 4096 per measure, which the four quarter entries stored in
            // each layer below fill exactly. Append returns the new measure's number, so the check
            // also confirms the order.
            spec.record.divBeat = kQuarter;
            spec.record.dispBeats = 4;
            spec.record.dispDivBeat = kQuarter;
            EXPECT_EQ(spec.Append(), m);
        }
        for (int16_t m = 1; m <= 6; ++m) {
            StoreScoreLayer(1, m, {{kQuarter, {{4}}}, {kQuarter, {{2}}}, {kQuarter, {{3}}}, {kQuarter, {{1}}}});
            StoreScoreLayer(2, m, {{kQuarter, {{-7}}}, {kQuarter, {{-5}}}, {kQuarter, {{-3}}}, {kQuarter, {{-7}}}});
        }
        // Comes last, because the layout is worked out from the measures and notes stored above.
        UpdateLayoutFromMeasure(true, 1, -1, false, false);
    }

    PageImage PrintPage(const std::string& name)
    {
        const std::string pdf = folder + "/" + name + ".pdf";
        EXPECT_TRUE(PrintPagesToPdf(pdf, 1, 1));
        // The shell prints "ok" only if pdftoppm succeeded, so empty output means failure. With
        // -singlefile the image is called name.png, without a page number, which is the path read
        // below.
        EXPECT_FALSE(
            CommandOutput("pdftoppm -r 96 -png -singlefile '" + pdf + "' '" + folder + "/" + name + "' && echo ok")
                .empty());
        return ReadPngPage(folder + "/" + name + ".png");
    }

    std::string folder;

private:
    std::vector<int32_t> opened;
    decltype(UndoRecordingState) keptUndoState{};
    FONTSPEC savedFonts[kDefaultFontCount]{};
    FontAnnotationList keptAnnotations;
};

// Dark pixels above the top staff's top line (the band the brackets and
// ending numbers take), within 40 pixels of it.
int InkAboveTopStaff(const PageImage& page)
{
    const auto dark = [&page](int x, int y) { return page.Dark(x, y); };
    const auto staves = PageStaves(PageStaffLineRows(page.width, page.height, dark));
    // Returns -1 if no staff is recognised, which keeps that case apart from a staff with no ink
    // above it.
    if (staves.empty())
        return -1;
    const int top = staves[0].first;
    int ink = 0;
    // Stops short of the staff line so that its own edge is not counted: with the line at row 100,
    // rows 60 to 97 are read. Near the page's top the band is cut off at row 0.
    for (int y = std::max(0, top - 40); y < top - 2; ++y)
        for (int x = 0; x < page.width; ++x)
            ink += dark(x, y) ? 1 : 0;
    return ink;
}

}  // namespace

TEST_F(RepeatScore, EndingsMadeByTheCommandSurviveASavePlayInOrderAndPrint)
{
    ASSERT_GT(NewCurrentDocument(), 0);
    UndoRecordingState = kUndoRecordingDisabled;
    BuildScore();
    // Staves 1 to 2, from the start of measure 3 to the end of measure 4: the stretch that becomes
    // the first ending.
    SetCurERegionForPart(EREGION(kScoreIUList, 1, 3, 0, 2, 4, kEndOfMeasure), -1);
    CreateFirstAndSecondEndings();
    EXPECT_EQ(BuildRepeatPlaybackOrderText(), kOrder);

    const std::string path = folder + "/score.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), "repeat score"), 0);
    ClearCurERegion();
    // The file is opened into a fresh document, so the checks below cannot be met by the score
    // built above.
    ASSERT_GT(NewCurrentDocument(), 0);
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    InvalidatePlayCounts();
    RepeatEndingStart first;
    ASSERT_TRUE(first.Load(3));
    // The first ending names the measure where the next one begins, 5, directly after its own two
    // measures. The backward repeat sits on its last measure, 4.
    EXPECT_EQ(first.GetNextEnd(), 5);
    RepeatEndingStart second;
    EXPECT_TRUE(second.Load(5));
    RepeatBack back;
    EXPECT_TRUE(back.Load(4));
    MSPEC spec;
    ASSERT_TRUE(spec.Load(4));
    // The flag on the measure is saved apart from the repeat record, so both are checked.
    EXPECT_TRUE(spec.HasBackwardRepeat());
    EXPECT_EQ(BuildRepeatPlaybackOrderText(), kOrder) << "the reopened score plays as the saved one";

    // The reopened document is laid out again before its page is printed.
    UpdateLayoutFromMeasure(true, 1, -1, false, false);
    const PageImage page = PrintPage("page");
    ASSERT_GT(page.width, 0);
    EXPECT_EQ(PdfPageCount(folder + "/page.pdf"), 1);
    const int withEndings = InkAboveTopStaff(page);

    // Without the marks the band above the staff is lighter: the brackets
    // and their numbers were printed.
    SetCurERegionForPart(EREGION(kScoreIUList, 1, 1, 0, 2, 6, kEndOfMeasure), -1);
    EXPECT_TRUE(ClearRepeatsInSelection());
    UpdateLayoutFromMeasure(true, 1, -1, false, false);
    const PageImage bare = PrintPage("bare");
    // Other ink in the band, such as that of the notes, is on both pages and cancels out. The
    // margin of 50 pixels keeps small differences in rendering from passing as brackets.
    EXPECT_GT(withEndings, InkAboveTopStaff(bare) + 50);
}

}  // namespace repeat_score_end_to_end_test
