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

bool QueryScreenObjectAt(int32_t* reference, int16_t staff, int16_t measure, int16_t layer)
{
    DISPLIST* screen = g_screenDisplayList;
    // A reference into another list (a print, an export) says nothing
    // about the music view's records.
    if (!reference || !screen || GetRecordingDisplayList() != screen)
        return false;
    const DLDATA* marker = screen->GetRecord(*reference);
    if (!marker || !IsDisplayListMarkerType(marker->type) || marker->objectId == 0)
        return false;
    const uint32_t objectId = marker->objectId;
    if (!screen->MoveObjectToScope(objectId, staff, measure, layer))
        return false;
    ObjInfo moved;
    if (screen->GetObjectInfo(objectId, &moved))
        *reference = moved.first;
    return true;
}
