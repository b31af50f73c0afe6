/*
 * Edits a list of tempo changes through a dialog that shows one item at a time, then writes the
 * list to a range of measures. EditTempoChanges loads the records of one measure into a local
 * list, runs the dialog on it and replaces the records of each measure in the chosen range. Within
 * the dialog, ShowItem moves the fields to another item after StoreItem has saved the current one,
 * so shownIndex must match what the fields hold. The swing dialog replaces the same list with a
 * computed pattern. The unit for positions is shared by all runs of the dialog.
 */
#include "stv/dialogs/tempo_change_dialog.h"

#include <cmath>

#include "stv/dialogs/duration_dialog.h"
#include "stv/ui/measure_number_fields.h"
#include "velmar/db/current_state.h"
#include "velmar/db/undo_edit.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/playback/playback_refresh.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/timesig.h"
#include "velmar/placed/position_helpers.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/dialog_number_fields.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

constexpr int16_t kPositionUnitBeats = 1;
constexpr int kRateDecimals = 2;
constexpr int kPositionDecimals = 6;
constexpr int16_t kTempoItemLimit = 32767;
constexpr uint16_t kUpDownTopBit = 0x8000;
// The swing pattern: the three items of a pair hold these per-mille values.
constexpr int32_t kSwingPerMilleBase = 1000;
constexpr int32_t kSwingThirdNumerator = 200000;

// Outlives the dialog, so the next run opens with the unit last picked. A value other than
// kPositionUnitBeats makes the position field show the stored number as it is.
int16_t positionUnit = kPositionUnitBeats;

int16_t ClampIndex(int32_t index)
{
    return int16_t(index < 0 ? 0 : index > kTempoItemLimit ? kTempoItemLimit : index);
}

void GrowTo(STVLIST<TempoValue>* list, int32_t count)
{
    // The list is only lengthened here, so a smaller count drops no items, and a null list is
    // ignored.
    if (list && list->GetCount() < count)
        list->SetCount(count);
}

HWND UpDownOf(HWND window)
{
    return GetDlgItem(window, kTempoItemUpDown);
}

}  // namespace

uint32_t GetPlaybackTimeBase()
{
    return StvMidiBinding::StvResoMIDI();
}

int32_t TempoToBeatRateOfMeasure(int16_t measure, int32_t value)
{
    return TIMESIG(measure).TempoToBeatRate(value);
}

int32_t BeatRateToTempoOfMeasure(int16_t measure, int32_t rate)
{
    return TIMESIG(measure).BeatRateToTempo(rate);
}

int16_t GetTempoPositionUnit()
{
    return positionUnit;
}

void SetTempoPositionUnit(int16_t unit)
{
    positionUnit = unit;
}

void EnableTempoValueFields(HWND window, int radio)
{
    // An id outside the pair is ignored; without this check both fields would be disabled.
    if (radio != kTempoAbsoluteRadio && radio != kTempoPercentRadio)
        return;
    EnableDlgItemIf(window, kTempoRateField, radio == kTempoAbsoluteRadio);
    EnableDlgItemIf(window, kTempoPercentField, radio == kTempoPercentRadio);
}

void EnableMeasureRangeFields(HWND window, int radio)
{
    if (radio != kTempoRangeRadio && radio != kTempoToEndRadio)
        return;
    EnableDlgItemIf(window, kTempoRangeFirstField, radio == kTempoRangeRadio);
    EnableDlgItemIf(window, kTempoRangeLastField, radio == kTempoRangeRadio);
    EnableDlgItemIf(window, kTempoToEndFirstField, radio == kTempoToEndRadio);
}

void TempoChangeDialog::Init(HWND window)
{
    // Set before ShowItem is called with 0: equal indexes skip StoreItem, which would otherwise
    // write the still unfilled fields over an item.
    shownIndex = 0;
    FillComboFromResource(window, kTempoUnitCombo, kPositionUnitList);
    SetComboSel(window, kTempoUnitCombo, positionUnit);
    CheckRadioButton(window, kTempoRangeRadio, kTempoToEndRadio, kTempoRangeRadio);
    EnableMeasureRangeFields(window, kTempoRangeRadio);
    SetDlgItemMeasureNumber(window, kTempoRangeFirstField, firstMeasure ? *firstMeasure : 1, 0);
    SetDlgItemMeasureNumber(window, kTempoToEndFirstField, firstMeasure ? *firstMeasure : 1, 0);
    SetDlgItemMeasureNumber(window, kTempoRangeLastField, lastMeasure ? *lastMeasure : 1, 1);
    EnableTempoValueFields(window, ShowItem(window, 0));
    // The low word is the upper limit and the high word the lower one, so the control runs from 0
    // to 32767. The position is set again afterwards, now within that range.
    SendMessageA(UpDownOf(window), UDM_SETRANGE, 0, MAKELPARAM(kTempoItemLimit, 0));
    SendMessageA(UpDownOf(window), UDM_SETPOS, 0, MAKELPARAM(shownIndex, 0));
}

int TempoChangeDialog::ShowItem(HWND window, int16_t index)
{
    // Moving to another item saves the edits of the current one. A call with the same index skips
    // this and redraws from the list, discarding what was typed; the swing button depends on that.
    if (index != shownIndex)
        StoreItem(window);
    shownIndex = index;
    // Grown before the item is looked up, so showing index 5 of a three-item list first makes it
    // six items long. The check below then fails only for a null list or one that did not grow.
    GrowTo(tempos, index + 1);
    if (!tempos || index >= tempos->GetCount())
        return kTempoAbsoluteRadio;
    const TempoValue& item = tempos->GetItems()[index];
    const uint32_t timeBase = GetPlaybackTimeBase();
    int32_t percent = 0;
    int32_t rate = 0;
    int radio = kTempoAbsoluteRadio;
    if (item.flags & kTempoDefRelative) {
        // Relative items count in tenths of a percent, so 750 shows as 75; StoreItem multiplies by
        // 10 on the way back.
        percent = item.ToBeats(timeBase) / 10;
        radio = kTempoPercentRadio;
    } else {
        rate = TempoToBeatRateOfMeasure(measure, item.ToBeats(timeBase));
    }
    CheckRadioButton(window, kTempoAbsoluteRadio, kTempoPercentRadio, radio);
    SetDlgItemPercent(window, kTempoRateField, rate);
    // The rate is kept as a tempo of 32 bits: a faster one would be stored clipped.
    if (const int32_t fastest = TempoToBeatRateOfMeasure(measure, INT32_MAX); fastest > 0)
        NoteDialogDecimalField(window, kTempoRateField, -fastest, fastest, 100);
    SetDlgItemUShort(window, kTempoPercentField, uint16_t(percent));
    ShowPosition(window, item.eldur);
    SetDlgItemShort(window, kTempoIndexText, index);
    SendMessageA(UpDownOf(window), UDM_SETPOS, 0, MAKELPARAM(index, 0));
    EnableTempoValueFields(window, radio);
    return radio;
}

void TempoChangeDialog::StoreItem(HWND window)
{
    // With no list, or an index outside it, there is nowhere to store the fields and they are left
    // alone.
    if (!tempos || shownIndex < 0 || shownIndex >= tempos->GetCount())
        return;
    TempoValue& item = tempos->GetItems()[shownIndex];
    if (IsDlgButtonChecked(window, kTempoAbsoluteRadio) == BST_CHECKED) {
        // The typed beat rate is turned into a tempo using the time signature of the dialog's own
        // measure, even if the list is later written to measures with other signatures.
        item.ratio = BeatRateToTempoOfMeasure(measure, GetDlgItemPercent(window, kTempoRateField));
        item.tickRate = int16_t(GetPlaybackTimeBase());
        // Only the relative bit is changed in either branch, so the item's other flags survive an
        // edit.
        item.flags = uint16_t(item.flags & ~kTempoDefRelative);
    } else {
        // A typed 75 becomes 750. The tick rate is 0 because a percentage is not tied to the
        // playback time base.
        item.ratio = int32_t(GetDlgItemUShort(window, kTempoPercentField)) * 10;
        item.tickRate = 0;
        item.flags = uint16_t(item.flags | kTempoDefRelative);
    }
    item.eldur = GetPosition(window);
}

int32_t TempoChangeDialog::GetPosition(HWND window) const
{
    // Beats are numbered from 1 in the field but from 0 in the conversion, so a typed 1 asks for
    // the position of beat index 0. In the other unit the number is used directly. Fractions of a
    // position are cut toward zero.
    double x = GetDlgItemDouble(window, kTempoPositionField);
    if (positionUnit == kPositionUnitBeats)
        x = BeatIndexToMeasurePos(staff, measure, x - 1, false);
    return int32_t(std::trunc(x));
}

void TempoChangeDialog::ShowPosition(HWND window, int32_t position) const
{
    // The reverse of GetPosition, adding 1 to the beat index so that the first beat reads as 1.
    const double x =
        positionUnit == kPositionUnitBeats ? MeasurePosToBeatIndex(staff, measure, position, false) + 1 : position;
    SetDlgItemDouble(window, kTempoPositionField, x, kPositionDecimals);
}

bool TempoChangeDialog::Apply(HWND window)
{
    // The item in view has not been stored since it was shown, so its edits would be lost without
    // this. It happens before the range check, which means the list is updated even when the
    // measures are refused.
    StoreItem(window);
    int16_t first = 0;
    int16_t last = 0;
    int fault = 0;
    if (IsDlgButtonChecked(window, kTempoRangeRadio) == BST_CHECKED) {
        // The result is 0 for a usable range, else the id of the control to focus, which is how it
        // is used below.
        fault = GetDlgMeasureRange(window, kTempoRangeFirstField, kTempoRangeLastField, &first, &last);
    } else {
        fault = GetDlgMeasureToEnd(window, kTempoToEndFirstField, &first);
        // This choice has no field for the last measure; the document's measure count stands in
        // for it.
        last = GetMeasureCount();
    }
    if (fault != 0) {
        MessageBeep(MB_ICONWARNING);
        FocusDlgItem(window, fault);
        return false;
    }
    if (firstMeasure)
        *firstMeasure = first;
    if (lastMeasure)
        *lastMeasure = last;
    return true;
}

INT_PTR TempoChangeDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data)
{
    auto* dialog = static_cast<TempoChangeDialog*>(data);
    if (!dialog)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        dialog->Init(window);
        return TRUE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (!header || header->idFrom != UINT_PTR(kTempoItemUpDown) || header->code != UDN_DELTAPOS)
            return FALSE;
        const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
        // The notification comes before the control moves, carrying the old position and the step:
        // 4 with a step of 1 asks for 5, and the list is grown to six items. The move then arrives
        // as WM_VSCROLL, where the item is shown.
        const int32_t wanted = change->iPos + change->iDelta;
        if (wanted >= 0 && dialog->tempos && wanted >= dialog->tempos->GetCount())
            GrowTo(dialog->tempos, wanted + 1);
        return FALSE;  // the change always goes ahead
    }
    case WM_VSCROLL: {
        if (LOWORD(wParam) != SB_THUMBPOSITION || reinterpret_cast<HWND>(lParam) != UpDownOf(window))
            return FALSE;
        const uint16_t position = HIWORD(wParam);
        // Only 16 bits of position arrive. One with the top bit set, from 32768 up, does not fit
        // the signed item index, so the control is put back on the item in view.
        if (position & kUpDownTopBit) {
            SendMessageA(UpDownOf(window), UDM_SETPOS, 0, MAKELPARAM(dialog->shownIndex, 0));
            return TRUE;
        }
        GrowTo(dialog->tempos, position + 1);
        dialog->ShowItem(window, ClampIndex(position));
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            // A refused range leaves the dialog open, with Apply having moved the focus to the
            // field to correct.
            if (dialog->Apply(window))
                EndDialogBool(window, TRUE);
            return TRUE;
        case IDCANCEL:
            EndDialogBool(window, FALSE);
            return TRUE;
        case kTempoSwingButton:
            // The pattern has replaced the list, so the same index is passed to redraw the item
            // without first storing the old fields over it. If the pattern is shorter than that
            // index, ShowItem lengthens the list again.
            if (RunSwingDialog(window, dialog->measure, dialog->tempos))
                dialog->ShowItem(window, dialog->shownIndex);
            return TRUE;
        case kTempoAbsoluteRadio:
        case kTempoPercentRadio:
            EnableTempoValueFields(window, LOWORD(wParam));
            return TRUE;
        case kTempoRangeRadio:
        case kTempoToEndRadio:
            EnableMeasureRangeFields(window, LOWORD(wParam));
            return TRUE;
        case kTempoUnitCombo:
            if (HIWORD(wParam) == CBN_SELCHANGE) {
                // The field must be read in the old unit before the unit changes, then written in
                // the new one. Switching first would take a beat number for a raw position, or the
                // reverse.
                const int32_t position = dialog->GetPosition(window);
                SetTempoPositionUnit(int16_t(GetComboSel(window, kTempoUnitCombo)));
                dialog->ShowPosition(window, position);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

bool RunTempoChangeDialog(HWND parent, TempoChangeDialog* dialog)
{
    return RunDialogBoxBool(kTempoChangeDialogId, TempoChangeDialogProc, parent, dialog, nullptr);
}

namespace {

struct SwingDialogData {
    int16_t measure = 0;
    STVLIST<TempoValue>* tempos = nullptr;
};

// A ratio that reads as -100, or a note value of 0 or less, would divide by
// zero.
bool SwingValuesAccepted(int32_t noteValue, int32_t ratio)
{
    // The ratio is tested as 16 bits with a sign, the way GenerateSwingTempos uses it: 65436 read
    // from the unsigned field counts as -100.
    return noteValue > 0 && int16_t(ratio) != -100;
}

}  // namespace

INT_PTR SwingDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM, void* data)
{
    auto* swing = static_cast<SwingDialogData*>(data);
    if (!swing)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemShort(window, kSwingRatioField, kSwingDefaultRatio);
        SetDlgItemLong(window, kSwingNoteValueField, kSwingDefaultNoteValue);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kSwingPickValueButton: {
            const int32_t picked = DoDurationDialog(window, GetDlgItemLong(window, kSwingNoteValueField));
            // A result of 0 leaves the note value in the field as it was.
            if (picked != 0)
                SetDlgItemLong(window, kSwingNoteValueField, picked);
            return TRUE;
        }
        case IDOK: {
            const int32_t ratio = GetDlgItemUShort(window, kSwingRatioField);
            const int32_t noteValue = int32_t(GetDlgItemULong(window, kSwingNoteValueField));
            if (!SwingValuesAccepted(noteValue, ratio)) {
                MessageBeep(MB_ICONWARNING);
                // When both values are refused, the note value gets the focus first.
                FocusDlgItem(window, noteValue > 0 ? kSwingRatioField : kSwingNoteValueField);
                return TRUE;
            }
            GenerateSwingTempos(swing->measure, swing->tempos, noteValue, ratio);
            EndDialogBool(window, TRUE);
            return TRUE;
        }
        case IDCANCEL:
            EndDialogBool(window, FALSE);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

bool RunSwingDialog(HWND parent, int16_t measure, STVLIST<TempoValue>* tempos)
{
    SwingDialogData data{measure, tempos};
    return RunDialogBoxBool(kSwingDialogId, SwingDialogProc, parent, &data, nullptr);
}

// Builds the pattern from the ratio r and note value. With r = 200 the three values are 300 * 1000
// / 400 = 750, 200 * 10 = 2000 and 200000 / 300 = 666. With a note value of 512, the first pair
// places them at 0, 512 and 1023, and the next pair starts at 1024.
bool GenerateSwingTempos(int16_t measure, STVLIST<TempoValue>* tempos, int32_t noteValue, int32_t ratio)
{
    if (!tempos || !SwingValuesAccepted(noteValue, ratio))
        return false;
    MSPEC spec;
    if (!spec.Load(measure))
        return false;
    const int32_t duration = spec.GetDuration(measure, false);
    int32_t r = int16_t(ratio);
    // A ratio of 0 would make the divisor 2 * r zero, so it is computed as 1.
    if (r == 0)
        r = 1;
    // Unsigned 32-bit divisions, as the pattern has always been computed.
    const int32_t first = int32_t(uint32_t((r + 100) * kSwingPerMilleBase) / uint32_t(2 * r));
    const int32_t second = r * 10;
    const int32_t third = int32_t(uint32_t(kSwingThirdNumerator) / uint32_t(r + 100));
    tempos->SetCount(0);
    // Only whole pairs get items: a duration of 2560 with notes of 512 gives two pairs, and the
    // last 512 units get none.
    const int32_t pairs = duration / (2 * noteValue);
    for (int32_t k = 0; k < pairs; ++k) {
        const int32_t p = 2 * noteValue * k;
        const TempoValue items[3] = {
            {p, first, 0, kTempoDefRelative},
            {p + noteValue, second, 0, kTempoDefRelative},
            {p + 2 * noteValue - 1, third, 0, kTempoDefRelative},
        };
        for (const TempoValue& item : items)
            tempos->Add(item);
    }
    return true;
}

namespace {

constexpr int32_t kUndoTempoChanges = ID_MIDI_TEMPO_CHANGES;

}  // namespace

bool CanRunTempoChangesCommand()
{
    return CurrentDocumentNumber > 0 && !IsCurERegionEmpty();
}

void RunTempoChangesCommand()
{
    if (!CanRunTempoChangesCommand())
        return;
    EREGION region;
    GetCurERegion(&region, false);
    // The staff serves only to convert between beats and positions in the dialog; the tempo
    // records themselves are loaded and written by measure.
    EditTempoChanges(GetInstFromSlot(region.GetIUList(), region.GetFirstUsableSlot()), region.GetStartMeas(),
                     region.GetEndMeas());
}

bool EditTempoChanges(int16_t staff, int16_t measure, int16_t lastMeasure)
{
    if (CurrentDocumentNumber <= 0 || measure < 1)
        return false;
    STVLIST<TempoValue> tempos;
    // Records are numbered from 0 within the measure, and the first number that fails to load ends
    // the list.
    for (int16_t incident = 0;; ++incident) {
        TempoValue value;
        if (!LoadTempoRecord(&value, measure, incident))
            break;
        tempos.Add(value);
    }
    // The dialog works on these locals and the local list, so cancelling leaves the document's
    // records as they were.
    int16_t first = measure;
    int16_t last = lastMeasure;
    TempoChangeDialog dialog;
    dialog.staff = staff;
    dialog.measure = measure;
    dialog.tempos = &tempos;
    dialog.firstMeasure = &first;
    dialog.lastMeasure = &last;
    if (!RunTempoChangeDialog(MainWindowHandle, &dialog))
        return false;
    const int16_t count = GetMeasureCount();
    // A typed last measure past the end of the document is cut back to the final measure.
    if (last > count)
        last = count;
    StartUndoEdit(kUndoTempoChanges, 0, 0, nullptr, 0, nullptr);
    // Counted in 32 bits: a 16-bit count wraps past measure 32767 and a
    // range ending there would never end.
    for (int32_t at = first < 1 ? int16_t(1) : first; at <= last; ++at) {
        const int16_t m = int16_t(at);
        // The old records go first, so the list replaces the measure's tempo changes instead of
        // being added to them.
        DeleteTempoRecords(m);
        // An item whose tempo was never given (an absolute tempo or a
        // percentage of 0) would stop the music: it is not stored.
        for (const TempoValue& value : tempos)
            if (value.ratio > 0)
                InsertTempoRecord(value, m);
    }
    EndUndoEdit(0, 0);
    // Runs once after the whole range is written and the undo step closed, not for each measure.
    RefreshAfterPlaybackDataChange(false);
    return true;
}
