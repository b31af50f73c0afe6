// Drawing diagnostics that the developer menu switches on and off. The
// drawing and view-scrolling code reads the flags each time it draws.
//
// The display list does not record yet (see display_list_recording.h), so
// there is nothing to log: LogDisplistToConsole is only remembered and
// DumpPageDisplayList finds no list. Both start logging once pages keep their
// display lists.
#pragma once

// Outline the bounding rectangle of every drawn item.
extern bool ShowBoundingRects;
// Show the areas that scrolling and partial redraws repaint.
extern bool RedrawClipping;
// The display list logs each record it keeps to the debug output.
extern bool LogDisplistToConsole;

// Logs the display list of the current page to the debug output; nothing
// when the page has none.
void DumpPageDisplayList();
