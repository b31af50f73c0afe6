/*
 * Edits a tie's adjustments on a copy and hands them back only on OK. Parts not in force are
 * filled with the reference's values, so the user sees real numbers and not zeros. On OK, Store
 * reads the controls, then Settle compares the parts still not in force with the reference to tell
 * an edit from an untouched value. Measurements are shown in a unit that is kept between runs.
 */
#include "stv/dialogs/tie_alter_dialog.h"

#include <cmath>

#include "stv/ui/dialog_check_boxes.h"
#include "stv/ui/dlg_value_combo.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "win32/winuser.h"

namespace {

// Stays 0 until the first edit, which takes the program's measurement unit; a choice in the combo
// then lasts for later runs.
int32_t g_tieUnit = 0;

// Every part not in force takes the reference's values.
void FillInactiveParts(TIEALTER& a, const TIEALTER& reference)
{
    if (!a.IsStartActive()) {
        a.xstart = reference.xstart;
        a.ystart = reference.ystart;
    }
    if (!a.IsEndActive()) {
        a.xend = reference.xend;
        a.yend = reference.yend;
    }
    // The contour is one part with a single flag, so its insets and heights are filled together.
    if (!(a.cpFlag & kTieContourInForce)) {
        a.insetRatio1 = reference.insetRatio1;
        a.height1 = reference.height1;
        a.insetRatio2 = reference.insetRatio2;
        a.height2 = reference.height2;
    }
}

void ShowInset(HWND dialog, int item, int16_t inset)
{
    // Insets are stored as a share of kTieInsetWhole and shown as a percentage: half of it reads
    // as 50.
    SetDlgItemDouble(dialog, item, double(inset) / kTieInsetWhole * 100.0, 2);
}

int16_t ReadInset(HWND dialog, int item)
{
    // Rounded to the nearest unit, because the field's two decimals can land just below the stored
    // number and cutting would lose one on each pass.
    return int16_t(std::lround(GetDlgItemDouble(dialog, item) * kTieInsetWhole / 100.0));
}

void FillModeCombo(HWND dialog, int item)
{
    DlgValueCombo combo;
    combo.Attach(dialog, item, kTieModeList);
    for (int position = 1; position <= combo.GetCount(); ++position)
        combo.SetItemValue(position, position - 1);
}

void SelectMode(HWND dialog, int item, int16_t mode)
{
    DlgValueCombo combo;
    combo.Attach(dialog, item);
    combo.SelectValue(mode);
}

int16_t ReadMode(HWND dialog, int item)
{
    DlgValueCombo combo;
    combo.Attach(dialog, item);
    return int16_t(combo.GetSelValue());
}

void Show(TieAlterDialogRecord& r)
{
    HWND dialog = r.dialog;
    const TIEALTER& a = r.alteration;
    FillComboFromResource(dialog, kTieUnitCombo, 1004);
    SetComboSel(dialog, kTieUnitCombo, g_tieUnit);
    SetDlgItemMeasurementShort(dialog, kTieStartXField, a.xstart, g_tieUnit);
    SetDlgItemMeasurementShort(dialog, kTieStartYField, a.ystart, g_tieUnit);
    SetDlgItemMeasurementShort(dialog, kTieEndXField, a.xend, g_tieUnit);
    SetDlgItemMeasurementShort(dialog, kTieEndYField, a.yend, g_tieUnit);
    ShowInset(dialog, kTieInset1Field, a.insetRatio1);
    ShowInset(dialog, kTieInset2Field, a.insetRatio2);
    SetDlgItemMeasurementShort(dialog, kTieHeight1Field, a.height1, g_tieUnit);
    SetDlgItemMeasurementShort(dialog, kTieHeight2Field, a.height2, g_tieUnit);
    SetDlgItemChecked(dialog, kTieStartActiveCheck, a.IsStartActive());
    SetDlgItemChecked(dialog, kTieEndActiveCheck, a.IsEndActive());
    SetDlgItemChecked(dialog, kTieContourActiveCheck, (a.cpFlag & kTieContourInForce) != 0);
    // The check box has the opposite sense of the flag: it is ticked when kTieAlterKeepsOut is
    // clear. Store turns it round again.
    SetDlgItemChecked(dialog, kTieAvoidLinesCheck, (a.flag & kTieAlterKeepsOut) == 0);
    SelectMode(dialog, kTiePartModeCombo, a.GetPartMode(0));
    SelectMode(dialog, kTieTimeSigModeCombo, a.GetFlagBits1to2Mode());
    SelectMode(dialog, kTieKeySigModeCombo, a.GetFlagBits3to4Mode());
    // A direction other than 1 or -1 selects the first radio, which Store reads back as 0.
    const int16_t direction = a.GetDirectionMode();
    CheckRadioButton(dialog, kTieDirectionNoneRadio, kTieDirectionUnderRadio,
                     direction == 1    ? kTieDirectionOverRadio
                     : direction == -1 ? kTieDirectionUnderRadio
                                       : kTieDirectionNoneRadio);
}

void Store(TieAlterDialogRecord& r)
{
    HWND dialog = r.dialog;
    TIEALTER& a = r.alteration;
    a.SetDirectionMode(IsDlgItemChecked(dialog, kTieDirectionOverRadio)    ? 1
                       : IsDlgItemChecked(dialog, kTieDirectionUnderRadio) ? -1
                                                                           : 0);
    a.xstart = GetDlgItemMeasurementShort(dialog, kTieStartXField, g_tieUnit);
    a.ystart = GetDlgItemMeasurementShort(dialog, kTieStartYField, g_tieUnit);
    a.xend = GetDlgItemMeasurementShort(dialog, kTieEndXField, g_tieUnit);
    a.yend = GetDlgItemMeasurementShort(dialog, kTieEndYField, g_tieUnit);
    a.height1 = GetDlgItemMeasurementShort(dialog, kTieHeight1Field, g_tieUnit);
    a.height2 = GetDlgItemMeasurementShort(dialog, kTieHeight2Field, g_tieUnit);
    a.insetRatio1 = ReadInset(dialog, kTieInset1Field);
    a.insetRatio2 = ReadInset(dialog, kTieInset2Field);
    // The adjustment code in the word is passed back in, so ticking or clearing the box changes
    // whether the point is in force and not its code.
    TIEALTER::SetPointActive(&a.startPtAdj, IsDlgItemChecked(dialog, kTieStartActiveCheck),
                             uint8_t(a.startPtAdj & kTieEndAdjCodeMask));
    TIEALTER::SetPointActive(&a.endPtAdj, IsDlgItemChecked(dialog, kTieEndActiveCheck),
                             uint8_t(a.endPtAdj & kTieEndAdjCodeMask));
    // Both bits are cleared but only kTieContourInForce can be set again, so storing drops
    // kTieContourFixedInsets.
    a.cpFlag = uint16_t(a.cpFlag & ~(kTieContourInForce | kTieContourFixedInsets));
    if (IsDlgItemChecked(dialog, kTieContourActiveCheck))
        a.cpFlag |= kTieContourInForce;
    a.SetFlagBits1to2Mode(ReadMode(dialog, kTieTimeSigModeCombo));
    a.SetFlagBits3to4Mode(ReadMode(dialog, kTieKeySigModeCombo));
    if (IsDlgItemChecked(dialog, kTieAvoidLinesCheck))
        a.flag &= uint16_t(~kTieAlterKeepsOut);
    else
        a.flag |= kTieAlterKeepsOut;
    a.SetPartMode(0, ReadMode(dialog, kTiePartModeCombo));
}

// An end point left out of force: equal to the reference it is no
// adjustment; otherwise it is one, and goes into force.
bool SettleEndPoint(uint16_t* word, int16_t* x, int16_t* y, uint16_t referenceWord, int16_t refX, int16_t refY)
{
    // An end the user has marked as in force keeps its typed values, even if they equal the
    // reference.
    if (*word & kTieEndAdjInForce)
        return false;
    if (*x == refX && *y == refY) {
        *x = 0;
        *y = 0;
        TIEALTER::SetPointActive(word, false, 0);
        return false;
    }
    // The offsets were edited starting from the reference's values, so the reference's code goes
    // with them.
    TIEALTER::SetPointActive(word, true, uint8_t(referenceWord & kTieEndAdjCodeMask));
    return true;
}

// Runs after Store and decides for each part left out of force whether it was edited. With a
// reference height of 12, a field still at 12 counts as untouched, while 15 brings the whole
// contour into force.
void Settle(TieAlterDialogRecord& r)
{
    TIEALTER& a = r.alteration;
    const TIEALTER& ref = r.reference;
    const bool startSet = SettleEndPoint(&a.startPtAdj, &a.xstart, &a.ystart, ref.startPtAdj, ref.xstart, ref.ystart);
    const bool endSet = SettleEndPoint(&a.endPtAdj, &a.xend, &a.yend, ref.endPtAdj, ref.xend, ref.yend);
    if (startSet || endSet) {
        // The mode picked for part 0 is saved around the defaults and put back, so the user's
        // choice in the combo wins over them.
        const int16_t partMode = a.GetPartMode(0);
        a.ApplyDefaultPartModes();
        a.SetPartMode(0, partMode);
    }
    if (!(a.cpFlag & kTieContourInForce)) {
        if (a.insetRatio1 == ref.insetRatio1 && a.height1 == ref.height1 && a.insetRatio2 == ref.insetRatio2 &&
            a.height2 == ref.height2) {
            a.insetRatio1 = a.height1 = a.insetRatio2 = a.height2 = 0;
            a.cpFlag = uint16_t(a.cpFlag & ~(kTieContourInForce | kTieContourFixedInsets));
        } else {
            a.cpFlag |= kTieContourInForce;
        }
    }
}

INT_PTR TieAlterProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data)
{
    auto* r = static_cast<TieAlterDialogRecord*>(data);
    if (message == WM_INITDIALOG) {
        // Show and Store reach the controls through this handle, so it must be set before either
        // runs.
        r->dialog = dialog;
        FillModeCombo(dialog, kTiePartModeCombo);
        FillModeCombo(dialog, kTieTimeSigModeCombo);
        FillModeCombo(dialog, kTieKeySigModeCombo);
        // Must come before Show, or parts not in force would appear with their own stored values
        // instead of the reference's.
        FillInactiveParts(r->alteration, r->reference);
        Show(*r);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam);
    switch (id) {
    case IDOK:
        Store(*r);
        Settle(*r);
        // Asked after Settle, which has zeroed the parts that match the reference; before that,
        // their filled-in values would still be in the record.
        r->empty = r->alteration.IsEmpty();
        EndDialogBool(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    case kTieDirectionNoneRadio:
    case kTieDirectionOverRadio:
    case kTieDirectionUnderRadio:
        CheckRadioButton(dialog, kTieDirectionNoneRadio, kTieDirectionUnderRadio, id);
        return TRUE;
    case kTieClearButton:
        // Clears the working copy only, then fills it from the reference again. The caller's
        // alteration changes only if OK follows.
        r->alteration.ClearData();
        FillInactiveParts(r->alteration, r->reference);
        Show(*r);
        return TRUE;
    case kTieUnitCombo:
        if (HIWORD(wParam) == CBN_SELCHANGE && GetComboSel(dialog, kTieUnitCombo) > 0) {
            // The fields are read in the old unit before it changes, then shown in the new one;
            // the other order would read the old numbers as if they were in the new unit.
            Store(*r);
            g_tieUnit = GetComboSel(dialog, kTieUnitCombo);
            Show(*r);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

bool EditTieAlteration(HWND parent, TIEALTER* alteration, const TIEALTER& reference, bool* empty)
{
    if (!alteration)
        return false;
    if (g_tieUnit <= 0)
        g_tieUnit = int32_t(GetMeasurementUnit());
    TieAlterDialogRecord r;
    // The dialog edits this copy, so on cancel the caller's alteration and the empty flag are left
    // as they were.
    r.alteration = *alteration;
    r.reference = reference;
    if (!RunDialogBoxBool(kTieAlterDialog, TieAlterProc, parent, &r, nullptr))
        return false;
    *alteration = r.alteration;
    if (empty)
        *empty = r.empty;
    return true;
}

int32_t GetTieAlterUnit()
{
    // Reads 0 as long as no edit has set the unit.
    return g_tieUnit;
}
