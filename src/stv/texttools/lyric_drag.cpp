#include "stv/texttools/lyric_drag.h"

#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/gstate.h"
#include "velmar/placed/offscreen_bitmap.h"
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

LyricDragger::LyricDragger(LyricDragHelper& helper, HWND window)
    : StvObjectDragger(window, STVLIST<uint32_t>()), helper(helper)
{
    dragStrategy = &helper;
    CollectDraggedLyricObjects(objectKeys);
}

void LyricDragger::MoveRecordsTo(int32_t vvpuX, int32_t vvpuY)
{
    if (vvpuX == movedX && vvpuY == movedY)
        return;
    for (const uint32_t object : objectKeys)
        OffsetScreenObject(object, vvpuX - movedX, vvpuY - movedY);
    movedX = vvpuX;
    movedY = vvpuY;
}

void LyricDragger::ShowSyllablesAtTheirPlace()
{
    // The whole offset converted at once, so the rounding of many small
    // steps does not add up.
    MoveRecordsTo(GlobalGState.DevToVvpuX(helper.GetOffsetX()), -GlobalGState.DevToVvpuY(helper.GetOffsetY()));
    for (const uint32_t object : objectKeys)
        PlayScreenObject(object, dragScale);
    if (work && AreSelectionsDrawn())
        DrawSelections(window, work->GetDC(), false);
    ShowStep();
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
    // The backdrop is painted without the syllables; they stay in the list
    // to be drawn at their moving place.
    ClearScreenObjectDeletedFlag(nullptr);
    ShowSyllablesAtTheirPlace();
    return true;
}

bool LyricDragger::TrackStep()
{
    StvObjectDragger::TrackStep();
    if (current.x == last.x && current.y == last.y)
        return true;
    // The helper moves the handles in the window itself; the feedback goes
    // into the work copy again afterwards.
    workDrawing.End();
    const bool answer = helper.MoveBy(current.x - last.x, current.y - last.y);
    last = current;
    if (work && workDrawing.Begin(*work, dragScale))
        ShowSyllablesAtTheirPlace();
    return answer;
}

bool LyricDragger::EndTrack()
{
    // The records go back where the page drew them: the views' redraw after
    // the assignments are written draws the syllables anew.
    MoveRecordsTo(0, 0);
    const bool ended = StvObjectDragger::EndTrack();
    helper.EndDrag(startPoint, current, moved != 0);
    return ended;
}
