// The item layer of the dialogs: numbers held to their width, texts cut by
// length, buttons and radio groups, capture pairs, remembered window
// rectangles and the combo boxes counted from 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <unicode/unistr.h>

#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/dialog_items_wide.h"
#include "velmar/util/mouse_capture.h"
#include "velmar/util/tutorix/char_string.h"
#include "win32/windows.h"

namespace dialog_item_helpers_test {

// SetUp and TearDown use this number to register, create and remove the same template.
constexpr int kHelpersTemplate = 61910;
// Radio groups: 20-22 (WS_GROUP on 20), 23 alone (WS_GROUP), 24-25 (WS_GROUP on 24).
const char kHelpersText[] =
    "DIALOG 0 0 320 260 Helpers\n"
    "10 EDIT 0x50810080 10 10 100 24 \"\"\n"
    "11 COMBOBOX 0x50210002 10 40 100 120 \"\"\n"
    "12 COMBOBOX 0x50210102 120 40 100 120 \"\"\n"
    "13 BUTTON 0x50010006 10 70 100 20 Three\n"
    "14 STATIC 0x50000000 120 70 100 20 Label\n"
    "20 BUTTON 0x50030009 10 100 90 20 A\n"
    "21 BUTTON 0x50010009 10 120 90 20 B\n"
    "22 BUTTON 0x50010009 10 140 90 20 C\n"
    "23 BUTTON 0x50030009 10 160 90 20 D\n"
    "24 BUTTON 0x50030009 10 180 90 20 E\n"
    "25 BUTTON 0x50010009 10 200 90 20 F\n"
    "1 BUTTON 0x50010001 200 220 90 26 OK\n";

INT_PTR CALLBACK HelpersProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Gives a test its own dialog and a resource library loaded into the program's global handle. Both
// are undone in TearDown, so the global is borrowed for the length of one test.
class DialogItemHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before the global is overwritten; TearDown has no other way back to it.
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        // A failed load ends SetUp before the dialog exists. The test body is then skipped, but
        // TearDown still runs and puts the kept handle back.
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvRegisterDialogTemplate(nullptr, kHelpersTemplate, kHelpersText);
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kHelpersTemplate), nullptr, HelpersProc, 0);
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(dialog);
        StvRegisterDialogTemplate(nullptr, kHelpersTemplate, nullptr);
        // The test's own library is freed while the global still holds it; restoring first would
        // free the kept one instead.
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
    }
    std::string Text(int item) const
    {
        char text[128] = "";
        GetDlgItemTextA(dialog, item, text, int(sizeof text));
        return text;
    }
    // Adds by raw message, so the list a test starts from does not depend on AddComboItem, itself
    // under test. In the unsorted box 11 the texts keep their order, and the first is item 1 for
    // the helpers.
    void AddItems(int combo, std::initializer_list<const char*> texts)
    {
        for (const char* text : texts)
            SendDlgItemMessageA(dialog, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }

    HMODULE keptLibrary = nullptr;
    HWND dialog = nullptr;
};

TEST_F(DialogItemHelpers, NumbersAreClampedToTheirWidthAndANullDialogReadsZero)
{
    // Values beyond a width stop at its limit instead of wrapping: 70000 reads as 65535 unsigned,
    // not 4464, and a negative number reads as 0 there. Text without a number reads as 0, so a
    // caller cannot tell it from a typed 0.
    struct Case {
        const char* text;
        int16_t asShort;
        uint16_t asUShort;
        int32_t asLong;
    } const cases[] = {{"40000", 32767, 40000, 40000},   {"-40000", -32768, 0, -40000}, {"-5", -5, 0, -5},
                       {"70000", 32767, 65535, 70000},   {"abc", 0, 0, 0},             {"", 0, 0, 0}};
    for (const Case& c : cases) {
        SetDlgItemTextA(dialog, 10, c.text);
        EXPECT_EQ(GetDlgItemShort(dialog, 10), c.asShort) << c.text;
        EXPECT_EQ(GetDlgItemUShort(dialog, 10), c.asUShort) << c.text;
        EXPECT_EQ(GetDlgItemLong(dialog, 10), c.asLong) << c.text;
    }
    // 4000000000 lies above the signed 32-bit limit of 2147483647, so it survives only if both
    // directions treat it as unsigned.
    SetDlgItemULong(dialog, 10, 4000000000u);
    EXPECT_EQ(Text(10), "4000000000");
    EXPECT_EQ(GetDlgItemULong(dialog, 10), 4000000000u);

    EXPECT_EQ(GetDlgItemShort(nullptr, 10), 0);
    EXPECT_EQ(GetDlgItemUShort(nullptr, 10), 0);
    EXPECT_EQ(GetDlgItemLong(nullptr, 10), 0);
    EXPECT_EQ(GetDlgItemULong(nullptr, 10), 0u);
    // With a null dialog the setters do nothing; the edit still holds the number written before.
    SetDlgItemShort(nullptr, 10, 1);
    SetDlgItemUShort(nullptr, 10, 1);
    SetDlgItemLong(nullptr, 10, 1);
    SetDlgItemULong(nullptr, 10, 1);
    EXPECT_EQ(Text(10), "4000000000");
}

TEST_F(DialogItemHelpers, TextsAreCutByLengthAndANegativeLengthLeavesTheItem)
{
    // A length of 0 stands for the whole text, not for an empty one. A caller that computes a
    // length has to handle 0 itself if it wants the item cleared.
    SetDlgItemTextN(dialog, 10, "Clarinet", 0);
    EXPECT_EQ(Text(10), "Clarinet");
    SetDlgItemTextN(dialog, 10, "Oboe", -1);
    EXPECT_EQ(Text(10), "Clarinet");
    SetDlgItemTextN(dialog, 10, "Flute", 3);
    EXPECT_EQ(Text(10), "Flu");

    Tutorix::CharString read;
    // The string object receives the item's current text, here the three characters left by the
    // cut.
    GetDlgItemCharString(dialog, 10, read);
    EXPECT_STREQ(read.GetText(), "Flu");
    SetDlgItemCharString(dialog, 10, Tutorix::CharString("Horn"));
    EXPECT_EQ(Text(10), "Horn");
}

TEST_F(DialogItemHelpers, WideTextsGoInWholeAndComeBackWithinTheBuffer)
{
    // The flat sign U+266D has no place in Windows-1252, so a path through the single-byte calls
    // would lose it.
    const icu::UnicodeString text(u"Fl\u00FCgelhorn \u266D");
    SetDlgItemUnicode(dialog, 10, text);
    icu::UnicodeString read;
    EXPECT_EQ(GetDlgItemUnicode(dialog, 10, read, 0), text.length()) << "0 reads the whole text";
    EXPECT_TRUE(read == text);
    // The size counts the terminator: 4 leaves room for three characters, and the answer is the
    // number copied.
    EXPECT_EQ(GetDlgItemUnicode(dialog, 10, read, 4), 3) << "a buffer of 4 holds three and the terminator";
    EXPECT_TRUE(read == icu::UnicodeString(u"Fl\u00FC"));
    SetDlgItemUnicode(dialog, 10, icu::UnicodeString());
    EXPECT_EQ(GetDlgItemUnicode(dialog, 10, read, 0), 0);
    EXPECT_TRUE(read.isEmpty());
    SetWindowUnicode(dialog, icu::UnicodeString(u"Tr\u00E9mol\u00F3"));
    WCHAR title[32] = {};
    GetWindowTextW(dialog, title, 32);
    EXPECT_TRUE(icu::UnicodeString(reinterpret_cast<const UChar*>(title)) == icu::UnicodeString(u"Tr\u00E9mol\u00F3"));
    // A null dialog or window reads nothing and takes nothing.
    read = u"left";
    // The string holds "left" beforehand, which shows that a failed read empties it rather than
    // leaving old text for the caller.
    EXPECT_EQ(GetDlgItemUnicode(nullptr, 10, read, 0), 0);
    EXPECT_TRUE(read.isEmpty());
    EXPECT_EQ(GetDlgItemUnicode(dialog, 99, read, 0), 0) << "no such item";
    SetDlgItemUnicode(nullptr, 10, text);
    SetWindowUnicode(nullptr, text);
}

TEST(GreyingOut, TheGreyBrushIsOredOverTheArea)
{
    // Needs no dialog, so it runs outside the fixture on a memory bitmap of 8 by 4 pixels.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 8, 4);
    HGDIOBJ kept = SelectObject(dc, bitmap);
    // The left half is black and the right half white, and only the upper two rows are greyed. The
    // sampled pixels therefore cover black inside, white inside and black outside the area.
    PatBlt(dc, 0, 0, 8, 4, BLACKNESS);
    PatBlt(dc, 4, 0, 4, 4, WHITENESS);
    GrayOutRect(dc, RECT{0, 0, 8, 2});
    const COLORREF grey = GetPixel(dc, 0, 0);
    EXPECT_NE(grey, RGB(0, 0, 0)) << "black turns grey";
    // The low byte of a COLORREF is red and the third is blue; equal values mean no tint between
    // them.
    EXPECT_EQ(grey & 0xFF, (grey >> 16) & 0xFF) << "a neutral grey";
    // White has every bit set, so combining it with the brush by OR cannot change it.
    EXPECT_EQ(GetPixel(dc, 5, 0), RGB(255, 255, 255)) << "white stays white";
    EXPECT_EQ(GetPixel(dc, 0, 3), RGB(0, 0, 0)) << "outside the area nothing changes";
    // The first bitmap goes back into the device context before the deletes, because a bitmap
    // still selected cannot be deleted.
    SelectObject(dc, kept);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(DialogItemHelpers, ButtonsToggleAndIndeterminateCountsAsChecked)
{
    // The third state counts as checked, so the first toggle unchecks the button. The answer is
    // the state after the toggle, not the one before.
    CheckDlgButton(dialog, 13, BST_INDETERMINATE);
    EXPECT_TRUE(IsDlgItemChecked(dialog, 13));
    EXPECT_FALSE(ToggleDlgButton(dialog, 13));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 13), UINT(BST_UNCHECKED));
    EXPECT_TRUE(ToggleDlgButton(dialog, 13));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 13), UINT(BST_CHECKED));
}

TEST_F(DialogItemHelpers, RadioGroupsEndBeforeTheNextGroupItem)
{
    // A last of 0 lets the walk run until the next item with WS_GROUP; a given last ends it
    // sooner. An answer of 0 means that no button in the walked range is checked.
    struct Case {
        int checked;  // 0: none
        int first;
        int last;
        int answer;
    } const cases[] = {
        {21, 20, 0, 21},   // found inside the group
        {23, 20, 0, 0},    // the next group is not looked at
        {22, 20, 21, 0},   // the walk ends at the given last
        {0, 23, 0, 0},     // a group of one unchecked button
        {25, 23, 0, 0},    // ... whatever later groups hold
        {25, 24, 0, 25},
        {23, 23, 0, 23},
    };
    for (const Case& c : cases) {
        // CheckDlgButton does not uncheck the neighbours, so the buttons of all three groups are
        // cleared before a row checks its own.
        for (int id = 20; id <= 25; ++id)
            CheckDlgButton(dialog, id, BST_UNCHECKED);
        if (c.checked)
            CheckDlgButton(dialog, c.checked, BST_CHECKED);
        EXPECT_EQ(GetCheckedRadioButton(dialog, c.first, c.last), c.answer)
            << c.checked << " " << c.first << " " << c.last;
    }
}

TEST_F(DialogItemHelpers, ANestedCaptureBeginCapturesOnceAndAClearEndDoesNothing)
{
    HWND edit = GetDlgItem(dialog, 10);
    HWND other = GetDlgItem(dialog, 14);
    // Another window takes the capture first, so that there is a previous holder to report and to
    // give it back to.
    SetCapture(other);
    // Begin and End share this flag: Begin sets it when it captures, and End clears it when it
    // gives the capture back. It has to start at 0.
    uint8_t captured = 0;
    HWND previous = nullptr;
    EXPECT_TRUE(BeginMouseCapture(edit, &previous, &captured));
    EXPECT_EQ(previous, other);
    HWND second = nullptr;
    // The flag is already set, so this call answers false and the capture stays with the edit
    // although another window asks for it.
    EXPECT_FALSE(BeginMouseCapture(dialog, &second, &captured));
    EXPECT_EQ(GetCapture(), edit);
    EXPECT_TRUE(EndMouseCapture(previous, &captured));
    EXPECT_EQ(GetCapture(), other);
    // With the flag clear, End leaves the capture alone. Without that rule an unmatched End would
    // take it from a window that got it elsewhere.
    EXPECT_FALSE(EndMouseCapture(nullptr, &captured));
    EXPECT_EQ(GetCapture(), other);
    // Capture is not part of the dialog's own state, so it is let go before the fixture takes the
    // window down.
    ReleaseCapture();
}

TEST_F(DialogItemHelpers, ShowingHidingAndDisablingKeepTheFocusOnAnEnabledItem)
{
    // A missing item answers false from these helpers, so false alone does not tell a missing item
    // from a disabled one.
    EXPECT_FALSE(ShowDlgItem(dialog, 999));
    EXPECT_FALSE(HideDlgItem(dialog, 999));
    EXPECT_FALSE(IsDlgItemEnabled(dialog, 999));
    // Hiding also disables the item, which keeps an invisible control out of the keyboard's reach.
    EXPECT_TRUE(HideDlgItem(dialog, 10));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 10)));
    EXPECT_FALSE(IsDlgItemEnabled(dialog, 10));
    // The focus skips the disabled edit and lands on the next enabled item.
    EnableWindow(GetDlgItem(dialog, 11), FALSE);
    SetFocus(GetDlgItem(dialog, 10));
    EnableWindow(GetDlgItem(dialog, 10), TRUE);
    SetFocus(GetDlgItem(dialog, 10));
    // Item 10 has the focus and 11 is disabled, so the focus has to pass over 11 to 12. Disabling
    // alone would leave it on a control that takes no input.
    EXPECT_FALSE(DisableWindowKeepFocus(GetDlgItem(dialog, 10)));
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 12));
    EnableWindow(GetDlgItem(dialog, 11), TRUE);
    // The edit is hidden and disabled at this point; showing it enables it as well, the
    // counterpart of hiding.
    EXPECT_TRUE(ShowDlgItemIf(dialog, 10, true));
    EXPECT_TRUE(IsDlgItemEnabled(dialog, 10));
    // The answer tells whether the item was enabled before the call, not whether the call worked.
    // That is why the second disable and the enable after it both answer false.
    EXPECT_TRUE(EnableDlgItem(dialog, 10));
    EXPECT_TRUE(DisableDlgItem(dialog, 10));
    EXPECT_FALSE(DisableDlgItem(dialog, 10));
    EXPECT_FALSE(EnableDlgItem(dialog, 10));
}

TEST_F(DialogItemHelpers, FocusMovesWhenTheDialogProcessesThePostedRequest)
{
    SetFocus(GetDlgItem(dialog, 10));
    // Both requests wait in the message queue, so the focus is still on item 10 right after the
    // calls.
    FocusDlgItem(dialog, 14);
    FocusDlgItem(dialog, 11);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 10));
    MSG msg{};
    // IsDialogMessageA gets each message first, as in a dialog's own loop. The requests are
    // handled in the order they were posted, so the later one, for item 11, decides.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!IsDialogMessageA(dialog, &msg))
            DispatchMessageA(&msg);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 11));
    // A missing item is a null handle, which the dialog ignores.
    FocusDlgItem(dialog, 999);
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!IsDialogMessageA(dialog, &msg))
            DispatchMessageA(&msg);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 11));
}

TEST_F(DialogItemHelpers, ClassTestsIgnoreCaseAndLimitsGoToEditsAndCombos)
{
    EXPECT_TRUE(IsEditWindow(GetDlgItem(dialog, 10)));
    EXPECT_TRUE(IsComboBoxWindow(GetDlgItem(dialog, 11)));
    EXPECT_TRUE(IsStaticWindow(GetDlgItem(dialog, 14)));
    EXPECT_FALSE(IsComboBoxWindow(GetDlgItem(dialog, 10)));
    EXPECT_FALSE(IsEditWindow(nullptr));
    LimitDlgItemText(dialog, 10, 3);
    SetFocus(GetDlgItem(dialog, 10));
    // The characters are sent as typed input because an edit's limit holds for typing; setting the
    // text directly would not be cut. The fourth and fifth characters are dropped.
    for (char c : std::string("12345"))
        SendMessageA(GetDlgItem(dialog, 10), WM_CHAR, WPARAM(c), 1);
    EXPECT_EQ(Text(10), "123");
}

TEST_F(DialogItemHelpers, RectanglesConvertBetweenClientAndScreen)
{
    RECT r{};
    // A missing item gives a null window and an empty rectangle, so a caller has to test the
    // window before using the edges.
    EXPECT_EQ(GetDlgItemClientRect(dialog, 999, &r), nullptr);
    EXPECT_TRUE(r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0);
    HWND edit = GetDlgItemClientRect(dialog, 10, &r);
    EXPECT_EQ(edit, GetDlgItem(dialog, 10));
    // A copy is converted to the screen and back, and r keeps the client values to compare with.
    RECT screen = r;
    ClientRectToScreen(dialog, &screen);
    RECT window{};
    GetWindowRect(edit, &window);
    EXPECT_EQ(screen.left, window.left);
    EXPECT_EQ(screen.bottom, window.bottom);
    ScreenRectToClient(dialog, &screen);
    EXPECT_EQ(screen.left, r.left);
    EXPECT_EQ(screen.top, r.top);
    // The rectangle holds edges, not a size: 55 - 5 gives a width of 50 and 36 - 6 a height of 30.
    MoveDlgItemToRect(dialog, 10, RECT{5, 6, 55, 36}, false);
    GetDlgItemClientRect(dialog, 10, &r);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.right - r.left, 50);
    EXPECT_EQ(r.bottom - r.top, 30);
}

// Adds a settings file of its own and a known window place of 100, 100 with a size of 300 by 200,
// which the tests use as the size to be kept.
class RememberedWindowRects : public DialogItemHelpers {
protected:
    void SetUp() override
    {
        DialogItemHelpers::SetUp();
        // The path is copied as text because the global buffer itself is overwritten two lines
        // below; a pointer would follow the change.
        std::snprintf(keptIni, sizeof keptIni, "%s", ProgramIniPath);
        // The process number keeps test programs that run side by side from sharing one file.
        ini = std::filesystem::temp_directory_path() / ("window_rects_" + std::to_string(getpid()) + ".ini");
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", ini.c_str());
        GetWindowRect(GetDesktopWindow(), &desk);
        MoveWindow(dialog, 100, 100, 300, 200, FALSE);
    }
    void TearDown() override
    {
        // The path goes back before the file is deleted, so the global does not name a removed
        // file. The base class comes last, as it destroys the dialog.
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", keptIni);
        std::error_code ignored;
        // This overload reports through the error code instead of throwing, which matters when a
        // test ended before the file was written.
        std::filesystem::remove(ini, ignored);
        DialogItemHelpers::TearDown();
    }
    // Stores the text as the setting, restores from it and answers the window's screen rectangle.
    // The window is not moved back between calls, so a text that moves nothing returns the place
    // of the call before.
    RECT Restored(const char* text, bool* answer = nullptr)
    {
        SetSettingString(kSetting, text);
        const bool restored = RestoreWindowRectSetting(dialog, kSetting);
        if (answer)
            *answer = restored;
        RECT r{};
        GetWindowRect(dialog, &r);
        return r;
    }

    static constexpr SettingID kSetting = MakeSettingID(kSettingsSectionSettings, 61911);
    char keptIni[260] = "";
    std::filesystem::path ini;
    RECT desk{};
};

TEST_F(RememberedWindowRects, TwoFieldsMoveAndKeepTheSizeOneFieldMovesNothing)
{
    bool restored = false;
    RECT r = Restored("10 20", &restored);
    EXPECT_TRUE(restored);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 200);
    // The earlier 10, 20 is still in place, which shows that a lone field moved nothing.
    r = Restored("50", &restored);
    EXPECT_FALSE(restored) << "one field is no place: the caller places the window itself";
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    r = Restored("", &restored);
    EXPECT_FALSE(restored) << "nothing remembered";
    EXPECT_EQ(r.left, 10);
    // The fields are left, top, right and bottom. The bottom 0 is not below the top 30, so the
    // height of 200 is kept, while the right edge 140 sets a new width of 100.
    r = Restored("40 30 140 0", &restored);
    EXPECT_TRUE(restored);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.right, 140);
    EXPECT_EQ(r.bottom - r.top, 200);
}

TEST_F(RememberedWindowRects, ARectangleBelowTheDesktopEndsOnItsBottomAndATallOneIsCut)
{
    char text[64];
    // The rectangle is 100 high and starts 50 below the desktop. It is moved up whole, so the
    // height survives.
    std::snprintf(text, sizeof text, "10 %d 110 %d", int(desk.bottom + 50), int(desk.bottom + 150));
    RECT r = Restored(text);
    EXPECT_EQ(r.bottom, desk.bottom);
    EXPECT_EQ(r.bottom - r.top, 100);
    // The top lies on the desktop but the height does not fit below it. Here the top stays and the
    // bottom edge is cut back.
    std::snprintf(text, sizeof text, "10 %d 110 %d", int(desk.top + 10), int(desk.bottom + 400));
    r = Restored(text);
    EXPECT_EQ(r.top, desk.top + 10);
    EXPECT_EQ(r.bottom, desk.bottom);
}

TEST_F(RememberedWindowRects, ASavedRectangleComesBackWhereItWas)
{
    // The text stores edges: 33 + 250 is 283 and 44 + 150 is 194.
    MoveWindow(dialog, 33, 44, 250, 150, FALSE);
    EXPECT_TRUE(SaveWindowRectSetting(dialog, kSetting));
    char text[64] = "";
    GetSettingString(kSetting, "", text, int(sizeof text));
    EXPECT_STREQ(text, "33 44 283 194");
    // Moved away first, so that a restore that does nothing cannot pass.
    MoveWindow(dialog, 0, 0, 10, 10, FALSE);
    RestoreWindowRectSetting(dialog, kSetting);
    RECT r{};
    GetWindowRect(dialog, &r);
    EXPECT_EQ(r.left, 33);
    EXPECT_EQ(r.bottom, 194);
}

// ---- Combo boxes ---------------------------------------------------------

TEST_F(DialogItemHelpers, TruncatingKeepsTheItemsBeforeTheFirstGiven)
{
    AddItems(11, {"a", "b", "c", "d", "e"});
    // The number is the first item to go, counted from 1: from 3 on, c, d and e leave and two
    // remain. With 1 the list ends up empty.
    TruncateComboList(dialog, 11, 3);
    EXPECT_EQ(GetComboCount(dialog, 11), 2);
    TruncateComboList(dialog, 11, 1);
    EXPECT_EQ(GetComboCount(dialog, 11), 0);
}

TEST_F(DialogItemHelpers, DeletingTheSelectedFirstItemSelectsTheNewFirst)
{
    AddItems(11, {"a", "b", "c"});
    SetComboSel(dialog, 11, 1);
    // Deleting the selected item moves the selection to the item that takes its place, so the box
    // is not left without one.
    DeleteComboItem(dialog, 11, 1);
    EXPECT_EQ(GetComboSel(dialog, 11), 1);
    char text[8] = "";
    GetComboItemText(dialog, 11, 1, text, int(sizeof text));
    EXPECT_STREQ(text, "b");
    // A position past the end deletes nothing.
    DeleteComboItem(dialog, 11, 9);
    EXPECT_EQ(GetComboCount(dialog, 11), 2);
}

TEST_F(DialogItemHelpers, SelectionZeroClearsAndAnswersFalse)
{
    AddItems(11, {"a", "b"});
    EXPECT_TRUE(SetComboSel(dialog, 11, 2));
    // Positions count from 1, which frees 0 to mean no selection. The call clears the box but
    // answers false, so false is not always a failure.
    EXPECT_FALSE(SetComboSel(dialog, 11, 0));
    EXPECT_EQ(GetComboSel(dialog, 11), 0);
    EXPECT_FALSE(SetComboSel(dialog, 999, 1));
    EXPECT_EQ(GetComboSelTextLength(dialog, 11), 0);
}

TEST_F(DialogItemHelpers, NumbersReadFromTheSelectionOrTheEditText)
{
    SetDlgItemTextA(dialog, 11, "70000");
    // Nothing is selected, so the typed text is read, and it stops at the 16-bit limit.
    EXPECT_EQ(GetComboNumber(dialog, 11), 32767);
    AddItems(11, {"10", "12", "14", "12"});
    // No item reads 13, so the number goes into the edit part and the selection stays empty.
    EXPECT_FALSE(SelectComboItemByNumber(dialog, 11, 13, true));
    EXPECT_EQ(GetComboSel(dialog, 11), 0);
    EXPECT_EQ(Text(11), "13");
    // Two items read 12, at positions 2 and 4, and the later one is chosen.
    EXPECT_TRUE(SelectComboItemByNumber(dialog, 11, 12, true));
    EXPECT_EQ(GetComboSel(dialog, 11), 4);
    EXPECT_EQ(GetComboNumber(dialog, 11), 12);
    int32_t value = -1;
    // Position 0 is no item, so the answer is false.
    EXPECT_FALSE(GetComboItemNumber(dialog, 11, 0, &value));
    EXPECT_TRUE(GetComboItemNumber(dialog, 11, 3, &value));
    EXPECT_EQ(value, 14);
}

TEST_F(DialogItemHelpers, NoItemTwelveShowsTwelveAndAnswersFalse)
{
    AddItems(11, {"10", "14"});
    // 12 lies between the two items, and neither is taken as a near match.
    EXPECT_FALSE(SelectComboItemByNumber(dialog, 11, 12, true));
    EXPECT_EQ(Text(11), "12");
    EXPECT_EQ(GetComboSel(dialog, 11), 0);
}

TEST_F(DialogItemHelpers, AStringRunStopsBeforeTheSlash)
{
    AddItems(11, {"old"});
    EXPECT_TRUE(FillComboFromStrings(dialog, 11, 61960));
    // A count of 3 also shows that the old item was removed before the run was added.
    ASSERT_EQ(GetComboCount(dialog, 11), 3);
    char text[8] = "";
    GetComboItemText(dialog, 11, 3, text, int(sizeof text));
    EXPECT_STREQ(text, "12");
    EXPECT_FALSE(FillComboFromStrings(dialog, 999, 61960));
}

TEST_F(DialogItemHelpers, AFullBoxEndsTheFillWithFalseAndRedrawingWasOffOnce)
{
    // The run has three strings, so a box that takes two refuses the last. The fill stops there
    // and keeps what it added.
    StvSetComboTestCapacity(2);
    EXPECT_FALSE(FillComboFromStrings(dialog, 11, 61960));
    EXPECT_EQ(GetComboCount(dialog, 11), 2);
    // A refused add answers 0, which cannot be mistaken for a position because those start at 1.
    EXPECT_EQ(AddComboItem(dialog, 11, "more", 1), 0);
    // The limit is lifted again at once, as the fill below needs room for all three strings.
    StvSetComboTestCapacity(0);
    // One switch-off for the whole fill, not one per string; a box that repainted for each item
    // would flicker.
    EXPECT_EQ(StvGetRedrawOffCount(GetDlgItem(dialog, 11)), 1);
    EXPECT_TRUE(FillComboFromStrings(dialog, 11, 61960));
    EXPECT_EQ(StvGetRedrawOffCount(GetDlgItem(dialog, 11)), 2);
}

TEST_F(DialogItemHelpers, AMissingListResourceLeavesAnEmptyBoxAndFalse)
{
    AddItems(11, {"old"});
    // The box is emptied even though the resource is not found, so a failed fill loses the old
    // items.
    EXPECT_FALSE(FillComboFromResource(dialog, 11, 61999));
    EXPECT_EQ(GetComboCount(dialog, 11), 0);
}

TEST_F(DialogItemHelpers, TextSearchMatchesCaseAndNeverAnEmptyItem)
{
    AddItems(11, {"", "Flute", "oboe"});
    // The box's own exact search ignores case, so the helper has to compare the text itself to
    // refuse "Oboe" for "oboe".
    EXPECT_FALSE(FindComboItemByText(dialog, 11, "Oboe"));
    // Item 1 is empty, yet an empty search text does not select it.
    EXPECT_FALSE(FindComboItemByText(dialog, 11, ""));
    EXPECT_TRUE(FindComboItemByText(dialog, 11, "oboe"));
    EXPECT_EQ(GetComboSel(dialog, 11), 3);
}

TEST_F(DialogItemHelpers, ASortedBoxAnswersWhereTheItemWasSortedIn)
{
    EXPECT_EQ(AddComboItem(dialog, 12, "m", 7), 1);
    EXPECT_EQ(AddComboItem(dialog, 12, "z", 8), 2);
    // The answer is the position after sorting: "a" goes in front and pushes m and z to 2 and 3.
    // Positions answered earlier are out of date after such an add.
    EXPECT_EQ(AddComboItem(dialog, 12, "a", 9), 1);
    // The raw message counts from 0, so index 0 is item 1 of the helpers; the value 9 has followed
    // "a" to the front.
    EXPECT_EQ(SendDlgItemMessageA(dialog, 12, CB_GETITEMDATA, 0, 0), 9);
    EXPECT_EQ(InsertComboItem(dialog, 11, "x", 1, 5), 1);
    SetComboSel(dialog, 11, 1);
    // Replacing the text keeps the selection but not the item's data: the 5 given at the insert
    // reads 0 afterwards, so a caller that needs it has to set it again.
    ReplaceComboItemText(dialog, 11, 1, "y");
    EXPECT_EQ(GetComboSel(dialog, 11), 1);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 11, CB_GETITEMDATA, 0, 0), 0);
    EXPECT_EQ(GetComboItemTextLength(dialog, 11, 1), 1);
}

}  // namespace dialog_item_helpers_test
