/*
 * Answers the questions of a measure drag from the values passed in, without keeping any state of
 * the drag itself. Only the insert switch outlives a call; it starts on, and IsInsertAllowed
 * combines it with the tool check on each call. DropTargetRegion fills a region for the caller,
 * and the cursor routine works on the system's own count.
 */
#include "stv/measuretools/measure_drag_rules.h"

#include "stv/pagetools/page_tool_modes.h"
#include "stv/tools/stv_tool_manager.h"
#include "velmar/records/eregion.h"
#include "velmar/records/measure_position.h"
#include "velmar/util/music_point.h"
#include "win32/winuser.h"

namespace {

bool g_dragInsertEnabled = true;

}  // namespace

bool IsInsertAllowed(int32_t mode, bool insertKey, bool)
{
    return mode == DMODE_TARGET && insertKey && g_dragInsertEnabled && DragInsertToolAllows();
}

bool SetDragInsertEnabled(bool on)
{
    const bool was = g_dragInsertEnabled;
    g_dragInsertEnabled = on;
    return was;
}

bool DragInsertToolAllows()
{
    const int32_t tool = GetCurrentToolID();
    if (tool == kMirrorToolId && GetMirrorToolMode() == kMirrorToolModeSecond)
        return false;
    if (tool == kMIDIToolId && GetMidiToolMode() == kMIDIToolModeFirst)
        return false;
    return true;
}

bool RectMovedBeyondThreshold(const RECT& rect)
{
    // Width and height are taken as absolute values, so a rectangle dragged up or left counts too:
    // left 20 and right 14 give 6, a move, while 5 is not yet one.
    const LONG width = rect.right > rect.left ? rect.right - rect.left : rect.left - rect.right;
    const LONG height = rect.bottom > rect.top ? rect.bottom - rect.top : rect.top - rect.bottom;
    return width > kDragMoveThreshold || height > kDragMoveThreshold;
}

bool IsMeasureDrop(bool moved, bool hit, bool inMultiMeasureRest, bool sameAsSourceStart, bool otherWindow,
                   bool alt)
{
    return moved && hit && !inMultiMeasureRest && (!sameAsSourceStart || otherWindow || alt);
}

void DropTargetRegion(EREGION* target, const EREGION& source, const STVMUSICPOINT* hit, bool inMultiMeasureRest,
                      bool columnDrop)
{
    target->Clear();
    if (!hit || inMultiMeasureRest)
        return;
    if (columnDrop) {
        target->SetIUList(hit->iuList);
        target->SetStart(hit->slot, hit->measure, hit->position);
        // A source of measures 3 to 5 dropped at measure 10 ends at 10 + 5 - 3 = 12.
        target->SetEnd(hit->slot, int16_t(hit->measure + source.GetEndMeas() - source.GetStartMeas()),
                       kEndOfMeasure);
    } else {
        target->SetFromPointAndDuration(*hit, source.CalcDuration());
    }
    if (!target->IsVelmarRegionEmpty())
        target->SetEndSlot(int16_t(target->GetEndSlot() + source.GetEndSlot() - source.GetStartSlot()));
}

void RestoreCursorDisplayCount()
{
    // ShowCursor answers the count after its change: step it towards 0.
    int count = ShowCursor(TRUE);
    // At most one of the two loops runs: from 0 the first call gives 1 and one hide returns to 0.
    while (count > 0)
        count = ShowCursor(FALSE);
    while (count < 0)
        count = ShowCursor(TRUE);
}
