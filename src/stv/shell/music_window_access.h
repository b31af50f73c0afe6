// Reaching the score windows without a window pointer: the current music
// window and its view, state, zoom and view mode, and deferring the paints
// of every score view. Without a current music window the getters answer 0
// (the view percent 100) and the setters do nothing. UI thread only.
#pragma once

#include <cstdint>

#include "stv/ui/music_view_services.h"
#include "win32/wintypes.h"

class CMDIChildWnd;
class SCRuler;
class CStavioDoc;
class CStavioView;
class CStavioChildFrame;
struct ViewState;

// The view state of the window (null: the current music window).
ViewState* GetViewStateOfWindow(HWND window);
int GetWindowViewPercent(HWND window);
// Stores the current window's zoom (64 at least in studio view); the
// previous value, 100 without a window.
int16_t SetCurrentViewPercent(int16_t percent);
void SetCurrentViewMode(int32_t mode, bool redraw);
void UpdateCurrentScrollRanges();
// Shows the start (or end) of the score or of the page-box page in the
// current window; whether anything moved.
bool ScrollToStartOrEnd(bool toEnd, bool currentPageOnly);
// The views of the first open document of that engine document.
void UpdateViewsOfDocument(int16_t engineDocument);

// The active MDI child of the main window (GetActiveMDIChild), its score
// view and that view's document.
CStavioView* GetActiveMDIView();
// The document of the current music view; null when none.
CStavioDoc* GetMusicWindowDocument();
// The open document of that engine number; null when none.
CStavioDoc* FindDocumentByNumber(int16_t engineDocument);
// The zoom at which the page fits the view of a score window; 0 otherwise.
float GetFitPageZoom(HWND window, int16_t page);
// The current window's scroll accessors (GetScrollViewMeasure too); 0 and
// nothing without one.
void GetVertScrollRange(int32_t* minimum, int32_t* maximum, int32_t* pageSize);
void SetVertScrollRange(int32_t minimum, int32_t maximum, int32_t pageSize);
void ScrollPageBarLine(bool back);
void ScrollPageBarPage(bool back);
// The view modes of the current window, redrawn (SetViewModeRedraw).
void SwitchToPageView(int32_t page);
void SwitchToScrollView(int32_t measure);
// Rulers of a score window (other windows: nothing) and of the current one.
void ShowRulers(HWND window, bool show);
SCRuler* GetWindowVertRuler();
SCRuler* GetWindowHorzRuler();
// The cursor a window shows: a score window's is kept by its view, any
// other window's is its class cursor. Null for null.
HCURSOR GetWindowCursor(HWND window);
void SetWindowStyle(HWND window, DWORD style);

// The shell's answers to the music view services (installed at start-up).
namespace shell_view {
HWND SetCurrentMusicWindow(HWND window);
CStavioView* MusicViewFromWindow(HWND window);
CStavioChildFrame* MusicFrameFromWindow(HWND window);
bool ZoomCurrentView(int32_t percent);
int16_t GetMusicWindowDocumentID();
void DeferPaintAllViews();
void ResumePaintAllViews();
void UpdateScoreViews(uint32_t hint);
HWND GetWindowItemOrView(HWND window, int itemId);
CMDIChildWnd* GetActiveMDIChild();
int16_t GetScrollViewMeasure();
void SetViewModeRedraw(int32_t mode);
void ShowRulersInCurrentWindow(bool show);
HCURSOR SetWindowStockCursor(HWND window, LPCSTR cursorId);
void UpdateEditMenuItems(HMENU menu, uint8_t undoFlag, uint8_t redoFlag, bool rename);
void HoldPaintAllViews(bool hold);
std::vector<HWND> GetMusicViewWindows();
bool SwapMusicViewCursor(HWND window, HCURSOR cursor, HCURSOR* previous);
bool GetCurrentViewModeAndZoom(int32_t* mode, int16_t* zoom);
void SetCurrentViewModeAt(int32_t mode, bool redraw, int32_t pageOrMeasure);
void ApplyCurrentWindowScroll();
bool DescribeMusicView(HWND view, MusicViewDescription* out);
HWND GetActiveMusicView();
bool ActivateMusicView(HWND view);
int32_t PrintMusicView(HWND view, const PrintSettings* settings);
}  // namespace shell_view
