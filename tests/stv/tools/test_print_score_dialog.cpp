/*
 * Runs the print dialog without a user and checks both ways out of it. A modal dialog driver
 * presses the button whose id the test hands it, so RunPrintScoreDialog returns by itself. After
 * Cancel there must be no device context and the settings must be unchanged; after OK the printer
 * handed back is used to draw page one into a PDF file, whose pages are counted. Both ways must
 * leave the undo nesting empty. The print settings are global, so the fixture saves them before
 * each test and puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "stv/dialogs/print_settings.h"
#include "stv/shell/sc_print_score_dlg.h"
#include "stv/shell/run_print_dialog.h"
#include "support/graphics_state_guard.h"
#include "support/outside_tools.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/gstate.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/app_globals.h"
#include "win32/windows.h"

namespace print_score_dialog_test {

// Presses OK or Cancel in the print dialog.
void AnswerPrintDialog(HWND dialog, int templateId, void* user)
{
    if (templateId != kPrintScoreTemplateId)
        return;
    // Points to a local variable of the test, so it must live as long as the driver can be called;
    // TearDown removes the driver.
    const int button = *static_cast<int*>(user);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(GetDlgItem(dialog, button)));
}

class PrintScoreDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The library stays loaded after a test, so later tests find the handle set.
        if (!ResourceLibraryHandle) {
            ASSERT_TRUE(LoadResourceLibrary());
        }
        document = int16_t(NewDocument());
        ASSERT_GT(document, 0);
        kept = CurrentPrintSettings;
        StvClearModalDialogLog();
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        CurrentPrintSettings = kept;
        // TearDown also runs when an ASSERT in SetUp failed, and then there may be no document to
        // close.
        if (document > 0)
            CloseDocument(document);
    }
    int16_t document = 0;
    PrintSettings kept;
};

TEST_F(PrintScoreDialog, ACancelAnswersFalseWithoutADeviceContextAndClosesItsEdit)
{
    CurrentPrintSettings.firstPage = 3;
    CurrentPrintSettings.lastPage = 4;
    CurrentPrintSettings.useLayout = 0;
    int button = IDCANCEL;
    StvSetModalDialogDriver(AnswerPrintDialog, &button);
    // A non-null dummy, so the null found afterwards shows that a cancel clears the caller's
    // handle.
    HDC dc = HDC(1);
    EXPECT_FALSE(RunPrintScoreDialog(&dc));
    EXPECT_EQ(dc, nullptr);
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
    EXPECT_EQ(CurrentPrintSettings.firstPage, 3);
    EXPECT_EQ(CurrentPrintSettings.lastPage, 4);
    EXPECT_EQ(CurrentPrintSettings.useLayout, 0);
    ASSERT_EQ(StvModalDialogLogCount(), 1);
    StvModalDialogRecord record{};
    ASSERT_TRUE(StvGetModalDialogLog(0, &record));
    EXPECT_EQ(record.templateId, kPrintScoreTemplateId);
    EXPECT_EQ(record.owner, nullptr);
}

TEST_F(PrintScoreDialog, OkHandsBackThePrinterThatPrintsPageOneAsAPdf)
{
    int button = IDOK;
    StvSetModalDialogDriver(AnswerPrintDialog, &button);
    HDC printer = nullptr;
    ASSERT_TRUE(RunPrintScoreDialog(&printer));
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
    EXPECT_NE(CurrentPrintSettings.useLayout, 0);

    // The process id keeps test programs running side by side from writing the same file. Removing
    // a leftover first means the page count cannot come from an earlier run.
    const std::string path = "print-score-dialog-" + std::to_string(getpid()) + ".pdf";
    std::remove(path.c_str());
    DOCINFOA info{sizeof(DOCINFOA), "Page one", path.c_str(), nullptr, 0};
    ASSERT_GT(StartDocA(printer, &info), 0);
    ASSERT_GT(StartPage(printer), 0);
    {
        // Declared in a block of its own so that its destructor runs before the page is ended.
        GraphicsStateGuard state;
        GlobalGState.SetScaleXY(100.0f, 100.0f, false, true);
        ASSERT_TRUE(GlobalGState.BeginOutputToDC(printer, 100.0f, kOutputPrinter, false));
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(GetDeviceCaps(printer, PHYSICALHEIGHT));
        IMTREPORTLIST trackers;
        // trackers is local to this block, so the former list must be current again before it goes
        // out of scope.
        IMTREPORTLIST* keptList = GetCurrentTrackerList();
        SetCurrentTrackerList(&trackers);
        PageDrawer drawer(trackers);
        drawer.DrawPage(1, 0, nullptr, true, kLayoutModeDraw, nullptr, false);
        SetCurrentTrackerList(keptList);
        GlobalGState.EndOutput();
    }
    ASSERT_GT(EndPage(printer), 0);
    ASSERT_GT(EndDoc(printer), 0);
    DeleteDC(printer);
    EXPECT_EQ(PdfPageCount(path), 1);
    std::remove(path.c_str());
}

}  // namespace print_score_dialog_test
