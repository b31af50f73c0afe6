#include "velmar/graphics/display_list_recording.h"

#include "velmar/graphics/display_list.h"
#include "velmar/graphics/dldata.h"

namespace {

DISPLIST* g_screenDisplayList = nullptr;

}  // namespace

int32_t RecordMarkerEnd()
{
    const DLDATA_MARKER_END end;
    return RecordDisplayData(&end);
}

void SetScreenDisplayList(DISPLIST* list)
{
    g_screenDisplayList = list;
}

DISPLIST* GetScreenDisplayList()
{
    return g_screenDisplayList;
}

bool PlayScreenDisplayList(int32_t mode, float scale, bool fixedColour, uint32_t colour, bool drawPaper)
{
    return g_screenDisplayList && g_screenDisplayList->PlayDisplayList(scale, mode, fixedColour, colour, drawPaper);
}

bool QueryScreenObjectAt(uint32_t objectId, int16_t staff, int16_t measure, int16_t layer)
{
    DISPLIST* screen = g_screenDisplayList;
    // An object of another list (a print, an export) says nothing about the
    // music view's records.
    if (objectId == 0 || !screen || GetRecordingDisplayList() != screen)
        return false;
    return screen->MoveObjectToScope(objectId, staff, measure, layer);
}
