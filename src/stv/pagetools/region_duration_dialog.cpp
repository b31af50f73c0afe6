/*
 * Fills a modal dialog once, at WM_INITDIALOG, from a region handed over as the dialog's user
 * data, and then waits for OK or Cancel. The measure numbers are set in any case; the three times
 * are written when the playback time lookup succeeds.
 */
#include "stv/pagetools/region_duration_dialog.h"

#include "stv/ui/measure_number_fields.h"
#include "velmar/playback/playback_time_map.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/eregion.h"
#include "velmar/util/format_time_text.h"
#include "win32/winuser.h"

namespace {

INT_PTR RegionDurationProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    const auto* region = static_cast<const EREGION*>(userData);
    if (message == WM_INITDIALOG && region) {
        SetDlgItemMeasureNumber(dialog, kRegionStartMeasureItem, region->GetStartMeas(), 0);
        SetDlgItemMeasureNumber(dialog, kRegionEndMeasureItem, region->GetEndMeas(), 1);
        HCURSOR kept = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        int32_t startTime = 0;
        int32_t endTime = 0;
        // Measures 3 to 5 are asked for as 3 and 6, so that the length takes in the whole of
        // measure 5.
        const bool timed = GetPlaybackTimesOfMeasures(region->GetStartMeas(), region->GetEndMeas() + 1,
                                                      &startTime, &endTime, false);
        SetCursor(kept);
        if (timed) {
            // The unit rate is set before the three items are written, so their text is formed at
            // the current MIDI resolution.
            ProgramMidiTimeResolution = int32_t(StvMidiBinding::StvResoMIDI());
            SetTimeTextUnitsPerSecond(ProgramMidiTimeResolution);
            SetDlgItemClockTime(dialog, kRegionStartTimeItem, startTime, kRegionTimeFormat);
            SetDlgItemClockTime(dialog, kRegionEndTimeItem, endTime, kRegionTimeFormat);
            SetDlgItemClockTime(dialog, kRegionLengthItem, endTime - startTime, kRegionTimeFormat);
        }
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

bool ShowRegionDuration(const EREGION& region)
{
    // SelectAll changes the region, so the caller's const one is copied; the copy outlives the
    // modal dialog that reads it.
    EREGION copy = region;
    if (copy.IsVelmarRegionEmpty())
        copy.SelectAll(false);
    return RunDialogBoxBool(kRegionDurationDialog, RegionDurationProc, MainWindowHandle, &copy, nullptr);
}
