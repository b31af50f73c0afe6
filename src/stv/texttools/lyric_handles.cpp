/*
 * Turns the syllables drawn on the current layer into selectable handles and writes the moves of
 * marked handles back into their assignments. RefreshLyricHandles walks the tracker list and has
 * MakeLyricHandle store the kind, entry, lyric number, assignment index and drawn place in a
 * handle; the moving functions later reload the assignment from those keys. A move has two sides
 * kept apart: the offset saved in the assignment, measured at the cell's scale, and the handle's
 * device position on screen. The stored index must therefore stay in step with the entry's
 * assignments.
 */
#include "stv/texttools/lyric_handles.h"

#include <cmath>

#include "stv/tools/stv_track_mouse.h"
#include "velmar/graphics/gstate.h"
#include "velmar/options/smart_shape_edit_options.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/lyric_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/text/lyric_tool_state.h"
#include "velmar/records/layers.h"
#include "velmar/view/selection_handles.h"

namespace {

constexpr int32_t kSyllableMode = 3;
constexpr int32_t kExtensionMode = 4;

// The scale a cell was drawn at, at the view's zoom, becomes the drawing
// scale for its lifetime.
class LyricCellScale {
public:
    // The old scale is read before the body sets a new one, so the destructor can restore it on
    // every way out of the scope. The two percentages multiply: a system at 80 and a staff at 50
    // give 40. When the cell is not found, or its staff scale rounds to 0, the scale in force
    // stays.
    explicit LyricCellScale(int16_t staff, int16_t measure) : kept(GlobalGState.GetScale())
    {
        IMTRACKER cell;
        if (FindStaffTracker(staff, measure, &cell) >= 0 && std::lround(cell.staffScale) != 0)
            GlobalGState.SetScale(ScaleAtViewZoom(cell.systemScale * cell.staffScale / 100.0f), false, true);
    }
    ~LyricCellScale() { GlobalGState.SetScale(kept, true, true); }
    LyricCellScale(const LyricCellScale&) = delete;
    LyricCellScale& operator=(const LyricCellScale&) = delete;

private:
    float kept;
};

// The assignment index under the tag of the entry's `nth` assignment of the
// lyric number; -1 when the entry has no such assignment.
int16_t AssignmentIndexOf(uint16_t tag, int32_t entry, int16_t number, int32_t nth)
{
    const int16_t count = CountLyricAssigns(tag, entry);
    for (int16_t n = 0; n < count; ++n) {
        LyricAssign assign;
        // The order of the tests matters: nth is counted down only for an assignment that loaded
        // and has the right lyric number. With lyric numbers 1, 2, 1 and nth 1 for number 1, index
        // 0 lowers nth to 0, index 1 is passed over and index 2 is returned.
        if (LoadLyricAssign(&assign, tag, entry, n, nullptr) && assign.TextNumber() == number && nth-- == 0)
            return n;
    }
    return -1;
}

}  // namespace

// Aux data of another class is refused with false and leaves this object as it was; an assignment
// from itself succeeds without copying.
bool LYRIC_SEL_AUX_INFO::AssignFrom(const SELAUXDATA& other)
{
    const auto* info = dynamic_cast<const LYRIC_SEL_AUX_INFO*>(&other);
    if (!info)
        return false;
    if (info != this)
        Assign(*info);
    return true;
}

bool IsLyricItemKind(int16_t kind)
{
    return kind == int16_t(kLyricAssignVerseTag) || kind == int16_t(kLyricAssignChorusTag) ||
           kind == int16_t(kLyricAssignSectionTag);
}

// On a lyric handle staffWord holds the lyric number, not a staff; the staff is kept in the aux
// data.
int16_t GetLyricHandleNumber(const SELECTIONS& item)
{
    return item.staffWord;
}

// The index is the one MakeLyricHandle found at building time. Whoever deletes an earlier
// assignment of the same entry and kind must lower it, as KeySyllables does.
int16_t GetLyricHandleIndex(const SELECTIONS& item)
{
    return item.extraKeyWords[1];
}

bool GetLyricHandleInfo(const SELECTIONS& item, LYRIC_SEL_AUX_INFO* out)
{
    return item.CopyAuxDataTo(*out);
}

// Edges 100 and 161 give 100 for alignment 2, 161 for 3, and 130 otherwise, the integer division
// dropping the half.
int32_t LyricHandleX(int32_t alignment, int32_t left, int32_t right)
{
    if (alignment == 2)
        return left;
    if (alignment == 3)
        return right;
    return (left + right) / 2;
}

// An entry can carry the same lyric number more than once; the first such handle in list order is
// returned, marked or not.
SELECTIONS* FindLyricSelection(int32_t entry, uint16_t tag, int16_t number)
{
    for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true)) {
        if (item->GetKey() == uint32_t(entry) && item->itemKind == int16_t(tag) && item->staffWord == number)
            return item;
    }
    return nullptr;
}

// The drawn syllable knows its tag and lyric number but not its assignment index, so the index is
// found by counting. Null comes back when no assignment matches or no handle could be reported;
// callers must allow for both.
SELECTIONS* MakeLyricHandle(const ENTREPORT& entry, int32_t syllable, const IMTRACKER& cell, bool extensionMode)
{
    const Lyric_Object& drawn = entry.noteTable.lyrics[size_t(syllable)];
    // Which of the entry's assignments of this lyric the drawn syllable is.
    int32_t nth = 0;
    // If the entry draws verse 1, verse 2 and verse 1 again, the third syllable has one earlier
    // match, so nth is 1 and the second assignment of verse 1 is taken.
    for (int32_t i = 0; i < syllable; ++i) {
        const Lyric_Object& earlier = entry.noteTable.lyrics[size_t(i)];
        if (earlier.lyricTag == drawn.lyricTag && earlier.lyricNumber == drawn.lyricNumber)
            ++nth;
    }
    const int16_t index = AssignmentIndexOf(drawn.lyricTag, entry.entryNumber, drawn.lyricNumber, nth);
    if (index < 0)
        return nullptr;
    LYRIC_SEL_AUX_INFO info;
    LoadLyricAssign(&info.assign, drawn.lyricTag, entry.entryNumber, index, nullptr);
    // Where the syllable was drawn: its two x positions from the cell's
    // left, its baseline on the page.
    info.left = cell.left + int32_t(std::lround(drawn.drawnX[0]));
    info.right = cell.left + int32_t(std::lround(drawn.drawnX[1]));
    info.baseline = int32_t(std::lround(drawn.drawnY));
    info.staff = cell.staff;
    info.measure = cell.measure;
    info.ordinal = drawn.firstOrdinal;
    // In extension mode the handle sits at the end of the line, not on the syllable: a right edge
    // of 300 with a wext of 40 puts it at 340.
    const int32_t x = extensionMode ? info.right + info.assign.wext
                                    : LyricHandleX(drawn.alignWord, info.left, info.right);
    const POINT device = TrackerLayoutToDevice(cell, POINT{x, info.baseline});
    info.deviceY = int16_t(device.y);

    // The entry number travels as two 16-bit halves, high one first: 0x00012345 goes in as 0x0001
    // and 0x2345. GetKey is compared with the whole number elsewhere.
    SELECTIONS* item = ReportSelectionHandle(uint16_t(uint32_t(entry.entryNumber) >> 16),
                                             uint16_t(entry.entryNumber & 0xFFFF), int16_t(drawn.lyricTag),
                                             drawn.lyricNumber, int16_t(nth));
    if (!item)
        return nullptr;
    item->extraKeyWords[1] = index;
    item->point = device;
    item->pagePoint = POINT{x, info.baseline};
    item->drawnObject = drawn.displayObjectId;
    item->SetAuxData(info);
    return item;
}

// In other modes the function returns before erasing, so existing handles are left alone. The
// word-extension test comes after the erasing, so the lyric tool's handles leave the view when the
// smart-shape tool takes over.
int32_t RefreshLyricHandles()
{
    const int32_t mode = GetLyricToolMode();
    if (mode != kSyllableMode && mode != kExtensionMode)
        return 0;
    EraseSelections();
    // Word extensions drawn as smart shapes are the smart-shape tool's
    // handles, not the lyric tool's.
    if (mode == kExtensionMode && GetWordExtensionOption() != 0)
        return 0;
    BeginSelectionRefresh();
    IMTREPORTLIST* list = GetCurrentTrackerList();
    const int16_t layer = GetCurrentLayer();
    // Without a tracker list the loop is skipped, but the clean-up and drawing after it still run.
    for (int32_t i = 0; list && i < list->GetTrackerCount(); ++i) {
        const IMTRACKER* cell = list->GetTracker(i);
        if (!cell)
            continue;
        for (const ENTREPORT* entry : list->GetEntryReports(cell->staff, cell->measure, layer)) {
            for (size_t s = 0; s < entry->noteTable.lyrics.size(); ++s)
                MakeLyricHandle(*entry, int32_t(s), *cell, mode == kExtensionMode);
        }
    }
    RemoveStaleSelections();
    DrawSelections();
    return LyricSelectionCount(false);
}

// Marks are added to those already set; a caller that wants this entry alone must unmark the
// others first, as ClickSelect does without Shift.
void MarkLyricSelections(int32_t entry)
{
    for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true)) {
        if (IsLyricItemKind(item->itemKind) && item->GetKey() == uint32_t(entry))
            item->marked = true;
    }
}

int32_t LyricSelectionCount(bool onlyMarked)
{
    int32_t count = 0;
    for (SELECTIONS* item = NextSelection(nullptr, onlyMarked, true); item;
         item = NextSelection(item, onlyMarked, true)) {
        if (IsLyricItemKind(item->itemKind))
            ++count;
    }
    return count;
}

bool ApplyLyricOffset(LyricAssign& assign, int32_t dx, int32_t dy)
{
    bool changed = false;
    if (dx != 0) {
        // The step is added to the sum of both offsets, so the syllable moves from where it
        // stands: 10 and 5 with a step of 3 become 18 and 0. A purely vertical move leaves both
        // horizontal offsets as they were.
        const int32_t moved = assign.horzOff + assign.floatingHorzOff + dx;
        if (moved != assign.horzOff + assign.floatingHorzOff) {
            assign.horzOff = int16_t(moved);
            assign.floatingHorzOff = 0;
            changed = true;
        }
    }
    if (dy != 0) {
        assign.vertOff = int16_t(assign.vertOff + dy);
        changed = true;
    }
    return changed;
}

void NudgeSelectedSyllables(int32_t dx, int32_t dy)
{
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
        if (!IsLyricItemKind(item->itemKind))
            continue;
        LYRIC_SEL_AUX_INFO info;
        GetLyricHandleInfo(*item, &info);
        // Marked syllables may lie in cells of different sizes, so the scale is set anew for each
        // one and restored at the end of its turn.
        const LyricCellScale scale(info.staff, info.measure);
        int32_t stepX = 0;
        int32_t stepY = 0;
        // The snap yields two distances: the returned one moves the handle on screen, the one
        // stored through the pointer goes into the assignment. An axis without movement is not
        // snapped and keeps 0 for both.
        const int32_t deviceX = dx != 0 ? SnapDeviceDeltaX(dx, &stepX) : 0;
        const int32_t deviceY = dy != 0 ? SnapDeviceDeltaY(dy, &stepY) : 0;
        const uint16_t tag = uint16_t(item->itemKind);
        const int32_t entry = int32_t(item->GetKey());
        const int16_t index = GetLyricHandleIndex(*item);
        LyricAssign assign;
        if (!LoadLyricAssign(&assign, tag, entry, index, nullptr))
            continue;
        ApplyLyricOffset(assign, stepX, stepY);
        SaveLyricAssign(assign, tag, entry, index, false);
        item->OffsetDevicePosition(deviceX, deviceY);
    }
}

void NudgeSelectedExtensions(int32_t dx)
{
    IMTRACKER cell;
    float zoom = 100.0f;
    // The size comes from the tool's current cell and serves for all marked extensions; without
    // such a cell 100 percent is assumed.
    if (FindStaffTracker(GetLyricStaff(), GetLyricMeasure(), &cell) >= 0)
        zoom = cell.staffScale;
    int32_t step = 0;
    SnapDeviceDeltaX(dx, &step);
    // The step at the staff's own size.
    const int32_t percent = int32_t(std::lround(zoom));
    // A step of 12 on a staff at 75 percent is stored as 16. A percentage that rounds to 0 is
    // replaced by 100, which avoids a division by zero.
    step = int32_t(std::lround(double(step) * 100.0 / double(percent != 0 ? percent : 100)));
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
        if (!IsLyricItemKind(item->itemKind))
            continue;
        const uint16_t tag = uint16_t(item->itemKind);
        const int32_t entry = int32_t(item->GetKey());
        const int16_t index = GetLyricHandleIndex(*item);
        LyricAssign assign;
        if (!LoadLyricAssign(&assign, tag, entry, index, nullptr))
            continue;
        assign.wext = int16_t(assign.wext + step);
        SaveLyricAssign(assign, tag, entry, index, false);
        item->OffsetDevicePosition(dx, 0);
    }
}

// This writes assignments and leaves the handles' screen positions alone; OffsetLyricHandles moves
// those. The device distance is converted per syllable, so one drag can store different offsets in
// cells of different scale.
void ApplyLyricDrag(int32_t deviceDx, int32_t deviceDy)
{
    if (deviceDx == 0 && deviceDy == 0)
        return;
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
        if (!IsLyricItemKind(item->itemKind))
            continue;
        const uint16_t tag = uint16_t(item->itemKind);
        const int32_t entry = int32_t(item->GetKey());
        const int16_t index = GetLyricHandleIndex(*item);
        LyricAssign assign;
        if (!LoadLyricAssign(&assign, tag, entry, index, nullptr))
            continue;
        LYRIC_SEL_AUX_INFO info;
        GetLyricHandleInfo(*item, &info);
        const LyricCellScale scale(info.staff, info.measure);
        int32_t stepX = 0;
        int32_t stepY = 0;
        if (deviceDx != 0)
            SnapDeviceDeltaX(deviceDx, &stepX);
        if (deviceDy != 0)
            SnapDeviceDeltaY(deviceDy, &stepY);
        ApplyLyricOffset(assign, stepX, stepY);
        SaveLyricAssign(assign, tag, entry, index, false);
    }
}

void OffsetLyricHandles(int32_t dx, int32_t dy)
{
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
        if (IsLyricItemKind(item->itemKind))
            item->OffsetDevicePosition(dx, dy);
    }
}
