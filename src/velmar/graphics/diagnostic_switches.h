// Drawing diagnostics that the developer menu switches on and off. The
// drawing and view-scrolling code reads the flags each time it draws.
#pragma once

// Outline the bounding rectangle of every drawn item.
extern bool ShowBoundingRects;
// Show the areas that scrolling and partial redraws repaint.
extern bool RedrawClipping;

// While set, display-list replay prints the line of every record it visits
// to the debug output. Off at start.
bool IsDisplayListLogging();
void SetDisplayListLogging(bool on);

// Prints the music view's display list to the debug output under the title
// (none: an empty title); nothing when the view has no list.
void LogCurrentDisplayList(const char* title = nullptr);
