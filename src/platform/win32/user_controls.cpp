// The predefined controls ("STATIC", "BUTTON", "EDIT") and the dialog item
// helpers that work on any parent window (GetDlgItem, SetDlgItemText,
// CheckRadioButton ...). Controls keep their state in memory and notify their
// parent with WM_COMMAND as on the original platform; they draw nothing here.
#include "win32/user_internal.h"

#include <algorithm>
#include <cstdio>

namespace stvuser {
namespace {

// Returns the style as a copy taken under the lock, so callers can test bits and then call out to
// other windows without holding it. A window that is gone reads as 0, which has no flag set.
DWORD StyleOf(HWND window)
{
    Guard guard(Lock());
    auto w = Find(window);
    return w ? w->style : 0;
}

// Font and image: what every control keeps.
bool CommonMessage(HWND window, UINT message, WPARAM wParam, LRESULT* result)
{
    // True means the message was answered and *result is filled in; false sends the caller on to
    // its own switch. A window that is not found also gives false.
    Guard guard(Lock());
    auto w = Find(window);
    if (!w)
        return false;
    switch (message) {
    case WM_SETFONT:
        // Only the handle is kept. The control does not delete the old font or the new one.
        w->font = reinterpret_cast<HFONT>(wParam);
        *result = 0;
        return true;
    case WM_GETFONT:
        *result = reinterpret_cast<LRESULT>(w->font);
        return true;
    default:
        return false;
    }
}

// ---- Buttons -----------------------------------------------------------

DWORD ButtonType(DWORD style)
{
    // The type is a number in the low bits, not a set of flags: BS_AUTOCHECKBOX (3) contains the
    // bit of BS_CHECKBOX (2). It has to be masked out and compared whole.
    return style & BS_TYPEMASK;
}

bool IsCheckType(DWORD type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_3STATE ||
           type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
}

int MaxCheck(DWORD type)
{
    return (type == BS_3STATE || type == BS_AUTO3STATE) ? BST_INDETERMINATE : BST_CHECKED;
}

// The one place where a button's check value is written, from both Click and BM_SETCHECK. It sends
// no notification, so setting a check from a program does not look like a click.
void SetCheck(HWND button, int value)
{
    Guard guard(Lock());
    auto w = Find(button);
    if (!w)
        return;
    const DWORD type = ButtonType(w->style);
    if (!IsCheckType(type))
        return;
    // The clamp keeps the value within what the type can show: 2 sent to a BS_AUTOCHECKBOX is
    // stored as 1, while a BS_AUTO3STATE keeps it as 2.
    w->check = std::clamp(value, 0, MaxCheck(type));
    // A checked radio button is where Tab enters its group.
    if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
        if (w->check)
            w->style |= WS_TABSTOP;
        else
            w->style &= ~WS_TABSTOP;
    }
}

// The siblings of `control` in its group (WS_GROUP starts a group).
std::vector<HWND> GroupOf(HWND control)
{
    // The result is a copy that includes `control` itself, in child order, so callers can send
    // messages to the members after the lock is released. It is empty when the control, its parent
    // or its place among the children is not found.
    Guard guard(Lock());
    std::vector<HWND> group;
    auto w = Find(control);
    if (!w)
        return group;
    auto parent = Find(w->parent);
    if (!parent)
        return group;
    const auto& list = parent->children;
    auto at = std::find(list.begin(), list.end(), control);
    if (at == list.end())
        return group;
    auto first = at;
    // Walks back to the nearest child with WS_GROUP, or to the first child if there is none. If
    // the control itself has WS_GROUP, the walk ends at once.
    while (first != list.begin()) {
        auto f = Find(*first);
        if (f && (f->style & WS_GROUP))
            break;
        --first;
    }
    for (auto it = first; it != list.end(); ++it) {
        auto s = Find(*it);
        // The next WS_GROUP belongs to the following group. The first element is exempt because it
        // normally carries the flag itself. With children A(group) B C(group) D, asking for B
        // gives A and B, and asking for C gives C and D.
        if (it != first && s && (s->style & WS_GROUP))
            break;
        group.push_back(*it);
    }
    return group;
}

// Carries out a completed click: changes the check for the automatic types, then tells the parent.
// The lock is taken only to read the old check, so it is not held by this function while other
// windows are being called.
void Click(HWND button)
{
    const DWORD type = ButtonType(StyleOf(button));
    int check = 0;
    {
        Guard guard(Lock());
        if (auto w = Find(button))
            check = w->check;
    }
    switch (type) {
    case BS_AUTOCHECKBOX:
        SetCheck(button, check ? BST_UNCHECKED : BST_CHECKED);
        break;
    case BS_AUTO3STATE:
        // Cycles unchecked, checked, indeterminate and back: 0 to 1, 1 to 2, 2 to 0.
        SetCheck(button, (check + 1) % 3);
        break;
    case BS_AUTORADIOBUTTON:
        // The other automatic radio buttons of the group are cleared before this one is set. They
        // get BM_SETCHECK as a message, so each one's window procedure sees the change; other
        // kinds of control in the group are left alone.
        for (HWND other : GroupOf(button))
            if (other != button && ButtonType(StyleOf(other)) == BS_AUTORADIOBUTTON)
                Deliver(other, BM_SETCHECK, BST_UNCHECKED, 0, true);
        SetCheck(button, BST_CHECKED);
        break;
    default:
        break;
    }
    // Sent last, so a parent that asks for the check state while handling BN_CLICKED gets the new
    // value. The types without AUTO arrive here with their check unchanged, and it is up to the
    // parent to set it.
    NotifyParent(button, BN_CLICKED);
}

bool Inside(HWND window, LPARAM point)
{
    RECT r{};
    GetClientRect(window, &r);
    // The coordinates are read as signed values, because with the mouse captured the pointer can
    // be released left of or above the button.
    const int x = GET_X_LPARAM(point);
    const int y = GET_Y_LPARAM(point);
    // A client area of zero size counts as one pixel, so the point (0, 0) that BM_CLICK sends is
    // still inside a button that has no extent.
    return x >= 0 && y >= 0 && x < std::max<LONG>(r.right, 1) && y < std::max<LONG>(r.bottom, 1);
}

// A push button's pushed state; the state it had before. A button with a
// pressed picture changes its face, so its place in the parent is painted
// again.
bool SetPushed(HWND button, bool pushed)
{
    bool was = false, repaint = false;
    RECT place{};
    {
        Guard guard(Lock());
        auto w = Find(button);
        if (!w)
            return false;
        was = w->pushed;
        w->pushed = pushed;
        // Both facts are copied out under the lock and used after it is released. Nothing is
        // repainted when the state did not change or there is no pressed picture.
        repaint = was != pushed && w->pressedImage;
        place = w->rect;
    }
    if (repaint)
        InvalidateRect(GetParent(button), &place, FALSE);
    return was;
}

// ---- Edit controls -----------------------------------------------------

struct EditState {
    // A copy of the edit's state at one moment. It does not follow later changes, so it must be
    // read again after the selection or text is altered.
    Text text;
    // ReadEdit delivers these so that start <= end <= text.size(), which lets callers subtract
    // them and cut the text without further checks.
    DWORD start;
    DWORD end;
    UINT limit;
    DWORD style;
};

EditState ReadEdit(HWND edit)
{
    Guard guard(Lock());
    auto w = Find(edit);
    if (!w)
        return {};
    const DWORD size = static_cast<DWORD>(w->text.size());
    // The stored selection may lie beyond the text or run backwards. With 5 characters, a stored 7
    // and 2 become 5 and 2 here, then 2 and 5 after the swap.
    DWORD start = std::min(w->selStart, size);
    DWORD end = std::min(w->selEnd, size);
    if (start > end)
        std::swap(start, end);
    return EditState{w->text, start, end, w->limit, w->style};
}

// Stores the text, collapses the selection to the caret and marks the edit as modified. It does
// not notify, so the caller must follow it with Changed. The caret must lie within the new text.
void WriteEdit(HWND edit, const Text& text, DWORD caret)
{
    Guard guard(Lock());
    auto w = Find(edit);
    if (!w)
        return;
    w->text = text;
    w->selStart = w->selEnd = caret;
    w->modified = true;
}

// Call this only after the text is stored and without holding the lock: the parent may read the
// edit back from within either notification. EN_UPDATE goes before EN_CHANGE, as programs expect.
void Changed(HWND edit)
{
    NotifyParent(edit, EN_UPDATE);
    NotifyParent(edit, EN_CHANGE);
}

// Replaces the selection; false when the limit leaves no room at all.
bool ReplaceSelection(HWND edit, Text insert)
{
    EditState s = ReadEdit(edit);
    // The selected characters are about to go, so they do not count against the limit.
    const size_t kept = s.text.size() - (s.end - s.start);
    if (kept + insert.size() > s.limit) {
        const size_t room = s.limit > kept ? s.limit - kept : 0;
        // The insertion is cut to what fits, not refused. With limit 5, text "abcd", the caret at
        // 4 and "xyz" inserted, kept is 4 and room is 1, so the text becomes "abcdx" with the
        // caret at 5.
        insert.resize(room);
        NotifyParent(edit, EN_MAXTEXT);
        // With a selection the work goes on even when nothing fits, because the selected text
        // still has to be removed.
        if (insert.empty() && s.start == s.end)
            return false;
    }
    Text text = s.text.substr(0, s.start) + insert + s.text.substr(s.end);
    WriteEdit(edit, text, static_cast<DWORD>(s.start + insert.size()));
    Changed(edit);
    return true;
}

char16_t CaseOf(char16_t c, DWORD style)
{
    // Covers ASCII and Latin-1, where the two cases are 32 apart: 0xE9 becomes 0xC9. The signs at
    // 0xF7 and 0xD7 sit among the letters but have no case, and 0xFF is left out because its
    // capital lies outside Latin-1.
    if (style & ES_UPPERCASE) {
        if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            return static_cast<char16_t>(c - 32);
    } else if (style & ES_LOWERCASE) {
        if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            return static_cast<char16_t>(c + 32);
    }
    return c;
}

void EditChar(HWND edit, WCHAR c)
{
    // Handles typed characters only. The digit and case rules are applied here, so text arriving
    // through EM_REPLACESEL does not go through them.
    EditState s = ReadEdit(edit);
    if (s.style & ES_READONLY)
        return;
    // Backspace and Enter are taken before the filters below, which would drop them as control
    // characters.
    if (c == u'\b') {
        if (s.start == s.end) {
            if (s.start == 0)
                return;
            Guard guard(Lock());
            if (auto w = Find(edit)) {
                // With no selection, the character before the caret is selected and then replaced
                // with nothing: "abc" with the caret at 3 selects 2 to 3 and leaves "ab" with the
                // caret at 2. The lock ends with this block, before ReplaceSelection reads the new
                // selection and notifies the parent.
                w->selStart = s.start - 1;
                w->selEnd = s.end;
            }
        }
        ReplaceSelection(edit, Text());
        return;
    }
    if (c == u'\r') {
        if ((s.style & ES_MULTILINE))
            ReplaceSelection(edit, u"\r\n");
        return;
    }
    if (c < 0x20 && !(c == u'\t' && (s.style & ES_MULTILINE)))
        return;
    if ((s.style & ES_NUMBER) && !(c >= u'0' && c <= u'9'))
        return;
    ReplaceSelection(edit, Text(1, CaseOf(c, s.style)));
}

void EditKey(HWND edit, UINT key)
{
    EditState s = ReadEdit(edit);
    const DWORD size = static_cast<DWORD>(s.text.size());
    DWORD caret = s.end;
    switch (key) {
    case VK_DELETE:
        if (s.style & ES_READONLY)
            return;
        // Mirrors Backspace: without a selection, the character after the caret is selected and
        // then removed. At the end of the text there is nothing to delete, so no notification is
        // sent.
        if (s.start == s.end) {
            if (s.end >= size)
                return;
            Guard guard(Lock());
            if (auto w = Find(edit)) {
                w->selStart = s.start;
                w->selEnd = s.end + 1;
            }
        }
        ReplaceSelection(edit, Text());
        return;
    // With a selection, the arrows do not step but collapse it to the matching edge: from 2 to 5,
    // Left puts the caret at 2 and Right at 5. Without one they move by one character and stop at
    // the ends of the text.
    case VK_LEFT: caret = s.start == s.end ? (s.start ? s.start - 1 : 0) : s.start; break;
    case VK_RIGHT: caret = s.start == s.end ? std::min(s.end + 1, size) : s.end; break;
    case VK_HOME: caret = 0; break;
    case VK_END: caret = size; break;
    default: return;
    }
    Guard guard(Lock());
    if (auto w = Find(edit))
        w->selStart = w->selEnd = caret;
}

}  // namespace

LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (CommonMessage(window, message, wParam, &result))
        return result;
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // Without SS_NOTIFY the control is transparent to the mouse, so the hit goes on to the
        // window beneath it.
        return (StyleOf(window) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONUP:
        if (StyleOf(window) & SS_NOTIFY)
            NotifyParent(window, STN_CLICKED);
        return 0;
    case STM_SETICON:
    case STM_SETIMAGE: {
        Guard guard(Lock());
        auto w = Find(window);
        if (!w)
            return 0;
        HANDLE old = w->image;
        // The two messages pack their arguments differently: STM_SETICON has the handle in wParam,
        // while STM_SETIMAGE has the type there and the handle in lParam. The previous handle is
        // returned and not destroyed, so its disposal stays with the caller.
        w->image = reinterpret_cast<HANDLE>(message == STM_SETICON ? wParam : static_cast<WPARAM>(lParam));
        w->imageType = message == STM_SETICON ? IMAGE_ICON : wParam;
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
    case STM_GETIMAGE: {
        Guard guard(Lock());
        auto w = Find(window);
        return w ? reinterpret_cast<LRESULT>(w->image) : 0;
    }
    default:
        return DefProc(window, message, wParam, lParam, true);
    }
}

LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (CommonMessage(window, message, wParam, &result))
        return result;
    // Style and type are read once, before the message is handled. The cases below that test them
    // see the values from when the message arrived.
    const DWORD style = StyleOf(window);
    const DWORD type = ButtonType(style);
    switch (message) {
    case WM_GETDLGCODE:
        switch (type) {
        case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
        default: return DLGC_BUTTON;
        }
    case BM_GETCHECK: {
        Guard guard(Lock());
        auto w = Find(window);
        return w && IsCheckType(type) ? w->check : BST_UNCHECKED;
    }
    case BM_SETCHECK:
        SetCheck(window, static_cast<int>(wParam));
        return 0;
    case BM_GETSTATE: {
        Guard guard(Lock());
        auto w = Find(window);
        if (!w)
            return 0;
        // Check value, pushed and focus are separate bits of one result. A type that has no check
        // contributes 0 for the first part.
        return (IsCheckType(type) ? w->check : 0) | (w->pushed ? BST_PUSHED : 0) |
               (GetFocus() == window ? BST_FOCUS : 0);
    }
    case BM_SETSTATE:
        SetPushed(window, wParam != 0);
        return 0;
    case BM_SETIMAGE: {
        Guard guard(Lock());
        auto w = Find(window);
        if (!w)
            return 0;
        HANDLE old = w->image;
        w->image = reinterpret_cast<HANDLE>(lParam);
        w->imageType = wParam;
        return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE: {
        Guard guard(Lock());
        auto w = Find(window);
        return w ? reinterpret_cast<LRESULT>(w->image) : 0;
    }
    case BM_SETSTYLE: {
        Guard guard(Lock());
        // Only the low word, which holds the button styles, is replaced. The window styles in the
        // high word stay: 0x50010000 with BS_DEFPUSHBUTTON (1) becomes 0x50010001.
        if (auto w = Find(window))
            w->style = (w->style & ~static_cast<DWORD>(0xFFFF)) | static_cast<DWORD>(wParam & 0xFFFF);
        return 0;
    }
    case BM_CLICK:
        if (style & WS_DISABLED)
            return 0;
        // Goes through the same path as a real click. The press must come first, because the
        // release clicks only if the button was pushed; the point 0 of the release passes the test
        // in Inside.
        Deliver(window, WM_LBUTTONDOWN, MK_LBUTTON, 0, true);
        Deliver(window, WM_LBUTTONUP, 0, 0, true);
        return 0;
    case WM_LBUTTONDOWN:
        if (style & WS_DISABLED)
            return 0;
        SetPushed(window, true);
        // With the capture, the release reaches this button even when the pointer has left it, so
        // the pushed state does not stay set.
        SetCapture(window);
        if (type != BS_GROUPBOX)
            SetFocus(window);
        return 0;
    case WM_LBUTTONUP: {
        // The pushed state and the capture are given up before Click runs, so the parent's
        // BN_CLICKED handler finds the button up and the mouse free. Releasing outside the button
        // ends the press without a click.
        const bool wasPushed = SetPushed(window, false);
        if (GetCapture() == window)
            ReleaseCapture();
        if (wasPushed && Inside(window, lParam) && type != BS_GROUPBOX)
            Click(window);
        return 0;
    }
    case WM_KEYUP:
        // The keyboard path does not pass through WM_LBUTTONDOWN, so it makes its own test for a
        // disabled button.
        if (wParam == VK_SPACE && !(style & WS_DISABLED) && type != BS_GROUPBOX)
            Click(window);
        return 0;
    case WM_SETFOCUS:
        if (style & BS_NOTIFY)
            NotifyParent(window, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (style & BS_NOTIFY)
            NotifyParent(window, BN_KILLFOCUS);
        return 0;
    default:
        return DefProc(window, message, wParam, lParam, true);
    }
}

LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (CommonMessage(window, message, wParam, &result))
        return result;
    const DWORD style = StyleOf(window);
    switch (message) {
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
        // Only a multiline edit with ES_WANTRETURN claims all keys. Otherwise the dialog keeps
        // Enter for its default button.
        if ((style & ES_MULTILINE) && (style & ES_WANTRETURN))
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETTEXT: {
        // The text is stored first. The selection is reset afterwards because the old positions
        // belonged to the old text, and modified is cleared because the text was set by a program,
        // not typed.
        DefProc(window, message, wParam, lParam, true);
        RECT place{};
        {
            Guard guard(Lock());
            if (auto w = Find(window)) {
                w->selStart = w->selEnd = 0;
                w->modified = false;
                place = w->rect;
            }
        }
        // An edit keeps no pixels of its own: the new text shows when its
        // place in its parent's picture is painted again, as a program that
        // sets the text of a field it shows expects.
        if (HWND parent = GetParent(window); parent && place.right > place.left && place.bottom > place.top)
            InvalidateRect(parent, &place, FALSE);
        if (!(style & ES_MULTILINE))
            Changed(window);
        return TRUE;
    }
    case EM_GETSEL: {
        EditState s = ReadEdit(window);
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = s.start;
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = s.end;
        // The return value has only 16 bits for each position, so larger ones give -1 while the
        // pointers above still receive the full values. A selection from 3 to 7 returns
        // 0x00070003.
        return (s.start > 0xFFFF || s.end > 0xFFFF) ? -1 : MAKELRESULT(s.start, s.end);
    }
    case EM_SETSEL: {
        Guard guard(Lock());
        auto w = Find(window);
        if (!w)
            return 0;
        const auto size = static_cast<LONG_PTR>(w->text.size());
        // Narrowing to LONG first makes -1 recognisable whether the caller passed it as 32 or 64
        // bits wide.
        LONG_PTR start = static_cast<LONG>(wParam);
        LONG_PTR end = static_cast<LONG>(lParam);
        // A start of -1 removes the selection and leaves the caret at its end.
        if (start == -1) {
            w->selStart = w->selEnd;
            return 0;
        }
        // A negative end means the end of the text, and this must be settled before the swap
        // below. With 5 characters, (0, -1) selects 0 to 5 and (4, 2) selects 2 to 4.
        if (end < 0 || end > size)
            end = size;
        start = std::clamp<LONG_PTR>(start, 0, size);
        if (start > end)
            std::swap(start, end);
        w->selStart = static_cast<DWORD>(start);
        w->selEnd = static_cast<DWORD>(end);
        return 0;
    }
    case EM_SCROLLCARET:
        return TRUE;
    case EM_REPLACESEL:
        // Does not test ES_READONLY: that style stops typing, Delete and WM_CLEAR, but not a
        // program that replaces text through this message.
        ReplaceSelection(window, WideToText(reinterpret_cast<LPCWSTR>(lParam)));
        return 0;
    case EM_LIMITTEXT: {
        Guard guard(Lock());
        // Zero asks for the largest limit. Text already longer than a new limit is not cut here;
        // the limit takes effect when ReplaceSelection next inserts something.
        if (auto w = Find(window))
            w->limit = wParam ? static_cast<UINT>(std::min<WPARAM>(wParam, 0x7FFFFFFE)) : 0x7FFFFFFE;
        return 0;
    }
    case EM_GETLIMITTEXT: {
        Guard guard(Lock());
        auto w = Find(window);
        return w ? w->limit : 0;
    }
    case EM_GETMODIFY: {
        Guard guard(Lock());
        auto w = Find(window);
        return w && w->modified ? TRUE : FALSE;
    }
    case EM_SETMODIFY: {
        Guard guard(Lock());
        if (auto w = Find(window))
            w->modified = wParam != 0;
        return 0;
    }
    case EM_SETREADONLY: {
        Guard guard(Lock());
        if (auto w = Find(window)) {
            if (wParam)
                w->style |= ES_READONLY;
            else
                w->style &= ~static_cast<DWORD>(ES_READONLY);
        }
        return TRUE;
    }
    case WM_CHAR:
        EditChar(window, static_cast<WCHAR>(wParam));
        return 0;
    case WM_KEYDOWN:
        EditKey(window, static_cast<UINT>(wParam));
        return 0;
    case WM_CLEAR:
        if (!(style & ES_READONLY)) {
            EditState s = ReadEdit(window);
            // Without this test an empty selection would still mark the edit as modified and send
            // the change notifications.
            if (s.start != s.end)
                ReplaceSelection(window, Text());
        }
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(window);
        return 0;
    case WM_SETFOCUS:
        NotifyParent(window, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyParent(window, EN_KILLFOCUS);
        return 0;
    default:
        return DefProc(window, message, wParam, lParam, true);
    }
}

}  // namespace stvuser

using namespace stvuser;

namespace {

HWND Item(HWND dialog, int id)
{
    Guard guard(Lock());
    auto w = FindOrFail(dialog);
    if (!w)
        return nullptr;
    // Looks at direct children only and returns the first match, so when several controls share an
    // id the earliest child wins.
    for (HWND child : w->children) {
        auto c = Find(child);
        if (c && static_cast<int>(c->id) == id)
            return child;
    }
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

bool Tabbable(const std::shared_ptr<Window>& w, DWORD need)
{
    // `need` names further style bits that must all be set. With 0, being visible and enabled is
    // enough. A null window is accepted and gives false.
    return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) && (w->style & need) == need;
}

// The controls of a dialog in tab order: a shown child window that is a
// control parent (a property sheet's page) lends its own controls in its
// place, so that Tab moves through the page shown as through the dialog.
void TabOrderOf(const std::shared_ptr<Window>& parent, std::vector<HWND>& list)
{
    // Walks the child lists directly, so the caller must hold the lock for the whole recursion, as
    // GetNextDlgTabItem does.
    for (HWND child : parent->children) {
        const auto w = Find(child);
        if (w && (w->exStyle & WS_EX_CONTROLPARENT)) {
            // A hidden or disabled page is left out together with everything on it. The page
            // window itself is never put in the list.
            if (Tabbable(w, 0))
                TabOrderOf(w, list);
            continue;
        }
        list.push_back(child);
    }
}

}  // namespace

extern "C" {

HWND WINAPI GetDlgItem(HWND dialog, int id)
{
    return Item(dialog, id);
}

int WINAPI GetDlgCtrlID(HWND window)
{
    auto w = FindOrFail(window);
    if (!w)
        return 0;
    Guard guard(Lock());
    // The id has a meaning only for child windows; for others 0 is returned.
    return (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    HWND item = Item(dialog, id);
    return item ? SetWindowTextA(item, text) : FALSE;
}

BOOL WINAPI SetDlgItemTextW(HWND dialog, int id, LPCWSTR text)
{
    HWND item = Item(dialog, id);
    return item ? SetWindowTextW(item, text) : FALSE;
}

UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size)
{
    // Emptied before the lookup, so the caller has a valid empty string even when the item does
    // not exist.
    if (buffer && size > 0)
        buffer[0] = 0;
    HWND item = Item(dialog, id);
    return item ? static_cast<UINT>(GetWindowTextA(item, buffer, size)) : 0;
}

UINT WINAPI GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size)
{
    if (buffer && size > 0)
        buffer[0] = 0;
    HWND item = Item(dialog, id);
    return item ? static_cast<UINT>(GetWindowTextW(item, buffer, size)) : 0;
}

BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    // Large enough for the longest results, "-2147483648" and "4294967295". The value 0xFFFFFFFF
    // gives "-1" when signed and "4294967295" when not.
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof(text), "%d", static_cast<int>(value));
    else
        std::snprintf(text, sizeof(text), "%u", value);
    return SetDlgItemTextA(dialog, id, text);
}

UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    // Set to TRUE only once the whole text has been accepted. Since 0 is returned both for failure
    // and for the text "0", this flag is what tells them apart.
    if (translated)
        *translated = FALSE;
    HWND item = Item(dialog, id);
    if (!item)
        return 0;
    const int length = GetWindowTextLengthW(item);
    // The zero fill keeps the buffer terminated even if the text has become shorter since its
    // length was read.
    std::vector<WCHAR> buffer(static_cast<size_t>(length) + 1, 0);
    GetWindowTextW(item, buffer.data(), length + 1);
    const WCHAR* p = buffer.data();
    while (*p == u' ' || *p == u'\t')
        ++p;
    bool negative = false;
    if (*p == u'-' || *p == u'+') {
        negative = *p == u'-';
        if (negative && !isSigned)
            return 0;
        ++p;
    }
    if (*p < u'0' || *p > u'9')
        return 0;
    uint64_t value = 0;
    while (*p >= u'0' && *p <= u'9') {
        value = value * 10 + static_cast<uint64_t>(*p - u'0');
        // Tested after every digit, so the value before each multiplication fits in 32 bits and
        // the 64-bit arithmetic cannot overflow, however many digits follow.
        if (value > 0xFFFFFFFFull)
            return 0;
        ++p;
    }
    while (*p == u' ' || *p == u'\t')
        ++p;
    // Apart from trailing blanks and tabs nothing may follow the digits: " 12 " is accepted, "12a"
    // is refused.
    if (*p)
        return 0;
    if (isSigned) {
        // The negative range reaches one further than the positive: "-2147483648" is accepted and
        // "2147483648" is not. A negative result is returned in its unsigned form, so "-12" gives
        // 0xFFFFFFF4.
        if ((!negative && value > 0x7FFFFFFFull) || (negative && value > 0x80000000ull))
            return 0;
        if (translated)
            *translated = TRUE;
        return static_cast<UINT>(negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value));
    }
    if (translated)
        *translated = TRUE;
    return static_cast<UINT>(value);
}

BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND item = Item(dialog, id);
    if (!item)
        return FALSE;
    SendMessageW(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id)
{
    HWND item = Item(dialog, id);
    return item ? static_cast<UINT>(SendMessageW(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL WINAPI CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId)
{
    // The matching controls are collected under the lock and the messages are sent after it is
    // released, as the window procedures called may do anything, including changing the list of
    // children.
    std::vector<std::pair<HWND, int>> items;
    {
        Guard guard(Lock());
        auto w = FindOrFail(dialog);
        if (!w)
            return FALSE;
        for (HWND child : w->children)
            if (auto c = Find(child)) {
                const int id = static_cast<int>(c->id);
                if (id >= firstId && id <= lastId)
                    items.emplace_back(child, id);
            }
    }
    if (items.empty()) {
        SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
        return FALSE;
    }
    for (const auto& [item, id] : items)
        SendMessageW(item, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND item = Item(dialog, id);
    return item ? SendMessageA(item, message, wParam, lParam) : 0;
}

LRESULT WINAPI SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND item = Item(dialog, id);
    return item ? SendMessageW(item, message, wParam, lParam) : 0;
}

HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    Guard guard(Lock());
    auto d = FindOrFail(dialog);
    if (!d)
        return nullptr;
    std::vector<HWND> list;
    TabOrderOf(d, list);
    if (previous)
        std::reverse(list.begin(), list.end());
    auto start = std::find(list.begin(), list.end(), control);
    const size_t n = list.size();
    // The search starts after the control, or at the front if the control is null or not in the
    // list. With 4 entries and the control at index 2, it visits 3, 0, 1, 2, so the control comes
    // last and is returned if it is the only tab stop.
    const size_t first = start == list.end() ? 0 : static_cast<size_t>(start - list.begin()) + 1;
    for (size_t k = 0; k < n; ++k) {
        HWND candidate = list[(first + k) % n];
        // Since SetCheck moves WS_TABSTOP with the check, Tab reaches a group of radio buttons at
        // the checked one.
        if (Tabbable(Find(candidate), WS_TABSTOP))
            return candidate;
    }
    return nullptr;
}

HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    if (!FindOrFail(dialog))
        return nullptr;
    if (!control)
        return GetNextDlgTabItem(dialog, nullptr, previous);
    // The group comes from the control's own parent, so this also works for a control on a page
    // inside the dialog. The dialog handle is only checked for being valid.
    std::vector<HWND> group = GroupOf(control);
    if (previous)
        std::reverse(group.begin(), group.end());
    auto at = std::find(group.begin(), group.end(), control);
    if (at == group.end())
        return nullptr;
    const size_t n = group.size();
    const size_t first = static_cast<size_t>(at - group.begin()) + 1;
    Guard guard(Lock());
    for (size_t k = 0; k < n; ++k) {
        HWND candidate = group[(first + k) % n];
        if (Tabbable(Find(candidate), 0))
            return candidate;
    }
    // Reached when no member of the group is both visible and enabled; the caller then stays where
    // it is.
    return control;
}

}  // extern "C"
