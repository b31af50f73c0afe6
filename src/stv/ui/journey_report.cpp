#include "stv/ui/journey_report.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mfc/afxdoc.h"
#include "mfc/afxwin.h"
#include "screen/screen.h"
#include "stv/shapetools/smart_shape_handle_item.h"
#include "stv/ui/music_view_services.h"
#include "stv/tools/chord_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "stv/tools/tuplet_tool_proc.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/tentry.h"
#include "velmar/layout/page_spec.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/entry_report_list.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/graphics/gstate.h"
#include "velmar/util/music_window.h"
#include "velmar/view/current_selection.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_mode.h"
#include "win32/menu_item_text.h"
#include "win32/winuser.h"

// Each note or rest the view drew: its layer, its entry number, where in
// the measure it stands (elapsed VDU) and the rectangle its drawing covers,
// on the view.
std::vector<DrawnEntry> DrawnEntriesOf(const IMTREPORTLIST& list)
{
    std::vector<DrawnEntry> drawn;
    for (int32_t i = 0; i < list.GetTrackerCount(); ++i) {
        const IMTRACKER* tracker = list.GetTracker(i);
        if (!tracker || tracker->nonStaffSlot == 1)
            continue;
        for (const ENTREPORT* entry : list.GetEntryReports(tracker->staff, tracker->measure, kEveryReportLayer)) {
            const ERECT e = entry->GetRect();
            if (e.IsEmpty())
                continue;
            // The report keeps its rectangle in sixty-fourths of page units.
            const POINT a = TrackerPageToDevice(*tracker, POINT{e.left / 64, e.top / 64});
            const POINT b = TrackerPageToDevice(*tracker, POINT{e.right / 64, e.bottom / 64});
            drawn.push_back(DrawnEntry{tracker->staff, tracker->measure, int(entry->layer), entry->entryNumber,
                                       int32_t(entry->elapsed), entry->IsNoteEntry(),
                                       RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}});
        }
    }
    return drawn;
}

std::vector<DrawnEntry> DrawnEntries()
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    return list ? DrawnEntriesOf(*list) : std::vector<DrawnEntry>{};
}

namespace journey_report {
namespace {

HWND TopLevelOf(HWND window)
{
    HWND top = window;
    while (top && (GetWindowLongPtrW(top, GWL_STYLE) & WS_CHILD) && GetParent(top))
        top = GetParent(top);
    return top;
}

// Every item of a popup and its submenus, by path of titles ("&File/Save &As...").
void AddMenuItems(HMENU menu, const std::string& path, std::string* out)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
        if (StvIsMenuSeparator(menu, i))
            continue;
        char text[256] = {};
        GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
        // An item's title is its label: its accelerator text after the tab
        // is no part of its path.
        const std::string label(text, std::strcspn(text, "\t"));
        const std::string itemPath = path + "/" + label;
        if (HMENU submenu = GetSubMenu(menu, i)) {
            *out += "menuitem path=" + StvReportQuoted(itemPath) + " submenu=1\n";
            AddMenuItems(submenu, itemPath, out);
            continue;
        }
        *out += "menuitem path=" + StvReportQuoted(itemPath) + " command=" + std::to_string(GetMenuItemID(menu, i)) +
                " grayed=" + ((state & (MF_GRAYED | MF_DISABLED)) ? "1" : "0") +
                " checked=" + ((state & MF_CHECKED) ? "1" : "0") + "\n";
    }
}

void AddMenuBar(std::string* out)
{
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!frame || !frame->GetSafeHwnd())
        return;
    HWND window = frame->GetSafeHwnd();
    HMENU menu = GetMenu(window);
    if (!menu)
        return;
    RECT top{};
    GetWindowRect(window, &top);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const std::vector<RECT> rects = frame->MenuBarItemRects();
    for (size_t i = 0; i < rects.size(); ++i) {
        char text[128] = {};
        GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
        const RECT& r = rects[i];
        *out += "menubar top=" + StvReportHandle(window) + " index=" + std::to_string(i) + " rect=" + StvReportPlace(r, origin, top) +
                " hot=" + (int(i) == frame->MenuBarHotItem() ? "1" : "0") + " text=" + StvReportQuoted(text) + "\n";
        if (HMENU popup = GetSubMenu(menu, int(i)))
            AddMenuItems(popup, text, out);
    }
}

// Where the view stands: its vertical and horizontal scroll positions
// (device pixels), the page in the page box and the score's page count.
std::string ViewScrollFields()
{
    const MusicViewScrollState& scroll = GetMusicViewScrollState();
    return " vscroll=" + std::to_string(scroll.vertScrollPos) + " hscroll=" + std::to_string(scroll.pageBarScrollPos) +
           " page=" + std::to_string(scroll.currentPage) + " pages=" + std::to_string(GetPageCount());
}

// Each note or rest the view drew, so that a click can land on it.
void AddEntries(const IMTREPORTLIST& list, POINT origin, const RECT& topRect, std::string* out)
{
    for (const DrawnEntry& entry : DrawnEntriesOf(list))
        *out += "entry staff=" + std::to_string(entry.staff) + " measure=" + std::to_string(entry.measure) +
                " layer=" + std::to_string(entry.layer) + " number=" + std::to_string(entry.entryNumber) +
                " elapsed=" + std::to_string(entry.elapsed) + " rest=" + (entry.note ? "0" : "1") +
                " rect=" + StvReportPlace(entry.rect, origin, topRect) + "\n";
}

// One handle line: its item kind, whether it is marked, and its square, so
// that a drag can take it.
void AddHandle(const SELECTIONS& item, POINT origin, const RECT& topRect, std::string* out)
{
    const int32_t originX = GlobalGState.GetHardDisplacementX();
    const int32_t originY = GlobalGState.GetHardDisplacementY();
    // A smart shape's handle also tells its shape and which of its handles
    // it is (start, end, a control point ...).
    std::string shapePart;
    if (IsSmartShapeHandleItem(item))
        shapePart = " shape=" + std::to_string(HandleShapeId(item)) + " part=" + std::to_string(GetHandleKind(item, nullptr));
    *out += "handle kind=" + std::to_string(item.itemKind) + " marked=" + (item.marked ? "1" : "0") + shapePart +
            " rect=" + StvReportPlace(item.GetHandleRect(originX, originY), origin, topRect) + "\n";
}

// Each handle shown on the view (a text's, a shape's end, a tuplet's part).
void AddHandles(POINT origin, const RECT& topRect, std::string* out)
{
    for (int32_t i = NextSelectionIndex(-1, false, true); i >= 0; i = NextSelectionIndex(i, false, true)) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (item && item->IsVisible() && item->IsInMusicWindow())
            AddHandle(*item, origin, topRect, out);
    }
    // The chord tool's symbols and fretboards by what they stand for: which
    // chord each square belongs to, so that a click can reach it.
    for (int32_t i = NextSelectionIndex(-1, false, true); i >= 0; i = NextSelectionIndex(i, false, true)) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (item && item->valid && item->itemKind == kChordAssignTag && item->IsInMusicWindow())
            *out += "chord staff=" + std::to_string(item->staff) + " measure=" + std::to_string(item->measure) +
                    " index=" + std::to_string(item->keyLow) +
                    " fretboard=" + (ChordItemRole(*item) == kChordHandleFretboard ? "1" : "0") + " marked=" + (item->marked ? "1" : "0") + " rect=" +
                    StvReportPlace(item->GetHandleRect(GlobalGState.GetHardDisplacementX(),
                                                       GlobalGState.GetHardDisplacementY()),
                                   origin, topRect) +
                    "\n";
    }
    // The tuplet tool keeps its handles in a list of its own.
    if (GetCurrentToolID() == STID_Tuplet) {
        SelectionList& tuplets = GetTupletToolGlobals().selection;
        for (SELECTIONS* item = tuplets.Next(nullptr, false, true); item; item = tuplets.Next(item, false, true))
            if (item->IsVisible() && item->IsInMusicWindow())
                AddHandle(*item, origin, topRect, out);
    }
}

void AddView(std::string* out)
{
    HWND frame = GetMusicWindowItem(kMusicWindowFrameItem);
    HWND view = GetMusicWindowItem(kMusicViewItem);
    if (!frame || !view || !IsWindow(view))
        return;
    HWND top = TopLevelOf(view);
    RECT topRect{};
    GetWindowRect(top, &topRect);
    RECT client{};
    GetClientRect(view, &client);
    POINT origin{0, 0};
    ClientToScreen(view, &origin);
    char zoom[32];
    std::snprintf(zoom, sizeof zoom, "%g", double(GetCurrentViewPercent()));
    *out += "view top=" + StvReportHandle(top) + " frame=" + StvReportHandle(frame) + " hwnd=" + StvReportHandle(view) +
            " mode=" + std::to_string(GetWindowViewMode(frame)) + " zoom=" + zoom + " rect=" + StvReportPlace(client, origin, topRect) +
            ViewScrollFields() + " paints=" + std::to_string(GetMusicViewPaints().count) +
            " painted=" + std::to_string(GetMusicViewPaints().lastMode) + "\n";
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list)
        return;
    for (int32_t i = 0; i < list->GetTrackerCount(); ++i) {
        const IMTRACKER* tracker = list->GetTracker(i);
        RECT r{};
        if (!tracker || tracker->nonStaffSlot == 1 || !GetTrackerDeviceRect(*tracker, &r))
            continue;
        const size_t entries = list->GetEntryReports(tracker->staff, tracker->measure, kEveryReportLayer).size();
        *out += "cell staff=" + std::to_string(tracker->staff) + " measure=" + std::to_string(tracker->measure) +
                " system=" + std::to_string(tracker->system) + " page=" + std::to_string(tracker->page) +
                " entries=" + std::to_string(entries) + " rect=" + StvReportPlace(r, origin, topRect) + "\n";
    }
    AddEntries(*list, origin, topRect, out);
    AddHandles(origin, topRect, out);
}

// The text caret while one is shown (a text being typed): its window and
// its place, relative to that window's top-level window.
void AddCaret(std::string* out)
{
    HWND owner = StvGetCaretWindow(nullptr, nullptr);
    POINT at{0, 0};
    if (!owner || !StvIsCaretShown() || !GetCaretPos(&at))
        return;
    HWND top = TopLevelOf(owner);
    RECT topRect{};
    GetWindowRect(top, &topRect);
    POINT origin{0, 0};
    ClientToScreen(owner, &origin);
    *out += "caret hwnd=" + StvReportHandle(owner) + " rect=" + StvReportPlace(RECT{at.x, at.y, at.x + 1, at.y + 1}, origin, topRect) +
            "\n";
}

struct HandledCommands {
    unsigned count = 0;
    unsigned last = 0;
};

HandledCommands& Handled()
{
    static HandledCommands handled;
    return handled;
}

// When playback last started, on the monotonic clock (ms); 0 before.
int64_t& PlaybackStartedMs()
{
    static int64_t started = 0;
    return started;
}

// What is selected: the current region of measures and staff slots (empty
// when nothing is), and the notes of the entry that note entry selected.
void AddSelection(std::string* out)
{
    EREGION region;
    GetCurERegion(&region, false);
    const bool empty = IsCurERegionEmpty();
    *out += std::string("selection empty=") + (empty ? "1" : "0");
    if (!empty)
        *out += " list=" + std::to_string(region.GetIUList()) + " startslot=" + std::to_string(region.GetStartSlot()) +
                " startmeasure=" + std::to_string(region.GetStartMeas()) +
                " endslot=" + std::to_string(region.GetEndSlot()) + " endmeasure=" + std::to_string(region.GetEndMeas());
    *out += "\n";
    const NoteSelection& notes = GetNoteSelection();
    *out += "notes entry=" + std::to_string(notes.entryNumber) + " mask=" + std::to_string(notes.mask) + "\n";
}

void AddExtras(std::string* out)
{
    *out += "tool current=" + std::to_string(GetCurrentToolID()) + "\n";
    *out += "command handled=" + std::to_string(Handled().count) + " last=" + std::to_string(Handled().last) + "\n";
    char text[256] = {};
    const bool undo = GetUndoMenuText(text, int32_t(sizeof text), 0);
    *out += std::string("undo available=") + (undo ? "1" : "0") + " text=" + StvReportQuoted(text) + "\n";
    text[0] = 0;
    const bool redo = GetRedoMenuText(text, int32_t(sizeof text), 0);
    *out += std::string("redo available=") + (redo ? "1" : "0") + " text=" + StvReportQuoted(text) + "\n";
    AddSelection(out);
    AddMenuBar(out);
    AddView(out);
    AddCaret(out);
    if (PlaybackStartedMs() != 0)
        *out += "playback started=" + std::to_string(PlaybackStartedMs()) + "\n";
}

}  // namespace
}  // namespace journey_report

void NoteFrameCommandHandled(unsigned id)
{
    ++journey_report::Handled().count;
    journey_report::Handled().last = id;
}

void InstallJourneyReport()
{
    if (StvScreenReportWanted())
        StvSetScreenReportExtras(journey_report::AddExtras);
}

void NotePlaybackStarted()
{
    using namespace std::chrono;
    journey_report::PlaybackStartedMs() =
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
