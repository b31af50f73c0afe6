// The measure tool's handles on measure numbers, and the commands that hide,
// show and reset the numbers they stand for. A handle sits where its number
// was drawn: the drawing reports every number it draws with its bounds and
// display object, and the handles are built from those reports, so a handle
// is on its number for every region setting, scale and view.
#include "resources/resource_ids.h"
#include "stv/measuretools/measure_tool.h"

#include <cmath>

#include "velmar/db/current_state.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/layout/view_mode.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/records/measure_number_indiv_pos.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/services/view_services.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/layout/iulist.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "velmar/view/grid_and_guides.h"

namespace {

// Visibility modes of a record (flag bits 0-1).
constexpr uint16_t kMnModeFollowRegion = 0;
constexpr uint16_t kMnModeHidden = 1;
// Callers outside see other numbers: GetMeasureNumberVisibility answers 2 for hidden and 1 for
// shown, the reverse of these stored values.
constexpr uint16_t kMnModeShown = 2;
// The grid-and-guides kind of measure numbers.
constexpr int32_t kMnNumberSnapKind = 7;

// Rounds halves outward on both sides of zero, so moves left and right of equal size give equal
// offsets: 2.5 becomes 3 and -2.5 becomes -3, while -2.4 becomes -2.
int32_t MnRoundHalfAway(double value)
{
    return int32_t(value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5));
}
// The record equal to another in every compared word.
bool MnSameWords(const MeasNumbIndivPos& a, const MeasNumbIndivPos& b);

EREGION MnCurrentRegion()
{
    EREGION region;
    GetCurERegion(&region, false);
    return region;
}

// The region index of a region id; -1 when none has it.
int32_t MnRegionIndexOfId(int16_t id)
{
    // NextMeasNumbRegion moves the index on by itself, hence the start at -1 and the empty step.
    // The first match wins. Handles keep the region's index in keyLow while the individual records
    // are keyed by its id, so the two must not be mixed up.
    for (int32_t index = -1; NextMeasNumbRegion(index);) {
        MeasNumbRegion region;
        if (region.Load(index) && region.region == id)
            return index;
    }
    return -1;
}

// The indices of the regions that hold the measure.
STVLIST<int32_t> MnRegionsCovering(int16_t measure)
{
    // Regions may overlap, so the list can hold several indices, or none. They are indices and not
    // ids: a caller loads the region and takes its region field before it looks for a record.
    STVLIST<int32_t> found;
    for (int32_t index = -1; NextMeasNumbRegion(index);) {
        MeasNumbRegion region;
        if (region.Load(index) && region.IsInUse() && region.Contains(measure))
            found.Add(index);
    }
    return found;
}

// Changes the caller's spec and saves it at once. The flag is the gate to the individual records:
// building handles, storing a mode and resetting a selection look for a record only where it is
// set, so it must be on for as long as the measure has one.
void MnSetIndivFlag(MSPEC& spec, bool on)
{
    spec.record.auxflag = uint16_t(on ? spec.record.auxflag | kAuxflagHasIndivMeasNumbers
                                      : spec.record.auxflag & ~kAuxflagHasIndivMeasNumbers);
    spec.Save();
}

bool MnHasIndivFlag(const MSPEC& spec)
{
    return (spec.record.auxflag & kAuxflagHasIndivMeasNumbers) != 0;
}

// Replaces only the visibility bits and keeps the rest of the flag word: flag 0x0005 with mode 2
// becomes 0x0006.
void MnSetMode(MeasNumbIndivPos& record, uint16_t mode)
{
    record.flag = uint16_t((record.flag & ~kIndivPosVisibilityBits) | (mode & kIndivPosVisibilityBits));
}

// Nothing is stored here. The blank serves both as the start of a new record and as the measure of
// whether a record still says anything, so it has to carry the same region id and kind as the
// record it is compared with.
MeasNumbIndivPos MnBlankRecord(int16_t regionId, int16_t kindBit)
{
    MeasNumbIndivPos blank;
    blank.region = regionId;
    blank.SetKind(kindBit);
    return blank;
}

// Stores the record of (staff, measure, region, kind), making it first when
// the measure has none; the measure's flag follows a new record.
bool MnStoreWithMode(uint16_t staff, uint16_t measure, int16_t regionId, int16_t kindBit, MSPEC& spec, uint16_t mode,
                   bool applyFlag)
{
    MeasNumbIndivPos record;
    // The flag is asked first, so a measure without it is taken to have no record and gets a new
    // one. With a record found, its offsets and enclosure are kept and only the mode changes.
    const bool found = MnHasIndivFlag(spec) && record.Find(staff, measure, regionId, kindBit) >= 0;
    if (!found) {
        record = MnBlankRecord(regionId, kindBit);
        if (!record.Create(staff, measure))
            return false;
    }
    MnSetMode(record, mode);
    if (!record.SavePartAware(staff, measure, regionId, kindBit, applyFlag, 1))
        return false;
    // The caller's spec is updated as well, so when the same spec is passed again for the next
    // region or staff, the lookup above already sees the flag.
    if (!found)
        MnSetIndivFlag(spec, true);
    return true;
}

// Resets one record: offsets and mode cleared. In the score, a record that
// is blank afterwards and equal in the parts goes; true when deleted.
bool MnResetRecord(uint16_t staff, uint16_t measure, int16_t regionId, int16_t kindBit, MeasNumbIndivPos& record,
                 bool* changed)
{
    record.x1add = 0;
    record.add2 = 0;
    record.x2add = 0;
    MnSetMode(record, kMnModeFollowRegion);
    *changed = true;
    // The enclosure and the reserved words are not reset, so a record that differs from the blank
    // there is kept. The deletion comes last in the chain because it must run only when all the
    // other tests hold; in a part the record is kept and saved.
    if (MnSameWords(record, MnBlankRecord(regionId, kindBit)) && GetCurrentRecordPartID() == 0 &&
        MeasNumbIndivPos::CompareWithParts(staff, measure, regionId, kindBit) == 2 &&
        DeleteMeasNumbIndivPos(staff, measure, regionId, kindBit))
        return true;
    record.SavePartAware(staff, measure, regionId, kindBit, false, 0);
    return false;
}

// Loads its own copy of the measure, so a spec the caller still holds keeps the old flag and must
// not be saved afterwards. Call it after the deletions, since it asks whether any record is left
// in the measure.
void MnClearFlagWhenLast(int16_t measure)
{
    MSPEC spec;
    if (spec.Load(measure) && MnHasIndivFlag(spec) && !MeasureHasIndivPos(uint16_t(measure)))
        MnSetIndivFlag(spec, false);
}

bool MnSameWords(const MeasNumbIndivPos& a, const MeasNumbIndivPos& b)
{
    if (a.region != b.region || a.x1add != b.x1add || a.add2 != b.add2 || a.x2add != b.x2add || a.flag != b.flag)
        return false;
    // The enclosure is compared as raw 16-bit words, so a difference in any of its fields makes
    // the records unequal, including fields this code never names.
    const uint16_t* wa = reinterpret_cast<const uint16_t*>(&a.encl);
    const uint16_t* wb = reinterpret_cast<const uint16_t*>(&b.encl);
    for (size_t i = 0; i < sizeof(Enclosure) / 2; ++i)
        if (wa[i] != wb[i])
            return false;
    for (int i = 0; i < 4; ++i)
        if (a.reserved[i] != b.reserved[i])
            return false;
    return true;
}

// The text alignment of a number (0 left, 1 right end, 2 middle), as the
// placement reads it.
int32_t MnNumberTextAlignment(const MeasNumbRegion& region, int16_t kindBit, bool systemStart)
{
    const MeasNumbRegionHalf& half = region.GetActiveData();
    // This kind has an alignment of its own and is answered first, so the start of a system makes
    // no difference to it.
    if (kindBit == 1)
        return (half.flags2 >> 6) & 3;
    if (systemStart && (half.flags & 0x0040))
        return (half.flags2 >> 2) & 3;
    // Each alignment is two bits wide: with flags2 at 0x0020 this gives 2, the middle. At a system
    // start the bits above it are used instead, but only if the region's flag 0x0040 is set.
    return (half.flags2 >> 4) & 3;
}

// The refresh after a command that changed numbers.
void MnRefreshAfterNumberCommand(MeasureTool& tool, bool eraseBuild)
{
    // The order matters. RedrawMeasureNumbers finds its numbers through the handles, so these are
    // built before it, without being drawn; the second build then sets them from the reports again
    // and draws them on top of the redrawn numbers.
    EraseSelections();
    tool.BuildMeasureNumberHandles(eraseBuild, false, false);
    tool.RedrawMeasureNumbers(false, nullptr);
    tool.BuildMeasureNumberHandles(false, true, false);
    UpdateDocumentViews(16);
}

}  // namespace

bool IndivPosEqual(const MeasNumbIndivPos& a, const MeasNumbIndivPos& b)
{
    return MnSameWords(a, b);
}

// Gives 2 for hidden, 1 for shown and 0 for a number that follows its region. A region that cannot
// be loaded and a number without a record of its own also give 0.
int32_t GetMeasureNumberVisibility(const SELECTIONS& handle)
{
    MeasNumbRegion region;
    if (!region.Load(int16_t(handle.keyLow)))
        return 0;
    const MeasureNumberHandleWords words = ReadNumberHandle(handle);
    MeasNumbIndivPos record;
    if (record.Find(uint16_t(handle.staffWord), handle.keyHigh, region.region, words.kindBit) < 0)
        return 0;
    const uint16_t mode = record.flag & kIndivPosVisibilityBits;
    return mode == kMnModeHidden ? 2 : mode == kMnModeShown ? 1 : 0;
}

// Walks the staff trackers and reports one handle for each drawn number whose region still exists
// and whose bounds are not empty. A number with a record becomes an individual handle carrying the
// record's offsets; the others become region handles, unless the snap gives them a record.
void MeasureTool::BuildMeasureNumberHandles(bool eraseFirst, bool drawAfter, bool snapNew)
{
    StGStateScales kept;
    if (eraseFirst)
        EraseSelections();
    // All number handles are made invalid first, so that those whose numbers are no longer drawn
    // can be told from the ones reported below. Handles of other kinds are left alone.
    for (SELECTIONS* item = NextSelection(nullptr, false, false); item; item = NextSelection(item, false, false))
        if (IsMeasureNumberHandle(item))
            item->valid = false;
    IMTREPORTLIST* list = GetCurrentTrackerList();
    for (int32_t i = 0; list && i < list->GetTrackerCount(); ++i) {
        const IMTREPORT* cell = list->GetCell(i);
        if (!cell)
            break;
        const IMTRACKER& tracker = cell->tracker;
        // A scale that rounds to 0, such as 0.4, is passed over with all the numbers of its staff.
        if (std::lround(tracker.staffScale) == 0)
            continue;
        MSPEC spec;
        const bool haveSpec = spec.Load(tracker.measure);
        for (const Meas_Number_Object& drawn : cell->reports.measNumbers) {
            // The report names its region by id but the handle needs the index; a number whose
            // region has since gone gets no handle.
            const int32_t regionIndex = MnRegionIndexOfId(drawn.regionId);
            MeasNumbRegion region;
            if (regionIndex < 0 || !region.Load(regionIndex) || drawn.HasEmptyBounds())
                continue;
            StGStateScales atStaff(tracker.staffScale);
            const int32_t alignment = MnNumberTextAlignment(region, drawn.kindBit, (tracker.flags & 0x0100) != 0);
            // The handle goes to the point the text is aligned on, at the bottom of the bounds.
            // With left 100 and right 141 that is x 100, 141 or, for the middle, 100 + 41 / 2 =
            // 120.
            int32_t x = int32_t(drawn.bounds.left);
            if (alignment == 1)
                x = int32_t(drawn.bounds.right);
            else if (alignment == 2)
                x = int32_t(drawn.bounds.left) + (int32_t(drawn.bounds.right) - int32_t(drawn.bounds.left)) / 2;
            const POINT device{HandleVvpuToDevX(x), HandleVvpuToDevY(int32_t(drawn.bounds.bottom))};
            MeasureNumberHandleWords words;
            words.regionId = drawn.regionId;
            words.kindBit = drawn.kindBit;
            int16_t kind = kRegionMeasNumberHandle;
            MeasNumbIndivPos record;
            POINT placed = device;
            // Without a loaded spec the flag cannot be read, so the number stays a region handle
            // and is not snapped either.
            if (haveSpec && MnHasIndivFlag(spec) &&
                record.Find(uint16_t(tracker.staff), uint16_t(tracker.measure), drawn.regionId, drawn.kindBit) >= 0) {
                kind = kIndivMeasNumberHandle;
                words.horizontal = record.x1add;
                words.vertical = record.add2;
                words.secondHorizontal = record.x2add;
            } else if (snapNew && haveSpec) {
                // A number that lands off the grid gets a record of its own
                // holding the snap's correction.
                SELECTIONS probe;
                probe.point = device;
                POINT deviceMove{0, 0};
                POINT fineMove{0, 0};
                if (GridAndGuides::SnapPoint(tracker.page, probe.GetScreenPoint(), kMnNumberSnapKind, &deviceMove,
                                             &fineMove)) {
                    // The spec is shared by all numbers of this cell, so once the flag is set here
                    // the next number also looks for a record of its own before it is snapped.
                    spec.record.auxflag = uint16_t(spec.record.auxflag | kAuxflagHasIndivMeasNumbers);
                    spec.Save();
                    MeasNumbIndivPos made;
                    made.region = drawn.regionId;
                    made.SetKind(drawn.kindBit);
                    // The fine move is counted in 64ths of the record's unit: 96 is 1.5 and is
                    // stored as 2, and -96 as -2. The handle itself moves by the separate device
                    // move and not by this rounded value.
                    const int16_t horizontal = int16_t(MnRoundHalfAway(fineMove.x / 64.0));
                    made.add2 = int16_t(MnRoundHalfAway(fineMove.y / 64.0));
                    // Which offset takes the horizontal move depends on the alignment: the second
                    // one for the right end, the first for the left, and both for the middle, so
                    // that the two ends move together.
                    if (alignment == 1) {
                        made.x2add = horizontal;
                    } else if (alignment == 2) {
                        made.x1add = horizontal;
                        made.x2add = horizontal;
                    } else {
                        made.x1add = horizontal;
                    }
                    made.Create(uint16_t(tracker.staff), uint16_t(tracker.measure));
                    kind = kIndivMeasNumberHandle;
                    words.horizontal = made.x1add;
                    words.vertical = made.add2;
                    words.secondHorizontal = made.x2add;
                    placed = POINT{device.x + deviceMove.x, device.y + deviceMove.y};
                }
            }
            SELECTIONS* handle = ReportSelectionHandle(uint16_t(tracker.measure), uint16_t(regionIndex), kind,
                                                       tracker.staff, words.horizontal);
            // This ends only the numbers of the current cell; the walk goes on with the next
            // tracker.
            if (!handle)
                break;
            if (itemEditActivation)
                handle->handleKind = kHandleHidden;
            handle->point = placed;
            WriteNumberHandle(*handle, words);
            // The display object's id ties the handle to the drawn number; MarkItemHandles finds
            // the handle again by it.
            handle->drawnObject = drawn.displayObjectId;
        }
    }
    // Handles left invalid are removed only when the caller asked for the erasing; otherwise they
    // stay in the list as invalid.
    if (eraseFirst)
        RemoveStaleSelections();
    if (drawAfter)
        DrawSelections();
}

// Goes by the handles and not by the reports, so a number without a handle is not redrawn and the
// handles must have been built before. With a list given, the rectangle of each redrawn number is
// added to it.
void MeasureTool::RedrawMeasureNumbers(bool onlyMarked, UpdateRectList* list)
{
    IMTREPORTLIST* trackers = GetCurrentTrackerList();
    if (!trackers)
        return;
    for (SELECTIONS* item = NextSelection(nullptr, onlyMarked, false); item;
         item = NextSelection(item, onlyMarked, false)) {
        if (!IsMeasureNumberHandle(item))
            continue;
        const int32_t index = FindStaffTracker(item->staffWord, int16_t(item->keyHigh), nullptr);
        const IMTREPORT* cell = index >= 0 ? trackers->GetCell(index) : nullptr;
        if (!cell)
            continue;
        const MeasureNumberHandleWords words = ReadNumberHandle(*item);
        // The walk does not stop at a match: where a cell reports the same region and kind more
        // than once, every such number is redrawn.
        for (const Meas_Number_Object& drawn : cell->reports.measNumbers) {
            if (drawn.regionId != words.regionId || drawn.kindBit != words.kindBit)
                continue;
            StGStateScales atStaff(cell->tracker.staffScale);
            drawn.Redraw(3);
            if (list)
                list->AddRect(drawn.GetRect());
        }
    }
}

void MeasureTool::UnmarkMeasureNumberHandles()
{
    for (SELECTIONS* item = NextSelection(nullptr, true, false); item; item = NextSelection(item, true, false))
        if (IsMeasureNumberHandle(item))
            item->marked = false;
}

bool MeasureTool::MarkItemHandles(const ITEMREF& item)
{
    EraseSelections();
    // The cast gives null both for another kind of item and for no report at all. The handles were
    // erased above, so they are drawn again before the refusal.
    const Meas_Number_Object* number = dynamic_cast<const Meas_Number_Object*>(item.report);
    if (!number) {
        DrawSelections();
        return false;
    }
    // The handle is looked for among the valid ones before the handles are
    // marked stale for the next drawing to confirm; marked the other way
    // round, no handle would ever be found.
    for (SELECTIONS* handle = NextSelection(nullptr, false, true); handle;
         handle = NextSelection(handle, false, true)) {
        if (IsMeasureNumberHandle(handle) && handle->drawnObject == number->displayObjectId) {
            handle->marked = true;
            break;
        }
    }
    InvalidateHandles();
    DrawSelections();
    // True means that the item is a measure number, even if no valid handle on it was found to
    // mark.
    return true;
}

int32_t MeasureTool::GetPartsLinkState()
{
    // 3 stays the answer when no marked measure number handle is met.
    int32_t state = 3;
    for (SELECTIONS* item = NextSelection(nullptr, true, false); item; item = NextSelection(item, true, false)) {
        if (!IsMeasureNumberHandle(item))
            continue;
        const MeasureNumberHandleWords words = ReadNumberHandle(*item);
        const int32_t compared =
            MeasNumbIndivPos::CompareWithParts(uint16_t(item->staffWord), item->keyHigh, words.regionId, words.kindBit);
        // A comparison of 1 decides for the whole selection, so the remaining handles need not be
        // looked at.
        if (compared == 1)
            return 1;
        if (compared == 2)
            state = state == 0 ? 1 : 2;
        else if (compared == 0)
            state = state == 2 ? 1 : 0;
    }
    return state;
}

bool MeasureTool::HideMeasureNumbers()
{
    // The loop leaves an item with continue and never returns, so that the edit opened here always
    // reaches its EndUndoEdit, even when nothing changes.
    StartUndoEdit(kUndoHideMeasureNumbers, 0, GetToolID(), nullptr, 0, nullptr);
    bool changed = false;
    for (SELECTIONS* item = NextSelection(nullptr, true, false); item; item = NextSelection(item, true, false)) {
        if (!IsMeasureNumberHandle(item))
            continue;
        MeasNumbRegion region;
        if (!region.Load(int16_t(item->keyLow)))
            continue;
        const MeasureNumberHandleWords words = ReadNumberHandle(*item);
        const uint16_t staff = uint16_t(item->staffWord);
        const uint16_t measure = item->keyHigh;
        // In page view the numbers of a measure that starts a multimeasure
        // rest belong to the rest while the region shows the regular number
        // beside it.
        MultiMeasRest rest;
        if (GetCurrentViewMode() == kPageViewMode && rest.Load(int16_t(measure)) &&
            (region.GetActiveData().flags & kMeasNumbMmRestShowRegular))
            continue;
        // An individual handle has a record to change, and its offsets survive the hiding. A
        // region handle needs a new record, which carries nothing but the hidden mode.
        if (item->itemKind == kIndivMeasNumberHandle) {
            MeasNumbIndivPos record;
            if (record.Find(staff, measure, words.regionId, words.kindBit) >= 0) {
                MnSetMode(record, kMnModeHidden);
                changed |= record.SavePartAware(staff, measure, words.regionId, words.kindBit, false, 1);
            }
        } else {
            MSPEC spec;
            if (!spec.Load(int16_t(measure)))
                continue;
            MeasNumbIndivPos record = MnBlankRecord(words.regionId, words.kindBit);
            MnSetMode(record, kMnModeHidden);
            if (record.Create(staff, measure) &&
                record.SavePartAware(staff, measure, words.regionId, words.kindBit, false, 1)) {
                // Flag and handle kind follow only after the record is created and saved; without
                // the flag the next build would not look for the record and would show a region
                // handle again.
                MnSetIndivFlag(spec, true);
                item->itemKind = kIndivMeasNumberHandle;
                changed = true;
            }
        }
    }
    EndUndoEdit(0, 1);
    if (changed) {
        EraseSelections();
        ClearSelections(true);
        // The selections have just been cleared, so the handles are built anew before the redraw,
        // which finds the numbers through them.
        BuildMeasureNumberHandles(false, false, false);
        RedrawMeasureNumbers(false, nullptr);
        EditSelectTool::OnShowSelection();
        InvalidateHandles();
        UpdateDocumentViews(16);
    }
    return changed;
}

bool MeasureTool::HideMarkedMeasureNumbers(bool applyFlag)
{
    StartUndoEdit(kUndoHideMeasureNumbers, 0, GetToolID(), nullptr, 0, nullptr);
    bool changed = false;
    for (SELECTIONS* item = NextSelection(nullptr, true, false); item; item = NextSelection(item, true, false)) {
        if (!IsMeasureNumberHandle(item))
            continue;
        MSPEC spec;
        if (!spec.Load(int16_t(item->keyHigh)))
            continue;
        const int16_t kindBit = ReadNumberHandle(*item).kindBit;
        // Reaches further than HideMeasureNumbers: the number is hidden for every region in use
        // that holds the measure, not just for the region of the handle. The kind is the handle's
        // throughout.
        for (const int32_t index : MnRegionsCovering(int16_t(item->keyHigh))) {
            MeasNumbRegion region;
            if (region.Load(index))
                changed |= MnStoreWithMode(uint16_t(item->staffWord), item->keyHigh, region.region, kindBit, spec,
                                         kMnModeHidden, applyFlag);
        }
    }
    EndUndoEdit(0, 1);
    if (changed) {
        EraseSelections();
        ClearSelections(true);
        InvalidateHandles();
        RedrawMeasureNumbers(false, nullptr);
        BuildMeasureNumberHandles(false, true, false);
        UpdateDocumentViews(16);
    }
    return changed;
}

// Stores an explicit shown mode instead of removing a hidden one, so the number no longer follows
// its region. ClearMeasureNumberVisibility is the way back to that.
bool ShowMeasureNumberAt(int16_t staff, int16_t measure, int16_t regionId, int16_t kindBit, MSPEC& spec, bool applyFlag)
{
    MnStoreWithMode(uint16_t(staff), uint16_t(measure), regionId, kindBit, spec, kMnModeShown, applyFlag);
    return true;
}

bool ClearMeasureNumberVisibility(int16_t staff, int16_t measure, int16_t regionId, int16_t kindBit, MSPEC& spec,
                                  bool applyFlag)
{
    // Where there was no record this makes one, which then equals the blank and is deleted just
    // below. A record with offsets or a changed enclosure differs from the blank and stays, with
    // only its mode cleared.
    MnStoreWithMode(uint16_t(staff), uint16_t(measure), regionId, kindBit, spec, kMnModeFollowRegion, applyFlag);
    MeasNumbIndivPos stored;
    if (stored.Find(uint16_t(staff), uint16_t(measure), regionId, kindBit) >= 0 &&
        MnSameWords(stored, MnBlankRecord(regionId, kindBit)) &&
        DeleteMeasNumbIndivPos(uint16_t(staff), uint16_t(measure), regionId, kindBit))
        MnClearFlagWhenLast(measure);
    return true;
}

bool MeasureTool::SetMeasureNumberVisibility(int32_t command, bool applyFlag)
{
    // Hiding is handed over before the undo edit starts, because that method opens and closes an
    // edit of its own. It is also the only command here that makes use of applyFlag.
    if (command == CTX_MEASURE_NUMBER_HIDE)
        return HideMarkedMeasureNumbers(applyFlag);
    StartUndoEdit(kUndoShowMeasureNumbers, 0, GetToolID(), nullptr, 0, nullptr);
    bool changed = false;
    for (SELECTIONS* item = NextSelection(nullptr, true, false); item; item = NextSelection(item, true, false)) {
        if (!IsMeasureNumberHandle(item))
            continue;
        MSPEC spec;
        MeasNumbRegion region;
        if (!spec.Load(int16_t(item->keyHigh)) || !region.Load(int16_t(item->keyLow)))
            continue;
        const int16_t kindBit = ReadNumberHandle(*item).kindBit;
        if (command == CTX_MEASURE_NUMBER_SHOW)
            changed |= ShowMeasureNumberAt(item->staffWord, int16_t(item->keyHigh), region.region, kindBit, spec, false);
        else
            changed |=
                ClearMeasureNumberVisibility(item->staffWord, int16_t(item->keyHigh), region.region, kindBit, spec, false);
    }
    EndUndoEdit(0, 1);
    if (changed)
        MnRefreshAfterNumberCommand(*this, true);
    return changed;
}

bool MeasureTool::ShowRegionMeasureNumbers()
{
    const EREGION selection = MnCurrentRegion();
    // Without a selected region, the marked handles say which numbers to show. This too comes
    // before StartUndoEdit, since the other method brings its own edit.
    if (selection.GetStartMeas() <= 0)
        return SetMeasureNumberVisibility(CTX_MEASURE_NUMBER_SHOW, true);
    StartUndoEdit(kUndoShowMeasureNumbers, 0, GetToolID(), nullptr, 0, nullptr);
    bool ran = false;
    const IULIST staves(selection.GetIUList());
    // Measures and slots counted in 32 bits: a 16-bit count wraps past 32767
    // and a selection ending at the last measure would never end.
    for (int32_t at = selection.GetStartMeas(); at <= selection.GetEndMeas(); ++at) {
        const int16_t measure = int16_t(at);
        MSPEC spec;
        if (!spec.Load(measure))
            continue;
        // Each selected staff gets a record for each region that holds the measure, so two
        // overlapping regions and three staves make six. Only kind 0 is shown here.
        for (const int32_t index : MnRegionsCovering(measure)) {
            MeasNumbRegion region;
            if (!region.Load(index))
                continue;
            for (int32_t slot = selection.GetStartSlot(); slot <= selection.GetEndSlot(); ++slot) {
                // A slot that gives no positive staff number has no staff to store for and is
                // skipped.
                const int16_t staff = staves.GetInstFromSlot(int16_t(slot));
                if (staff <= 0)
                    continue;
                ran |= ShowMeasureNumberAt(staff, measure, region.region, 0, spec, false);
            }
        }
    }
    EndUndoEdit(0, 1);
    if (ran)
        MnRefreshAfterNumberCommand(*this, true);
    return ran;
}

bool MeasureTool::ResetMarkedMeasureNumbers()
{
    StartUndoEdit(kUndoResetMeasureNumbers, 0, GetToolID(), nullptr, 0, nullptr);
    bool changed = false;
    for (SELECTIONS* item = NextSelection(nullptr, true, false); item; item = NextSelection(item, true, false)) {
        // Only individual handles have a record to reset; a region handle already stands at its
        // region's position.
        if (item->itemKind != kIndivMeasNumberHandle)
            continue;
        MeasNumbRegion region;
        if (!region.Load(int16_t(item->keyLow)))
            continue;
        const int16_t kindBit = ReadNumberHandle(*item).kindBit;
        MeasNumbIndivPos record;
        if (record.Find(uint16_t(item->staffWord), item->keyHigh, region.region, kindBit) < 0)
            continue;
        // True means that the record was deleted, so the handle falls back to a region handle and
        // the measure may lose its flag. A record that was kept leaves both as they are.
        if (MnResetRecord(uint16_t(item->staffWord), item->keyHigh, region.region, kindBit, record, &changed)) {
            item->itemKind = kRegionMeasNumberHandle;
            MnClearFlagWhenLast(int16_t(item->keyHigh));
        }
    }
    EndUndoEdit(0, 1);
    if (changed)
        MnRefreshAfterNumberCommand(*this, false);
    return changed;
}

bool MeasureTool::ResetMeasureNumberPositions()
{
    StartUndoEdit(kUndoResetNumberPositions, 0, GetToolID(), nullptr, 0, nullptr);
    bool changed = false;
    const EREGION selection = MnCurrentRegion();
    // Resets both kinds of one staff and measure in every region that holds the measure. The flag
    // is checked first, which makes a second call for a cell whose records are all gone end early.
    auto resetStaffMeasure = [&changed](int16_t staff, int16_t measure) {
        MSPEC spec;
        if (!spec.Load(measure) || !MnHasIndivFlag(spec))
            return;
        for (const int32_t index : MnRegionsCovering(measure)) {
            MeasNumbRegion region;
            if (!region.Load(index))
                continue;
            for (int16_t kindBit = 0; kindBit <= 1; ++kindBit) {
                MeasNumbIndivPos record;
                if (record.Find(uint16_t(staff), uint16_t(measure), region.region, kindBit) >= 0)
                    MnResetRecord(uint16_t(staff), uint16_t(measure), region.region, kindBit, record, &changed);
            }
        }
        // Done once after all regions and kinds, when the deletions that could empty the measure
        // are over.
        MnClearFlagWhenLast(measure);
    };
    // The selected cells are handled first, whether or not they have a handle; the handles follow
    // in a second pass. A cell met in both is harmless: its records are gone or are set to the
    // same cleared values again.
    if (!selection.IsVelmarRegionEmpty()) {
        const IULIST staves(selection.GetIUList());
        for (int32_t measure = selection.GetStartMeas(); measure <= selection.GetEndMeas(); ++measure)
            for (int32_t slot = selection.GetStartSlot(); slot <= selection.GetEndSlot(); ++slot) {
                const int16_t staff = staves.GetInstFromSlot(int16_t(slot));
                if (staff > 0)
                    resetStaffMeasure(staff, int16_t(measure));
            }
    }
    for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true)) {
        if (!IsMeasureNumberHandle(item))
            continue;
        // Marked handles count wherever they are. An unmarked one is taken in when the selection
        // holds its measure, and is then marked as well, even if there turns out to be nothing to
        // reset.
        if (!item->marked && !selection.ContainsStaff(0, int16_t(item->keyHigh)))
            continue;
        item->marked = true;
        resetStaffMeasure(item->staffWord, int16_t(item->keyHigh));
    }
    EndUndoEdit(0, 1);
    if (changed)
        MnRefreshAfterNumberCommand(*this, false);
    return changed;
}
