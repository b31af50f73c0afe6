#include "stv/dialogs/vst_setup_dialog.h"

void SCVSTAUSetupDialog::ShowSlotClip(int32_t slot, bool on)
{
    // The indicators are images in the dialog's window; without one there
    // is nothing to change.
    (void)slot;
    (void)on;
}

void SCVSTAUSetupDialog::ShowMasterClip(bool on)
{
    (void)on;
}

SCVSTAUSetupDialog& GetVstSetupDialog()
{
    static SCVSTAUSetupDialog dialog;
    return dialog;
}
