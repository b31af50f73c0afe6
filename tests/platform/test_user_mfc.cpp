// The framework classes: CWnd's handle map and wrappers, CDialog's modal
// and modeless runs and the routing of its messages to virtual functions.
#include "mfc/afxwin.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace user_mfc_test {

namespace {

constexpr UINT kNameDialog = 710;
constexpr int kNameEdit = 101;
constexpr int kOption = 102;

// The ids here must agree with the constants above: 101 is kNameEdit and 102 is kOption. Ids 1 and
// 2 are IDOK and IDCANCEL, which is how the two push buttons come to reach OnOK and OnCancel.
const char kNameTemplate[] =
    "DIALOG 0 0 200 100 Name\n"
    "101 EDIT 50010080 5 20 100 14\n"
    "102 BUTTON 50010003 5 40 100 14 Option\n"
    "1 BUTTON 50010001 5 60 40 14 OK\n"
    "2 BUTTON 50010000 50 60 40 14 Cancel\n";

// The running test's script, called from inside DoModal. A script may return without closing the
// dialog, and an empty one does nothing; in both cases the run still ends through the default
// action with IDOK.
std::function<void(HWND, int)> g_drive;

// A plain function that can be registered as the driver; it forwards to g_drive because a lambda
// with captures can't be passed as a function pointer.
void Drive(HWND dialog, int templateId, void*)
{
    if (g_drive)
        g_drive(dialog, templateId);
}

// Records what the framework calls, so tests can check it after the window is gone. OnInitDialog,
// OnOK and OnCancel also call the base version, which does the real work of initialising or ending
// the dialog.
class NameDialog : public CDialog {
public:
    explicit NameDialog(CWnd* parent = nullptr) : CDialog(kNameDialog, parent) {}

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        hwndInInit = m_hWnd;
        // Set before the driver runs, so a script that reads "Preset" from the edit proves that
        // initialisation came first.
        SetDlgItemText(kNameEdit, u"Preset");
        return TRUE;
    }

    void OnOK() override
    {
        // The text must be read before CDialog::OnOK, since that ends the dialog and its controls
        // go with the window. The buffer holds 63 characters and the terminator.
        WCHAR text[64] = {};
        GetDlgItemText(kNameEdit, text, 64);
        typed = text;
        CDialog::OnOK();
    }

    void OnCancel() override
    {
        ++cancels;
        CDialog::OnCancel();
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The low word carries the control's id and the high word its notification. Returning TRUE
        // marks the click as handled; everything else must go on to the base class, or OK and
        // Cancel would no longer reach OnOK and OnCancel.
        if (LOWORD(wParam) == kOption && HIWORD(wParam) == BN_CLICKED) {
            ++optionClicks;
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }

    // Called once the window is gone. The tests keep their dialogs on the stack, so an override
    // here must not delete the object.
    void PostNcDestroy() override { ++goneNotices; }

    HWND hwndInInit = nullptr;
    std::u16string typed;
    // The counters are not reset between runs, so a dialog run twice adds up both.
    int cancels = 0;
    int optionClicks = 0;
    int goneNotices = 0;

protected:
    // Sees messages ahead of the dialog's own handling. WM_APP is answered here with a value the
    // test can recognise; all others must be passed on, or the dialog would lose its default
    // behaviour.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP)
            return 4321;
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

class CountingWnd : public CWnd {
public:
    int goneNotices = 0;

protected:
    void PostNcDestroy() override { ++goneNotices; }
};

// Templates, the modal driver and the resource handle are process-wide, so each test starts from a
// known set and puts them back at the end.
class UserMfc : public ::testing::Test {
protected:
    void SetUp() override
    {
        StvClearDialogTemplates();
        StvRegisterDialogTemplate(nullptr, kNameDialog, kNameTemplate);
        StvSetModalDialogDriver(Drive, nullptr);
        g_drive = nullptr;
    }

    void TearDown() override
    {
        // Scripts capture locals of the test by reference; dropping the script here keeps a dead
        // one from being called later.
        g_drive = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        StvClearDialogTemplates();
        AfxSetResourceHandle(nullptr);
    }
};

TEST_F(UserMfc, DoModalRoutesInitCommandsAndOk)
{
    NameDialog dialog;
    LRESULT custom = 0;
    std::u16string seenPreset;
    bool permanent = false;
    HWND running = nullptr;
    // Nothing in this script runs until DoModal below. It collects results in locals, because the
    // window no longer exists when DoModal returns.
    g_drive = [&](HWND d, int id) {
        EXPECT_EQ(id, static_cast<int>(kNameDialog));
        running = d;
        permanent = CWnd::FromHandlePermanent(d) == &dialog;
        WCHAR text[64] = {};
        GetDlgItemTextW(d, kNameEdit, text, 64);
        seenPreset = text;
        // The click makes the check box notify its parent, which arrives in OnCommand as kOption
        // with BN_CLICKED.
        SendDlgItemMessageW(d, kOption, BM_CLICK, 0, 0);
        custom = SendMessageW(d, WM_APP, 0, 0);
        // No C++ object was attached to the edit, so this yields a wrapper made for the handle
        // rather than a permanent one.
        CWnd* edit = CWnd::FromHandle(GetDlgItem(d, kNameEdit));
        // A failing ASSERT leaves only this lambda, not the test; the dialog would then close by
        // its default action.
        ASSERT_NE(edit, nullptr);
        edit->SetWindowText(u"Typed");
        // Must stay last, since it closes the dialog. OnOK then reads "Typed", not the preset
        // text.
        SendDlgItemMessageW(d, IDOK, BM_CLICK, 0, 0);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.hwndInInit, running);
    EXPECT_TRUE(permanent);
    EXPECT_EQ(seenPreset, u"Preset");
    EXPECT_EQ(dialog.optionClicks, 1);
    EXPECT_EQ(custom, 4321);
    EXPECT_EQ(dialog.typed, u"Typed");
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.goneNotices, 1);
    // The handle was valid during the run, so a null result shows that the map keeps no entry for
    // a destroyed window.
    EXPECT_EQ(CWnd::FromHandle(running), nullptr);
}

TEST_F(UserMfc, CancelAndCloseReachOnCancel)
{
    NameDialog dialog;
    // The same object is run twice, once cancelled by command and once by WM_CLOSE. This works
    // because the first run leaves it without a window, and cancels ends at 2.
    g_drive = [](HWND d, int) { SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    g_drive = [](HWND d, int) { SendMessageW(d, WM_CLOSE, 0, 0); };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.cancels, 2);
}

TEST_F(UserMfc, UnhandledMessagesAreLeftToTheDialogManager)
{
    NameDialog dialog;
    std::u16string caption;
    // The script never closes the dialog, which is what lets the default action be seen below.
    g_drive = [&](HWND d, int) {
        WCHAR text[32] = {};
        GetWindowTextW(d, text, 32);  // WM_GETTEXT passes through WindowProc to the default
        caption = text;
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);  // the default action reaches OnOK
    EXPECT_EQ(caption, u"Name");
    EXPECT_EQ(dialog.typed, u"Preset");
}

TEST_F(UserMfc, DoModalUsesTheResourceHandle)
{
    EXPECT_EQ(AfxGetResourceHandle(), GetModuleHandleA(nullptr));
    // An invented handle that serves only as a lookup key: the template is registered under it and
    // found once the resource handle has the same value.
    const auto module = reinterpret_cast<HINSTANCE>(0x6000);
    StvRegisterDialogTemplate(module, 720, "DIALOG 0 0 10 10 From the module\n");
    AfxSetResourceHandle(module);
    EXPECT_EQ(AfxGetResourceHandle(), module);
    CDialog fromModule(720);
    EXPECT_EQ(fromModule.DoModal(), IDOK);
    // With null set, the lookup goes back to the process's own module. No template 9999 is
    // registered, and DoModal reports that as -1 rather than as a button id.
    AfxSetResourceHandle(nullptr);
    CDialog missing(9999);
    EXPECT_EQ(missing.DoModal(), -1);
}

TEST_F(UserMfc, OwnerIsDisabledWhileTheDialogRuns)
{
    CWnd frame;
    ASSERT_TRUE(frame.Attach(CreateWindowExW(0, u"STATIC", u"", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100,
                                             nullptr, nullptr, nullptr, nullptr)));
    NameDialog dialog(&frame);
    // Starts as true so that the check below fails if the script never runs.
    bool enabledDuring = true;
    HWND owner = nullptr;
    g_drive = [&](HWND d, int) {
        enabledDuring = frame.IsWindowEnabled();
        // For a top-level window that has an owner, GetParent returns the owner.
        owner = ::GetParent(d);
    };
    dialog.DoModal();
    EXPECT_FALSE(enabledDuring);
    EXPECT_EQ(owner, frame.m_hWnd);
    EXPECT_TRUE(frame.IsWindowEnabled());
}

// A dialog that places itself while it initialises.
class PlacedDialog : public NameDialog {
public:
    BOOL OnInitDialog() override
    {
        NameDialog::OnInitDialog();
        // Comes after the base initialisation and moves the dialog far from the centred spot, so a
        // later centring step would show up in the test.
        MoveWindow(7, 9, 200, 100);
        return TRUE;
    }
};

TEST_F(UserMfc, ADialogWithoutAParentIsOwnedByTheMainWindowAndOpensCentredOverIt)
{
    CWnd main;
    // The window must be visible, because a hidden owner is ignored and the dialog would be
    // centred on the screen instead.
    ASSERT_TRUE(main.Attach(CreateWindowExW(0, u"STATIC", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 900, 600,
                                            nullptr, nullptr, nullptr, nullptr)));
    AfxSetMainWnd(&main);
    struct Seen {
        HWND owner = nullptr;
        HWND ownersOwner = nullptr;
        RECT rect{};
    };
    std::vector<Seen> seen;
    bool nested = false;
    // The nested dialog runs this same script. The entry is pushed before the inner DoModal, so
    // seen[0] is the outer dialog and seen[1] the inner; without the nested flag the script would
    // open dialogs without end.
    g_drive = [&](HWND d, int) {
        Seen s;
        s.owner = ::GetWindow(d, GW_OWNER);
        s.ownersOwner = ::GetWindow(s.owner, GW_OWNER);
        ::GetWindowRect(d, &s.rect);
        seen.push_back(s);
        // A dialog opened from this one comes over this one.
        if (!nested) {
            nested = true;
            NameDialog inner;
            inner.DoModal();
        }
    };
    NameDialog dialog;
    dialog.DoModal();
    ASSERT_EQ(seen.size(), 2u);
    // For the 200 x 100 dialog over the 900 x 600 window at 100, 50, left is 100 + 350 = 450 and
    // top is 50 + 250 = 300.
    const RECT centred{100 + (900 - 200) / 2, 50 + (600 - 100) / 2, 100 + (900 - 200) / 2 + 200,
                       50 + (600 - 100) / 2 + 100};
    EXPECT_EQ(seen[0].owner, main.m_hWnd);
    EXPECT_EQ(seen[0].rect.left, centred.left);
    EXPECT_EQ(seen[0].rect.top, centred.top);
    EXPECT_NE(seen[1].owner, main.m_hWnd);
    EXPECT_EQ(seen[1].ownersOwner, main.m_hWnd) << "owned by the dialog it was opened from";
    // The inner dialog is as wide as the outer one it is centred over, so both share the same left
    // edge.
    EXPECT_EQ(seen[1].rect.left, centred.left);

    // A dialog that chose its own place keeps it.
    seen.clear();
    // Kept true so that the script opens no second dialog and exactly one entry is recorded.
    nested = true;
    PlacedDialog placed;
    placed.DoModal();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].rect.left, 7);
    EXPECT_EQ(seen[0].rect.top, 9);
    // The main window is a global pointer to a local object, so it must be cleared before that
    // object goes out of scope.
    AfxSetMainWnd(nullptr);
    main.DestroyWindow();
}

TEST(UserPlacement, AWindowOpensCentredOverItsOwnerAndStaysOnTheScreen)
{
    RECT screen{};
    ::GetWindowRect(::GetDesktopWindow(), &screen);
    HWND owner = CreateWindowExW(0, u"STATIC", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND child = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 5, 5, 2, 2, owner, nullptr, nullptr,
                                 nullptr);
    // One placement: the owner's rectangle and visibility, the window asked about, the size to
    // place and the top-left corner expected.
    struct Case {
        const char* name;
        RECT ownerRect;
        bool shown;
        HWND asked;
        SIZE size;
        POINT expected;
    };
    const LONG w = screen.right, h = screen.bottom;
    // In the first case the owner is 400 x 300 at 100, 100, so a 200 x 100 window lands at 100 +
    // 100 = 200 both ways. In the third, centring gives w - 300 and -100; the right edge would
    // pass the screen by 100, so x becomes w - 400 and y becomes 0. When the window can't fit at
    // all, the left and top edges win.
    const Case cases[] = {
        {"over the owner", {100, 100, 500, 400}, true, owner, {200, 100}, {200, 200}},
        {"a child asks for its top-level window", {100, 100, 500, 400}, true, child, {200, 100}, {200, 200}},
        {"pushed back onto the screen", {w - 200, 0, w, 100}, true, owner, {400, 300}, {w - 400, 0}},
        {"a hidden owner: the screen", {0, 0, 10, 10}, false, owner, {200, 100}, {(w - 200) / 2, (h - 100) / 2}},
        {"no owner: the screen", {0, 0, 10, 10}, true, nullptr, {200, 100}, {(w - 200) / 2, (h - 100) / 2}},
        {"larger than the screen: its corner", {0, 0, 10, 10}, true, nullptr, {w + 50, h + 50}, {0, 0}},
    };
    // Position and visibility are set anew for each case, so the hidden owner of one case doesn't
    // carry over to the next.
    for (const Case& c : cases) {
        ::MoveWindow(owner, c.ownerRect.left, c.ownerRect.top, c.ownerRect.right - c.ownerRect.left,
                     c.ownerRect.bottom - c.ownerRect.top, FALSE);
        ::ShowWindow(owner, c.shown ? SW_SHOWNA : SW_HIDE);
        const POINT at = StvPlaceOwnedWindow(c.asked, c.size);
        EXPECT_EQ(at.x, c.expected.x) << c.name;
        EXPECT_EQ(at.y, c.expected.y) << c.name;
    }
    ::DestroyWindow(owner);
}

TEST_F(UserMfc, ModelessDialogLivesUntilDestroyed)
{
    CWnd frame;
    ASSERT_TRUE(frame.Attach(CreateWindowExW(0, u"STATIC", u"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                             nullptr, nullptr)));
    NameDialog dialog;
    // Unlike DoModal, this returns while the window is still alive, so the test itself can use it
    // and must destroy it.
    ASSERT_TRUE(dialog.Create(kNameDialog, &frame));
    ASSERT_TRUE(IsWindow(dialog.m_hWnd));
    // The result is the very object attached to the parent's handle, not a new wrapper.
    EXPECT_EQ(dialog.GetParent(), &frame);
    WCHAR text[32] = {};
    dialog.GetDlgItemText(kNameEdit, text, 32);
    EXPECT_EQ(std::u16string(text), u"Preset");
    EXPECT_FALSE(dialog.Create(kNameDialog, &frame));  // already has a window
    EXPECT_TRUE(dialog.DestroyWindow());
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.goneNotices, 1);
}

TEST_F(UserMfc, AttachDetachAndTheHandleMap)
{
    HWND window = CreateWindowExW(0, u"STATIC", u"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    EXPECT_EQ(CWnd::FromHandle(reinterpret_cast<HWND>(0x1234)), nullptr);

    // A handle without an object gets a temporary wrapper. Asking again returns the same one,
    // while the permanent lookup still finds nothing.
    CWnd* temporary = CWnd::FromHandle(window);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hWnd, window);
    EXPECT_EQ(CWnd::FromHandle(window), temporary);
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);

    CountingWnd wnd;
    ASSERT_TRUE(wnd.Attach(window));  // takes over from the temporary
    EXPECT_EQ(CWnd::FromHandle(window), &wnd);
    EXPECT_EQ(CWnd::FromHandlePermanent(window), &wnd);
    CWnd other;
    // The binding is one to one: a second object can't take a window that is held, nor can an
    // object attach while it already has a window.
    EXPECT_FALSE(other.Attach(window));
    EXPECT_FALSE(wnd.Attach(window));
    EXPECT_EQ(wnd.Detach(), window);
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
    EXPECT_EQ(wnd.Detach(), nullptr);

    ASSERT_TRUE(wnd.Attach(window));
    // Destroyed by handle, not through the object, yet the object still clears m_hWnd and gets its
    // notice. The earlier Detach gave none, so the count is 1.
    DestroyWindow(window);
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(wnd.goneNotices, 1);
    EXPECT_FALSE(wnd.Attach(window));

    HWND another = CreateWindowExW(0, u"STATIC", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    CWnd::FromHandle(another);
    // Pointers to temporary wrappers are not to be kept past this call; the next lookup makes a
    // new wrapper for the handle.
    CWnd::DeleteTempMap();
    EXPECT_NE(CWnd::FromHandle(another), nullptr);
    {
        CWnd owner;
        owner.Attach(another);
    }
    EXPECT_FALSE(IsWindow(another));  // a CWnd takes its window along
}

TEST_F(UserMfc, WrappersReachTheWindow)
{
    CWnd parent;
    ASSERT_TRUE(parent.Attach(CreateWindowExW(0, u"STATIC", u"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                              nullptr, nullptr)));
    // Declared after parent, so it is destroyed first and releases its window before the parent's
    // goes.
    CWnd child;
    ASSERT_TRUE(child.Attach(CreateWindowExW(0, u"BUTTON", u"", WS_CHILD | BS_AUTOCHECKBOX, 1, 2, 30, 40, parent,
                                             reinterpret_cast<HMENU>(9), nullptr, nullptr)));
    EXPECT_EQ(child.GetParent(), &parent);
    EXPECT_EQ(child.GetDlgCtrlID(), 9);
    EXPECT_EQ(parent.GetDlgItem(9), &child);
    // The narrow string is converted on the way in: byte E9 becomes U+00E9, still four characters
    // long.
    child.SetWindowText("caf\xE9");
    WCHAR text[16] = {};
    EXPECT_EQ(child.GetWindowText(text, 16), 4);
    EXPECT_EQ(std::u16string(text), u"caf\u00E9");
    EXPECT_EQ(child.GetWindowTextLength(), 4);
    // The result is the earlier state, not success: FALSE means the window was not disabled
    // before. ShowWindow below likewise returns FALSE because the child was created hidden.
    EXPECT_FALSE(child.EnableWindow(FALSE));
    EXPECT_FALSE(child.IsWindowEnabled());
    child.EnableWindow();
    EXPECT_FALSE(child.ShowWindow(SW_SHOW));
    parent.CheckDlgButton(9, BST_CHECKED);
    EXPECT_EQ(parent.IsDlgButtonChecked(9), static_cast<UINT>(BST_CHECKED));
    // The number is stored as the button's text and parsed back from it.
    parent.SetDlgItemInt(9, 12);
    EXPECT_EQ(parent.GetDlgItemInt(9), 12u);
    child.MoveWindow(3, 4, 10, 11);
    RECT r{};
    child.GetClientRect(&r);
    EXPECT_EQ(r.right, 10);
    EXPECT_EQ(r.bottom, 11);
    EXPECT_EQ(child.SendMessage(BM_GETCHECK), BST_CHECKED);
}

// An edit control owned by an object that counts what it hears first.
class CountingEdit : public CEdit {
public:
    int creates = 0;
    int chars = 0;
    bool swallowChars = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Creation is only counted and then passed on, because the control needs WM_CREATE itself.
        if (message == WM_CREATE)
            ++creates;
        if (message == WM_CHAR) {
            ++chars;
            // Returning here keeps the character from the control, though it has already been
            // counted.
            if (swallowChars)
                return 0;
        }
        return CEdit::WindowProc(message, wParam, lParam);
    }
};

TEST(UserMfcEdit, AnEditMadeByItsObjectHearsItsCreationAndLeavesTheRestToTheControl)
{
    CWnd parent;
    ASSERT_TRUE(parent.Attach(CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                                              nullptr, nullptr)));
    CountingEdit edit;
    const RECT rect{5, 6, 105, 30};
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, rect, &parent, 77));
    // A count of 1 shows that the object was bound to the window while it was being created, not
    // after Create had returned.
    EXPECT_EQ(edit.creates, 1);
    EXPECT_EQ(CWnd::FromHandlePermanent(edit.GetSafeHwnd()), &edit);
    EXPECT_EQ(GetDlgCtrlID(edit.GetSafeHwnd()), 77);
    EXPECT_FALSE(edit.Create(WS_CHILD, rect, &parent, 78)) << "one window per object";

    SendMessageA(edit.GetSafeHwnd(), WM_CHAR, 'a', 0);
    SendMessageA(edit.GetSafeHwnd(), WM_CHAR, 'b', 0);
    edit.swallowChars = true;
    SendMessageA(edit.GetSafeHwnd(), WM_CHAR, 'c', 0);
    // All three characters were heard, but "c" was swallowed, so the control holds only "ab".
    EXPECT_EQ(edit.chars, 3);
    char text[8] = "";
    GetWindowTextA(edit.GetSafeHwnd(), text, int(sizeof text));
    EXPECT_STREQ(text, "ab");
    edit.SetSel(0, 1);
    int start = -1, end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 1);

    // Let go, the control answers alone again.
    HWND window = edit.UnsubclassWindow();
    SendMessageA(window, WM_CHAR, 'd', 0);
    EXPECT_EQ(edit.chars, 3);
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
    EXPECT_FALSE(GetWindowLongA(window, GWL_STYLE) & WS_VSCROLL);
    // Showing or hiding a bar is visible in the window's style bits; SB_BOTH clears the two
    // together.
    ShowScrollBar(window, SB_VERT, TRUE);
    EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_VSCROLL);
    ShowScrollBar(window, SB_BOTH, FALSE);
    EXPECT_FALSE(GetWindowLongA(window, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
    DestroyWindow(window);
}

TEST(UserMfcEdit, TheCreationHookSeesTheWindowBeforeItsFirstMessageOnce)
{
    // Static, because the hook takes a plain function pointer and its lambda can't capture locals.
    // The values are reset below so that a repeated run starts afresh.
    static HWND seen = nullptr;
    static int calls = 0;
    seen = nullptr;
    calls = 0;
    StvHookNextWindowCreation([](HWND window, void*) {
        seen = window;
        ++calls;
    }, nullptr);
    // The hook is used up by this creation. The second window leaves seen and calls as they were.
    HWND first = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND second = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(seen, first);
    EXPECT_EQ(calls, 1);
    DestroyWindow(first);
    DestroyWindow(second);
}

}  // namespace

}  // namespace user_mfc_test
