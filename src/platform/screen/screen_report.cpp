// The position report: while $STV_JOURNEY_REPORT names a file, every screen
// update writes there what a person sees — each shown top-level window with
// its X window, each visible child with its control id and place, each
// toolbar button with its command — and what the program adds of its own
// (the current tool, the music on the view). Journeys read it to find what
// to click instead of measuring pixels by hand. The file is written beside
// itself and renamed over, so a reader never sees half of it, and only when
// it changed.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "screen/screen.h"
#include "screen/screen_internal.h"
#include "win32/commctrl.h"
#include "win32/text_convert.h"
#include "win32/winuser.h"

namespace {

// Walks the visible windows depth first from the desktop and builds one text record per line, then
// replaces the report file when that text differs from the last one written. StvWriteScreenReport
// drives the pass: it writes the screen and focus lines, then for each top-level window its own
// line and, through ReportChildren, its descendants with their buttons and dropped rows. The
// helpers append to the same string. The path, the last text and the extras callback live in one
// shared state, whose path is filled in by StvScreenReportWanted.
struct ReportState {
    std::string path;
    bool asked = false;
    std::string last;
    void (*extras)(std::string*) = nullptr;
};

ReportState& State()
{
    // Allocated once and never deleted, so the state stays usable even while other static objects
    // are being destroyed at exit.
    static auto* state = new ReportState;
    return *state;
}

std::string Utf8Text(HWND window)
{
    // Holds 511 characters and the terminator; a longer title or edit text is cut there.
    WCHAR text[512] = {};
    GetWindowTextW(window, text, int(sizeof text / sizeof text[0]));
    return StvUtf16ToUtf8(std::u16string_view(text));
}

std::string ClassOf(HWND window)
{
    char name[128] = {};
    GetClassNameA(window, name, int(sizeof name));
    return name;
}

void ReportButtons(HWND bar, const std::string& topId, const RECT& topRect, std::string* out)
{
    const int count = int(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
    POINT origin{0, 0};
    // Button rectangles come in the bar's client coordinates, so the bar's client origin on the
    // screen is the shift that StvReportPlace adds.
    ClientToScreen(bar, &origin);
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        RECT r{};
        // The order matters: the style is read only after TB_GETBUTTON has filled the button.
        // Separators and buttons without a rectangle get no line.
        if (!SendMessageW(bar, TB_GETBUTTON, WPARAM(i), reinterpret_cast<LPARAM>(&button)) ||
            (button.fsStyle & TBSTYLE_SEP) ||
            !SendMessageW(bar, TB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r)))
            continue;
        *out += "button top=" + topId + " bar=" + StvReportHandle(bar) + " command=" + std::to_string(button.idCommand) +
                " state=" + std::to_string(int(button.fsState)) + " rect=" + StvReportPlace(r, origin, topRect) + "\n";
    }
}

// The rows a dropped-down combo box's list shows, each with its item's
// index and text.
void ReportDroppedRows(HWND combo, const std::string& topId, const RECT& topRect, std::string* out)
{
    RECT list{};
    if (!SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) ||
        !SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&list)))
        return;
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    int y = int(list.top) + 1;
    // Rows start one pixel inside the list's border and stop at its bottom border or after the
    // last item. A negative top index ends the loop at once.
    for (LRESULT i = SendMessageW(combo, CB_GETTOPINDEX, 0, 0); i >= 0 && i < count && y < list.bottom - 1; ++i) {
        const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(i), 0);
        // An error length is negative and counts as zero; the extra character leaves room for the
        // terminator.
        std::u16string text(size_t(std::max<LRESULT>(length, 0)) + 1, u'\0');
        SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(std::char_traits<char16_t>::length(text.c_str()));
        // The last row is clipped to the border. With an item height of 16 and a list from 100 to
        // 140, the rows are 101-117, 117-133 and 133-139.
        const RECT row{list.left + 1, y, list.right - 1, std::min<LONG>(y + STV_LISTBOX_ITEM_HEIGHT, list.bottom - 1)};
        *out += "listrow top=" + topId + " list=" + StvReportHandle(combo) + " index=" + std::to_string(i) +
                " rect=" + StvReportPlace(row, POINT{0, 0}, topRect) + " text=" + StvReportQuoted(StvUtf16ToUtf8(text)) +
                "\n";
        y += STV_LISTBOX_ITEM_HEIGHT;
    }
}

void ReportChildren(HWND parent, const std::string& topId, const RECT& topRect, std::string* out)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // Skipping a hidden child also skips everything inside it.
        if (!IsWindowVisible(child))
            continue;
        RECT r{};
        GetWindowRect(child, &r);
        const std::string cls = ClassOf(child);
        *out += "child top=" + topId + " hwnd=" + StvReportHandle(child) + " parent=" + StvReportHandle(parent) +
                " id=" + std::to_string(GetDlgCtrlID(child)) + " class=" + StvReportQuoted(cls) +
                " enabled=" + (IsWindowEnabled(child) ? "1" : "0") + " rect=" + StvReportPlace(r, POINT{0, 0}, topRect) +
                " text=" + StvReportQuoted(Utf8Text(child)) + "\n";
        if (cls == "AfxControlBar")
            ReportButtons(child, topId, topRect, out);
        if (strcasecmp(cls.c_str(), "COMBOBOX") == 0)
            ReportDroppedRows(child, topId, topRect, out);
        // The top-level window's id and rectangle are passed down unchanged, so places at any
        // depth are relative to that window and not to the direct parent.
        ReportChildren(child, topId, topRect, out);
    }
}

}  // namespace

std::string StvReportHandle(const void* handle)
{
    char text[32];
    // Plain hexadecimal without a prefix; a null handle, such as a missing owner or focus, reads
    // 0.
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(handle)));
    return text;
}

std::string StvReportPlace(const RECT& r, POINT shift, const RECT& top)
{
    char text[96];
    // Shift brings the rectangle to screen coordinates and top makes it relative to the window. A
    // button at 5,2,28,24 in a bar at 110,70 under a window at 100,50 gets dx 10 and dy 20, so
    // 15,22,38,44.
    const long dx = long(shift.x) - long(top.left), dy = long(shift.y) - long(top.top);
    std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", long(r.left) + dx, long(r.top) + dy, long(r.right) + dx,
                  long(r.bottom) + dy);
    return text;
}

std::string StvReportQuoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        // Escaping the backslash too keeps a typed backslash and n distinct from a real line
        // break, which is written as those two characters so that a record stays on one line.
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";  // a menu item's shortcut follows it
        else if (c == '\r')
            out += ' ';
        else
            out += c;
    }
    return out + "\"";
}

void StvSetScreenReportExtras(void (*extras)(std::string* out))
{
    State().extras = extras;
}

bool StvScreenReportWanted()
{
    ReportState& state = State();
    // The environment is read on the first call only; later changes have no effect, and an unset
    // variable counts the same as an empty one.
    if (!state.asked) {
        state.asked = true;
        const char* path = std::getenv("STV_JOURNEY_REPORT");
        state.path = path ? path : "";
    }
    return !state.path.empty();
}

void StvWriteScreenReport()
{
    ReportState& state = State();
    if (!StvScreenReportWanted())
        return;
    StvScreen* screen = StvGetScreen();
    const SIZE size = screen->Size();
    std::string text = "screen size=" + std::to_string(size.cx) + "x" + std::to_string(size.cy) + "\n";
    HWND focus = GetFocus();
    HWND active = GetActiveWindow();
    text += "focus hwnd=" + StvReportHandle(focus) + " active=" + StvReportHandle(active) + "\n";
    for (HWND top = GetWindow(GetDesktopWindow(), GW_CHILD); top; top = GetWindow(top, GW_HWNDNEXT)) {
        if (!IsWindowVisible(top))
            continue;
        RECT r{};
        GetWindowRect(top, &r);
        const std::string id = StvReportHandle(top);
        char rect[96];
        // Top-level places are in screen coordinates, unlike those of their children and buttons.
        std::snprintf(rect, sizeof rect, "%ld,%ld,%ld,%ld", long(r.left), long(r.top), long(r.right), long(r.bottom));
        text += "top hwnd=" + id + " xid=" + std::to_string(StvScreenWindowId(top)) +
                " owner=" + StvReportHandle(GetWindow(top, GW_OWNER)) + " class=" + StvReportQuoted(ClassOf(top)) +
                " enabled=" + (IsWindowEnabled(top) ? "1" : "0") + " rect=" + rect +
                " text=" + StvReportQuoted(Utf8Text(top)) + "\n";
        ReportChildren(top, id, r, &text);
    }
    // Extras are added before the comparison, so a change in them alone is enough to rewrite the
    // file.
    if (state.extras)
        state.extras(&text);
    if (text == state.last)
        return;
    // The same directory keeps both names on one file system, which rename needs to replace the
    // old report in one step.
    const std::string beside = state.path + ".new";
    FILE* file = std::fopen(beside.c_str(), "wb");
    if (!file)
        return;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The close comes first in the condition so that it runs even after a short write; it can also
    // report an error that buffering had held back.
    if (std::fclose(file) != 0 || !written || std::rename(beside.c_str(), state.path.c_str()) != 0) {
        std::remove(beside.c_str());
        return;
    }
    // Remembered only after the rename succeeds, so a failed write is tried again at the next
    // update even if nothing on the screen changed.
    state.last = std::move(text);
}
