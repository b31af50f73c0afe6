/*
 * Keeps one measure position in step between a number box, a horizontal scroll bar and the music
 * view's scroll state. Scroll messages and a confirmed box number both end in SetMeasure, which
 * holds the number to the range, refreshes the controls and answers whether the position changed.
 * Only a change goes on to the current tool and the score views. The box's keys pass first through
 * SCMeasureEditCntl::WindowProc, which reports Enter or Tab with a sent message, so the bar reads
 * the box itself.
 */
#include "stv/shell/measure_dialog_bar.h"

#include <algorithm>

#include "mfc/afxdoc.h"
#include "mfc/afxwin.h"
#include "stv/shell/dialog_bar_scroll.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window_access.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "velmar/records/mspec.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/text/measure_numbers.h"
#include "velmar/util/music_window.h"
#include "win32/winuser.h"

namespace {

constexpr int kMeasureBoxTextSize = 128;
constexpr int kMeasureScrollRightGap = 19;
// The horizontal scroll codes by their left and right names.
enum : int {
    // The vertical names serve here because Windows gives both directions the same values:
    // SB_LINEUP and SB_LINELEFT are both 0.
    kScrollLineLeft = SB_LINEUP,
    kScrollLineRight = SB_LINEDOWN,
    kScrollPageLeft = SB_PAGEUP,
    kScrollPageRight = SB_PAGEDOWN,
    kScrollLeft = SB_TOP,
    kScrollRight = SB_BOTTOM,
};

// The edit class's own procedure, which the boxes hand on to.
WNDPROC g_editProc = nullptr;

// The number in the box as a measure.
int32_t ReadMeasureBox(HWND box)
{
    char text[kMeasureBoxTextSize] = {};
    GetWindowTextA(box, text, sizeof text);
    return ParseMeasureNumber(text, GetUseDisplayedMeasureNumbers());
}

// Formats under the same setting that ReadMeasureBox parses with, so the two agree as long as the
// setting stays put. UpdateWindow paints at once, which lets the number keep up while the thumb is
// dragged.
void WriteMeasureBox(HWND box, int32_t measure)
{
    char text[kMeasureBoxTextSize] = {};
    FormatMeasureNumber(measure, text, sizeof text, GetUseDisplayedMeasureNumbers());
    SetWindowTextA(box, text);
    InvalidateRect(box, nullptr, TRUE);
    UpdateWindow(box);
}

// The bar a box belongs to, kept in the box's user word.
HWND BarOfBox(HWND box)
{
    return reinterpret_cast<HWND>(GetWindowLongPtrA(box, GWLP_USERDATA));
}


// Looked up anew for each move, since the current tool can change between them; callers allow for
// null.
StavioTool* BarCurrentTool()
{
    return ToolTable::FindTool(GetCurrentToolID());
}

}  // namespace

// Handles the box's own keys and returns 0 for them, so the edit control never sees those presses.
// The rest goes to the procedure kept in g_editProc, or to DefWindowProcA while none is kept.
LRESULT CALLBACK SCMeasureEditCntl::WindowProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC base = g_editProc;
    if (message == WM_KEYDOWN) {
        switch (wParam) {
        case VK_TAB:
        case VK_RETURN:
            // Sent, not posted: the bar has read the number and moved before the focus leaves the
            // box.
            SendMessageA(BarOfBox(box), kMeasureBoxConfirmed, 0, 0);
            if (CWnd* main = AfxGetMainWnd())
                SetFocus(main->GetSafeHwnd());
            return 0;
        case VK_END:
        case VK_HOME:
        case VK_UP:
        case VK_DOWN:
        case VK_ADD:
        case VK_SUBTRACT: {
            // Only the number changes; the window moves on Enter or Tab.
            int32_t measure = ReadMeasureBox(box);
            if (wParam == VK_END)
                measure = GetMeasureCount();
            else if (wParam == VK_HOME)
                measure = 1;
            else if (wParam == VK_UP || wParam == VK_ADD)
                ++measure;
            else
                --measure;
            // The lower bound is applied last, so a count of 0 still gives 1. With 40 measures, Up
            // at 40 makes 41 and is held to 40; Down at 1 makes 0 and is held to 1.
            measure = std::max<int32_t>(1, std::min<int32_t>(measure, GetMeasureCount()));
            WriteMeasureBox(box, measure);
            return 0;
        }
        default:
            break;
        }
    } else if (message == WM_CHAR) {
        const bool displayed = GetUseDisplayedMeasureNumbers();
        const bool digit = wParam >= '0' && wParam <= '9';
        // Tab and Enter also arrive as characters 9 and 13 after their key press; they fail this
        // test and stop here. A letter passes only while displayed numbers are in use.
        if (!(wParam == VK_BACK || digit || (displayed && wParam >= ' ')))
            return 0;
    }
    return base ? CallWindowProcA(base, box, message, wParam, lParam) : DefWindowProcA(box, message, wParam, lParam);
}

bool SCMeasureEditCntl::Subclass(HWND box, HWND bar)
{
    return SubclassBarEditBox(box, bar, &SCMeasureEditCntl::WindowProc, g_editProc);
}

// The controls exist only once the base class has built the dialog, so attaching the buttons and
// hooking the box come after it.
BOOL SCMeasureDialogBar::Create(CWnd* parent, UINT templateId, DWORD style, UINT id)
{
    // Its buttons tell what they do when the pointer rests on them.
    if (!CDialogBar::Create(parent, templateId, style | CBRS_TOOLTIPS, id))
        return FALSE;
    AttachLayerButtons(m_layerButtons, GetDialogWindow());
    SCMeasureEditCntl::Subclass(Control(kMeasureBarBox), m_hWnd);
    SetMeasureRange(1, 1);
    SetMeasure(1);
    return TRUE;
}

// Null before the dialog exists or when it lacks the control, so each caller tests the result.
HWND SCMeasureDialogBar::Control(int id) const
{
    HWND dialog = GetDialogWindow();
    return dialog ? ::GetDlgItem(dialog, id) : nullptr;
}

HWND SCMeasureDialogBar::GetMeasureBox() const
{
    return Control(kMeasureBarBox);
}

void SCMeasureDialogBar::ShowInBox(int16_t measure)
{
    if (HWND box = Control(kMeasureBarBox))
        WriteMeasureBox(box, measure);
}

// A last below first is raised to first, because std::clamp needs ordered bounds: (1, 0) becomes 1
// to 1. The position is held to the new range silently: 30 under a range of 1 to 20 becomes 20,
// while the box keeps its text until SetMeasure or ShowInBox runs, and SetMeasure(20) then answers
// false.
void SCMeasureDialogBar::SetMeasureRange(int16_t first, int16_t last)
{
    m_first = first;
    m_last = std::max(first, last);
    m_position = std::clamp(m_position, m_first, m_last);
    if (HWND scroll = Control(kMeasureBarScroll))
        ::SetScrollRange(scroll, SB_CTL, m_first, m_last, FALSE);
}

void SCMeasureDialogBar::GetMeasureRange(int16_t* first, int16_t* last) const
{
    if (first)
        *first = m_first;
    if (last)
        *last = m_last;
}

// The box is rewritten even when the position stays, which replaces a number out of range. At 40
// in a range of 1 to 40, a typed 99 shows 40 again and the answer is false.
bool SCMeasureDialogBar::SetMeasure(int16_t measure)
{
    const int16_t held = std::min(std::max(measure, m_first), m_last);
    const bool changed = held != m_position;
    ShowInBox(held);
    m_position = held;
    if (HWND scroll = Control(kMeasureBarScroll))
        ::SetScrollPos(scroll, SB_CTL, held, TRUE);
    // The window's scroll state follows the bar of the current window.
    CFrameWnd* frame = GetDockingFrame();
    // A bar belonging to another frame must not overwrite the shared state of the current music
    // window.
    if (frame && frame->GetSafeHwnd() == GetMusicWindowItem(kMusicWindowFrameItem))
        GetMusicViewScrollState().scrollViewMeasure = held;
    return changed;
}

// Used for scrolling only. A number confirmed in the box takes the same two steps in WindowProc,
// but passes false to the tool.
void SCMeasureDialogBar::MovedBy()
{
    if (StavioTool* tool = BarCurrentTool())
        tool->SendViewMoved(true);
    UpdateScoreViews(8);
}

// Works in 32 bits so that a step beyond the 16-bit range does not wrap. Codes without a case,
// SB_ENDSCROLL among them, keep the present position: the box and thumb are set to it again, and
// no view moves.
void SCMeasureDialogBar::OnHScroll(int code, int position)
{
    int32_t p = m_position;
    switch (code) {
    case kScrollLineLeft:
        --p;
        break;
    case kScrollLineRight:
        ++p;
        break;
    case SB_THUMBPOSITION:
        p = position;
        break;
    case SB_THUMBTRACK:
        // The number follows the thumb; the window moves when it is let go.
        ShowInBox(int16_t(position));
        return;
    case kScrollLeft:
        p = 1;
        break;
    case kScrollRight:
        // The largest 16-bit measure; SetMeasure brings it down to m_last.
        p = 0x7FFF;
        break;
    case kScrollPageLeft:
    case kScrollPageRight: {
        // A page is the measures on screen: from the first tracker to the
        // last one.
        int32_t step = 1;
        const IMTREPORTLIST* list = GetCurrentTrackerList();
        const int32_t count = list ? list->GetTrackerCount() : 0;
        const IMTRACKER* first = count > 0 ? list->GetTracker(0) : nullptr;
        const IMTRACKER* last = count > 0 ? list->GetTracker(count - 1) : nullptr;
        // With trackers from measure 5 to 9 the step is 4, so a page right from 5 starts at 9, the
        // last measure shown before. A single measure, a missing list or a measure of 0 gives a
        // step of 1, so paging still advances.
        if (first && last && first->measure != 0 && last->measure != 0)
            step = std::max<int32_t>(1, last->measure - first->measure);
        p += code == kScrollPageLeft ? -step : step;
        break;
    }
    default:
        break;
    }
    // Clamped before the cast: 32768 would otherwise wrap to -32768 and land on the first measure.
    if (SetMeasure(int16_t(std::clamp<int32_t>(p, INT16_MIN, INT16_MAX))))
        MovedBy();
}

void SCMeasureDialogBar::PageForward()
{
    OnHScroll(kScrollPageRight, 0);
    OnHScroll(SB_ENDSCROLL, 0);
}

void SCMeasureDialogBar::PageBack()
{
    OnHScroll(kScrollPageLeft, 0);
    OnHScroll(SB_ENDSCROLL, 0);
}

void SCMeasureDialogBar::FocusMeasureBox()
{
    if (HWND box = Control(kMeasureBarBox)) {
        ::SetFocus(box);
        ::SendMessageA(box, EM_SETSEL, 0, -1);
    }
}

BOOL SCMeasureDialogBar::PreTranslateMessage(MSG* msg)
{
    // Runs before the base class, which may consume the message.
    if (msg)
        m_prompts.Follow(*msg, GetDialogWindow());
    return CDialogBar::PreTranslateMessage(msg);
}

LRESULT SCMeasureDialogBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // Breaks instead of returning, so the base class still receives the command.
        ReflectLayerButtonClick(m_layerButtons, wParam);
        break;
    case WM_HSCROLL:
        // The position is the signed high word of wParam; only the two thumb codes use it.
        OnHScroll(LOWORD(wParam), int16_t(HIWORD(wParam)));
        return 0;
    case kMeasureBoxConfirmed:
        if (HWND box = Control(kMeasureBarBox)) {
            const int32_t typed = ReadMeasureBox(box);
            if (SetMeasure(int16_t(std::clamp<int32_t>(typed, INT16_MIN, INT16_MAX)))) {
                if (StavioTool* tool = BarCurrentTool())
                    tool->SendViewMoved(false);
                UpdateScoreViews(8);
            }
        }
        return 0;
    case WM_SIZE: {
        const LRESULT result = CDialogBar::WindowProc(message, wParam, lParam);
        StretchScrollToBarRight(m_hWnd, Control(kMeasureBarScroll), kMeasureScrollRightGap);
        return result;
    }
    default:
        break;
    }
    return CDialogBar::WindowProc(message, wParam, lParam);
}
