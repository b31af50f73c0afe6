/*
 * Carries the preferences for new documents between the program's settings, one in-memory record
 * and the controls. The constructor loads the record, filling and reading pass it to and from the
 * window, and OK writes it to the settings and program options if the page was marked as changed.
 * Nothing here opens an undo edit. Clicks and choices are filtered on their way in, so that
 * picking the radio button or file already in force does not mark the page.
 */
#include "stv/options/new_options_page.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "velmar/settings/derived_file_names.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

IMPLEMENT_DYNCREATE(SCNewOptionsPage, SCStvOptionPropertyPage)

namespace {

constexpr SettingID kNewPageDefaultFile = MakeSettingID(kSettingsSectionProgramOptions, 151);
constexpr SettingID kNewPageWinMax = MakeSettingID(kSettingsSectionSettings, 109);
constexpr SettingID kNewPageWinPerc = MakeSettingID(kSettingsSectionSettings, 186);
constexpr SettingID kNewPageDisplayFlags = MakeSettingID(kSettingsSectionSettings, 235);
constexpr SettingID kNewPageShowRulers = MakeSettingID(kSettingsSectionSettings, 158);
constexpr int32_t kNewPageOption267 = 267;
constexpr int32_t kNewPageOption433 = 433;
constexpr int32_t kNewPageStartupOption = 268;
// The page display shares one integer: this bit holds the flag and the low four bits the kind.
// 0x1002 is flag 1 with kind 2.
constexpr int32_t kPageDisplayFlagBit = 0x1000;
// The actions are the values 0 to 4, and their strings are numbered consecutively in the same
// order.
constexpr int32_t kStartupActionCount = 5;
constexpr int32_t kDefaultFileOpenKind = 101;

struct PageDisplayItem {
    uint8_t flag;
    int32_t kind;
};
// Row i describes combo item i + 1, so the rows must keep the order of the strings FillControls
// puts in that combo.
constexpr PageDisplayItem kPageDisplayItems[8] = {{1, 2}, {1, 3}, {1, 1}, {1, 0}, {0, 2}, {0, 3}, {0, 1}, {0, 0}};

}  // namespace

// Any nonzero flag counts as 1. Flag 1 with kind 0 is found at index 3 and gives item 4; flag 0
// with kind 0 gives item 8.
int PageDisplayItemOf(uint8_t flag, int32_t kind)
{
    for (int i = 0; i < 8; ++i)
        if (kPageDisplayItems[i].flag == (flag ? 1 : 0) && kPageDisplayItems[i].kind == kind)
            return i + 1;
    return 0;
}

// Leaves both outputs untouched when it returns false, which ReadControls relies on. Item 5 gives
// flag 0 and kind 2.
bool PageDisplayOfItem(int item, uint8_t& flag, int32_t& kind)
{
    if (item < 1 || item > 8)
        return false;
    flag = kPageDisplayItems[item - 1].flag;
    kind = kPageDisplayItems[item - 1].kind;
    return true;
}

SCNewOptionsPage::SCNewOptionsPage() : SCStvOptionPropertyPage(kNewOptionsPageTemplate, 0)
{
    LoadFromOptions();
}

// Runs from the constructor, before there is a window, so it fills the record alone.
void SCNewOptionsPage::LoadFromOptions()
{
    Record& r = m_record;
    // A result of zero or less means no usable name, and the program's string resource supplies
    // one. The buffer is emptied first, so that it holds an empty string if that load fails as
    // well.
    if (GetSettingString(kNewPageDefaultFile, nullptr, r.defaultFile, sizeof r.defaultFile) <= 0) {
        r.defaultFile[0] = '\0';
        LoadStringA(GetModuleHandleA(nullptr), kDefaultFileNameStringId, r.defaultFile, sizeof r.defaultFile);
    }
    r.maximised = GetSettingBool(kNewPageWinMax, true) ? 1 : 0;
    r.option267 = GetProgramOptionValue(kNewPageOption267) != 0 ? 1 : 0;
    r.option433 = GetProgramOptionValue(kNewPageOption433) != 0 ? 1 : 0;
    r.startupAction = GetProgramOptionValue(kNewPageStartupOption);
    r.zoom = int16_t(GetSettingInt(kNewPageWinPerc, 100));
    r.scrollView = GetSettingInt(kSettingNewWinScroll, 0);
    const int32_t display = GetSettingInt(kNewPageDisplayFlags, 0);
    // Undoes the packing done in OnOK. The mask lets kinds up to 15 through, although the combo
    // has items only for 0 to 3.
    r.pageDisplayFlag = (display & kPageDisplayFlagBit) != 0 ? 1 : 0;
    r.pageDisplayKind = display & 0xF;
    r.rulers = GetSettingBool(kNewPageShowRulers, false) ? 1 : 0;
}

void SCNewOptionsPage::FillControls()
{
    const Record& r = m_record;
    // The helper has to be attached to the combo before it can clear, fill or select in it.
    m_startup.Attach(m_hWnd, kNewStartupCombo);
    m_startup.Clear();
    // Each item carries its action as a value, so selecting and reading go by value and not by
    // position in the list.
    for (int32_t value = 0; value < kStartupActionCount; ++value)
        m_startup.AddStringItemWithValue(kStartupActionStrings + value, value);
    SendDlgItemMessageA(m_hWnd, kNewPageDisplayCombo, CB_RESETCONTENT, 0, 0);
    FillComboFromStrings(m_hWnd, kNewPageDisplayCombo, kPageDisplayStrings);
    m_startup.SelectValue(r.startupAction);
    SetItemText(kNewDefaultFileField, r.defaultFile);
    SetItemCheck(kNewMaximisedCheck, r.maximised != 0);
    CheckRadio(kNewOption267OffRadio, kNewOption267OnRadio, r.option267 ? kNewOption267OnRadio : kNewOption267OffRadio);
    SetItemCheck(kNewOption433Check, r.option433 != 0);
    SetItemShort(kNewZoomField, r.zoom);
    // A stored value other than 1 shows as page view, and reads back as 0.
    CheckRadio(kNewPageViewRadio, kNewScrollViewRadio, r.scrollView == 1 ? kNewScrollViewRadio : kNewPageViewRadio);
    SetComboSel(m_hWnd, kNewPageDisplayCombo, PageDisplayItemOf(r.pageDisplayFlag, r.pageDisplayKind));
    SetItemCheck(kNewRulersCheck, r.rulers != 0);
}

void SCNewOptionsPage::ReadControls()
{
    Record& r = m_record;
    GetItemText(kNewDefaultFileField, r.defaultFile, sizeof r.defaultFile);
    r.maximised = IsItemChecked(kNewMaximisedCheck) ? 1 : 0;
    r.option267 = IsItemChecked(kNewOption267OnRadio) ? 1 : 0;
    r.option433 = IsItemChecked(kNewOption433Check) ? 1 : 0;
    // Without a selected item there is no value to ask for, so the action becomes 0.
    r.startupAction = m_startup.GetSel() > 0 ? m_startup.GetSelValue() : 0;
    r.zoom = GetItemShort(kNewZoomField);
    r.scrollView = IsItemChecked(kNewScrollViewRadio) ? 1 : 0;
    // The result is ignored on purpose of the record: for an item outside 1 to 8 the flag and kind
    // stay as loaded. A stored kind of 5, which has no item, is therefore written back as 5.
    PageDisplayOfItem(GetComboSel(m_hWnd, kNewPageDisplayCombo), r.pageDisplayFlag, r.pageDisplayKind);
    r.rulers = IsItemChecked(kNewRulersCheck) ? 1 : 0;
}

// Takes its values from m_record and not from the controls, so ReadControls has to come first. The
// base's OnOK runs whether or not anything was written.
void SCNewOptionsPage::OnOK()
{
    if (m_changed) {
        const Record& r = m_record;
        SetSettingString(kNewPageDefaultFile, r.defaultFile);
        // Keeps the program's current default name in step with the setting. The strict comparison
        // leaves room for the terminator; a longer name is reported and DefaultFileName keeps its
        // old value, though the setting above already has the new one.
        if (std::strlen(r.defaultFile) < sizeof DefaultFileName)
            std::snprintf(DefaultFileName, sizeof DefaultFileName, "%s", r.defaultFile);
        else
            ReportStringOverflow();
        SetSettingInt(kNewPageWinPerc, r.zoom);
        SetSettingInt(kSettingNewWinScroll, r.scrollView);
        // Flag 1 and kind 2 are stored as 0x1002.
        SetSettingInt(kNewPageDisplayFlags, (r.pageDisplayKind & 0xF) | (r.pageDisplayFlag ? kPageDisplayFlagBit : 0));
        SetSettingBool(kNewPageWinMax, r.maximised != 0);
        SetSettingBool(kNewPageShowRulers, r.rulers != 0);
        SetProgramOptionValue(kNewPageOption267, r.option267);
        SetProgramOptionValue(kNewPageOption433, r.option433);
        SetProgramOptionValue(kNewPageStartupOption, r.startupAction);
        m_changed = 0;
        SetModified(FALSE);
    }
    SCStvPropertyPage::OnOK();
}

// Compares the clicked button with the record: with option267 at 1, a click on the off button
// marks the page and a click on the on button does not. Once the page is marked there is nothing
// left to decide.
void SCNewOptionsPage::RadioClicked(int item)
{
    if (m_changed)
        return;
    const Record& r = m_record;
    if ((item == kNewOption267OffRadio && r.option267) || (item == kNewOption267OnRadio && !r.option267) ||
        (item == kNewPageViewRadio && r.scrollView != 0) || (item == kNewScrollViewRadio && r.scrollView != 1))
        MarkChanged();
}

// Starts from the text in the field, which may be newer than the record. Cancelling leaves
// everything as it was.
void SCNewOptionsPage::BrowseDefaultFile()
{
    char shown[260] = {};
    GetItemText(kNewDefaultFileField, shown, sizeof shown);
    VELMARFILE file;
    file.SetPathFrom(shown);
    if (!DoOpenFileDialog(m_hWnd, &file, kDefaultFileOpenKind, 0))
        return;
    // Ignores case, so choosing the same file again in other capitals changes nothing.
    if (strcasecmp(file.GetPath(), shown) == 0)
        return;
    // Only the field is updated here; the record receives the path through ReadControls.
    SetItemText(kNewDefaultFileField, file.GetPath());
    MarkChanged();
}

LRESULT SCNewOptionsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A nonzero lParam means the command came from a control and not from a menu or accelerator.
    if (message == WM_COMMAND && lParam != 0) {
        const int item = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (code == BN_CLICKED && (item == kNewOption267OffRadio || item == kNewOption267OnRadio ||
                                   item == kNewPageViewRadio || item == kNewScrollViewRadio)) {
            // Only a click that changes the choice changes the page.
            RadioClicked(item);
            // Goes straight to SCStvPropertyPage, so the WindowProc of SCStvOptionPropertyPage
            // takes no part in these clicks.
            return SCStvPropertyPage::WindowProc(message, wParam, lParam);
        }
        if (code == BN_CLICKED && item == kNewBrowseButton) {
            BrowseDefaultFile();
            return 0;
        }
        // Marks the page but does not return, so the base class still receives the message, unlike
        // the browse click above.
        if (code == CBN_SELCHANGE && (item == kNewStartupCombo || item == kNewPageDisplayCombo))
            MarkChanged();
    }
    return SCStvOptionPropertyPage::WindowProc(message, wParam, lParam);
}
