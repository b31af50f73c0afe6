// The explorer-style file dialog with a hook: see commdlg.h. The dialog is a
// window of a class of its own whose procedure answers the CDM_ messages;
// the template's dialog is its child, run by a procedure that hands every
// message to the caller's hook.
#include "win32/file_dialog_hooked.h"

#include <algorithm>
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
// The empty dialog a hook without a template runs in.
constexpr int kEmptyPartTemplate = 65279;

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

LRESULT Notify(HWND child, HWND dialog, UINT code, LPOPENFILENAMEA info)
{
    OFNOTIFYA note{};
    note.hdr.hwndFrom = dialog;
    note.hdr.idFrom = 0;
    note.hdr.code = code;
    note.lpOFN = info;
    return SendMessageA(child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
}

bool RegisterEmptyPart()
{
    static const bool registered = [] {
        StvRegisterDialogTemplate(nullptr, kEmptyPartTemplate, "DIALOG 0 0 1 1 \"\"\nSTYLE 0x54000404\n");
        return true;
    }();
    return registered;
}

bool HasExtension(const std::string& path)
{
    const size_t name = path.find_last_of("\\/:");
    const size_t dot = path.rfind('.');
    return dot != std::string::npos && (name == std::string::npos || dot > name);
}

// The names of a box holding two or more quoted names; empty otherwise.
std::vector<std::string> QuotedNames(const std::string& text)
{
    std::vector<std::string> names;
    size_t at = 0;
    while (true) {
        at = text.find_first_not_of(' ', at);
        if (at == std::string::npos)
            break;
        if (text[at] != '"')
            return {};
        const size_t end = text.find('"', at + 1);
        if (end == std::string::npos)
            return {};
        names.push_back(text.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    if (names.size() < 2)
        names.clear();
    return names;
}

// The folder part of a path, without its last separator; empty without one.
std::string FolderOf(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut == 0 ? 1 : cut);
}

// lpstrFile gets the answer: one path, or the folder and the names. False
// when it does not fit.
bool FillFileBuffer(LPOPENFILENAMEA info, const std::string& folder, const std::vector<std::string>& names,
                    const std::string& path)
{
    std::string buffer;
    WORD offset = 0;
    WORD extension = 0;
    if (names.empty()) {
        buffer = path;
        buffer.push_back(0);
        const size_t slash = path.find_last_of("\\/");
        const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
        const size_t dot = path.rfind('.');
        offset = WORD(nameAt);
        extension = WORD(dot == std::string::npos || dot < nameAt ? path.size() : dot + 1);
    } else {
        buffer = folder;
        buffer.push_back(0);
        offset = WORD(buffer.size());
        for (const std::string& name : names) {
            buffer += name;
            buffer.push_back(0);
        }
        extension = 0;
    }
    buffer.push_back(0);
    if (buffer.size() > info->nMaxFile)
        return false;
    std::memcpy(info->lpstrFile, buffer.data(), buffer.size());
    info->nFileOffset = offset;
    info->nFileExtension = extension;
    if (info->lpstrFileTitle && info->nMaxFileTitle > 0 && names.empty()) {
        const std::string title = path.substr(offset);
        const size_t n = std::min<size_t>(title.size(), info->nMaxFileTitle - 1);
        std::memcpy(info->lpstrFileTitle, title.data(), n);
        info->lpstrFileTitle[n] = 0;
    }
    return true;
}

// Whether the hook refused the confirm: its result or the dialog's
// DWLP_MSGRESULT.
bool Refused(HWND child, LRESULT answered)
{
    return answered != 0 || GetWindowLongPtrA(child, DWLP_MSGRESULT) != 0;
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
    const bool ownTemplate = (info->Flags & OFN_ENABLETEMPLATE) != 0;
    if (ownTemplate || RegisterEmptyPart()) {
        t_pendingHook = hook;
        child = ownTemplate ? CreateDialogParamA(info->hInstance, info->lpTemplateName, dialog, TemplateProc,
                                                 reinterpret_cast<LPARAM>(info))
                            : CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kEmptyPartTemplate), dialog,
                                                 TemplateProc, reinterpret_cast<LPARAM>(info));
        t_pendingHook = nullptr;
        if (child && ownTemplate) {
            // The template's controls go below the dialog's own.
            RECT part{};
            GetWindowRect(child, &part);
            SetWindowPos(child, nullptr, 0, kBaseHeight, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            SetWindowPos(dialog, nullptr, 0, 0, kBaseWidth, kBaseHeight + (part.bottom - part.top),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    if (child)
        Notify(child, dialog, CDN_INITDONE, info);
    std::optional<HookedAnswer> current = answer;
    while (current) {
        const HookedAnswer& now = *current;
        for (const HookedStep& step : now.clicks) {
            if (!child)
                break;
            if (step.kind == HookedStep::Click) {
                if (HWND control = GetDlgItem(child, step.value))
                    SendMessageA(control, BM_CLICK, 0, 0);
            } else if (step.kind == HookedStep::Filter) {
                info->nFilterIndex = DWORD(step.value);
                Notify(child, dialog, CDN_TYPECHANGE, info);
            } else {
                Notify(child, dialog, CDN_HELP, info);
            }
        }
        if (!now.confirm)
            break;
        if (!now.keepName)
            SetDlgItemTextA(dialog, edt1, now.typed.c_str());
        const std::vector<std::string> names =
            (info->Flags & OFN_ALLOWMULTISELECT) ? QuotedNames(BoxText(dialog)) : std::vector<std::string>();
        std::string folder;
        std::string path;
        if (names.empty()) {
            path = PathOfBox(dialog, state);
            if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
                path = path.substr(1, path.size() - 2);
            if (!path.empty() && !HasExtension(path) && !state.defExt.empty())
                path += "." + state.defExt;
            folder = FolderOf(path);
        } else {
            folder = info->lpstrInitialDir ? info->lpstrInitialDir : "";
            path = folder;
        }
        if (path.empty())
            break;
        if (!FillFileBuffer(info, folder, names, path)) {
            outcome.tooSmall = true;
            break;
        }
        if (child) {
            SetWindowLongPtrA(child, DWLP_MSGRESULT, 0);
            if (Refused(child, Notify(child, dialog, CDN_FILEOK, info))) {
                ++outcome.refusals;
                const auto next = now.next;
                current = next ? next() : std::nullopt;
                if (current && !current->next)
                    current->next = next;
                continue;
            }
        }
        outcome.confirmed = true;
        outcome.fileFilled = true;
        outcome.path = path;
        if (!(info->Flags & OFN_NOCHANGEDIR) && !folder.empty())
            SetCurrentDirectoryA(folder.c_str());
        break;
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
