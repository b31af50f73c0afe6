#include "stv/shell/stavio_view.h"

#include <algorithm>

#include "mfc/afxwin.h"
#include "stv/shell/music_view_paint.h"
#include "stv/shell/music_window.h"
#include "stv/shell/music_window_access.h"
#include "stv/shell/stavio_child_frame.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "stv/tools/music_window_input.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/tool_table.h"
#include "stv/tools/stv_tool_manager.h"
#include "velmar/graphics/gstate.h"
#include "win32/winuser.h"

namespace {

// True while any view is inside its paint routine.
bool g_viewPaintGuard = false;
int32_t g_viewPaintsDrawn = 0;

// Output kinds that mean the screen (not a printer or an export).
constexpr uint16_t kScreenOutputKinds = 0x01 | 0x02 | 0x40;

StavioTool* ViewCurrentTool()
{
    return ToolTable::FindTool(GetCurrentToolID());
}

bool IsToolInputMessage(UINT message)
{
    return (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) || message == WM_CONTEXTMENU ||
           message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR || message == WM_SYSKEYDOWN ||
           message == WM_SYSKEYUP || message == WM_IME_CHAR;
}

bool RectIsEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

}  // namespace

CStavioView::CStavioView() : m_viewState(std::make_unique<ViewState>()) {}

CStavioView::~CStavioView() = default;

CStavioDoc* CStavioView::GetStavioDocument() const
{
    return dynamic_cast<CStavioDoc*>(GetDocument());
}

void CStavioView::OnInitialUpdate()
{
    m_viewState->InitDefaults();
    if (CStavioDoc* document = GetStavioDocument())
        m_viewState->document = document->GetEngineDocument();
    if (auto* frame = dynamic_cast<CStavioChildFrame*>(GetParentFrame()))
        frame->ResetMarginsForMode(m_viewState->viewMode);
    m_viewState->verticalMargin = GlobalGState.verticalViewMargin;
    m_viewState->horizontalMargin = GlobalGState.horizontalViewMargin;
    CView::OnInitialUpdate();
    // The window made active before its view was bound becomes current now.
    if (auto* frame = dynamic_cast<CMDIChildWnd*>(GetParentFrame()))
        if (frame->IsActiveChild())
            SetCurrentMusicWindow(frame->GetSafeHwnd());
}

void CStavioView::OnUpdate(CView*, LPARAM hint, void*)
{
    if (!m_hWnd || ::IsIconic(m_hWnd))
        return;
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
    if ((word & kViewHintUpdateMask) == kViewHintCancel) {
        ::ValidateRect(m_hWnd, nullptr);
        return;
    }
    const uint16_t level = uint16_t(word & kViewHintLevelMask);
    if (level < uint16_t(m_viewState->pendingRedrawLevel))
        m_viewState->pendingRedrawLevel = int16_t(level);
    ::InvalidateRect(m_hWnd, nullptr, (word & kViewHintNoErase) ? FALSE : TRUE);
    if ((word & kViewHintUpdateMask) == kViewHintUpdateNow)
        ::UpdateWindow(m_hWnd);
}

bool CStavioView::PaintView(bool drawAllowed, HDC dc, const RECT& update)
{
    m_inPaint = true;
    if (drawAllowed) {
        PaintMusicView(m_hWnd, dc, update);
        ++g_viewPaintsDrawn;
        // After a complete drawing the recorded display may be replayed.
        m_viewState->pendingRedrawLevel = 2;
    }
    m_inPaint = false;
    m_fullRedraw = false;
    return drawAllowed;
}

void CStavioView::SuspendPainting(int32_t count)
{
    const int32_t before = m_viewState->paintDeferralCount;
    m_viewState->paintDeferralCount = int16_t(before + count);
    if (before <= 0 && m_viewState->paintDeferralCount > 0)
        m_viewState->pendingRect = RECT{0, 0, 0, 0};
}

void CStavioView::ResumePainting(int32_t count)
{
    const int32_t before = m_viewState->paintDeferralCount;
    m_viewState->paintDeferralCount = int16_t(before - count);
    if (before > 0 && m_viewState->paintDeferralCount <= 0 && !RectIsEmpty(m_viewState->pendingRect)) {
        const RECT pending = m_viewState->pendingRect;
        m_viewState->pendingRect = RECT{0, 0, 0, 0};
        ::InvalidateRect(m_hWnd, &pending, TRUE);
        ::UpdateWindow(m_hWnd);
    }
}

void CStavioView::OnPaintMessage()
{
    bool drawAllowed = true;
    const bool fullRedraw = m_fullRedraw && !g_viewPaintGuard;
    if (m_viewState->paintDeferralCount > 0 && !fullRedraw)
        drawAllowed = false;
    RECT update{0, 0, 0, 0};
    ::GetUpdateRect(m_hWnd, &update, FALSE);
    bool painted = drawAllowed;
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    if ((GlobalGState.GetOutputKind() & kScreenOutputKinds) != 0 && dc) {
        const bool kept = g_viewPaintGuard;
        g_viewPaintGuard = true;
        painted = PaintView(drawAllowed, dc, update);
        g_viewPaintGuard = kept;
    }
    // Printing or exporting: the window is validated and nothing drawn.
    ::EndPaint(m_hWnd, &paint);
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
    const bool currentView = m_hWnd && m_hWnd == GetMusicWindowItem(kMusicViewItem);
    if (IsToolInputMessage(message)) {
        if (currentView)
            return MusicWindowProc(m_hWnd, message, wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    switch (message) {
    case WM_TIMER:
        if (StavioTool* tool = ViewCurrentTool())
            if (tool->SendTimer(int32_t(wParam)))
                return 0;
        return CWnd::WindowProc(message, wParam, lParam);
    case WM_PAINT:
        OnPaintMessage();
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_SETFOCUS:
        if (StavioTool* tool = ViewCurrentTool())
            tool->SendViewSetFocus();
        m_fullRedraw = true;
        break;
    case WM_KILLFOCUS:
        if (StavioTool* tool = ViewCurrentTool())
            tool->SendViewKillFocus();
        break;
    case WM_SIZE:
        m_fullRedraw = true;
        if (auto* frame = dynamic_cast<CStavioChildFrame*>(GetParentFrame()))
            if (frame->GetSafeHwnd() == GetMusicWindowItem(kMusicWindowFrameItem))
                frame->UpdateScrollRanges();
        break;
    case WM_CAPTURECHANGED:
        return 0;
    default:
        break;
    }
    return CView::WindowProc(message, wParam, lParam);
}

BOOL CStavioView::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    struct ZoomCommand {
        UINT id;
        int16_t percent;
    };
    static constexpr ZoomCommand kZoomCommands[] = {
        {10621, 100}, {10620, 200}, {10637, 400}, {10623, 50}, {10622, 75}, {10625, -1},
    };
    for (const ZoomCommand& command : kZoomCommands) {
        if (command.id != id)
            continue;
        if (code == CN_UPDATE_COMMAND_UI) {
            if (auto* ui = static_cast<CCmdUI*>(extra)) {
                ui->Enable(TRUE);
                if (command.percent > 0)
                    ui->SetCheck(m_viewState->Zoom() == command.percent);
            }
            return TRUE;
        }
        if (code == CN_COMMAND) {
            auto* frame = dynamic_cast<CStavioChildFrame*>(GetParentFrame());
            if (frame && frame->SetZoom(command.percent)) {
                m_fullRedraw = true;
                OnUpdate(nullptr, 0x1008, nullptr);
            }
            return TRUE;
        }
    }
    if (HandleViewPrintCommand(this, id, code, extra))
        return TRUE;
    return CView::OnCmdMsg(id, code, extra, handlerInfo);
}

int16_t GetPendingRedrawLevel(const CStavioView* view)
{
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
