// ChooseColorA: see commdlg.h. The picker's hook runs in a real dialog of
// the window model; the person's choice comes from the script.
#include "win32/commdlg.h"
#include "win32/file_dialog_hooked.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

namespace {

// The empty dialog a hook without a template runs in.
constexpr int kEmptyColorTemplate = 65278;
// The number of entries in the custom colour table that a ChooseColorA caller supplies.
constexpr int kCustomColourCount = 16;

// The defaults stand for a cancelled picker, which is what a call gets when no answer is queued.
struct ColorAnswer {
    bool confirm = false;
    COLORREF colour = 0;
};
struct CustomEdit {
    int index = 0;
    COLORREF colour = 0;
};

// Guards the script and the log alike. It is not recursive, so it must not be held while a hook
// runs.
std::mutex g_colorMutex;
// Each call takes one answer from the front, but takes all the waiting clicks and custom colour
// edits at once.
std::deque<ColorAnswer> g_answers;
std::vector<int> g_clicks;
std::vector<CustomEdit> g_customEdits;
std::vector<StvChooseColorRecord> g_log;

// The hook of the picker that is running; the picker is modal, one at a time
// per thread.
thread_local LPCCHOOKPROC t_hook = nullptr;

INT_PTR CALLBACK ColorDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return t_hook ? INT_PTR(t_hook(dialog, message, wParam, lParam)) : 0;
}

// The function-local static makes the registration happen once, even when several threads open
// their first picker together.
bool RegisterEmptyColorTemplate()
{
    static const bool registered = [] {
        StvRegisterDialogTemplate(nullptr, kEmptyColorTemplate, "DIALOG 0 0 1 1 \"\"\n");
        return true;
    }();
    return registered;
}

}  // namespace

// Plays one scripted picker: takes the script, runs the hook in a dialog if asked to, applies the
// colours and logs the call. A call refused by the first check uses up no script and leaves no log
// entry.
BOOL WINAPI ChooseColorA(LPCHOOSECOLORA info)
{
    if (!info || info->lStructSize != sizeof(CHOOSECOLORA) || !info->lpCustColors) {
        stvfiledlg::SetExtendedError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    // Cleared so that a cancelled picker, which also returns FALSE, can be told from a failed
    // call.
    stvfiledlg::SetExtendedError(0);
    StvChooseColorRecord record{};
    record.owner = info->hwndOwner;
    record.offered = info->rgbResult;
    // Copied before the edits are applied, so the log shows the colours as the caller offered
    // them.
    std::memcpy(record.custom, info->lpCustColors, sizeof record.custom);
    record.flags = info->Flags;
    std::vector<int> clicks;
    std::vector<CustomEdit> edits;
    ColorAnswer answer;
    {
        std::lock_guard<std::mutex> lock(g_colorMutex);
        clicks.swap(g_clicks);
        edits.swap(g_customEdits);
        if (!g_answers.empty()) {
            answer = g_answers.front();
            g_answers.pop_front();
        }
    }
    if ((info->Flags & CC_ENABLEHOOK) && info->lpfnHook) {
        record.hooked = TRUE;
        const bool ownTemplate = (info->Flags & CC_ENABLETEMPLATE) && info->lpTemplateName;
        LPCCHOOKPROC keptHook = t_hook;
        // Set before the dialog is created, because WM_INITDIALOG arrives during creation. The
        // earlier hook is put back afterwards, so a picker opened from inside a hook leaves the
        // outer one working.
        t_hook = info->lpfnHook;
        HWND dialog = nullptr;
        if (ownTemplate)
            dialog = CreateDialogParamA(reinterpret_cast<HINSTANCE>(info->hInstance), info->lpTemplateName,
                                        info->hwndOwner, ColorDialogProc, reinterpret_cast<LPARAM>(info));
        if (!dialog && RegisterEmptyColorTemplate())
            dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kEmptyColorTemplate), info->hwndOwner,
                                        ColorDialogProc, reinterpret_cast<LPARAM>(info));
        record.templated = ownTemplate && dialog;
        if (dialog) {
            // SendMessageA returns only once the hook has handled the click, so the user data read
            // next reflects all of them. It must be read before the window is destroyed.
            for (int id : clicks)
                SendMessageA(dialog, WM_COMMAND, WPARAM(id), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
            record.userData = GetWindowLongPtrA(dialog, GWLP_USERDATA);
            DestroyWindow(dialog);
        }
        t_hook = keptHook;
    }
    // The real picker writes added custom colours into the caller's table
    // whether it is confirmed or cancelled.
    for (const CustomEdit& edit : edits)
        if (edit.index >= 0 && edit.index < kCustomColourCount)
            info->lpCustColors[edit.index] = edit.colour;
    record.chosen = answer.confirm ? TRUE : FALSE;
    // A cancelled picker leaves the caller's colour alone. The mask clears the top byte:
    // 0xFF336699 is stored as 0x00336699.
    if (answer.confirm)
        info->rgbResult = answer.colour & 0x00FFFFFFu;
    {
        std::lock_guard<std::mutex> lock(g_colorMutex);
        g_log.push_back(record);
    }
    return record.chosen;
}

void StvPushChooseColorAnswer(BOOL confirm, COLORREF colour)
{
    std::lock_guard<std::mutex> lock(g_colorMutex);
    g_answers.push_back(ColorAnswer{confirm != FALSE, colour});
}

void StvPushChooseColorClick(int controlId)
{
    std::lock_guard<std::mutex> lock(g_colorMutex);
    g_clicks.push_back(controlId);
}

void StvPushChooseColorCustom(int index, COLORREF colour)
{
    std::lock_guard<std::mutex> lock(g_colorMutex);
    // The index is not checked here; ChooseColorA skips edits outside 0 to 15.
    g_customEdits.push_back(CustomEdit{index, colour});
}

// Drops what is still queued but keeps the log, which has its own clearing call.
void StvClearChooseColorScript()
{
    std::lock_guard<std::mutex> lock(g_colorMutex);
    g_answers.clear();
    g_clicks.clear();
    g_customEdits.clear();
}

int StvChooseColorLogCount()
{
    std::lock_guard<std::mutex> lock(g_colorMutex);
    return int(g_log.size());
}

BOOL StvGetChooseColorLog(int index, StvChooseColorRecord* out)
{
    std::lock_guard<std::mutex> lock(g_colorMutex);
    if (!out || index < 0 || index >= int(g_log.size()))
        return FALSE;
    *out = g_log[size_t(index)];
    return TRUE;
}

void StvClearChooseColorLog()
{
    std::lock_guard<std::mutex> lock(g_colorMutex);
    g_log.clear();
}
