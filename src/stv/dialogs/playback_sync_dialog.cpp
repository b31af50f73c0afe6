/*
 * Runs the modal dialog that edits the document's playback sync settings: sync mode and flags,
 * synced staff, frame rate, start time code and two movie offsets. The entry function loads the
 * stored options into a local data block, and the dialog procedure passes that block to one
 * function that fills the controls and, on OK, to another that reads them back. Until OK the edits
 * live only in the controls, so cancelling drops them. OK updates both the options record and the
 * playback globals inside one undo edit, after which the entry function refreshes the playback
 * controls and the views.
 */
#include "stv/dialogs/playback_sync_dialog.h"

#include <cstring>

#include "stv/ui/dialog_check_boxes.h"
#include "velmar/db/undo_edit.h"
#include "velmar/options/document_option_switches.h"
#include "velmar/options/document_options.h"
#include "velmar/options/playback_sync_options.h"
#include "velmar/options/time_code.h"
#include "velmar/services/view_services.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

namespace {

// The frame-rate items in the order of their strings.
constexpr int32_t kRateOfItem[5] = {kTimeCode24, kTimeCode25, kTimeCode2997Drop, kTimeCode2997, kTimeCode30};
constexpr int kCounterPrecision = 2;

// A mode outside 2 to 4 shows as the first radio, so one radio is checked whatever the record
// holds.
int RadioOfSyncMode(int16_t mode)
{
    switch (mode) {
    case 2:
        return kSyncMode2Radio;
    case 3:
        return kSyncMode3Radio;
    case 4:
        return kSyncMode4Radio;
    default:
        return kSyncMode1Radio;
    }
}

// The inverse of RadioOfSyncMode; with none of the other three radios checked it answers mode 1.
int16_t SyncModeOfRadios(HWND dialog)
{
    if (IsDlgItemChecked(dialog, kSyncMode2Radio))
        return 2;
    if (IsDlgItemChecked(dialog, kSyncMode4Radio))
        return 4;
    if (IsDlgItemChecked(dialog, kSyncMode3Radio))
        return 3;
    return 1;
}

// The two sync flags belong to the second sync mode only.
void EnableSyncFlags(HWND dialog)
{
    const bool second = IsDlgItemChecked(dialog, kSyncMode2Radio);
    EnableDlgItemIf(dialog, kSyncFlag13Check, second);
    EnableDlgItemIf(dialog, kSyncFlag12Check, second);
}

// The rate kind sits in the low four bits of the field: 0x0123 gives 3. The higher bits are left
// out here and must survive a store.
int32_t FrameRateKind(const PlaybackOptions& options)
{
    return int32_t(options.frameRateKind & 0x000F);
}

void Init(PlaybackSettingsData& data)
{
    HWND dialog = data.dialog;
    data.staffCombo.AttachStaffList(dialog, kSyncStaffCombo, kPlaybackSyncStaffList, false);
    data.staffCombo.SelectStaff(data.syncStaff);
    const PlaybackOptions& o = data.options;
    // CheckRadioButton clears the whole id range before it checks one, so the mode 4 radio needs
    // an id between these two.
    CheckRadioButton(dialog, kSyncMode1Radio, kSyncMode3Radio, RadioOfSyncMode(o.GetSyncMode()));
    SetDlgItemChecked(dialog, kSyncFlag13Check, (o.flags & kPlaybackSyncFlagBit13) != 0);
    SetDlgItemChecked(dialog, kSyncFlag12Check, (o.flags & kPlaybackSyncFlagBit12) != 0);
    CheckRadioButton(dialog, kSyncStaffRadio, kSyncNoStaffRadio,
                     data.syncStaff == kNoPlaybackSyncStaff ? kSyncNoStaffRadio : kSyncStaffRadio);
    CheckRadioButton(dialog, kSyncFlagOnRadio, kSyncFlagOffRadio,
                     PlaybackSyncFlag != 0 ? kSyncFlagOnRadio : kSyncFlagOffRadio);
    data.rateCombo.Attach(dialog, kFrameRateCombo);
    data.rateCombo.Clear();
    for (int i = 0; i < 5; ++i)
        data.rateCombo.AddStringItemWithValue(kFrameRateFirstString + i, kRateOfItem[i]);
    data.rateCombo.SelectValue(FrameRateKind(o));
    TimeCodeValue start;
    // The rate has to be set before the milliseconds are converted, since the frame count depends
    // on it: 500 ms is 12 frames at 24 per second but 15 at 30.
    start.InitFromParts(0, 0, 0, 0, FrameRateKind(o));
    start.FromMilliseconds(o.timeCodeStart, false);
    SetDlgItemTimecode(dialog, kStartOffsetField, start);
    SetDlgItemCounterTime(dialog, kCounterTimeBField, o.movieOffsetB, kCounterPrecision);
    SetDlgItemCounterTime(dialog, kCounterTimeAField, o.movieOffsetA, kCounterPrecision);
    EnableSyncFlags(dialog);
}

void Apply(PlaybackSettingsData& data)
{
    HWND dialog = data.dialog;
    SaveDocumentOptions();
    StartUndoEdit(kPlaybackSyncUndoId, 0, 0, nullptr, 0, nullptr);
    PlaybackOptions& o = data.options;
    // Copied before the first change, so that the comparison below can tell whether OK altered
    // anything.
    const PlaybackOptions shown = o;
    o.SetSyncMode(SyncModeOfRadios(dialog));
    // Both bits are cleared first and then set from the checks. The checks are read whatever the
    // mode, so leaving mode 2 does not by itself drop the flags.
    o.flags = uint16_t(o.flags & ~(kPlaybackSyncFlagBit13 | kPlaybackSyncFlagBit12));
    if (IsDlgItemChecked(dialog, kSyncFlag13Check))
        o.flags |= kPlaybackSyncFlagBit13;
    if (IsDlgItemChecked(dialog, kSyncFlag12Check))
        o.flags |= kPlaybackSyncFlagBit12;
    const int32_t rate = data.rateCombo.GetSel() > 0 ? data.rateCombo.GetSelValue() : FrameRateKind(o);
    // Replaces only the low four bits: 0x0123 with rate 4 becomes 0x0124.
    o.frameRateKind = uint16_t((o.frameRateKind & ~0x000Fu) | uint16_t(rate & 0x000F));
    TimeCodeValue start;
    GetDlgItemTimecode(dialog, kStartOffsetField, &start);
    // The field counts frames at the rate chosen here, not the old one.
    start.rateKind = rate;
    o.timeCodeStart = start.ToMilliseconds();
    o.movieOffsetB = GetDlgItemCounterTime(dialog, kCounterTimeBField);
    o.movieOffsetA = GetDlgItemCounterTime(dialog, kCounterTimeAField);

    // The running playback state is updated even when the record turns out unchanged and is not
    // stored.
    SetDocumentTimeCodeRate(rate);
    PlaybackValue190 = o.timeCodeStart;
    o.SetValueB(o.movieOffsetB);
    o.SetValueA(o.movieOffsetA);

    // With the no-staff radio checked, the combo's selection is ignored.
    data.syncStaff = IsDlgItemChecked(dialog, kSyncStaffRadio) ? int16_t(data.staffCombo.GetSelStaff())
                                                               : kNoPlaybackSyncStaff;
    PlaybackSyncFlag = IsDlgItemChecked(dialog, kSyncFlagOnRadio) ? 1 : 0;
    // The staff and the on/off flag go to globals, not into the options, so changing only these
    // two does not cause a store.
    PlaybackSyncStaff = data.syncStaff;
    // Kept in the document: without the record the next load would lose the
    // sync mode, its flags and the frame rate. Values confirmed as shown
    // are not written: a document without the record keeps going by the
    // defaults it was shown.
    if (std::memcmp(&shown, &o, sizeof o) != 0)
        o.Store();
    SaveDocumentOptions();
    EndUndoEdit(0, 0);
}

}  // namespace

INT_PTR PlaybackSettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<PlaybackSettingsData*>(userData);
    if (message == WM_INITDIALOG) {
        // Kept before Init runs, because Init and later Apply reach the controls through this
        // handle.
        data->dialog = dialog;
        Init(*data);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    // Only the control id is looked at, not the notification code in the high word.
    const int id = LOWORD(wParam);
    switch (id) {
    case IDOK:
        Apply(*data);
        EndDialogBool(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    case kSyncMode1Radio:
    case kSyncMode2Radio:
    case kSyncMode4Radio:
    case kSyncMode3Radio:
        CheckRadioButton(dialog, kSyncMode1Radio, kSyncMode3Radio, id);
        EnableSyncFlags(dialog);
        return TRUE;
    case kSyncFlag13Check:
    case kSyncFlag12Check:
        EnableSyncFlags(dialog);
        return TRUE;
    case kSyncStaffRadio:
    case kSyncNoStaffRadio:
        CheckRadioButton(dialog, kSyncStaffRadio, kSyncNoStaffRadio, id);
        return TRUE;
    case kSyncFlagOnRadio:
    case kSyncFlagOffRadio:
        CheckRadioButton(dialog, kSyncFlagOnRadio, kSyncFlagOffRadio, id);
        return TRUE;
    default:
        return FALSE;
    }
}

// Returns true only after OK. On cancel it returns before any refresh, and the local copy of the
// options is discarded.
bool DoPlaybackSettingsDialog(HWND parent)
{
    PlaybackSettingsData data;
    data.options.Load();
    // The run always starts in sync mode 1; the dialog shows what is stored.
    data.options.SetSyncMode(PlaybackOptions::StoredSyncMode());
    data.syncStaff = PlaybackSyncStaff;
    if (!RunDialogBoxBool(kPlaybackSyncDialog, PlaybackSettingsProc, parent, &data, nullptr))
        return false;
    RefreshPlaybackControls();
    UpdateDocumentViews(0);
    return true;
}
