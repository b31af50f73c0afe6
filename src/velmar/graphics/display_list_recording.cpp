/*
 * Gives the rest of the program free functions that act on one shared screen display list, so
 * callers need not hold the list themselves. Each call first checks that a list is set and
 * otherwise answers false, 0 or -1, then forwards to a DISPLIST method. Recording itself goes to
 * whichever list is recording, which need not be the screen list.
 */
#include "velmar/graphics/display_list_recording.h"

#include "velmar/graphics/display_list.h"
#include "velmar/graphics/dldata.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/util/erect.h"

namespace {

// Borrowed, not owned: nothing here deletes the list, so its owner must set another or null before
// destroying it.
DISPLIST* g_screenDisplayList = nullptr;

}  // namespace

// The end record may live on the stack because the list keeps a clone.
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

bool PlayScreenDisplayList(int32_t kind, bool clip, float scale, const ERECT* deviceRect, bool drawPaper)
{
    if (!g_screenDisplayList)
        return false;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    // Clipping needs the flag, a rectangle and a current context; if one is missing, the list is
    // played unclipped. The same condition guards ClipRestore, so set and restore stay paired.
    const bool clipped = clip && deviceRect && context;
    if (clipped) {
        // The context clips in page units (whole VVPU).
        ERECT page;
        page.FromDevice(*deviceRect);
        context->ClipSet(page.FromVvpu64());
    }
    const bool played = g_screenDisplayList->PlayDisplayList(scale, kind, false, 0, drawPaper);
    if (clipped)
        context->ClipRestore();
    return played;
}

namespace {

// A page offset (VVPU, y up) as a device offset (y down).
void DeviceOffset(int32_t dx, int32_t dy, int32_t* deviceX, int32_t* deviceY)
{
    *deviceX = GlobalGState.VvpuToDevX(dx);
    *deviceY = -GlobalGState.VvpuToDevY(dy);
}

}  // namespace

bool OffsetScreenObject(uint32_t objectId, int32_t dx, int32_t dy, const COLORREF* colourHolder)
{
    // A zero offset ends here even when a colour holder is given.
    if (!g_screenDisplayList || (dx == 0 && dy == 0))
        return false;
    DISPLIST& screen = *g_screenDisplayList;
    ObjInfo info;
    if (!screen.GetObjectInfo(objectId, &info))
        return false;
    int32_t deviceX = 0, deviceY = 0;
    DeviceOffset(dx, dy, &deviceX, &deviceY);
    // The list moves one object only while it is selected (the selection's
    // own moves); the screen form moves the object it names, selected or
    // not: it is selected for the move and its mark put back, so no other
    // object's records or marks change.
    const DLDATA* marker = screen.GetRecord(info.first);
    // The mark has to be read before SelectObject, which overwrites it.
    const bool wasSelected = marker && marker->selected != 0;
    if (!wasSelected)
        screen.SelectObject(objectId);
    const bool moved = screen.OffsetObject(objectId, deviceX, deviceY, colourHolder);
    if (!wasSelected)
        screen.DeselectObject(objectId);
    return moved;
}

bool OffsetScreenDisplayList(int32_t dx, int32_t dy, const COLORREF* colourHolder)
{
    if (!g_screenDisplayList || (dx == 0 && dy == 0))
        return false;
    int32_t deviceX = 0, deviceY = 0;
    DeviceOffset(dx, dy, &deviceX, &deviceY);
    return g_screenDisplayList->OffsetAllObjects(deviceX, deviceY, colourHolder);
}

// Moves the object into the given scope, and only while the screen list itself is recording. True
// means it moved; an object already there gives false.
bool QueryScreenObjectAt(uint32_t objectId, int16_t staff, int16_t measure, int16_t layer)
{
    DISPLIST* screen = g_screenDisplayList;
    // An object of another list (a print, an export) says nothing about the
    // music view's records.
    if (objectId == 0 || !screen || GetRecordingDisplayList() != screen)
        return false;
    return screen->MoveObjectToScope(objectId, staff, measure, layer);
}

// The deleted mark is the marker's selected flag, so PurgeScreenDisplayList removes whatever is
// selected at that time. A null pointer stands for id 0 and marks every object.
bool MarkScreenObjectDeleted(const uint32_t* objectId)
{
    return g_screenDisplayList && g_screenDisplayList->SelectObject(objectId ? *objectId : 0);
}

bool ClearScreenObjectDeletedFlag(const uint32_t* objectId)
{
    return g_screenDisplayList && g_screenDisplayList->DeselectObject(objectId ? *objectId : 0);
}

void PurgeScreenDisplayList()
{
    if (g_screenDisplayList)
        g_screenDisplayList->PurgeSelected();
}

// Answers whether the removed object was selected, so false does not mean that nothing was
// removed.
bool RemoveScreenObject(uint32_t objectId)
{
    return g_screenDisplayList && g_screenDisplayList->RemoveObject(objectId);
}

bool RemoveScreenRecordsAt(int32_t index)
{
    return g_screenDisplayList && g_screenDisplayList->RemoveObjectAt(index);
}

int32_t PlayScreenObject(uint32_t objectId, float scale)
{
    return g_screenDisplayList ? g_screenDisplayList->PlayObject(scale, objectId, false, 0) : -1;
}

bool SelectScreenMarker(int32_t index)
{
    return g_screenDisplayList && g_screenDisplayList->SelectMarkerAt(index);
}

// Without a list the answer is 0; a list that lacks the measure gives -1. The two finders below do
// the same.
int32_t FindScreenMeasureMarker(int16_t measure)
{
    return g_screenDisplayList ? g_screenDisplayList->FindMeasureMarker(measure) : 0;
}

int32_t FindScreenInstMeasureMarker(int16_t staff, int16_t measure)
{
    return g_screenDisplayList ? g_screenDisplayList->FindInstMeasMarker(staff, measure) : 0;
}

int32_t FindScreenLayerMarker(int16_t staff, int16_t measure, int16_t layer)
{
    return g_screenDisplayList ? g_screenDisplayList->FindLayerMarker(staff, measure, layer) : 0;
}

int32_t CollectScreenObjects(int32_t first, int32_t end, STVLIST<uint32_t>* ids)
{
    if (!g_screenDisplayList || !ids)
        return 0;
    g_screenDisplayList->CollectObjectIds(first, end, ids);
    return ids->GetCount();
}

// True says only that a screen list exists; StartRecording has no effect while some list is
// already recording.
bool StartScreenRecording(float scale)
{
    if (!g_screenDisplayList)
        return false;
    g_screenDisplayList->StartRecording(scale);
    return true;
}

bool ResumeScreenRecording()
{
    if (!g_screenDisplayList)
        return false;
    g_screenDisplayList->ResumeRecording();
    return true;
}

// The list's answer about changed records is dropped here.
bool StopScreenRecording()
{
    if (!g_screenDisplayList)
        return false;
    g_screenDisplayList->StopRecording();
    return true;
}

int32_t GetScreenDisplayListState()
{
    return g_screenDisplayList ? g_screenDisplayList->GetState() : 0;
}

int32_t GetScreenRecordCount()
{
    return g_screenDisplayList ? g_screenDisplayList->GetRecordCount() : 0;
}

// Draws from the counter that AddRecord uses, so the number is used up; 0 means there is no screen
// list.
uint32_t NextScreenObjectID()
{
    return g_screenDisplayList ? g_screenDisplayList->NextObjectID() : 0;
}
