/*
 * Loads stored settings into dialog controls on opening and writes them back on OK; Cancel has no
 * handler here, so it stores nothing. The preferences dialog goes through the GetNewPart and
 * SetNewPart functions, while the voicing dialog keeps a PartVoicing that it loads and saves under
 * the staff number set by its opener. Both grey out controls that do not apply to the current
 * choice, yet OK reads greyed controls like the others. Several loops and ranges count through
 * control ids, so the numbering of the template items is part of the logic.
 */
#include "stv/parts/new_part_dialogs.h"

#include <string>

#include "stv/dialogs/page_format_dialog.h"
#include "stv/ui/dlg_value_combo.h"
#include "velmar/db/current_state.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/parts/new_part_preferences.h"
#include "velmar/parts/part_definition_record.h"
#include "win32/winuser.h"

namespace {

// The position in this array is the stored spacing method: method 2 checks
// kNewPartBeatSpacingRadio, and OnOK turns that radio back into 2. Reordering the entries would
// change what stored values mean.
constexpr int kSpacingRadios[] = {kNewPartScoreSpacingRadio, kNewPartNoteSpacingRadio, kNewPartBeatSpacingRadio,
                                  kNewPartFixedWidthsRadio};
constexpr size_t kCaptionLimit = 255;
constexpr int32_t kStaffNameLimit = 96;

}  // namespace

SCNewPartPrefsDlg::SCNewPartPrefsDlg(CWnd* parent) : SCStavioDialog(kNewPartPrefsTemplate, parent, true) {}

BOOL SCNewPartPrefsDlg::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    ::CheckDlgButton(m_hWnd, kNewPartMultiMeasureRestsCheck, GetNewPartMultiMeasureRests() ? BST_CHECKED : BST_UNCHECKED);
    // Set before the fit box is loaded: an EN_CHANGE from this field makes OnCommand check that
    // box, which would hide a stored "off" if it came afterwards.
    SetItemShort(kNewPartMeasuresField, GetNewPartMeasuresPerSystem());
    ::CheckDlgButton(m_hWnd, kNewPartFitMeasuresCheck, GetNewPartFitMeasures() ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, kNewPartCountRestAsOneCheck, GetNewPartCountRestAsOne() ? BST_CHECKED : BST_UNCHECKED);
    // Reads the fit box from the screen, so it has to follow the line that sets it.
    MatchCountRestAsOne();
    // A stored method outside 0 to 3 matches no radio and leaves all four clear; OK would then
    // store 0.
    const int32_t method = GetNewPartSpacingMethod();
    for (int32_t i = 0; i < 4; ++i)
        ::CheckDlgButton(m_hWnd, kSpacingRadios[i], i == method ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, kNewPartSpaceSystemsCheck, GetNewPartSpaceSystems() ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void SCNewPartPrefsDlg::MatchCountRestAsOne()
{
    // Greying the box does not clear it, so its tick survives switching the fit box off and on
    // again.
    EnableItem(kNewPartCountRestAsOneCheck, IsItemChecked(kNewPartFitMeasuresCheck));
}

void SCNewPartPrefsDlg::OnOK()
{
    SetNewPartMultiMeasureRests(IsItemChecked(kNewPartMultiMeasureRestsCheck));
    SetNewPartFitMeasures(IsItemChecked(kNewPartFitMeasuresCheck));
    SetNewPartCountRestAsOne(IsItemChecked(kNewPartCountRestAsOneCheck));
    SetNewPartMeasuresPerSystem(GetItemShort(kNewPartMeasuresField));
    // Stays 0, the score spacing radio, when no radio is checked.
    int32_t method = 0;
    for (int32_t i = 0; i < 4; ++i) {
        if (IsItemChecked(kSpacingRadios[i])) {
            method = i;
            break;
        }
    }
    SetNewPartSpacingMethod(method);
    SetNewPartSpaceSystems(IsItemChecked(kNewPartSpaceSystemsCheck));
    SCStavioDialog::OnOK();
}

BOOL SCNewPartPrefsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (item) {
    case kNewPartFitMeasuresCheck:
        if (code == BN_CLICKED)
            MatchCountRestAsOne();
        return TRUE;
    case kNewPartMeasuresField:
        // Typing a measure count implies fitting measures. CheckDlgButton sends no BN_CLICKED, so
        // the dependent box has to be enabled here as well.
        if (code == EN_CHANGE) {
            ::CheckDlgButton(m_hWnd, kNewPartFitMeasuresCheck, BST_CHECKED);
            EnableItem(kNewPartCountRestAsOneCheck, true);
        }
        return TRUE;
    case kNewPartPageFormatButton:
        if (code == BN_CLICKED)
            RunPageFormatForPartsCommand();
        return TRUE;
    case kNewPartUnusedButton1:
    case kNewPartUnusedButton2: return TRUE;
    default: return SCStavioDialog::OnCommand(wParam, lParam);
    }
}

SCPartVoicingDlg::SCPartVoicingDlg(CWnd* parent) : SCStavioDialog(kPartVoicingTemplate, parent, true) {}

std::string FormatVoicingCaption(const char* format, const char* staffName, const char* partName)
{
    const std::string pattern = format ? format : "";
    const size_t first = pattern.find("%s");
    // The search resumes behind the first "%s". With no first place, npos is passed on, so the
    // single test of second below covers both cases.
    const size_t second = first == std::string::npos ? first : pattern.find("%s", first + 2);
    size_t percents = 0;
    for (char c : pattern)
        percents += c == '%';
    std::string caption;
    // Counting the percent signs rejects formats with anything besides the two places: "100% %s
    // %s" has three and gets the plain form.
    if (second == std::string::npos || percents != 2) {
        caption = std::string(staffName) + " (" + partName + ")";
    } else {
        // For "%s in %s" with "Flute" and "Winds", first is 0 and second is 6, so the middle piece
        // is the 4 characters from position 2, " in ", and the result is "Flute in Winds".
        caption = pattern.substr(0, first) + staffName + pattern.substr(first + 2, second - first - 2) + partName +
                  pattern.substr(second + 2);
    }
    if (caption.size() > kCaptionLimit)
        caption.resize(kCaptionLimit);
    return caption;
}

BOOL SCPartVoicingDlg::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    char format[kCaptionLimit + 1] = {};
    // The caption the window opens with serves as the format. It must be read before
    // SetWindowTextA replaces it.
    GetWindowTextA(m_hWnd, format, int(sizeof format));
    char staffName[kStaffNameLimit + 1] = {};
    GetStaffNameAt(staff, 0, staffName, kStaffNameLimit, true);
    const std::string partName = SCPartDefinition(int16_t(GetCurrentRecordPartID())).GetPartName(true, false);
    SetWindowTextA(m_hWnd, FormatVoicingCaption(format, staffName, partName.c_str()).c_str());
    DlgValueCombo first;
    // Attached with their list resources before LoadVoicingControls, which attaches again without
    // a list and just selects by position.
    first.Attach(m_hWnd, kVoicingValue1Combo, kVoicingValue1List);
    DlgValueCombo second;
    second.Attach(m_hWnd, kVoicingValue2Combo, kVoicingValue2List);
    LoadVoicingControls();
    return TRUE;
}

void SCPartVoicingDlg::LoadVoicingControls()
{
    voicing.Load(staff);
    DlgValueCombo first;
    first.Attach(m_hWnd, kVoicingValue1Combo);
    // The list position is the value plus one, so a stored -1 selects the first line and 3 selects
    // position 4. StoreVoicingControls subtracts the one again.
    first.SetSel(voicing.GetValue1() + 1);
    DlgValueCombo second;
    second.Attach(m_hWnd, kVoicingValue2Combo);
    second.SetSel(voicing.GetValue2() + 1);
    ::CheckRadioButton(m_hWnd, kVoicingModeOneRadio, kVoicingModeZeroRadio,
                     voicing.GetMode() == 0 ? kVoicingModeZeroRadio : kVoicingModeOneRadio);
    ::CheckRadioButton(m_hWnd, kVoicingSelection0Radio, kVoicingSelection3Radio,
                     kVoicingSelection0Radio + voicing.GetSelection());
    for (int i = 1; i <= 5; ++i)
        ::CheckDlgButton(m_hWnd, kVoicingOption1Check + i - 1, voicing.GetOption(i) ? BST_CHECKED : BST_UNCHECKED);
    ::CheckRadioButton(m_hWnd, kVoicingFlag13ClearRadio, kVoicingFlag13SetRadio,
                     voicing.GetFlag13() ? kVoicingFlag13SetRadio : kVoicingFlag13ClearRadio);
    ::CheckDlgButton(m_hWnd, kVoicingFlag12Check, voicing.GetFlag12() ? BST_CHECKED : BST_UNCHECKED);
    // Comes last because the enabling is worked out from the radios just checked.
    UpdateVoicingEnables();
}

void SCPartVoicingDlg::StoreVoicingControls()
{
    // OK turns voicing on for the staff whatever the other controls say.
    voicing.SetVoicingOn(true);
    DlgValueCombo first;
    first.Attach(m_hWnd, kVoicingValue1Combo);
    voicing.SetValue1(int16_t(first.GetSel() - 1));
    DlgValueCombo second;
    second.Attach(m_hWnd, kVoicingValue2Combo);
    voicing.SetValue2(int16_t(second.GetSel() - 1));
    voicing.SetMode(IsItemChecked(kVoicingModeZeroRadio) ? 0 : 1);
    // Radio 0 is not asked: selection 0 is what remains when none of radios 1 to 3 is checked.
    int selection = 0;
    for (int i = 1; i <= 3; ++i) {
        if (IsItemChecked(kVoicingSelection0Radio + i))
            selection = i;
    }
    voicing.SetSelection(selection);
    for (int i = 1; i <= 5; ++i)
        voicing.SetOption(i, IsItemChecked(kVoicingOption1Check + i - 1));
    voicing.SetFlag13(IsItemChecked(kVoicingFlag13SetRadio));
    voicing.SetFlag12(IsItemChecked(kVoicingFlag12Check));
    voicing.SaveAs(staff);
}

void SCPartVoicingDlg::UpdateVoicingEnables()
{
    // Mode zero leaves just the first value list usable. Mode one enables the selection radios and
    // the second list, and the option and flag controls join them when the last selection is
    // checked too.
    const bool modeOne = IsItemChecked(kVoicingModeOneRadio);
    const bool lastSelection = IsItemChecked(kVoicingSelection3Radio);
    EnableItem(kVoicingValue1Combo, !modeOne);
    for (int item = kVoicingSelection0Radio; item <= kVoicingSelection3Radio; ++item)
        EnableItem(item, modeOne);
    EnableItem(kVoicingValue2Combo, modeOne);
    // The id range 50101 to 50108 takes in the five options, both flag 13 radios and the flag 12
    // box.
    for (int item = kVoicingOption1Check; item <= kVoicingFlag12Check; ++item)
        EnableItem(item, modeOne && lastSelection);
}

void SCPartVoicingDlg::OnOK()
{
    // Stored before the base class handles OK, while the controls can still be read.
    StoreVoicingControls();
    SCStavioDialog::OnOK();
}

BOOL SCPartVoicingDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    // Ids 50093 to 50098 are the two mode radios and the four selection radios, the controls
    // UpdateVoicingEnables depends on.
    if (item >= kVoicingModeOneRadio && item <= kVoicingSelection3Radio) {
        if (HIWORD(wParam) == BN_CLICKED)
            UpdateVoicingEnables();
        return TRUE;
    }
    return SCStavioDialog::OnCommand(wParam, lParam);
}
