// Libraries as a person uses them: score A (two staves in the music font
// "Cambrel") draws its treble staff with another clef glyph; the File
// menu's Save Library writes A's clef definitions into a.lib, and its Open
// Library takes them into score B, whose first page is then drawn into
// "library-open.png" for a person to look at: it shows the clef of A, pixel
// for pixel, where before it showed B's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>

#include "mfc/afxwin.h"
#include "stv/library/library_open.h"
#include "stv/library/library_save.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/main_frame_commands.h"
#include "stv/ui/file_dialogs.h"
#include "support/page_ink.h"
#include "support/recorded_drawing.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/velmarfile.h"
#include "win32/commdlg.h"
#include "win32/winuser.h"

namespace library_end_to_end_test {

namespace {

constexpr int16_t kFont = 44;
constexpr int kWidth = 816;
constexpr int kHeight = 1056;
constexpr int kClefDefinitionsBox = 7;

// Runs for modal dialogs while the fixture is set up, and leaves any dialog but the kinds dialog
// untouched. OK is sent as the WM_COMMAND a click would give, so the dialog's own handler reads
// the boxes.
void AnswerKinds(HWND dialog, int templateId, void*)
{
    if (templateId != kLibraryKindsDialogId)
        return;
    // Sets each box from 5 to 24 outright, so the choice doesn't depend on what the dialog had
    // ticked when it opened: 7 ends checked, the other nineteen unchecked.
    for (int item = 5; item <= 24; ++item)
        CheckDlgButton(dialog, item, item == kClefDefinitionsBox ? BST_CHECKED : BST_UNCHECKED);
    SendMessageA(dialog, WM_COMMAND, WPARAM(IDOK), 0);
}

// Counts unequal pixels. Pages of different size give -1, which fails both a check for "more than
// 0" and a check for "exactly 0", so a size mismatch can't pass as either result.
int DifferingPixels(const PageImage& a, const PageImage& b)
{
    if (a.width != b.width || a.height != b.height)
        return -1;
    int n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        n += a.pixels[i] != b.pixels[i];
    return n;
}

int Ink(const PageImage& page)
{
    int ink = 0;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            ink += page.Dark(x, y);
    return ink;
}

class LibraryEndToEnd : public ::testing::Test {
protected:
    // Each global is copied before it is replaced, because TearDown puts these copies back. Fonts
    // and annotations are shared by the whole process, so a change left behind would reach later
    // tests.
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(savedFonts));
        keptAnnotations = GetFontAnnotations();
        UseMusicFontForEveryDefaultFont(kFont);
        ASSERT_TRUE(AddFontAnnotationFile("Font Annotations/Cambrel.fan"));
        keptRecording = UndoRecordingState;
        // The first test counts undo transactions and steps back and forth through them, so
        // recording has to be on whatever the previous state was.
        UndoRecordingState = kUndoRecordingOn;
        StvClearOpenFileScript();
        StvClearMessageBoxLog();
        StvSetModalDialogDriver(AnswerKinds, nullptr);
        keptFileServices = GetVelmarFileServices();
        InstallFileDialogServices();
        // A name of its own, per test: other library tests, and the other test
        // of this fixture, write their libraries beside it at the same time.
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        library = (std::filesystem::current_path() / ("library-end-to-end-" + test + ".lib")).string();
        // A library left by an earlier run would satisfy the check that saving created one, and
        // break the check that cancelling didn't.
        std::remove(library.c_str());
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        StvClearOpenFileScript();
        SetVelmarFileServices(keptFileServices);
        std::remove(library.c_str());
        SetCurrentTrackerList(nullptr);
        for (const int32_t document : opened)
            CloseDocument(int16_t(document));
        ResetClefDefinitions();
        UndoRecordingState = keptRecording;
        GetFontAnnotations().Assign(keptAnnotations);
        std::copy(std::begin(savedFonts), std::end(savedFonts), std::begin(DefaultFonts));
    }

    // Gives every score the same staves and notes, so two pages can differ only through what a
    // test changes afterwards. Failures are reported with EXPECT because ASSERT can't be used in a
    // function that returns a value.
    int32_t NewScore()
    {
        const int32_t document = NewDocument();
        EXPECT_GT(document, 0);
        opened.push_back(document);
        EXPECT_TRUE(BuildTwoStaffScoreOfEightMeasures(uint16_t(kFont)));
        StoreScoreLayer(1, 1, {{4096, {{2}}}});
        StoreScoreLayer(2, 1, {{4096, {{-5}}}});
        // Building the score leaves no undo steps behind.
        GetDocumentList().ClearAllUndoHistories();
        return document;
    }

    // Lays out the current document, draws page 1 and returns it as read back from the PNG, so
    // compared pages have all gone through the same file round trip.
    static PageImage Draw(const std::string& png)
    {
        UpdateLayoutFromMeasure(true, 1, -1, false, false);
        MusicSurface surface(kWidth, kHeight, kFont);
        EXPECT_TRUE(surface.DefineMusicFont());
        EXPECT_TRUE(surface.BeginOutput(0, kHeight));
        IMTREPORTLIST trackers;
        // The current list points at a local object, so it is cleared again before this function
        // returns.
        SetCurrentTrackerList(&trackers);
        PageDrawer drawer(trackers);
        drawer.DrawPage(1, 0, nullptr, true, kLayoutModeDraw, nullptr, false);
        SetCurrentTrackerList(nullptr);
        // With the old file gone, a failed write can't be hidden by reading an earlier run's
        // picture.
        std::remove(png.c_str());
        EXPECT_TRUE(StvGdiWritePng(surface.dc, png.c_str()));
        surface.EndOutput();
        return ReadPngPage(png);
    }

    // Asks for the command's state first, as a menu does before it opens, and sends the command
    // only if it is routed and enabled. False therefore means unavailable or unhandled; a
    // cancelled dialog still gives true.
    static bool RunMenuCommand(UINT id)
    {
        CMainFrame frame;
        CCmdUI ui;
        ui.m_nID = id;
        ui.m_nCheck = -1;
        if (!RouteFrameCommandTable(frame, id, CN_UPDATE_COMMAND_UI, &ui, nullptr) || !ui.m_bEnabled)
            return false;
        return RouteFrameCommandTable(frame, id, CN_COMMAND, nullptr, nullptr) != FALSE;
    }

    std::vector<int32_t> opened;
    std::string library;

private:
    VelmarFileServices keptFileServices;
    FONTSPEC savedFonts[kDefaultFontCount]{};
    FontAnnotationList keptAnnotations;
    int32_t keptRecording = 0;
};

}  // namespace

TEST_F(LibraryEndToEnd, ClefDefinitionsSavedFromOneScoreThroughTheMenuDrawInAnotherAsTheyDidInTheFirst)
{
    // Score A: its treble staff drawn with the alto clef's glyph.
    NewScore();
    ClefDef changed = *GetClefDef(0);
    changed.clefChar = GetBuiltInClefDef(1)->clefChar;
    // If both clefs shared one glyph, the page comparisons below would prove nothing.
    ASSERT_NE(changed.clefChar, GetBuiltInClefDef(0)->clefChar);
    *GetClefDefToChange(0) = changed;
    SaveClefDefinitions();
    const PageImage a = Draw("library-save.png");
    // The answer is queued first, since the file dialog opens and closes inside the command.
    StvPushOpenFileAnswer(library.c_str());
    ASSERT_TRUE(RunMenuCommand(kSaveLibraryCommand));
    ASSERT_TRUE(std::filesystem::exists(library));
    EXPECT_FALSE(std::filesystem::exists(library + ".part"));
    EXPECT_EQ(StvMessageBoxLogCount(), 0);

    // Score B draws its own clefs until the library is opened into it.
    NewScore();
    // Clears A's changed clef out of the definitions before they are saved for B; otherwise B
    // would already look like A.
    ResetClefDefinitions();
    SaveClefDefinitions();
    GetDocumentList().ClearAllUndoHistories();
    const PageImage before = Draw("library-before.png");
    ASSERT_GT(DifferingPixels(a, before), 0) << "the two clefs look different";
    // Taken after B's setup and drawing, so the opened library alone accounts for the difference:
    // if this reads 4, the check below wants 5.
    const uint32_t step = GetLastUndoTransactionNumber();
    StvPushOpenFileAnswer(library.c_str());
    ASSERT_TRUE(RunMenuCommand(kOpenLibraryCommand));
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    EXPECT_EQ(GetClefDef(0)->clefChar, changed.clefChar);
    EXPECT_EQ(GetLastUndoTransactionNumber(), step + 1) << "one undo step";
    // Undone, B has its own clef again; redone, A's.
    ASSERT_TRUE(UndoLastTransaction());
    // Undo is followed by a reload, so that GetClefDef is checked against what the document now
    // holds.
    LoadClefDefinitions();
    EXPECT_EQ(GetClefDef(0)->clefChar, GetBuiltInClefDef(0)->clefChar);
    ASSERT_TRUE(RedoNextTransaction());
    LoadClefDefinitions();
    EXPECT_EQ(GetClefDef(0)->clefChar, changed.clefChar);

    const PageImage b = Draw("library-open.png");
    ASSERT_EQ(b.width, kWidth);
    // Guards against two blank pages, which would also match pixel for pixel.
    EXPECT_GT(Ink(b), 1000) << "the page shows its staves, clefs and notes";
    EXPECT_EQ(DifferingPixels(a, b), 0) << "B's page now looks as A's did";
}

TEST_F(LibraryEndToEnd, TheLibraryCommandsWaitForAScoreAndACancelledDialogWritesNothing)
{
    CMainFrame frame;
    for (const UINT id : {kSaveLibraryCommand, kOpenLibraryCommand}) {
        CCmdUI ui;
        ui.m_nID = id;
        ui.m_nCheck = -1;
        const int16_t kept = CurrentDocumentNumber;
        // Zero stands for no open score. The command must still be routed, but come back disabled;
        // the real number is restored before the next round.
        CurrentDocumentNumber = 0;
        EXPECT_TRUE(RouteFrameCommandTable(frame, id, CN_UPDATE_COMMAND_UI, &ui, nullptr));
        EXPECT_FALSE(ui.m_bEnabled) << id;
        CurrentDocumentNumber = kept;
    }
    NewScore();
    // A null answer plays the user cancelling the file dialog.
    StvPushOpenFileAnswer(nullptr);
    EXPECT_TRUE(RunMenuCommand(kSaveLibraryCommand));
    EXPECT_FALSE(std::filesystem::exists(library));
    StvPushOpenFileAnswer(nullptr);
    const uint32_t step = GetLastUndoTransactionNumber();
    EXPECT_TRUE(RunMenuCommand(kOpenLibraryCommand));
    // Cancelling Open adds no undo step, so the user has nothing empty to undo.
    EXPECT_EQ(GetLastUndoTransactionNumber(), step);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

}  // namespace library_end_to_end_test
