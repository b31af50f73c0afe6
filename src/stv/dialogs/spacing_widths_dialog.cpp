/*
 * Runs a modal dialog over a copy of the document's spacing options and writes the copy back when
 * it closes with OK. RunSpacingWidthsDialog fills the record from GlobalMusicSpacer and the
 * allotment loader, and returns before storing anything if the dialog was cancelled. While the
 * dialog is open its controls hold the pending values, and OnOK moves them into the record once
 * the ratio has passed its range check. The allotment table goes another way: it enters the record
 * as soon as its own nested dialog closes with OK.
 */
#include "stv/dialogs/spacing_widths_dialog.h"

#include <cstring>

#include "stv/dialogs/duration_dialog.h"
#include "stv/ui/document_views.h"
#include "velmar/db/undo_edit.h"
#include "velmar/options/document_options.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

constexpr int32_t kSpacingUnit = 0;  // the user's unit
constexpr int16_t kRatioDecimals = 6;

}  // namespace

SCSpacingWidthsDlg::SCSpacingWidthsDlg(SpacingWidthsRecord* record, CWnd* parent)
    : SCStavioDialog(kSpacingWidthsDialogTemplate, parent, true), m_record(record)
{
}

BOOL SCSpacingWidthsDlg::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    const MusicSpacer& s = m_record->spacing;
    ::CheckDlgButton(m_hWnd, kSpacingAllotmentSwitch,
                   (s.spacingFlags & kSpacingAllotmentSwitchOff) == 0 ? BST_CHECKED : BST_UNCHECKED);
    // Has to match the radio button set below, because OnCommand compares later clicks with it to
    // decide whether the enabling must change.
    m_lastMode = s.useWidthTable != 0 ? 1 : 0;
    ::CheckRadioButton(m_hWnd, kSpacingByTableRadio, kSpacingByRuleRadio,
                     s.useWidthTable != 0 ? kSpacingByTableRadio : kSpacingByRuleRadio);
    Enable();
    SetItemLong(kSpacingDurationField, s.referenceDuration);
    SetItemMeasurementLong(kSpacingWidthField, s.referenceWidth, kSpacingUnit);
    SetItemFloat(kSpacingRatioField, s.spacingRatio, kRatioDecimals);
    return TRUE;
}

void SCSpacingWidthsDlg::Enable()
{
    // The mode is read from the radio buttons, not from the record, so they must be set before
    // this runs.
    const bool table = ::IsDlgButtonChecked(m_hWnd, kSpacingByTableRadio) == BST_CHECKED;
    ::EnableWindow(GetItem(kSpacingAllotmentButton), table);
    ::EnableWindow(GetItem(kSpacingAllotmentSwitch), table);
    for (const int item : {kSpacingDurationField, kSpacingDurationButton, kSpacingWidthField, kSpacingRatioField})
        ::EnableWindow(GetItem(item), !table);
}

BOOL SCSpacingWidthsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) != BN_CLICKED)
        return SCStavioDialog::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case kSpacingDurationButton: {
        // Zero means that no duration was picked, and the field then keeps its value.
        const int32_t picked = DoDurationDialog(m_hWnd, GetItemLong(kSpacingDurationField));
        if (picked != 0)
            SetItemLong(kSpacingDurationField, picked);
        return TRUE;
    }
    case kSpacingAllotmentButton: {
        // The nested dialog works on a scratch table, so cancelling it leaves the record's table
        // alone.
        DurationAllotmentTable copy;
        std::memcpy(&copy, &m_record->allotment, sizeof copy);
        SCDurationAllotmentDlg dialog(&copy, this);
        if (dialog.DoModal() == IDOK)
            std::memcpy(&m_record->allotment, &copy, sizeof copy);
        return TRUE;
    }
    case kSpacingByTableRadio:
    case kSpacingByRuleRadio: {
        const uint8_t mode = ::IsDlgButtonChecked(m_hWnd, kSpacingByTableRadio) == BST_CHECKED ? 1 : 0;
        if (mode != m_lastMode) {
            m_lastMode = mode;
            Enable();
        }
        return TRUE;
    }
    default:
        return SCStavioDialog::OnCommand(wParam, lParam);
    }
}

void SCSpacingWidthsDlg::OnOK()
{
    float ratio = GetItemFloat(kSpacingRatioField);
    // Negating the range test also catches a NaN, which fails both comparisons. For example, 2.5
    // is put back as 2 and 0.4 as 1. The early return leaves the record unwritten and the dialog
    // open.
    if (!(ratio >= 1.0f && ratio <= 2.0f)) {
        StvMessageBox(m_hWnd, MB_ICONEXCLAMATION, kSpacingRatioRefusedText);
        // A field that reads as no number is shown as the lower bound.
        ratio = ratio > 2.0f ? 2.0f : 1.0f;
        SetItemFloat(kSpacingRatioField, ratio, kRatioDecimals);
        FocusItem(kSpacingRatioField);
        return;
    }
    MusicSpacer& s = m_record->spacing;
    s.spacingRatio = ratio;
    s.useWidthTable = ::IsDlgButtonChecked(m_hWnd, kSpacingByTableRadio) == BST_CHECKED ? 1 : 0;
    s.referenceDuration = GetItemLong(kSpacingDurationField);
    s.referenceWidth = GetItemMeasurementLong(kSpacingWidthField, kSpacingUnit);
    // The stored bit has the opposite sense to the box: a tick clears 0x4000, so 0x4001 becomes
    // 0x0001 and the other bits stay.
    if (::IsDlgButtonChecked(m_hWnd, kSpacingAllotmentSwitch) == BST_CHECKED)
        s.spacingFlags = uint16_t(s.spacingFlags & ~kSpacingAllotmentSwitchOff);
    else
        s.spacingFlags = uint16_t(s.spacingFlags | kSpacingAllotmentSwitchOff);
    SCStavioDialog::OnOK();
}

bool RunSpacingWidthsDialog(HWND owner)
{
    SpacingWidthsRecord record{};
    record.spacing = GlobalMusicSpacer;
    record.allotment.zeroWidth = GlobalMusicSpacer.tableDefaultWidth;
    LoadDurationAllotment(record.allotment);
    SCSpacingWidthsDlg dialog(&record, CWnd::FromHandle(owner));
    if (dialog.DoModal() != IDOK)
        return false;
    // The records first hold the values from before, so that the step
    // records what OK altered.
    SaveDocumentOptions();
    StartUndoEdit(kSpacingWidthsUndo, 0, 0, nullptr, 0, nullptr);
    // The whole structure is assigned, so options without a control here go back with the values
    // they had at opening.
    GlobalMusicSpacer = record.spacing;
    StoreDurationAllotment(record.allotment);
    SaveDocumentOptions();
    EndUndoEdit(1, 0);
    UpdateDocumentViews(0);
    return true;
}
