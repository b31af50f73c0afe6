// The Insert Systems, Space Systems Evenly and system attributes dialogs.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "mfc/afxwin.h"
#include "stv/measuretools/system_layout_dialogs.h"
#include "velmar/layout/layout_document.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/freeze_measures.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/measures/page_operations.h"
#include "velmar/view/selection_list.h"
#include "win32/windows.h"

namespace system_layout_dialogs_test {

// Tests modal dialogs without a user: each test queues a callable for each dialog it will open,
// and the hook installed in SetUp hands the dialog's window to the front one, which reads and
// fills controls and presses a button. Meanwhile the test body is held in DoModal or in the
// command that opened the dialog, so drivers must be queued beforehand, in opening order. Results
// are then read from the shared GetSystemLayoutValues() or from stored records. The margin range
// test opens no dialog and works on the selection list directly.
std::vector<std::function<void(HWND)>> g_systemDrivers;

// Each call uses up one driver, so a test that opens two dialogs in a row queues two drivers or
// queues the second before the second opening.
void DriveSystemDialogs(HWND dialog, int, void*)
{
    if (g_systemDrivers.empty())
        return;
    // The driver is copied and taken off the queue before it runs. If it opened a further dialog,
    // this function would be entered again and must find the next driver in front, and the running
    // callable must not live in a vector that changes under it.
    const auto driver = g_systemDrivers.front();
    g_systemDrivers.erase(g_systemDrivers.begin());
    driver(dialog);
}

void PressSystemButton(HWND dialog, int item)
{
    // Builds the message a real click sends: control id in the low word, BN_CLICKED in the high
    // word, control handle in lParam. SendMessageA returns only after the dialog has handled it,
    // so drivers can check the effect on the next line.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}

// Swaps in process-wide state for each test (resource library, MFC resource handle, dialog driver,
// remembered dialog values) and puts the earlier state back afterwards.
class SystemLayoutDialogs : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        keptLibrary = ResourceLibraryHandle;
        // The library has to be loaded before AfxSetResourceHandle, because MFC looks up the
        // dialog templates in the module set there.
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        keptResources = AfxGetResourceHandle();
        AfxSetResourceHandle(ResourceLibraryHandle);
        StvSetModalDialogDriver(DriveSystemDialogs, nullptr);
        g_systemDrivers.clear();
        keptValues = GetSystemLayoutValues();
        // The dialogs leave their values here for the next opening, so each test starts from the
        // defaults whatever ran before it.
        GetSystemLayoutValues() = SystemLayoutValues();
    }
    void TearDown() override
    {
        GetSystemLayoutValues() = keptValues;
        g_systemDrivers.clear();
        StvSetModalDialogDriver(nullptr, nullptr);
        // MFC is pointed back at the earlier module before the library is freed, so its resource
        // handle never refers to an unloaded module.
        AfxSetResourceHandle(keptResources);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        LayoutDocument::TearDown();
    }
    // Stores systems of one measure each, with mend as the first measure of the next system: a
    // count of 3 gives 1 to 2, 2 to 3 and 3 to 4. A failed save ends only this helper, not the
    // calling test.
    static void StoreSystems(int16_t count)
    {
        for (int16_t s = 1; s <= count; ++s) {
            StaffSystemSpec spec;
            spec.mestart = s;
            spec.mend = int16_t(s + 1);
            ASSERT_TRUE(spec.Save(s));
        }
    }

private:
    HMODULE keptLibrary = nullptr;
    HINSTANCE keptResources = nullptr;
    SystemLayoutValues keptValues;
};

}  // namespace system_layout_dialogs_test

using system_layout_dialogs_test::g_systemDrivers;
using system_layout_dialogs_test::PressSystemButton;
using system_layout_dialogs_test::SystemLayoutDialogs;

// Entering 1 system per page brings up a question. No leaves the dialog open for another try,
// while Yes closes it with 2 stored in place of the 1.
TEST_F(SystemLayoutDialogs, FewerThanTwoSystemsPerPageAskFirstAndYesStoresTwo)
{
    const struct {
        int answer;
        bool closes;
    } cases[] = {{IDNO, false}, {IDYES, true}};
    for (const auto& c : cases) {
        GetSystemLayoutValues() = SystemLayoutValues();
        // Cleared for each case, so that the count of 1 checked below belongs to this dialog
        // alone.
        StvClearMessageBoxLog();
        SCSpaceSystemsEvenly dialog;
        // Noted inside the driver, since the window can no longer be asked once DoModal has
        // returned.
        bool stillOpen = false;
        g_systemDrivers.push_back([&](HWND window) {
            EXPECT_EQ(IsDlgButtonChecked(window, kSpaceAllPagesRadio), UINT(BST_CHECKED));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, kSpacePerPageField)));
            // A sent click, not just a check mark, because the dialog's own handler has to swap
            // which of the two fields is enabled.
            PressSystemButton(window, kSpacePerPageRadio);
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, kSpacePerPageField)));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, kSpaceFillField)));
            SetDlgItemTextA(window, kSpacePerPageField, "1");
            // The answer must be waiting before OK is pressed: the question is asked and answered
            // inside that call.
            StvPushMessageBoxAnswer(c.answer);
            PressSystemButton(window, IDOK);
            stillOpen = IsWindow(window) && IsWindowVisible(window);
            // After No the dialog is still running, and without this Cancel DoModal would not
            // return.
            if (!c.closes)
                PressSystemButton(window, IDCANCEL);
        });
        const INT_PTR result = dialog.DoModal();
        EXPECT_EQ(StvMessageBoxLogCount(), 1);
        EXPECT_EQ(result == IDOK, c.closes);
        if (c.closes) {
            EXPECT_EQ(GetSystemLayoutValues().systemsPerPage, 2);
            EXPECT_TRUE(GetSystemLayoutValues().perPageMode);
        } else {
            EXPECT_TRUE(stillOpen);
        }
    }
}

// Out-of-range percentages are pulled to the nearest end: 150 becomes 100 and -4 becomes 0. The
// stored values are not reset between cases, so the last case leaves the 40 that the final opening
// expects.
TEST_F(SystemLayoutDialogs, TheFillPercentageIsHeldToItsRangeAndTheRangeKeptForTheNextOpening)
{
    const struct {
        const char* fill;
        int16_t stored;
    } cases[] = {{"150", 100}, {"0", 0}, {"-4", 0}, {"40", 40}};
    for (const auto& c : cases) {
        g_systemDrivers.push_back([&](HWND window) {
            // Moves the check mark directly rather than through the dialog's click handler, so OK
            // has to read the choice from the buttons themselves.
            CheckRadioButton(window, kSpaceOnePageRadio, kSpaceRangeRadio, kSpaceRangeRadio);
            SetDlgItemTextA(window, kSpaceRangeFirstField, "2");
            // An empty last page is accepted and stored as 0.
            SetDlgItemTextA(window, kSpaceRangeLastField, "");
            SetDlgItemTextA(window, kSpaceFillField, c.fill);
            PressSystemButton(window, IDOK);
        });
        SCSpaceSystemsEvenly dialog;
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(GetSystemLayoutValues().fillPercent, c.stored) << c.fill;
        EXPECT_EQ(GetSystemLayoutValues().firstPage, 2);
        EXPECT_EQ(GetSystemLayoutValues().lastPage, 0);
    }
    g_systemDrivers.push_back([](HWND window) {
        EXPECT_EQ(IsDlgButtonChecked(window, kSpaceRangeRadio), UINT(BST_CHECKED));
        EXPECT_EQ(GetDlgItemShort(window, kSpaceFillField), 40);
        PressSystemButton(window, IDCANCEL);
    });
    SCSpaceSystemsEvenly again;
    EXPECT_EQ(again.DoModal(), IDCANCEL);
}

// The opening values 4, 1 and checked are the defaults put in place by SetUp. Changing all three
// and pressing OK shows that each control is written back to the shared values.
TEST_F(SystemLayoutDialogs, TheInsertDialogOpensWithItsLastValues)
{
    g_systemDrivers.push_back([](HWND window) {
        EXPECT_EQ(GetDlgItemShort(window, kInsertMeasuresField), 4);
        EXPECT_EQ(GetDlgItemShort(window, kInsertSystemCountField), 1);
        EXPECT_EQ(IsDlgButtonChecked(window, kInsertSpaceEvenlyCheck), UINT(BST_CHECKED));
        SetDlgItemTextA(window, kInsertMeasuresField, "3");
        SetDlgItemTextA(window, kInsertSystemCountField, "2");
        CheckDlgButton(window, kInsertSpaceEvenlyCheck, BST_UNCHECKED);
        PressSystemButton(window, IDOK);
    });
    SCInsertSystems dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(GetSystemLayoutValues().measuresPerSystem, 3);
    EXPECT_EQ(GetSystemLayoutValues().systemCount, 2);
    EXPECT_FALSE(GetSystemLayoutValues().spaceEvenly);
}

// A field whose value differs between systems opens blank, and a field left blank must not
// overwrite the differing values on OK.
TEST_F(SystemLayoutDialogs, TheAttributesDialogShowsMixedValuesAndChangesOnlyWhatWasSet)
{
    StoreSystems(3);
    StaffSystemSpec second(2);
    // System 2 now has 30 where the others have 0, which is what makes the first distance field
    // blank below.
    second.extraStartSystemSpace = 30;
    ASSERT_TRUE(second.Save(2));
    g_systemDrivers.push_back([](HWND window) {
        EXPECT_TRUE(IsDlgItemTextEmpty(window, kAttributesDistanceA));
        EXPECT_FALSE(IsDlgItemTextEmpty(window, kAttributesDistanceB));
        EXPECT_TRUE(IsDlgItemTextEmpty(window, kAttributesLastField) == false);
        SetDlgItemTriState(window, kAttributesFlagCheck, 1);
        PressSystemButton(window, IDOK);
    });
    int16_t first = 0;
    int16_t last = 0;
    // Both arguments go in as 0 and come back as the range of systems changed, here all three
    // stored ones.
    ASSERT_TRUE(RunSystemAttributesDialog(nullptr, &first, &last));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 3);
    // The 30 and the 0 both survive because the driver left the blank field alone.
    EXPECT_EQ(StaffSystemSpec(2).extraStartSystemSpace, 30);
    EXPECT_EQ(StaffSystemSpec(1).extraStartSystemSpace, 0);
    for (int16_t s = 1; s <= 3; ++s)
        EXPECT_NE(StaffSystemSpec(s).staveflag & 0x0010, 0) << s;
}

// The flag chooses the side: true marks side 0 and false marks side 1, in both cases only for
// systems inside the margin range.
TEST_F(SystemLayoutDialogs, TheMarginRangeMarksTheSystemHandlesOfItsSide)
{
    ClearSelections();
    // Handles of systems 1 to 3, sides 0 and 1 each, and a marked page handle.
    const auto add = [](int16_t kind, uint16_t key, int16_t side, bool marked) {
        // The selection list hands out an index, negative on failure, and the item is filled in
        // place through its pointer.
        const int32_t index = NewSelection();
        ASSERT_GE(index, 0);
        SELECTIONS* item = GetSelectionAt(index);
        item->itemKind = kind;
        item->keyLow = key;
        item->extraKeyWords[0] = side;
        item->marked = marked;
    };
    add(187, 1, 0, true);
    for (uint16_t system = 1; system <= 3; ++system)
        for (int16_t side = 0; side <= 1; ++side)
            add(223, system, side, false);
    SetMarginSystemRange(2, 3);
    // Of the six system handles only {2, 0} and {3, 0} get marked. System 1 lies outside the
    // range, and the page handle keeps its mark this time.
    MarkSystemsInMarginRange(true);
    std::vector<std::pair<uint16_t, int16_t>> marked;
    bool pageMarked = false;
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
        if (item->itemKind == 187)
            pageMarked = true;
        else
            marked.emplace_back(item->keyLow, item->extraKeyWords[0]);
    }
    EXPECT_TRUE(pageMarked);
    EXPECT_EQ(marked, (std::vector<std::pair<uint16_t, int16_t>>{{2, 0}, {3, 0}}));
    // With systems 2 and 3 both marked, the lower one is reported.
    EXPECT_EQ(GetSelectedSystemHandle(), 2);
    // With system handles marked the page handle loses its mark too.
    MarkSystemsInMarginRange(false);
    marked.clear();
    pageMarked = false;
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
        if (item->itemKind == 187)
            pageMarked = true;
        else
            marked.emplace_back(item->keyLow, item->extraKeyWords[0]);
    }
    EXPECT_FALSE(pageMarked);
    EXPECT_EQ(marked, (std::vector<std::pair<uint16_t, int16_t>>{{2, 1}, {3, 1}}));
    // The fixture's TearDown does not touch the margin range, so the test itself narrows it to
    // system 1 before leaving.
    SetMarginSystemRange(1, 1);
    ClearSelections();
}

TEST_F(SystemLayoutDialogs, TheInsertCommandInsertsFrozenSystemsBeforeTheChosenOne)
{
    StoreSlot(kScoreIUList, 1, 0);
    for (int16_t m = 1; m <= 8; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        ASSERT_GT(spec.Append(), 0);
    }
    // Each run's measure is the first one after it, so the four runs 1 to 3, 3 to 5, 5 to 7 and 7
    // to 9 freeze two measures per system.
    for (int16_t first = 1; first <= 8; first = int16_t(first + 2)) {
        FreezeMeasures run;
        run.key = first;
        run.measure = int16_t(first + 2);
        ASSERT_TRUE(run.Save());
    }
    // The layout is built after the freeze runs are saved, because they decide where systems
    // break: eight measures in pairs give the four systems checked next.
    UpdateLayout(0, 1, false, -1, false, false, false);
    ASSERT_TRUE(SystemSpecExists(4));
    g_systemDrivers.push_back([](HWND window) {
        SetDlgItemTextA(window, kInsertBeforeField, "2");
        SetDlgItemTextA(window, kInsertSystemCountField, "1");
        SetDlgItemTextA(window, kInsertMeasuresField, "3");
        CheckDlgButton(window, kInsertSpaceEvenlyCheck, BST_UNCHECKED);
        PressSystemButton(window, IDOK);
    });
    ASSERT_TRUE(DoInsertSystemsCommand());
    // One system of 3 measures was added to the 8.
    EXPECT_EQ(GetMeasureCount(), 11);
    FreezeMeasures inserted;
    // The new system takes the place of system 2 and starts at measure 3. Its three measures are
    // 3, 4 and 5, so its run ends at 6, where the old system 2 now begins as system 3.
    ASSERT_TRUE(inserted.Load(3));
    EXPECT_EQ(inserted.measure, 6);
    EXPECT_EQ(StaffSystemSpec(2).mestart, 3);
    EXPECT_EQ(StaffSystemSpec(3).mestart, 6);
    // Cancel makes the command return false with the measure count still at 11.
    g_systemDrivers.push_back([](HWND window) { PressSystemButton(window, IDCANCEL); });
    EXPECT_FALSE(DoInsertSystemsCommand());
    EXPECT_EQ(GetMeasureCount(), 11);
}

// The 7 planted as last page shows that OK really writes the 0 for all pages and does not leave an
// earlier range behind.
TEST_F(SystemLayoutDialogs, AllPagesStoreTheLastPageAsZeroNotTheEnd)
{
    for (const int32_t stored : {0, int32_t(kSpaceAllPagesRadio)}) {
        GetSystemLayoutValues() = SystemLayoutValues();
        GetSystemLayoutValues().pageChoice = stored;
        GetSystemLayoutValues().lastPage = 7;
        g_systemDrivers.push_back([](HWND window) {
            // A stored choice of 0 opens as all pages.
            EXPECT_EQ(IsDlgButtonChecked(window, kSpaceAllPagesRadio), UINT(BST_CHECKED));
            PressSystemButton(window, IDOK);
        });
        SCSpaceSystemsEvenly dialog;
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(GetSystemLayoutValues().pageChoice, kSpaceAllPagesRadio);
        EXPECT_EQ(GetSystemLayoutValues().firstPage, 1);
        EXPECT_EQ(GetSystemLayoutValues().lastPage, 0);
    }
}
