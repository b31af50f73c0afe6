// The control layer of the library's dialogs: kinds by class name, values
// read and written by kind, string resources in parts, lists and combo
// boxes filled from them, texts cut to a pixel width, and enabling rules.
#include <gtest/gtest.h>

#include <string>

#include "kinetica/run/interpretation_run.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/toolkit/controls.h"
#include "win32/commctrl.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace test_controls {

namespace kn = kinetica;

// Each test gets its own visible 400x300 window to hang controls on. TearDown destroys that
// window, and Windows destroys its children with it, so no test has to clean up the controls it
// makes.
class Controls : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = CreateWindowExA(0, "STATIC", "controls", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                               nullptr);
        // A fatal failure here makes gtest skip the test body, so the tests can use the host
        // without checking it again.
        ASSERT_NE(host, nullptr);
    }
    void TearDown() override { DestroyWindow(host); }

    // For a child window the menu parameter carries the control id, which is why the id is cast to
    // HMENU. The item functions later find the control by that id and the host. The fixed corner
    // of 10, 10 is the one MovingKeepsWhatIsGivenAsZero expects to find again.
    HWND Make(const char* className, uint32_t style, int id, const char* text = "")
    {
        return CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, 10, 10, 120, 24, host,
                               reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
    }

    HWND host = nullptr;
};

TEST(ControlKinds, ClassNamesAndButtonStylesNameTheKinds)
{
    struct Case {
        const char* className;
        uint32_t style;
        kn::ControlKind kind;
    };
    // Letter case must not matter, as the three spellings of Button show, and for buttons the
    // style picks the kind. Names that begin alike still have to be told apart:
    // TLMDRadioGroupButton is a radio button but TLMDRadioGroup is a group box. A class without a
    // kind yields 0, which both TLMDPanel and the progress bar must do.
    const Case cases[] = {
        {"Button", BS_PUSHBUTTON, kn::kKindPushButton},
        {"BUTTON", BS_AUTOCHECKBOX, kn::kKindCheckBox},
        {"button", BS_AUTO3STATE, kn::kKindCheckBox},
        {"Button", BS_AUTORADIOBUTTON, kn::kKindRadioButton},
        {"Button", BS_RADIOBUTTON, kn::kKindRadioButton},
        {"Button", BS_GROUPBOX, kn::kKindGroupBox},
        {"Button", BS_DEFPUSHBUTTON, kn::kKindPushButton},
        {"ListBox", 0, kn::kKindListBox},
        {"ComboBoxEx", 0, kn::kKindComboBox},
        {"SysTreeView32", 0, kn::kKindTreeView},
        {"TStaticLabel", 0, kn::kKindStaticText},
        {"RICHEDIT", 0, kn::kKindEditText},
        {"TLMDRadioGroupButton", 0, kn::kKindRadioButton},
        {"TLMDSpeedButton", 0, kn::kKindPushButton},
        {"TLMDRadioGroup", 0, kn::kKindGroupBox},
        {"TLMDCheckBox", 0, kn::kKindCheckBox},
        {"TLMDPanel", 0, 0},
        {"SysTabControl32", 0, kn::kKindTabs},
        {"msctls_trackbar32", 0, kn::kKindSlider},
        {"SysListView32", 0, kn::kKindListBox},
        {"ToolbarWindow32", 0, kn::kKindToolbar},
        {"SysHeader32", 0, kn::kKindHeader},
        {"msctls_progress32", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kn::KindOfClass(c.className, c.style), c.kind) << c.className << " " << c.style;
    // 0x70, 0x75, 0x73 and 0x68 are the characters p, u, s and h.
    EXPECT_EQ(kn::kKindPushButton, 0x70757368u) << "the code's bytes are its letters, first one highest";
}

TEST(StringParts, TextsCountTheirPartsAndNameEachOne)
{
    EXPECT_EQ(kn::CountTextParts("a|b|c", '|'), 3);
    EXPECT_EQ(kn::CountTextParts("a|b|c|", '|'), 3) << "a bar in the last place adds no part";
    // Asking past the last part is no error and gives an empty text.
    EXPECT_EQ(kn::TextPart("a|b|c|", 4, '|').Length(), 0);
    EXPECT_STREQ(kn::TextPart("a|b|c", 2, '|').CStr(), "b");
    EXPECT_STREQ(kn::TextPart("a|b|c", 0, '|').CStr(), "a|b|c") << "part 0 is the whole text";
    EXPECT_EQ(kn::CountTextParts("", '|'), 0);
    EXPECT_EQ(kn::CountTextParts("ab", '|'), 1);
    // An empty result therefore does not prove that the part is missing; only CountTextParts tells
    // the two cases apart.
    EXPECT_EQ(kn::TextPart("|a", 1, '|').Length(), 0) << "a text that starts with a bar starts empty";
}

TEST(StringParts, TheStyleAndSwingNamesComeFromTheLibrarysStringTable)
{
    const HMODULE module = kn::OwnModule();
    // The same 16 parts become the 16 combo entries checked in
    // ListsAndCombosFillFromTheStringParts, so a change to string 220 touches both tests.
    EXPECT_EQ(kn::CountStringParts(220, module), 16);
    // Trimming the parts while loading would turn this one into an empty text.
    EXPECT_STREQ(kn::LoadStringPart(220, 16, module).CStr(), " ") << "the custom style's single blank";
    EXPECT_STREQ(kn::LoadStringPart(220, 7, module).CStr(), "Viennese Waltz");
    EXPECT_EQ(kn::CountStringParts(221, module), 6);
    EXPECT_STREQ(kn::LoadStringPart(221, 6, module).CStr(), "Dotted 8th, 16th");
    EXPECT_STREQ(kn::LoadStringPart(200, 18, module).CStr(), "(None)");
    // The joined text has a colon between its parts. A comma would not do, because the last part
    // contains one itself.
    EXPECT_STREQ(kn::JoinStringParts(221, module).CStr(), "None:Current:Light:Standard:Heavy:Dotted 8th, 16th");
    kn::KnStringList list;
    EXPECT_TRUE(kn::LoadStringParts(221, list, module));
    EXPECT_EQ(list.Count(), 6);
    EXPECT_EQ(kn::CountStringParts(299, module), 0) << "a missing string has no parts";
    EXPECT_FALSE(kn::LoadStringParts(299, list, module));
    EXPECT_EQ(kn::LoadStringPart(299, 1, module).Length(), 0);
}

TEST_F(Controls, ValuesAreReadAndWrittenByKind)
{
    HWND check = Make("BUTTON", BS_AUTO3STATE, 11);
    HWND combo = Make("ComboBox", CBS_DROPDOWNLIST, 12);
    HWND slider = Make("msctls_trackbar32", 0, 13);
    HWND edit = Make("Edit", 0, 14);
    HWND push = Make("BUTTON", BS_PUSHBUTTON, 15, "Push");
    ASSERT_TRUE(check && combo && slider && edit && push);
    // Combo values count from 1 while the control's own index counts from 0: value 3 selects
    // "three" at index 2. That leaves 0 free to mean no selection, both when reading and when
    // writing.
    for (const char* entry : {"one", "two", "three", "four"})
        SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(entry));
    SendMessageA(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));

    EXPECT_EQ(kn::GetControlValue(combo), 0.0f) << "no selection reads 0";
    EXPECT_TRUE(kn::SetControlValue(combo, 3));
    EXPECT_EQ(kn::GetControlValue(combo), 3.0f);
    EXPECT_EQ(kn::GetItemValue(12, host), 3.0f);
    EXPECT_TRUE(kn::SetControlValue(combo, 0));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR) << "0 clears the selection";

    // The three-state style matters, since 2 is the indeterminate state and a plain check box has
    // only 0 and 1. Rounding 2.9 instead of truncating it would ask for 3, which is no check
    // state.
    EXPECT_TRUE(kn::SetControlValue(check, 2.9f));
    EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), 2) << "truncated toward zero";
    EXPECT_EQ(kn::IsItemChecked(host, 11), 2);
    EXPECT_TRUE(kn::SetControlValue(slider, 2.9f));
    EXPECT_EQ(kn::GetControlValue(slider), 2.0f);

    // 12.5 and 0.25 have exact binary forms, so the way through text and back can be compared for
    // equality.
    EXPECT_TRUE(kn::SetControlValue(edit, 12.5f));
    EXPECT_STREQ(kn::GetControlText(edit, false).CStr(), "12.5");
    EXPECT_EQ(kn::GetControlValue(edit), 12.5f);

    EXPECT_FALSE(kn::SetControlValue(push, 1)) << "a push button takes no value";
    EXPECT_EQ(kn::GetControlValue(push), 0.0f);
    EXPECT_EQ(kn::GetItemValue(99, host), 0.0f) << "a missing item reads 0";
    // Writing to a missing item returns nothing to check; the call just has to come back without
    // effect. The next line then writes to the real edit field, whose text becomes the four
    // characters of 0.25.
    kn::SetItemNumberText(99, 1, host);
    kn::SetItemNumberText(14, 0.25f, host);
    EXPECT_STREQ(kn::GetWindowTextString(edit).CStr(), "0.25");
    EXPECT_EQ(kn::GetItemTextLength(14, host), 4);
}

// A false result covers several cases: the slider already stands there, the position is too high,
// or the item does not exist. Callers can read it as "nothing moved" but not as an error.
TEST_F(Controls, ASliderRefusesItsOwnPositionAndPositionsAboveItsMaximum)
{
    HWND slider = Make("msctls_trackbar32", 0, 20);
    ASSERT_NE(slider, nullptr);
    SendMessageA(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    EXPECT_TRUE(kn::SetItemSliderPosition(20, host, 40));
    EXPECT_EQ(kn::GetItemSliderPosition(20, host), 40);
    EXPECT_FALSE(kn::SetSliderPosition(slider, 40)) << "already there";
    EXPECT_FALSE(kn::SetSliderPosition(slider, 101)) << "above the maximum";
    // The refused 101 must not be clamped to 100; the slider stays at 40. The maximum itself is
    // accepted, as the next line shows.
    EXPECT_EQ(kn::GetItemSliderPosition(20, host), 40);
    EXPECT_TRUE(kn::SetSliderPosition(slider, 100));
    EXPECT_FALSE(kn::SetItemSliderPosition(99, host, 1));
    EXPECT_EQ(kn::GetItemSliderPosition(99, host), 0);
}

TEST_F(Controls, ListsAndCombosFillFromTheStringParts)
{
    HWND list = Make("ListBox", LBS_NOTIFY, 30);
    HWND combo = Make("ComboBox", CBS_DROPDOWNLIST, 31);
    ASSERT_TRUE(list && combo);
    const HMODULE module = kn::OwnModule();
    EXPECT_EQ(kn::FillListFromStringParts(30, 221, host, module), 6);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 6);
    // Selecting an item also moves the keyboard focus to the list, which the GetFocus check below
    // relies on.
    kn::SelectListItem(30, host, 2);
    EXPECT_EQ(kn::GetListSelection(30, host), 2);
    EXPECT_EQ(GetFocus(), list);
    // The result is the number of parts in the string, not of entries added, so 6 is no proof that
    // a list was filled.
    EXPECT_EQ(kn::FillListFromStringParts(99, 221, host, module), 6) << "no list still counts the parts";
    EXPECT_EQ(kn::GetListSelection(99, host), -1);

    kn::FillComboFromStringParts(31, 220, host, module);
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 16);
    char text[64] = {};
    // CB_GETLBTEXT takes an index from 0, so 13 is the fourteenth part of string 220. The message
    // has no length argument; the buffer must be large enough for the entry.
    SendMessageA(combo, CB_GETLBTEXT, 13, LPARAM(text));
    EXPECT_STREQ(text, "Rock");
    kn::AddComboText(31, host, "Extra");
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 17);
    kn::FillComboFromStringParts(31, 0, host, module);
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0) << "string 0 only empties it";
    // The combo is empty at this point, so an entry goes in first to give ClearCombo something to
    // remove.
    kn::AddComboText(31, host, "Again");
    kn::ClearCombo(31, host);
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
}

TEST_F(Controls, EnablingNeverHidesAndShowingEnablesOnRequest)
{
    HWND item = Make("BUTTON", BS_PUSHBUTTON, 40, "Item");
    ASSERT_NE(item, nullptr);
    ShowWindow(item, SW_HIDE);
    // The last argument asks EnableItem to show the item as well, but it counts only when
    // enabling.
    kn::EnableItem(40, false, host, true);
    EXPECT_FALSE(IsWindowEnabled(item));
    EXPECT_FALSE(IsWindowVisible(item)) << "disabling never shows";
    kn::EnableItem(40, true, host, true);
    EXPECT_TRUE(IsWindowEnabled(item));
    // Hidden while still enabled, the item needs no change of its enabled state in the next call.
    // An early return for "already enabled" would leave it invisible.
    ShowWindow(item, SW_HIDE);
    kn::EnableItem(40, true, host, true);
    EXPECT_TRUE(IsWindowVisible(item)) << "shown though it was enabled already";
    kn::EnableItem(40, false, host, true);
    EXPECT_TRUE(IsWindowVisible(item)) << "nothing is ever hidden";

    // With the fourth argument true, the enabled state follows the visible state: hiding also
    // disables. With false, as in the next call, only the visibility changes.
    kn::ShowItem(40, host, false, true);
    EXPECT_FALSE(IsWindowVisible(item));
    EXPECT_FALSE(IsWindowEnabled(item));
    kn::ShowItem(40, host, true, false);
    EXPECT_TRUE(IsWindowVisible(item));
    EXPECT_FALSE(IsWindowEnabled(item)) << "showing alone leaves it disabled";

    // The item is still disabled from the steps above, so this call really changes something. The
    // result reports a change and not the new state: disabling an enabled item gives true too.
    EXPECT_TRUE(kn::EnableAndFocusWindow(item, true));
    EXPECT_TRUE(kn::IsWindowFocused(item));
    EXPECT_FALSE(kn::EnableAndFocusWindow(item, true)) << "no change";
    EXPECT_TRUE(kn::EnableAndFocusWindow(item, false));
    EXPECT_FALSE(kn::EnableAndFocusWindow(nullptr, true));
}

TEST_F(Controls, ATextTooWideIsCutWithAnEllipsisAndEveryTextIsPaddedToTheWidth)
{
    HWND label = Make("STATIC", 0, 50);
    ASSERT_NE(label, nullptr);
    HDC dc = GetDC(label);
    ASSERT_NE(dc, nullptr);
    // Expected widths are measured in the label's own device context, so the test does not depend
    // on the pixel sizes of a particular font.
    auto measure = [&](const std::string& s) {
        SIZE size{};
        GetTextExtentPoint32A(dc, s.c_str(), int(s.size()), &size);
        return int32_t(size.cx);
    };
    SIZE blankSize{};
    GetTextExtentPoint32A(dc, " ", 1, &blankSize);
    const int32_t blank = blankSize.cx;
    ASSERT_GT(blank, 0);

    kn::KnString shortText("Mute");
    // The width leaves 20 pixels and five blanks beside the text. If a blank were 4 pixels wide,
    // 40 pixels would be free and ten blanks would be appended.
    const int32_t width = measure("Mute") + 20 + 5 * blank;
    // The text is padded in place, while the returned width is that of the text before padding.
    // Division rounds down, so the padded text may end less than one blank short of the width.
    const int32_t measured = kn::FitTextToWidth(shortText, width, label);
    EXPECT_EQ(measured, measure("Mute"));
    const std::string padded(shortText.CStr());
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // starts-with test.
    EXPECT_EQ(padded.rfind("Mute", 0), 0u) << "a text that fits stays whole";
    EXPECT_EQ(padded.find_first_not_of(' ', 4), std::string::npos);
    EXPECT_EQ(int32_t(padded.size()) - 4, (width - measured) / blank);

    const std::string fitting = "Pizzicato strings";
    const std::string tooLong = fitting + "0123456789";
    // Twenty pixels beyond the wanted remainder are expected to leave exactly that remainder: the
    // ellipsis is added after the cut, whatever its own width.
    const int32_t columns = measure(fitting) + 20;
    kn::KnString cut(tooLong.c_str());
    const int32_t cutWidth = kn::FitTextToWidth(cut, columns, label);
    const std::string result(cut.CStr());
    EXPECT_EQ(result.rfind(fitting + "...", 0), 0u) << result;
    EXPECT_EQ(cutWidth, measure(fitting + "..."));
    EXPECT_EQ(result.find_first_not_of(' ', fitting.size() + 3), std::string::npos);
    // An ellipsis wider than 20 pixels leaves no room for blanks, so the count is checked only
    // when room is left. With an ellipsis of 12 pixels and blanks of 4, the 8 pixels left take two
    // blanks.
    if (cutWidth < columns) {
        EXPECT_EQ(int32_t(result.size() - fitting.size() - 3), (columns - cutWidth) / blank);
    }
    ReleaseDC(label, dc);
}

TEST_F(Controls, TimersKeepTheirSlotAndKeysReadTheKeyboard)
{
    // Zero in the slot means that no timer runs. Starting fills it, a restart keeps the same id,
    // and stopping sets it back to 0, so stopping twice is harmless.
    UINT_PTR slot = 0;
    auto tick = [](HWND, UINT, UINT_PTR, DWORD) {};
    EXPECT_TRUE(kn::StartWindowTimer(slot, tick, 400, host));
    EXPECT_NE(slot, 0u);
    const UINT_PTR first = slot;
    EXPECT_TRUE(kn::StartWindowTimer(slot, tick, 400, host)) << "a running timer is replaced";
    EXPECT_EQ(slot, first);
    kn::StopWindowTimer(slot, host);
    EXPECT_EQ(slot, 0u);
    kn::StopWindowTimer(slot, host);

    EXPECT_EQ(kn::CharOfVirtualKey('A'), 'A');
    EXPECT_EQ(kn::CharOfVirtualKey(VK_SPACE), ' ');
    EXPECT_EQ(kn::CharOfVirtualKey(VK_OEM_COMMA), ',');
    EXPECT_EQ(kn::CharOfVirtualKey(VK_F1), 0);
    StvSetAsyncKeyState(VK_ESCAPE, TRUE);
    EXPECT_TRUE(kn::IsEscapeKeyDown());
    // The key state outlives the test, so Escape is released again.
    StvSetAsyncKeyState(VK_ESCAPE, FALSE);
    EXPECT_FALSE(kn::IsEscapeKeyDown());
}

TEST_F(Controls, ATranslucentWindowGetsTheLayeredStyle)
{
    kn::SetWindowAlpha(host, 0.5f);
    EXPECT_NE(GetWindowLongA(host, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    BYTE alpha = 0;
    DWORD flags = 0;
    // This call succeeds only after the layered attributes have been set, so the style bit alone
    // would not be enough.
    ASSERT_TRUE(GetLayeredWindowAttributes(host, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 127) << "half of 255, truncated";
}

TEST_F(Controls, MovingKeepsWhatIsGivenAsZero)
{
    HWND item = Make("BUTTON", BS_PUSHBUTTON, 60, "Item");
    ASSERT_NE(item, nullptr);
    // A pair of zeros means "leave as it is", here for the position and further down for the size.
    kn::MoveSizeItem(host, 60, 0, 0, 50, 30);
    RECT rect{};
    kn::GetItemRect(host, 60, rect);
    POINT corner{rect.left, rect.top};
    // The rectangle comes in screen coordinates, while Make placed the control in those of the
    // host.
    ScreenToClient(host, &corner);
    EXPECT_EQ(corner.x, 10) << "position kept";
    EXPECT_EQ(rect.right - rect.left, 50);
    EXPECT_EQ(kn::GetControlHeight(item), 30);
    kn::MoveSizeControl(item, 20, 25, 0, 0);
    kn::GetControlRect(item, rect);
    EXPECT_EQ(rect.right - rect.left, 50) << "size kept";
    EXPECT_EQ(kn::GetControlId(item), 60);
    EXPECT_EQ(kn::GetItemWindow(60, host), item);
}

}  // namespace test_controls
