// The property page and sheet bases: Help answers the page's template id and
// the help context of the pages ends with the sheet; the window-level pair
// numbers tabs and looks for the theme library; the list sheet trades its
// tabs for a list of page titles that Control+Tab and Control+Page keys step
// through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "stv/options/sc_stv_option_property_page.h"
#include "stv/ui/sc_stv_property_page.h"
#include "support/resource_text.h"
#include "velmar/services/dialog_host_services.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "win32/commctrl.h"
#include "win32/windows.h"

namespace property_bases_test {

constexpr UINT kPageTemplate = 61975;

// Filled by RecordHelp as (mode, topic) pairs. It outlives a test, so a test that reads it clears
// it first.
std::vector<std::pair<int32_t, int32_t>> g_help;
void RecordHelp(int32_t mode, int32_t topic) { g_help.emplace_back(mode, topic); }

// The using-declaration makes the protected WindowProc public, which lets a test hand the page a
// message directly without creating a window for it.
class OptionPage : public SCStvPropertyPage {
public:
    OptionPage() : SCStvPropertyPage(kPageTemplate) {}
    using SCStvPropertyPage::WindowProc;
};

TEST(PropertyBases, TheHelpButtonOfAPageOpensItsTemplateTopic)
{
    const DialogHostServices* kept = &GetDialogHostServices();
    // Starts from a copy of the services in force, so that help is recorded while the other
    // services keep working as before.
    DialogHostServices services = *kept;
    services.showHelpTopic = RecordHelp;
    SetDialogHostServices(&services);
    g_help.clear();
    OptionPage page;
    page.WindowProc(WM_COMMAND, MAKEWPARAM(kPageHelpButton, BN_CLICKED), 0);
    // Restored before the first ASSERT, because a failing ASSERT returns from the test at once and
    // would leave the recording services installed.
    SetDialogHostServices(kept);
    ASSERT_EQ(g_help.size(), 1u);
    EXPECT_EQ(g_help[0].first, 1);
    EXPECT_EQ(g_help[0].second, int32_t(kPageTemplate));
}

TEST(PropertyBases, ClosingASheetClearsTheHelpContextOfItsPages)
{
    // The page is declared outside the block so that it outlives the sheet. It is never added to
    // the sheet either, so the context must be cleared by the sheet's own end and not by the
    // page's destruction.
    OptionPage page;
    {
        SCStvPropertySheet sheet("Options", nullptr, 0);
        page.OnSetActive();
        EXPECT_EQ(GetPropertyPageHelpContext(), int32_t(kPageTemplate));
    }
    EXPECT_EQ(GetPropertyPageHelpContext(), 0);
}

// ---- Sheets run modally, driven from the modal driver ------------------------

constexpr UINT kFirstPage = 61976;
constexpr UINT kSecondPage = 61977;
constexpr UINT kThirdPage = 61978;
// Titles of the list: strings "A", "B" and "C" of the resource library.
constexpr int32_t kTitleA = 9646;
constexpr int32_t kTitleB = 9647;
constexpr int32_t kTitleC = 9648;

// Builds a dialog template in text form. The caption becomes the page's title, which the caption
// checks rely on, and the edit with id 10 is the control that the F1 test sends its key to.
std::string PageTemplate(const char* caption)
{
    return std::string("DIALOG 0 0 300 200 ") + caption + "\nSTYLE 0x40000000\n10 EDIT 0x50810080 10 10 100 24 \"\"\n";
}

// Holds what a test wants done while its sheet runs. Being a std::function it can take a lambda
// that captures the test's locals, which SheetDriver then calls.
std::function<void(HWND)> g_sheetDriver;

void SheetDriver(HWND dialog, int templateId, void*)
{
    // Modal dialogs other than the property sheet pass through untouched, and so does a sheet run
    // while no driver is set.
    if (templateId == STV_PROPERTY_SHEET_TEMPLATE && g_sheetDriver)
        g_sheetDriver(dialog);
}

// An option page with a chosen list title and a switch for refusing to be left. A title id of 0
// gives the page an empty entry in the list.
class TitledPage : public SCStvOptionPropertyPage {
public:
    TitledPage(UINT templateId, int32_t title) : SCStvOptionPropertyPage(templateId, 0), title_(title) {}
    int32_t GetListNameStringID() const override { return title_; }
    // Returning FALSE from OnKillActive makes the framework keep this page active, which is how a
    // test produces a refused page change.
    BOOL OnKillActive() override { return mayLeave; }
    bool mayLeave = true;

private:
    int32_t title_;
};

class PropertySheets : public ::testing::Test {
protected:
    void SetUp() override
    {
        keptLibrary = ResourceLibraryHandle;
        // The sheets and pages take their strings from this global handle, so it must be loaded
        // before a test builds one; the previous handle is put back in TearDown.
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvRegisterDialogTemplate(nullptr, int(kFirstPage), PageTemplate("Clefs").c_str());
        StvRegisterDialogTemplate(nullptr, int(kSecondPage), PageTemplate("Beams").c_str());
        StvRegisterDialogTemplate(nullptr, int(kThirdPage), PageTemplate("Accidentals").c_str());
        StvSetModalDialogDriver(SheetDriver, nullptr);
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        // The stored lambda captured locals of the test by reference, and those are gone by now,
        // so it must not be called again.
        g_sheetDriver = nullptr;
        // The simulated key states are global. A Control or Shift left down would change how the
        // next test's keys are understood.
        StvSetAsyncKeyState(VK_CONTROL, FALSE);
        StvSetAsyncKeyState(VK_SHIFT, FALSE);
        for (UINT id : {kFirstPage, kSecondPage, kThirdPage})
            StvRegisterDialogTemplate(nullptr, int(id), nullptr);
        // Freed before the kept handle is put back; the other way round the handle loaded in SetUp
        // would be lost and the kept library freed in its place.
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
    }
    HMODULE keptLibrary = nullptr;
};

// Reads a tab's label from the sheet's tab control. The buffer starts empty, so a tab that cannot
// be read gives "" unless the control writes something.
std::string TabText(HWND sheet, int index)
{
    char text[128] = "";
    TCITEMA tab{};
    tab.mask = TCIF_TEXT;
    tab.pszText = text;
    tab.cchTextMax = int(sizeof text);
    SendMessageA(GetDlgItem(sheet, AFX_IDC_TAB_CONTROL), TCM_GETITEMA, WPARAM(index), LPARAM(&tab));
    return text;
}

std::string WindowTextOf(HWND window)
{
    char text[256] = "";
    GetWindowTextA(window, text, int(sizeof text));
    return text;
}

RECT RectInSheet(HWND window, HWND sheet)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    // A null source window means screen coordinates, and the count of 2 converts the rectangle as
    // its two corner points. The result is relative to the sheet's client area.
    MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

TEST_F(PropertySheets, ASheetThatNumbersTabsNamesTheActivePagesPlace)
{
    // With an empty format the expected text would be just "Layout", and the comparisons below
    // would say nothing about numbering.
    ASSERT_FALSE(ResText(kTabNumberFormatString).empty());
    SCWinPropertySheet sheet("Layout", nullptr, 0);
    EXPECT_EQ(sheet.m_numberTabs, 0) << "off unless set";
    sheet.m_numberTabs = 1;
    SCWinPropertyPage first(kFirstPage, 0);
    SCWinPropertyPage second(kSecondPage, 0);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    std::string shownFirst, shownSecond;
    g_sheetDriver = [&](HWND window) {
        shownFirst = TabText(window, 0);
        // Each tab is read while its page is the active one, because the numbered text is expected
        // for the active page; the second page must therefore be selected before its tab is read.
        SendMessageA(window, PSM_SETCURSEL, 1, 0);
        shownSecond = TabText(window, 1);
    };
    sheet.DoModal();
    char expected[64];
    // The expected label is the sheet's caption followed by the formatted place and page count: 1
    // and 2 here, 2 and 2 below. The page's own caption, "Clefs", does not appear in it.
    std::snprintf(expected, sizeof expected, ("Layout" + ResText(kTabNumberFormatString)).c_str(), 1, 2);
    EXPECT_EQ(shownFirst, expected);
    std::snprintf(expected, sizeof expected, ("Layout" + ResText(kTabNumberFormatString)).c_str(), 2, 2);
    EXPECT_EQ(shownSecond, expected);
}

TEST_F(PropertySheets, WithoutTheThemeLibraryPagesShowAndAPlainSheetNeverNumbersTabs)
{
    CPropertySheet sheet("Plain", nullptr, 0);
    SCWinPropertyPage page(kFirstPage, 0);
    // Without the theme library both the library handle and the function pointer stay null, and
    // the page must still be created and shown.
    EXPECT_EQ(page.m_themeLibrary, nullptr);
    EXPECT_EQ(page.m_setWindowTheme, nullptr);
    EXPECT_EQ(page.m_psp.dwSize, DWORD(PROPSHEETPAGE_V3_SIZE));
    sheet.AddPage(&page);
    bool shown = false;
    std::string tab;
    g_sheetDriver = [&](HWND) {
        // The window handle is valid only while the sheet runs, so visibility is noted here and
        // checked after DoModal has returned.
        shown = page.m_hWnd && page.IsWindowVisible();
        tab = TabText(sheet.m_hWnd, 0);
    };
    sheet.DoModal();
    EXPECT_TRUE(shown);
    // A numbered tab would start with the sheet's caption, so the absence of "Plain" shows that
    // the page kept its own label.
    EXPECT_EQ(tab.find("Plain"), std::string::npos) << tab;
}

TEST_F(PropertySheets, TheFiveClassesAreMadeFromTheirRunTimeRecords)
{
    const CRuntimeClass* classes[] = {RUNTIME_CLASS(SCWinPropertySheet), RUNTIME_CLASS(SCStvPropertySheet),
                                      RUNTIME_CLASS(SCStvListPropertySheet), RUNTIME_CLASS(SCWinPropertyPage),
                                      RUNTIME_CLASS(SCStvPropertyPage)};
    for (const CRuntimeClass* c : classes) {
        SCOPED_TRACE(c->m_lpszClassName);
        CWnd* made = c->CreateObject();
        ASSERT_NE(made, nullptr);
        // CreateObject hands back a CWnd pointer, so the cast decides whether the object is a
        // sheet or a page. A class without a run-time record of its own would answer its base's
        // record here and fail the comparison.
        if (auto* sheet = dynamic_cast<CPropertySheet*>(made))
            EXPECT_EQ(sheet->GetRuntimeClass(), c);
        else
            EXPECT_EQ(dynamic_cast<CPropertyPage*>(made)->GetRuntimeClass(), c);
        delete made;
    }
    EXPECT_TRUE(RUNTIME_CLASS(SCStvListPropertySheet)->IsDerivedFrom(RUNTIME_CLASS(SCWinPropertySheet)));
    EXPECT_FALSE(RUNTIME_CLASS(SCStvPropertyPage)->IsDerivedFrom(RUNTIME_CLASS(CPropertySheet)));
    // Dynamic creation uses the default constructor, so these values are what an object has before
    // anyone sets it up.
    SCStvPropertyPage page;
    EXPECT_EQ(page.GetTemplateId(), 0u) << "dynamic creation leaves the template id 0";
    SCStvListPropertySheet list;
    EXPECT_EQ(list.GetInitialPage(), 0);
    EXPECT_EQ(list.m_listRight, 180);
    EXPECT_EQ(list.m_sortList, 1);
}

TEST_F(PropertySheets, SetTitleIdAndTheSheetsHelpUseTheStringAndThePageShownLast)
{
    const DialogHostServices* kept = &GetDialogHostServices();
    DialogHostServices services = *kept;
    services.showHelpTopic = RecordHelp;
    SetDialogHostServices(&services);
    g_help.clear();
    std::string caption;
    {
        // The sheet is made without a caption, so the text read in the driver can come only from
        // the string set by SetTitleId.
        SCStvPropertySheet sheet;
        sheet.SetTitleId(kTitleB);
        SCStvPropertyPage first(kFirstPage);
        SCStvPropertyPage second(kSecondPage);
        sheet.AddPage(&first);
        sheet.AddPage(&second);
        g_sheetDriver = [&](HWND window) {
            caption = WindowTextOf(window);
            // Selecting the second page makes its template id the current help context. OnHelp
            // then has to send that id and not the one of the page the sheet opened with.
            SendMessageA(window, PSM_SETCURSEL, 1, 0);
            sheet.OnHelp();
        };
        sheet.DoModal();
    }
    // The recording services stay in place until the sheet has been destroyed, so the count of one
    // below also shows that closing the sheet asked for no help.
    SetDialogHostServices(kept);
    EXPECT_EQ(caption, ResText(kTitleB));
    ASSERT_EQ(g_help.size(), 1u);
    EXPECT_EQ(g_help[0].second, int32_t(kSecondPage));
    EXPECT_EQ(GetPropertyPageHelpContext(), 0);
}

// What a list sheet shows while it runs.
struct ListSheetSeen {
    // Starts as true so that a look that never took place fails the check for hidden tabs.
    bool tabsVisible = true;
    RECT list{};
    RECT firstPage{};
    RECT tabs{};
    RECT sheetBefore{};
    RECT sheetAfter{};
    std::vector<std::string> titles;
    // Page indexes in list order, read from the item data of the entries.
    std::vector<int> pages;
    int selection = 0;
};

// Gathers everything in one go while the windows exist, since the sheet and its controls are gone
// once DoModal returns. Positions are relative to the sheet, apart from the sheet's own rectangle,
// which is in screen coordinates.
ListSheetSeen LookAtListSheet(HWND sheet, CPropertyPage& firstPage)
{
    ListSheetSeen seen;
    HWND list = GetDlgItem(sheet, kPageListItem);
    HWND tabs = GetDlgItem(sheet, AFX_IDC_TAB_CONTROL);
    seen.tabsVisible = IsWindowVisible(tabs) != FALSE;
    seen.list = RectInSheet(list, sheet);
    seen.firstPage = RectInSheet(firstPage.m_hWnd, sheet);
    seen.tabs = RectInSheet(tabs, sheet);
    GetWindowRect(sheet, &seen.sheetAfter);
    const int count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[64] = "";
        SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
        seen.titles.push_back(text);
        // The item data travels with its entry when the list sorts, so it still tells which page a
        // title belongs to.
        seen.pages.push_back(int(SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0)));
    }
    seen.selection = int(SendMessageA(list, LB_GETCURSEL, 0, 0));
    return seen;
}

TEST_F(PropertySheets, TheListSheetHidesItsTabsAndListsThePageTitlesDownToTheTabsBottom)
{
    // The plain sheet's window, to compare with.
    RECT plain{}, plainTabs{}, plainPage{};
    {
        CPropertySheet sheet("Options", nullptr, 0);
        SCStvPropertyPage page(kFirstPage);
        sheet.AddPage(&page);
        g_sheetDriver = [&](HWND window) {
            GetWindowRect(window, &plain);
            plainTabs = RectInSheet(GetDlgItem(window, AFX_IDC_TAB_CONTROL), window);
            plainPage = RectInSheet(page.m_hWnd, window);
        };
        sheet.DoModal();
    }
    // The initial page is given by template id, not by position. The titles below are added in the
    // order C, A, B, so sorting has to change the order for the test to pass.
    SCStvListPropertySheet sheet(kSecondPage);
    TitledPage first(kFirstPage, kTitleC);
    TitledPage second(kSecondPage, kTitleA);
    TitledPage third(kThirdPage, kTitleB);
    for (TitledPage* page : {&first, &second, &third})
        sheet.AddPage(page);
    ListSheetSeen seen;
    g_sheetDriver = [&](HWND window) { seen = LookAtListSheet(window, first); };
    sheet.DoModal();

    EXPECT_FALSE(seen.tabsVisible);
    // The pages moved to the top margin and right of the list.
    EXPECT_EQ(seen.firstPage.top, 10);
    // 10 is the margin and 190 the room for the list, which itself reaches from 10 to 180.
    EXPECT_EQ(seen.firstPage.left, 10 + 190);
    EXPECT_EQ(seen.list.left, 10);
    EXPECT_EQ(seen.list.right, 180);
    EXPECT_EQ(seen.list.top, seen.firstPage.top);
    // The list ends where the tab control ends, not at that bottom less the
    // page's top.
    const int scrolledUp = plainPage.top - 10;
    EXPECT_EQ(seen.list.bottom, plainTabs.bottom - scrolledUp);
    EXPECT_EQ(seen.tabs.bottom, plainTabs.bottom - scrolledUp);
    // The sheet: 190 wider for the list (95 of it to the left, but never
    // past the screen's left edge), the tab control's right gap traded for
    // the right margin, and as much lower as the pages moved up.
    RECT plainClient{0, 0, plain.right - plain.left, plain.bottom - plain.top};
    const int gap = plainClient.right - plainTabs.right;
    // The part of the 95 pixels that does not fit left of the sheet. With plain.left at 40 it is
    // 55, so the left edge becomes 40 - 95 + 55 = 0; with plain.left at 200 it is 0 and the edge
    // becomes 105.
    const int pastEdge = std::max(0, 95 - int(plain.left));
    EXPECT_EQ(seen.sheetAfter.left, plain.left - 95 + pastEdge);
    EXPECT_GE(seen.sheetAfter.left, 0) << "the list stays on the screen";
    // The overflow is added on this side too, so it moves the sheet without changing its width;
    // the growth for the list stays 95 + 95 = 190 in both cases.
    EXPECT_EQ(seen.sheetAfter.right, plain.right + (10 - plainPage.left) - gap + 10 + 95 + pastEdge);
    EXPECT_EQ(seen.sheetAfter.bottom, plain.bottom - scrolledUp);
    // Sorted titles, each with its page; the list starts without a selection.
    EXPECT_EQ(seen.titles, (std::vector<std::string>{ResText(kTitleA), ResText(kTitleB), ResText(kTitleC)}));
    // The pages were added as C (0), A (1) and B (2), so the sorted titles A, B, C carry the pages
    // 1, 2, 0.
    EXPECT_EQ(seen.pages, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(seen.selection, LB_ERR);
    // The template asked for belongs to the page titled A, which sorts to the front and so has
    // index 0.
    EXPECT_EQ(sheet.GetInitialPage(), 0) << "the initial page's template became its list index";
}

// Offers a key to the running sheet the way its modal loop does.
void PressKey(HWND sheet, UINT key)
{
    // The message goes through IsDialogMessageA because dialog keys are handled there, before
    // dispatch. A key message does not say whether Control or Shift is down, so the caller sets
    // those states beforehand.
    MSG msg{};
    msg.hwnd = GetDlgItem(sheet, kPageListItem);
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    IsDialogMessageA(sheet, &msg);
}

TEST_F(PropertySheets, ControlTabAndControlPageKeysStepThroughTheListAndWrap)
{
    SCStvListPropertySheet sheet;
    sheet.SetCaptionPrefix("Preferences");
    TitledPage first(kFirstPage, kTitleA);
    TitledPage second(kSecondPage, kTitleB);
    TitledPage third(kThirdPage, 0);  // no string: an empty entry
    for (TitledPage* page : {&first, &second, &third})
        sheet.AddPage(page);
    // The sorted list: "" (third), "A" (first), "B" (second).
    struct Step {
        UINT key;
        bool shift;
        int index;
        CPropertyPage* shown;
    };
    // From index 0: Tab to 1, Page Down to 2, Tab wraps to 0, Page Up wraps back to 2, Shift+Tab
    // to 1. Shift turns Tab around but not the Page keys: Shift+Page Down goes on to 2, Page Down
    // wraps to 0 and Shift+Page Up wraps to 2.
    const Step steps[] = {
        {VK_TAB, false, 1, &first},    {VK_NEXT, false, 2, &second}, {VK_TAB, false, 0, &third},
        {VK_PRIOR, false, 2, &second}, {VK_TAB, true, 1, &first},    {VK_NEXT, true, 2, &second},
        {VK_NEXT, false, 0, &third},   {VK_PRIOR, true, 2, &second},
    };
    std::vector<int> indices;
    std::vector<CPropertyPage*> shown;
    std::vector<std::string> captions;
    bool plainTabStepped = false;
    g_sheetDriver = [&](HWND window) {
        // Without Control the keys are the dialog's own.
        PressKey(window, VK_NEXT);
        // Despite the name, the key tried here is Page Down. Without Control the index must stay
        // at 0, which is also where the steps below start.
        plainTabStepped = sheet.GetCurrentListIndex() != 0;
        StvSetAsyncKeyState(VK_CONTROL, TRUE);
        for (const Step& step : steps) {
            // Set for every step, so that Shift from one step does not carry over to the next.
            StvSetAsyncKeyState(VK_SHIFT, step.shift ? TRUE : FALSE);
            PressKey(window, step.key);
            indices.push_back(sheet.GetCurrentListIndex());
            shown.push_back(sheet.GetActivePage());
            captions.push_back(WindowTextOf(window));
        }
        StvSetAsyncKeyState(VK_SHIFT, FALSE);
        StvSetAsyncKeyState(VK_CONTROL, FALSE);
    };
    sheet.DoModal();
    EXPECT_FALSE(plainTabStepped);
    // Must hold before the loop indexes the recorded vectors.
    ASSERT_EQ(indices.size(), std::size(steps));
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(indices[i], steps[i].index);
        EXPECT_EQ(shown[i], steps[i].shown);
    }
    // The part after the prefix is the page's own caption from its template, not its title in the
    // list, which is "A".
    EXPECT_EQ(captions[0], "Preferences - Clefs");
    EXPECT_EQ(captions[2], "Preferences - Accidentals") << "an empty entry still selects its page";
}

TEST_F(PropertySheets, ARefusedPageChangePutsTheListSelectionBack)
{
    SCStvListPropertySheet sheet;
    TitledPage first(kFirstPage, kTitleA);
    TitledPage second(kSecondPage, kTitleB);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    first.mayLeave = false;
    // -2 is neither a list index nor LB_ERR (-1), so a driver that never ran cannot pass for a
    // result.
    int selection = -2;
    int index = -2;
    std::string caption;
    g_sheetDriver = [&](HWND window) {
        HWND list = GetDlgItem(window, kPageListItem);
        // Setting the selection by message does not make a list box notify its parent, so the
        // LBN_SELCHANGE that a user's click would cause is sent by hand.
        SendMessageA(list, LB_SETCURSEL, 1, 0);
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(kPageListItem, LBN_SELCHANGE), LPARAM(list));
        // The list box had already moved to 1; the sheet has to set it back to 0 when the page
        // refuses, or the list would point at a page that is not shown.
        selection = int(SendMessageA(list, LB_GETCURSEL, 0, 0));
        index = sheet.GetCurrentListIndex();
        first.mayLeave = true;
        SendMessageA(list, LB_SETCURSEL, 1, 0);
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(kPageListItem, LBN_SELCHANGE), LPARAM(list));
        caption = WindowTextOf(window);
    };
    sheet.DoModal();
    EXPECT_EQ(selection, 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(caption, "Beams") << "without a prefix the caption is the page's text";
    // The index of the last successful change can still be read after the sheet has closed.
    EXPECT_EQ(sheet.GetCurrentListIndex(), 1);
}

std::vector<std::pair<WPARAM, LPARAM>> g_helpRequests;

LRESULT CALLBACK HelpRecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The request is recorded and then still passed to the default procedure.
    if (message == kDialogHelpMessage)
        g_helpRequests.push_back({wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(PropertySheets, F1OnAnOptionPageAsksForItsTemplateAndAfterTheSheetForTheDialogsOwn)
{
    WNDCLASSA frameClass{};
    frameClass.lpfnWndProc = HelpRecordingProc;
    frameClass.lpszClassName = "PropertySheetHelpFrame";
    RegisterClassA(&frameClass);
    HWND mainWindow = CreateWindowExA(0, "PropertySheetHelpFrame", "main", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600,
                                      nullptr, nullptr, nullptr, nullptr);
    HWND keptMain = MainWindowHandle;
    // The class of this window records help requests, so it stands in as the main window for the
    // length of the test.
    MainWindowHandle = mainWindow;
    InstallDialogMessageHook(0);
    g_helpRequests.clear();
    {
        SCStvListPropertySheet sheet;
        TitledPage first(kFirstPage, kTitleA);
        TitledPage second(kSecondPage, kTitleB);
        sheet.AddPage(&first);
        sheet.AddPage(&second);
        g_sheetDriver = [&](HWND window) {
            SendMessageA(window, PSM_SETCURSEL, 1, 0);
            // Posted and not sent: a posted key comes through the sheet's modal loop, while a sent
            // one would go straight to the edit's window procedure. The edit belongs to the second
            // page, which was selected just before.
            PostMessageA(GetDlgItem(second.m_hWnd, 10), WM_KEYDOWN, VK_F1, 0);
        };
        sheet.DoModal();
    }
    // Lets a request that is still queued reach HelpRecordingProc before the count is checked.
    PumpPendingMessages();
    ASSERT_EQ(g_helpRequests.size(), 1u);
    EXPECT_EQ(g_helpRequests[0].first, kHelpKindContext);
    EXPECT_EQ(g_helpRequests[0].second, LPARAM(kSecondPage));
    // The sheet is gone: a plain dialog asks for its own id.
    g_helpRequests.clear();
    StvRegisterDialogTemplate(nullptr, 61979, PageTemplate("Plain").c_str());
    StvSetModalDialogDriver(
        [](HWND dialog, int, void*) { PostMessageA(GetDlgItem(dialog, 10), WM_KEYDOWN, VK_F1, 0); }, nullptr);
    RunDialogBox(61979, [](HWND, UINT message, WPARAM, LPARAM, void*) -> INT_PTR { return message == WM_INITDIALOG; },
                 nullptr, nullptr, nullptr);
    PumpPendingMessages();
    RemoveDialogMessageHook();
    StvRegisterDialogTemplate(nullptr, 61979, nullptr);
    // The main window handle is put back before the window is destroyed, so the global never names
    // a dead window.
    MainWindowHandle = keptMain;
    DestroyWindow(mainWindow);
    ASSERT_EQ(g_helpRequests.size(), 1u);
    // The id of the plain dialog, and not the second page's, shows that the sheet left no help
    // context behind.
    EXPECT_EQ(g_helpRequests[0].second, 61979);
}

}  // namespace property_bases_test
