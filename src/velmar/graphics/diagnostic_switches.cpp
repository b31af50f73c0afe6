/*
 * Holds the drawing diagnostics flags, which are plain process-wide state, and passes a log
 * request on to the screen's display list when there is one.
 */
#include "velmar/graphics/diagnostic_switches.h"

#include "velmar/graphics/display_list.h"
#include "velmar/graphics/display_list_recording.h"

bool ShowBoundingRects = false;
bool RedrawClipping = true;  // on unless the developer turns it off

namespace {

bool g_displayListLogging = false;

}  // namespace

bool IsDisplayListLogging()
{
    return g_displayListLogging;
}

void SetDisplayListLogging(bool on)
{
    g_displayListLogging = on;
}

void LogCurrentDisplayList(const char* title)
{
    if (DISPLIST* list = GetScreenDisplayList())
        list->LogDisplayList(title);
}
