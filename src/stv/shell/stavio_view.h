// The view of a score window: it owns the window's view state, sends the
// mouse and keys of the current window's view to the tools, paints through
// the music view painter into an offscreen copy, answers the document's
// update hints and collects paints while painting is deferred.
// UI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "mfc/afxdoc.h"
#include "stv/shell/music_view_paint.h"
#include "stv/shell/view_state.h"

class CCmdUI;
class CStavioDoc;
struct PrintSettings;

// Bits of the update hint word.
enum : uint32_t {
    kViewHintLevelMask = 0x3,
    kViewHintNoErase = 0x4,
    kViewHintWindowMask = 0x18,  // 0 all views, 8 the current window's, 0x10 the others, 0x18 none
    kViewHintCurrentOnly = 0x8,
    kViewHintOthersOnly = 0x10,
    kViewHintUpdateMask = 0x3000,
    kViewHintUpdateNow = 0x1000,
    kViewHintCancel = 0x3000,
};

class CStavioView : public CView {
public:
    CStavioView();
    ~CStavioView() override;

    CStavioDoc* GetStavioDocument() const;
    ViewState* GetViewState() const { return m_viewState.get(); }

    // Fills the view state with its defaults and binds it to the document.
    void OnInitialUpdate() override;
    // The hint word's level, window selection and update kind.
    void OnUpdate(CView* sender, LPARAM hint, void* hintObject) override;
    // All drawing goes through the paint road.
    void OnDraw(HDC) override {}

    // Runs the music view painter with the window's state; whether it
    // drew. While painting is deferred nothing is drawn (not even a replay)
    // and the window is only validated.
    bool PaintView(bool drawAllowed);
    // What the painter keeps of the window: filled from the view state
    // before each paint; its redraw state goes back to the view state.
    const MusicViewState& GetMusicViewState() const { return m_musicState; }
    // Deferred painting by counts.
    void SuspendPainting(int32_t count);
    void ResumePainting(int32_t count);
    // The next paint draws even while painting is deferred.
    void RequestFullRedraw() { m_fullRedraw = true; }
    bool IsActiveView() const { return m_active; }
    // The view commands: fixed, defined, custom, fitted and stepped zooms,
    // the previous zoom, the four layers, redraw, start or end of the score.
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
    // Zooms the window; when the zoom changed the next paint draws again at
    // once. Whether it changed.
    bool ZoomTo(int32_t percent);

    // The cursor shown over the view (null: the program's default arrow).
    void SetCursor(HCURSOR cursor);
    HCURSOR GetCursor() const { return m_cursor; }

    // Printing (stavio_view_print.cpp). Kind 0 asks the print dialog first,
    // kind 1 prints at once; the copies printed, 0 when nothing printed.
    // Given settings are used for this request only.
    int32_t PrintView(const PrintSettings* settings, int32_t kind);
    int32_t RunPrintJob(HDC dc);
    int32_t PrintDocumentCopies(HDC dc);
    void ResetPrintRange();
    bool GetPrintFlag() const;
    // Printing and export run on a default view state of their own, so that
    // the window's zoom, scroll positions and trackers stay as they are.
    void SavePrintState();
    void RestorePrintState(bool redraw);
    ViewState* GetPrintState() const { return m_printState.get(); }

    // Positions kept while the window is not current.
    int32_t savedVertScrollPos = 0;
    int32_t savedPageBarScrollPos = 0;
    int16_t savedScrollViewMeasure = 1;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnPaintMessage();
    void UpdateViewCommand(UINT id, CCmdUI& ui);
    void RunViewCommand(UINT id);

    std::unique_ptr<ViewState> m_viewState;
    MusicViewState m_musicState;
    std::unique_ptr<ViewState> m_printState;
    bool m_fullRedraw = false;
    bool m_active = true;
    bool m_inPaint = false;
    HCURSOR m_cursor = nullptr;
};

// The zoom at which the page (its width only) fits the view's client area;
// the view's zoom when it cannot be had (100 without a view state).
float ComputeFitPageZoom(const CStavioView* view, int16_t page);
float ComputeFitWidthZoom(const CStavioView* view, int16_t page);
// Stores the view's cursor (null: the default) and shows it.
void SetViewCursor(CStavioView* view, HCURSOR cursor);
// The view's print command (10028): its menu state and its run; false for
// any other command.
bool HandleViewPrintCommand(CStavioView* view, UINT id, int code, void* extra);
// The pending redraw level of the view's state; 0 without one.
int16_t GetPendingRedrawLevel(const CStavioView* view);
// The part the window shows (0 the score, also without a view state).
int16_t GetViewPart(const CStavioView* view);
// The view's frame window.
CFrameWnd* GetViewChildFrame(const CStavioView* view);
// Enables or disables the bars of the view's frame, and the frame itself
// unless the view is the active one.
void EnableFrameControls(CStavioView* view, bool enable);
// Asks the MDI client to maximise the view's frame.
void MaximizeChildFrame(CStavioView* view);
// How many paints the views drew and dropped in this run (for tests).
int32_t CountViewPaintsDrawn();
