// Copy and paste as a person uses them: score A (two staves of our own, in
// the music font "Cambrel") has measures 2 and 3 copied into the first
// scrap clip; score B takes them inserted at measure 2 and then twice more
// side by side; its first page is drawn into "paste-commands.png" for a
// person to look at once undoing both pastes gave B back as it was and
// redoing them pasted them again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "stv/clip/scrap_clip.h"
#include "support/page_ink.h"
#include "support/recorded_drawing.h"
#include "support/region_layers.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/maps/item_selection_flags.h"

namespace paste_commands_end_to_end_test {

namespace {

constexpr int16_t kFont = 44;
constexpr int32_t kEnd = kEndOfMeasure;
constexpr int kWidth = 816;
constexpr int kHeight = 1056;

// What every staff measure of the score holds, measure by measure.
using ScoreMusic = std::vector<std::vector<PlayedEntry>>;

ScoreMusic Music()
{
    ScoreMusic out;
    for (int16_t m = 1; m <= GetMeasureCount(); ++m)
        for (int16_t staff = 1; staff <= 2; ++staff)
            out.push_back(FirstLayerEntries(staff, m));
    return out;
}

class PasteCommandsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(savedFonts));
        keptAnnotations = GetFontAnnotations();
        UseMusicFontForEveryDefaultFont(kFont);
        ASSERT_TRUE(AddFontAnnotationFile("Font Annotations/Cambrel.fan"));
        keptRecording = UndoRecordingState;
        UndoRecordingState = kUndoRecordingOn;
        ASSERT_TRUE(CreateScrapClipFiles());
    }
    void TearDown() override
    {
        ClearCurERegion();
        DeleteScrapClipFiles();
        SetCurrentTrackerList(nullptr);
        for (const int32_t document : opened)
            CloseDocument(int16_t(document));
        UndoRecordingState = keptRecording;
        GetFontAnnotations().Assign(keptAnnotations);
        std::copy(std::begin(savedFonts), std::end(savedFonts), std::begin(DefaultFonts));
    }

    // A current document with the music font, two staves and eight 4/4 measures.
    int32_t NewScore()
    {
        const int32_t document = NewDocument();
        EXPECT_GT(document, 0);
        opened.push_back(document);
        EXPECT_TRUE(BuildTwoStaffScoreOfEightMeasures(uint16_t(kFont)));
        return document;
    }

    static void Draw(const std::string& png)
    {
        UpdateLayoutFromMeasure(true, 1, -1, false, false);
        MusicSurface surface(kWidth, kHeight, kFont);
        ASSERT_TRUE(surface.DefineMusicFont());
        ASSERT_TRUE(surface.BeginOutput(0, kHeight));
        IMTREPORTLIST trackers;
        SetCurrentTrackerList(&trackers);
        PageDrawer drawer(trackers);
        drawer.DrawPage(1, 0, nullptr, true, kLayoutModeDraw, nullptr, false);
        SetCurrentTrackerList(nullptr);
        std::remove(png.c_str());
        ASSERT_TRUE(StvGdiWritePng(surface.dc, png.c_str()));
        surface.EndOutput();
    }

    std::vector<int32_t> opened;

private:
    FONTSPEC savedFonts[kDefaultFontCount]{};
    FontAnnotationList keptAnnotations;
    int32_t keptRecording = 0;
};

}  // namespace

TEST_F(PasteCommandsEndToEnd, MeasuresCopiedFromOneScoreAreInsertedAndRepeatedInAnotherAndUndoneWhole)
{
    // Score A: a scale on the treble staff, a bass line below.
    NewScore();
    StoreScoreLayer(1, 2, {{1024, {{0}}}, {1024, {{1}}}, {1024, {{2}}}, {1024, {{3}}}});
    StoreScoreLayer(2, 2, {{2048, {{-7}}}, {2048, {{-5}}}});
    StoreScoreLayer(1, 3, {{1024, {{4}}}, {1024, {{5}}}, {2048, {{6}}}});
    StoreScoreLayer(2, 3, {{4096, {{-3}}}});
    const std::vector<PlayedEntry> a2 = FirstLayerEntries(1, 2);
    const std::vector<PlayedEntry> a3 = FirstLayerEntries(1, 3);
    const std::vector<PlayedEntry> bass2 = FirstLayerEntries(2, 2);
    const EREGION copied = ScoreRegion(1, 2, 0, 2, 3, kEnd);
    copied.MakeCurERegion();
    CopyRegionToScrapClip(copied, false, 0, 0);
    ASSERT_FALSE(IsScrapClipEmpty());

    // Score B: its own half notes in every measure.
    NewScore();
    for (int16_t m = 1; m <= 8; ++m)
        StoreScoreLayer(1, m, {{2048, {{int16_t(m)}}}, {2048, {{int16_t(m + 1)}}}});
    GetDocumentList().ClearAllUndoHistories();
    const ScoreMusic before = Music();
    const std::vector<PlayedEntry> b2 = FirstLayerEntries(1, 2);
    const uint32_t firstStep = GetLastUndoTransactionNumber();

    // Inserted at measure 2: B's measure 2 moves to measure 4.
    EXPECT_EQ(PasteScrapClipKeepRegion(ScoreRegion(1, 2, 0, 2, 2, kEnd), 0, 1, 0, 0), 0);
    EXPECT_EQ(GetMeasureCount(), 10);
    EXPECT_EQ(FirstLayerEntries(1, 2), a2);
    EXPECT_EQ(FirstLayerEntries(1, 3), a3);
    EXPECT_EQ(FirstLayerEntries(1, 4), b2);

    // Twice more side by side, over measures 4 to 7.
    RepeatPasteParams params;
    params.countAcross = 2;
    EREGION destination = ScoreRegion(1, 4, 0, 2, 4, kEnd);
    EXPECT_EQ(PasteClipFileRepeated(params, destination, 1, *GetActiveItemSelectionFlags(), 0), 0);
    EXPECT_EQ(GetMeasureCount(), 10);
    for (const int16_t start : {2, 4, 6}) {
        SCOPED_TRACE(start);
        EXPECT_EQ(FirstLayerEntries(1, start), a2);
        EXPECT_EQ(FirstLayerEntries(1, int16_t(start + 1)), a3);
        EXPECT_EQ(FirstLayerEntries(2, start), bass2);
    }
    EXPECT_EQ(GetLastUndoTransactionNumber(), firstStep + 2) << "one undo step per paste";

    const ScoreMusic pasted = Music();

    ASSERT_TRUE(UndoLastTransaction());
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_EQ(GetMeasureCount(), 8);
    EXPECT_EQ(Music(), before) << "undo gives B back as it was";
    ASSERT_TRUE(RedoNextTransaction());
    ASSERT_TRUE(RedoNextTransaction());
    EXPECT_EQ(Music(), pasted) << "redo pastes both again";

    Draw("paste-commands.png");
    const PageImage page = ReadPngPage("paste-commands.png");
    ASSERT_EQ(page.width, kWidth);
    int ink = 0;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            ink += page.Dark(x, y);
    EXPECT_GT(ink, 1000) << "the page shows its staves and notes";
}

}  // namespace paste_commands_end_to_end_test
