// The staff style list and the text frame dialog: no list without styles,
// names in order without regard to case, and the frame dialog's copy, zoom
// and preview text.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "stv/dialogs/staff_style_list_dialog.h"
#include "velmar/db/fresh_documents.h"
#include "velmar/db/record_access_text.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/options/document_options.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

namespace staff_style_list_dialog_test {

// The step a test runs inside the open dialog. Tests store lambdas here that capture their locals
// by reference, so the value is good only during that test; SetUp empties it before the next.
std::function<void(HWND)> g_act;
// The command that closes the dialog after g_act; 0 sends nothing, and then g_act has to end the
// dialog itself.
int g_end = IDOK;

// Runs in place of a user once a modal dialog is up. The test's step comes first, because the
// closing command ends the dialog whose controls the step reads and fills.
void Drive(HWND dialog, int, void*)
{
    if (g_act)
        g_act(dialog);
    if (g_end != 0)
        SendMessageA(dialog, WM_COMMAND, WPARAM(g_end), 0);
}

// A style definition as a document holds it: the current 144-byte layout.
void AddStyle(uint16_t id, const char* name)
{
    // The id is what the chooser answers with later. A failed ASSERT here leaves only this helper,
    // not the calling test.
    StaffStyleRecord style;
    style.SetStyleName(name);
    ASSERT_TRUE(style.Save(id));
}

class StaffStyleList : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({1}));
        SetDefaultDocumentOptions();
        // The last choice outlives a dialog, so it is cleared before and after each test;
        // otherwise one test's pick could carry into the next.
        SetLastChosenStaffStyle(0);
        g_act = nullptr;
        g_end = IDOK;
        StvClearModalDialogLog();
        StvSetModalDialogDriver(Drive, nullptr);
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        SetLastChosenStaffStyle(0);
        CloseFreshDocuments({1});
    }
};

TEST_F(StaffStyleList, ADocumentWithoutStylesAnswersNoneWithoutADialog)
{
    EXPECT_EQ(ChooseStaffStyleFromList(nullptr, 0, 0), 0);
    EXPECT_EQ(StvModalDialogLogCount(), 0);
}

TEST_F(StaffStyleList, StoredNamesAreListedWithoutRegardToCaseAndOkTakesTheSelection)
{
    // Ids follow the order of storing, not of the names: sorting puts "A", id 2, first, so OK on
    // the untouched selection answers 2 and not 1.
    AddStyle(1, "b");
    AddStyle(2, "A");
    AddStyle(3, "c");
    std::vector<std::string> shown;
    bool hidden = false;
    g_act = [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, kStaffStyleList);
        for (LRESULT i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
            char text[80] = "";
            SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
            shown.push_back(text);
        }
        hidden = !IsWindowVisible(GetDlgItem(dialog, kStaffStyleAltItemB));
    };
    EXPECT_EQ(ChooseStaffStyleFromList(nullptr, 0, 0), 2) << "the first of the sorted list";
    EXPECT_EQ(shown, (std::vector<std::string>{"A", "b", "c"}));
    EXPECT_TRUE(hidden);
    EXPECT_EQ(GetLastChosenStaffStyle(), 2);

    // The current style is selected; a double click confirms it.
    g_act = [](HWND dialog) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kStaffStyleList, LBN_DBLCLK), 0);
    };
    // The double click has to close the dialog alone; with IDOK left here the test could not tell
    // which of the two confirmed style 3.
    g_end = 0;
    EXPECT_EQ(ChooseStaffStyleFromList(nullptr, 3, 1), 3);
    EXPECT_EQ(GetLastChosenStaffStyle(), 3);
    g_act = nullptr;
    g_end = IDCANCEL;
    EXPECT_EQ(ChooseStaffStyleFromList(nullptr, 1, 1), 0) << "Cancel answers none";
}

TEST_F(StaffStyleList, TheTextFrameKeepsTheBlockOnCancelButKeepsAChangedZoom)
{
    TEXTBLOCK block;
    block.textID = CreateText("Frame", kTextBlockTextTag);
    block.shapeID = 0;
    block.xadd = 4;
    const TEXTBLOCK before = block;
    g_act = [](HWND dialog) {
        // Setting a selection from code raises no CBN_SELCHANGE, so the notification is sent by
        // hand. Entry 6 is the 200 percent zoom checked below.
        SetComboSel(dialog, kTextFrameZoomCombo, 6);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kTextFrameZoomCombo, CBN_SELCHANGE), 0);
        SetDlgItemMeasurementShort(dialog, kTextFrameXField, 40, 0);
    };
    g_end = IDCANCEL;
    // The 40 typed for x is dropped and the block keeps its 4, while the zoom lives outside the
    // block and survives Cancel.
    EXPECT_FALSE(EditTextFrame(nullptr, &block));
    EXPECT_EQ(block.xadd, before.xadd);
    EXPECT_EQ(GetTextFramePreviewZoom(), 200);

    g_end = IDOK;
    g_act = [](HWND dialog) {
        SetDlgItemMeasurementShort(dialog, kTextFrameXField, 40, 0);
        SetDlgItemMeasurementShort(dialog, kTextFrameYField, -6, 0);
        CheckDlgButton(dialog, kTextFrameDrawnCheck, BST_CHECKED);
    };
    ASSERT_TRUE(EditTextFrame(nullptr, &block));
    EXPECT_EQ(block.xadd, 40);
    EXPECT_EQ(block.yadd, -6);
    EXPECT_NE(block.flag & kTextBlockFrameDrawn, 0);
    EXPECT_EQ(block.textID, before.textID);
}

TEST_F(StaffStyleList, UntickingShowTextDrawsTheFrameWithoutItsText)
{
    TEXTBLOCK block;
    block.textID = CreateText("Frame", kTextBlockTextTag);
    uint16_t withText = 0;
    // Starts as 7 so that the 0 expected at the end must have come from the dialog.
    uint16_t withoutText = 7;
    g_act = [&](HWND dialog) {
        HWND preview = GetDlgItem(dialog, kTextFramePreview);
        // A failed ASSERT returns from the lambda only; Drive still sends g_end, so the dialog
        // closes.
        ASSERT_NE(preview, nullptr);
        // Sent rather than posted, so the painting is finished before the text id is read.
        SendMessageA(preview, WM_PAINT, 0, 0);
        withText = GetTextFramePreviewTextId();
        CheckDlgButton(dialog, kTextFrameShowText, BST_UNCHECKED);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kTextFrameShowText, BN_CLICKED), 0);
        SendMessageA(preview, WM_PAINT, 0, 0);
        withoutText = GetTextFramePreviewTextId();
    };
    g_end = IDCANCEL;
    EXPECT_FALSE(EditTextFrame(nullptr, &block));
    EXPECT_NE(withText, 0) << "a copy of the text is drawn";
    EXPECT_NE(withText, block.textID);
    EXPECT_EQ(withoutText, 0);
    EXPECT_FALSE(TextExists(kTextBlockTextTag, withText)) << "the preview's copy is deleted again";
}

}  // namespace staff_style_list_dialog_test
