// The framework's frames and bars: a progress control's range and position,
// status bar panes, MDI activation as children come and go, the keys handed
// to the active child's view, the recent-file list, command routing from the
// frame to the document, and toolbar buttons that follow their commands'
// state and stand in columns along a side.
#include <gtest/gtest.h>

#include <string>

#include "mfc/afxdoc.h"
#include "mfc/afxext.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace user_mfc_frames_test {
namespace {

// Couples a real window with the framework's MDI frame so the tests can send it messages; the
// status bar is a member and so lives as long as the frame object.
class TestFrame : public CMDIFrameWnd {
public:
    // Returns FALSE as soon as one part cannot be made, and SetUp asserts on it. The fixture calls
    // this for every test, so the class is often registered already. The result of RegisterClassA
    // is therefore ignored, and only the window creation decides.
    BOOL Make()
    {
        WNDCLASSA record{};
        record.lpfnWndProc = AfxWndProc;
        record.lpszClassName = "FramesTestMain";
        RegisterClassA(&record);
        HWND window = CreateWindowExA(0, "FramesTestMain", "Main", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr,
                                      nullptr, nullptr, nullptr);
        // The order counts: the window is attached first because the MDI client and the status bar
        // are made inside it, and the short circuit stops at the first step that fails.
        if (!window || !Attach(window) || !CreateClient() || !m_status.Create(this))
            return FALSE;
        // Only now do the client and the status bar both exist, so the layout can share the
        // frame's area between them.
        RecalcLayout();
        return TRUE;
    }
    CStatusBar m_status;
};

// Activation notices in the order they came, "+" for gained and "-" for lost, each followed by the
// child's title. It is global because the template's factory makes the children and a test has no
// other way to hand them a recorder. SetUp empties it.
std::vector<std::string> g_activations;

class TestChild : public CMDIChildWnd {
protected:
    // Reads the title at the moment of the notice, so a closing child must still have its window
    // and text when it is told it lost activation. A title longer than 31 characters would be cut
    // by the buffer.
    void OnMDIActivate(BOOL activate, CMDIChildWnd*, CMDIChildWnd*) override
    {
        char title[32] = {};
        GetWindowText(title, sizeof title);
        g_activations.push_back(std::string(activate ? "+" : "-") + title);
    }
};

// Counts real runs of command 777; state updates and handler lookups leave it alone.
int g_ran = 0;

class TestDocument : public CDocument {
public:
    // One function serves three questions about command 777: what state it has, whether a handler
    // exists, and a request to run it. FALSE for any other id tells the router that nobody here
    // handles it, which is what later greys command 778.
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override
    {
        if (id != 777)
            return FALSE;
        // Tested before the run below, since an update that fell through without handler info
        // would count as a run.
        if (code == CN_UPDATE_COMMAND_UI) {
            static_cast<CCmdUI*>(extra)->SetCheck(1);
            return TRUE;
        }
        // With handler info given, the caller only asks whether a handler exists. The answer is
        // still TRUE, but nothing runs and the count stays.
        if (!handlerInfo)
            ++g_ran;
        return TRUE;
    }
};

class Frames : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame_.Make());
        AfxSetMainWnd(&frame_);
        g_activations.clear();
        g_ran = 0;
    }
    // Documents close first, while the frame and the client that hold their child windows still
    // exist. The main window pointer is cleared before the frame goes, so it does not outlast the
    // fixture's frame.
    void TearDown() override
    {
        documents_.CloseAllDocuments();
        AfxSetMainWnd(nullptr);
        frame_.DestroyWindow();
    }
    TestFrame frame_;
    // The three factories make the document, its child frame and its view, so every opened
    // document reports through the classes above. Declared after the frame, the template is
    // destroyed before it.
    CMultiDocTemplate documents_{
        1, [] { return new TestDocument; }, [] { return new TestChild; }, [] { return new CView; }};
};

TEST(ProgressControl, KeepsItsPositionWithinItsRange)
{
    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_POPUP, RECT{0, 0, 100, 10}, nullptr, 0));
    progress.SetRange32(0, 200);
    // SetPos returns the position it replaces, here the 0 of a fresh control.
    EXPECT_EQ(progress.SetPos(1), 0);
    EXPECT_EQ(progress.GetPos(), 1);
    // Beyond the upper limit of 200, the position is held at the limit instead of being refused.
    progress.SetPos(500);
    EXPECT_EQ(progress.GetPos(), 200);
    int lower = -1, upper = -1;
    progress.GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 200);
    progress.SetPos(195);
    progress.SetStep(10);
    // 195 + 10 is 205, which is 5 past the end at 200, so the position carries on from 0 and ends
    // at 5. SetPos holds at the limit, whereas StepIt wraps.
    progress.StepIt();
    EXPECT_EQ(progress.GetPos(), 5) << "stepping past the end wraps";
    progress.DestroyWindow();
}

TEST_F(Frames, StatusBarPanesHoldTheirTexts)
{
    // The pane index is the place in this array: 0 is the separator that serves as message pane, 1
    // to 3 are the key indicators.
    const UINT ids[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_OVR};
    ASSERT_TRUE(frame_.m_status.SetIndicators(ids, 4));
    EXPECT_EQ(frame_.m_status.GetCount(), 4);
    EXPECT_EQ(frame_.m_status.GetPaneText(1), "CAP");
    EXPECT_TRUE(frame_.m_status.SetPaneText(0, "Ready"));
    EXPECT_EQ(frame_.m_status.GetPaneText(0), "Ready");
    // Only panes 0 to 3 exist, so an index outside them is refused rather than adding a pane.
    EXPECT_FALSE(frame_.m_status.SetPaneText(9, "x"));
    RECT first{}, last{};
    frame_.m_status.GetItemRect(0, &first);
    frame_.m_status.GetItemRect(3, &last);
    EXPECT_GT(first.right - first.left, last.right - last.left) << "the message pane stretches";
    EXPECT_LT(first.right, last.left);
}

TEST_F(Frames, ChildrenHearActivationAlsoWhenTheActiveOneCloses)
{
    CDocument* one = documents_.OpenDocumentFile(nullptr);
    CDocument* two = documents_.OpenDocumentFile(nullptr);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->GetTitle(), "Untitled1");
    EXPECT_EQ(two->GetTitle(), "Untitled2");
    EXPECT_EQ(frame_.GetActiveDocument(), two);
    // Drops the notices that opening the two documents caused, leaving just those of the close to
    // compare.
    g_activations.clear();
    two->OnCloseDocument();
    EXPECT_EQ(frame_.MDIChildren().size(), 1u);
    EXPECT_EQ(frame_.GetActiveDocument(), one);
    // The order is part of the check: the closing child loses activation before the remaining one
    // gains it.
    const std::vector<std::string> expected{"-Untitled2", "+Untitled1"};
    EXPECT_EQ(g_activations, expected);
}

TEST_F(Frames, TheMdiClientMaximisesItsOwnChildrenOnly)
{
    CDocument* one = documents_.OpenDocumentFile(nullptr);
    ASSERT_NE(one, nullptr);
    CMDIChildWnd* child = frame_.MDIGetActive();
    ASSERT_NE(child, nullptr);
    // The child's parent is the MDI client, not the frame, and the client is the window that takes
    // WM_MDIMAXIMIZE.
    HWND client = ::GetParent(child->GetSafeHwnd());
    ASSERT_NE(client, nullptr);
    ShowWindow(child->GetSafeHwnd(), SW_RESTORE);
    EXPECT_FALSE(IsZoomed(child->GetSafeHwnd())) << "children start maximised; restored here";
    HWND stranger = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // The handle names a real window, but a popup without a parent, so the client has to check
    // whose child it is and not just whether it exists.
    SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(stranger), 0);
    EXPECT_FALSE(IsZoomed(stranger)) << "not a child of this client";
    DestroyWindow(stranger);
    SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child->GetSafeHwnd()), 0);
    EXPECT_TRUE(IsZoomed(child->GetSafeHwnd()));
    RECT inside{};
    RECT filled{};
    GetClientRect(client, &inside);
    GetWindowRect(child->GetSafeHwnd(), &filled);
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height to
    // compare with.
    EXPECT_EQ(filled.right - filled.left, inside.right);
    EXPECT_EQ(filled.bottom - filled.top, inside.bottom);
}

TEST_F(Frames, ARestoredChildKeepsThePlaceItWasGivenAndAMaximisedOneFillsTheClient)
{
    CDocument* one = documents_.OpenDocumentFile(nullptr);
    ASSERT_NE(one, nullptr);
    CMDIChildWnd* child = frame_.MDIGetActive();
    ASSERT_NE(child, nullptr);
    HWND window = child->GetSafeHwnd();
    HWND client = ::GetParent(window);
    RECT inside{};
    GetClientRect(client, &inside);
    // The client must be larger than the 300 by 200 used below; otherwise a kept place and a
    // filled client could not be told apart.
    ASSERT_GT(inside.right, 300);
    ASSERT_GT(inside.bottom, 200);
    // Restored and placed: its layout leaves the place alone.
    ShowWindow(window, SW_RESTORE);
    MoveWindow(window, 20, 10, 300, 200, TRUE);
    child->RecalcLayout();
    RECT placed{};
    GetClientRect(window, &placed);
    EXPECT_EQ(placed.right, 300);
    EXPECT_EQ(placed.bottom, 200);
    // Maximised, its layout makes it fill the client again.
    ShowWindow(window, SW_MAXIMIZE);
    // Asks for the same small place as before, so the differing result comes from the maximised
    // state alone.
    MoveWindow(window, 20, 10, 300, 200, TRUE);
    child->RecalcLayout();
    RECT filled{};
    GetClientRect(window, &filled);
    EXPECT_EQ(filled.right, inside.right);
    EXPECT_EQ(filled.bottom, inside.bottom);
}

// The desktop's windows of this process, counted.
int TopLevelCount()
{
    int count = 0;
    // Walks the desktop's windows from the top of the z-order downwards. Hidden windows count too,
    // as visibility is not asked.
    for (HWND top = GetTopWindow(nullptr); top; top = GetWindow(top, GW_HWNDNEXT))
        ++count;
    return count;
}

// Gives the window's rectangle in the client coordinates of `in`. GetWindowRect answers in screen
// coordinates, and a RECT can be mapped as two points, its top left and bottom right corners.
RECT PlaceIn(HWND window, HWND in)
{
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, in, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

TEST_F(Frames, ADocumentWindowsBarsLieInsideItAroundItsViewAndCloseWithIt)
{
    // A bar template written as a window of its own (no child style), and
    // one without controls that only gives a side bar its width.
    constexpr UINT kBottomTemplate = 7801, kSideTemplate = 7802;
    StvRegisterDialogTemplate(nullptr, kBottomTemplate,
                              "DIALOG 0 0 640 24 \"\"\n"
                              "1005 EDIT 0x50810080 44 2 44 20 \"\"\n"
                              "1006 SCROLLBAR 0x50000000 270 4 350 16 \"\"\n");
    StvRegisterDialogTemplate(nullptr, kSideTemplate, "DIALOG 0 0 17 200 \"\"\n");
    // Taken before the document opens. Its window is a child inside the frame's client, so neither
    // it nor its bars may raise this number.
    const int topsBefore = TopLevelCount();
    ASSERT_NE(documents_.OpenDocumentFile(nullptr), nullptr);
    CMDIChildWnd* child = frame_.MDIGetActive();
    ASSERT_NE(child, nullptr);
    const HWND window = child->GetSafeHwnd();
    CDialogBar bottom, right, left, top;
    // The order of these four calls is the order in which the layout hands out room, and the
    // expected rectangles below depend on it.
    ASSERT_TRUE(bottom.Create(child, kBottomTemplate, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 201));
    ASSERT_TRUE(right.Create(child, kSideTemplate, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_RIGHT, 202));
    ASSERT_TRUE(left.Create(child, 0, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT, 100));
    ASSERT_TRUE(top.Create(child, 0, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 90));
    child->RecalcLayout();
    EXPECT_EQ(TopLevelCount(), topsBefore) << "no window of its own for a bar or its controls";

    // The controls' dialog is a child of its bar and fills it; the empty
    // template made none.
    HWND controls = bottom.GetDialogWindow();
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(::GetParent(controls), bottom.GetSafeHwnd());
    EXPECT_TRUE(GetWindowLongPtrA(controls, GWL_STYLE) & WS_CHILD);
    EXPECT_EQ(right.GetDialogWindow(), nullptr);
    // 17 is the width written in the side template, which counts even though that template has no
    // controls.
    EXPECT_EQ(right.CalcThickness(), 17);

    // Bottom across the whole width, then the sides, then the top between
    // them, in the order they were made; the view has the rest.
    RECT client{};
    GetClientRect(window, &client);
    const LONG w = client.right, h = client.bottom;
    const int b = bottom.CalcThickness(), l = left.CalcThickness(), t = top.CalcThickness();
    struct Expected {
        HWND bar;
        RECT rect;
    };
    // Each bar takes a strip from what the earlier ones left. With w 600, h 400, b 24, l 20 and t
    // 10, the bottom bar would be {0, 376, 600, 400}, the right one {583, 0, 600, 376}, the left
    // one {0, 0, 20, 376}, the top one {20, 0, 583, 10}, and the view {20, 10, 583, 376}.
    const Expected expected[] = {
        {bottom.GetSafeHwnd(), {0, h - b, w, h}},
        {right.GetSafeHwnd(), {w - 17, 0, w, h - b}},
        {left.GetSafeHwnd(), {0, 0, l, h - b}},
        {top.GetSafeHwnd(), {l, 0, w - 17, t}},
        {child->GetActiveView()->GetSafeHwnd(), {l, t, w - 17, h - b}},
    };
    // The control id in each message tells which bar is misplaced: 201, 202, 100 or 90.
    for (const Expected& e : expected) {
        const RECT r = PlaceIn(e.bar, window);
        EXPECT_EQ(r.left, e.rect.left) << GetDlgCtrlID(e.bar);
        EXPECT_EQ(r.top, e.rect.top) << GetDlgCtrlID(e.bar);
        EXPECT_EQ(r.right, e.rect.right) << GetDlgCtrlID(e.bar);
        EXPECT_EQ(r.bottom, e.rect.bottom) << GetDlgCtrlID(e.bar);
    }
    const RECT filled = PlaceIn(controls, bottom.GetSafeHwnd());
    // The template says 640 wide, but the dialog has to take the bar's width, whatever the child's
    // is.
    EXPECT_EQ(filled.right, w);

    // The document closes: its bars and their controls go with its window.
    const HWND bars[] = {bottom.GetSafeHwnd(), right.GetSafeHwnd(), controls};
    frame_.GetActiveDocument()->OnCloseDocument();
    for (HWND gone : bars)
        EXPECT_FALSE(IsWindow(gone));
    EXPECT_EQ(TopLevelCount(), topsBefore);
}

TEST_F(Frames, AMaximisedChildFollowsItsClientsSize)
{
    ASSERT_NE(documents_.OpenDocumentFile(nullptr), nullptr);
    CMDIChildWnd* child = frame_.MDIGetActive();
    ASSERT_NE(child, nullptr);
    // The rest only means something if the child starts maximised, so that is asserted first.
    ASSERT_TRUE(IsZoomed(child->GetSafeHwnd()));
    HWND client = ::GetParent(child->GetSafeHwnd());
    frame_.MoveWindow(0, 0, 640, 480);
    RECT inside{}, filled{};
    GetClientRect(client, &inside);
    GetClientRect(child->GetSafeHwnd(), &filled);
    // Shows that the client really shrank from the frame's first width of 800; without it the two
    // equalities could hold with nothing having moved.
    EXPECT_LT(inside.right, 800);
    EXPECT_EQ(filled.right, inside.right);
    EXPECT_EQ(filled.bottom, inside.bottom);
}

TEST_F(Frames, CommandsRouteFromTheFrameToTheActiveDocument)
{
    ASSERT_NE(documents_.OpenDocumentFile(nullptr), nullptr);
    // Sent rather than posted, so the command has run by the time the count is read. A count of
    // exactly 1 also rules out a second delivery along the route.
    SendMessageA(frame_.GetSafeHwnd(), WM_COMMAND, 777, 0);
    EXPECT_EQ(g_ran, 1);
    CCmdUI ui;
    ui.m_nID = 777;
    // The update travels the same route as the command: the document answers TRUE and its
    // SetCheck(1) shows up in m_nCheck.
    EXPECT_TRUE(ui.DoUpdate(&frame_, TRUE));
    EXPECT_EQ(ui.m_nCheck, 1);
    // A menu opening asks every item; one without a handler is greyed.
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 777, "Known");
    AppendMenuA(menu, MF_STRING, 778, "Unknown");
    SendMessageA(frame_.GetSafeHwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_TRUE(GetMenuState(menu, 777, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(GetMenuState(menu, 778, MF_BYCOMMAND) & MF_GRAYED);
    DestroyMenu(menu);
}

TEST_F(Frames, TheKeysGoToTheViewOfTheActiveChild)
{
    // Make creates the frame hidden, so it is shown before the focus is tried.
    frame_.ShowWindow(SW_SHOW);
    CDocument* one = documents_.OpenDocumentFile(nullptr);
    ASSERT_NE(one, nullptr);
    HWND firstView = frame_.MDIGetActive()->GetActiveView()->GetSafeHwnd();
    // Given the focus, the frame hands it on to the view it shows.
    SetFocus(frame_.GetSafeHwnd());
    EXPECT_EQ(GetFocus(), firstView);
    // A new child takes the keys while they are in the frame ...
    CDocument* two = documents_.OpenDocumentFile(nullptr);
    ASSERT_NE(two, nullptr);
    HWND secondView = frame_.MDIGetActive()->GetActiveView()->GetSafeHwnd();
    EXPECT_NE(secondView, firstView);
    EXPECT_EQ(GetFocus(), secondView);
    // ... and when it closes they go back to the child that is active again.
    two->OnCloseDocument();
    EXPECT_EQ(GetFocus(), firstView);
    // Keys held by another window stay there.
    HWND other = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
    SetFocus(other);
    ASSERT_NE(documents_.OpenDocumentFile(nullptr), nullptr);
    EXPECT_EQ(GetFocus(), other);
    DestroyWindow(other);
}

TEST_F(Frames, ToolbarButtonsFollowTheirCommandsAndAGreyedOneTakesNoClick)
{
    ASSERT_NE(documents_.OpenDocumentFile(nullptr), nullptr);
    CToolBar bar;
    ASSERT_TRUE(bar.Create(&frame_, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE8F0));
    const UINT ids[] = {777, 778};
    // Buttons are addressed by index from here on: 0 is command 777, which the document handles
    // and checks, and 1 is command 778, which nothing handles.
    bar.SetButtons(ids, 2);
    EXPECT_TRUE(bar.IsButtonEnabled(1)) << "enabled until asked";
    frame_.UpdateControlBarsCmdUI();
    EXPECT_TRUE(bar.IsButtonChecked(0));
    EXPECT_TRUE(bar.IsButtonEnabled(0));
    EXPECT_FALSE(bar.IsButtonEnabled(1)) << "nothing handles it";
    // The report's view of the buttons carries the same state.
    TBBUTTON button{};
    ASSERT_TRUE(SendMessageA(bar.GetSafeHwnd(), TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&button)));
    // Compared as a whole, so a stray bit such as pressed or hidden would fail as well.
    EXPECT_EQ(button.fsState, BYTE(TBSTATE_ENABLED | TBSTATE_CHECKED));
    // A click on the greyed button sends nothing.
    RECT r{};
    bar.GetItemRect(1, &r);
    // Two pixels in from the corner, so that the press and the release both fall inside button 1.
    const LPARAM at = MAKELPARAM(r.left + 2, r.top + 2);
    SendMessageA(bar.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(bar.GetSafeHwnd(), WM_LBUTTONUP, 0, at);
    MSG posted{};
    // The filter looks only at WM_COMMAND for the frame, so paints or other messages waiting in
    // the queue do not matter.
    EXPECT_FALSE(PeekMessageA(&posted, frame_.GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE));
    bar.DestroyWindow();
}

TEST_F(Frames, AlongASideToolbarButtonsStandInRowsOfTheColumnCount)
{
    CToolBar bar;
    ASSERT_TRUE(bar.Create(&frame_, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT, 0xE8F1));
    // The separator takes an index too, so command 3 is at index 3 and command 5 at index 5. In
    // two columns the rows are 1 and 2, a gap, 3 and 4, then 5 alone.
    const UINT ids[] = {1, 2, ID_SEPARATOR, 3, 4, 5};
    bar.SetButtons(ids, 6);
    bar.SetSizes(SIZE{30, 28}, SIZE{20, 20});
    bar.SetColumnCount(2);
    RECT first{}, second{}, third{}, fifth{};
    bar.GetItemRect(0, &first);
    bar.GetItemRect(1, &second);
    bar.GetItemRect(3, &third);
    bar.GetItemRect(5, &fifth);
    EXPECT_EQ(second.left, first.right) << "side by side";
    EXPECT_EQ(second.top, first.top);
    EXPECT_GT(third.top, first.bottom) << "the separator starts a row below a gap";
    EXPECT_EQ(third.left, first.left);
    // No separator stands between these rows, so they touch: command 5 starts where the row of 3
    // and 4 ends.
    EXPECT_EQ(fifth.top, third.bottom);
    EXPECT_EQ(bar.HitTest(POINT{fifth.left + 1, fifth.top + 1}), 5);
    // Two columns of 30 and 6 more make 66.
    EXPECT_EQ(bar.CalcThickness(), 2 * 30 + 6);
    // Along the top the same buttons stand in one row.
    bar.SetBarStyle(CBRS_ALIGN_TOP);
    bar.GetItemRect(0, &first);
    bar.GetItemRect(5, &fifth);
    EXPECT_EQ(fifth.top, first.top);
    EXPECT_GT(fifth.left, first.right);
    bar.DestroyWindow();
}

TEST(RecentFileList, KeepsTheNewestFirstWithoutRepeats)
{
    // Room for three names. The adds give a; b a; a b; c a b; then d c a, where b drops off the
    // end. Adding a again moves it to the front, which is why it outlives b.
    CRecentFileList list(0xE110, "Recent File List", "File%d", 3);
    list.Add("a.stv");
    list.Add("b.stv");
    list.Add("a.stv");
    list.Add("c.stv");
    list.Add("d.stv");
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list[0], "d.stv");
    EXPECT_EQ(list[1], "c.stv");
    EXPECT_EQ(list[2], "a.stv");
    list.Remove(0);
    EXPECT_EQ(list[0], "c.stv");
}

TEST(RecentFileList, TheApplicationsListGoesWithItAndALaterApplicationReadsItsOwn)
{
    // Kept outside the block because the list ends with its application. It holds the entry as the
    // list stored it, so the later comparison does not depend on how the path was spelled when
    // added.
    std::string added;
    {
        CWinApp app("RecentFileListTest");
        app.SetRegistryKey("Stavio Recent List Test");
        // The registry key is set before this call, since it says where the profile to be read
        // lies.
        app.LoadStdProfileSettings(3);
        ASSERT_NE(AfxGetRecentFileList(), nullptr);
        AfxAddToRecentFileList("/music/first.stv");
        ASSERT_GT(AfxGetRecentFileList()->GetCount(), 0);
        added = (*AfxGetRecentFileList())[0];
    }
    EXPECT_EQ(AfxGetRecentFileList(), nullptr) << "the ended application's list is gone";
    AfxAddToRecentFileList("/music/unlisted.stv");  // no application, no list: nothing kept
    {
        CWinApp again("RecentFileListTest");
        again.SetRegistryKey("Stavio Recent List Test");
        again.LoadStdProfileSettings(3);
        ASSERT_NE(AfxGetRecentFileList(), nullptr);
        // Exactly one entry also shows that the path added between the two applications was not
        // kept, and that a path stored by an earlier run is not listed twice.
        ASSERT_EQ(AfxGetRecentFileList()->GetCount(), 1) << "written when it changed, read back";
        EXPECT_EQ((*AfxGetRecentFileList())[0], added);
    }
    {
        // The registry key is the same as before and only the application name differs, so the
        // name alone must keep the two lists apart.
        CWinApp other("RecentFileListOther");
        other.SetRegistryKey("Stavio Recent List Test");
        other.LoadStdProfileSettings(3);
        ASSERT_NE(AfxGetRecentFileList(), nullptr);
        EXPECT_EQ(AfxGetRecentFileList()->GetCount(), 0) << "another application's profile has no files";
    }
    EXPECT_EQ(AfxGetRecentFileList(), nullptr);
}

}  // namespace
}  // namespace user_mfc_frames_test
