/*
 * Keeps the table of engine dialogs in force, falling back to answers that need no main window.
 * ShowContinueRetryBox calls through its entry without a null test, so an installed table must
 * fill that one.
 */
#include "velmar/services/dialog_services.h"

#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

int HeadlessContinueRetryBox(int stringId)
{
    char text[512];
    LoadResString(stringId, text, sizeof(text));
    // Anything but Retry becomes IDCONTINUE: Cancel (2) is returned as 11.
    return MessageBoxA(nullptr, text, "", MB_RETRYCANCEL) == IDRETRY ? IDRETRY : IDCONTINUE;
}

const DialogServices kHeadlessDialogs = {
    [](HWND, int16_t*) { return false; },
    HeadlessContinueRetryBox,
    [](bool) {},
    [](MidiFile&, int32_t) { return false; },
    [](HWND) { return true; },
};

const DialogServices* g_dialogs = &kHeadlessDialogs;

}  // namespace

void SetDialogServices(const DialogServices* services)
{
    g_dialogs = services ? services : &kHeadlessDialogs;
}

const DialogServices& GetDialogServices()
{
    return *g_dialogs;
}

int ShowContinueRetryBox(int stringId)
{
    return g_dialogs->showContinueRetryBox(stringId);
}
