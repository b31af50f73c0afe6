// The explorer-style file dialog: see commdlg.h. The dialog is a window of a
// class of its own whose procedure answers the CDM_ messages; the template's
// dialog of a hook is its child, run by a procedure that hands every message
// to the caller's hook. A script plays it, or a person does in a modal loop.
#include "win32/file_dialog_hooked.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "screen/screen.h"
#include "win32/file_dialog_folder.h"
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

// The list's rows of a person's dialog are this far below its top edge.
constexpr int kListTop = 36;
constexpr int kListBorder = 1;

// Of one dialog window, kept in its user data.
struct DialogState {
    LPOPENFILENAMEA info = nullptr;
    std::string defExt;
    // A person drives the dialog: it shows `folder`, whose entries were read
    // when it was entered, and the rows the chosen filter lets through.
    bool live = false;
    bool save = false;
    std::string folder;
    std::vector<FolderEntry> entries;
    std::vector<ListedRow> rows;
    HWND child = nullptr;
    bool ended = false;
    HookedOutcome* outcome = nullptr;
    WNDPROC listProc = nullptr;
    StvClickTracker clicks;
};

std::mutex g_driverMutex;
StvFileDialogDriver g_driver = nullptr;
void* g_driverUser = nullptr;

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

// The folder the dialog shows: the one a person entered, else the starting
// folder it was given.
std::string ShownFolder(const DialogState& state)
{
    if (state.live)
        return state.folder;
    return state.info && state.info->lpstrInitialDir ? state.info->lpstrInitialDir : "";
}

// The box's text as a path: in the folder shown unless it names one (a
// person's relative path goes below the folder shown).
std::string PathOfBox(HWND dialog, const DialogState& state)
{
    const std::string text = BoxText(dialog);
    const std::string folder = ShownFolder(state);
    if (!state.live) {
        if (text.empty() || NamesFolder(text) || folder.empty())
            return text;
        return InFolder(folder, text);
    }
    // A person's path comes back whole and in the program's form.
    std::string typed = text;
    if (typed.size() >= 2 && typed.front() == '"' && typed.back() == '"')
        typed = typed.substr(1, typed.size() - 2);
    const std::string path =
        typed.empty() || IsAbsolutePath(typed) || folder.empty() ? typed : InFolder(folder, typed);
    char full[MAX_PATH] = {};
    const DWORD length = path.empty() ? 0 : GetFullPathNameA(path.c_str(), DWORD(sizeof full), full, nullptr);
    return length > 0 && length < sizeof full ? std::string(full) : path;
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

bool LiveMessage(HWND dialog, DialogState& state, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

LRESULT CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogState* state = StateOf(dialog);
    LRESULT result = 0;
    if (state && state->live && LiveMessage(dialog, *state, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case CDM_GETSPEC:
        return AnswerText(BoxText(dialog), wParam, lParam);
    case CDM_GETFILEPATH:
        return state ? AnswerText(PathOfBox(dialog, *state), wParam, lParam) : -1;
    case CDM_GETFOLDERPATH:
        return AnswerText(state ? ShownFolder(*state) : std::string(), wParam, lParam);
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
        cls.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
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

}  // namespace

bool FillChosenFile(LPOPENFILENAMEA info, const std::string& folder, const std::vector<std::string>& names,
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
        // A multi-selection ends with one more NUL.
        buffer.push_back(0);
    }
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

namespace {

// Whether the hook refused the confirm: its result or the dialog's
// DWLP_MSGRESULT.
bool Refused(HWND child, LRESULT answered)
{
    return answered != 0 || GetWindowLongPtrA(child, DWLP_MSGRESULT) != 0;
}

// ---- A person's dialog --------------------------------------------------

// The folder the dialog starts in: the one it is given, else the folder of
// the file name it starts with, else the current folder.
std::string StartFolder(LPOPENFILENAMEA info)
{
    std::string folder;
    if (info->lpstrInitialDir && *info->lpstrInitialDir)
        folder = info->lpstrInitialDir;
    else
        folder = FolderOf(std::string(info->lpstrFile, strnlen(info->lpstrFile, info->nMaxFile)));
    char full[MAX_PATH] = {};
    if (!folder.empty() && GetFullPathNameA(folder.c_str(), DWORD(sizeof full), full, nullptr) > 0 &&
        std::strlen(full) < sizeof full && FolderExists(full))
        return full;
    if (GetCurrentDirectoryA(DWORD(sizeof full), full) > 0 && std::strlen(full) < sizeof full)
        return full;
    return folder;
}

// The list shows the rows of the entries read last that the filter lets
// through: changing the filter reads nothing.
void ShowRows(HWND dialog, DialogState& state)
{
    state.rows = ListRows(state.entries, FilterPatterns(state.info->lpstrFilter, state.info->nFilterIndex),
                          !IsRootFolder(state.folder));
    HWND list = GetDlgItem(dialog, lst1);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const ListedRow& row : state.rows)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(RowText(row).c_str()));
    InvalidateRect(dialog, nullptr, FALSE);
}

// A folder as the person knows it on this system: "C:\\a\\b" is /a/b (in
// the dialog's own 8-bit text).
std::string FolderOnThisSystem(const std::string& folder)
{
    std::string shown = folder.size() >= 2 && folder[1] == ':' ? folder.substr(2) : folder;
    std::replace(shown.begin(), shown.end(), '\\', '/');
    return shown.empty() ? std::string("/") : shown;
}

void EnterFolder(HWND dialog, DialogState& state, const std::string& folder)
{
    state.folder = folder;
    state.entries = ReadFolder(folder);
    SetDlgItemTextA(dialog, stc1, ("Look in: " + FolderOnThisSystem(folder)).c_str());
    ShowRows(dialog, state);
    if (state.child)
        Notify(state.child, dialog, CDN_FOLDERCHANGE, state.info);
}

// A person's warning about the name chosen; answers the button pressed.
int Warn(HWND dialog, const DialogState& state, const std::string& text, UINT type)
{
    const char* title = state.info->lpstrTitle ? state.info->lpstrTitle : (state.save ? "Save As" : "Open");
    return MessageBoxA(dialog, text.c_str(), title, type);
}

// Whether the path a person chose may be taken, asking about a file it would
// replace; the dialog stays open otherwise.
bool Acceptable(HWND dialog, const DialogState& state, const std::string& path)
{
    const DWORD flags = state.info->Flags;
    const std::string folder = FolderOf(path);
    if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !folder.empty() && !FolderExists(folder)) {
        Warn(dialog, state, path + "\nThe folder does not exist.\nCheck the path and try again.",
             MB_OK | MB_ICONWARNING);
        return false;
    }
    if (!state.save && (flags & OFN_FILEMUSTEXIST) && !FileExists(path)) {
        Warn(dialog, state, path + "\nFile not found.\nCheck the file name and try again.", MB_OK | MB_ICONWARNING);
        return false;
    }
    if (state.save && (flags & OFN_OVERWRITEPROMPT) && FileExists(path))
        return Warn(dialog, state, path + " already exists.\nDo you want to replace it?",
                    MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
    return true;
}

// Takes the file-name box as the answer. A person's box naming a folder
// enters it; a name the checks refuse keeps the dialog open.
enum class Confirmed { Done, Refused, Stay, Failed };

Confirmed ConfirmBox(HWND dialog, DialogState& state, HWND child, HookedOutcome& outcome)
{
    LPOPENFILENAMEA info = state.info;
    const std::vector<std::string> names =
        (info->Flags & OFN_ALLOWMULTISELECT) ? QuotedNames(BoxText(dialog)) : std::vector<std::string>();
    std::string folder;
    std::string path;
    if (names.empty()) {
        path = PathOfBox(dialog, state);
        if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
            path = path.substr(1, path.size() - 2);
        if (state.live && !path.empty() && FolderExists(path)) {
            char full[MAX_PATH] = {};
            const DWORD length = GetFullPathNameA(path.c_str(), DWORD(sizeof full), full, nullptr);
            EnterFolder(dialog, state, length > 0 && length < sizeof full ? std::string(full) : path);
            SetDlgItemTextA(dialog, edt1, "");
            return Confirmed::Stay;
        }
        // An existing file opens as typed; another name gets the default
        // extension.
        const bool existingAsTyped = state.live && !state.save && FileExists(path);
        if (!path.empty() && !HasExtension(path) && !state.defExt.empty() && !existingAsTyped)
            path += "." + state.defExt;
        folder = FolderOf(path);
    } else {
        folder = ShownFolder(state);
        path = folder;
    }
    if (path.empty())
        return state.live ? Confirmed::Stay : Confirmed::Failed;
    if (state.live && names.empty() && !Acceptable(dialog, state, path))
        return Confirmed::Stay;
    if (!FillChosenFile(info, folder, names, path)) {
        outcome.tooSmall = true;
        return Confirmed::Failed;
    }
    if (child) {
        SetWindowLongPtrA(child, DWLP_MSGRESULT, 0);
        if (Refused(child, Notify(child, dialog, CDN_FILEOK, info))) {
            ++outcome.refusals;
            return Confirmed::Refused;
        }
    }
    outcome.confirmed = true;
    outcome.fileFilled = true;
    outcome.path = path;
    if (!(info->Flags & OFN_NOCHANGEDIR) && !folder.empty())
        SetCurrentDirectoryA(folder.c_str());
    return Confirmed::Done;
}

// How many whole rows the list shows, as its picture draws them inside its
// frame.
int RowsInView(HWND list)
{
    RECT r{};
    GetWindowRect(list, &r);
    return std::max(1, int(r.bottom - r.top - 2 * kListBorder) / STV_LISTBOX_ITEM_HEIGHT);
}

void ScrollListTo(HWND dialog, HWND list, int top)
{
    const int count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
    top = std::clamp(top, 0, std::max(0, count - RowsInView(list)));
    SendMessageA(list, LB_SETTOPINDEX, WPARAM(top), 0);
    InvalidateRect(dialog, nullptr, FALSE);
}

// The list scrolls as little as it must to show the row.
void KeepRowInView(HWND dialog, HWND list, int index)
{
    const int top = int(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    const int rows = RowsInView(list);
    if (index < top)
        ScrollListTo(dialog, list, index);
    else if (index >= top + rows)
        ScrollListTo(dialog, list, index - rows + 1);
}

// The row a person picked: a folder is entered, a file is the answer.
void ActivateRow(HWND dialog, DialogState& state, int index)
{
    if (index < 0 || size_t(index) >= state.rows.size())
        return;
    const ListedRow row = state.rows[size_t(index)];
    if (row.kind == ListedRow::Up) {
        EnterFolder(dialog, state, ParentFolder(state.folder));
    } else if (row.kind == ListedRow::Folder) {
        EnterFolder(dialog, state, InFolder(state.folder, row.name));
    } else {
        SetDlgItemTextA(dialog, edt1, row.name.c_str());
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
}

void PersonConfirms(HWND dialog, DialogState& state)
{
    HWND list = GetDlgItem(dialog, lst1);
    if (GetFocus() == list) {
        const int index = int(SendMessageA(list, LB_GETCURSEL, 0, 0));
        if (index >= 0 && size_t(index) < state.rows.size() && state.rows[size_t(index)].kind != ListedRow::File) {
            ActivateRow(dialog, state, index);
            return;
        }
    }
    const Confirmed confirmed = ConfirmBox(dialog, state, state.child, *state.outcome);
    if (confirmed == Confirmed::Done || confirmed == Confirmed::Failed)
        state.ended = true;
}

bool LiveMessage(HWND dialog, DialogState& state, UINT message, WPARAM wParam, LPARAM, LRESULT* result)
{
    *result = 0;
    switch (message) {
    case DM_GETDEFID:
        *result = MAKELRESULT(IDOK, DC_HASDEFID);
        return true;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(dialog, &paint);
        StvPaintWindowPicture(dialog, dc);
        EndPaint(dialog, &paint);
        return true;
    }
    case WM_ERASEBKGND:
        *result = 1;
        return true;
    case WM_CLOSE:
        state.ended = true;
        return true;
    case WM_MOUSEWHEEL: {
        // Three rows a notch, wherever the pointer is in the dialog.
        HWND list = GetDlgItem(dialog, lst1);
        const int notches = static_cast<SHORT>(HIWORD(wParam)) / 120;
        ScrollListTo(dialog, list, int(SendMessageA(list, LB_GETTOPINDEX, 0, 0)) - 3 * notches);
        return true;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        // The controls keep no pixels: the dialog draws them anew.
        InvalidateRect(dialog, nullptr, FALSE);
        if (id == IDOK && code == BN_CLICKED) {
            PersonConfirms(dialog, state);
        } else if (id == IDCANCEL && code == BN_CLICKED) {
            state.ended = true;
        } else if (id == lst1 && code == LBN_SELCHANGE) {
            const int index = int(SendDlgItemMessageA(dialog, lst1, LB_GETCURSEL, 0, 0));
            if (index >= 0)
                KeepRowInView(dialog, GetDlgItem(dialog, lst1), index);
            if (index >= 0 && size_t(index) < state.rows.size() && state.rows[size_t(index)].kind == ListedRow::File)
                SetDlgItemTextA(dialog, edt1, state.rows[size_t(index)].name.c_str());
            if (state.child)
                Notify(state.child, dialog, CDN_SELCHANGE, state.info);
        } else if (id == lst1 && code == LBN_DBLCLK) {
            ActivateRow(dialog, state, int(SendDlgItemMessageA(dialog, lst1, LB_GETCURSEL, 0, 0)));
        } else if (id == cmb1 && code == CBN_SELCHANGE) {
            const LRESULT chosen = SendDlgItemMessageA(dialog, cmb1, CB_GETCURSEL, 0, 0);
            if (chosen >= 0) {
                state.info->nFilterIndex = DWORD(chosen + 1);
                ShowRows(dialog, state);
                if (state.child)
                    Notify(state.child, dialog, CDN_TYPECHANGE, state.info);
            }
        } else {
            return false;
        }
        return true;
    }
    default:
        return false;
    }
}

// The list box draws its rows but takes no mouse: a press selects the row
// under it, a second press on it soon after opens it, and the wheel scrolls
// it.
LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND dialog = GetParent(list);
    DialogState* state = StateOf(dialog);
    if (!state || !state->listProc)
        return DefWindowProcA(list, message, wParam, lParam);
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
        SetFocus(list);
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const int index = (int(point.y) - kListBorder) / STV_LISTBOX_ITEM_HEIGHT +
                          int(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
        if (point.y >= kListBorder && index < int(state->rows.size())) {
            const bool twice = message == WM_LBUTTONDBLCLK || state->clicks.Press(list, 0, point, GetMessageTime());
            SendMessageA(list, LB_SETCURSEL, WPARAM(index), 0);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(lst1, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
            if (twice)
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(lst1, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
        }
        return 0;
    }
    if (message == WM_MOUSEWHEEL)
        return SendMessageA(dialog, message, wParam, lParam);
    return CallWindowProcA(state->listProc, list, message, wParam, lParam);
}

// The dialog's own controls and, with a hook, the hook's dialog as its
// child; null when the window cannot be made.
HWND CreateFileDialogWindow(LPOPENFILENAMEA info, DialogState& state, bool save, HWND* child)
{
    *child = nullptr;
    if (!RegisterDialogClass())
        return nullptr;
    int x = kStartX;
    int y = kStartY;
    if (state.live) {
        RECT desktop{};
        GetWindowRect(GetDesktopWindow(), &desktop);
        x = std::max(0, int(desktop.right - desktop.left - kBaseWidth) / 2);
        y = std::max(0, int(desktop.bottom - desktop.top - kBaseHeight) / 2);
    }
    const char* title = info->lpstrTitle ? info->lpstrTitle : (save ? "Save As" : "Open");
    HWND dialog = CreateWindowExA(WS_EX_DLGMODALFRAME, kDialogClass, title, WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y,
                                  kBaseWidth, kBaseHeight, info->hwndOwner, nullptr, nullptr, nullptr);
    if (!dialog)
        return nullptr;
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    auto control = [dialog](const char* cls, const char* text, DWORD style, int left, int top, int width,
                            int height, int id) {
        return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, left, top, width, height, dialog,
                               reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
    };
    control("STATIC", "", SS_LEFT, 12, 10, 536, 20, stc1);
    control("LISTBOX", "", WS_BORDER | WS_TABSTOP | LBS_NOTIFY, 12, kListTop, 536, 240, lst1);
    control("STATIC", "File name:", SS_LEFT, 12, 293, 76, 20, stc3);
    control("EDIT", info->lpstrFile, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 90, 290, 360, 22, edt1);
    control("BUTTON", save ? "Save" : "Open", WS_TABSTOP | BS_DEFPUSHBUTTON, 460, 290, 88, 24, IDOK);
    control("STATIC", "Files of type:", SS_LEFT, 12, 323, 76, 20, stc2);
    control("COMBOBOX", "", WS_TABSTOP | CBS_DROPDOWNLIST, 90, 320, 360, 24, cmb1);
    control("BUTTON", "Cancel", WS_TABSTOP | BS_PUSHBUTTON, 460, 320, 88, 24, IDCANCEL);

    const bool hooked = (info->Flags & OFN_EXPLORER) && (info->Flags & OFN_ENABLEHOOK) && info->lpfnHook;
    if (!hooked)
        return dialog;
    const auto hook = reinterpret_cast<LPOFNHOOKPROC>(info->lpfnHook);
    const bool ownTemplate = (info->Flags & OFN_ENABLETEMPLATE) != 0;
    if (ownTemplate || RegisterEmptyPart()) {
        t_pendingHook = hook;
        *child = ownTemplate ? CreateDialogParamA(info->hInstance, info->lpTemplateName, dialog, TemplateProc,
                                                  reinterpret_cast<LPARAM>(info))
                             : CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kEmptyPartTemplate), dialog,
                                                  TemplateProc, reinterpret_cast<LPARAM>(info));
        t_pendingHook = nullptr;
        if (*child && ownTemplate) {
            // The template's controls go below the dialog's own.
            RECT part{};
            GetWindowRect(*child, &part);
            SetWindowPos(*child, nullptr, 0, kBaseHeight, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            SetWindowPos(dialog, nullptr, 0, 0, kBaseWidth, kBaseHeight + (part.bottom - part.top),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    return dialog;
}

void CloseFileDialogWindow(HWND dialog, HWND child, const DialogState& state, HookedOutcome& outcome)
{
    outcome.defExt = state.defExt;
    GetWindowRect(dialog, &outcome.rect);
    if (child)
        DestroyWindow(child);
    SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
    DestroyWindow(dialog);
}

// The name the box starts with: the file name part of lpstrFile.
std::string StartName(LPOPENFILENAMEA info)
{
    const std::string start(info->lpstrFile, strnlen(info->lpstrFile, info->nMaxFile));
    const size_t cut = start.find_last_of("\\/");
    return cut == std::string::npos ? start : start.substr(cut + 1);
}

}  // namespace

HookedOutcome RunHookedFileDialog(LPOPENFILENAMEA info, const HookedAnswer& answer)
{
    HookedOutcome outcome;
    DialogState state;
    state.info = info;
    state.defExt = info->lpstrDefExt ? info->lpstrDefExt : "";
    state.outcome = &outcome;
    HWND child = nullptr;
    HWND dialog = CreateFileDialogWindow(info, state, true, &child);
    if (!dialog)
        return outcome;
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
        const Confirmed confirmed = ConfirmBox(dialog, state, child, outcome);
        if (confirmed != Confirmed::Refused)
            break;
        const auto next = now.next;
        current = next ? next() : std::nullopt;
        if (current && !current->next)
            current->next = next;
    }
    CloseFileDialogWindow(dialog, child, state, outcome);
    return outcome;
}

HookedOutcome RunFileDialogWindow(LPOPENFILENAMEA info, bool save)
{
    HookedOutcome outcome;
    DialogState state;
    state.info = info;
    state.defExt = info->lpstrDefExt ? info->lpstrDefExt : "";
    state.live = true;
    state.save = save;
    state.outcome = &outcome;
    state.folder = StartFolder(info);
    HWND child = nullptr;
    HWND dialog = CreateFileDialogWindow(info, state, save, &child);
    if (!dialog)
        return outcome;
    state.child = child;
    HWND list = GetDlgItem(dialog, lst1);
    state.listProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ListProc)));
    SetDlgItemTextA(dialog, edt1, StartName(info).c_str());
    const std::vector<std::string> filters = FilterDescriptions(info->lpstrFilter);
    for (const std::string& text : filters)
        SendDlgItemMessageA(dialog, cmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (!filters.empty()) {
        if (info->nFilterIndex < 1 || info->nFilterIndex > filters.size())
            info->nFilterIndex = 1;
        SendDlgItemMessageA(dialog, cmb1, CB_SETCURSEL, WPARAM(info->nFilterIndex - 1), 0);
    }
    EnterFolder(dialog, state, state.folder);
    if (child)
        Notify(child, dialog, CDN_INITDONE, info);

    HWND owner = info->hwndOwner ? GetAncestor(info->hwndOwner, GA_ROOT) : nullptr;
    const bool disableOwner = owner && IsWindowEnabled(owner);
    if (disableOwner)
        EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOW);
    // The name it starts with is selected: what the person types replaces it.
    SetFocus(GetDlgItem(dialog, edt1));
    SendDlgItemMessageA(dialog, edt1, EM_SETSEL, 0, -1);
    StvFileDialogDriver driver = nullptr;
    void* user = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_driverMutex);
        driver = g_driver;
        user = g_driverUser;
    }
    if (driver)
        driver(dialog, user);
    // On a screen the dialog waits for its person; without one the messages
    // already posted play and then nobody is left to answer: a cancel.
    const bool onScreen = StvScreenIsReal();
    MSG msg{};
    while (!state.ended && IsWindow(dialog)) {
        if (onScreen) {
            if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
                // The program is ending: the quit goes back to the main loop.
                PostQuitMessage(int(msg.wParam));
                break;
            }
        } else if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            break;
        } else if (msg.message == WM_QUIT) {
            PostQuitMessage(int(msg.wParam));
            break;
        }
        if (!IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    if (disableOwner && IsWindow(owner))
        EnableWindow(owner, TRUE);
    if (IsWindow(dialog)) {
        SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(state.listProc));
        CloseFileDialogWindow(dialog, child, state, outcome);
    }
    return outcome;
}

bool FileDialogHasDriver()
{
    std::lock_guard<std::mutex> lock(g_driverMutex);
    return g_driver != nullptr;
}

}  // namespace stvfiledlg

extern "C" void StvSetFileDialogDriver(StvFileDialogDriver driver, void* user)
{
    std::lock_guard<std::mutex> lock(stvfiledlg::g_driverMutex);
    stvfiledlg::g_driver = driver;
    stvfiledlg::g_driverUser = user;
}
