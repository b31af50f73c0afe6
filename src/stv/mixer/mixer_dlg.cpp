/*
 * Runs the mixer window, a row of strips bound to consecutive rows of the instrument list with a
 * master strip in the slot behind them. The strip controls are made once in OnInitDialog;
 * scrolling and document changes only rebind them through AssignRows. The attached frame holds the
 * first row and the strip count, and is looked up by handle on each use. WM_PAINT drives the
 * layout: PaintPass settles how many strips show, snaps the window to that width through target
 * and MoveToTarget, then paints and places the strips. Other methods set layoutPending to ask for
 * a full layout on the next pass.
 */
#include "stv/mixer/mixer_dlg.h"

#include <algorithm>
#include <string>

#include "stv/mixer/bit_controls.h"
#include "stv/mixer/mixer_frame_values.h"
#include "mfc/afxdoc.h"
#include "stv/ui/music_view_services.h"
#include "velmar/db/current_state.h"
#include "velmar/mixer/instrument_list_model.h"
#include "velmar/playback/playback_run_services.h"
#include "velmar/playback/row_meter.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

// Named, so that its helpers keep to themselves when sources are compiled
// together.
namespace mixer_window {

constexpr int kLayoutFailureString = IDS_LAYOUT_FAILURE;
constexpr int kRowStripFailureString = IDS_ROW_STRIP_FAILURE;
constexpr int kMasterStripFailureString = IDS_MASTER_STRIP_FAILURE;
constexpr int kNoRowsString = IDS_NO_ROWS;
// How far the cursor is put back left while the right edge grows, so that
// the next strip is not added at once.
constexpr int kCursorPullBack = 20;

// The state of one right-edge drag: where each edge's drag started and
// how many strips it added (negative: removed).
int32_t leftAnchor = 0;
// Moves by one strip width with each strip added or removed, so the next step is measured from the
// last one and not from where the drag began.
int32_t rightAnchor = 0;
int32_t stepCount = 0;
// The program's main window, fetched the first time the mixer paints.
HWND mainWindow = nullptr;

void Warn(int stringId)
{
    char text[512] = {};
    LoadResString(stringId, text, int(sizeof text));
    MessageBoxA(nullptr, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

int32_t Width(const RECT& r)
{
    return r.right - r.left;
}

}  // namespace mixer_window

MixerDlg::MixerDlg() : CDialog(kMixerDialogTemplate, nullptr) {}

MixerDlg::~MixerDlg()
{
    // Must happen here: once a base destructor runs, this class's DestroyWindow can no longer be
    // reached, and the window position would go unsaved.
    if (m_hWnd)
        DestroyWindow();
}

bool MixerDlg::CreateWindowFromTemplate()
{
    // The result of OnInitDialog only concerns the keyboard focus, so Create can succeed after a
    // failed setup; initialised tells whether the strips were really made.
    return Create(kMixerDialogTemplate, nullptr) && initialised;
}

BOOL MixerDlg::OnInitDialog()
{
    using namespace mixer_window;
    CDialog::OnInitDialog();
    const TrackPanelDef* loaded = GetTrackPanelDef(0, 0);
    if (!loaded || loaded->controlCount == 0) {
        if (!LoadLayoutSet(this, 0)) {
            Warn(kLayoutFailureString);
            return FALSE;
        }
    }
    stripLayout = GetTrackPanelDef(0, 0);
    masterLayout = GetTrackPanelDef(0, 1);
    // The bound is inclusive: the slot after the last row strip is the master, which takes panel 1
    // of the layout set instead of panel 0.
    for (int32_t slot = 0; slot <= kMixerStripSlots; ++slot) {
        TrackView& strip = strips[size_t(slot)];
        strip.layoutSet = 0;
        strip.panel = slot == kMixerStripSlots ? 1 : 0;
        strip.slot = int16_t(slot);
        if (CreateStripControls(strip, this))
            continue;
        for (TrackView& made : strips)
            DestroyStripControls(made);
        FreeLayoutSet(0);
        Warn(slot == kMixerStripSlots ? kMasterStripFailureString : kRowStripFailureString);
        return FALSE;
    }
    rowCount = CountRows();
    AssignRows(-1);
    focus = false;
    // Set only when the strips exist, because painting, erasing and the size limits test it.
    initialised = true;
    RestoreWindowRectSetting(m_hWnd, kMixerPositionSetting);
    // The restored rectangle supplies the position; its width is replaced by the one the current
    // number of rows needs.
    SizeForStrips(rowCount);
    Invalidate(FALSE);
    if (CMDIChildWnd* active = GetActiveMDIChild()) {
        // A cross-cast: the frame values are an interface that a frame class may implement beside
        // CWnd. An active child without it leaves attachedFrame as it was.
        if (auto* values = dynamic_cast<MixerFrameValues*>(static_cast<CWnd*>(active))) {
            values->SetTrackCount(std::min<int32_t>(rowCount, kMixerStripSlots));
            values->SetFirstTrack(0);
            attachedFrame = active->GetSafeHwnd();
        }
    }
    return TRUE;
}

BOOL MixerDlg::DestroyWindow()
{
    // A window whose setup failed does not overwrite the stored position.
    if (initialised && m_hWnd)
        SaveWindowRectSetting(m_hWnd, kMixerPositionSetting);
    // Cleared before the controls go, so that an erase message arriving during the teardown does
    // not lay out strips.
    initialised = false;
    for (TrackView& strip : strips)
        DestroyStripControls(strip);
    FreeLayoutSet(0);
    // Null layouts turn SizeForStrips, FitStrips and ResizeForStrips into no-ops, so none of them
    // reads the freed set.
    stripLayout = nullptr;
    masterLayout = nullptr;
    return CDialog::DestroyWindow();
}

int16_t MixerDlg::CountRows()
{
    return CurrentDocumentNumber > 0 ? GetInstrumentListModel().GetRowCount() : int16_t(0);
}

MixerFrameValues* MixerDlg::Frame() const
{
    // The handle may outlive its frame. FromHandlePermanent finds only a CWnd object that already
    // exists and makes no temporary wrapper, so a closed frame simply gives null.
    if (!attachedFrame || !::IsWindow(attachedFrame))
        return nullptr;
    return dynamic_cast<MixerFrameValues*>(CWnd::FromHandlePermanent(attachedFrame));
}

int32_t MixerDlg::GetFirstRow() const
{
    const MixerFrameValues* frame = Frame();
    return frame ? frame->GetFirstTrack() : 0;
}

// Binds slot i to row first + i and clears the slots past the last row. With 5 rows and first 3,
// slots 0 and 1 get rows 3 and 4 and the rest are cleared. A negative first counts as 0.
void MixerDlg::AssignRows(int32_t first)
{
    const int32_t f = std::max(first, 0);
    if (MixerFrameValues* frame = Frame(); frame && frame->GetFirstTrack() != f)
        frame->SetFirstTrack(f);
    rowCount = CountRows();
    const InstrumentListModel& model = GetInstrumentListModel();
    for (int32_t i = 0; i < kMixerStripSlots; ++i) {
        TrackView& strip = strips[size_t(i)];
        const int32_t row = f + i;
        if (row < rowCount)
            AssignStripRow(strip, int16_t(row), -1, model.GetRowKind(int16_t(row)) == 1 ? 1 : 0);
        else
            ClearStripRow(strip);
    }
    // The master strip belongs to no row, which -1 marks.
    AssignStripRow(strips[kMixerStripSlots], -1, -1, 0);
}

void MixerDlg::OnRowsChanged()
{
    rowCount = CountRows();
    SizeForStrips(rowCount);
    // Rows may have come, gone or changed kind, so the next paint must place the controls again
    // and not merely repaint them.
    layoutPending = true;
    AssignRows(GetFirstRow());
    Invalidate(FALSE);
    if (CMDIChildWnd* active = GetActiveMDIChild()) {
        if (auto* values = dynamic_cast<MixerFrameValues*>(static_cast<CWnd*>(active)))
            values->SetTrackCount(std::min<int32_t>(rowCount, kMixerStripSlots));
    } else if (MixerFrameValues* frame = Frame()) {
        frame->SetTrackCount(std::min<int32_t>(rowCount, kMixerStripSlots));
    }
}

void MixerDlg::AttachToFrame(HWND frame, int32_t first)
{
    // Stored first, because GetFirstRow and AssignRows below reach the new frame through it.
    attachedFrame = frame;
    layoutPending = true;
    // Makes the next pass hide the row strips before placing those it needs, whatever the former
    // frame showed.
    previousVisible = -1;
    rowCount = CountRows();
    AssignRows(first < 0 ? GetFirstRow() : first);
    RefreshMeters(0);
    Invalidate(FALSE);
}

// Level -1 reads each row's current level; another value is shown on the meters of the visible
// strips, with negatives raised to 0. Callers pass 0 to clear them.
void MixerDlg::RefreshMeters(int32_t level)
{
    const InstrumentListModel& model = GetInstrumentListModel();
    for (int32_t i = 0; i < visible && i < kMixerStripSlots; ++i) {
        const TrackView& strip = strips[size_t(i)];
        if (strip.row < 0)
            continue;
        // An audio row has a meter for each side; a staff row one, read
        // through the instrument it plays.
        const int16_t instrument = strip.rowKind == 1 ? int16_t(0) : model.GetRowInstrument(strip.row);
        const int32_t first = level == -1 ? GetRowMeterLevel(strip.row, instrument, 0) : std::max(level, 0);
        UpdateMixerControls(false, kMixerLevelMeter, strip.row, first, -1);
        if (strip.rowKind == 1) {
            const int32_t second = level == -1 ? GetRowMeterLevel(strip.row, 0, 1) : std::max(level, 0);
            UpdateMixerControls(false, kMixerSecondLevelMeter, strip.row, second, -1);
        }
    }
}

void MixerDlg::FollowPlayback(bool running)
{
    if (!m_hWnd)
        return;
    if (running) {
        ::SetTimer(m_hWnd, kMeterTimer, kMeterRefreshMs, nullptr);
        return;
    }
    ::KillTimer(m_hWnd, kMeterTimer);
    // No timer tick follows, so the meters would otherwise stay at their last level.
    RefreshMeters(0);
}

void MixerDlg::SetMasterFaderValue(int32_t value)
{
    SetStripFaderValue(strips[kMixerStripSlots], value);
}

// Sets the window to n row strips plus the master and moves it at once. With strips 60 wide, a
// master of 80, a border of 4 and no extra, three strips give 60 * 3 + 80 + 4 = 264.
void MixerDlg::SizeForStrips(int32_t n)
{
    if (!m_hWnd || !stripLayout || !masterLayout)
        return;
    RECT window{}, client{};
    ::GetWindowRect(m_hWnd, &window);
    ::GetClientRect(m_hWnd, &client);
    const int32_t m = std::clamp(n, 0, kMixerStripSlots);
    // Half the difference between window and client width is the frame on one side.
    const int32_t border = (mixer_window::Width(window) - mixer_window::Width(client)) / 2;
    const int32_t extra = NewerWindowsFrame() ? 6 : 0;
    const int32_t width = stripLayout->width * m + masterLayout->width + border + extra;
    target = window;
    // The edge opposite the dragged one stays put; without a drag the left edge does.
    if (sizingEdge == 1)
        target.left = target.right - width;
    else
        target.right = target.left + width;
    MoveToTarget();
}

int32_t MixerDlg::FitStrips(const RECT& windowRect) const
{
    if (!masterLayout || !stripLayout || stripLayout->width <= 0)
        return 0;
    // Division rounds down to whole strips: a window 300 wide with a master of 80 and strips of 60
    // holds 220 / 60 = 3. A window narrower than the master gives a value below 1, raised to 0 on
    // return.
    const int32_t fit = (mixer_window::Width(windowRect) - masterLayout->width) / stripLayout->width;
    return std::max(0, std::min({fit, kMixerStripSlots, int32_t(rowCount)}));
}

// Only computes target, unlike SizeForStrips; the caller applies it with MoveToTarget. The height
// is also set here, from the master panel.
void MixerDlg::ResizeForStrips(int32_t n)
{
    if (!m_hWnd || !stripLayout || !masterLayout)
        return;
    RECT window{}, client{};
    ::GetWindowRect(m_hWnd, &window);
    ::GetClientRect(m_hWnd, &client);
    const int32_t m = std::clamp(n, 0, kMixerStripSlots + 1);
    const int32_t border = (mixer_window::Width(window) - mixer_window::Width(client)) / 2;
    const int32_t extra = NewerWindowsFrame() ? 6 : 0;
    const int32_t width = stripLayout->width * m + masterLayout->width + border + extra;
    target = window;
    if (sizingEdge == 1)
        target.left = target.right - width;
    else
        target.right = target.left + width;
    target.bottom = target.top + masterLayout->height;
}

void MixerDlg::MoveToTarget()
{
    if (!m_hWnd || moving)
        return;
    RECT now{};
    ::GetWindowRect(m_hWnd, &now);
    // PaintPass comes here on each pass, so a window already in place must not be moved again and
    // set off more size messages.
    if (now.left == target.left && now.top == target.top && now.right == target.right &&
        now.bottom == target.bottom)
        return;
    // Moving sends WM_SIZE, which may move the window again.
    moving = true;
    ::MoveWindow(m_hWnd, target.left, target.top, mixer_window::Width(target), target.bottom - target.top, FALSE);
    moving = false;
}

// Hides slots from up to but not including to. The limit keeps the master strip out of reach.
void MixerDlg::HideStrips(int32_t from, int32_t to)
{
    for (int32_t i = std::max(from, 0); i < to && i < kMixerStripSlots; ++i)
        ShowStrip(strips[size_t(i)], false);
}

// Mode 0 paints backgrounds, mode 1 places controls and mode 2 does both strip by strip. Without a
// device context the painting is skipped.
void MixerDlg::Relayout(int32_t mode, HDC dc)
{
    if (visible <= 0)
        return;
    rowCount = CountRows();
    for (int32_t i = 0; i < visible; ++i) {
        TrackView& strip = strips[size_t(i)];
        strip.rowCount = rowCount;
        if (mode != 1 && dc)
            PaintStripBackground(strip, dc, visible);
        // The first strip that cannot be placed ends the row, but the master is still laid out
        // below.
        if (mode != 0 && !PlaceStripControls(strip, int16_t(i), visible))
            break;
    }
    TrackView& master = strips[kMixerStripSlots];
    master.rowCount = rowCount;
    if (mode != 1 && dc)
        PaintStripBackground(master, dc, visible);
    if (mode != 0)
        PlaceStripControls(master, int16_t(kMixerStripSlots), visible);
}

void MixerDlg::PaintPass(HDC dc)
{
    using namespace mixer_window;
    // While an edge is pressed or dragged, a pass runs only if a layout was asked for, so the
    // strips do not jump with each mouse move.
    if (!((initialised && !borderPress && !sizing) || layoutPending))
        return;
    if (!mainWindow)
        mainWindow = MainWindowHandle;
    MixerFrameValues* frame = Frame();
    const bool rightDrag = sizing && sizingEdge == 2;
    // When the view already reaches the last row, it starts one row earlier: with 10 rows, first 6
    // and 4 visible, it now starts at 5. At first 0 the clamp in AssignRows keeps it there.
    if (rightDrag && frame && frame->GetFirstTrack() + visible >= rowCount)
        AssignRows(frame->GetFirstTrack() - 1);
    int32_t shown = 0;
    // Outside an edge drag the frame's stored count decides; during one, or without a frame, the
    // width of the window does.
    if (frame && !(sizing && sizingEdge != 0)) {
        shown = frame->GetTrackCount();
    } else {
        RECT window{};
        ::GetWindowRect(m_hWnd, &window);
        shown = FitStrips(window);
    }
    shown = std::min(shown, kMixerStripSlots);
    // A document with rows keeps at least one strip beside the master, however narrow the window.
    if (shown <= 0 && rowCount > 0)
        shown = 1;
    shown = std::max(shown, 0);
    visible = shown;
    ResizeForStrips(visible);
    MoveToTarget();
    // With as many strips as rows the view must start at row 0: with 5 of each and first 2, slots
    // 3 and 4 would be empty.
    if (rowCount == visible) {
        AssignRows(0);
        if (frame)
            frame->SetFirstTrack(0);
    }
    if (layoutPending) {
        // One strip fewer needs only that strip hidden: from 6 to 5, slot 5 goes. A larger drop or
        // an unknown former count hides the whole row, and Relayout then places the wanted strips.
        // Growth hides nothing.
        if (previousVisible < 0 || previousVisible - visible > 1)
            HideStrips(0, kMixerStripSlots);
        else if (previousVisible - visible == 1)
            HideStrips(previousVisible - 1, previousVisible);
        // After a drag the count came from the window width, so the frame must learn it, or the
        // next ordinary pass would go back to the old count.
        if (frame && frame->GetTrackCount() != visible) {
            frame->SetTrackCount(std::min(visible, kMixerStripSlots));
            if (mainWindow && ::IsWindow(mainWindow))
                ::InvalidateRect(mainWindow, nullptr, FALSE);
        }
        Relayout(2, dc);
    } else {
        // The backgrounds go under the controls on every pass: the window
        // is not erased between passes.
        Relayout(0, dc);
        Relayout(1, dc);
    }
    layoutPending = false;
    previousVisible = visible;
    if (rightDrag) {
        POINT cursor{};
        if (::GetCursorPos(&cursor))
            ::SetCursorPos(cursor.x - kCursorPullBack, cursor.y);
    }
    // Keyboard input goes back to the main window after a pass, unless a window of this thread
    // holds the mouse capture, as during a drag.
    if (!::GetCapture() && mainWindow && ::IsWindow(mainWindow))
        ::SetFocus(mainWindow);
}

// Turns a right-edge drag into whole strips, at most one per message. With strips 60 wide and the
// anchor at 500, a cursor beyond 560 adds a strip and moves the anchor to 560; one below 460
// removes a strip and moves it to 440.
void MixerDlg::OnSizing(UINT edge, RECT* proposed, int32_t cursorX)
{
    using namespace mixer_window;
    sizingEdge = edge == WMSZ_LEFT ? 1 : edge == WMSZ_RIGHT ? 2 : 0;
    const int32_t w = stripLayout ? stripLayout->width : 0;
    // sizing is still false on the first message of a drag, so the anchor is taken once and the
    // count starts afresh.
    if (!sizing && sizingEdge != 0) {
        (sizingEdge == 1 ? leftAnchor : rightAnchor) = cursorX;
        stepCount = 0;
    }
    if (sizingEdge == 2 && proposed && w > 0) {
        if (cursorX < rightAnchor - (w - 20)) {
            if (visible > 1) {
                --stepCount;
                rightAnchor -= w;
                target = *proposed;
                target.right += stepCount * w;
                proposed->right -= w + 2;
                // Lets the next PaintPass through although sizing is set.
                layoutPending = true;
            } else {
                ::OutputDebugStringA("MIN\n");
            }
        } else if (cursorX > rightAnchor + w) {
            if (visible < std::min<int32_t>(rowCount, kMixerStripSlots)) {
                ++stepCount;
                target = *proposed;
                target.right += stepCount * w;
                proposed->right += w + 2;
                rightAnchor += w;
                layoutPending = true;
            } else {
                ::OutputDebugStringA("MAXED OUT\n");
            }
        }
    }
    sizing = true;
}

// Hides nothing itself: the active document window gets the show-mixer command. It is posted, so
// the message being handled finishes first; without an active child nothing happens.
void MixerDlg::RequestHide()
{
    if (CMDIChildWnd* active = GetActiveMDIChild())
        ::PostMessageA(active->GetSafeHwnd(), WM_COMMAND, kCmdShowMixer, 0);
}

// The base version would end the dialog on Escape; here it only asks for the mixer to be hidden.
void MixerDlg::OnCancel()
{
    RequestHide();
}

LRESULT MixerDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    using namespace mixer_window;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = ::BeginPaint(m_hWnd, &paint);
        PaintPass(dc);
        ::EndPaint(m_hWnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        if (initialised && !borderPress)
            Relayout(0, reinterpret_cast<HDC>(wParam));
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        // Nonzero tells Windows that the background is done, so the default brush does not paint
        // over the strips.
        return 1;
    case WM_NCPAINT: {
        const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        return result;
    }
    case WM_TIMER:
        if (wParam != kMeterTimer)
            break;
        // The run may have ended without a word to the mixer.
        if (IsPlaybackRunningNotified())
            RefreshMeters(-1);
        else
            FollowPlayback(false);
        return 0;
    case WM_CLOSE:
        // Default handling would destroy the window along with its strips.
        RequestHide();
        return 0;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command itself, so they are masked off before
        // comparing.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            RequestHide();
            return 0;
        }
        break;
    case WM_GETMINMAXINFO: {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        if (limits && initialised) {
            // Equal minimum and maximum sizes hold the window to the width computed for whole
            // strips, so a drag cannot leave part of a strip showing.
            const POINT size{target.right - target.left, target.bottom - target.top};
            limits->ptMaxSize = size;
            limits->ptMinTrackSize = size;
            limits->ptMaxTrackSize = size;
            limits->ptMaxPosition = POINT{target.left, target.top};
        }
        return 0;
    }
    case WM_SETCURSOR: {
        // The signed cast keeps negative hit codes such as HTERROR below HTLEFT.
        const int hit = int(int16_t(LOWORD(lParam)));
        const UINT mouse = HIWORD(lParam);
        // Worked out anew on each cursor message, so the flag also drops when the mouse moves on
        // without a button-up reaching this window.
        borderPress = hit >= HTLEFT && hit <= HTBOTTOMRIGHT && mouse == WM_LBUTTONDOWN;
        // Only the right edge shows a sizing cursor.
        if (hit == HTLEFT || (hit >= HTTOP && hit <= HTBOTTOMRIGHT))
            return FALSE;
        break;
    }
    case WM_SIZING: {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        OnSizing(UINT(wParam), reinterpret_cast<RECT*>(lParam), cursor.x);
        return TRUE;
    }
    case WM_SIZE:
        // A size change from MoveToTarget itself is passed over; for another one target takes on
        // the width the window now has.
        if (layoutPending && !moving) {
            RECT window{};
            ::GetWindowRect(m_hWnd, &window);
            const int32_t width = Width(window);
            if (sizingEdge == 1)
                target.left = target.right - width;
            else
                target.right = target.left + width;
            MoveToTarget();
        }
        break;
    case WM_LBUTTONUP:
        borderPress = false;
        sizingEdge = 0;
        break;
    case WM_CAPTURECHANGED:
        // Losing the capture ends the drag; with sizing cleared, the next one takes a new anchor.
        sizing = false;
        sizingEdge = 0;
        break;
    case WM_SHOWWINDOW:
        if (wParam && rowCount == 0)
            Warn(kNoRowsString);
        break;
    case WM_SETFOCUS:
        focus = true;
        break;
    case WM_KILLFOCUS:
        focus = false;
        break;
    case WM_MOUSEHOVER:
    case WM_MOUSELEAVE:
        return 0;
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
