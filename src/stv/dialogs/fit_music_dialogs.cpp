/*
 * Runs two dialogs that edit settings shared by the whole program: which measures a music fit
 * covers and how many go in a system, and a value for each tablature string. Each dialog fills its
 * controls from the settings on opening and writes them back on OK, so cancelling normally leaves
 * them alone. The fit dialog edits one static settings object in place, while the string dialog
 * goes through getter and setter functions. In both, focus or change notices from the edit fields
 * steer other controls, which makes the order of setup matter.
 */
#include "stv/dialogs/fit_music_dialogs.h"

#include <cstdio>
#include <strings.h>

#include "stv/dialogs/midi_listen_dialog.h"
#include "stv/ui/measure_number_fields.h"
#include "velmar/records/string_channels.h"
#include "velmar/records/measure_position.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/dialog_number_fields.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

// How the first and the last measure are shown.
constexpr int32_t kFitMusicFirstMeasureFilter = 0;
constexpr int32_t kFitMusicLastMeasureFilter = 1;

// Values above this are shown as one past it; 0 as 1.
constexpr uint16_t kStringChannelsHighest = 127;
constexpr uint16_t kStringChannelsPastHighest = 128;

// The string ids run into the ids of the listen button and the check box
// (strings 3 and 4): a string has a field only where the dialog holds an
// edit field under its id, and only those are shown and stored.
bool HasStringField(HWND dialog, int32_t string)
{
    HWND field = GetDlgItem(dialog, kStringChannelsFieldBase + string);
    char name[16] = {};
    return field && GetClassNameA(field, name, int(sizeof name)) > 0 && strcasecmp(name, "Edit") == 0;
}

}  // namespace

// Created on the first call and returned by reference, so callers change the one shared object and
// the dialog reopens with the last choices.
FitMusicSettings& GetFitMusicSettings()
{
    static FitMusicSettings settings;
    return settings;
}

SCFitMusicDlg::SCFitMusicDlg(CWnd* parent) : SCStavioDialog(kFitMusicDialogTemplate, parent, true) {}

BOOL SCFitMusicDlg::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    FitMusicSettings& settings = GetFitMusicSettings();
    // The fields are filled before the radio buttons are set. Setting a field's text sends
    // EN_CHANGE, which OnCommand answers by choosing the count or the range; set earlier, the
    // stored choices would be overwritten by that.
    SetItemShort(kFitMusicMeasuresField, int16_t(settings.measuresPerSystem));
    if (settings.firstMeasure == 0)
        settings.firstMeasure = 1;
    SetDlgItemMeasureNumber(m_hWnd, kFitMusicFirstMeasureField, settings.firstMeasure, kFitMusicFirstMeasureFilter);
    // A fit to the end of the score is shown as an empty field rather than as the number
    // 0x7FFFFFFF. OnOK turns a 0 read from this field back into that value.
    if (settings.lastMeasure != 0 && settings.lastMeasure != kFitMusicToTheEnd)
        SetDlgItemMeasureNumber(m_hWnd, kFitMusicLastMeasureField, settings.lastMeasure, kFitMusicLastMeasureFilter);
    else
        ClearItemText(kFitMusicLastMeasureField);
    // A measure beyond the last a score can hold names no measure: it is
    // refused on OK rather than kept for a fit of measures that cannot be.
    // 0 stands for the first measure, or for the end.
    NoteDialogWholeNumberField(m_hWnd, kFitMusicFirstMeasureField, 0, kLastMeasure);
    NoteDialogWholeNumberField(m_hWnd, kFitMusicLastMeasureField, 0, kLastMeasure);
    ::CheckRadioButton(m_hWnd, kFitMusicFirstChoice, kFitMusicLastChoice, settings.choice);
    ::CheckRadioButton(m_hWnd, kFitMusicWholeRadio, kFitMusicRangeRadio,
                     settings.wholeFlag ? kFitMusicWholeRadio : kFitMusicRangeRadio);
    ::CheckDlgButton(m_hWnd, kFitMusicOptionCheck, settings.option == 0 ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

BOOL SCFitMusicDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    if (HIWORD(wParam) == EN_CHANGE) {
        // Typing a count chooses the count; typing a measure the range.
        if (item == kFitMusicMeasuresField) {
            ::CheckRadioButton(m_hWnd, kFitMusicFirstChoice, kFitMusicLastChoice, kFitMusicFirstChoice);
            return TRUE;
        }
        if (item == kFitMusicFirstMeasureField || item == kFitMusicLastMeasureField) {
            ::CheckRadioButton(m_hWnd, kFitMusicWholeRadio, kFitMusicRangeRadio, kFitMusicRangeRadio);
            return TRUE;
        }
    }
    return SCStavioDialog::OnCommand(wParam, lParam);
}

void SCFitMusicDlg::OnOK()
{
    FitMusicSettings& settings = GetFitMusicSettings();
    settings.choice = GetCheckedRadio(kFitMusicFirstChoice, kFitMusicLastChoice);
    settings.wholeFlag = IsItemChecked(kFitMusicWholeRadio) ? 1 : 0;
    settings.option = IsItemChecked(kFitMusicOptionCheck) ? 0 : 1;
    // Held in a local until it has been checked, so a refused count leaves the stored
    // measuresPerSystem as it was.
    const int16_t measures = GetItemShort(kFitMusicMeasuresField);
    settings.firstMeasure = GetDlgItemMeasureNumber(m_hWnd, kFitMusicFirstMeasureField);
    if (settings.firstMeasure == 0)
        settings.firstMeasure = 1;
    settings.lastMeasure = GetDlgItemMeasureNumber(m_hWnd, kFitMusicLastMeasureField);
    if (settings.lastMeasure == 0)
        settings.lastMeasure = kFitMusicToTheEnd;
    // The count matters only for the first choice, so an empty or zero count doesn't stop the user
    // from confirming another one.
    if (measures < 1 && settings.choice == kFitMusicFirstChoice) {
        StvMessageBox(m_hWnd, MB_ICONEXCLAMATION, kFitMusicNoMeasuresMessage);
        return;
    }
    settings.measuresPerSystem = measures;
    SCStavioDialog::OnOK();
}

SCMidiTabChannelsDlg::SCMidiTabChannelsDlg(CWnd* parent) : SCStavioDialog(kStringChannelsDialogTemplate, parent, true)
{
}

// The fields are filled even when per-string values are off, so switching them on shows the stored
// values.
BOOL SCMidiTabChannelsDlg::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    m_perString = IsPerStringValueEnabled() ? 1 : 0;
    m_currentString = 1;
    EnableFields();
    ::CheckDlgButton(m_hWnd, kStringChannelsEnableCheck, m_perString ? BST_CHECKED : BST_UNCHECKED);
    // Stored values count from 0 and shown ones from 1, so a stored 9 appears as 10. Strings
    // without an edit field of their own are skipped, which keeps numbers off the listen button
    // and the check box.
    for (int32_t string = 1; string <= kStringChannelCount; ++string) {
        if (HasStringField(m_hWnd, string))
            SetItemShort(kStringChannelsFieldBase + string, int16_t(GetPerStringValue(string) + 1));
    }
    SetCurrentString(1);
    return TRUE;
}

// Remembers which string the listen button fills and puts its number after the caption loaded from
// the resources. The buffer starts out empty, so if the load fails the button shows just the
// number.
void SCMidiTabChannelsDlg::SetCurrentString(int16_t string)
{
    m_currentString = string;
    char caption[48] = {};
    LoadStringA(ResourceLibraryHandle, kStringChannelsListenCaption, caption, int(sizeof caption));
    char text[64] = {};
    std::snprintf(text, sizeof text, "%s%d", caption, int(string));
    SetItemText(kStringChannelsListenButton, text);
}

// Only the two edit fields and the listen button follow the switch. Disabled fields keep their
// text, so turning the switch off and on again loses nothing typed.
void SCMidiTabChannelsDlg::EnableFields()
{
    const bool on = m_perString != 0;
    EnableItem(kStringChannelsSecondField, on);
    EnableItem(kStringChannelsFirstField, on);
    EnableItem(kStringChannelsListenButton, on);
}

// Brings a typed value into 1 to 128: 0 becomes 1, 200 becomes 128, and 128 itself stays. The
// field is rewritten only when the value changes.
void SCMidiTabChannelsDlg::ClampField(int field)
{
    const uint16_t typed = GetItemUShort(field);
    uint16_t value = typed;
    if (value > kStringChannelsHighest)
        value = kStringChannelsPastHighest;
    else if (value == 0)
        value = 1;
    if (value != typed)
        SetItemUShort(field, value);
}

BOOL SCMidiTabChannelsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (item == kStringChannelsEnableCheck && code == BN_CLICKED) {
        m_perString = IsItemChecked(kStringChannelsEnableCheck) ? 1 : 0;
        // Must come before the focus moves, because a disabled field can't take it. The focus then
        // makes string 1 the current string through EN_SETFOCUS.
        EnableFields();
        if (m_perString)
            FocusItem(kStringChannelsFirstField);
        return TRUE;
    }
    if (item == kStringChannelsListenButton && code == BN_CLICKED) {
        // Clicking the button takes the focus from the edit field, but m_currentString still names
        // the field that had it last. With string 2 current, the target is field 57233 + 2 =
        // 57235.
        ListenForMidiNote(m_hWnd, kStringChannelsFieldBase + m_currentString, 0, nullptr, nullptr, 0, nullptr,
                          kStringChannelsListenTemplate);
        return TRUE;
    }
    if (item == kStringChannelsFirstField || item == kStringChannelsSecondField) {
        // Entering a field makes its string the listen target, and leaving it corrects the number.
        // Clamping during typing would interfere with a half-entered value.
        if (code == EN_SETFOCUS)
            SetCurrentString(int16_t(item - kStringChannelsFieldBase));
        else if (code == EN_KILLFOCUS)
            ClampField(item);
        return TRUE;
    }
    return SCStavioDialog::OnCommand(wParam, lParam);
}

void SCMidiTabChannelsDlg::OnOK()
{
    SetPerStringValueEnabled(m_perString != 0);
    // With the switch off, the values stored earlier are left untouched and are shown again the
    // next time the dialog opens.
    if (m_perString) {
        for (int32_t string = 1; string <= kStringChannelCount; ++string) {
            // Strings that have no edit field keep their stored value; reading them would take the
            // listen button or the check box for a number.
            if (!HasStringField(m_hWnd, string))
                continue;
            const int16_t value = GetDlgItemOneBasedOrNone(m_hWnd, kStringChannelsFieldBase + string, false);
            SetPerStringValue(string, uint8_t(value));
        }
    }
    SCStavioDialog::OnOK();
}

// Returns true only after OK, by which time the dialog has already stored the settings.
bool RunStringChannelsDialog()
{
    SCMidiTabChannelsDlg dialog(nullptr);
    return dialog.DoModal() == IDOK;
}
