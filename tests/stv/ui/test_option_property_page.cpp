// The option pages' lifecycle in a list sheet run headless: filling the
// controls marks nothing, a click afterwards marks the page and its sheet,
// an unchanged page writes nothing on OK, each changed page is one undo step
// under its own name, and the shared copy of the music-font options lives as
// long as some page does.
#include "stv/options/sc_stv_option_property_page.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "../../velmar/db/undo_edit_document.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/document_options.h"
#include "velmar/options/smart_shape_option_tables.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "win32/windows.h"

namespace option_property_page_test {

// Both ids are registered with the same dialog text. They differ so that two pages can stand in
// one sheet as separate templates.
constexpr UINT kSizePageTemplate = 61981;
constexpr UINT kOtherPageTemplate = 61982;
constexpr int kLargeCheck = 11;
constexpr int kPickButton = 12;
constexpr int32_t kSizeUndo = 5975;
constexpr int32_t kOtherUndo = 5973;

// A page over the size of one default font: large (14) or small (10).
class FontSizePage : public SCStvOptionPropertyPage {
public:
    // The entry and undo id are set before the body runs, so the load already reads the right
    // font. The call reaches this class's own override, because a virtual call in a constructor
    // goes no further down than the class being constructed.
    FontSizePage(UINT templateId, int32_t entry, int32_t undoId)
        : SCStvOptionPropertyPage(templateId, 0), entry(entry), undoId(undoId)
    {
        LoadFromOptions();
    }
    void LoadFromOptions() override { size = DefaultFonts[entry].size; }

    int16_t size = 0;
    bool fillClicks = false;

protected:
    // The box is cleared first, so the click always turns it on. That click sends the page the
    // same notification as a user's click would, and the page must not take it for an edit.
    void FillControls() override
    {
        SetItemCheck(kLargeCheck, false);
        // Some pages set a control by clicking it, which notifies the page.
        if (fillClicks && size >= 14)
            SendMessageA(GetItem(kLargeCheck), BM_CLICK, 0, 0);
    }
    // The box knows two sizes only, so a changed page stores 14 or 10 whatever the font's size was
    // before.
    void ReadControls() override { size = IsItemChecked(kLargeCheck) ? 14 : 10; }
    void StoreToOptions() override { DefaultFonts[entry].size = size; }
    int32_t GetUndoStringID() const override { return undoId; }

private:
    int32_t entry;
    int32_t undoId;
};

// The low digit of each button style gives its kind: 3 is an auto check box, which toggles when it
// is clicked, and 0 is a push button, which keeps no state.
const char* PageText()
{
    return "DIALOG 0 0 300 200 Sizes\nSTYLE 0x40000000\n11 BUTTON 0x50010003 10 40 100 24 Large\n"
           "12 BUTTON 0x50010000 10 80 100 24 Pick\n";
}

std::function<void(HWND)> g_driver;
// The script runs only for the sheet's template; a call for any other dialog is passed over.
void Drive(HWND dialog, int templateId, void*)
{
    if (templateId == STV_PROPERTY_SHEET_TEMPLATE && g_driver)
        g_driver(dialog);
}

void Click(HWND page, int item) { SendMessageA(GetDlgItem(page, item), BM_CLICK, 0, 0); }
// The page window has to be asked for again after each change of page, since the two pages use the
// same item ids and a kept handle would still click the earlier page.
HWND ShownPage(HWND sheet) { return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
void PressOk(HWND sheet) { SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

class OptionPages : public UndoEditDocument {
protected:
    // The base fixture is set up first and torn down last. The previous library handle is kept so
    // that TearDown can free the one loaded here and put the earlier one back.
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvRegisterDialogTemplate(nullptr, int(kSizePageTemplate), PageText());
        StvRegisterDialogTemplate(nullptr, int(kOtherPageTemplate), PageText());
        StvSetModalDialogDriver(Drive, nullptr);
        for (int entry : {5, 6})
            kept[entry] = DefaultFonts[entry];
        // Both fonts start at the small size, so one click on the cleared check box is a real
        // change from 10 to 14.
        DefaultFonts[5].size = 10;
        DefaultFonts[6].size = 10;
        // A document as it is opened: its option records are there.
        SaveDefaultFontsRecord();
        SaveDocumentOptions();
    }
    void TearDown() override
    {
        for (int entry : {5, 6})
            DefaultFonts[entry] = kept[entry];
        // The script holds references to locals of the test that has just ended, so it is dropped
        // here before anything could call it again.
        g_driver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        for (UINT id : {kSizePageTemplate, kOtherPageTemplate})
            StvRegisterDialogTemplate(nullptr, int(id), nullptr);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        UndoEditDocument::TearDown();
    }
    HMODULE keptLibrary = nullptr;
    FONTSPEC kept[8]{};
};

TEST_F(OptionPages, FillingTheControlsMarksNothingAndACheckBoxClickedAfterwardsMarksThePageAndSheet)
{
    // Set before the page is constructed, because the constructor reads the size and the fill
    // clicks the box only from 14 upwards.
    DefaultFonts[5].size = 14;
    SCStvListPropertySheet sheet;
    FontSizePage page(kSizePageTemplate, 5, kSizeUndo);
    page.fillClicks = true;
    sheet.AddPage(&page);
    bool changedAfterFill = true, checkedAfterFill = false, changedAfterClick = false, sheetModified = false;
    bool changedByPush = true;
    g_driver = [&](HWND window) {
        changedAfterFill = page.IsChanged();
        checkedAfterFill = page.IsItemChecked(kLargeCheck);
        // The push button is clicked before the check box: once the page is marked, a wrong mark
        // from the push button could no longer be told apart.
        Click(ShownPage(window), kPickButton);
        changedByPush = page.IsChanged();
        // The fill left the box checked, so this click turns it off. On OK the font would become
        // 10, which is why a size still at 14 shows that Cancel stored nothing.
        Click(ShownPage(window), kLargeCheck);
        changedAfterClick = page.IsChanged();
        sheetModified = sheet.IsSheetModified() && page.IsModified();
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    sheet.DoModal();
    EXPECT_TRUE(checkedAfterFill) << "the fill clicked the check box";
    EXPECT_FALSE(changedAfterFill) << "but marked nothing";
    EXPECT_FALSE(changedByPush) << "a push button is its page's own to handle";
    EXPECT_TRUE(changedAfterClick);
    EXPECT_TRUE(sheetModified);
    EXPECT_EQ(DefaultFonts[5].size, 14) << "Cancel writes nothing";
}

TEST_F(OptionPages, OkOnAnUnchangedPageWritesNothingAndOpensNoUndoStep)
{
    SCStvListPropertySheet sheet;
    FontSizePage page(kSizePageTemplate, 5, kSizeUndo);
    sheet.AddPage(&page);
    g_driver = [&](HWND window) { PressOk(window); };
    // Counted after the fixture has saved its option records, so the comparison covers only what
    // the sheet adds.
    const size_t before = History().size();
    sheet.DoModal();
    EXPECT_EQ(History().size(), before);
    EXPECT_EQ(DefaultFonts[5].size, 10);
}

TEST_F(OptionPages, TwoChangedPagesGiveTwoUndoStepsEachUnderItsPagesName)
{
    SCStvListPropertySheet sheet;
    FontSizePage first(kSizePageTemplate, 5, kSizeUndo);
    FontSizePage second(kOtherPageTemplate, 6, kOtherUndo);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    g_driver = [&](HWND window) {
        Click(ShownPage(window), kLargeCheck);
        // The index counts from 0, so 1 is the second page. The first page keeps its mark while it
        // is hidden and is stored with the second on the one OK.
        SendMessageA(window, PSM_SETCURSEL, 1, 0);
        Click(ShownPage(window), kLargeCheck);
        PressOk(window);
    };
    const size_t before = History().size();
    const int32_t level = GetUndoLevel();
    sheet.DoModal();
    EXPECT_EQ(DefaultFonts[5].size, 14);
    EXPECT_EQ(DefaultFonts[6].size, 14);
    EXPECT_FALSE(first.IsChanged()) << "applied";
    const std::vector<uint32_t> history = History();
    ASSERT_EQ(history.size(), before + 2);
    // The steps follow the order of the pages in the sheet, the first page's step being the older
    // one.
    EXPECT_EQ(DocUndoInfo(history[before]).undoId, kSizeUndo);
    EXPECT_EQ(DocUndoInfo(history[before + 1]).undoId, kOtherUndo);
    EXPECT_EQ(GetUndoLevel(), level + 2);
}

TEST_F(OptionPages, TheSharedOptionCopyGoesWithTheLastPageAndComesBackFromTheOptionsThenInForce)
{
    {
        FontSizePage first(kSizePageTemplate, 5, kSizeUndo);
        ASSERT_NE(GetOptionPageSnapshot(), nullptr);
        EXPECT_EQ(GetOptionPageSnapshot()->fonts[5].size, 10);
        {
            // This page is gone at the end of its block. The copy must outlive it, because the
            // first page is still alive.
            FontSizePage second(kOtherPageTemplate, 6, kOtherUndo);
        }
        ASSERT_NE(GetOptionPageSnapshot(), nullptr) << "the first page still reads it";
        EXPECT_EQ(GetOptionPageSnapshot()->fonts[6].size, 10);
    }
    EXPECT_EQ(GetOptionPageSnapshot(), nullptr);
    // Changed while no page exists. A copy left over from the earlier pages would still say 10, so
    // the 20 below proves that the later page took a fresh one.
    DefaultFonts[5].size = 20;
    FontSizePage later(kSizePageTemplate, 5, kSizeUndo);
    ASSERT_NE(GetOptionPageSnapshot(), nullptr);
    EXPECT_EQ(GetOptionPageSnapshot()->fonts[5].size, 20);
}

}  // namespace option_property_page_test
