// Measure-number items and their right-button menu: the standard edit
// commands and the document's scroll-view bookmarks, one of which writes its
// measure into the item. A through field (kind 1) takes the measure before
// the bookmarked one, so a range ends just before it. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// The context submenu the menu is built in.
constexpr int32_t kMeasureFieldSubmenu = 75;

// Reads at most 49 characters, as a displayed number when asked (the
// program's switch for the forms without it).
int GetDlgItemMeasureNumber(HWND dialog, int item);
int GetDlgItemMeasureNumberAs(HWND dialog, int item, bool displayed);
// Shows the measure (at most 127 characters) and gives the item the menu of
// the filter kind.
void SetDlgItemMeasureNumber(HWND dialog, int item, int measure, int32_t filterKind);
void SetDlgItemMeasureNumberAs(HWND dialog, int item, int measure, int32_t filterKind, bool displayed);

// Kinds 0 and 2: the from filter; kind 1: the through filter; other kinds
// install nothing and answer false. Only edits and statics are filtered
// (true); an item of another class keeps its procedure (false). Filtering
// twice keeps the first saved procedure.
bool InstallEditFilter(HWND dialog, int item, int32_t kind);
LRESULT CALLBACK MeasureFieldFilterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK MeasureEndFieldFilterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The menu at the point (client coordinates of the edit). 0 when no
// bookmark qualified (the edit's own handling follows); otherwise what the
// chosen command answers, 1 for nothing chosen or a bookmark taken.
LRESULT ShowEditContextMenu(HWND edit, POINT point, int32_t kind);

// A measure range from two items: a last measure of 0 or less, or beyond the
// measure count, becomes the count. The item at fault, or 0: the first item
// for a first measure of 0 or less; for a last before the first the last
// item (the first item when the last is the count).
int GetDlgMeasureRange(HWND dialog, int firstItem, int lastItem, int16_t* first, int16_t* last);
// The first measure of a range to the end: the item when it reads 0 or less
// or beyond the measure count, else 0.
int GetDlgMeasureToEnd(HWND dialog, int item, int16_t* first);
