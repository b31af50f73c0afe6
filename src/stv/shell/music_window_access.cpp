/*
 * Turns window handles into score frames and views and passes requests on to them. Most functions
 * take the current frame's handle from GetMusicWindowItem, convert it with MusicFrameFromWindow or
 * MusicViewFromWindow and call the frame or view found. A failed lookup gives null, which ends in
 * a neutral answer or in nothing done. A second group walks the open views or documents with
 * SCViewList and SCDocList, so it does not depend on which window is current. The handle is looked
 * up again at each call, so no frame or view pointer is kept between calls.
 */
#include "stv/shell/music_window_access.h"

#include "mfc/afxwin.h"
#include "stv/shell/music_window.h"
#include "stv/shell/stavio_child_frame.h"
#include "stv/shell/stavio_view.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "stv/shell/view_state.h"
#include "stv/ui/document_views.h"
#include "win32/winuser.h"
#include "velmar/db/undo_edit.h"
#include "stv/ui/mouse_drag.h"
#include "velmar/db/document_switching.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/view/selection_handles.h"
#include "velmar/util/music_window.h"
#include "velmar/layout/view_mode.h"
#include "resources/resource_ids.h"

// Asks only MFC's permanent handle map, so a window without a lasting CWnd object gives null and
// no temporary wrapper is made. The cast then turns away windows of other classes.
CStavioChildFrame* shell_view::MusicFrameFromWindow(HWND window)
{
    return window ? dynamic_cast<CStavioChildFrame*>(CWnd::FromHandlePermanent(window)) : nullptr;
}

// Accepts the handle of a frame or of a view. A frame answers for itself: when it has no view the
// result is null, and the handle is not tried as a view afterwards.
CStavioView* shell_view::MusicViewFromWindow(HWND window)
{
    if (!window)
        return nullptr;
    if (CStavioChildFrame* frame = shell_view::MusicFrameFromWindow(window))
        return frame->GetStavioView();
    return dynamic_cast<CStavioView*>(CWnd::FromHandlePermanent(window));
}

// Returns the frame that was current before the call, also when nothing changes. The old view is
// deactivated first, while its frame is still the current one. Only a frame's handle leads to a
// view being activated; the handle of a view itself does not.
HWND shell_view::SetCurrentMusicWindow(HWND window)
{
    const HWND previous = GetMusicWindowItem(kMusicWindowFrameItem);
    if (window == previous)
        return previous;
    if (CStavioView* old = shell_view::MusicViewFromWindow(previous))
        DeactivateViewState(old);
    // The leading colons reach the two-argument function of music_window.h, which the function of
    // the same name in this namespace would otherwise hide. That one also stops chord listening
    // when the view changes.
    if (!window) {
        ::SetCurrentMusicWindow(nullptr, nullptr);
        return previous;
    }
    CStavioView* view = shell_view::MusicFrameFromWindow(window) ? shell_view::MusicViewFromWindow(window) : nullptr;
    if (view) {
        // The view's part is made the current one before its state is activated, so the activation
        // runs with the right part.
        SetCurrentPartID(view->GetViewState()->part, false);
        ActivateViewState(view);
    }
    return previous;
}

// Takes a frame's or a view's handle, as MusicViewFromWindow does. The pointer belongs to the
// view, so fetch it again rather than keep it.
ViewState* GetViewStateOfWindow(HWND window)
{
    CStavioView* view = shell_view::MusicViewFromWindow(window ? window : GetMusicWindowItem(kMusicWindowFrameItem));
    return view ? view->GetViewState() : nullptr;
}

// Null does not mean the current window here, unlike in GetViewStateOfWindow: it gives 100.
int GetWindowViewPercent(HWND window)
{
    const ViewState* state = window ? GetViewStateOfWindow(window) : nullptr;
    return state ? state->Zoom() : 100;
}

// Only writes the field; nothing here repaints or adjusts scroll ranges. ZoomCurrentView goes
// through the frame instead.
int16_t SetCurrentViewPercent(int16_t percent)
{
    ViewState* state = GetViewStateOfWindow(nullptr);
    if (!state)
        return 100;
    // The score (part 0) and the parts have separate zooms, so a change made while a part is shown
    // leaves the score's zoom as it was.
    int16_t& field = state->part != 0 ? state->partZoom : state->scoreZoom;
    const int16_t previous = field;
    // In studio view 50 is stored as 64 while 80 stays 80; in the other views 50 stays 50. The
    // caller gets the old value and is not told of the raise.
    field = state->viewMode == kStudioViewMode && percent <= 64 ? int16_t(64) : percent;
    return previous;
}

// False means either that there is no current score frame or that the frame's SetZoom answered
// false.
bool shell_view::ZoomCurrentView(int32_t percent)
{
    CStavioChildFrame* frame = shell_view::MusicFrameFromWindow(GetMusicWindowItem(kMusicWindowFrameItem));
    return frame && frame->SetZoom(percent);
}

// On false both outputs keep what the caller put in them. On success both are written without a
// null check, so both pointers are required.
bool shell_view::GetCurrentViewModeAndZoom(int32_t* mode, int16_t* zoom)
{
    CStavioChildFrame* frame = shell_view::MusicFrameFromWindow(GetMusicWindowItem(kMusicWindowFrameItem));
    CStavioView* view = frame ? frame->GetStavioView() : nullptr;
    ViewState* state = view ? view->GetViewState() : nullptr;
    if (!state)
        return false;
    *mode = state->viewMode;
    *zoom = state->Zoom();
    return true;
}

// The last argument is a page or a measure depending on the mode: SwitchToPageView passes a page,
// SwitchToScrollView a measure. SetCurrentViewMode passes 0.
void shell_view::SetCurrentViewModeAt(int32_t mode, bool redraw, int32_t pageOrMeasure)
{
    if (CStavioChildFrame* frame = shell_view::MusicFrameFromWindow(GetMusicWindowItem(kMusicWindowFrameItem)))
        frame->SetViewMode(mode, redraw, pageOrMeasure);
}

// The scroll ranges are renewed before the drawing origin is applied, so the origin is set with
// the new ranges in place.
void shell_view::ApplyCurrentWindowScroll()
{
    if (CStavioChildFrame* frame = shell_view::MusicFrameFromWindow(GetMusicWindowItem(kMusicWindowFrameItem))) {
        frame->UpdateScrollRanges();
        frame->ApplyDrawingOrigin();
    }
}

void SetCurrentViewMode(int32_t mode, bool redraw)
{
    if (CStavioChildFrame* frame = shell_view::MusicFrameFromWindow(GetMusicWindowItem(kMusicWindowFrameItem)))
        frame->SetViewMode(mode, redraw, 0);
}

bool ScrollToStartOrEnd(bool toEnd, bool currentPageOnly)
{
    CStavioChildFrame* frame = shell_view::MusicFrameFromWindow(GetMusicWindowItem(kMusicWindowFrameItem));
    return frame && frame->ScrollToHomeOrEnd(toEnd, currentPageOnly, false);
}

void UpdateCurrentScrollRanges()
{
    if (CStavioChildFrame* frame = shell_view::MusicFrameFromWindow(GetMusicWindowItem(kMusicWindowFrameItem)))
        frame->UpdateScrollRanges();
}

// A view that has no document gives 0, just like a missing window.
int16_t shell_view::GetMusicWindowDocumentID()
{
    CStavioView* view = shell_view::MusicViewFromWindow(GetMusicWindowItem(kMusicWindowFrameItem));
    CStavioDoc* document = view ? view->GetStavioDocument() : nullptr;
    return document ? document->GetEngineDocument() : int16_t(0);
}

// Suspends with the value 2, which ResumePaintAllViews passes back. HoldPaintAllViews uses 1 for
// both directions, so end each suspension with its own counterpart.
void shell_view::DeferPaintAllViews()
{
    SCViewList views;
    while (CStavioView* view = views.Next())
        view->SuspendPainting(2);
}

// Walks the views open at this moment, which need not be the ones DeferPaintAllViews met.
void shell_view::ResumePaintAllViews()
{
    SCViewList views;
    while (CStavioView* view = views.Next())
        view->ResumePainting(2);
}

void shell_view::HoldPaintAllViews(bool hold)
{
    SCViewList views;
    while (CStavioView* view = views.Next()) {
        if (hold)
            view->SuspendPainting(1);
        else
            view->ResumePainting(1);
    }
}

// Lists the views' own windows, not their frames. These are the handles DescribeMusicView,
// ActivateMusicView and PrintMusicView look for.
std::vector<HWND> shell_view::GetMusicViewWindows()
{
    std::vector<HWND> windows;
    SCViewList views;
    while (CStavioView* view = views.Next())
        windows.push_back(view->GetSafeHwnd());
    return windows;
}

namespace {

// The score view of an open document whose window this is; null when none.
CStavioView* OpenDocumentView(HWND window)
{
    if (!window)
        return nullptr;
    // The handle is only compared, never turned into an object, so a window already destroyed or a
    // frame's handle simply finds no match.
    SCViewList views;
    while (CStavioView* view = views.Next())
        if (view->GetSafeHwnd() == window)
            return view;
    return nullptr;
}

}  // namespace

// Works for any open score view, current or not. False means that the window is no such view, and
// the output is then left alone.
bool shell_view::DescribeMusicView(HWND window, MusicViewDescription* out)
{
    CStavioView* view = OpenDocumentView(window);
    if (!view)
        return false;
    // A null output turns the call into a plain test for an open score view.
    if (!out)
        return true;
    // Filled on the side and copied out whole, so what the view or its frame cannot tell keeps the
    // structure's defaults.
    MusicViewDescription shown;
    shown.document = view->GetStavioDocument() ? view->GetStavioDocument()->GetEngineDocument() : int16_t(0);
    if (const ViewState* state = view->GetViewState()) {
        shown.pageView = state->viewMode == 0;
        shown.zoom = state->Zoom();
    }
    if (auto* frame = dynamic_cast<CStavioChildFrame*>(GetViewChildFrame(view))) {
        shown.pageBarPage = frame->GetPageBarPage();
        shown.measureBarMeasure = frame->GetMeasureBarMeasure();
    }
    *out = shown;
    return true;
}

// Asks the MDI main window which child is active instead of using the stored current music window,
// so the two can differ. An active child of another kind gives null.
HWND shell_view::GetActiveMusicView()
{
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    auto* frame = dynamic_cast<CStavioChildFrame*>(main ? main->MDIGetActive() : nullptr);
    CStavioView* view = frame ? frame->GetStavioView() : nullptr;
    return view ? view->GetSafeHwnd() : nullptr;
}

// True tells that the view was found; activation itself goes through its MDI child frame.
bool shell_view::ActivateMusicView(HWND window)
{
    CStavioView* view = OpenDocumentView(window);
    if (!view)
        return false;
    if (auto* frame = dynamic_cast<CMDIChildWnd*>(GetViewChildFrame(view)))
        frame->MDIActivate();
    return true;
}

int32_t shell_view::PrintMusicView(HWND window, const PrintSettings* settings)
{
    CStavioView* view = OpenDocumentView(window);
    return view ? view->PrintView(settings, 1) : 0;
}

// The previous cursor is written only when the answer is true, and its pointer must not be null.
bool shell_view::SwapMusicViewCursor(HWND window, HCURSOR cursor, HCURSOR* previous)
{
    // A score window keeps its cursor in its view, which shows it while the
    // mouse is over it; a frame without a view keeps none.
    if (!window || (!shell_view::MusicFrameFromWindow(window) &&
                    !dynamic_cast<CStavioView*>(CWnd::FromHandlePermanent(window))))
        return false;
    CStavioView* view = shell_view::MusicViewFromWindow(window);
    *previous = view ? view->GetCursor() : nullptr;
    // For a frame without a view the answer is still true, with a null previous cursor, and the
    // new cursor is kept nowhere.
    if (view)
        SetViewCursor(view, cursor);
    return true;
}

// With kUpdateAllDocumentsHint every open document is updated; otherwise only the current window's
// document is, with the hint handed to its views.
void shell_view::UpdateScoreViews(uint32_t hint)
{
    // The handles' saved backgrounds show the page as it was; after the
    // update they would paint old pixels back.
    DropSelectionBitmaps();
    // This branch sends each document hint 0, so other bits set in the hint are not passed on.
    if (hint & kUpdateAllDocumentsHint) {
        // Every document redraws as it stands: no layout is recomputed meanwhile.
        const int32_t autoUpdate = GetProgramOptionValue(kOptionAutoUpdateLayout);
        SetProgramOption(kOptionAutoUpdateLayout, 0);
        SCDocList documents;
        while (CStavioDoc* document = documents.Next())
            document->UpdateAllViews(nullptr, 0, nullptr);
        // Puts back the value read before rather than switching the option on, so a user who had
        // it off keeps it off.
        SetProgramOptionValue(kOptionAutoUpdateLayout, autoUpdate);
        return;
    }
    CStavioView* view = shell_view::MusicViewFromWindow(GetMusicWindowItem(kMusicWindowFrameItem));
    if (CStavioDoc* document = view ? view->GetStavioDocument() : nullptr)
        document->UpdateAllViews(nullptr, LPARAM(hint), nullptr);
}

// Stops at the first document with that number; a number no open document has changes nothing.
void UpdateViewsOfDocument(int16_t engineDocument)
{
    SCDocList documents;
    while (CStavioDoc* document = documents.Next())
        if (document->GetEngineDocument() == engineDocument) {
            document->UpdateAllViews(nullptr, kDocumentChangedHint, nullptr);
            return;
        }
}

namespace {

// Characters without the closing zero, which is why the buffers below have one more.
constexpr int32_t kEditMenuTextSize = 128;
constexpr UINT kEditMenuUndo = ID_EDIT_UNDO;
constexpr UINT kEditMenuRedo = ID_EDIT_REDO;
// Enabled when undo or redo is possible; its text is not changed here.
constexpr UINT kEditMenuUndoOrRedo = 10503;

CStavioChildFrame* CurrentMusicFrame()
{
    return shell_view::MusicFrameFromWindow(GetMusicWindowItem(kMusicWindowFrameItem));
}

}  // namespace

// Fallbacks depend on the item. The frame item gives the window itself. The view item gives the
// active view's window, the frame when that view has none, and null when the window is no score
// frame. Other items are looked up as child controls, with the window itself as the answer when
// there is none.
HWND shell_view::GetWindowItemOrView(HWND window, int itemId)
{
    if (!window)
        return nullptr;
    if (itemId == kMusicWindowFrameItem)
        return window;
    if (itemId == kMusicViewItem) {
        CStavioChildFrame* frame = shell_view::MusicFrameFromWindow(window);
        if (!frame)
            return nullptr;
        CView* view = frame->GetActiveView();
        return view && view->GetSafeHwnd() ? view->GetSafeHwnd() : window;
    }
    // A handle that names no window comes back unchanged instead of being asked for its items.
    if (!::IsWindow(window))
        return window;
    HWND item = ::GetDlgItem(window, itemId);
    return item ? item : window;
}

CMDIChildWnd* shell_view::GetActiveMDIChild()
{
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* child = main ? main->MDIGetActive() : nullptr;
    // Frame and child are of different classes, so they are compared as CWnd. A main window
    // reported as its own active child counts as none.
    return child && static_cast<CWnd*>(child) != static_cast<CWnd*>(main) ? child : nullptr;
}

// Follows the active MDI child, not the stored current window that GetMusicWindowDocument uses.
CStavioView* GetActiveMDIView()
{
    CMDIChildWnd* child = shell_view::GetActiveMDIChild();
    return child ? dynamic_cast<CStavioView*>(child->GetActiveView()) : nullptr;
}

CStavioDoc* GetMusicWindowDocument()
{
    CStavioView* view = shell_view::MusicViewFromWindow(GetMusicWindowItem(kMusicWindowFrameItem));
    return view ? view->GetStavioDocument() : nullptr;
}

CStavioDoc* FindDocumentByNumber(int16_t engineDocument)
{
    SCStvMultiDocTemplate* documents = GetStavioDocTemplate();
    return documents ? documents->FindEngineDocument(engineDocument) : nullptr;
}

// Needs the frame's handle; the handle of a view gives 0 here, although MusicViewFromWindow would
// accept it.
float GetFitPageZoom(HWND window, int16_t page)
{
    CStavioChildFrame* frame = shell_view::MusicFrameFromWindow(window);
    CStavioView* view = frame ? frame->GetStavioView() : nullptr;
    return view ? ComputeFitPageZoom(view, page) : 0.0f;
}

// A frame whose view is missing counts as no window, as in the scroll functions below.
int16_t shell_view::GetScrollViewMeasure()
{
    CStavioChildFrame* frame = CurrentMusicFrame();
    return frame && frame->GetStavioView() ? frame->GetMeasureBarMeasure() : int16_t(0);
}

void GetVertScrollRange(int32_t* minimum, int32_t* maximum, int32_t* pageSize)
{
    CStavioChildFrame* frame = CurrentMusicFrame();
    if (frame && frame->GetStavioView()) {
        frame->GetVertRange(minimum, maximum, pageSize);
        return;
    }
    // Without a window the outputs are zeroed, and each of them may be null.
    for (int32_t* out : {minimum, maximum, pageSize})
        if (out)
            *out = 0;
}

void SetVertScrollRange(int32_t minimum, int32_t maximum, int32_t pageSize)
{
    if (CStavioChildFrame* frame = CurrentMusicFrame(); frame && frame->GetStavioView())
        frame->SetVertRange(minimum, maximum, pageSize);
}

void ScrollPageBarLine(bool back)
{
    if (CStavioChildFrame* frame = CurrentMusicFrame(); frame && frame->GetStavioView())
        frame->StepPageBarLine(back);
}

void ScrollPageBarPage(bool back)
{
    if (CStavioChildFrame* frame = CurrentMusicFrame(); frame && frame->GetStavioView())
        frame->StepPageBarPage(back);
}

// Passes 0 as the page or measure, through SetCurrentViewMode.
void shell_view::SetViewModeRedraw(int32_t mode)
{
    SetCurrentViewMode(mode, true);
}

void SwitchToPageView(int32_t page)
{
    if (CStavioChildFrame* frame = CurrentMusicFrame())
        frame->SetViewMode(kPageViewMode, true, page);
}

void SwitchToScrollView(int32_t measure)
{
    if (CStavioChildFrame* frame = CurrentMusicFrame())
        frame->SetViewMode(kScrollViewMode, true, measure);
}

void ShowRulers(HWND window, bool show)
{
    if (CStavioChildFrame* frame = shell_view::MusicFrameFromWindow(window))
        frame->SetShowRulers(show);
}

void shell_view::ShowRulersInCurrentWindow(bool show)
{
    ShowRulers(GetMusicWindowItem(kMusicWindowFrameItem), show);
}

// The frame numbers its rulers 1 for the vertical and 0 for the horizontal one.
SCRuler* GetWindowVertRuler()
{
    CStavioChildFrame* frame = CurrentMusicFrame();
    return frame && frame->GetStavioView() ? frame->GetRuler(1) : nullptr;
}

SCRuler* GetWindowHorzRuler()
{
    CStavioChildFrame* frame = CurrentMusicFrame();
    return frame && frame->GetStavioView() ? frame->GetRuler(0) : nullptr;
}

HCURSOR GetWindowCursor(HWND window)
{
    if (!window)
        return nullptr;
    if (shell_view::MusicFrameFromWindow(window) || dynamic_cast<CStavioView*>(CWnd::FromHandlePermanent(window))) {
        CStavioView* view = shell_view::MusicViewFromWindow(window);
        return view ? view->GetCursor() : nullptr;
    }
    // This cursor belongs to the window class, so other windows of the class share it.
    return reinterpret_cast<HCURSOR>(::GetClassLongPtrA(window, GCLP_HCURSOR));
}

// A null instance selects the system's own cursors, which are shared and must not be destroyed.
HCURSOR shell_view::SetWindowStockCursor(HWND window, LPCSTR cursorId)
{
    return SetWindowCursor(window, ::LoadCursorA(nullptr, cursorId));
}

// Replaces the whole style word, so the caller must include the bits that are to stay.
void SetWindowStyle(HWND window, DWORD style)
{
    if (window)
        ::SetWindowLongA(window, GWL_STYLE, LONG(style));
}

void shell_view::UpdateEditMenuItems(HMENU menu, uint8_t undoFlag, uint8_t redoFlag, bool rename)
{
    if (!menu)
        return;
    // Zeroed, so a text that is not filled in reads as empty.
    char undoText[kEditMenuTextSize + 1] = {};
    char redoText[kEditMenuTextSize + 1] = {};
    // Asked for even without renaming, because the results also decide which items are enabled.
    const bool undo = GetUndoMenuText(undoText, kEditMenuTextSize, undoFlag);
    const bool redo = GetRedoMenuText(redoText, kEditMenuTextSize, redoFlag);
    // Renaming must come before the enabling below: ModifyMenuA with these flags leaves an item
    // enabled, which would undo the graying. The command ids stay the same.
    if (rename) {
        ::ModifyMenuA(menu, kEditMenuUndo, MF_BYCOMMAND | MF_STRING, kEditMenuUndo, undoText);
        ::ModifyMenuA(menu, kEditMenuRedo, MF_BYCOMMAND | MF_STRING, kEditMenuRedo, redoText);
    }
    ::EnableMenuItem(menu, kEditMenuUndo, MF_BYCOMMAND | (undo ? MF_ENABLED : MF_GRAYED));
    ::EnableMenuItem(menu, kEditMenuRedo, MF_BYCOMMAND | (redo ? MF_ENABLED : MF_GRAYED));
    ::EnableMenuItem(menu, kEditMenuUndoOrRedo, MF_BYCOMMAND | (undo || redo ? MF_ENABLED : MF_GRAYED));
}
