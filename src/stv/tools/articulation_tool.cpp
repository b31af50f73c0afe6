/*
 * Shows handles for the articulations on a score's entries and lets the user move, add, delete,
 * reset and edit them. Handles sit in the shared selection list and are built from the entry
 * reports of the current layer; each names its assignment by entry number and index. The tool's
 * message methods mark handles, then call routines that load the assignment, change it and save it
 * inside an undo edit. An extendable articulation has a second handle, which the moving code
 * expects right after the main one. Mouse drags and framework drags share one helper, which keeps
 * a whole drag in one undo edit.
 */
#include "stv/tools/articulation_tool.h"
#include "stv/tools/tool_registration.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "stv/dialogs/articulation_definition_dialog.h"
#include "stv/dialogs/symbol_grids.h"
#include "stv/measuretools/place_articulation.h"
#include "stv/ui/context_popup_menu.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/music_window.h"
#include "stv/tools/selections.h"
#include "stv/tools/tool_table.h"
#include "stv/ui/document_views.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/artic_assign_refs.h"
#include "velmar/library/standard_articulations.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/records/articulation_def.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/entry_report_list.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/services/view_services.h"
#include "velmar/spacing/auto_respace.h"
#include "velmar/records/layers.h"
#include "velmar/view/page_tool_services.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/staff_measure_redraw.h"
#include "win32/windows.h"
#include "resources/resource_ids.h"

namespace {

// Each code is a Windows virtual key plus 0x10000: Left is 0x25, hence 0x10025. OnKeyDown turns
// away codes without that bit before it compares.
constexpr uint32_t kArticKeyBackspace = 0x10008;
constexpr uint32_t kArticKeyEnter = 0x1000D;
constexpr uint32_t kArticKeyLeft = 0x10025;
constexpr uint32_t kArticKeyUp = 0x10026;
constexpr uint32_t kArticKeyRight = 0x10027;
constexpr uint32_t kArticKeyDown = 0x10028;
constexpr uint32_t kArticKeyDelete = 0x1002E;
constexpr uint32_t kArticVirtualKey = 0x10000;
constexpr int32_t kArticSelectAll = ID_EDIT_SELECT_ALL;
constexpr uint32_t kArticRedrawHint = 16;
constexpr uint32_t kArticRelayoutHint = 4104;
constexpr uint32_t kArticDefinitionsHint = 4096;
// Entry report bits of the side an articulation takes.
constexpr uint32_t kArticEntrySideFromFlip = 0x0100;
constexpr uint32_t kArticEntryExtraAbove = 0x0040;
constexpr uint32_t kArticEntryExtraBelow = 0x0080;

// Read when articulations are added or deleted: the respacing bit decides whether the measures are
// spaced again afterwards.
uint32_t theEditFlags = kEditFlagRespaceArticulations;
bool theZandrelOption = false;
// Set by OnActivate and read by FillArticItem, so it affects only handles filled after the
// activation.
bool theHandleKindFlag = false;
// While this is null, DoArticSelectDialog runs the built-in selection dialog.
ArticSelectChooser theChooser = nullptr;

bool IsArticItem(const SELECTIONS* item)
{
    // The selection list can hold items of other kinds, so each routine filters with this test. It
    // accepts null, which lets callers pass a neighbour's lookup straight in.
    return item && item->valid && item->itemKind == kArticAssignTag;
}

int32_t ArticEntryOf(const SELECTIONS& item)
{
    return int32_t(item.GetKey());
}

int16_t ArticIndexOf(const SELECTIONS& item)
{
    // The index counts within one entry, so it names an articulation only together with the entry
    // number.
    return item.staffWord;
}

int16_t ArticRoleOf(const SELECTIONS& item)
{
    // The role tells the main handle from the second one, which is either horizontal or vertical.
    return item.extraKeyWords[4];
}

const ENTREPORT* ArticEntryReportOf(const SELECTIONS& item)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    // Null when there is no tracker list or the entry has no report in that staff and measure;
    // callers must be ready for both.
    return list ? list->FindEntryReport(item.staff, item.measure, ArticEntryOf(item)) : nullptr;
}

int32_t ArticHalfHandleWidth()
{
    // At least 1, so that a second handle held this far from its main handle never lands on the
    // same point.
    return std::max<int32_t>(1, GetHandleWidth() / 2);
}

int32_t ArticHalfHandleHeight()
{
    return std::max<int32_t>(1, GetHandleHeight() / 2);
}

// Staff spaces between two device heights, at least one.
int32_t ArticStaffSpacesBetween(int32_t fromY, int32_t toY)
{
    // The direction is dropped and part spaces are cut off: 2.9 spaces give 2, and 0.4 gives the
    // minimum of 1. Callers divide by the result, so it must not be 0.
    const int32_t vvpu = std::abs(GlobalGState.DevToVvpuY(toY - fromY));
    return std::max<int32_t>(1, vvpu / kArticStaffSpace);
}

// A device delta as a VVPU delta of at least one unit in its direction, and
// the device delta that VVPU delta really covers.
void ArticDeviceToVvpuStep(int32_t device, bool vertical, int32_t* vvpu, int32_t* covered)
{
    // No movement stays no movement; the minimum of one unit below applies only to a real step.
    if (device == 0) {
        *vvpu = 0;
        *covered = 0;
        return;
    }
    int32_t value = vertical ? GlobalGState.DevToVvpuY(device) : GlobalGState.DevToVvpuX(device);
    // At small scales one device unit can convert to 0, and a nudge would then do nothing. A step
    // of -1 that converts to 0 becomes -1. The covered distance is computed back from the final
    // value, so the handle moves by what is stored and not by what was asked.
    if (value == 0)
        value = device > 0 ? 1 : -1;
    *vvpu = value;
    *covered = vertical ? GlobalGState.VvpuToDevY(value) : GlobalGState.VvpuToDevX(value);
}

int16_t ArticClampToShort(int32_t value)
{
    // Values beyond 16 bits stop at the limit: 40000 becomes 32767, where a plain cast would wrap
    // to -25536 and throw the symbol to the other side.
    return int16_t(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// The side of an entry's articulations: 1 above, 2 below, 0 undecided.
int32_t ArticEntrySide(const ENTREPORT* entry, bool flipped)
{
    // The tests are ordered: the flip bit decides first, then above, then below. An entry with
    // both extra bits counts as above.
    if (!entry)
        return 0;
    if (entry->entryFlags & kArticEntrySideFromFlip)
        return flipped ? 1 : 2;
    if (entry->entryFlags & kArticEntryExtraAbove)
        return 1;
    if (entry->entryFlags & kArticEntryExtraBelow)
        return 2;
    return 0;
}

// The change of the vertical offset for a VVPU step upwards (positive) by
// the definition's sign rule.
int32_t ArticSignedVerticalStep(const ArticDef& def, const ENTREPORT* entry, bool flipped, int32_t step)
{
    // A definition without automatic placement stores the offset upwards, so the step is used as
    // it is. The rules below matter only for automatic placement.
    if (!(def.flag & kArticDefAutoPlace))
        return step;
    const int32_t rule = def.flag & kArticDefAutoRuleMask;
    switch (rule) {
    case 0:
        // For a step of 3, rule 0 gives -3 when flipped and 3 otherwise; rule 1 gives exactly the
        // opposite signs.
        return flipped ? -step : step;
    case 1:
        return flipped ? step : -step;
    case 4: {
        // Rule 4 looks at the side the entry's articulations take: above keeps the sign and below
        // turns it round. With the side undecided it falls back to the signs of rule 0.
        const int32_t side = ArticEntrySide(entry, flipped);
        if (side == 1)
            return step;
        if (side == 2)
            return -step;
        return flipped ? -step : step;
    }
    default:
        return step;
    }
}

// The flipped flag of an entry's articulations: bit 0 of a note entry's
// report flags.
int16_t ArticFlippedOf(const ENTREPORT* entry)
{
    // Without a report, or for an entry that is not a note, the result is 0.
    return int16_t((entry && entry->IsNoteEntry() && (entry->entryFlags & kEntryReportStemUp)) ? 1 : 0);
}

// Fills an item of the list for one articulation report.
void FillArticItem(SELECTIONS& item, int16_t staff, int16_t measure, const ENTREPORT& entry,
                   const Articulation_Object& report, int16_t role)
{
    item.valid = true;
    item.handleKind = theHandleKindFlag ? kHandleHidden : kHandleSquare;
    // Key and staffWord name the assignment; the extra words hold staff, measure, layer, flipped
    // flag and role in that order. Readers use these places directly, so the layout must stay the
    // same.
    item.SetKey(uint32_t(entry.entryNumber));
    item.itemKind = int16_t(kArticAssignTag);
    item.staffWord = report.articulationIndex;
    item.extraKeyWords[0] = staff;
    item.extraKeyWords[1] = measure;
    item.extraKeyWords[2] = entry.layer;
    item.extraKeyWords[3] = ArticFlippedOf(&entry);
    item.extraKeyWords[4] = role;
    item.drawnObject = report.displayObjectId;
    // The handle sits where the symbol was last drawn, converted to device units.
    item.point = POINT{HandleVvpu64ToDevX(report.drawState.x), HandleVvpu64ToDevY(report.drawState.y)};
    // The item may be a reused one, so a picture kept from its earlier state is dropped.
    item.DeleteCachedBitmap();
}

// Whether the report's own drawing scales can stand in for the current ones.
bool ArticScalesApply(const Articulation_Object& report)
{
    // A scale of 0 in either direction gives no usable size, and AddArticulationHandle then makes
    // no handle for the report.
    const GSTATE_SCALES& s = report.drawState.scales;
    return s.horizontal != 0.0f && s.vertical != 0.0f;
}

int32_t FindArticItem(int32_t entry, int16_t index, int16_t staff, int16_t measure, int16_t role)
{
    // The walk covers unmarked handles too. Roles are compared only as main or not main, so a
    // search for a second handle finds either the horizontal or the vertical kind.
    for (int32_t i = NextSelectionIndex(-1, false, true); i >= 0; i = NextSelectionIndex(i, false, true)) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (IsArticItem(item) && ArticEntryOf(*item) == entry && ArticIndexOf(*item) == index && item->staff == staff &&
            item->measure == measure && (ArticRoleOf(*item) == kArticHandleMain) == (role == kArticHandleMain))
            return i;
    }
    return -1;
}

// Places the second handle of an extended articulation from its main one.
void ArticPlaceSecondHandle(SELECTIONS& second, const SELECTIONS& main, const ArticAssign& assign,
                       const ENTREPORT* entry)
{
    // The horizontal kind lies to the right of the main handle by the stored extent, but never
    // closer than half a handle, and at the same height.
    if (ArticRoleOf(second) == kArticHandleHorizontal) {
        second.point.x = main.point.x + std::max(GlobalGState.VvpuToDevX(assign.posadder), ArticHalfHandleWidth());
        second.point.y = main.point.y;
        return;
    }
    // The vertical kind starts half a handle below the main one. Device y grows downwards, so the
    // larger of this and the stored position keeps it from rising above that place.
    int32_t y = main.point.y + ArticHalfHandleHeight();
    if (entry) {
        const ERECT rect = entry->GetRect();
        const int32_t bottom = HandleVvpu64ToDevY(rect.bottom);
        y = std::max(bottom - GlobalGState.VvpuToDevY(assign.lonoadd), y);
    }
    second.point.y = y;
    // For the vertical kind posadder is a sideways shift per staff space, not a total: 2 device
    // units over 5 spaces move the handle 10 to the side. MoveSelectedArticulations does the
    // reverse division.
    second.point.x = main.point.x + GlobalGState.VvpuToDevX(assign.posadder) * ArticStaffSpacesBetween(main.point.y, y);
}

std::vector<int32_t> ArticMarkedItems()
{
    // The result holds list positions, not pointers; they stay right only while the list is
    // neither cleared nor reordered.
    std::vector<int32_t> marked;
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true))
        if (IsArticItem(GetSelectionAt(i)))
            marked.push_back(i);
    return marked;
}

// Erases what a move of the marked handles redraws: a second handle moves
// with its marked main handle, and a marked second handle moves its main
// handle's extent.
void ArticEraseHandlesToMove()
{
    HWND view = nullptr;
    // Pairs are examined as an item and its predecessor, so the loop stops at 1, the last item
    // that has one.
    for (int32_t i = GetSelectionCount() - 1; i > 0; --i) {
        const SELECTIONS* item = GetSelectionAt(i);
        const SELECTIONS* main = GetSelectionAt(i - 1);
        if (!IsArticItem(item) || !IsArticItem(main) || ArticRoleOf(*item) == kArticHandleMain)
            continue;
        // Only a pair with different marks needs help: the unmarked partner is erased by itself,
        // because it will move or change too. With equal marks neither branch runs.
        if (item->marked && !main->marked)
            EraseSelectionRange(view, i - 1, i - 1, false);
        else if (!item->marked && main->marked)
            EraseSelectionRange(view, i, i, false);
    }
    EraseSelections(view, true);
}

void ArticRebuildAndDraw()
{
    // Built before drawn, so that the picture shows the current reports.
    BuildArticulationHandles();
    DrawSelections();
}

}  // namespace

int32_t GetArticExtensionMode(uint16_t definitionFlag)
{
    // Only the two copy bits count. Vertical and horizontal give a second handle; any other value
    // of the masked bits means the articulation has just its main handle.
    switch (definitionFlag & kArticDefCopyMask) {
    case kArticDefCopyVertical:
        return kArticExtendVertical;
    case kArticDefCopyHorizontal:
        return kArticExtendHorizontal;
    default:
        return kArticExtendNone;
    }
}

bool GetZandrelOption()
{
    return theZandrelOption;
}

void SetZandrelOption(bool on)
{
    theZandrelOption = on;
}

uint32_t GetArticulationEditFlags()
{
    return theEditFlags;
}

void SetArticulationEditFlags(uint32_t flags)
{
    theEditFlags = flags;
}

void SetArticSelectChooser(ArticSelectChooser chooser)
{
    theChooser = chooser;
}

bool DoArticSelectDialog(HWND parent, int16_t current, int16_t* chosen, bool* definitionsChanged)
{
    // Cleared before the first early return, so the caller can read it whatever the outcome. The
    // choice itself is written only when the dialog is accepted.
    if (definitionsChanged)
        *definitionsChanged = false;
    if (!chosen)
        return false;
    // A score nobody has designed an articulation for still offers the
    // common ones, rather than an empty chooser; cancelled without a choice
    // or an edit, the score is left without them as it was.
    const int32_t added = AddStandardArticulationsIfNone();
    int16_t choice = current;
    bool changed = false;
    bool ok = false;
    // The built-in dialog takes and returns the definition number through its item, while a
    // chooser set by SetArticSelectChooser writes the choice directly. Both report edits of
    // definitions through the same flag.
    if (!theChooser) {
        SelectionDialogItem item{uint16_t(current), kArticDefTag};
        ok = DoArticSelectDialog(parent, &item, &changed, true);
        choice = int16_t(item.id);
    } else {
        ok = theChooser(parent, current, &choice, &changed);
    }
    if (definitionsChanged)
        *definitionsChanged = changed;
    if (!ok) {
        // The definitions added above have consecutive numbers from kStandardStaccato and are
        // removed from the last down: with 3 added, offsets 2, 1 and 0. If the user edited any
        // definition, they all stay.
        if (!changed)
            for (int32_t i = added - 1; i >= 0; --i)
                DeleteArticDefRecords(uint16_t(kStandardStaccato + i));
        return false;
    }
    *chosen = choice;
    return true;
}

ArticulationTool* GetArticulationTool()
{
    // The cast is unchecked: it relies on this id being registered only with an ArticulationTool.
    // A null from the table stays null.
    return static_cast<ArticulationTool*>(ToolTable::FindTool(kArticulationToolId));
}

// ---- Handles ----

SELECTIONS* AddArticulationHandle(int16_t staff, int16_t measure, const ENTREPORT& entry,
                                  const Articulation_Object& report)
{
    if (!ArticScalesApply(report))
        return nullptr;
    // An existing handle is filled again instead of being doubled. FillArticItem does not touch
    // the mark, so a rebuild keeps the user's selection.
    int32_t mainIndex = FindArticItem(entry.entryNumber, report.articulationIndex, staff, measure, kArticHandleMain);
    if (mainIndex < 0)
        mainIndex = NewSelection();
    SELECTIONS* main = GetSelectionAt(mainIndex);
    if (!main)
        return nullptr;
    FillArticItem(*main, staff, measure, entry, report, kArticHandleMain);
    ArticAssign assign;
    // Without a stored assignment the definition is unknown, so only the main handle can be made.
    if (!assign.Load(entry.entryNumber, report.articulationIndex))
        return main;
    const ArticDef def(uint16_t(assign.imrkdef));
    const int32_t mode = GetArticExtensionMode(def.flag);
    if (mode == kArticExtendNone)
        return main;
    int32_t secondIndex = -1;
    // The second handle is looked for directly after the main one, because moving and erasing find
    // the pair by neighbouring positions. Entry, index and role must all agree before the place is
    // reused.
    const SELECTIONS* next = GetSelectionAt(mainIndex + 1);
    if (IsArticItem(next) && ArticEntryOf(*next) == entry.entryNumber && ArticIndexOf(*next) == report.articulationIndex &&
        ArticRoleOf(*next) != kArticHandleMain)
        secondIndex = mainIndex + 1;
    else
        secondIndex = NewSelection();
    SELECTIONS* second = GetSelectionAt(secondIndex);
    main = GetSelectionAt(mainIndex);  // the list may have moved
    if (!second || !main)
        return main;
    FillArticItem(*second, staff, measure, entry, report,
                  mode == kArticExtendHorizontal ? kArticHandleHorizontal : kArticHandleVertical);
    // Filling put the second handle on the symbol itself; this moves it to its own place, which
    // depends on the main handle's point.
    ArticPlaceSecondHandle(*second, *main, assign, &entry);
    return main;
}

void BuildArticulationHandles()
{
    // Handles are added or refreshed here but not taken away, so callers that expect fewer of them
    // clear the list first.
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list)
        return;
    const int16_t layer = GetCurrentLayer();
    for (int32_t t = 0; t < list->GetTrackerCount(); ++t) {
        const IMTRACKER* tracker = list->GetTracker(t);
        const EntryReportList* entries = list->GetCellEntryReportsAt(t);
        if (!tracker || !entries)
            continue;
        for (int32_t e = 0; e < entries->GetCount(); ++e) {
            const ENTREPORT* entry = const_cast<EntryReportList*>(entries)->ItemAt(e);
            // Only the current layer gets handles, which is why a change of layer clears and
            // rebuilds them.
            if (!entry || entry->layer != layer)
                continue;
            for (const Articulation_Object& report : entry->noteTable.articulations)
                AddArticulationHandle(tracker->staff, tracker->measure, *entry, report);
        }
    }
}

bool SelectArticulationOfItem(const ITEMREF* ref, SELECTIONS* out)
{
    // The rebuild comes first, so that the item can be found even if its handle did not exist yet.
    ArticRebuildAndDraw();
    const auto* report = ref ? dynamic_cast<const Articulation_Object*>(ref->report) : nullptr;
    // An item that is not an articulation still gives true, and the output is left untouched.
    // Callers who need to know set itemKind to 0 beforehand and test it afterwards.
    if (!report || !ref->entryReport)
        return true;
    for (int32_t i = NextSelectionIndex(-1, false, true); i >= 0; i = NextSelectionIndex(i, false, true)) {
        SELECTIONS* item = GetSelectionAt(i);
        if (IsArticItem(item) && ArticEntryOf(*item) == ref->entryReport->entryNumber &&
            ArticIndexOf(*item) == report->articulationIndex && ArticRoleOf(*item) == kArticHandleMain) {
            // Other marks are not removed here, so a following nudge or delete also acts on
            // handles that are still marked.
            item->marked = true;
            item->drawnObject = report->displayObjectId;
            DrawSelections();
            if (out)
                *out = *item;
            break;
        }
    }
    return true;
}

// ---- Moving ----

bool MoveSelectedArticulations(int32_t dx, int32_t dy, bool clampToPage)
{
    (void)clampToPage;  // every handle of this view lies on the page it was drawn on
    const bool clamped = false;
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true)) {
        SELECTIONS* item = GetSelectionAt(i);
        if (!IsArticItem(item))
            continue;
        const int32_t entryNumber = ArticEntryOf(*item);
        const int16_t index = ArticIndexOf(*item);
        ArticAssign assign;
        // A handle whose assignment can no longer be loaded is passed over, and the others still
        // move.
        if (!assign.Load(entryNumber, index))
            continue;
        int32_t vx = 0, vy = 0, cx = 0, cy = 0;
        // Stored offsets take the VVPU amount and handle points take the covered device amount, so
        // the drawing and the record agree after rounding.
        ArticDeviceToVvpuStep(dx, false, &vx, &cx);
        ArticDeviceToVvpuStep(dy, true, &vy, &cy);
        const int32_t up = -vy;  // device y grows downwards, VVPU upwards
        item->DeleteCachedBitmap();
        const int16_t role = ArticRoleOf(*item);
        const SELECTIONS* previous = GetSelectionAt(i - 1);
        // The vertical second handle changes the far end of the articulation. Its height goes to
        // lonoadd, and its sideways distance is stored per staff space.
        if (role == kArticHandleVertical && IsArticItem(previous)) {
            assign.lonoadd = ArticClampToShort(assign.lonoadd + up);
            item->point.x += cx;
            item->point.y = std::max(item->point.y + cy, previous->point.y + ArticHalfHandleHeight());
            const int32_t spaces = ArticStaffSpacesBetween(previous->point.y, item->point.y);
            // A sideways distance worth 40 VVPU over 4 staff spaces is stored as 10. It uses the
            // point after the move and its lower limit, so it must come after both lines above.
            assign.posadder = ArticClampToShort(GlobalGState.DevToVvpuX(item->point.x - previous->point.x) / spaces);
        } else if (role == kArticHandleHorizontal && IsArticItem(previous)) {
            // Only the sideways part of the movement counts for the horizontal kind, and the
            // extent stops at 0 instead of turning negative.
            assign.posadder = ArticClampToShort(std::max<int32_t>(0, assign.posadder + vx));
            item->point.x = std::max(item->point.x + cx, previous->point.x + ArticHalfHandleWidth());
        } else if (role == kArticHandleMain) {
            const ArticDef def(uint16_t(assign.imrkdef));
            const ENTREPORT* entry = ArticEntryReportOf(*item);
            // The stem may have changed since the handle was built, so the flag is read again.
            // Without a report the value stored with the handle is used.
            if (entry)
                item->extraKeyWords[3] = ArticFlippedOf(entry);
            const bool flipped = item->extraKeyWords[3] != 0;
            assign.posadd = ArticClampToShort(assign.posadd + vx);
            // The vertical step goes through the definition's sign rule, because for some rules a
            // larger offset moves the symbol down. The sideways step needs no such rule.
            assign.noteadd = ArticClampToShort(assign.noteadd + ArticSignedVerticalStep(def, entry, flipped, up));
            item->point.x += cx;
            item->point.y += cy;
            SELECTIONS* next = GetSelectionAt(i + 1);
            if (IsArticItem(next) && ArticEntryOf(*next) == entryNumber && ArticIndexOf(*next) == index &&
                ArticRoleOf(*next) != kArticHandleMain) {
                // The far end moves with the main handle by the same upward step, with no sign
                // rule. posadder stays as it is, since it is measured from the main handle.
                assign.lonoadd = ArticClampToShort(assign.lonoadd + up);
                next->point.x += cx;
                next->point.y += cy;
                next->DeleteCachedBitmap();
            }
        }
        // Saved on every step, so the record follows the drag; the undo edit around it is opened
        // by the caller.
        assign.SaveForPart(entryNumber, index, false);
    }
    return clamped;
}

bool NudgeSelectedArticulations(uint32_t key)
{
    // One device unit per key press; ArticDeviceToVvpuStep raises it to at least one VVPU, so each
    // press has an effect.
    int32_t dx = 0, dy = 0;
    switch (key) {
    case kArticKeyLeft: dx = -1; break;
    case kArticKeyUp: dy = -1; break;
    case kArticKeyRight: dx = 1; break;
    case kArticKeyDown: dy = 1; break;
    default: return false;
    }
    // Tested before the undo edit opens, so a key press without a marked articulation leaves no
    // empty step.
    if (ArticMarkedItems().empty())
        return false;
    // Must run before the move, because erasing needs the handles at their old places.
    ArticEraseHandlesToMove();
    StartUndoEdit(kNudgeArticulationsUndoId, 0, kArticulationToolId, nullptr, 0, nullptr);
    MoveSelectedArticulations(dx, dy, false);
    EndUndoEdit(0, 0);
    ArticRebuildAndDraw();
    UpdateDocumentViews(kArticRedrawHint);
    return true;
}

// ---- Deleting and resetting ----

bool DeleteSelectedArticulations()
{
    const std::vector<int32_t> marked = ArticMarkedItems();
    if (marked.empty())
        return false;
    EraseSelections(nullptr, true);
    StartUndoEdit(kDeleteArticulationsUndoId, 0, kArticulationToolId, nullptr, 0, nullptr);
    IMTREPORTLIST* list = GetCurrentTrackerList();
    // Each measure and system pair is kept once, for the respacing after the loop.
    std::vector<std::pair<int16_t, int16_t>> cells;  // (measure, system)
    std::vector<int16_t> staves;
    for (int32_t i : marked) {
        SELECTIONS* item = GetSelectionAt(i);
        if (!IsArticItem(item))
            continue;
        const int32_t entryNumber = ArticEntryOf(*item);
        const int16_t index = ArticIndexOf(*item);
        // Only a main handle deletes its articulation; a marked second handle alone leaves it in
        // place. The existence test keeps an assignment already gone from being deleted again.
        if (ArticRoleOf(*item) == kArticHandleMain && ArticAssignExists(entryNumber, index)) {
            DeleteArticAssign(entryNumber, index);
            ENTRYREC record;
            // When the last assignment of the entry is gone, the entry's flag is cleared too, so
            // that the flag keeps matching the records.
            if (!EntryHasArticAssigns(entryNumber) && LoadEntry(entryNumber, &record) &&
                (record.flags & kEntryHasArticulations)) {
                record.flags &= ~kEntryHasArticulations;
                SaveEntry(&record);
            }
            // The later assignments of the entry moved down one place.
            for (int32_t j = NextSelectionIndex(-1, false, true); j >= 0; j = NextSelectionIndex(j, false, true)) {
                SELECTIONS* other = GetSelectionAt(j);
                // After deleting index 1, handles with index 2 and 3 become 1 and 2. Without this
                // a later round of the loop would delete the wrong articulation or miss its own.
                if (j != i && IsArticItem(other) && ArticEntryOf(*other) == entryNumber && ArticIndexOf(*other) > index)
                    --other->staffWord;
            }
        }
        IMTRACKER tracker;
        const int32_t cell = FindStaffTracker(item->staff, item->measure, &tracker);
        if (list && ArticRoleOf(*item) == kArticHandleMain) {
            const int16_t system = list->FindEntryReportSystem(item->staff, item->measure, entryNumber);
            // The stored report is replaced by a copy without the articulation. Handles are built
            // from reports, so otherwise the deleted symbol would get its handle back.
            if (const ENTREPORT* stored = list->FindEntryReport(item->staff, item->measure, entryNumber)) {
                ENTREPORT changed = *stored;
                Articulation_Object key;
                key.articulationIndex = index;
                changed.noteTable.RemoveAttached(key);
                list->AddEntryReport(system, item->staff, item->measure, changed);
            }
        }
        if (cell >= 0) {
            const std::pair<int16_t, int16_t> pair{item->measure, tracker.system};
            if (std::find(cells.begin(), cells.end(), pair) == cells.end())
                cells.push_back(pair);
        }
    }
    bool fullRedraw = false;
    if (theEditFlags & kEditFlagRespaceArticulations) {
        // Sorting brings equal measures together: cells (5,0), (5,1) and (7,0) respace measures 5
        // and 7 once each.
        std::sort(cells.begin(), cells.end());
        int16_t last = -1;
        for (const auto& pair : cells) {
            if (pair.first == last)
                continue;
            last = pair.first;
            const uint16_t result = AutoRespaceMeasure(pair.first);
            // Bit 1 asks for a full redraw and bit 2 for this measure only. Once a full redraw is
            // due, redrawing single measures would be wasted work and is left out.
            if (result & 1)
                fullRedraw = true;
            else if (!fullRedraw && (result & 2))
                RedrawStaffMeasure(pair.first);
        }
        if (fullRedraw)
            UpdateDocumentViews(kArticRelayoutHint);
    }
    // Closed after the respacing, so that one undo takes back both the deletion and the spacing.
    EndUndoEdit(0, 0);
    // The old handles go before the rebuild, since building alone does not remove those of deleted
    // articulations.
    ClearSelections(false);
    ArticRebuildAndDraw();
    UpdateDocumentViews(kArticRedrawHint);
    return true;
}

bool ResetSelectedArticulations()
{
    const std::vector<int32_t> marked = ArticMarkedItems();
    if (marked.empty())
        return false;
    StartUndoEdit(kResetArticulationsUndoId, 0, kArticulationToolId, nullptr, 0, nullptr);
    EraseSelections(nullptr, true);
    bool changed = false;
    for (int32_t i : marked) {
        const SELECTIONS* item = GetSelectionAt(i);
        // A second handle has no reset of its own; its values are set again along with the main
        // handle's.
        if (!IsArticItem(item) || ArticRoleOf(*item) != kArticHandleMain)
            continue;
        const int32_t entryNumber = ArticEntryOf(*item);
        const int16_t index = ArticIndexOf(*item);
        ArticAssign assign;
        const ENTREPORT* entryReport = ArticEntryReportOf(*item);
        if (!entryReport || !assign.Load(entryNumber, index))
            continue;
        // The placement gets an entry made up of two flags only, valid and note or not, so nothing
        // else about the entry can be read from it.
        TENTRY entry;
        entry.flags = kEntryValid | (entryReport->IsNoteEntry() ? kEntryIsNote : 0);
        const KeySpec key(item->staff, item->measure);
        // Kept so that an articulation already at its default place is neither saved nor counted
        // as a change.
        const ArticAssign before = assign;
        // Offsets start from 0, so the new place does not depend on where the user had moved the
        // symbol.
        assign.posadd = 0;
        assign.noteadd = 0;
        PlaceArticulation(entry, assign, 0, 0, 0, 0, key);
        const int32_t mode = GetArticExtensionMode(ArticDef(uint16_t(assign.imrkdef)).flag);
        // A horizontal extension goes back to one staff space. A vertical one ends one staff space
        // below the fresh noteadd, which is why the placement must run first.
        assign.posadder = mode == kArticExtendHorizontal ? kArticStaffSpace : 0;
        assign.lonoadd = mode == kArticExtendVertical ? int16_t(assign.noteadd - kArticStaffSpace) : int16_t(0);
        if (std::memcmp(&before, &assign, sizeof assign) != 0) {
            assign.SaveForPart(entryNumber, index, false);
            changed = true;
        }
    }
    // Closed whether or not anything changed, to match the start above.
    EndUndoEdit(0, 0);
    if (changed)
        UpdateDocumentViews(kArticRedrawHint);
    ArticRebuildAndDraw();
    return changed;
}

// ---- Adding ----

int16_t ChooseArticulation(HWND parent, int16_t current)
{
    int16_t chosen = 0;
    bool changed = false;
    // Cancelling gives 0, which CreateArticulationAssignment turns down as no definition.
    if (!DoArticSelectDialog(parent, current, &chosen, &changed))
        chosen = 0;
    // Definitions may have been edited even when the choice was cancelled, so this runs in both
    // cases. The old handles are cleared because their definitions may now extend differently.
    if (changed) {
        ClearSelections(false);
        UpdateDocumentViews(kArticDefinitionsHint);
    }
    return chosen;
}

bool CreateArticulationAssignment(int32_t entryNumber, int16_t definition, POINT point, const IMTRACKER& tracker,
                                  uint16_t* respaceFlags, int16_t* index)
{
    // Set before the first early return, so the caller never reads an old value.
    if (respaceFlags)
        *respaceFlags = 0;
    ArticDef def;
    if (definition == 0 || !def.Load(uint16_t(definition)))
        return false;
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    const ENTREPORT* report = list ? list->FindEntryReport(tracker.staff, tracker.measure, entryNumber) : nullptr;
    ENTRYREC record;
    // Everything that can be missing is checked before the undo edit opens, so each return above
    // the edit leaves nothing to close.
    if (!report || !LoadEntry(entryNumber, &record))
        return false;
    StartUndoEdit(kAddArticulationUndoId, 0, kArticulationToolId, nullptr, 0, nullptr);
    TENTRY entry;
    entry.flags = record.flags;
    const ERECT rect = report->GetRect();
    const int32_t mode = GetArticExtensionMode(def.flag);
    // The top of the entry serves as reference only for a definition that asks for it and has no
    // extension; otherwise the bottom is used.
    const bool fromTop = (def.flag & kArticDefFromTopNote) && mode == kArticExtendNone;
    // The click's offset from the entry, both on the view: the cell maps the
    // report's page rectangle (sixty-fourths of page units) onto it.
    const POINT reference = TrackerPageToDevice(tracker, POINT{rect.left / 64, (fromTop ? rect.top : rect.bottom) / 64});
    const int32_t referenceY = reference.y;
    const int32_t entryX = reference.x;
    // Reference minus click turns the axis round: a click 10 device units above the reference
    // gives +10, which converts to an upward offset.
    const int16_t clickY = ArticClampToShort(GlobalGState.DevToVvpuY(referenceY - point.y));
    const int16_t clickX = ArticClampToShort(GlobalGState.DevToVvpuX(point.x - entryX));
    ArticAssign assign;
    assign.imrkdef = definition;
    const KeySpec key(tracker.staff, tracker.measure);
    PlaceArticulation(entry, assign, clickX, clickY, 0, 0, key);
    // The same starting extents that ResetSelectedArticulations restores; the two places must stay
    // in step. The vertical one is derived from the noteadd just placed.
    assign.posadder = mode == kArticExtendHorizontal ? kArticStaffSpace : 0;
    assign.lonoadd = mode == kArticExtendVertical ? int16_t(assign.noteadd - kArticStaffSpace) : int16_t(0);
    // A negative index means the record was not made. The steps below are then skipped, but the
    // undo edit is still closed.
    const int16_t made = assign.Create(entryNumber);
    if (made >= 0 && !(record.flags & kEntryHasArticulations)) {
        record.flags |= kEntryHasArticulations;
        SaveEntry(&record);
    }
    // The measure is respaced only if the edit flag is set and the caller supplied a place for the
    // result, since the caller does the redrawing.
    if (made >= 0 && (theEditFlags & kEditFlagRespaceArticulations) && respaceFlags)
        *respaceFlags = AutoRespaceMeasures(tracker.measure, tracker.measure, tracker.staff);
    EndUndoEdit(0, 0);
    if (index)
        *index = made;
    return made >= 0;
}

bool AddArticulationAtClick(int32_t entryNumber, POINT point)
{
    const int16_t definition = ChooseArticulation(nullptr, 0);
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    const IMTRACKER* cell = list ? list->GetTracker(GetCurrentTracker()) : nullptr;
    if (!cell)
        return false;
    // Taken by value, because the creation below can respace the measure, and the staff and
    // measure are still needed after it.
    const IMTRACKER tracker = *cell;
    uint16_t respace = 0;
    int16_t index = -1;
    if (!CreateArticulationAssignment(entryNumber, definition, point, tracker, &respace, &index))
        return false;
    // The measure is drawn again even when nothing moved: the new symbol is
    // on it.
    if (respace & 1)
        UpdateDocumentViews(kArticRelayoutHint);
    else
        RedrawStaffMeasure(tracker.measure);
    // The handles are rebuilt so that the new one exists, all marks are removed, and then the new
    // one is marked alone. In another order the mark would be missing or lost.
    BuildArticulationHandles();
    UnmarkAllSelections();
    const int32_t made = FindArticItem(entryNumber, index, tracker.staff, tracker.measure, kArticHandleMain);
    if (made >= 0)
        GetSelectionAt(made)->marked = true;
    DrawSelections();
    UpdateDocumentViews(kArticRedrawHint);
    return true;
}

// ---- Dragging ----

bool ArticulationDragHelper::BeginDrag(POINT start)
{
    (void)start;
    // The undo edit stays open from here to EndDrag, so all steps of the drag are undone together.
    StartUndoEdit(kDragArticulationsUndoId, 0, kArticulationToolId, nullptr, 0, nullptr);
    editOpen = true;
    updateList.SetCount(0);
    handleList.SetCount(0);
    DrawSelectionsInWindow(handleList);
    // Each handle's starting point is kept in aux while the steps change the point itself.
    for (int32_t i = NextSelectionIndex(-1, false, true); i >= 0; i = NextSelectionIndex(i, false, true))
        GetSelectionAt(i)->aux = GetSelectionAt(i)->point;
    return true;
}

bool ArticulationDragHelper::DragStep(int32_t dx, int32_t dy)
{
    // Left out when nothing moves, which saves a write of the same assignments and a redraw.
    if (dx == 0 && dy == 0)
        return true;
    MoveSelectedArticulations(dx, dy, false);
    handleList.SetCount(0);
    DrawSelectionsInWindow(handleList);
    return true;
}

bool ArticulationDragHelper::EndDrag(POINT start, POINT end, bool moved)
{
    (void)start;
    (void)end;
    // A last move by nothing, which still loads and saves each marked assignment. The edit must
    // still be open for it, so it closes only afterwards.
    const bool clamped = MoveSelectedArticulations(0, 0, true);
    // The flag keeps a second call from closing an edit that this helper no longer holds open.
    if (editOpen) {
        EndUndoEdit(0, 0);
        editOpen = false;
    }
    BuildArticulationHandles();
    if (moved || clamped)
        UpdateDocumentViews(kArticRedrawHint);
    return true;
}

bool ArticulationDragger::BeginTrack()
{
    // The helper opens its undo edit only after the base class agrees to the drag; a refused drag
    // then leaves no edit open.
    if (!StvObjectDragger::BeginTrack())
        return false;
    helper.BeginDrag(startPoint);
    lastPoint = startPoint;
    return true;
}

bool ArticulationDragger::TrackStep()
{
    // Each step is measured from the previous point: positions 100, 103 and 107 give steps of 3
    // and 4. Measured from the start, they would add up to too much.
    const int32_t dx = current.x - lastPoint.x;
    const int32_t dy = current.y - lastPoint.y;
    lastPoint = current;
    if (dx != 0 || dy != 0)
        helper.DragStep(dx, dy);
    return true;
}

bool ArticulationDragger::EndTrack()
{
    // The helper finishes first, so the undo edit is closed before the base class ends its
    // tracking.
    helper.EndDrag(startPoint, previous, moved != 0);
    return StvObjectDragger::EndTrack();
}

// ---- The tool messages ----

bool ArticulationTool::OnAdjustMenus(HMENU menu)
{
    if (menu)
        EnableMenuItem(menu, UINT(kArticSelectAll), MF_BYCOMMAND | MF_ENABLED);
    return true;
}

bool ArticulationTool::OnActivate(int32_t kind)
{
    // Must be set before the handles are built below: kind 2 gives hidden handles, other kinds
    // square ones.
    theHandleKindFlag = kind == 2;
    SetCurrentTracker(-1);
    ClearSelections(true);
    ArticRebuildAndDraw();
    return true;
}

bool ArticulationTool::OnDeactivate(int32_t)
{
    ClearSelections(true);
    SetCurrentTracker(-1);
    return true;
}

bool ArticulationTool::OnLayerChanged(int16_t)
{
    // Handles of the former layer would remain if the list were only rebuilt.
    ClearSelections(true);
    ArticRebuildAndDraw();
    return true;
}

bool ArticulationTool::OnViewMoved(bool)
{
    // The handles hold device positions, which no longer fit once the view has moved.
    ClearSelections(true);
    return true;
}

bool ArticulationTool::OnHideFeedback(int32_t)
{
    EraseSelections();
    return true;
}

bool ArticulationTool::OnShowFeedback()
{
    ArticRebuildAndDraw();
    return true;
}

bool ArticulationTool::OnMouseMove(POINT point)
{
    SetCursor(LoadCursorA(nullptr, HitTestSelections(point) >= 0 ? IDC_SIZEALL : IDC_ARROW));
    return true;
}

bool ArticulationTool::OnMenuCommand(const TM_MENU_DATA& data)
{
    switch (data.command) {
    case kArticSelectAll:
        MarkAllSelections();
        DrawSelections();
        return true;
    case 53122:
    case 53123:
    case 53124:
        return true;
    default:
        return false;
    }
}

bool ArticulationTool::OnRightMouseDown(const TM_MOUSECLICK_DATA& click)
{
    return HitTestSelections(POINT{click.x, click.y}) >= 0;
}

bool ArticulationTool::OnMouseDown(const TM_MOUSECLICK_DATA& click)
{
    const POINT point{click.x, click.y};
    const int32_t hit = HitTestSelections(point);
    // A click is tried in three ways, in this order: on a handle it selects and drags, as a
    // rectangle it selects several, and on an entry it adds an articulation.
    if (hit >= 0) {
        if (click.doubleClick)
            return true;
        SelectSelectionItem(hit, click.shift != 0);
        // Erased at the old places before the drag starts; the draw after Track shows them at the
        // new ones.
        EraseSelections();
        STVLIST<uint32_t> keys;
        CollectSelectionObjectKeys(keys);
        ArticulationDragger dragger(click.window, keys);
        dragger.flag = (GetAsyncKeyState(VK_MENU) & 0x8000) ? 1 : 0;
        dragger.Track(point, kTrackConstrainWithShift);
        DrawSelections();
        return true;
    }
    // The rectangle starts empty at the click, so its final size tells a plain click from a
    // dragged one.
    RECT band{point.x, point.y, point.x, point.y};
    const bool shift = click.shift != 0 || (GetAsyncKeyState(VK_SHIFT) & 0x8000);
    if (TrackSelectionHandles(click.window, point, !shift, &band, nullptr)) {
        DrawSelections();
        return true;
    }
    // A dragged rectangle that caught nothing ends here, so only a click that stayed within the
    // slop goes on to add an articulation.
    if (std::abs(band.right - band.left) > kArticClickSlop || std::abs(band.bottom - band.top) > kArticClickSlop) {
        DrawSelections();
        return true;
    }
    // The click names its own staff measure: the one under it, or the one
    // whose staff it stands above or below. The tool keeps no pointer
    // tracking of its own, so what the last tool left current is only the
    // answer when no measure is near the click.
    int32_t code = kCellInside;
    IMTRACKER located;
    int32_t trackerIndex = LocateTrackerForItem(point, 0, 0, false, &code, &located, false, false, -1);
    if (trackerIndex >= 0)
        SetCurrentTracker(trackerIndex);
    else
        trackerIndex = GetCurrentTracker();
    // The list is read after the current tracker may have changed, so both belong to the same
    // state.
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    const IMTRACKER* tracker = (list && trackerIndex >= 0) ? list->GetTracker(trackerIndex) : nullptr;
    if (tracker) {
        UnmarkAllSelections();
        int32_t entryNumber = 0;
        for (const ENTREPORT* report : list->GetEntryReports(tracker->staff, tracker->measure, GetCurrentLayer())) {
            // An entry report's rectangle is in sixty-fourths of the page's
            // units; the cell maps the page onto the view.
            const ERECT rect = report->GetRect();
            const int32_t left = TrackerPageToDevice(*tracker, POINT{rect.left / 64, 0}).x - kArticClickSlop;
            const int32_t right = TrackerPageToDevice(*tracker, POINT{rect.right / 64, 0}).x + kArticClickSlop;
            // Only the horizontal position is compared, so a click above or below the entry also
            // counts. The bounds may arrive in either order. The first entry that fits wins, even
            // if the next one is also within the slop.
            if (point.x >= std::min(left, right) && point.x <= std::max(left, right)) {
                entryNumber = report->entryNumber;
                break;
            }
        }
        if (entryNumber != 0) {
            // With the option on and Delete held down, a click on an entry marks all handles, so
            // the deletion is not limited to the entry under the pointer.
            if (theZandrelOption && (GetAsyncKeyState(VK_DELETE) & 0x8000)) {
                MarkAllSelections();
                DeleteSelectedArticulations();
            } else {
                AddArticulationAtClick(entryNumber, point);
            }
        }
    }
    DrawSelections();
    return true;
}

bool ArticulationTool::OnKeyDown(const TM_KEYDOWN_DATA& key)
{
    // Plain characters are left to others; only virtual key codes are looked at.
    if (!(key.keyCode & kArticVirtualKey))
        return false;
    switch (key.keyCode) {
    case kArticKeyBackspace:
        ResetSelectedArticulations();
        break;
    case kArticKeyEnter:
        if (NextSelectionIndex(-1, true, true) >= 0)
            ArticRebuildAndDraw();
        break;
    case kArticKeyLeft:
    case kArticKeyUp:
    case kArticKeyRight:
    case kArticKeyDown:
        // The key is claimed even when nothing is marked and the nudge does nothing.
        NudgeSelectedArticulations(key.keyCode);
        break;
    case kArticKeyDelete:
        DeleteSelectedArticulations();
        break;
    default:
        return false;
    }
    DrawSelections();
    return true;
}

bool ArticulationTool::OnKeyUp(const TM_KEYDOWN_DATA& key)
{
    return (key.keyCode & kArticVirtualKey) != 0;
}

bool ArticulationTool::OnEditItem(ITEMREF* item)
{
    return SelectArticulationOfItem(item, nullptr);
}

bool ArticulationTool::OnItemDragBegin(TM_ITEM_DRAG_BEGIN_DATA& data)
{
    // The item is marked before the drag begins, because each drag step moves the marked handles.
    SelectArticulationOfItem(&data.item, nullptr);
    auto* helper = new ArticulationDragHelper;
    helper->BeginDrag(POINT{data.x, data.y});
    // The record carries the helper through the drag messages until OnItemDragEnd deletes it.
    data.dragStrategy = helper;
    return true;
}

bool ArticulationTool::OnItemDrag(TM_ITEM_DRAG_DATA& data)
{
    if (auto* helper = dynamic_cast<ArticulationDragHelper*>(data.dragStrategy))
        helper->DragStep(data.deltaX, data.deltaY);
    return true;
}

bool ArticulationTool::OnItemDragEnd(TM_ITEM_DRAG_END_DATA& data)
{
    // A strategy of another class gives null here and is left alone, pointer included. For this
    // tool's helper the pointer is cleared after the deletion, so a repeated message finds nothing
    // to free.
    if (auto* helper = dynamic_cast<ArticulationDragHelper*>(data.dragStrategy)) {
        helper->EndDrag(POINT{data.startX, data.startY}, POINT{data.endX, data.endY}, data.moved != 0);
        delete helper;
        data.dragStrategy = nullptr;
    }
    return true;
}

bool ArticulationTool::OnItemNudge(TM_ITEM_NUDGE_DATA& data)
{
    // NudgeSelectedArticulations knows only marked handles and works on all of them, so the
    // reported item has to be marked first.
    SelectArticulationOfItem(&data.item, nullptr);
    NudgeSelectedArticulations(uint32_t(data.key));
    return true;
}

bool ArticulationTool::OnItemDelete(ITEMREF* item)
{
    SelectArticulationOfItem(item, nullptr);
    return DeleteSelectedArticulations();
}

bool ArticulationTool::OnItemBackspace(ITEMREF* item)
{
    SelectArticulationOfItem(item, nullptr);
    return ResetSelectedArticulations();
}

// ---- The context menu ----

int32_t TrackArticulationContextMenu(const SELECTIONS& item, HWND window, POINT point)
{
    ArticAssign assign;
    // Loaded only to make sure the articulation still exists; no menu opens for one that is gone.
    if (!assign.Load(int32_t(item.GetKey()), item.staffWord))
        return kArticMenuNone;
    ContextPopupMenu menu;
    if (!menu.Init(window, point, GetZandrelOption() ? kArticContextSubmenuZandrel : kArticContextSubmenu))
        return kArticMenuNone;
    const int32_t command = menu.Track(kArticMenuNone);
    menu.Release();
    return command;
}

bool DoArticulationContextCommand(int32_t command, const SELECTIONS& item)
{
    switch (command) {
    case kArticContextDelete:
        if (DeleteSelectedArticulations())
            DrawSelections();
        return true;
    case kArticContextSelect: {
        UnmarkAllSelections();
        // The handle is searched by entry key, kind and index and not by address, since the list
        // may have been rebuilt while the menu was open.
        const int32_t found = FindSelection(-1, item.keyHigh, item.keyLow, item.itemKind, item.staffWord, 0,
                                            nullptr, 2, 0x7FFF);
        if (SELECTIONS* target = GetSelectionAt(found))
            target->marked = true;
        DrawSelections();
        return true;
    }
    case kArticContextEdit:
        EditArticulationAssignment(item);
        return true;
    default:
        return false;
    }
}

bool RunArticulationContextMenu(const SELECTIONS& item, HWND window, POINT point)
{
    // The item may lie in the selection list, and the commands clear and rebuild that list, so
    // everything below works on a copy.
    const SELECTIONS copy = item;
    const int32_t command = TrackArticulationContextMenu(copy, window, point);
    DoArticulationContextCommand(command, copy);
    return command != kArticMenuNone;
}

bool ArticulationTool::OnContextMenu(const TM_MOUSECLICK_DATA& data)
{
    int32_t itemIndex = -1;
    POINT point{data.x, data.y};
    if (data.fromKeyboard) {
        // The keyboard has no position of its own: the first marked articulation is taken, and its
        // screen point becomes the place of the menu.
        for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true))
            if (IsArticItem(GetSelectionAt(i))) {
                itemIndex = i;
                break;
            }
        if (itemIndex >= 0)
            point = GetSelectionAt(itemIndex)->GetScreenPoint();
    } else {
        itemIndex = HitTestSelections(point);
        if (itemIndex >= 0) {
            GetSelectionAt(itemIndex)->marked = true;
            DrawSelections();
        }
    }
    const SELECTIONS* item = GetSelectionAt(itemIndex);
    if (!IsArticItem(item))
        return false;
    return RunArticulationContextMenu(*item, data.window, point);
}

bool ArticulationTool::OnItemContextMenuDisplay(TM_ITEM_CONTEXTMENU_DISPLAY_DATA& data)
{
    SELECTIONS item;
    // SelectArticulationOfItem leaves the item untouched when it finds nothing; the kind of 0 then
    // makes IsArticItem answer false. OnItemContextMenuCommand relies on the same step.
    item.itemKind = 0;
    SelectArticulationOfItem(&data.item, &item);
    // The command is only reported in the record here; OnItemContextMenuCommand is the method that
    // carries one out.
    data.chosenCommand = IsArticItem(&item) ? TrackArticulationContextMenu(item, data.window, POINT{data.x, data.y})
                                            : kArticMenuNone;
    return true;
}

bool ArticulationTool::OnItemContextMenuCommand(TM_ITEM_CONTEXTMENU_COMMAND_DATA& data)
{
    SELECTIONS item;
    item.itemKind = 0;
    SelectArticulationOfItem(&data.item, &item);
    if (IsArticItem(&item))
        DoArticulationContextCommand(data.command, item);
    return true;
}

// ---- The assignment dialog ----

namespace {

// The dialog works on this copy, so a cancelled dialog leaves the caller's assignment as it was.
struct ArticAssignDialogContext {
    ArticAssign copy;
};

// ReadArticAssignDialog reads back these same fields; a field added to one has to be added to the
// other, or it is lost or overwritten on OK.
void FillArticAssignDialog(HWND dialog, const ArticAssign& assign)
{
    const int32_t unit = 0;
    SetDlgItemShort(dialog, kArticAssignDefinitionItem, assign.imrkdef);
    SetDlgItemMeasurementShort(dialog, kArticAssignHorizontalItem, assign.posadd, unit);
    SetDlgItemMeasurementShort(dialog, kArticAssignVerticalItem, assign.noteadd, unit);
    SetDlgItemMeasurementShort(dialog, kArticAssignExtentItem, assign.posadder, unit);
    SetDlgItemMeasurementShort(dialog, kArticAssignSecondItem, assign.lonoadd, unit);
    CheckDlgButton(dialog, kArticAssignHiddenItem, (assign.flags & kArticAssignHidden) ? BST_CHECKED : BST_UNCHECKED);
}

void ReadArticAssignDialog(HWND dialog, ArticAssign& assign)
{
    const int32_t unit = 0;
    assign.imrkdef = GetDlgItemShort(dialog, kArticAssignDefinitionItem);
    assign.posadd = GetDlgItemMeasurementShort(dialog, kArticAssignHorizontalItem, unit);
    assign.noteadd = GetDlgItemMeasurementShort(dialog, kArticAssignVerticalItem, unit);
    assign.posadder = GetDlgItemMeasurementShort(dialog, kArticAssignExtentItem, unit);
    assign.lonoadd = GetDlgItemMeasurementShort(dialog, kArticAssignSecondItem, unit);
    // Only the hidden bit is changed, so other flags, which the dialog does not show, survive the
    // edit.
    if (IsDlgButtonChecked(dialog, kArticAssignHiddenItem) == BST_CHECKED)
        assign.flags = uint16_t(assign.flags | kArticAssignHidden);
    else
        assign.flags = uint16_t(assign.flags & ~kArticAssignHidden);
}

INT_PTR ArticAssignDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* context = static_cast<ArticAssignDialogContext*>(userData);
    if (!context)
        return FALSE;
    if (message == WM_INITDIALOG) {
        FillArticAssignDialog(dialog, context->copy);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case kArticAssignSelectButton: {
        int16_t chosen = 0;
        // The choice goes only into the number field. It reaches the copy when OK reads the
        // fields, so Cancel drops it.
        if (DoArticSelectDialog(dialog, GetDlgItemShort(dialog, kArticAssignDefinitionItem), &chosen, nullptr))
            SetDlgItemShort(dialog, kArticAssignDefinitionItem, chosen);
        return TRUE;
    }
    case kArticAssignDefinitionButton: {
        int16_t id = context->copy.imrkdef;
        if (RunArticulationDefinitionDialog(dialog, &id))
            SetDlgItemShort(dialog, kArticAssignDefinitionItem, id);
        return TRUE;
    }
    case IDOK:
        // The fields must be read before the dialog is ended, while its controls still exist.
        ReadArticAssignDialog(dialog, context->copy);
        EndDialogBool(dialog, true);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

bool RunArticulationAssignmentDialog(HWND parent, ArticAssign& assign)
{
    ArticAssignDialogContext context{assign};
    if (!RunDialogBoxBool(kArticAssignDialog, ArticAssignDialogProc, parent, &context, nullptr))
        return false;
    // Written back only after OK; on every other way out the caller's assignment keeps its values.
    assign = context.copy;
    return true;
}

bool EditArticulationAssignment(const SELECTIONS& item)
{
    const int32_t entry = int32_t(item.GetKey());
    const int16_t index = item.staffWord;
    ArticAssign assign;
    if (!assign.Load(entry, index))
        return false;
    if (!RunArticulationAssignmentDialog(nullptr, assign))
        return false;
    // The undo edit opens only after the dialog was accepted, so neither a cancelled dialog nor a
    // missing assignment leaves a step behind.
    StartUndoEdit(kEditArticulationAssignUndoId, 0, kArticulationToolId, nullptr, 0, nullptr);
    assign.SaveForPart(entry, index, false);
    EndUndoEdit(0, 0);
    // Another definition may add or remove the second handle, so the list is cleared and built
    // afresh and not only refreshed. The marks are lost with it.
    ClearSelections(false);
    ArticRebuildAndDraw();
    UpdateDocumentViews(0);
    return true;
}

STV_REGISTER_TOOL(ArticulationTool, 10)
{
    return new ArticulationTool(STID_Articulation, 0);
}
