// The page dialogs: inserting, deleting, redefining and page ranges.
#include <gtest/gtest.h>

#include <functional>

#include "stv/measuretools/page_layout_dialogs.h"
#include "velmar/layout/layout_document.h"
#include "velmar/layout/page_spec.h"
#include "velmar/measures/page_operations.h"
#include "velmar/options/page_format.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/windows.h"

namespace page_layout_dialogs_test {

// Drives the page dialogs without a user: a test puts a lambda in g_pageDriver, calls the dialog
// function, and the lambda fills the controls and presses a button while the call is still
// running. The fixture registers DrivePageDialogs as the modal dialog driver, which counts each
// run and passes the window on to the lambda. The lambda has to be set before the dialog function
// is called, and it stays in place for later calls until it is replaced.
std::function<void(HWND)> g_pageDriver;
int g_pageDialogRuns = 0;

// The run is counted even when no lambda is set, so a test can tell from the count alone whether a
// dialog opened.
void DrivePageDialogs(HWND dialog, int, void*)
{
    ++g_pageDialogRuns;
    if (g_pageDriver)
        g_pageDriver(dialog);
}

void PressPageButton(HWND dialog, int item)
{
    // Sent the way a real click arrives, with the item in the low word, BN_CLICKED in the high
    // word and the button's handle in lParam. SendMessage returns after the dialog has handled it.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}

class PageLayoutDialogs : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        keptLibrary = ResourceLibraryHandle;
        // The previous handle is kept so that TearDown can free this library and put the old one
        // back.
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvSetModalDialogDriver(DrivePageDialogs, nullptr);
        g_pageDriver = nullptr;
        g_pageDialogRuns = 0;
        keptMessage = GetRedefinePagesMessage();
    }
    void TearDown() override
    {
        SetRedefinePagesMessage(keptMessage);
        g_pageDriver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        LayoutDocument::TearDown();
    }
    // Page numbers count from 1 while the vector counts from 0. A first system of -1 stores a
    // blank page, so {1, -1, 2, -1} gives four pages with 2 and 4 blank.
    static void StorePages(const std::vector<int16_t>& firstSystems)
    {
        for (size_t i = 0; i < firstSystems.size(); ++i) {
            PageSpec spec;
            spec.SetFromPageFormat(int16_t(i + 1), firstSystems[i], PAGEFORMAT());
            ASSERT_TRUE(spec.Save(int16_t(i + 1)));
        }
    }

private:
    HMODULE keptLibrary = nullptr;
    bool keptMessage = true;
};

}  // namespace page_layout_dialogs_test

using page_layout_dialogs_test::g_pageDialogRuns;
using page_layout_dialogs_test::g_pageDriver;
using page_layout_dialogs_test::PageLayoutDialogs;
using page_layout_dialogs_test::PressPageButton;

TEST_F(PageLayoutDialogs, TheInsertDialogAnswersWhereTheNewPagesGo)
{
    StorePages({1, 2, 3});
    // With page 2 current in a three-page document, radio 8 answers 2, radio 10 answers 3, and
    // radio 12 answers 4, one past the last page. Counts of 0 and -3 are refused, and their
    // positions are not compared.
    const struct {
        int radio;
        const char* count;
        int16_t position;
        bool atEnd;
        bool ok;
    } cases[] = {
        {8, "2", 2, false, true},
        {10, "1", 3, false, true},
        {12, "1", 4, true, true},
        {8, "0", 2, false, false},
        {8, "-3", 2, false, false},
    };
    for (const auto& c : cases) {
        g_pageDriver = [&](HWND dialog) {
            EXPECT_EQ(GetDlgItemShort(dialog, 9), 2);
            CheckRadioButton(dialog, 8, 12, c.radio);
            SetDlgItemTextA(dialog, 6, c.count);
            PressPageButton(dialog, IDOK);
        };
        InsertPagesValues values;
        EXPECT_EQ(AskInsertPages(nullptr, 2, &values), c.ok) << c.radio << " " << c.count;
        if (c.ok) {
            EXPECT_EQ(values.position, c.position);
            EXPECT_EQ(values.atEnd, c.atEnd);
        }
    }
    EXPECT_EQ(GetPageCount(), 3);  // asking inserts nothing
}

TEST_F(PageLayoutDialogs, DeletingPagesTakesOnlyTheBlankOnesOfTheRange)
{
    StorePages({1, -1, 2, -1});
    g_pageDriver = [](HWND dialog) {
        EXPECT_EQ(GetDlgItemShort(dialog, 7), 1);
        SetDlgItemTextA(dialog, 9, "3");
        PressPageButton(dialog, IDOK);
    };
    // Pages 1 to 3 are asked for but only page 2 is blank, so it goes and the old pages 3 and 4
    // become 2 and 3. That leaves the old blank page 4 as page 3.
    EXPECT_TRUE(DoDeletePagesCommand(nullptr, 1));
    EXPECT_EQ(GetPageCount(), 3);
    EXPECT_TRUE(IsPageBlank(3));
    g_pageDriver = [](HWND dialog) {
        CheckRadioButton(dialog, 6, 10, 10);
        SetDlgItemTextA(dialog, 11, "1");
        PressPageButton(dialog, IDOK);
    };
    EXPECT_TRUE(DoDeletePagesCommand(nullptr, 1));
    EXPECT_EQ(GetPageCount(), 2);
    // The same answers a third time must make the command return false.
    EXPECT_FALSE(DoDeletePagesCommand(nullptr, 1));
}

TEST_F(PageLayoutDialogs, RangeDialogsReadABlankLastPageAsTheEnd)
{
    g_pageDriver = [](HWND dialog) {
        SetDlgItemTextA(dialog, 6, "2");
        SetDlgItemTextA(dialog, 8, "");
        CheckDlgButton(dialog, 9, BST_CHECKED);
        PressPageButton(dialog, IDOK);
    };
    // Starts at 3 so that the open end, 0x7FFF, the largest int16_t, can only come from the
    // emptied field.
    int16_t first = 1, last = 3;
    int32_t choice = kPageMarginsChoiceClear;
    ASSERT_TRUE(RunPageRangeChoiceDialog(nullptr, &first, &last, &choice));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 0x7FFF);
    EXPECT_EQ(choice, kPageMarginsChoiceTicked);
    g_pageDriver = [](HWND dialog) {
        // A typed 0 must mean the same open end as an empty field.
        SetDlgItemTextA(dialog, 8, "0");
        CheckRadioButton(dialog, 10, 12, 11);
        PressPageButton(dialog, IDOK);
    };
    int32_t kind = kRedefineAllPages;
    ASSERT_TRUE(RunRedefinePagesDialog(nullptr, &first, &last, &kind));
    EXPECT_EQ(last, 0x7FFF);
    EXPECT_EQ(kind, kRedefineOddPages);
    g_pageDriver = [](HWND dialog) { PressPageButton(dialog, IDCANCEL); };
    EXPECT_FALSE(RunPageRangeDialog(nullptr, &first, &last));
}

TEST_F(PageLayoutDialogs, TheRedefineMessageCanBeTurnedOffFromItsBox)
{
    SetRedefinePagesMessage(true);
    g_pageDriver = [](HWND dialog) { PressPageButton(dialog, IDCANCEL); };
    EXPECT_FALSE(ConfirmRedefinePages());
    g_pageDriver = [](HWND dialog) {
        CheckDlgButton(dialog, 5, BST_CHECKED);
        PressPageButton(dialog, IDOK);
    };
    EXPECT_TRUE(ConfirmRedefinePages());
    EXPECT_FALSE(GetRedefinePagesMessage());
    // The driver would still press OK, so the answer alone could not show that the box stayed
    // closed; the unchanged run count does.
    const int runs = g_pageDialogRuns;
    EXPECT_TRUE(ConfirmRedefinePages());
    EXPECT_EQ(g_pageDialogRuns, runs);
}
