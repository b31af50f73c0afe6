/*
 * Runs the vertical scroll bar of a score window and keeps its position, held to the range, in
 * step with the Win32 control. A scroll message becomes a new position by way of GetStep, and
 * SetPosition stores it, moves the thumb and updates the status line. For the current music window
 * it also writes the shared view scroll state, from which OnVScroll then sets the drawing origin
 * before the window is moved. The wheel takes another path, through the child frame.
 */
#include "stv/shell/vertical_scroll_bar.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "mfc/afxdoc.h"
#include "stv/shell/dialog_bar_scroll.h"
#include "stv/ui/music_view_pages.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window_access.h"
#include "stv/shell/stavio_child_frame.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "stv/ui/command_ui_state.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/layout/staff_list_queries.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/services/progress_services.h"
#include "velmar/util/platform_services.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/page_spec.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/music_window.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/layout/view_mode.h"
#include "win32/winuser.h"

namespace {

constexpr DWORD kVerticalScrollStyle = 0x50000003;  // child, visible, vertical, left-aligned
// A wheel notch of 120 thus moves 12 device units.
constexpr int kVertBarWheelDivisor = 10;
constexpr int32_t kVertPagesOneBelowTheOther = 3;
constexpr int kVertStaffStatus = 7057;
constexpr int kVertPageStatus = 7058;
constexpr int kVertStaffStatusSize = 100;
constexpr int kVertStaffNameSize = 64;
constexpr int kVertStaffFormatSize = 30;
constexpr int32_t kVertStaffStatusLead = 96;  // a third of an inch
constexpr SettingID kSettingVertBarClipping = MakeSettingID(kSettingsSectionProgramOptions, 141);

int32_t ScreenDpiY()
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    // Falls back to 96 when there is no screen DC or it reports no resolution, so steps derived
    // from it never become zero.
    return dpi > 0 ? dpi : 96;
}

// The device top of a tracker at the window's drawing origin.
int32_t TrackerTop(const IMTRACKER& tracker)
{
    RECT rect{0, 0, 0, 0};
    GetTrackerDeviceRect(tracker, &rect);
    return rect.top;
}

}  // namespace

BOOL SCVerticalScrollBar::Create(CWnd* parent, UINT templateId, DWORD style, UINT id)
{
    if (!CDialogBar::Create(parent, templateId, style, id))
        return FALSE;
    // The bar must exist first, as the scroll bar is its child and takes its client size. Size
    // messages that arrive earlier find no scroll bar and pass it over.
    RECT client{0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &client);
    HWND scroll = CreateWindowExA(0, "SCROLLBAR", "", kVerticalScrollStyle, 0, 0, client.right, client.bottom,
                                  m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kVerticalBarScroll)),
                                  nullptr, nullptr);
    return scroll ? TRUE : FALSE;
}

HWND SCVerticalScrollBar::ScrollBar() const
{
    // Looked up by its ID at each call instead of being kept, so the result is null until Create
    // has made it; callers test for that.
    return m_hWnd ? ::GetDlgItem(m_hWnd, kVerticalBarScroll) : nullptr;
}

bool SCVerticalScrollBar::HasScrollBar() const
{
    return ScrollBar() != nullptr;
}

void SCVerticalScrollBar::SetRange(int32_t minimum, int32_t maximum, int32_t pageSize)
{
    m_minimum = minimum;
    // std::clamp requires a lower bound no greater than the upper, so a maximum below the minimum
    // is raised to it. SetRange(0, -50, 10) holds the range 0 to 0.
    m_maximum = std::max(minimum, maximum);
    m_pageSize = std::max<int32_t>(0, pageSize);
    // A smaller range can pull the position in here; the view scroll state is not told.
    m_position = std::clamp(m_position, m_minimum, m_maximum);
    if (HWND scroll = ScrollBar()) {
        SetBarScrollRange(scroll, m_minimum, m_maximum, m_pageSize);
        ::EnableWindow(scroll, maximum > 0 ? TRUE : FALSE);
    }
}

void SCVerticalScrollBar::GetRange(int32_t* minimum, int32_t* maximum, int32_t* pageSize) const
{
    // The control's own range comes first; the stored one answers only when the control cannot be
    // read, and there each output pointer may be null.
    if (GetBarScrollRange(ScrollBar(), minimum, maximum, pageSize))
        return;
    if (minimum)
        *minimum = m_minimum;
    if (maximum)
        *maximum = m_maximum;
    if (pageSize)
        *pageSize = m_pageSize;
}

void SCVerticalScrollBar::TakePosition(int32_t position)
{
    // Unlike SetPosition, this leaves the view scroll state and the status line alone, since the
    // window has already moved.
    m_position = std::clamp(position, m_minimum, m_maximum);
    if (HWND scroll = ScrollBar())
        ::SetScrollPos(scroll, SB_CTL, m_position, TRUE);
}

bool SCVerticalScrollBar::IsScrollBarEnabled() const
{
    HWND scroll = ScrollBar();
    return scroll && ::IsWindowEnabled(scroll);
}

bool SCVerticalScrollBar::SetPosition(int32_t position, bool followPage)
{
    // The status line gets the position asked for, before it is held to the range. With a range of
    // 0 to 500 and the bar at 480, asking for 530 shows the status for 530, holds 500 and returns
    // true; asking again returns false.
    ShowPositionStatus(position);
    const int32_t held = std::clamp(position, m_minimum, m_maximum);
    const bool changed = held != m_position;
    m_position = held;
    if (HWND scroll = ScrollBar())
        ::SetScrollPos(scroll, SB_CTL, held, TRUE);
    CFrameWnd* frame = GetDockingFrame();
    // The scroll state is shared, so only the bar docked in the current music window's frame may
    // write it.
    if (frame && frame->GetSafeHwnd() == GetMusicWindowItem(kMusicWindowFrameItem)) {
        MusicViewScrollState& scroll = GetMusicViewScrollState();
        scroll.vertScrollPos = held;
        // A page number of 0 means no page was found at that point, and the page bar then stays as
        // it is.
        if (followPage && GetCurrentViewMode() == kPageViewMode && GetPageArrangement() == kVertPagesOneBelowTheOther)
            if (const int16_t page = FindPageAtScrollPoint(scroll.pageBarScrollPos, held))
                if (auto* child = dynamic_cast<CStavioChildFrame*>(frame))
                    child->GetPageBar().SetPage(page, 0, false, false);
    }
    return changed;
}

int32_t SCVerticalScrollBar::GetStep(int code) const
{
    // Also the overlap of a page step: at 96 dpi a client height of 800 moves by 800 - 48 = 752,
    // leaving half an inch of the old view in sight. Upward steps are negative.
    const int32_t halfInch = ScreenDpiY() / 2;
    RECT client{0, 0, 0, 0};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    switch (code) {
    case SB_PAGEUP:
        return -((client.bottom - client.top) - halfInch);
    case SB_PAGEDOWN:
        return (client.bottom - client.top) - halfInch;
    case SB_LINEUP:
    case SB_LINEDOWN:
        break;
    default:
        return 0;
    }
    int32_t up = -halfInch;
    int32_t down = halfInch;
    // In scroll view a line is the distance to the next staff (down) or
    // the staff above (up).
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    if (GetCurrentViewMode() == kScrollViewMode && list && list->GetTrackerCount() > 0) {
        const IMTRACKER* first = list->GetTracker(0);
        const IMTRACKER* after = list->GetTrackerCount() > 1 ? list->GetTracker(1) : nullptr;
        // The tracker rectangles depend on the drawing origin, so it has to match the scroll state
        // before they are measured.
        SetDrawingOriginFromScroll();
        // The second tracker is the next staff only within the same system; otherwise the half
        // inch stands. Tops at 40 and 130 give a step of 90.
        if (first && after && after->system == first->system)
            down = TrackerTop(*after) - TrackerTop(*first);
        IULIST slots;
        slots.Load(uint16_t(GetActiveIUListID()));
        // The staff above may be off screen and have no tracker, so the distance comes from the
        // staff list. Both slots must hold a staff. Slot distances of -288 and -576 differ by 288,
        // which is converted to device units and negated for an upward step.
        if (first && first->slot > 1 && slots.GetInstFromSlot(first->slot) != 0 &&
            slots.GetInstFromSlot(first->slot - 1) != 0)
            up = -GlobalGState.VvpuToDevY(slots.GetSlotDistance(first->slot - 1) - slots.GetSlotDistance(first->slot));
    }
    return code == SB_LINEUP ? up : down;
}

void SCVerticalScrollBar::OnVScroll(int code)
{
    // Computed in 64 bits and clamped before narrowing, so a step near the limits cannot wrap
    // round.
    const int64_t p = ScrolledBarPosition(code, m_position, ScrollBar(), [this](int c) { return GetStep(c); });
    if (code == SB_TOP)
        ShowPositionStatus(0);
    // At the end of the range the held position does not change and the window is not touched. The
    // origin is set after SetPosition because it is read from the state written there.
    if (SetPosition(int32_t(std::clamp<int64_t>(p, INT_MIN, INT_MAX)), true)) {
        SetDrawingOriginFromScroll();
        AfterBarMovedWindow(GetSettingInt(kSettingVertBarClipping, 1) != 0);
    }
}

void SCVerticalScrollBar::ShowPositionStatus(int32_t position)
{
    CFrameWnd* frame = GetDockingFrame();
    if (!frame || frame->GetSafeHwnd() != GetMusicWindowItem(kMusicWindowFrameItem))
        return;
    const int32_t mode = GetCurrentViewMode();
    if (mode == kScrollViewMode || mode == kStudioViewMode) {
        char text[kVertStaffStatusSize] = {};
        {
            StGStateScales scales(GetCurrentViewPercent());
            const int32_t top = mode == kScrollViewMode ? GetViewScrollSetting() : GetStudioViewMargin(true);
            // Takes the top margin off in device units, converts the rest and moves the point up
            // by the lead. A position exactly at the margin gives d = -96, so the staff list is
            // asked for distance 96; the sign is turned because its distances run the other way.
            const int32_t d = GlobalGState.DevToVvpuY(position - GlobalGState.VvpuToDevY(top)) - kVertStaffStatusLead;
            bool nonStaff = false;
            // Without a staff at that distance the text stays empty, which blanks the status line,
            // and the last staff keeps its earlier value.
            if (const int16_t staff = GetInstAtDistance(uint16_t(GetActiveIUListID()), -d, &nonStaff)) {
                m_lastStaff = staff;
                char name[kVertStaffNameSize + 1] = {};
                GetStaffNameAt(staff, 1, name, kVertStaffNameSize, true);
                char format[kVertStaffFormatSize + 1] = {};
                LoadResString(kVertStaffStatus, format, kVertStaffFormatSize);
                std::snprintf(text, sizeof text, format, name);
            }
        }
        // Shown as it stands: a "%" in a staff's name stays.
        SetStatusText(0, "%s", text);
        return;
    }
    int32_t v = position;
    // With pages stacked, the position counts from the top of the first; taking off the page's own
    // top gives the distance down that page. Position 2600 on a page starting at 2000 shows 600.
    if (GetPageArrangement() == kVertPagesOneBelowTheOther) {
        RECT corners{0, 0, 0, 0};
        const int16_t page = FindPageAtScrollPoint(GetMusicViewScrollState().pageBarScrollPos, position);
        if (page != 0 && GetPageScrollCorners(page, GetCurrentViewPercent(), &corners))
            v -= corners.top;
    }
    ShowBarLengthStatus(kVertPageStatus, v, true);
}

LRESULT SCVerticalScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL: {
        // The high word is unsigned, so the cast restores the sign. From position 200 a delta of
        // 120 leads to 188 and one of -120 to 212.
        const int16_t delta = int16_t(HIWORD(wParam));
        if (auto* frame = dynamic_cast<CStavioChildFrame*>(GetDockingFrame()))
            frame->SetVertPosition(m_position - delta / kVertBarWheelDivisor, kViewScrollInvalidate, true);
        return 0;
    }
    case WM_SIZE: {
        // The base class handles the new size first; the scroll bar is then stretched over the
        // resulting client area.
        const LRESULT result = CDialogBar::WindowProc(message, wParam, lParam);
        if (HWND scroll = ScrollBar()) {
            RECT client{0, 0, 0, 0};
            ::GetClientRect(m_hWnd, &client);
            ::MoveWindow(scroll, 0, 0, client.right, client.bottom, TRUE);
        }
        return result;
    }
    default:
        break;
    }
    return CDialogBar::WindowProc(message, wParam, lParam);
}
