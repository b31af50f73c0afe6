// Wizard pages offer Back, Next and Finish from their place among the
// sheet's pages, posted to the sheet; the sheet in wizard mode steps and
// finishes through the pages' wizard handlers.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "stv/wizards/wizard_page.h"
#include "win32/windows.h"

namespace wizard_page_test {

constexpr UINT kFirst = 61990;
constexpr UINT kSecond = 61991;
constexpr UINT kThird = 61992;

// The work a test does while its sheet is open. DoModal does not return until the sheet closes, so
// the test body hands its clicks and readings over here before calling it.
std::function<void(HWND)> g_driver;

// The driver hook takes a template id, and this lets through just the wizard sheet's own, so
// g_driver is given the sheet's window and not another dialog's. With no g_driver set it does
// nothing.
void Driver(HWND dialog, int templateId, void*)
{
    if (templateId == STV_WIZARD_SHEET_TEMPLATE && g_driver)
        g_driver(dialog);
}

// Dispatches what is waiting in the thread's queue and returns once it is empty. Button changes
// are posted, so a reading taken before this call still shows the former buttons.
void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

struct Buttons {
    bool back, next, nextShown, finish, finishShown;
};

// Takes enabled and visible separately, because Next and Finish are told apart by which one is
// shown, while Back is tested just for being enabled.
Buttons Read(HWND sheet)
{
    HWND next = GetDlgItem(sheet, ID_WIZNEXT);
    HWND finish = GetDlgItem(sheet, ID_WIZFINISH);
    return Buttons{IsWindowEnabled(GetDlgItem(sheet, ID_WIZBACK)) != FALSE, IsWindowEnabled(next) != FALSE,
                   IsWindowVisible(next) != FALSE, IsWindowEnabled(finish) != FALSE,
                   IsWindowVisible(finish) != FALSE};
}

// Sent, not posted: the sheet has handled the click, page change included, by the time this
// returns. What that handling posts is still in the queue.
void Click(HWND sheet, int id)
{
    SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(sheet, id)));
}

class CountingPage : public SCWizardPage {
public:
    explicit CountingPage(UINT id) : SCWizardPage(id) {}
    BOOL OnSetActive() override
    {
        // The base call asks for the buttons, and the sheet's applied state is read straight after
        // it. A sent request would already show there; a posted one leaves the earlier value.
        const BOOL result = SCWizardPage::OnSetActive();
        appliedRightAfter = GetSheet()->GetAppliedWizardButtons();
        return result;
    }
    // 0xFFFF marks a page that was never activated, which neither 0 nor a button set used here can
    // be mistaken for.
    DWORD appliedRightAfter = 0xFFFF;
    BOOL OnWizardFinish() override
    {
        // Counted before the answer is given, so a refused Finish counts too.
        ++finishes;
        return mayFinish;
    }
    int finishes = 0;
    BOOL mayFinish = TRUE;
};

class WizardPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (UINT id : {kFirst, kSecond, kThird})
            StvRegisterDialogTemplate(nullptr, int(id), "DIALOG 0 0 300 200 Step\nSTYLE 0x40000000\n");
        StvSetModalDialogDriver(Driver, nullptr);
    }
    void TearDown() override
    {
        // The drivers capture locals of the test body by reference, so both the hook and g_driver
        // are dropped before the next test can open a sheet.
        StvSetModalDialogDriver(nullptr, nullptr);
        g_driver = nullptr;
        for (UINT id : {kFirst, kSecond, kThird})
            StvRegisterDialogTemplate(nullptr, int(id), nullptr);
    }
};

TEST(WizardButtons, FollowThePagesPlace)
{
    struct Case {
        int index, count;
        // Index and count decide the set: the last page gets Finish in place of Next, and a page
        // after the first gets Back. Index 0 of 1 is both first and last, hence Finish alone.
        DWORD buttons;
    } cases[] = {{0, 1, PSWIZB_FINISH}, {0, 2, PSWIZB_NEXT}, {1, 2, PSWIZB_BACK | PSWIZB_FINISH},
                 {1, 3, PSWIZB_BACK | PSWIZB_NEXT}, {2, 3, PSWIZB_BACK | PSWIZB_FINISH}};
    for (const Case& c : cases) {
        EXPECT_EQ(SCWizardPage::WizardButtonsFor(c.index, c.count), c.buttons) << c.index << " of " << c.count;
    }
}

TEST_F(WizardPages, TwoPagesShowNextAloneFirstThenBackAndFinishPostedNotSent)
{
    SCStvPropertySheet sheet;
    sheet.SetWizardMode();
    CountingPage first(kFirst), second(kSecond);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    Buttons onFirst{}, onSecond{};
    g_driver = [&](HWND window) {
        Pump();
        onFirst = Read(window);
        Click(window, ID_WIZNEXT);
        Pump();
        onSecond = Read(window);
        Click(window, ID_WIZFINISH);
    };
    EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
    // The first page is activated before a button set has been applied, so the sheet still reports
    // 0.
    EXPECT_EQ(first.appliedRightAfter, 0u) << "the buttons wait in the sheet's queue";
    EXPECT_EQ(second.appliedRightAfter, DWORD(PSWIZB_NEXT)) << "still the first page's until the queue runs";
    EXPECT_FALSE(onFirst.back);
    EXPECT_TRUE(onFirst.next && onFirst.nextShown);
    EXPECT_FALSE(onFirst.finishShown);
    EXPECT_TRUE(onSecond.back);
    EXPECT_TRUE(onSecond.finish && onSecond.finishShown);
    EXPECT_FALSE(onSecond.nextShown);
    EXPECT_EQ(second.finishes, 1);
}

TEST_F(WizardPages, MovingBackFromTheLastPageTurnsFinishIntoNext)
{
    SCStvPropertySheet sheet;
    sheet.SetWizardMode();
    CountingPage first(kFirst), second(kSecond), third(kThird);
    for (CountingPage* page : {&first, &second, &third})
        sheet.AddPage(page);
    Buttons onMiddle{};
    int activeAfter = -1;
    // Three page changes run with no pumping between them, so their button requests queue up
    // together. After the one Pump the last request must hold: index 1 of 3, with Back and Next.
    g_driver = [&](HWND window) {
        Click(window, ID_WIZNEXT);
        Click(window, ID_WIZNEXT);
        Click(window, ID_WIZBACK);
        Pump();
        onMiddle = Read(window);
        activeAfter = sheet.GetActiveIndex();
        Click(window, IDCANCEL);
    };
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(activeAfter, 1);
    EXPECT_TRUE(onMiddle.back);
    EXPECT_TRUE(onMiddle.next && onMiddle.nextShown);
    EXPECT_FALSE(onMiddle.finishShown);
}

TEST_F(WizardPages, ASinglePageLeftAfterRemovalsShowsFinishAloneAndMayRefuseIt)
{
    SCStvPropertySheet sheet;
    sheet.SetWizardMode();
    CountingPage first(kFirst), second(kSecond), third(kThird);
    for (CountingPage* page : {&first, &second, &third})
        sheet.AddPage(page);
    // Removing index 0 twice takes the first and then the second page, since the rest move down by
    // one.
    sheet.RemovePage(0);
    sheet.RemovePage(0);
    ASSERT_EQ(sheet.GetPageCount(), 1);
    EXPECT_EQ(sheet.GetPage(0), &third);
    third.mayFinish = FALSE;
    Buttons shown{};
    bool stillRunning = false;
    g_driver = [&](HWND window) {
        Pump();
        shown = Read(window);
        Click(window, ID_WIZFINISH);
        // Read between the two clicks: after the refusal both the sheet and its page must still
        // have their windows. The second click, now allowed, ends DoModal.
        stillRunning = IsWindow(window) && third.m_hWnd != nullptr;
        third.mayFinish = TRUE;
        Click(window, ID_WIZFINISH);
    };
    EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
    EXPECT_FALSE(shown.back);
    EXPECT_TRUE(shown.finish && shown.finishShown);
    EXPECT_TRUE(stillRunning) << "a refused Finish keeps the wizard open";
    EXPECT_EQ(third.finishes, 2);
    // A page removed before DoModal never gets a window.
    EXPECT_EQ(first.m_hWnd, nullptr);
}

}  // namespace wizard_page_test
