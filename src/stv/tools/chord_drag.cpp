/*
 * Moves the marked chord symbols and fretboards, by drag or nudge, and writes their new places to
 * the chord records. A handle click runs a ChordDragger, while the item-drag messages carry a
 * ChordDragHelper from begin to end. Both rely on the helper's order: BeginDrag opens the undo
 * edit and notes the handle points, Drag measures from them, and EndDrag closes the edit. The
 * steps go through MoveSelectedChords, which loads a record, works out its offsets and saves it in
 * place or moves it to another cell. Handles and tracker reports name a chord by staff, measure
 * and index, so they are rewritten when its record moves.
 */
#include "stv/tools/chord_drag.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "velmar/reports/staff_tracker_find.h"
#include "stv/markingtools/beat_attachment.h"
#include "stv/markingtools/chord_attachment_line.h"
#include "velmar/view/page_tool_services.h"
#include "velmar/reports/chord_reports.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/reports/staff_tracker.h"
#include "stv/tools/chord_tool.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "stv/ui/document_views.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_position.h"
#include "stv/tools/chord_tool_state.h"
#include "velmar/chords/measure_chord_drawing.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/gstate.h"
#include "win32/winuser.h"

namespace {

// Mask kind of a moved chord's part-aware save.
constexpr int32_t kChordMoveMaskKind = 2;

// One move in two units: the device part places the handle on screen, the VVPU part goes into the
// stored offsets. Both must be changed together, as the snap does.
struct ChordMoveDelta {
    POINT device{0, 0};
    int32_t vx = 0;  // VVPU, right positive
    int32_t vy = 0;  // VVPU, down positive (device direction)
};

const IMTRACKER* ChordDragTracker(int32_t index)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    return list ? list->GetTracker(index) : nullptr;
}

// Rounds to the nearest whole, halves away from zero, where integer division would cut towards
// zero: 96 gives 2 and -96 gives -2.
int32_t ChordDragRoundDiv64(int32_t value)
{
    return int32_t(std::lround(double(value) / 64.0));
}

bool ChordDragIsFretboard(const SELECTIONS& item)
{
    return ChordItemRole(item) == kChordHandleFretboard;
}

// The symbol item of a fretboard item is marked too: the fretboard then
// follows its symbol and keeps its own offsets.
bool ChordDragSymbolPartnerMarked(int32_t itemIndex)
{
    const SELECTIONS* item = GetSelectionAt(itemIndex);
    if (!item || !ChordDragIsFretboard(*item))
        return false;
    // The partner lookup may find nothing; the fretboard then counts as moving on its own.
    const SELECTIONS* partner = GetSelectionAt(FindChordPartnerItem(itemIndex));
    return partner && partner->marked;
}

// Adds the pull of the grid and guides to both halves of the delta, which stays untouched when
// nothing snaps. The snap's page distance comes in 64ths of a VVPU.
void ChordDragSnap(const SELECTIONS& item, const IMTRACKER* tracker, ChordMoveDelta& delta)
{
    const POINT point{item.aux.x + delta.device.x, item.aux.y + delta.device.y};
    POINT deviceDelta{0, 0};
    POINT snap64{0, 0};
    const int32_t kind = ChordDragIsFretboard(item) ? kSnapKindFretboard : kSnapKindChordSymbol;
    if (!GridAndGuides::SnapPoint(tracker ? tracker->page : 0, point, kind, &deviceDelta, &snap64))
        return;
    delta.device.x += deviceDelta.x;
    delta.device.y += deviceDelta.y;
    delta.vx += ChordDragRoundDiv64(snap64.x);
    // With a delta of 10 down and a snap of 128 upwards, 128 / 64 = 2 is taken off and 8 down
    // remains.
    delta.vy -= ChordDragRoundDiv64(snap64.y);  // page y grows upwards
}

// The chord record moves to the new staff measure: created there first, the
// old one deleted only when that succeeded. The new index, or -1.
int16_t MoveChordRecord(const ChordAssign& chord, int16_t staff, int16_t measure, int16_t index, int16_t newStaff,
                        int16_t newMeasure)
{
    if (staff == newStaff && measure == newMeasure)
        return index;
    // A change of staff within the measure uses the plain create and delete; a change of measure
    // uses the pair that works on the measure as well.
    if (measure == newMeasure) {
        const int16_t made = chord.Create(newStaff, newMeasure);
        if (made >= 0)
            DeleteChordAssign(staff, measure, index);
        return made;
    }
    const int16_t made = chord.CreateInMeasure(newStaff, newMeasure);
    if (made >= 0)
        DeleteChordAndUpdateMeasure(staff, measure, index);
    return made;
}

// Carries the chord's symbol and fretboard reports from the old tracker to the new one under the
// new index, so that searches and drawing by report find the moved chord.
void RelocateChordReports(int32_t oldTracker, int32_t newTracker, int16_t oldIndex, const ChordAssign& chord,
                          int16_t newIndex)
{
    IMTREPORTLIST* list = GetCurrentTrackerList();
    const IMTRACKER* target = ChordDragTracker(newTracker);
    if (!list || !target || oldTracker < 0)
        return;
    // Both lists are copied before anything is removed; the loops below go over the copies and
    // rewrite only the entries with the old index.
    std::vector<Chord_Object> symbols = list->GetChordReports(oldTracker);
    std::vector<Fretboard_Object> fretboards = list->GetFretboardReports(oldTracker);
    list->RemoveChordReports(oldTracker, oldIndex);
    for (Chord_Object& report : symbols) {
        if (report.assignmentInci != oldIndex)
            continue;
        report.staff = target->staff;
        report.measure = target->measure;
        report.assignmentInci = newIndex;
        report.horizOffset = chord.horzDav;
        report.beatWords[0] = chord.posadd;
        report.beatWords[1] = chord.lineadd;
        list->AddChordReport(newTracker, report);
    }
    for (Fretboard_Object& report : fretboards) {
        if (report.assignmentInci != oldIndex)
            continue;
        report.staff = target->staff;
        report.measure = target->measure;
        report.assignmentInci = newIndex;
        report.horizOffset = chord.horzDav;
        report.beatWords[0] = chord.posadd;
        report.beatWords[1] = chord.fbLineadd;
        list->AddFretboardReport(newTracker, report);
    }
}

// Moves the record first and then everything that refers to it: the later items of the old cell,
// the chord's own two items, and the reports. Nothing is touched when the target tracker or the
// item is missing.
void RelocateChord(const ChordAssign& chord, int32_t itemIndex, int32_t oldTracker, int32_t newTracker)
{
    const IMTRACKER* target = ChordDragTracker(newTracker);
    SELECTIONS* item = GetSelectionAt(itemIndex);
    if (!target || !item)
        return;
    const int16_t staff = item->staff;
    const int16_t measure = item->measure;
    const int16_t index = int16_t(item->keyLow);
    const int16_t made = MoveChordRecord(chord, staff, measure, index, target->staff, target->measure);
    if (made < 0)
        return;  // the chord stays where it was
    // The record has not changed cells, so its index still holds and saving the new values is
    // enough.
    if (staff == target->staff && measure == target->measure) {
        chord.Save(staff, measure, index, false, kChordMoveMaskKind);
        return;
    }
    // The partner is looked up while both items still carry the old key; after the rewrite below
    // the old key no longer leads to it.
    const int32_t partnerIndex = FindChordPartnerItem(itemIndex);
    // Deleting the old record shifts the later indexes of that cell, so their items are
    // renumbered. This comes before the moved items get their new key, which belongs to another
    // cell.
    RenumberChordItemsAfter(staff, measure, index);
    for (SELECTIONS* moved : {GetSelectionAt(itemIndex), GetSelectionAt(partnerIndex)}) {
        if (!moved)
            continue;
        moved->staff = target->staff;
        moved->staffWord = target->staff;
        moved->measure = target->measure;
        moved->keyHigh = uint16_t(target->measure);
        moved->keyLow = uint16_t(made);
        moved->position = int16_t(chord.horzDav);
    }
    RelocateChordReports(oldTracker, newTracker, index, chord, made);
}

// Places one item's handle, works out the chord's new offsets and attachment, and stores the
// record. In a drag the delta is the whole way from the start point; in a nudge it is added to the
// stored offsets.
void MoveChordOfItem(bool nudge, ChordAssign& chord, int32_t itemIndex, int32_t oldTracker, int32_t newTracker,
                     const ChordMoveDelta& delta, bool final)
{
    SELECTIONS& item = *GetSelectionAt(itemIndex);
    const POINT point{item.aux.x + delta.device.x, item.aux.y + delta.device.y};
    const POINT shown = item.GetScreenPoint();
    // The handle is shifted only by what is missing from its present place. With a start at 100, a
    // handle shown at 130 and a delta of 40, the target is 140 and the shift 10, so steps do not
    // add up.
    item.OffsetDevicePosition(point.x - shown.x, point.y - shown.y);
    const bool symbol = !ChordDragIsFretboard(item);
    const bool reattach = IsBeatAttachOptionOn();
    bool leftStaff = false;
    if (reattach) {
        if (const IMTRACKER* candidate = ChordDragTracker(newTracker)) {
            const POINT page = TrackerDeviceToLayout(*candidate, point);
            // The vertical check may change newTracker, so the cell is fetched again before the
            // horizontal check, which may change it once more.
            leftStaff = CheckVertBounds(oldTracker, &newTracker, page.y, true);
        }
        if (const IMTRACKER* cell = ChordDragTracker(newTracker))
            CheckHorzBounds(&newTracker, TrackerDeviceToLayout(*cell, point).x);
    }
    // A fretboard whose symbol is marked too keeps its stored offsets, since they would otherwise
    // take the same move twice; its handle has still been shifted above.
    const bool mayMove = symbol || !ChordDragSymbolPartnerMarked(itemIndex);
    // The references pick the symbol's or the fretboard's pair of offsets in the same record, so
    // the code below serves both kinds.
    int16_t& xOffset = symbol ? chord.posadd : chord.fbPosadd;
    int16_t& yOffset = symbol ? chord.lineadd : chord.fbLineadd;
    if (!nudge) {
        int32_t position = 0;
        int32_t attachX = 0;
        // For a symbol near an attachment point the horizontal offset is the distance from that
        // point, not the old offset plus the drag. Without such a point the branch below applies
        // the plain delta.
        if (symbol && reattach && GetHandleAttachment(point, newTracker, &position, &attachX)) {
            xOffset = int16_t(attachX);
            yOffset = int16_t(item.yOrigin - delta.vy);
        } else if (mayMove) {
            xOffset = int16_t(item.xOrigin + delta.vx);
            // Stored offsets grow upwards while delta.vy grows downwards, hence the minus: from
            // 40, a drag of 5 down gives 35.
            yOffset = int16_t(item.yOrigin - delta.vy);
        }
    } else if (mayMove) {
        xOffset = int16_t(xOffset + delta.vx);
        yOffset = int16_t(yOffset - delta.vy);
    }
    // Steps before the last leave the origins alone, because the next step starts from them again.
    // From 40, totals of 5 and then 8 down give 35 and then 32, not 27.
    if (nudge || final) {
        item.xOrigin = xOffset;
        item.yOrigin = yOffset;
    }
    bool relocate = false;
    const IMTRACKER* target = ChordDragTracker(newTracker);
    if (symbol && reattach && target) {
        int32_t position = 0;
        int32_t attachX = 0;
        // A new attachment position replaces both the position and the offset measured from it.
        // While the position stays the same, a nudge keeps the offset it has just added to.
        if (GetHandleAttachment(point, newTracker, &position, &attachX) && position != chord.horzDav) {
            chord.horzDav = position;
            chord.posadd = int16_t(attachX);
        }
        // Only a symbol can set relocate, here or below; a fretboard dragged alone changes its
        // offsets but never the cell of the chord.
        relocate = target->staff != item.staff || target->measure != item.measure;
    }
    if (!relocate)
        chord.Save(item.staff, item.measure, int16_t(item.keyLow), false, kChordMoveMaskKind);
    if (symbol && leftStaff) {
        // The line offset is relative to the staff, so it is converted for the new one, at the
        // position already settled above.
        chord.lineadd = int16_t(ConvertLineOffsetForStaff(chord.lineadd, oldTracker, newTracker, chord.horzDav));
        relocate = true;
    }
    if (relocate)
        RelocateChord(chord, itemIndex, oldTracker, newTracker);
}

// The marked items' drawn areas, then the handles of the last step.
void CollectChordDragAreas(UpdateRectList& list, UpdateRectList& handles)
{
    list.SetCount(0);
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true)) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (item->itemKind == kChordAssignTag)
            DrawChordAttachmentLineAt(item->staff, item->measure, int16_t(item->keyLow), nullptr, false);
    }
    // The handles are drawn to collect their rectangles. They are kept in a list of their own and
    // also added to the full list, which the dragger passes on as step rectangles.
    handles.SetCount(0);
    DrawSelectionsInWindow(handles);
    for (int32_t i = 0; i < handles.GetCount(); ++i)
        list.AddDeviceRect(handles.GetItems()[i]);
}

}  // namespace

// Moves each marked chord item by the way from start to end. A final call also snaps to the grid
// and guides and fixes the origins; a nudge adds to the offsets stored at that moment.
void MoveSelectedChords(POINT start, POINT end, bool final, bool nudge)
{
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true)) {
        SELECTIONS* item = GetSelectionAt(i);
        if (item->itemKind != kChordAssignTag)
            continue;
        const SELECTIONS* reference = item;
        // A fretboard takes its cell and point from its symbol when there is one, so both halves
        // of a chord are judged by the same place.
        if (ChordDragIsFretboard(*item))
            if (const SELECTIONS* symbol = GetSelectionAt(FindChordPartnerItem(i)))
                reference = symbol;
        const int32_t oldTracker = FindStaffTracker(reference->staff, reference->measure, nullptr);
        int32_t newTracker = oldTracker;
        if (IsBeatAttachOptionOn()) {
            const int32_t located = FindTrackerAtDevicePoint(
                POINT{reference->aux.x + end.x - start.x, reference->aux.y + end.y - start.y}, nullptr);
            // A point outside the trackers leaves the chord in its old cell, and so does switching
            // beat attachment off, as no search is made then.
            if (located >= 0)
                newTracker = located;
        }
        GSTATE_SCALES saved;
        saved.CaptureCurrent();
        // The target cell's scale must be set before the deltas are converted, because the same
        // pixels give different VVPU at different scales. The saved scales come back after each
        // item, loaded or not.
        if (const IMTRACKER* tracker = ChordDragTracker(newTracker))
            GlobalGState.SetScale(TrackerViewSystemScale(*tracker), false, true);
        ChordMoveDelta delta;
        delta.device.x = SnapDeviceDeltaX(end.x - start.x, &delta.vx);
        int32_t vyUp = 0;
        delta.device.y = SnapDeviceDeltaY(end.y - start.y, &vyUp);
        // For 10 VVPU down vyUp is -10 and delta.vy becomes 10.
        delta.vy = -vyUp;  // the move keeps the device direction
        ChordAssign chord;
        if (chord.Load(reference->staff, reference->measure, int16_t(item->keyLow))) {
            if (final)
                ChordDragSnap(*item, ChordDragTracker(newTracker), delta);
            MoveChordOfItem(nudge, chord, i, oldTracker, newTracker, delta, final);
        }
        saved.Restore();
    }
}

// The attachment lines are refreshed before the selection changes and drawn after it. The answer
// is whether the item ended up marked.
bool SelectChordItem(int32_t itemIndex, bool toggle)
{
    ChordAttachmentLine lines;
    lines.Refresh();
    const bool marked = SelectSelectionItem(itemIndex, toggle);
    lines.Draw(nullptr, true);
    return marked;
}

// A double click on a symbol opens the chord entry when the input mode is 0; other single clicks
// select and then track a drag. The current tracker is switched to the item's cell meanwhile and
// put back at the end.
void ClickChordHandle(const TM_MOUSECLICK_DATA& click, int32_t itemIndex)
{
    EndChordEntry();
    // The item is fetched only after the chord entry has ended, and a missing one ends the click
    // before the current tracker is changed.
    SELECTIONS* item = GetSelectionAt(itemIndex);
    if (!item)
        return;
    const int32_t keptTracker = GetCurrentTracker();
    IMTRACKER tracker;
    const int32_t trackerIndex = FindStaffTracker(item->staff, item->measure, &tracker);
    SetCurrentTracker(trackerIndex);
    const bool symbol = ChordItemRole(*item) != kChordHandleFretboard;
    if (click.doubleClick && symbol && GetChordInputMode() == 0) {
        UnmarkAllSelections();
        item->marked = true;
        item->editMark = true;
        DrawSelections();
        OpenChordEntryAt(trackerIndex >= 0 ? &tracker : nullptr, trackerIndex, item->position,
                         int16_t(item->keyLow));
    } else if (click.doubleClick && !symbol) {
        KeySpec key;
        GetKeySigForChord(key, item->staff, item->measure, item->position);
    } else {
        BeginBeatAttachmentFeedback();
        SelectChordItem(itemIndex, click.shift != 0);
        EraseSelections();
        // A shift click can also unmark the symbol, so its partners are marked only when it is
        // still marked.
        if (symbol && GetSelectionAt(itemIndex)->marked)
            MarkChordPartners();
        ChordDragger dragger(click.window);
        dragger.Track(POINT{click.x, click.y}, kTrackConstrainWithShift);
        RefreshChordAttachmentLines();
        EndBeatAttachmentFeedback();
    }
    SetCurrentTracker(keptTracker);
}

// ---- ChordDragHelper ----

void ChordDragHelper::RebuildUpdateList()
{
    CollectChordDragAreas(updateList, handleList);
}

// Readies the marked items for Drag. The undo edit has to be open before the first step, since
// each step already saves records.
bool ChordDragHelper::BeginDrag(POINT)
{
    BeginBeatAttachmentFeedback();
    RebuildUpdateList();
    StartUndoEdit(kDragChordsUndoId, 0, kChordToolId, nullptr, 0, nullptr);
    editOpen = true;
    // The origins are points of the view (with its origin), as the
    // conversions to the page and the attachment searches take them.
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true))
        GetSelectionAt(i)->aux = GetSelectionAt(i)->GetScreenPoint();
    return true;
}

bool ChordDragHelper::Drag(POINT start, POINT current)
{
    MoveSelectedChords(start, current, false, false);
    RebuildUpdateList();
    return true;
}

bool ChordDragHelper::EndDrag(POINT start, POINT end, bool moved)
{
    // Only a real move gets the final step with its snap; a click without movement closes the edit
    // with the records unchanged.
    if (moved)
        MoveSelectedChords(start, end, true, false);
    if (editOpen)
        EndUndoEdit(0, 0);
    // Clearing the flag keeps a second EndDrag from closing an edit that this helper no longer
    // holds.
    editOpen = false;
    RebuildUpdateList();
    UpdateDocumentViews(0);
    EndBeatAttachmentFeedback();
    return true;
}

// ---- ChordDragger ----

// The chords move in the window's own drawing state (their deltas are the
// window's pixels); only the feedback is drawn into the work copy.
bool ChordDragger::BeginTrack()
{
    helper.BeginDrag(startPoint);
    if (!StvObjectDragger::BeginTrack()) {
        // The helper has already opened the undo edit and the feedback, so a failed start must
        // close both; false for moved keeps the chords where they are.
        helper.EndDrag(startPoint, startPoint, false);
        return false;
    }
    ShowChordsAtTheirPlace();
    return true;
}

bool ChordDragger::TrackStep()
{
    // The work drawing is closed for the move and opened again for the feedback. If it cannot be
    // reopened, the chords have still moved and only this step's picture is left out.
    workDrawing.End();
    const bool result = helper.Drag(startPoint, current);
    if (!workDrawing.Begin(*work, dragScale))
        return result;
    ShowChordsAtTheirPlace();
    return result;
}

bool ChordDragger::EndTrack()
{
    // The views are asked for a fresh drawing of the moved chords; until it
    // comes the window keeps the last step, chords at their place.
    restoreAtEnd = false;
    const bool ended = StvObjectDragger::EndTrack();
    // The last tracked point, previous, is the end of the drag; the base class has finished
    // tracking by then, so the final move runs outside its work drawing.
    helper.EndDrag(startPoint, previous, moved != 0);
    return ended;
}

void ChordDragger::ShowChordsAtTheirPlace()
{
    ClearStepRects();
    UpdateRectList drawn;
    // A symbol and its fretboard are one chord: drawn once.
    std::vector<std::array<int32_t, 3>> chords;
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true)) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (item->itemKind != kChordAssignTag)
            continue;
        const std::array<int32_t, 3> chord{item->staff, item->measure, item->keyLow};
        if (std::find(chords.begin(), chords.end(), chord) != chords.end())
            continue;
        chords.push_back(chord);
        DrawChordFeedback(item->staff, item->measure, int16_t(item->keyLow), &drawn);
    }
    // Both the newly drawn chords and the helper's handle areas count as changed in this step.
    AddStepRects(drawn);
    AddStepRects(helper.updateList);
    ShowStep();
}

// ---- The item-drag messages ----

bool ChordToolItemDragBegin(ITEMREF& item, TM_ITEM_DRAG_BEGIN_DATA& data)
{
    BeginBeatAttachmentFeedback();
    auto* helper = new ChordDragHelper;
    // The drag runs as one undoable edit from its first step on, with the
    // handles' origins taken now.
    helper->BeginDrag(POINT{data.x, data.y});
    // The message data holds the helper between the messages; it must stay there until the end
    // message, which deletes it.
    data.dragStrategy = helper;
    item = data.item;
    return true;
}

bool ChordToolItemDrag(TM_ITEM_DRAG_DATA& data)
{
    auto* helper = dynamic_cast<ChordDragHelper*>(data.dragStrategy);
    // A missing strategy or one of another type answers false, and nothing moves.
    return helper && helper->Drag(POINT{data.startX, data.startY}, POINT{data.currentX, data.currentY});
}

bool ChordToolItemDragEnd(TM_ITEM_DRAG_END_DATA& data)
{
    if (auto* helper = dynamic_cast<ChordDragHelper*>(data.dragStrategy)) {
        helper->EndDrag(POINT{data.startX, data.startY}, POINT{data.endX, data.endY}, data.moved != 0);
        delete helper;
        // The pointer is cleared after the delete so that the message data does not keep a dead
        // helper.
        data.dragStrategy = nullptr;
    }
    // Matches the begin call of the drag-begin message; the helper's own pair lies inside it.
    EndBeatAttachmentFeedback();
    // With several chords marked, the first marked one gives the item its new name. With none
    // marked the item stays as it was.
    const int32_t first = NextSelectionIndex(-1, true, true);
    if (const SELECTIONS* moved = GetSelectionAt(first)) {
        // The item now names the chord where the drag left it.
        Chord_Object chord;
        chord.staff = moved->staff;
        chord.measure = moved->measure;
        chord.assignmentInci = int16_t(moved->keyLow);
        data.item.SetReport(chord);
    }
    return true;
}
