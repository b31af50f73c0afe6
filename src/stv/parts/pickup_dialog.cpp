/*
 * Lets the user pick the upbeat of measure 1 and applies it to the document. DoPickupDialog hands
 * the current value to the dialog procedure through a DurationDialogData on its stack, and the
 * procedure answers with one number: a duration, kPickupDialogNoPickup, or 0 for cancel. Only an
 * answer that differs from the stored value touches the document, inside one undo edit.
 */
#include "stv/parts/pickup_dialog.h"

#include "stv/parts/duration_radio_group.h"
#include "velmar/db/undo_edit.h"
#include "velmar/options/document_options.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/services/view_services.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/spacing/auto_respace.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

constexpr int kNumberChangedId = 39;

INT_PTR PickupDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM, void* data)
{
    auto* values = static_cast<DurationDialogData*>(data);
    if (!values)
        return FALSE;
    if (message == WM_INITDIALOG) {
        values->group.InitStandardButtons(window, true);
        values->group.EnableShorterThan(GetFirstFullMeasureDuration());
        values->group.SetDuration(values->duration);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: {
        const int32_t chosen = values->group.GetDuration();
        // Only a duration below the first full measure ends the dialog; a longer one leaves it
        // open. As 0 already means cancel, a choice of no pickup ends with -2 instead.
        if (chosen < GetFirstFullMeasureDuration()) {
            values->duration = chosen;
            EndDialogResult(window, chosen > 0 ? chosen : kPickupDialogNoPickup);
        } else {
            StvMessageBox(nullptr, MB_ICONHAND, kPickupTooLongMessage);
        }
        break;
    }
    case IDCANCEL: EndDialogResult(window, 0); break;
    case kNoPickupButton:
        values->duration = 0;
        values->group.SetDuration(0);
        break;
    case kNumberChangedId: values->group.OnNumberChanged(wParam); break;
    default: values->group.OnButtonClicked(); break;
    }
    return TRUE;
}

}  // namespace

bool DoPickupDialog(HWND parent)
{
    DurationDialogData data;
    data.duration = GetPickupValue(1);
    int32_t chosen = RunDialogBox(kPickupDialogId, PickupDialogProc, parent, &data, nullptr);
    if (chosen == kPickupDialogNoPickup)
        chosen = 0;
    else if (chosen == 0)
        return GetPickupValue(1) != 0;
    // A negative answer other than -2 fails this test and changes nothing.
    if (chosen >= 0 && chosen != GetPickupValue(1)) {
        SaveDocumentOptions();
        StartUndoEdit(chosen != 0 ? kUndoSetPickup : kUndoRemovePickup, 0, 0, nullptr, 0, nullptr);
        ApplyPickupValue(chosen);
        // The option is held at 1 just while measure 1 is respaced and then put back, so the
        // user's own setting survives the command.
        const uint8_t autoSpacing = GetProgramOption(kOptionAutoMusicSpacing);
        SetProgramOption(kOptionAutoMusicSpacing, 1);
        AutoRespaceMeasure(1);
        SetProgramOption(kOptionAutoMusicSpacing, autoSpacing);
        EndUndoEdit(1, 0);
        UpdateDocumentViews(0);
    }
    return GetPickupValue(1) != 0;
}

void RunPickupCommand()
{
    DoPickupDialog(nullptr);
}
