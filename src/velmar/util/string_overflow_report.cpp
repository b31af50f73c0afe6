// The program's reaction to a fixed buffer that is too small for a copy.
#include "velmar/services/dialog_services.h"
#include "velmar/util/main_window.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

// Set by the first overflow of the run and never cleared: later overflows are
// faults already reported, and the program is on its way out.
uint8_t g_stringOverflowReported = 0;

constexpr int kStringOverflowWarningId = 7268;

}  // namespace

void ReportStringOverflow()
{
    if (g_stringOverflowReported)
        return;
    g_stringOverflowReported = 1;
    CWnd* mainWindow = GetMainWindow();
    StvMessageBox(nullptr, MB_ICONEXCLAMATION, kStringOverflowWarningId);
    if (mainWindow)
        GetDialogServices().closeMainWindow(true);
}

bool IsStringOverflowReported()
{
    return g_stringOverflowReported != 0;
}

void ClearStringOverflowReported()
{
    g_stringOverflowReported = 0;
}
