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
