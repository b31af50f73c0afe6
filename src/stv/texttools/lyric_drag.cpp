#include "stv/texttools/lyric_drag.h"

#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/gstate.h"
#include "velmar/reports/lyric_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/view/selection_handles.h"

int32_t CollectDraggedLyricObjects(STVLIST<uint32_t>& objects)
{
    const IMTREPORTLIST* trackers = GetCurrentTrackerList();
    if (!trackers)
        return objects.GetCount();
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
        if (!IsLyricItemKind(item->itemKind))
            continue;
        LYRIC_SEL_AUX_INFO info;
        if (!GetLyricHandleInfo(*item, &info))
            continue;
        const Lyric_Object* drawn = trackers->FindLyricReport(info.staff, info.measure, int32_t(item->GetKey()),
                                                              item->staffWord, uint16_t(item->itemKind));
        // A syllable no longer drawn has nothing to show; its offset is
        // still written at the end.
        if (!drawn || drawn->displayObjectId == 0)
            continue;
        bool known = false;
        for (const uint32_t object : objects)
            known = known || object == drawn->displayObjectId;
        if (!known)
            objects.Add(drawn->displayObjectId);
    }
    return objects.GetCount();
}

bool LyricDragHelper::BeginDrag(POINT)
{
    PutObjectsBack();
    offsetX = 0;
    offsetY = 0;
    objects.SetCount(0);
    CollectDraggedLyricObjects(objects);
    return true;
}

bool LyricDragHelper::MoveBy(int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0)
        return true;
    EraseSelections(nullptr, true);
    offsetX += dx;
    offsetY += dy;
    OffsetLyricHandles(dx, dy);
    DrawSelections();
    return true;
}

bool LyricDragHelper::Step(StvDragger& dragger, int32_t dx, int32_t dy)
{
    // The handles move in the window itself; the feedback goes into the
    // work copy again afterwards.
    dragger.SuspendWorkDrawing();
    const bool answer = MoveBy(dx, dy);
    if (dragger.ResumeWorkDrawing())
        ShowFeedback(dragger);
    return answer;
}

void LyricDragHelper::MoveObjectsTo(int32_t vvpuX, int32_t vvpuY)
{
    if (vvpuX == movedX && vvpuY == movedY)
        return;
    for (const uint32_t object : objects)
        OffsetScreenObject(object, vvpuX - movedX, vvpuY - movedY);
    movedX = vvpuX;
    movedY = vvpuY;
}

void LyricDragHelper::ShowFeedback(StvDragger& dragger)
{
    // The whole offset converted at once, so the rounding of many small
    // steps does not add up.
    MoveObjectsTo(GlobalGState.DevToVvpuX(offsetX), -GlobalGState.DevToVvpuY(offsetY));
    for (const uint32_t object : objects) {
        // The backdrop was painted without them; here they are drawn at
        // their moving place.
        ClearScreenObjectDeletedFlag(&object);
        PlayScreenObject(object, dragger.dragScale);
    }
    HDC work = dragger.GetWorkDC();
    if (work && AreSelectionsDrawn())
        DrawSelections(dragger.window, work, false);
    dragger.ShowStep();
}

bool LyricDragHelper::EndDrag(POINT, POINT, bool)
{
    // The records go back where the page drew them: the redraw after the
    // assignments are written draws the syllables anew.
    PutObjectsBack();
    ApplyLyricDrag(offsetX, offsetY);
    return true;
}

LyricDragger::LyricDragger(LyricDragHelper& helper, HWND window)
    : StvObjectDragger(window, STVLIST<uint32_t>()), helper(helper)
{
    dragStrategy = &helper;
    CollectDraggedLyricObjects(objectKeys);
}

bool LyricDragger::BeginTrack()
{
    last = startPoint;
    if (!helper.BeginDrag(startPoint))
        return false;
    if (!StvObjectDragger::BeginTrack()) {
        ClearScreenObjectDeletedFlag(nullptr);
        return false;
    }
    helper.ShowFeedback(*this);
    return true;
}

bool LyricDragger::TrackStep()
{
    StvObjectDragger::TrackStep();
    if (current.x == last.x && current.y == last.y)
        return true;
    const bool answer = helper.Step(*this, current.x - last.x, current.y - last.y);
    last = current;
    return answer;
}

bool LyricDragger::EndTrack()
{
    helper.PutObjectsBack();
    const bool ended = StvObjectDragger::EndTrack();
    helper.EndDrag(startPoint, current, moved != 0);
    return ended;
}
