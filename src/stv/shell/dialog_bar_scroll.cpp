/*
 * Measures, moves and sets standard Win32 scroll bar controls, doing the range arithmetic in 64
 * bits where an int could overflow. SetBarScrollRange and GetBarScrollRange are a pair: the first
 * pads the control's maximum for the thumb and the second takes that padding off again. The
 * remaining functions report a length in the status bar, refresh the window after a move and hook
 * an edit box.
 */
#include "stv/shell/dialog_bar_scroll.h"

#include <algorithm>
#include <climits>

#include "mfc/afxwin.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/ui/music_view_scroll_range.h"
#include "stv/shell/music_window_access.h"
#include "stv/shell/status_bar.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "stv/ui/command_ui_state.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/services/progress_services.h"
#include "velmar/util/format_measurement.h"
#include "win32/winuser.h"

namespace {

constexpr UINT kBarSetMessageString = 0x0362;  // WM_SETMESSAGESTRING
constexpr int kBarStatusDecimals = 5;

}  // namespace

void StretchScrollToBarRight(HWND bar, HWND scroll, int rightGap)
{
    if (!bar || !scroll)
        return;
    RECT client{};
    RECT rect{};
    ::GetClientRect(bar, &client);
    ::GetWindowRect(scroll, &rect);
    // GetWindowRect answers in screen coordinates, but MoveWindow places a child in its parent's
    // client area, so the corner is converted first. With a client right edge of 500, a gap of 20
    // and x at 100, the width becomes 380.
    POINT corner{rect.left, rect.top};
    ::ScreenToClient(::GetParent(scroll), &corner);
    ::MoveWindow(scroll, corner.x, corner.y, std::max<LONG>(0, client.right - rightGap - corner.x),
                 rect.bottom - rect.top, TRUE);
}

int64_t ScrolledBarPosition(int code, int64_t position, HWND scroll, const std::function<int32_t(int)>& step)
{
    switch (code) {
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        // nTrackPos is the full 32-bit thumb position; the scroll message itself carries only 16
        // bits of it.
        return scroll && ::GetScrollInfo(scroll, SB_CTL, &info) ? info.nTrackPos : position;
    }
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return INT_MAX;
    case SB_LINEUP:
    case SB_LINEDOWN:
    case SB_PAGEUP:
    case SB_PAGEDOWN:
        // The step has to be negative already for the up codes, and the sum is not limited to the
        // range here.
        return position + step(code);
    default:
        return position;
    }
}

void SetBarScrollRange(HWND scroll, int32_t minimum, int32_t maximum, int32_t pageSize)
{
    if (!scroll)
        return;
    const int32_t page = std::max<int32_t>(0, pageSize);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_PAGE | SIF_RANGE;
    info.nMin = minimum;
    // Windows stops the thumb at nMax - nPage + 1, so positions 0 to 100 with a page of 10 need
    // nMax 109.
    info.nMax = int(std::min<int64_t>(INT_MAX, int64_t(std::max(minimum, maximum)) + std::max(page - 1, 0)));
    info.nPage = UINT(page);
    ::SetScrollInfo(scroll, SB_CTL, &info, TRUE);
}

bool GetBarScrollRange(HWND scroll, int32_t* minimum, int32_t* maximum, int32_t* pageSize)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_PAGE | SIF_RANGE;
    if (!scroll || !::GetScrollInfo(scroll, SB_CTL, &info))
        return false;
    if (minimum)
        *minimum = info.nMin;
    if (maximum)
        *maximum = int32_t(int64_t(info.nMax) - std::max<int64_t>(int64_t(info.nPage) - 1, 0));
    if (pageSize)
        *pageSize = int32_t(info.nPage);
    return true;
}

void ShowBarLengthStatus(int stringId, int32_t deviceLength, bool vertical)
{
    std::string text;
    {
        StGStateScales scales(GetCurrentViewPercent());
        const double vvpu = vertical ? GlobalGState.DevToVvpuYd(double(deviceLength))
                                     : GlobalGState.DevToVvpuXd(double(deviceLength));
        FormatMeasurement(GetMeasurementUnit(), &text, vvpu, kBarStatusDecimals, false);
    }
    SetStatusText(stringId, text.c_str());
}

void AfterBarMovedWindow(bool fullRedraw)
{
    UpdateMusicWindowRulers();
    if (StavioTool* tool = ToolTable::FindTool(GetCurrentToolID()))
        tool->SendViewMoved(false);
    if (CWnd* main = AfxGetMainWnd())
        ::SendMessageA(main->GetSafeHwnd(), kBarSetMessageString, kIdleMessageId, 0);
    UpdateScoreViews(fullRedraw ? 8 : 10);
}

bool SubclassBarEditBox(HWND box, HWND bar, WNDPROC proc, WNDPROC& kept)
{
    if (!box)
        return false;
    const auto own = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(box, GWLP_WNDPROC));
    // Keeping proc as its own predecessor would make a handler that forwards to kept call itself
    // without end.
    if (own != proc)
        kept = own;
    // The bar is stored before the procedure is swapped, so proc can find it from its first
    // message.
    SetWindowLongPtrA(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(bar));
    SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    return true;
}
