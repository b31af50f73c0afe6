/*
 * Runs a narrow child window at the left of the music whose handles drag a baseline up and down.
 * The baseline's distance from the middle of the staff is the sum of offsets over levels: 0, -1
 * and -2 are stored in baseline records, -3 only in the object. Open makes the window, Attach
 * binds it to a tracker and places it, and the window procedure hands its messages to
 * HandleMessage, where a drag changes one level through AdjustLevel inside one undo edit. The y
 * methods depend on scale, placedYBase and windowRect, which Attach sets together, so handles,
 * feedback line and window agree only while these three match.
 */
#include "stv/markingtools/base_line_window.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "stv/tools/stavio_tool.h"
#include "velmar/db/current_state.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/layout/view_mode.h"
#include "velmar/records/baseline_records.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/page_device_rect.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/settings/texture_settings.h"
#include "velmar/services/progress_services.h"
#include "velmar/services/view_services.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/format_measurement.h"
#include "velmar/util/locale_helpers.h"
#include "velmar/util/main_window.h"
#include "velmar/util/mouse_capture.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/music_window.h"
#include "velmar/view/selection_list.h"
#include "mfc/afxwin.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

BaseLineWindow ExprAboveBaseLineWindow;
BaseLineWindow ExprBelowBaseLineWindow;
BaseLineWindow ChordBaseLineWindow;
BaseLineWindow LyricBaseLineWindow;

namespace {

// The program's message that tells the music view a strip took the mouse.
constexpr UINT kBaselineClickMessage = 32006;
// The MFC frame message WM_SETMESSAGESTRING and its idle text id AFX_IDS_IDLEMESSAGE, spelled out
// as numbers; ClearStatus sends them to put the frame's ready text back.
constexpr UINT kSetMessageString = 0x0362;
constexpr WPARAM kIdleMessageString = 0xE001;
constexpr int kStripHandleIcon = 152;
constexpr int kHighlightIcon = 153;
constexpr int kGrabbedIcon = 154;
constexpr int kLevelNameStrings = IDS_LEVEL_NAME_FIRST;  // 10704 level 0 ... 10707 level -3
constexpr int kTotalString = IDS_TOTAL;
constexpr size_t kStatusSize = 256;
constexpr int kStripClassString = 2006;
constexpr int kBaselineMenu = 15000;
constexpr int kBaselineSubmenu = 78;
constexpr int kRelinkCommand = CTX_BASELINE_RELINK;
constexpr int kUnlinkCommand = CTX_BASELINE_UNLINK;

// Looks the tracker up by index on every call, so no pointer into the report list is kept between
// messages. Null without a current list, which the callers must check.
const IMTRACKER* StripTracker(int32_t index)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    return list ? list->GetTracker(index) : nullptr;
}

// The strip's levels stand at its staff's scale as the view shows it.
float StripScale(const IMTRACKER& cell)
{
    // A staff scale of 0 counts as not set and is taken as 100 percent.
    return ScaleAtViewZoom(cell.staffScale != 0.0f ? cell.staffScale : 100.0f);
}

// A text of the resource library.
std::string ResourceText(int id)
{
    char text[260] = {};
    const char* loaded = LoadResString(id, text, int(sizeof text));
    return loaded ? std::string(loaded) : std::string();
}

// LoadStringA gives 0 for a string the program does not hold, so a missing id yields an empty
// text, which StripClassName uses as its cue for the fallback name.
std::string ProgramString(int id)
{
    char text[260] = {};
    const int length = LoadStringA(GetModuleHandleA(nullptr), UINT(id), text, sizeof text);
    return std::string(text, size_t(std::max(length, 0)));
}

// The strip's class: registered by the program at start-up; a run without
// the program (tests) registers it on first use.
std::string StripClassName()
{
    std::string name = ProgramString(kStripClassString);
    if (name.empty())
        name = "StvBase";
    WNDCLASSA existing{};
    // Registering a name twice in one module fails, so the class is only made when the lookup
    // finds none.
    if (!GetClassInfoA(GetModuleHandleA(nullptr), name.c_str(), &existing)) {
        WNDCLASSA record{};
        record.style = CS_SAVEBITS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        record.lpfnWndProc = BaseLineWindowProc;
        // Room for one pointer at offset 0 of each window: the BaseLineWindow that owns it.
        // Reading or writing that slot fails on a class registered without these extra bytes.
        record.cbWndExtra = sizeof(LONG_PTR);
        record.hInstance = GetModuleHandleA(nullptr);
        record.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        // Win32 wants a system colour index plus one when it stands in for a brush handle.
        record.hbrBackground = reinterpret_cast<HBRUSH>(intptr_t(COLOR_WINDOW + 1));
        record.lpszClassName = name.c_str();
        RegisterClassA(&record);
    }
    return name;
}

// The system and staff of a level: -2 the tracker's system and staff, -1
// the staff, 0 the document; false for any other level.
bool LevelKey(const IMTRACKER* tracker, int32_t level, int16_t* system, int16_t* staff)
{
    *system = 0;
    *staff = 0;
    // The keys get narrower as the level goes down. For a tracker in system 2 on staff 3, level 0
    // gives (0, 0), level -1 gives (0, 3) and level -2 gives (2, 3). Level -3 has no record and
    // ends in the default case.
    switch (level) {
    case -2:
        if (!tracker)
            return false;
        *system = tracker->system;
        *staff = tracker->staff;
        return true;
    case -1:
        if (!tracker)
            return false;
        *staff = tracker->staff;
        return true;
    case 0: return true;
    default: return false;
    }
}

// In page view, a strip that ends at or left of its page's left edge
// stands on the desk around the page.
bool StripStandsOnDesk(const RECT& strip, int16_t page)
{
    RECT pageRect{0, 0, 0, 0};
    return GetCurrentViewMode() == kPageViewMode && GetPageDeviceRect(page, &pageRect) && strip.right <= pageRect.left;
}

StavioTool* CurrentTool()
{
    return ToolTable::FindTool(GetToolManager().GetCurrentTool());
}

}  // namespace

// The undo id that a drag of this baseline kind passes to StartUndoEdit; kinds not listed share
// 5316.
int32_t GetBaselineDragUndoId(int16_t kind)
{
    switch (kind) {
    case 1010: return 5245;
    case 1011: return 57548;
    case 1012: return 57549;
    case 1013: return 5246;
    default: return 5316;
    }
}

BaseLineWindow::~BaseLineWindow()
{
    Close();
}

// Can be called again on an open strip: the window is then kept and only the state and the
// placement change. The first handle is not used. A width of 0 or less becomes 12, which also
// keeps the division in LevelUnderPoint from meeting a zero divisor.
bool BaseLineWindow::Open(HWND, HWND parent, int32_t tracker, int16_t baselineKind, bool verseFlag,
                          int32_t width, uint16_t number)
{
    kind = baselineKind;
    trackerIndex = tracker;
    verse = verseFlag;
    verseNumber = number;
    iconWidth = width > 0 ? width : 12;
    parentWindow = parent;
    grabbedLevel = kNoLevel;
    highlightedLevel = kNoLevel;
    if (!window) {
        const std::string name = StripClassName();
        // `this` travels as the creation parameter, so the window procedure can store it in slot 0
        // and call AdoptWindow before CreateWindowExA returns.
        window = CreateWindowExA(0, name.c_str(), "", WS_CHILD | WS_VISIBLE, 0, 0, iconWidth + 6, iconHeight, parent,
                                 nullptr, GetModuleHandleA(nullptr), this);
        // Fills the slot when the class's own procedure did not do so during creation.
        if (window && GetWindowLongPtrA(window, 0) == 0)
            SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(this));
    }
    Attach(tracker, true);
    return true;
}

// Does nothing on a strip that is already closed, so the destructor may follow an explicit call.
void BaseLineWindow::Close()
{
    if (!window)
        return;
    // The capture is given back while the window still exists.
    if (captured)
        EndMouseCapture(previousCapture, &captured);
    HWND closing = window;
    // The member and the slot are cleared before DestroyWindow, because that call sends further
    // messages; with both empty they go to DefWindowProcA and not to an object that is shutting
    // down.
    window = nullptr;
    SetWindowLongPtrA(closing, 0, 0);
    DestroyWindow(closing);
    windowRect = RECT{0, 0, 0, 0};
}

// Called from WM_CREATE. Without it `window` would still be null for messages sent during
// creation, and the procedure's handle check would turn them away from HandleMessage.
void BaseLineWindow::AdoptWindow(HWND made)
{
    window = made;
}

void BaseLineWindow::SetHighlight(int32_t level)
{
    if (!window)
        return;
    highlightedLevel = level;
    Paint();
}

// Gives the strip's place in the parent for a device y base, without moving anything; the
// rectangle is all zero when the tracker is missing. Height depends on the level values, so a drag
// can change it.
void BaseLineWindow::ComputeRect(RECT* rect, int32_t base) const
{
    const IMTRACKER* tracker = StripTracker(trackerIndex);
    *rect = RECT{0, 0, 0, 0};
    if (!tracker)
        return;
    // The conversions below run at the strip's own scale, not at whatever scale the global state
    // holds at the time.
    StGStateScales kept(scale, false);
    const int32_t width = iconWidth + 6;
    // The staff as the view shows it, at the view's zoom.
    const int32_t staffTop = tracker->DevStaffY(base);
    const int32_t staffBottom = tracker->DevBottomLineY(base);
    const int32_t reference = (staffTop + staffBottom) / 2;
    const int32_t distance = std::abs(staffBottom - staffTop);
    // The strip reaches at least two staff heights up and one down from the staff's middle, and
    // further when a handle stands further out. With staff lines at 100 and 140 the middle is 120
    // and the distance 40, so with small offsets and an iconHeight of 12 the strip runs from 120 -
    // 80 - 6 - 1 = 33 to 120 + 40 + 6 + 2 = 168.
    const int32_t up = std::max(2 * distance, GlobalGState.VvpuToDevY(GetMaxPartialSum()));
    const int32_t down = std::max(distance, -GlobalGState.VvpuToDevY(GetMinPartialSum()));
    RECT client{0, 0, 0, 0};
    if (parentWindow)
        GetClientRect(parentWindow, &client);
    rect->left = client.left;
    // In page view the strip stands on the desk just left of the page
    // while the view shows room there, never over the page's music.
    RECT pageRect{0, 0, 0, 0};
    // With a width of 18, a page edge at 50 puts the strip at 32 to 50; a page edge at 10 would
    // give -8, so the strip stays at the client's left edge.
    if (GetCurrentViewMode() == kPageViewMode && GetPageDeviceRect(tracker->page, &pageRect))
        rect->left = std::max(client.left, pageRect.left - width);
    rect->right = rect->left + width;
    rect->top = reference - up - iconHeight / 2 - 1;
    rect->bottom = reference + down + iconHeight / 2 + 2;
}

// Sets scale and y base before ComputeRect, which reads the scale. An unchanged index is skipped
// unless `force` is set; callers force it when offsets, zoom or scroll may have moved the strip.
// When the tracker is missing, scale and page keep their old values and the rectangle becomes
// empty. MoveWindow does not repaint, since Paint follows, and any highlight is dropped.
void BaseLineWindow::Attach(int32_t tracker, bool force)
{
    if (!force && tracker == trackerIndex)
        return;
    trackerIndex = tracker;
    if (const IMTRACKER* cell = StripTracker(tracker)) {
        scale = StripScale(*cell);
        page = cell->page;
    }
    placedYBase = GlobalGState.GetDeviceYBase();
    ComputeRect(&windowRect, placedYBase);
    if (window)
        MoveWindow(window, windowRect.left, windowRect.top, windowRect.right - windowRect.left,
                   windowRect.bottom - windowRect.top, FALSE);
    highlightedLevel = kNoLevel;
    if (window)
        Paint();
}

void BaseLineWindow::Follow(int32_t tracker)
{
    if (!window || tracker < 0)
        return;
    const IMTRACKER* cell = StripTracker(tracker);
    // Same tracker and same scale: the rectangle is computed with the present y base and compared
    // with the placed one, so an unmoved strip is neither moved nor repainted. A scroll alone
    // changes the rectangle and leads to Attach.
    if (tracker == trackerIndex && (!cell || StripScale(*cell) == scale)) {
        RECT now{0, 0, 0, 0};
        ComputeRect(&now, GlobalGState.GetDeviceYBase());
        if (std::memcmp(&now, &windowRect, sizeof now) == 0)
            return;
    }
    Attach(tracker, true);
}

// The offset of one level in VVPU. Level 0 falls back to defaultOffset when no record exists, the
// other record levels to 0.
int32_t BaseLineWindow::GetLevelValue(int32_t level) const
{
    if (level == -3)
        return windowOffset;
    int16_t system = 0;
    int16_t staff = 0;
    if (!LevelKey(StripTracker(trackerIndex), level, &system, &staff))
        return 0;
    const int32_t missing = level == 0 ? defaultOffset : 0;
    if (verse) {
        LyricBaseline record;
        return FindLyricBaseline(&record, kind, system, staff, int16_t(verseNumber)) >= 0 ? record.offset : missing;
    }
    Baseline record;
    return LoadBaseline(&record, kind, system, staff) ? record.offset : missing;
}

// Adds `delta` to one level and stores it; a kindOverride of 0 means the strip's own kind. A
// missing record starts from the same fallback GetLevelValue reports, so the first drag goes on
// from where the handle is shown: with a defaultOffset of 30 and a delta of 4, the new record
// holds 34.
void BaseLineWindow::AdjustLevel(int32_t level, int32_t delta, int16_t kindOverride)
{
    if (level == -3) {
        windowOffset += delta;
        return;
    }
    const int16_t recordKind = kindOverride != 0 ? kindOverride : kind;
    int16_t system = 0;
    int16_t staff = 0;
    if (!LevelKey(StripTracker(trackerIndex), level, &system, &staff))
        return;
    const int32_t missing = level == 0 ? defaultOffset : 0;
    if (verse) {
        LyricBaseline record;
        if (FindLyricBaseline(&record, recordKind, system, staff, int16_t(verseNumber)) < 0) {
            record.offset = missing;
            record.lyricNumber = int16_t(verseNumber);
        }
        record.offset += delta;
        SaveLyricBaseline(record, recordKind, system, staff, int16_t(verseNumber), false);
        return;
    }
    Baseline record;
    if (!LoadBaseline(&record, recordKind, system, staff))
        record.offset = missing;
    record.offset += delta;
    SaveBaseline(record, recordKind, system, staff, false);
}

int32_t BaseLineWindow::GetTotal() const
{
    int32_t total = 0;
    for (int32_t level = 0; level >= kLowestLevel; --level)
        total += GetLevelValue(level);
    return total;
}

// The highest point any handle reaches, never below 0 because the search starts there. Offsets 20,
// -5, 10, 0 give the running sums 20, 15, 25, 25, so the result is 25 and GetMinPartialSum gives
// 0.
int32_t BaseLineWindow::GetMaxPartialSum() const
{
    int32_t sum = 0;
    int32_t best = 0;
    for (int32_t level = 0; level >= kLowestLevel; --level) {
        sum += GetLevelValue(level);
        best = std::max(best, sum);
    }
    return best;
}

int32_t BaseLineWindow::GetMinPartialSum() const
{
    int32_t sum = 0;
    int32_t least = 0;
    for (int32_t level = 0; level >= kLowestLevel; --level) {
        sum += GetLevelValue(level);
        least = std::min(least, sum);
    }
    return least;
}

int32_t BaseLineWindow::GetBaselineDeviceY() const
{
    if (!StripTracker(trackerIndex))
        return 0;
    StGStateScales kept(scale, false);
    // Offsets count upwards while device y grows downwards, hence the subtraction.
    return StaffReferenceY() - GlobalGState.VvpuToDevY(GetTotal());
}

int32_t BaseLineWindow::StaffReferenceY() const
{
    const IMTRACKER* tracker = StripTracker(trackerIndex);
    if (!tracker)
        return 0;
    // Uses the y base of the last Attach, not the present one, so that the result fits windowRect
    // even if the view has scrolled since.
    return (tracker->DevStaffY(placedYBase) + tracker->DevBottomLineY(placedYBase)) / 2;
}

int32_t BaseLineWindow::GetBaselinePageY() const
{
    StGStateScales kept(scale, false);
    // Back to the page with the base the device point was found with.
    const StGStatePlacement placement;
    // GetBaselineDeviceY works with placedYBase; converting back with another base would shift the
    // page position by the scroll between the two.
    GlobalGState.SetDeviceYBase(placedYBase);
    return int32_t(GlobalGState.DevToPageYf(float(GetBaselineDeviceY())));
}

// The y of a handle inside the strip's window. It adds up the levels from 0 down to this one, so a
// change at one level also moves the handles of the levels below it.
int32_t BaseLineWindow::GetHandleY(int32_t level) const
{
    if (!StripTracker(trackerIndex))
        return 0;
    StGStateScales kept(scale, false);
    const int32_t reference = StaffReferenceY();
    int32_t sum = 0;
    for (int32_t at = 0; at >= level; --at)
        sum += GetLevelValue(at);
    return reference - GlobalGState.VvpuToDevY(sum) - windowRect.top;
}

int32_t BaseLineWindow::LevelUnderPoint(POINT point) const
{
    // Each level has a column one pixel wider than its icon. With an iconWidth of 12, x 0 to 12
    // gives level 0 and x 13 to 25 gives level -1. The result is not limited to existing levels;
    // IsOnHandle rejects those below kLowestLevel.
    return -(point.x / (iconWidth + 1));
}

bool BaseLineWindow::IsOnHandle(POINT point, int32_t level) const
{
    if (level > 0 || level < kLowestLevel)
        return false;
    return std::abs(point.y - (GetHandleY(level) + iconHeight / 2)) <= iconHeight / 2;
}

// Joins name and value of each level and then the total, with the grabbed level in parentheses.
// Ends early with the text so far when AppendTextBounded returns anything but 0.
std::string BaseLineWindow::BuildStatusText(int32_t grabbed) const
{
    char buffer[kStatusSize] = {};
    const auto value = [](int32_t vvpu) {
        std::string text;
        FormatMeasurement(kUnitCurrent, &text, double(vvpu), 5, false);
        // LocalizeDecimalPoint changes the text in place, so it gets a writable copy with its own
        // terminator.
        std::vector<char> localized(text.begin(), text.end());
        localized.push_back('\0');
        LocalizeDecimalPoint(localized.data());
        return std::string(localized.data());
    };
    for (int32_t level = 0; level >= kLowestLevel; --level) {
        std::string piece;
        if (level == grabbed)
            piece += "(";
        // The name ids go up as the levels go down: level -2 reads 10704 + 2 = 10706.
        piece += ResourceText(kLevelNameStrings - level);
        piece += ": ";
        piece += value(GetLevelValue(level));
        if (level == grabbed)
            piece += ")";
        piece += ", ";
        if (AppendTextBounded(buffer, sizeof buffer, piece.c_str()) != 0)
            return buffer;
    }
    const std::string total = ResourceText(kTotalString) + value(GetTotal());
    AppendTextBounded(buffer, sizeof buffer, total.c_str());
    return buffer;
}

void BaseLineWindow::ShowStatus(int32_t grabbed)
{
    const std::string text = BuildStatusText(grabbed);
    SetStatusText(0, "%s", text.c_str());
}

void BaseLineWindow::ClearStatus()
{
    if (CWnd* frame = GetMainWindow())
        SendMessageA(frame->GetSafeHwnd(), kSetMessageString, kIdleMessageString, 0);
    SetStatusText(0, nullptr);
}

// Draws a dotted line across the music view at the height of `total`. It inverts the screen, so a
// second call with the same total and placement removes it; every draw during a drag needs that
// matching call. The total is a parameter so that the old line can be removed by its old value.
void BaseLineWindow::DrawFeedbackLine(int32_t total) const
{
    HWND view = GetMusicWindowItem(kMusicViewItem);
    if (!view)
        return;
    if (!StripTracker(trackerIndex))
        return;
    StGStateScales kept(scale, false);
    const int32_t reference = StaffReferenceY();
    const int32_t y = reference - GlobalGState.VvpuToDevY(total);
    RECT client{0, 0, 0, 0};
    GetClientRect(view, &client);
    HDC dc = GetDC(view);
    if (!dc)
        return;
    HPEN pen = CreatePen(PS_DOT, 1, GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ old = SelectObject(dc, pen);
    const int oldMode = SetROP2(dc, R2_NOT);
    // Keeps the gaps between the dots untouched; only the dots are inverted.
    SetBkMode(dc, TRANSPARENT);
    MoveToEx(dc, 0, y, nullptr);
    LineTo(dc, client.right, y);
    SetROP2(dc, oldMode);
    SelectObject(dc, old);
    DeleteObject(pen);
    ReleaseDC(view, dc);
}

// UpdateWindow sends WM_PAINT at once, so the handles follow the mouse during a drag and do not
// wait for the message queue to empty.
void BaseLineWindow::Paint()
{
    if (!window)
        return;
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

LRESULT BaseLineWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    // TRUE stops further cursor handling, so the arrow set here stays.
    case WM_SETCURSOR: SetCursor(LoadCursorA(nullptr, IDC_ARROW)); return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        if (dc) {
            RECT client{0, 0, 0, 0};
            GetClientRect(window, &client);
            // Beside the page the strip is part of the desk: only its
            // handles show, not a panel of paper of its own.
            if (StripStandsOnDesk(windowRect, page)) {
                HBRUSH desk = CreateSolidBrush(GetBackgroundSettings().colour);
                FillRect(dc, &client, desk);
                DeleteObject(desk);
            }
            for (int32_t level = 0; level >= kLowestLevel; --level) {
                int icon = kStripHandleIcon;
                if (level == highlightedLevel)
                    icon = kHighlightIcon;
                // The levels below the grabbed one move along with it and show the same icon: with
                // -1 grabbed, -2 and -3 look grabbed too. This test comes last and so wins over
                // the highlight.
                if (grabbedLevel != kNoLevel && level <= grabbedLevel)
                    icon = kGrabbedIcon;
                // With an iconWidth of 12 the strip is 18 wide: level 0 starts at 1 and ends at
                // 13, while level -1 would run from 14 to 26 and is skipped by the width test
                // below.
                const int x = -level * (iconWidth + 1) + 1;
                const int y = GetHandleY(level) - iconHeight / 2;
                // A handle the strip's width cannot hold whole is left out
                // rather than shown cut at the strip's edge.
                if (x + iconWidth > client.right)
                    continue;
                // The handles are icons of the strip's own size, not of
                // the system's icon size.
                if (HICON image = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(icon)))
                    DrawIconEx(dc, x, y, image, iconWidth, iconHeight, 0, nullptr, DI_NORMAL);
                else {
                    // Stands in for an icon that cannot be loaded, so the handle can still be
                    // seen.
                    const RECT box{x, y, x + iconWidth, y + iconHeight};
                    FillRect(dc, &box, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
                }
            }
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_MOUSEMOVE: {
        // No drag is on: only the highlight follows the mouse, and it is repainted only when it
        // changes.
        if (grabbedLevel == kNoLevel) {
            const int32_t level = LevelUnderPoint(point);
            const int32_t wanted = IsOnHandle(point, level) ? level : kNoLevel;
            if (wanted != highlightedLevel)
                SetHighlight(wanted);
            return 0;
        }
        const int32_t before = GetTotal();
        int32_t delta = 0;
        {
            StGStateScales kept(scale, false);
            // Moving up gives a positive delta, matching offsets that count upwards. When the
            // result is 0, lastPoint stays as it is, so very small moves add up until they make a
            // whole unit.
            delta = GlobalGState.DevToVvpuY(lastPoint.y - point.y);
        }
        if (delta == 0)
            return 0;
        // The old line has to go before AdjustLevel and Attach, while the placement it was drawn
        // with still holds.
        DrawFeedbackLine(before);
        AdjustLevel(grabbedLevel, delta);
        RECT moved{};
        ComputeRect(&moved, placedYBase);
        POINT now = point;
        if (std::memcmp(&moved, &windowRect, sizeof moved) != 0) {
            // Mouse points are relative to the strip, so they must be corrected when the strip
            // itself moves, or the next delta would include that move. With the top going from 100
            // to 90 the shift is -10, and a point at 50 becomes 60, the same place on screen. The
            // shift is taken before Attach overwrites windowRect.
            const int32_t shift = moved.top - windowRect.top;
            Attach(trackerIndex, true);
            now.y -= shift;
        }
        DrawFeedbackLine(before + delta);
        Paint();
        lastPoint = now;
        ShowStatus(grabbedLevel);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        // The music view is told of every press in the strip, also one that misses the handles.
        if (HWND view = GetMusicWindowItem(kMusicViewItem))
            SendMessageA(view, kBaselineClickMessage, 0, 0);
        lastPoint = point;
        const int32_t level = LevelUnderPoint(point);
        if (!IsOnHandle(point, level))
            return 0;
        grabbedLevel = level;
        BeginMouseCapture(window, &previousCapture, &captured);
        DrawFeedbackLine(GetTotal());
        Paint();
        ShowStatus(grabbedLevel);
        // The edit stays open until the button goes up, so all AdjustLevel calls of the drag fall
        // into one undo step.
        StartUndoEdit(GetBaselineDragUndoId(kind), 0, 0, nullptr, 0, nullptr);
        if (StavioTool* tool = CurrentTool())
            tool->SendBaselineDragBegin();
        return 0;
    }
    case WM_LBUTTONUP: {
        if (grabbedLevel == kNoLevel)
            return 0;
        // Removes the last feedback line; it relies on the total still being the one that line was
        // drawn with.
        DrawFeedbackLine(GetTotal());
        grabbedLevel = kNoLevel;
        Paint();
        // The edit is closed before the tool is told, the selection is cleared and the views are
        // updated, so these run on the finished change.
        EndUndoEdit(0, 0);
        ClearStatus();
        EndMouseCapture(previousCapture, &captured);
        if (StavioTool* tool = CurrentTool())
            tool->SendBaselineDragEnd();
        ClearSelections(true);
        UpdateDocumentViews(0);
        return 0;
    }
    case WM_RBUTTONUP: {
        if (HWND view = GetMusicWindowItem(kMusicViewItem))
            SendMessageA(view, kBaselineClickMessage, 0, 0);
        const int32_t level = LevelUnderPoint(point);
        // Only the document and staff levels have a menu.
        if ((level != 0 && level != -1) || !IsOnHandle(point, level))
            return 0;
        HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kBaselineMenu));
        HMENU sub = menu ? GetSubMenu(menu, kBaselineSubmenu) : nullptr;
        int command = 0;
        if (sub) {
            POINT screen = point;
            ClientToScreen(window, &screen);
            // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu is dismissed.
            // Destroying the parent menu afterwards also frees the submenu.
            command = TrackPopupMenu(sub, TPM_RETURNCMD, screen.x, screen.y, 0, window, nullptr);
        }
        if (menu)
            DestroyMenu(menu);
        if (command == kRelinkCommand || command == kUnlinkCommand) {
            // The link change itself leaves the records as they are.
            StartUndoEdit(command == kRelinkCommand ? 55065 : 55066, 0, 0, nullptr, 0, nullptr);
            EndUndoEdit(0, 0);
            Attach(trackerIndex, true);
            UpdateDocumentViews(0);
        }
        return 0;
    }
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Messages that arrive before WM_CREATE find slot 0 empty and get default handling. After that the
// object is used only while its own handle equals this window, which stops being so once Close has
// cleared it.
LRESULT CALLBACK BaseLineWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (create && create->lpCreateParams) {
            SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
            static_cast<BaseLineWindow*>(create->lpCreateParams)->AdoptWindow(window);
        }
    }
    auto* strip = reinterpret_cast<BaseLineWindow*>(GetWindowLongPtrA(window, 0));
    if (strip && strip->GetWindow() == window)
        return strip->HandleMessage(message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// The index of the tracker in the next slot of the same system, measure and staff list. From slot
// 2 it looks for slot 3 and gives -1 when there is none. Staff 0x7FFF looks for slot 2 instead and
// keeps its own index when that is missing; a tracker with a staffList of 0, or an unknown index,
// also gives back the index passed in.
int32_t GetNextStaffTracker(int32_t trackerIndex)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    const IMTRACKER* tracker = list ? list->GetTracker(trackerIndex) : nullptr;
    if (!tracker)
        return trackerIndex;
    const auto inSlot = [&](int16_t slot) {
        for (int32_t i = 0; i < list->GetTrackerCount(); ++i) {
            const IMTRACKER* t = list->GetTracker(i);
            if (t && t->system == tracker->system && t->measure == tracker->measure && t->slot == slot &&
                t->staffList == tracker->staffList)
                return i;
        }
        return int32_t(-1);
    };
    if (tracker->staff == 0x7FFF) {
        const int32_t found = inSlot(2);
        return found >= 0 ? found : trackerIndex;
    }
    if (tracker->staffList != 0)
        return inSlot(int16_t(tracker->slot + 1));
    return trackerIndex;
}
