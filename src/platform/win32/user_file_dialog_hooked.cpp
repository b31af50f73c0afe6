// The explorer-style file dialog with a hook: see commdlg.h. The dialog is a
// window of a class of its own whose procedure answers the CDM_ messages;
// the template's dialog is its child, run by a procedure that hands every
// message to the caller's hook.
#include "win32/file_dialog_hooked.h"

#include <cstring>
#include <map>
#include <mutex>

#include "win32/winbase.h"

namespace stvfiledlg {
namespace {

constexpr const char* kDialogClass = "StvExplorerFileDialog";
// The dialog's own part (folder view, name box, buttons) before the
// template's dialog is added below it.
constexpr int kBaseWidth = 560;
constexpr int kBaseHeight = 360;
constexpr int kStartX = 8;
constexpr int kStartY = 8;

// Of one dialog window, kept in its user data.
struct DialogState {
    LPOPENFILENAMEA info = nullptr;
    std::string defExt;
};

std::mutex g_hookMutex;
// The hook of each template dialog, and of the one being created (its first
// messages come before its handle is known).
std::map<HWND, LPOFNHOOKPROC>& Hooks()
{
    static auto* hooks = new std::map<HWND, LPOFNHOOKPROC>;
    return *hooks;
}
thread_local LPOFNHOOKPROC t_pendingHook = nullptr;

DialogState* StateOf(HWND dialog)
{
    return reinterpret_cast<DialogState*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

std::string BoxText(HWND dialog)
{
    char text[MAX_PATH * 4] = {};
    GetDlgItemTextA(dialog, edt1, text, int(sizeof text));
    return text;
}

bool NamesFolder(const std::string& text)
{
    return text.find_first_of("\\/:") != std::string::npos;
}

// The box's text as a path: in the starting folder unless it names one.
std::string PathOfBox(HWND dialog, const DialogState& state)
{
    const std::string text = BoxText(dialog);
    const char* folder = state.info ? state.info->lpstrInitialDir : nullptr;
    if (text.empty() || NamesFolder(text) || !folder || !*folder)
        return text;
    std::string path(folder);
    const char separator = path.find('\\') == std::string::npos && path.find('/') != std::string::npos ? '/' : '\\';
    if (path.back() != '/' && path.back() != '\\')
        path += separator;
    return path + text;
}

// A CDM_GET answer: the text's size with its NUL; the text when it fits.
LRESULT AnswerText(const std::string& text, WPARAM size, LPARAM buffer)
{
    char* out = reinterpret_cast<char*>(buffer);
    if (out && size > text.size()) {
        std::memcpy(out, text.c_str(), text.size() + 1);
    } else if (out && size > 0) {
        std::memcpy(out, text.c_str(), size - 1);
        out[size - 1] = 0;
    }
    return LRESULT(text.size() + 1);
}

LRESULT CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogState* state = StateOf(dialog);
    switch (message) {
    case CDM_GETSPEC:
        return AnswerText(BoxText(dialog), wParam, lParam);
    case CDM_GETFILEPATH:
        return state ? AnswerText(PathOfBox(dialog, *state), wParam, lParam) : -1;
    case CDM_GETFOLDERPATH:
        return AnswerText(state && state->info && state->info->lpstrInitialDir ? state->info->lpstrInitialDir : "",
                          wParam, lParam);
    case CDM_SETCONTROLTEXT:
        SetDlgItemTextA(dialog, int(wParam), reinterpret_cast<LPCSTR>(lParam));
        return 0;
    case CDM_SETDEFEXT:
        if (state)
            state->defExt = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        return 0;
    default:
        return DefWindowProcA(dialog, message, wParam, lParam);
    }
}

bool RegisterDialogClass()
{
    static const bool registered = [] {
        WNDCLASSA cls{};
        cls.lpfnWndProc = DialogProc;
        cls.lpszClassName = kDialogClass;
        cls.style = CS_GLOBALCLASS;
        return RegisterClassA(&cls) != 0;
    }();
    return registered;
}

// The template's dialog procedure: every message goes to the hook.
INT_PTR CALLBACK TemplateProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam)
{
    LPOFNHOOKPROC hook = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        auto it = Hooks().find(child);
        if (it != Hooks().end())
            hook = it->second;
    }
    if (!hook && t_pendingHook) {
        hook = t_pendingHook;
        std::lock_guard<std::mutex> lock(g_hookMutex);
        Hooks()[child] = hook;
    }
    if (message == WM_NCDESTROY) {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        Hooks().erase(child);
    }
    return hook ? INT_PTR(hook(child, message, wParam, lParam)) : 0;
}

void Notify(HWND child, HWND dialog, UINT code, LPOPENFILENAMEA info)
{
    OFNOTIFYA note{};
    note.hdr.hwndFrom = dialog;
    note.hdr.idFrom = 0;
    note.hdr.code = code;
    note.lpOFN = info;
    SendMessageA(child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
}

bool HasExtension(const std::string& path)
{
    const size_t name = path.find_last_of("\\/:");
    const size_t dot = path.rfind('.');
    return dot != std::string::npos && (name == std::string::npos || dot > name);
}

}  // namespace

HookedOutcome RunHookedFileDialog(LPOPENFILENAMEA info, const HookedAnswer& answer)
{
    HookedOutcome outcome;
    if (!RegisterDialogClass())
        return outcome;
    DialogState state;
    state.info = info;
    state.defExt = info->lpstrDefExt ? info->lpstrDefExt : "";
    HWND dialog = CreateWindowExA(WS_EX_DLGMODALFRAME, kDialogClass, info->lpstrTitle ? info->lpstrTitle : "Save As",
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU, kStartX, kStartY, kBaseWidth, kBaseHeight,
                                  info->hwndOwner, nullptr, nullptr, nullptr);
    if (!dialog)
        return outcome;
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    CreateWindowExA(0, "EDIT", info->lpstrFile, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 90, 290, 360, 22,
                    dialog, reinterpret_cast<HMENU>(INT_PTR(edt1)), nullptr, nullptr);
    CreateWindowExA(0, "BUTTON", "&Save", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 460, 290, 88, 24, dialog,
                    reinterpret_cast<HMENU>(INT_PTR(IDOK)), nullptr, nullptr);
    CreateWindowExA(0, "BUTTON", "Cancel", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 460, 320, 88, 24, dialog,
                    reinterpret_cast<HMENU>(INT_PTR(IDCANCEL)), nullptr, nullptr);

    const auto hook = reinterpret_cast<LPOFNHOOKPROC>(info->lpfnHook);
    HWND child = nullptr;
    if (info->Flags & OFN_ENABLETEMPLATE) {
        t_pendingHook = hook;
        child = CreateDialogParamA(info->hInstance, info->lpTemplateName, dialog, TemplateProc,
                                   reinterpret_cast<LPARAM>(info));
        t_pendingHook = nullptr;
        if (child) {
            // The template's controls go below the dialog's own.
            RECT part{};
            GetWindowRect(child, &part);
            SetWindowPos(child, nullptr, 0, kBaseHeight, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            SetWindowPos(dialog, nullptr, 0, 0, kBaseWidth, kBaseHeight + (part.bottom - part.top),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    if (child) {
        Notify(child, dialog, CDN_INITDONE, info);
        for (int id : answer.clicks) {
            if (HWND control = GetDlgItem(child, id))
                SendMessageA(control, BM_CLICK, 0, 0);
        }
    }
    if (answer.confirm) {
        if (!answer.keepName)
            SetDlgItemTextA(dialog, edt1, answer.typed.c_str());
        std::string path = PathOfBox(dialog, state);
        if (!path.empty() && !HasExtension(path) && !state.defExt.empty())
            path += "." + state.defExt;
        if (!path.empty()) {
            if (child)
                Notify(child, dialog, CDN_FILEOK, info);
            outcome.confirmed = true;
            outcome.path = path;
        }
    }
    outcome.defExt = state.defExt;
    GetWindowRect(dialog, &outcome.rect);
    if (child)
        DestroyWindow(child);
    SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
    DestroyWindow(dialog);
    return outcome;
}

}  // namespace stvfiledlg
