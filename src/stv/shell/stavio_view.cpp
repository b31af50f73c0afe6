/*
 * Turns window messages, update hints and menu commands into painting, tool input and zooming for
 * one score window. Hints reach OnUpdate, which lowers the pending redraw level and invalidates
 * the window. The WM_PAINT that follows goes through OnPaintMessage to PaintView, which fills the
 * painter's state from the view state and takes the remaining level back. Because the engine's
 * globals describe one window at a time, much of the code first asks whether this window is the
 * current one. Commands enter at OnCmdMsg, where IsViewCommand decides whether UpdateViewCommand
 * or RunViewCommand sees them.
 */
#include "stv/shell/stavio_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "mfc/afxwin.h"
#include "stv/dialogs/editing_layer_switch.h"
#include "stv/mixer/instrument_list_window.h"
#include "stv/options/defined_zoom.h"
#include "stv/ui/music_view_pages.h"
#include "stv/shell/music_view_paint.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "stv/shell/music_window_access.h"
#include "stv/shell/stavio_child_frame.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "stv/shell/view_refresh.h"
#include "stv/shell/zoom_steps.h"
#include "stv/tools/music_window_input.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/tool_table.h"
#include "stv/tools/stv_tool_manager.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/document_table.h"
#include "velmar/playback/playback_data_change.h"
#include "velmar/playback/playback_refresh.h"
#include "velmar/settings/settings_access.h"
#include "velmar/graphics/gstate.h"
#include "velmar/util/app_globals.h"
#include "velmar/records/layers.h"
#include "velmar/layout/view_mode.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

// A first window opens maximised unless the user said otherwise.
constexpr SettingID kSettingNewWinMax = MakeSettingID(kSettingsSectionSettings, 109);

// True while any view is inside its paint routine.
bool g_viewPaintGuard = false;
// Goes up only when the painter reports that it drew, so deferred and declined paints are not
// counted.
int32_t g_viewPaintsDrawn = 0;

// Output kinds that mean the screen (not a printer or an export).
constexpr uint16_t kScreenOutputKinds = 0x01 | 0x02 | 0x40;

StavioTool* ViewCurrentTool()
{
    return ToolTable::FindTool(GetCurrentToolID());
}

bool IsToolInputMessage(UINT message)
{
    // The range test covers mouse moves and the down, up and double-click messages of the left,
    // right and middle buttons. WM_MOUSEWHEEL comes just after WM_MBUTTONDBLCLK, so the wheel is
    // not tool input here.
    return (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) || message == WM_CONTEXTMENU ||
           message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR || message == WM_SYSKEYDOWN ||
           message == WM_SYSKEYUP || message == WM_IME_CHAR;
}

bool RectIsEmpty(const RECT& r)
{
    // Zero-sized and inverted rectangles both count as empty. The pending rectangle relies on
    // this: {0, 0, 0, 0} means that nothing is waiting.
    return r.right <= r.left || r.bottom <= r.top;
}

}  // namespace

// The view state exists from construction on, so the members can use it without a test, but its
// defaults and its document arrive only in OnInitialUpdate.
CStavioView::CStavioView() : m_viewState(std::make_unique<ViewState>()), m_cursor(LoadCursorA(nullptr, IDC_ARROW)) {}

void CStavioView::SetCursor(HCURSOR cursor)
{
    // The cursor is stored as well as shown, because WM_SETCURSOR sets it again from the stored
    // handle whenever the mouse moves over the view.
    m_cursor = cursor ? cursor : LoadCursorA(nullptr, IDC_ARROW);
    ::SetCursor(m_cursor);
}

void SetViewCursor(CStavioView* view, HCURSOR cursor)
{
    if (view)
        view->SetCursor(cursor);
}

CStavioView::~CStavioView() = default;

CStavioDoc* CStavioView::GetStavioDocument() const
{
    return dynamic_cast<CStavioDoc*>(GetDocument());
}

void CStavioView::OnInitialUpdate()
{
    // The defaults go in before anything else, since the document, the frame's margins for the
    // view mode and the two view margins below build on them.
    m_viewState->InitDefaults();
    if (CStavioDoc* document = GetStavioDocument())
        m_viewState->document = document->GetEngineDocument();
    if (auto* frame = dynamic_cast<CStavioChildFrame*>(GetParentFrame())) {
        frame->CreateBars();
        frame->ResetMarginsForMode(m_viewState->viewMode);
    }
    m_viewState->verticalMargin = GlobalGState.verticalViewMargin;
    m_viewState->horizontalMargin = GlobalGState.horizontalViewMargin;
    CView::OnInitialUpdate();
    // The count includes this view, so 1 means it is the only one. The setting counts as on when
    // it is absent.
    if (SCViewList().ViewCount() <= 1 && GetSettingInt(kSettingNewWinMax, 1) != 0)
        MaximizeChildFrame(this);
    // The window made active before its view was bound becomes current now,
    // and the chosen tool (which left the window before it) takes it up.
    if (auto* frame = dynamic_cast<CStavioChildFrame*>(GetParentFrame())) {
        if (frame->IsActiveChild())
            frame->TakeUpActiveWindow();
    } else if (auto* child = dynamic_cast<CMDIChildWnd*>(GetParentFrame())) {
        if (child->IsActiveChild()) {
            SetCurrentMusicWindow(child->GetSafeHwnd());
            ShowActiveDocumentInPlaybackBar();
        }
    }
    ShowRememberedInstrumentList();
}

void CStavioView::OnUpdate(CView*, LPARAM hint, void*)
{
    // A hint to a minimised window is dropped whole: neither the area nor the redraw level is
    // recorded.
    if (!m_hWnd || ::IsIconic(m_hWnd))
        return;
    // As an example, 0x1008 splits into level 0, window selection 8 (current window only) and
    // update kind 0x1000 (paint now). Bit 0x4 is clear, so the invalidation asks for an erase.
    const uint32_t word = uint32_t(hint);
    CFrameWnd* frame = GetParentFrame();
    const bool current = frame && frame->GetSafeHwnd() == GetMusicWindowItem(kMusicWindowFrameItem);
    switch (word & kViewHintWindowMask) {
    case kViewHintCurrentOnly:
        if (!current)
            return;
        break;
    case kViewHintOthersOnly:
        if (current)
            return;
        break;
    case kViewHintWindowMask:
        return;
    default:
        break;
    }
    // Cancelling throws away the area waiting for a paint but leaves the pending redraw level as
    // it was. The test needs both bits of the mask, as 0x1000 alone means the opposite.
    if ((word & kViewHintUpdateMask) == kViewHintCancel) {
        ::ValidateRect(m_hWnd, nullptr);
        return;
    }
    // A lower level is the stronger request, so the pending level may only fall here. With 2
    // pending, a hint of level 0 makes it 0; with 0 pending, a hint of level 2 changes nothing,
    // and the stronger redraw still happens.
    const uint16_t level = uint16_t(word & kViewHintLevelMask);
    if (level < uint16_t(m_viewState->pendingRedrawLevel))
        m_viewState->pendingRedrawLevel = int16_t(level);
    ::InvalidateRect(m_hWnd, nullptr, (word & kViewHintNoErase) ? FALSE : TRUE);
    // UpdateWindow sends WM_PAINT before it returns, so the caller finds the painting done.
    // Without this bit the paint waits for the message loop.
    if ((word & kViewHintUpdateMask) == kViewHintUpdateNow)
        ::UpdateWindow(m_hWnd);
}

bool CStavioView::PaintView(bool drawAllowed)
{
    // The empty BeginPaint and EndPaint pair validates the window. Without it Windows would go on
    // sending WM_PAINT for as long as painting is deferred.
    if (!drawAllowed) {
        // Deferred: the area waits in the pending rectangle.
        PAINTSTRUCT paint{};
        ::BeginPaint(m_hWnd, &paint);
        ::EndPaint(m_hWnd, &paint);
        m_fullRedraw = false;
        return false;
    }
    m_inPaint = true;
    // The engine's globals hold one window's state: a window that is not
    // the current one is made current for its paint, and the one that was
    // comes back afterwards.
    CFrameWnd* frame = GetParentFrame();
    HWND frameWindow = frame ? frame->GetSafeHwnd() : nullptr;
    const HWND current = GetMusicWindowItem(kMusicWindowFrameItem);
    // A view not yet bound to a document (number 0 or less) is painted without the switch, as
    // there is no window state worth making current.
    const bool swapped = frameWindow && frameWindow != current && m_viewState->document > 0;
    if (swapped)
        SetCurrentMusicWindow(frameWindow);
    m_musicState.partShown = uint16_t(m_viewState->part);
    m_musicState.viewMode = m_viewState->viewMode;
    // A zoom of zero or less would be useless to the painter, so 100 percent stands in for it.
    m_musicState.scoreZoom = float(m_viewState->scoreZoom > 0 ? m_viewState->scoreZoom : 100);
    m_musicState.partZoom = float(m_viewState->partZoom > 0 ? m_viewState->partZoom : 100);
    // The scroll state and the levels are read after the switch above, so that the page shown is
    // this window's and not that of the window which was current. The clamp keeps the level within
    // the range from kRedrawLayOut to kRedrawReplay.
    m_musicState.redrawState = std::clamp<int32_t>(m_viewState->pendingRedrawLevel, kRedrawLayOut, kRedrawReplay);
    m_musicState.pageShown =
        int16_t(std::clamp<int32_t>(GetMusicViewScrollState().currentPage, 1, INT16_MAX));
    m_musicState.trackers = &m_viewState->trackers;
    // Showing the pages is no change a person made: the document's changed
    // state is as it was before the paint.
    const int16_t document = m_viewState->document;
    const int32_t dirty = GetDocumentDirty(document);
    // The last argument is false for a window made current just for this paint, even if the view
    // counts itself active.
    const bool drawn = PaintMusicView(m_hWnd, &m_musicState, true, m_active && !swapped);
    SetDocumentDirty(document, dirty);
    // The level the painter leaves behind is where the next OnUpdate starts from; a hint can then
    // only lower it.
    m_viewState->pendingRedrawLevel = int16_t(m_musicState.redrawState);
    if (drawn)
        ++g_viewPaintsDrawn;
    if (swapped)
        SetCurrentMusicWindow(current);
    m_inPaint = false;
    m_fullRedraw = false;
    return drawn;
}

// Deferrals nest by adding counts. The pending rectangle is emptied only on the step from zero to
// a positive count, so a second suspension inside the first keeps the area already collected.
void CStavioView::SuspendPainting(int32_t count)
{
    const int32_t before = m_viewState->paintDeferralCount;
    m_viewState->paintDeferralCount = int16_t(before + count);
    if (before <= 0 && m_viewState->paintDeferralCount > 0)
        m_viewState->pendingRect = RECT{0, 0, 0, 0};
}

// Painting starts again only on the step from a positive count to zero or below. After two
// suspensions of 1, the first resume leaves 1 and does nothing, and the second reaches 0 and
// paints the collected area. Calls must balance: at -1, a suspension of 1 only gets back to 0 and
// defers nothing.
void CStavioView::ResumePainting(int32_t count)
{
    const int32_t before = m_viewState->paintDeferralCount;
    m_viewState->paintDeferralCount = int16_t(before - count);
    if (before > 0 && m_viewState->paintDeferralCount <= 0 && !RectIsEmpty(m_viewState->pendingRect)) {
        // The rectangle is copied and emptied first, because UpdateWindow runs the paint at once
        // and that paint may collect a new pending area.
        const RECT pending = m_viewState->pendingRect;
        m_viewState->pendingRect = RECT{0, 0, 0, 0};
        ::InvalidateRect(m_hWnd, &pending, TRUE);
        ::UpdateWindow(m_hWnd);
    }
}

void CStavioView::OnPaintMessage()
{
    bool drawAllowed = true;
    // A full redraw overrides the deferral, but not while another view's paint is already running.
    const bool fullRedraw = m_fullRedraw && !g_viewPaintGuard;
    if (m_viewState->paintDeferralCount > 0 && !fullRedraw)
        drawAllowed = false;
    // The update area has to be read before painting, as BeginPaint validates the window and the
    // area would then come back empty.
    RECT update{0, 0, 0, 0};
    ::GetUpdateRect(m_hWnd, &update, FALSE);
    // Starting from drawAllowed makes the printing branch below come out right: a deferred area is
    // still collected, while one that was not deferred is let go.
    bool painted = drawAllowed;
    if ((GlobalGState.GetOutputKind() & kScreenOutputKinds) != 0) {
        // The earlier value is put back instead of false, so that a paint nested in another does
        // not lift the outer one's guard.
        const bool kept = g_viewPaintGuard;
        g_viewPaintGuard = true;
        painted = PaintView(drawAllowed);
        g_viewPaintGuard = kept;
    } else {
        // Printing or exporting: the window is validated and nothing drawn.
        PAINTSTRUCT paint{};
        ::BeginPaint(m_hWnd, &paint);
        ::EndPaint(m_hWnd, &paint);
    }
    // Collects the area of a deferred paint, and also of one the painter declined. The result is
    // the smallest rectangle around both: {10, 10, 50, 50} pending and {40, 0, 80, 30} new give
    // {10, 0, 80, 50}.
    if (!painted && !RectIsEmpty(update)) {
        RECT& pending = m_viewState->pendingRect;
        if (RectIsEmpty(pending))
            pending = update;
        else
            pending = RECT{std::min(pending.left, update.left), std::min(pending.top, update.top),
                           std::max(pending.right, update.right), std::max(pending.bottom, update.bottom)};
    }
}

LRESULT CStavioView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Settled before any focus change below, since SetFocus sends WM_SETFOCUS straight back into
    // this procedure.
    const bool currentView = m_hWnd && m_hWnd == GetMusicWindowItem(kMusicViewItem);
    if (IsToolInputMessage(message)) {
        // A press in the music takes the keys there, as a click into any
        // view does: the keys that follow reach the current tool.
        const bool press = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
                           message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
        if (press && m_hWnd && ::GetFocus() != m_hWnd)
            ::SetFocus(m_hWnd);
        // Tools work on the current window's globals, so input to any other view gets only the
        // default handling and never reaches a tool.
        if (currentView)
            return MusicWindowProc(m_hWnd, message, wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    switch (message) {
    case WM_TIMER:
        // The current tool is offered the timer first; the default handling gets it only when the
        // tool does not take it.
        if (StavioTool* tool = ViewCurrentTool())
            if (tool->SendTimer(int32_t(wParam)))
                return 0;
        return CWnd::WindowProc(message, wParam, lParam);
    case WM_PAINT:
        OnPaintMessage();
        return 0;
    // TRUE tells Windows that the background is done. Nothing is erased here, even after an
    // invalidation that asked for it, which keeps the window from flashing before the painter
    // draws.
    case WM_ERASEBKGND:
        return TRUE;
    case WM_SETCURSOR:
        ::SetCursor(m_cursor);
        return TRUE;
    case WM_SETFOCUS:
        if (StavioTool* tool = ViewCurrentTool())
            tool->SendViewSetFocus();
        // Set so that the next paint draws even under a deferral.
        m_fullRedraw = true;
        // The part the window shows is the record database's current one.
        SetCurrentPartID(m_viewState->part, false);
        break;
    case WM_KILLFOCUS:
        if (StavioTool* tool = ViewCurrentTool())
            tool->SendViewKillFocus();
        break;
    case WM_SIZE:
        m_fullRedraw = true;
        // Only the current window updates its scroll ranges on a resize.
        if (auto* frame = dynamic_cast<CStavioChildFrame*>(GetParentFrame()))
            if (frame->GetSafeHwnd() == GetMusicWindowItem(kMusicWindowFrameItem))
                frame->UpdateScrollRanges();
        break;
    // Swallowed here: neither the tools nor the base class hear of a lost capture.
    case WM_CAPTURECHANGED:
        return 0;
    default:
        break;
    }
    return CView::WindowProc(message, wParam, lParam);
}

namespace {

// The view's commands.
enum : UINT {
    kCmdGoToStartOrEnd = ID_VIEW_GO_TO_START_OR_END,
    kCmdRedraw = ID_VIEW_REDRAW,
    kCmdZoom200 = ID_VIEW_ZOOM_200,
    kCmdZoom100 = ID_VIEW_ZOOM_100,
    kCmdZoom75 = ID_VIEW_ZOOM_75,
    kCmdZoom50 = ID_VIEW_ZOOM_50,
    kCmdCustomZoom = ID_VIEW_CUSTOM_ZOOM,
    kCmdPreviousZoom = ID_VIEW_PREVIOUS_ZOOM,
    kCmdFitPage = ID_VIEW_FIT_PAGE,
    // The layer commands are tested as a range and turned into a layer by subtraction, so their
    // ids must stay consecutive. Layers count from 0: the first command gives layer 0.
    kCmdLayer1 = ID_VIEW_LAYER_1,
    kCmdLayer4 = ID_VIEW_LAYER_4,
    kCmdZoom400 = ID_VIEW_ZOOM_400,
    kCmdFitWidth = ID_VIEW_FIT_WIDTH,
    kCmdZoomIn = ID_VIEW_ZOOM_IN,
    kCmdZoomOut = ID_VIEW_ZOOM_OUT,
    // These ids must be consecutive too, and so must the menu text strings, which are found by the
    // same offset.
    kCmdDefinedZoom1 = ID_VIEW_DEFINED_ZOOM_1,
    kCmdDefinedZoom3 = ID_VIEW_DEFINED_ZOOM_3,
};
// The menu texts of the defined zooms ("%d%%"-style formats).
constexpr UINT kDefinedZoomTextString = IDS_DEFINED_ZOOM_TEXT;

struct FixedZoomCommand {
    UINT id;
    int16_t percent;
};
// The one list behind the fixed zooms: recognising a command, ticking its menu item and running it
// all walk this table, so a new entry needs no further code.
constexpr FixedZoomCommand kFixedZoomCommands[] = {
    {kCmdZoom100, 100}, {kCmdZoom200, 200}, {kCmdZoom400, 400}, {kCmdZoom50, 50}, {kCmdZoom75, 75},
};

// The gate for the view's commands. An id missing here goes to CView, even if UpdateViewCommand or
// RunViewCommand has a case for it.
bool IsViewCommand(UINT id)
{
    for (const FixedZoomCommand& command : kFixedZoomCommands)
        if (command.id == id)
            return true;
    return id == kCmdGoToStartOrEnd || id == kCmdRedraw || id == kCmdCustomZoom || id == kCmdPreviousZoom ||
           id == kCmdFitPage || id == kCmdFitWidth || id == kCmdZoomIn || id == kCmdZoomOut ||
           (id >= kCmdLayer1 && id <= kCmdLayer4) || (id >= kCmdDefinedZoom1 && id <= kCmdDefinedZoom3);
}

bool ShiftHeld()
{
    // The high bit says that the key is down; the low bit is only its toggle state and is masked
    // off.
    return (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

// Falls back to the zoom in use when there is no window to measure or the computation fails, so a
// caller that zooms to the result then changes nothing.
float ViewFitZoom(const CStavioView* view, int16_t page, bool widthOnly)
{
    const ViewState* state = view ? view->GetViewState() : nullptr;
    const float current = state ? float(state->Zoom()) : 100.0f;
    RECT client{0, 0, 0, 0};
    if (!view || !view->GetSafeHwnd())
        return current;
    ::GetClientRect(view->GetSafeHwnd(), &client);
    float zoom = current;
    return ComputeFitZoom(page, client, &zoom, widthOnly) ? zoom : current;
}

}  // namespace

float ComputeFitPageZoom(const CStavioView* view, int16_t page)
{
    return ViewFitZoom(view, page, false);
}

float ComputeFitWidthZoom(const CStavioView* view, int16_t page)
{
    return ViewFitZoom(view, page, true);
}

// The redraw flag is set before OnUpdate, because the hint 0x1008 paints at once and that paint
// must get past a deferral. The hint is for the current window only, so another window changes its
// zoom without being invalidated here.
bool CStavioView::ZoomTo(int32_t percent)
{
    auto* frame = dynamic_cast<CStavioChildFrame*>(GetParentFrame());
    if (!frame || !frame->SetZoom(percent))
        return false;
    m_fullRedraw = true;
    OnUpdate(nullptr, 0x1008, nullptr);
    return true;
}

void CStavioView::UpdateViewCommand(UINT id, CCmdUI& ui)
{
    const int16_t zoom = m_viewState->Zoom();
    // Everything starts out enabled; the page-fitting commands at the end take this back outside
    // page view, so that test must come later.
    ui.Enable(TRUE);
    for (const FixedZoomCommand& command : kFixedZoomCommands)
        if (command.id == id)
            ui.SetCheck(zoom == command.percent);
    if (id >= kCmdLayer1 && id <= kCmdLayer4)
        ui.SetCheck(GetCurrentLayer() == int16_t(id - kCmdLayer1));
    if (id >= kCmdDefinedZoom1 && id <= kCmdDefinedZoom3) {
        const int32_t index = int32_t(id - kCmdDefinedZoom1);
        // Defined zooms count from 1 while the offset counts from 0: the second command has index
        // 1 and reads defined zoom 2.
        const int16_t defined = GetDefinedZoom(index + 1);
        char format[64] = {};
        // If the string cannot be loaded, the item keeps the text it has, and its tick is still
        // set below.
        if (LoadStringA(ResourceLibraryHandle, kDefinedZoomTextString + UINT(index), format, sizeof format) > 0) {
            char text[96] = {};
            std::snprintf(text, sizeof text, format, int(defined));
            ui.SetText(text);
        }
        ui.SetCheck(zoom == defined);
    }
    // Custom means none of the three defined zooms, whatever the fixed ones say. With 50, 75 and
    // 200 defined, a zoom of 100 ticks both the fixed 100 item and this one.
    if (id == kCmdCustomZoom)
        ui.SetCheck(zoom != GetDefinedZoom(1) && zoom != GetDefinedZoom(2) && zoom != GetDefinedZoom(3));
    if (id == kCmdFitPage || id == kCmdFitWidth)
        ui.Enable(m_viewState->viewMode == kPageViewMode);
}

void CStavioView::RunViewCommand(UINT id)
{
    auto* frame = dynamic_cast<CStavioChildFrame*>(GetParentFrame());
    const int16_t zoom = m_viewState->Zoom();
    // A page number below 1 becomes 1, and the upper bound keeps the cast to 16 bits from
    // wrapping.
    const int16_t page = int16_t(std::clamp<int32_t>(GetMusicViewScrollState().currentPage, 1, INT16_MAX));
    for (const FixedZoomCommand& command : kFixedZoomCommands)
        if (command.id == id)
            ZoomTo(command.percent);
    if (id >= kCmdLayer1 && id <= kCmdLayer4)
        ChangeEditingLayer(int16_t(id - kCmdLayer1));
    if (id >= kCmdDefinedZoom1 && id <= kCmdDefinedZoom3)
        ZoomTo(GetDefinedZoom(int32_t(id - kCmdDefinedZoom1) + 1));
    switch (id) {
    case kCmdZoomIn:
        ZoomTo(NextZoomStep(zoom));
        break;
    case kCmdZoomOut:
        ZoomTo(PreviousZoomStep(zoom));
        break;
    case kCmdPreviousZoom:
        // Here -1 is no percentage: it asks the frame's SetZoom for the zoom used before.
        ZoomTo(-1);
        break;
    case kCmdCustomZoom: {
        CWnd* main = AfxGetMainWnd();
        const int16_t answer = DoCustomZoomDialog(main ? main->GetSafeHwnd() : nullptr, zoom);
        // An answer of 0 means no zoom was chosen, and the window stays as it is.
        if (answer != 0)
            ZoomTo(answer);
        break;
    }
    case kCmdFitPage:
        if (m_viewState->viewMode != kPageViewMode)
            break;
        // Rounds to a whole percent, for example 86.6 to 87, and scrolls only after the zoom is in
        // place.
        ZoomTo(int32_t(std::lround(ComputeFitPageZoom(this, page))));
        ScrollToStartOrEnd(false, true);
        break;
    case kCmdFitWidth:
        if (m_viewState->viewMode != kPageViewMode || !frame)
            break;
        ZoomTo(int32_t(std::lround(ComputeFitWidthZoom(this, page))));
        // ZoomTo paints nothing when the zoom is already right, yet the margins and the drawing
        // origin still change here. That is why this case asks for its own redraw afterwards.
        frame->ResetMarginsForMode(kPageViewMode);
        frame->ApplyDrawingOrigin();
        m_fullRedraw = true;
        OnUpdate(nullptr, 0x1008, nullptr);
        break;
    case kCmdGoToStartOrEnd:
        ScrollToStartOrEnd(ShiftHeld(), false);
        break;
    case kCmdRedraw:
        m_fullRedraw = true;
        // With Shift the views get level 2 and the playback data is left alone. Without it the
        // playback data is refreshed first, and the views then get level 0, the strongest redraw.
        if (ShiftHeld()) {
            UpdateScoreViews(0x1002);
        } else {
            PlaybackDataChanged(1, 0);
            RefreshAfterPlaybackDataChange(0);
            UpdateScoreViews(0x1000);
        }
        break;
    default:
        break;
    }
}

BOOL CStavioView::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    // The print command is tried first, as its ids are not in IsViewCommand. Returning TRUE ends
    // the routing, so no other target sees the command.
    if (HandleViewPrintCommand(this, id, code, extra))
        return TRUE;
    if (!IsViewCommand(id) || (code != CN_COMMAND && code != CN_UPDATE_COMMAND_UI))
        return CView::OnCmdMsg(id, code, extra, handlerInfo);
    if (code == CN_UPDATE_COMMAND_UI) {
        if (auto* ui = static_cast<CCmdUI*>(extra))
            UpdateViewCommand(id, *ui);
        return TRUE;
    }
    RunViewCommand(id);
    return TRUE;
}

int16_t GetPendingRedrawLevel(const CStavioView* view)
{
    // As 0 is also a real level, a caller cannot tell a missing view from one with level 0
    // pending.
    return view && view->GetViewState() ? view->GetViewState()->pendingRedrawLevel : int16_t(0);
}

int16_t GetViewPart(const CStavioView* view)
{
    return view && view->GetViewState() ? view->GetViewState()->part : int16_t(0);
}

CFrameWnd* GetViewChildFrame(const CStavioView* view)
{
    return view ? view->GetParentFrame() : nullptr;
}

int32_t CountViewPaintsDrawn()
{
    return g_viewPaintsDrawn;
}

void MaximizeChildFrame(CStavioView* view)
{
    CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
    if (!frame || !frame->GetSafeHwnd())
        return;
    // The parent of an MDI child frame is the client window, and that window must get the message,
    // with the child's handle in wParam.
    if (HWND client = ::GetParent(frame->GetSafeHwnd()))
        ::SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(frame->GetSafeHwnd()), 0);
}

void EnableFrameControls(CStavioView* view, bool enable)
{
    auto* frame = view ? dynamic_cast<CStavioChildFrame*>(view->GetParentFrame()) : nullptr;
    if (frame)
        EnableScrollControls(frame, enable, frame->GetActiveView() == view && view->IsActiveView());
}
