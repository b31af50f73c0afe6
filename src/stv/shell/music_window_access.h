// Reaching the score windows without a window pointer: the current music
// window and its view, state, zoom and view mode, and deferring the paints
// of every score view. Without a current music window the getters answer 0
// (the view percent 100) and the setters do nothing. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class CMDIChildWnd;
class SCRuler;
class CStavioDoc;
class CStavioView;
class CStavioChildFrame;
struct ViewState;

// Makes a score window current (its part becomes the record database's
// current part, then its view state is applied); the previous window's
// view state is captured first. Null clears it. Answers the previous one;
// nothing happens for the window already current.
HWND SetCurrentMusicWindow(HWND window);
// The score view of a score child frame (or the view itself); null otherwise.
CStavioView* MusicViewFromWindow(HWND window);
CStavioChildFrame* MusicFrameFromWindow(HWND window);
// The view state of the window (null: the current music window).
ViewState* GetViewStateOfWindow(HWND window);
int GetWindowViewPercent(HWND window);
// Stores the current window's zoom (64 at least in studio view); the
// previous value, 100 without a window.
int16_t SetCurrentViewPercent(int16_t percent);
// Zooms the current window (-1: the previous zoom); whether it changed.
bool ZoomCurrentView(int32_t percent);
void SetCurrentViewMode(int32_t mode, bool redraw);
void UpdateCurrentScrollRanges();
// Shows the start (or end) of the score or of the page-box page in the
// current window; whether anything moved.
bool ScrollToStartOrEnd(bool toEnd, bool currentPageOnly);
int16_t GetMusicWindowDocumentID();
// Every score view defers (resumes) its paints by 2.
void DeferPaintAllViews();
void ResumePaintAllViews();
// The hint a document's views get from UpdateViewsOfDocument.
constexpr uint32_t kDocumentChangedHint = 0x1000;
// Tells the views of the current music window's document of a change; with
// kUpdateAllDocumentsHint every open document's views get hint 0 while
// automatic layout updating is off. Each view reads the hint word.
void UpdateScoreViews(uint32_t hint);
// The views of the first open document of that engine document.
void UpdateViewsOfDocument(int16_t engineDocument);

// A window's item: 0 the window; 50 the active view of a score child frame
// (the frame itself without one; null for other windows); any other id the
// child of that id of a live window, else the handle itself. Null for null.
HWND GetWindowItemOrView(HWND window, int itemId);
// The active MDI child of the main window (null when none, or when the main
// window answers with itself), its score view and that view's document.
CMDIChildWnd* GetActiveMDIChild();
CStavioView* GetActiveMDIView();
// The document of the current music view; null when none.
CStavioDoc* GetMusicWindowDocument();
// The open document of that engine number; null when none.
CStavioDoc* FindDocumentByNumber(int16_t engineDocument);
// The zoom at which the page fits the view of a score window; 0 otherwise.
float GetFitPageZoom(HWND window, int16_t page);
// The current window's scroll accessors; 0 and nothing without one.
int16_t GetScrollViewMeasure();
void GetVertScrollRange(int32_t* minimum, int32_t* maximum, int32_t* pageSize);
void SetVertScrollRange(int32_t minimum, int32_t maximum, int32_t pageSize);
void ScrollPageBarLine(bool back);
void ScrollPageBarPage(bool back);
// The view modes of the current window, redrawn: at the page (page view)
// or the measure (scroll view).
void SetViewModeRedraw(int32_t mode);
void SwitchToPageView(int32_t page);
void SwitchToScrollView(int32_t measure);
// Rulers of a score window (other windows: nothing) and of the current one.
void ShowRulers(HWND window, bool show);
void ShowRulersInCurrentWindow(bool show);
SCRuler* GetWindowVertRuler();
SCRuler* GetWindowHorzRuler();
// The cursor a window shows: a score window's is kept by its view, any
// other window's is its class cursor. Null for null.
HCURSOR GetWindowCursor(HWND window);
// A system cursor (LoadCursor without a module) for the window, through the
// view for a score window.
HCURSOR SetWindowStockCursor(HWND window, LPCSTR cursorId);
void SetWindowStyle(HWND window, DWORD style);
// The undo and redo items of an edit menu: enabled while available (10503
// while either is), and with `rename` their texts.
void UpdateEditMenuItems(HMENU menu, uint8_t undoFlag, uint8_t redoFlag, bool rename);
