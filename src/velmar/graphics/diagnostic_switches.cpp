#include "velmar/graphics/diagnostic_switches.h"

bool ShowBoundingRects = false;
bool RedrawClipping = false;
bool LogDisplistToConsole = false;

void DumpPageDisplayList()
{
    // No page keeps a display list yet: there is nothing to log.
}
