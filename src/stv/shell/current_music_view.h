// What the record database asks of the document windows: the current music
// view and its part switch, the refresh of the active child frame, and the
// closing of a window document by its engine document number. Without a
// score window these find nothing to do.
#pragma once

#include <cstdint>

class CStavioView;

// The view of the current music window; null when none.
CStavioView* GetCurrentMusicView();
// Shows another part (0 = the score) in the view, scrolled to the staff and
// measure; nothing for a null view.
void SetViewPart(CStavioView* view, int16_t partId, int16_t staff, int16_t measure);
// Refreshes the active child frame's layout and title; nothing without one.
void RefreshActiveChildTitle();
// Closes the open window document of that engine number and its windows;
// true, and nothing happens when no open document has the number.
bool CloseDocumentByNumber(int16_t document);
