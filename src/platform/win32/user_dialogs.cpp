// Dialogs: templates, the dialog window class and its default procedure,
// modeless and modal dialogs, and the dialog keyboard interface.
//
// A dialog template is the module resource "dialog/<id>" ("dialog/<name>"
// for a template named by a string), UTF-8 text, one statement a line:
//
//   # comment (blank lines are skipped too)
//   DIALOG <x> <y> <w> <h> <caption...>
//   STYLE <style hex> [<extended style hex>]        optional, right after DIALOG
//   <item id> <class> <style hex> <x> <y> <w> <h> <text...>
//
// Numbers are decimal (ids may be negative, -1 being the usual id of labels);
// styles are hexadecimal with or without "0x". Coordinates are pixels. The
// caption and the item text run to the end of the line, outer spaces
// dropped; written in double quotes they keep outer spaces and may hold \"
// \\ \n and \t. Items are created in template order (which is also the tab
// order) and always get WS_CHILD. Without a STYLE line a dialog is
// WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME.
//
// A modal dialog shown on a real screen with no driver installed waits for
// its person in a message loop of its own; otherwise it runs headless (see
// DialogBoxParam in winuser.h): a driver installed by tests plays the user,
// then the default action (IDOK) ends it.
#include "win32/user_internal.h"
#include "win32/module_table.h"
#include "win32/dialog_state.h"
#include "screen/screen.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace stvuser {
namespace {

constexpr DWORD kDefaultDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
// Posted messages a modal run dispatches in one go at most, so that a
// procedure that keeps posting to itself cannot hold the run forever.
constexpr int kPumpLimit = 10000;

struct ItemTemplate {
    int id = 0;
    Text className;
    DWORD style = 0;
    int x = 0, y = 0, width = 0, height = 0;
    Text text;
};

struct DialogTemplate {
    int x = 0, y = 0, width = 0, height = 0;
    Text caption;
    DWORD style = kDefaultDialogStyle;
    DWORD exStyle = 0;
    std::vector<ItemTemplate> items;
};

// ---- Template text -----------------------------------------------------

class LineReader {
public:
    explicit LineReader(const std::string& line) : line_(line) {}

    bool Word(std::string& out)
    {
        SkipSpace();
        const size_t start = at_;
        while (at_ < line_.size() && line_[at_] != ' ' && line_[at_] != '\t')
            ++at_;
        out = line_.substr(start, at_ - start);
        return !out.empty();
    }

    bool Int(int& out)
    {
        std::string word;
        if (!Word(word))
            return false;
        char* end = nullptr;
        const long value = std::strtol(word.c_str(), &end, 10);
        if (*end || value < -0x7FFFFFFFL || value > 0x7FFFFFFFL)
            return false;
        out = static_cast<int>(value);
        return true;
    }

    bool Hex(DWORD& out)
    {
        std::string word;
        if (!Word(word))
            return false;
        if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X'))
            word = word.substr(2);
        if (word.empty() || word.size() > 8)
            return false;
        char* end = nullptr;
        const unsigned long value = std::strtoul(word.c_str(), &end, 16);
        if (*end)
            return false;
        out = static_cast<DWORD>(value);
        return true;
    }

    bool AtEnd()
    {
        SkipSpace();
        return at_ >= line_.size();
    }

    // The rest of the line as text; false for a bad quoted text.
    bool Rest(Text& out)
    {
        SkipSpace();
        std::string rest = line_.substr(std::min(at_, line_.size()));
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
            rest.pop_back();
        if (rest.empty() || rest.front() != '"') {
            out = StvUtf8ToUtf16(rest);
            return true;
        }
        std::string text;
        size_t i = 1;
        for (; i < rest.size() && rest[i] != '"'; ++i) {
            if (rest[i] != '\\') {
                text += rest[i];
                continue;
            }
            if (++i >= rest.size())
                return false;
            switch (rest[i]) {
            case 'n': text += '\n'; break;
            case 't': text += '\t'; break;
            case '\\': text += '\\'; break;
            case '"': text += '"'; break;
            default: return false;
            }
        }
        if (i != rest.size() - 1)
            return false;  // no closing quote, or text after it
        out = StvUtf8ToUtf16(text);
        return true;
    }

private:
    void SkipSpace()
    {
        while (at_ < line_.size() && (line_[at_] == ' ' || line_[at_] == '\t'))
            ++at_;
    }

    const std::string& line_;
    size_t at_ = 0;
};

// Answers 0 when the text is a good template, else the line number at fault.
int ParseTemplate(const std::string& text, DialogTemplate& out)
{
    enum class Expect { Dialog, StyleOrItem, Item } expect = Expect::Dialog;
    size_t start = 0;
    int number = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (number == 1 && line.size() >= 3 && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        LineReader reader(line);
        if (reader.AtEnd())
            continue;
        std::string first;
        reader.Word(first);
        if (first[0] == '#')
            continue;
        if (expect == Expect::Dialog) {
            if (first != "DIALOG" || !reader.Int(out.x) || !reader.Int(out.y) || !reader.Int(out.width) ||
                !reader.Int(out.height) || !reader.Rest(out.caption))
                return number;
            expect = Expect::StyleOrItem;
            continue;
        }
        if (expect == Expect::StyleOrItem && first == "STYLE") {
            if (!reader.Hex(out.style))
                return number;
            if (!reader.AtEnd() && !reader.Hex(out.exStyle))
                return number;
            if (!reader.AtEnd())
                return number;
            expect = Expect::Item;
            continue;
        }
        expect = Expect::Item;
        ItemTemplate item;
        char* endOfId = nullptr;
        const long id = std::strtol(first.c_str(), &endOfId, 10);
        std::string className;
        if (*endOfId || id < -0x7FFFFFFFL || id > 0x7FFFFFFFL || !reader.Word(className) ||
            !reader.Hex(item.style) || !reader.Int(item.x) || !reader.Int(item.y) || !reader.Int(item.width) ||
            !reader.Int(item.height) || !reader.Rest(item.text))
            return number;
        item.id = static_cast<int>(id);
        item.className = StvUtf8ToUtf16(className);
        out.items.push_back(std::move(item));
    }
    return expect == Expect::Dialog ? std::max(number, 1) : 0;
}

// ---- Template lookup ---------------------------------------------------

struct DialogRegistry {
    std::mutex mutex;
    std::map<std::pair<HMODULE, int>, std::string> templates;
    StvModalDialogDriver driver = nullptr;
    void* driverUser = nullptr;
    std::vector<StvModalDialogRecord> log;
};

DialogRegistry& Registry()
{
    static DialogRegistry* registry = new DialogRegistry;  // outlives static destruction
    return *registry;
}

// A template name: an integer id (MAKEINTRESOURCE) or a string.
struct TemplateName {
    int id = 0;
    std::string name;  // UTF-8, for string names
};

// A template as parsed: `badLine` is 0 for a good one, else the line at fault.
struct ParsedTemplate {
    int badLine = 0;
    DialogTemplate dialog;
};

std::shared_ptr<const void> ParseResourceTemplate(const BYTE* data, SIZE_T size)
{
    auto parsed = std::make_shared<ParsedTemplate>();
    parsed->badLine = ParseTemplate(std::string(reinterpret_cast<const char*>(data), size), parsed->dialog);
    return parsed;
}

// A module's templates are read-only, so each is parsed once per module
// load (StvDerivedResource keeps it); registered ones are parsed each time,
// since they may be registered again.
std::shared_ptr<const DialogTemplate> LoadTemplate(HINSTANCE instance, const TemplateName& name)
{
    std::shared_ptr<const ParsedTemplate> parsed;
    if (name.name.empty()) {
        std::string text;
        bool found = false;
        {
            std::lock_guard<std::mutex> lock(Registry().mutex);
            auto& templates = Registry().templates;
            auto it = templates.find({instance, name.id});
            if (it == templates.end())
                it = templates.find({nullptr, name.id});
            if (it != templates.end()) {
                text = it->second;
                found = true;
            }
        }
        if (found) {
            auto fresh = std::make_shared<ParsedTemplate>();
            fresh->badLine = ParseTemplate(text, fresh->dialog);
            parsed = std::move(fresh);
        }
    }
    if (!parsed) {
        static const char kDialogTemplateKind = 0;
        HMODULE module = instance ? instance : GetModuleHandleA(nullptr);
        const std::string resource = "dialog/" + (name.name.empty() ? std::to_string(name.id) : name.name);
        parsed = std::static_pointer_cast<const ParsedTemplate>(
            StvDerivedResource(module, resource.c_str(), &kDialogTemplateKind, ParseResourceTemplate));
    }
    if (!parsed) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    if (const int line = parsed->badLine) {
        const std::string message = "dialog template " +
                                    (name.name.empty() ? std::to_string(name.id) : name.name) +
                                    ": bad line " + std::to_string(line) + "\n";
        OutputDebugStringA(message.c_str());
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return std::shared_ptr<const DialogTemplate>(parsed, &parsed->dialog);
}

template <class Char>
TemplateName NameFrom(const Char* name)
{
    TemplateName out;
    if (IS_INTRESOURCE(name))
        out.id = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
    else
        out.name = StvUtf16ToUtf8(ToText(name));
    return out;
}

// ---- The dialog manager ------------------------------------------------

struct DialogView {
    DLGPROC proc = nullptr;
    bool unicode = true;
    bool isDialog = false;
    std::shared_ptr<DialogOutcome> outcome;
};

DialogView ViewOf(HWND dialog)
{
    Guard guard(Lock());
    auto w = Find(dialog);
    if (!w || !w->dialog)
        return {};
    return DialogView{w->dialog->proc, w->dialog->unicode, true, w->dialog->outcome};
}

bool AnswersDirectly(UINT message)
{
    switch (message) {
    case WM_INITDIALOG:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_COMPAREITEM:
        return true;
    default:
        return false;
    }
}

bool IsEdit(HWND control)
{
    return (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0;
}

// Gives the focus to a control as the dialog manager does: an edit control
// gets all its text selected.
void FocusControl(HWND control)
{
    if (!control)
        return;
    SetFocus(control);
    if (IsEdit(control))
        SendMessageW(control, EM_SETSEL, 0, -1);
}

LRESULT DefaultDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, bool unicode)
{
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel))
            return 0;
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case DM_GETDEFID: {
        Guard guard(Lock());
        auto w = Find(dialog);
        return w && w->dialog ? MAKELRESULT(w->dialog->defId, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID: {
        Guard guard(Lock());
        auto w = Find(dialog);
        if (w && w->dialog)
            w->dialog->defId = static_cast<WORD>(wParam);
        return TRUE;
    }
    case WM_ACTIVATE: {
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(dialog, focus)) {
                Guard guard(Lock());
                if (auto w = Find(dialog); w && w->dialog)
                    w->dialog->savedFocus = focus;
            }
            return 0;
        }
        HWND focus = GetFocus();
        if (focus && (focus == dialog || IsChild(dialog, focus)))
            return 0;
        HWND saved = nullptr;
        {
            Guard guard(Lock());
            if (auto w = Find(dialog); w && w->dialog)
                saved = w->dialog->savedFocus;
        }
        if (saved && IsChild(dialog, saved))
            FocusControl(saved);
        else
            SetFocus(dialog);
        return 0;
    }
    case WM_NEXTDLGCTL: {
        HWND target = lParam ? reinterpret_cast<HWND>(wParam)
                             : GetNextDlgTabItem(dialog, GetFocus(), wParam ? TRUE : FALSE);
        if (target && IsChild(dialog, target))
            FocusControl(target);
        return 0;
    }
    case WM_SETFONT: {
        Guard guard(Lock());
        if (auto w = Find(dialog))
            w->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    }
    case WM_GETFONT: {
        Guard guard(Lock());
        auto w = Find(dialog);
        return w ? reinterpret_cast<LRESULT>(w->font) : 0;
    }
    case WM_PAINT: {
        // On a screen a dialog whose procedure draws nothing of its own still
        // shows its background once, and again where it grew or was
        // invalidated with its background; what a dialog painted itself
        // elsewhere stays.
        int width = 0, height = 0, stride = 0;
        bool erase = false;
        {
            Guard guard(Lock());
            if (auto w = Find(dialog))
                erase = w->erase;
        }
        if (!StvScreenIsReal() || (StvGdiGetWindowPixels(dialog, &width, &height, &stride) && !erase))
            return DefProc(dialog, message, wParam, lParam, unicode);
        PAINTSTRUCT paint{};
        BeginPaint(dialog, &paint);
        EndPaint(dialog, &paint);
        return 0;
    }
    case WM_ERASEBKGND: {
        // On a screen the background is the brush the dialog answers for
        // itself (the face colour unless its procedure says otherwise).
        HDC dc = reinterpret_cast<HDC>(wParam);
        if (!dc || !StvScreenIsReal())
            return 1;
        HBRUSH brush = reinterpret_cast<HBRUSH>(
            SendMessageW(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
        if (!brush)
            brush = GetSysColorBrush(COLOR_3DFACE);
        RECT client{};
        GetClientRect(dialog, &client);
        FillRect(dc, &client, brush);
        return 1;
    }
    default:
        return DefProc(dialog, message, wParam, lParam, unicode);
    }
}

LRESULT DefDialogCore(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, bool unicode)
{
    const DialogView view = ViewOf(dialog);
    if (view.proc) {
        {
            Guard guard(Lock());
            if (auto w = Find(dialog); w && w->dialog)
                w->dialog->msgResult = 0;
        }
        const LRESULT handled = CallProc(reinterpret_cast<WNDPROC>(view.proc), view.unicode, dialog, message,
                                         wParam, lParam, unicode);
        // FALSE to WM_INITDIALOG is an answer too: "do not set the focus".
        if (message == WM_INITDIALOG)
            return handled;
        if (handled) {
            if (AnswersDirectly(message))
                return handled;
            Guard guard(Lock());
            auto w = Find(dialog);
            return w && w->dialog ? w->dialog->msgResult : 0;
        }
        if (!IsWindow(dialog))
            return 0;
    }
    return DefaultDialog(dialog, message, wParam, lParam, unicode);
}

LRESULT DefDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, bool unicode)
{
    const LRESULT result = DefDialogCore(dialog, message, wParam, lParam, unicode);
    // On a screen the standard controls keep no pixels of their own: the
    // dialog shows them over what it painted, as its children.
    if (message == WM_PAINT && StvScreenIsReal() && IsWindow(dialog)) {
        if (HDC dc = GetDC(dialog)) {
            StvPaintWindowControls(dialog, dc);
            ReleaseDC(dialog, dc);
        }
    }
    return result;
}

struct CreateRequest {
    HINSTANCE instance;
    TemplateName name;
    HWND parent;
    DLGPROC proc;
    LPARAM param;
    bool unicode;
    bool modal;
};

HWND CreateFromTemplate(const CreateRequest& r)
{
    const std::shared_ptr<const DialogTemplate> loaded = LoadTemplate(r.instance, r.name);
    if (!loaded)
        return nullptr;
    const DialogTemplate& t = *loaded;
    DWORD style = t.style;
    if (r.modal)
        style &= ~static_cast<DWORD>(WS_CHILD);
    const bool child = (style & WS_CHILD) != 0;
    const bool show = (style & WS_VISIBLE) != 0;
    int x = t.x;
    int y = t.y;
    if (!child) {
        // A popup dialog is placed relative to its owner's client area, or
        // centred on the owner (or screen) with DS_CENTER.
        RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (r.parent && IsWindow(r.parent)) {
            GetClientRect(r.parent, &area);
            MapWindowPoints(r.parent, nullptr, reinterpret_cast<LPPOINT>(&area), 2);
        }
        if ((style & DS_ABSALIGN) && !(style & DS_CENTER)) {
            area.left = area.top = 0;
        }
        if (style & DS_CENTER) {
            x = area.left + ((area.right - area.left) - t.width) / 2;
            y = area.top + ((area.bottom - area.top) - t.height) / 2;
        } else {
            x += area.left;
            y += area.top;
        }
    }
    DWORD exStyle = t.exStyle;
    if (style & DS_MODALFRAME)
        exStyle |= WS_EX_DLGMODALFRAME;
    HWND dialog = CreateWindowExW(exStyle, u"#32770", t.caption.c_str(), style & ~static_cast<DWORD>(WS_VISIBLE),
                                  x, y, t.width, t.height, r.parent, nullptr, r.instance, nullptr);
    if (!dialog)
        return nullptr;
    {
        Guard guard(Lock());
        auto w = Find(dialog);
        if (!w || !w->dialog)
            return nullptr;
        w->dialog->proc = r.proc;
        w->dialog->unicode = r.unicode;
        w->dialog->modal = r.modal;
    }
    for (const ItemTemplate& item : t.items) {
        HWND control = CreateWindowExW(0, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD, item.x,
                                       item.y, item.width, item.height, dialog,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), r.instance,
                                       nullptr);
        if (!control && !(style & DS_NOFAILCREATE)) {
            const DWORD error = GetLastError();
            if (IsWindow(dialog))
                DestroyWindow(dialog);
            SetLastError(error);
            return nullptr;
        }
    }
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    const LRESULT focusFirst =
        SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), r.param);
    if (!IsWindow(dialog))
        return nullptr;
    if (focusFirst && first && IsWindow(first))
        FocusControl(first);
    if (show && !r.modal)
        ShowWindow(dialog, SW_SHOWNORMAL);
    return dialog;
}

// Dispatches what is posted to the thread, as a modal loop would.
void Pump(HWND dialog, const DialogOutcome& outcome)
{
    MSG msg{};
    for (int i = 0; i < kPumpLimit && !outcome.ended && IsWindow(dialog); ++i) {
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            return;
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

// The person answers: messages are taken as they come (GetMessage waits for
// the screen's events) until the dialog ends. A quit ends the dialog as
// cancelled, unanswered, and goes on to the loop that waits for it.
void WaitForAnswer(HWND dialog, DialogOutcome& outcome)
{
    MSG msg{};
    while (!outcome.ended && IsWindow(dialog)) {
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            outcome.ended = true;
            outcome.result = IDCANCEL;
            return;
        }
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

INT_PTR RunModal(HINSTANCE instance, const TemplateName& name, HWND owner, DLGPROC proc, LPARAM param,
                 bool unicode)
{
    if (owner && !IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    HWND dialog = CreateFromTemplate(CreateRequest{instance, name, root, proc, param, unicode, true});
    if (!dialog)
        return -1;
    std::shared_ptr<DialogOutcome> outcome = ViewOf(dialog).outcome;
    const bool disableOwner = root && IsWindowEnabled(root);
    if (disableOwner)
        EnableWindow(root, FALSE);

    StvModalDialogDriver driver = nullptr;
    void* user = nullptr;
    {
        std::lock_guard<std::mutex> lock(Registry().mutex);
        driver = Registry().driver;
        user = Registry().driverUser;
    }
    if (!outcome->ended && IsWindow(dialog)) {
        const bool waits = !driver && StvScreenIsReal();
        // The windows shown so far reach the screen first, so that the
        // dialog is raised over its owner rather than under it.
        if (waits)
            StvUpdateScreen();
        ShowWindow(dialog, SW_SHOWNORMAL);
        if (waits) {
            WaitForAnswer(dialog, *outcome);
        } else {
            Pump(dialog, *outcome);
        }
    }
    if (driver && !outcome->ended && IsWindow(dialog)) {
        driver(dialog, name.id, user);
        Pump(dialog, *outcome);
    }
    if (!outcome->ended && IsWindow(dialog))
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    if (!outcome->ended) {
        outcome->ended = true;
        outcome->result = IDOK;
    }
    if (disableOwner && IsWindow(root))
        EnableWindow(root, TRUE);
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    {
        std::lock_guard<std::mutex> lock(Registry().mutex);
        Registry().log.push_back(StvModalDialogRecord{name.id, outcome->result, owner});
    }
    return outcome->result;
}

BOOL DialogMessage(HWND dialog, LPMSG msg, bool unicode)
{
    if (!msg || !IsWindow(dialog) || !msg->hwnd)
        return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))
        return FALSE;
    if (CallMsgFilterW(msg, MSGF_DIALOGBOX))
        return TRUE;
    if (msg->message == WM_KEYDOWN) {
        const LRESULT code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        if (!(code & DLGC_WANTALLKEYS)) {
            switch (msg->wParam) {
            case VK_TAB:
                if (code & DLGC_WANTTAB)
                    break;
                FocusControl(GetNextDlgTabItem(dialog, GetFocus(), GetKeyState(VK_SHIFT) < 0));
                return TRUE;
            case VK_RETURN: {
                WORD id = LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0));
                HWND focus = GetFocus();
                if (focus && IsChild(dialog, focus) &&
                    (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
                    id = static_cast<WORD>(GetDlgCtrlID(focus));
                HWND button = GetDlgItem(dialog, id);
                if (button && !IsWindowEnabled(button))
                    return TRUE;
                SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
                return TRUE;
            }
            case VK_ESCAPE: {
                HWND cancel = GetDlgItem(dialog, IDCANCEL);
                if (cancel && !IsWindowEnabled(cancel))
                    return TRUE;
                SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
                return TRUE;
            }
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN: {
                if (code & DLGC_WANTARROWS)
                    break;
                const bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
                HWND next = GetNextDlgGroupItem(dialog, GetFocus(), back ? TRUE : FALSE);
                if (next) {
                    FocusControl(next);
                    if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
                        SendMessageW(next, BM_CLICK, 0, 0);
                }
                return TRUE;
            }
            default:
                break;
            }
        }
    }
    TranslateMessage(msg);
    if (unicode)
        DispatchMessageW(msg);
    else
        DispatchMessageA(msg);
    return TRUE;
}

// CreateDialogParamA and CreateDialogParamW.
template <class Char>
HWND CreateModeless(HINSTANCE instance, const Char* templateName, HWND parent, DLGPROC dialogProc,
                    LPARAM initParam)
{
    if (!templateName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (parent && !FindOrFail(parent))
        return nullptr;
    return CreateFromTemplate(CreateRequest{instance, NameFrom(templateName), parent, dialogProc, initParam,
                                            std::is_same_v<Char, WCHAR>, false});
}

// DialogBoxParamA and DialogBoxParamW.
template <class Char>
INT_PTR RunModalFrom(HINSTANCE instance, const Char* templateName, HWND owner, DLGPROC dialogProc,
                     LPARAM initParam)
{
    if (!templateName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    return RunModal(instance, NameFrom(templateName), owner, dialogProc, initParam, std::is_same_v<Char, WCHAR>);
}

}  // namespace

LRESULT CALLBACK DialogClassProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefDialog(dialog, message, wParam, lParam, true);
}

}  // namespace stvuser

using namespace stvuser;

extern "C" {

LRESULT WINAPI DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!FindOrFail(dialog))
        return 0;
    return DefDialog(dialog, message, wParam, lParam, true);
}

LRESULT WINAPI DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!FindOrFail(dialog))
        return 0;
    return DefDialog(dialog, message, wParam, lParam, false);
}

HWND WINAPI CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC dialogProc,
                               LPARAM initParam)
{
    return CreateModeless(instance, templateName, parent, dialogProc, initParam);
}

HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC dialogProc,
                               LPARAM initParam)
{
    return CreateModeless(instance, templateName, parent, dialogProc, initParam);
}

INT_PTR WINAPI DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC dialogProc,
                               LPARAM initParam)
{
    return RunModalFrom(instance, templateName, owner, dialogProc, initParam);
}

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc,
                               LPARAM initParam)
{
    return RunModalFrom(instance, templateName, owner, dialogProc, initParam);
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result)
{
    if (!FindOrFail(dialog))
        return FALSE;
    const DialogView view = ViewOf(dialog);
    if (!view.isDialog) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool modal = false;
    {
        Guard guard(Lock());
        auto w = Find(dialog);
        modal = w && w->dialog && w->dialog->modal;
    }
    view.outcome->ended = true;
    view.outcome->result = result;
    if (!modal)
        ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

BOOL WINAPI IsDialogMessageW(HWND dialog, LPMSG msg)
{
    return DialogMessage(dialog, msg, true);
}

BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG msg)
{
    return DialogMessage(dialog, msg, false);
}

BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect)
{
    if (!FindOrFail(dialog))
        return FALSE;
    return rect ? TRUE : FALSE;
}

// Base units of 4 x 8 make dialog units equal pixels, as MapDialogRect does.
LONG WINAPI GetDialogBaseUnits()
{
    return MAKELONG(4, 8);
}

void StvRegisterDialogTemplate(HMODULE module, int id, const char* text)
{
    std::lock_guard<std::mutex> lock(Registry().mutex);
    if (text)
        Registry().templates[{module, id}] = text;
    else
        Registry().templates.erase({module, id});
}

void StvClearDialogTemplates()
{
    std::lock_guard<std::mutex> lock(Registry().mutex);
    Registry().templates.clear();
}

void StvSetModalDialogDriver(StvModalDialogDriver driver, void* user)
{
    std::lock_guard<std::mutex> lock(Registry().mutex);
    Registry().driver = driver;
    Registry().driverUser = user;
}

BOOL StvDialogHasEnded(HWND dialog)
{
    const DialogView view = ViewOf(dialog);
    return view.isDialog && view.outcome && view.outcome->ended ? TRUE : FALSE;
}

int StvModalDialogLogCount()
{
    std::lock_guard<std::mutex> lock(Registry().mutex);
    return static_cast<int>(Registry().log.size());
}

BOOL StvGetModalDialogLog(int index, StvModalDialogRecord* out)
{
    std::lock_guard<std::mutex> lock(Registry().mutex);
    if (!out || index < 0 || static_cast<size_t>(index) >= Registry().log.size())
        return FALSE;
    *out = Registry().log[static_cast<size_t>(index)];
    return TRUE;
}

void StvClearModalDialogLog()
{
    std::lock_guard<std::mutex> lock(Registry().mutex);
    Registry().log.clear();
}

BOOL StvAnswerUnseenModalDialog(HINSTANCE instance, int templateId, INT_PTR pressed)
{
    {
        std::lock_guard<std::mutex> lock(Registry().mutex);
        if (Registry().driver)
            return FALSE;
        // A registered template is read afresh each time and may differ
        // from the module's own, which the caller's answer is for.
        auto& templates = Registry().templates;
        if (templates.count({instance, templateId}) || templates.count({nullptr, templateId}))
            return FALSE;
    }
    // Whatever a headless run could touch beyond its own windows: another
    // window (focus, activation, paints), a hook, a queued message or timer
    // its pump would dispatch, a screen it would poll.
    if (StvScreenIsReal() || ThreadHasHooks() || NextWindowCreationHooked() || !ThreadQueueHoldsNothing() ||
        !TopLevelWindows().empty())
        return FALSE;
    const std::shared_ptr<const DialogTemplate> loaded = LoadTemplate(instance, TemplateName{templateId, {}});
    if (!loaded)
        return FALSE;
    {
        // The run would make the dialog and every item, or fail.
        Guard guard(Lock());
        const auto made = [instance](const Text& className) {
            const auto cls = FindClass(ClassNameFrom(className.c_str()), instance);
            return cls && cls->proc;
        };
        if (!made(Text(u"#32770")))
            return FALSE;
        for (const ItemTemplate& item : loaded->items)
            if (!made(item.className))
                return FALSE;
    }
    std::lock_guard<std::mutex> lock(Registry().mutex);
    Registry().log.push_back(StvModalDialogRecord{templateId, pressed, nullptr});
    return TRUE;
}

}  // extern "C"
