// Reaching the score windows without a window pointer: the current music
// window and its view, state, zoom and view mode, and deferring the paints
// of every score view. Without a current music window the getters answer 0
// (the view percent 100) and the setters do nothing. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class CMDIChildWnd;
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
