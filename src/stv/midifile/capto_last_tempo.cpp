/*
 * Keeps one remembered tempo in hundredths and lets the user change it in a dialog.
 * RunCaptoLastTempoDialog hands CaptoLastTempoProc a copy, which the procedure shows as text, and
 * on OK ParseTempoHundredths overwrites that copy from the typed text. The remembered value takes
 * the copy only when the dialog answers 1, so Cancel needs no undo.
 */
#include "stv/midifile/capto_last_tempo.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "velmar/dialogs/dialog_bool.h"
#include "velmar/util/engine_math.h"
#include "win32/winuser.h"

namespace {

int32_t g_lastTempo = kCaptoDefaultLastTempo;

constexpr double kLargestHundredths = 2147483647.0;

}  // namespace

int32_t GetCaptoLastTempo()
{
    return g_lastTempo;
}

void SetCaptoLastTempo(int32_t hundredths)
{
    g_lastTempo = hundredths;
}

bool ParseTempoHundredths(const char* text, int32_t* hundredths)
{
    if (!text || !hundredths)
        return false;
    while (*text == ' ')
        ++text;
    if (!*text)
        return false;
    char* end = nullptr;
    // strtod reports a range error through errno and does not clear it on success, so a stale
    // value would refuse a good text.
    errno = 0;
    const double value = std::strtod(text, &end);
    if (errno != 0 || end == text || !std::isfinite(value))
        return false;
    while (*end == ' ')
        ++end;
    if (*end)
        return false;
    // The floor is the smallest value that still rounds up to 1: 0.006 gives 0.6 and is kept as 1,
    // 0.004 gives 0.4 and is refused.
    const double scaled = value * 100.0;
    if (!(scaled >= 0.5) || scaled > kLargestHundredths)
        return false;
    *hundredths = RoundHalfAwayToInt32(scaled);
    return true;
}

INT_PTR CaptoLastTempoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* value = static_cast<int32_t*>(userData);
    if (!value)
        return FALSE;
    if (message == WM_INITDIALOG) {
        char text[32] = "";
        // The remainder is padded to two digits, so 9605 shows as 96.05 and not as 96.5.
        std::snprintf(text, sizeof text, "%d.%02d", *value / 100, std::abs(*value % 100));
        SetDlgItemTextA(dialog, kCaptoLastTempoItem, text);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    if (item == IDOK) {
        char text[64] = "";
        GetDlgItemTextA(dialog, kCaptoLastTempoItem, text, int(sizeof text));
        if (!ParseTempoHundredths(text, value)) {
            HWND field = GetDlgItem(dialog, kCaptoLastTempoItem);
            SetFocus(field);
            SendMessageA(field, EM_SETSEL, 0, -1);
            return TRUE;
        }
        EndDialogResult(dialog, 1);
        return TRUE;
    }
    if (item == IDCANCEL) {
        EndDialogResult(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

int32_t RunCaptoLastTempoDialog(HWND owner)
{
    int32_t value = g_lastTempo;
    const int answer = RunDialogBox(kCaptoLastTempoDialogId, CaptoLastTempoProc, owner, &value, nullptr);
    if (answer == 1)
        g_lastTempo = value;
    return answer == 1 ? 1 : 0;
}
