// Showing the handles of the selection list over the score without redrawing
// the page: each handle saves the screen pixels under it before it draws
// itself and puts them back when it is erased. Also the guide lines tools
// draw through handles, marking by rectangle, and the process-wide handle
// settings (size, images). The rubber band that marks by rectangle is
// tracked by the tools (TrackSelectionHandles).
// UI thread only.
#pragma once

#include <cstdint>

#include "velmar/view/handle_size.h"
#include "velmar/view/selection_list.h"
#include "win32/wintypes.h"

// Whether the selection display shows the handles of the selection. Work
// that changes the document behind the user's back (the interpretation run
// before playback) hides them and shows them again afterwards.
void ShowSelectionHandles(bool show);
bool AreSelectionHandlesShown();

// The operations of selection_list.h's drawing methods on the current list.
// False when the rectangle is 5 pixels or less in both directions; else the
// valid unlocked items inside it (right and bottom edges excluded) are marked.
bool SelectHandlesInRect(const RECT& rect, bool unmarkFirst, bool* changed);
void DrawSelections(HWND window = nullptr, HDC dc = nullptr, bool refreshBackgrounds = false);
void EraseSelections(HWND window = nullptr, bool onlyMarked = false);
void EraseSelectionRange(HWND window, int32_t from, int32_t to, bool onlyMarked);
void EraseSelectionRangeInMusicWindow(int32_t from, int32_t to);
void DrawSelectionCrosslines(HWND window, bool invert, STVLIST<RECT>* rects, bool includeMarked);
// A dotted guide line pair through the window point across the rectangle (one
// pixel in from each edge); the lines are appended to `rects` when given.
void DrawCrosslinesAt(HWND window, POINT point, const RECT& rect, bool invert, STVLIST<RECT>* rects);
// Deletes every valid item's saved background while drawing is enabled.
void DropSelectionBitmaps();
bool IsSelectionDrawingEnabled();
void SetSelectionDrawingEnabled(bool enabled);
// Outlines the rectangle with the context's pen and the null brush.
void FrameRectNullBrush(HDC dc, const RECT& rect);

// Handle settings: the size in handle_size.h.
bool UseHandleImages();
// Loads "\handle_primary.png" and "\handle_secondary.png" from the
// "HandlesDir" folder; a failed load is tried again on the next draw.
void LoadHandleImages();
bool HandleImagesLoaded();
void FreeHandleImages();
float GetHandleAlpha();
// The zoom the off-screen page of a background refresh is drawn at (the
// shell installs its view percent; 100 without).
void SetHandleViewPercentSource(float (*source)());
