/*
 * Replaces the definition behind placed expressions and sets the value offset of rehearsal marks.
 * The edit command marks one handle, reads its assignment, runs the selection dialog and passes
 * the answer to the replacement, which walks a copy of the selection list. An assignment is
 * rewritten in place when the old and new staff lists are equal; otherwise the new expression is
 * placed and the old handle queued for deletion after the walk. Marks steer the helpers for
 * copying and deleting, so their order matters here. Whether the score changed comes back through
 * a file-level flag, since the dialog function returns confirmation instead.
 */
#include "stv/markingtools/expression_replacing.h"

#include "stv/markingtools/expression_copying.h"
#include "stv/markingtools/expression_deleting.h"
#include "stv/markingtools/expression_placing.h"
#include "stv/markingtools/expression_selection.h"
#include "stv/markingtools/expression_staff_dialogs.h"
#include "stv/markingtools/expression_tool.h"
#include "stv/parts/rehearsal_mark_dialog.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/marking_category.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/rehearsal_mark_sequence.h"
#include "velmar/expressions/rehearsal_mark_text.h"
#include "velmar/records/mspec.h"
#include "velmar/playback/playback_refresh.h"
#include "velmar/playback/staff_playback_value.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/services/view_services.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"

namespace {


RehearsalMarkDialogProc RehearsalDialog = nullptr;
// Whether the last confirmed replacement changed an assignment.
bool LastReplacementChanged = false;

struct DefinitionFacts {
    ExprPlacement placement;
    int16_t categoryType = 0;
    int16_t staffList = 0;
};

// Starts from horizontal mode 3 and vertical mode 2, so a definition that can't be loaded still
// gives facts to compare, with category type and staff list 0. A category that uses no staff list
// also counts as list 0.
DefinitionFacts FactsOf(int16_t id, bool isText)
{
    DefinitionFacts facts;
    facts.placement.horizontalMode = 3;
    facts.placement.verticalMode = 2;
    ExprDefWords words;
    if (LoadExprDefWords(id, isText, &words)) {
        facts.placement = GetPlacement(words);
        const MarkingCategory category(GetExprCategoryID(words));
        facts.categoryType = category.GetCategoryType();
        facts.staffList = category.UsesStaffList() ? category.GetStaffList() : int16_t(0);
    }
    return facts;
}

// Leaves out the marked flag and the staff fields, so a handle still matches its counterpart in
// another list after marks have changed.
bool SameHandle(const SELECTIONS& a, const SELECTIONS& b)
{
    return a.itemKind == b.itemKind && a.keyHigh == b.keyHigh && a.keyLow == b.keyLow &&
           a.drawnObject == b.drawnObject;
}

bool InList(const SelectionList& list, const SELECTIONS& item)
{
    for (int32_t i = 0; i < list.GetCount(); ++i)
        if (SameHandle(list.GetItems()[i], item))
            return true;
    return false;
}

}  // namespace

bool PlacementsEqual(const ExprPlacement& a, const ExprPlacement& b)
{
    return a.horizontalMode == b.horizontalMode && a.textAlignment == b.textAlignment &&
           a.horizontalOffset == b.horizontalOffset && a.verticalMode == b.verticalMode &&
           a.verticalOffset == b.verticalOffset && a.entryOffset == b.entryOffset;
}

// Each saved handle searches from the start and stops at its first match: one saved twice marks
// the same item again, and one no longer in the list marks nothing.
void RestoreMarks(SelectionList& list, const SelectionList& saved)
{
    for (int32_t i = 0; i < list.GetCount(); ++i)
        list.GetItems()[i].marked = false;
    for (int32_t s = 0; s < saved.GetCount(); ++s)
        for (SELECTIONS* item = list.Next(nullptr, false, true); item; item = list.Next(item, false, true))
            if (SameHandle(*item, saved.GetItems()[s])) {
                item->marked = true;
                break;
            }
}

bool ReplaceExpressionOfSelection(int16_t expressionId, bool isText, int32_t staffChoice)
{
    SelectionList* current = GetSelectionList();
    if (!current)
        return false;
    StartUndoEdit(kPlaceExpressionUndoId, 0, 0, nullptr, 0, nullptr);
    SelectGroupCopies(false, nullptr);
    SelectionList savedMarks;
    SelectionList toDelete;
    SelectionList copy(*current);
    bool changed = false;
    const DefinitionFacts fresh = FactsOf(expressionId, isText);
    for (int32_t i = 0; i < copy.GetCount(); ++i) {
        // Held by value, because the marks of the copy's items are rewritten below while this
        // handle's staff and keys are still needed.
        SELECTIONS handle = copy.GetItems()[i];
        if (!handle.valid || !handle.marked || handle.itemKind != kExpressionHandleKind)
            continue;
        MEASEXPRASSIGN assign;
        const int16_t measure = int16_t(handle.keyHigh);
        if (assign.Load(measure, handle.staffWord)) {
            const bool wasText = (assign.flag & kExprAssignShape) == 0;
            if (assign.dynumber != expressionId || wasText != isText) {
                const DefinitionFacts old = FactsOf(assign.dynumber, wasText);
                // Decides which offsets of the assignment survive. The vertical one is kept when
                // both vertical modes are 2; a change from 2 to 5, or 5 to 5 with some other
                // placement word differing, sets it to 0.
                if (!PlacementsEqual(fresh.placement, old.placement)) {
                    if (fresh.placement.verticalMode != old.placement.verticalMode ||
                        fresh.placement.verticalMode != 2)
                        assign.vertOff = 0;
                    // Category types 2 and 6 form one group, the rest another. Horizontal offsets
                    // are cleared when the change crosses groups, unless both horizontal modes are
                    // 3: from type 2 to 6 they stay, from type 2 to 1 they go if either mode isn't
                    // 3.
                    const bool beatNew = fresh.categoryType != 2 && fresh.categoryType != 6;
                    const bool beatOld = old.categoryType != 2 && old.categoryType != 6;
                    if ((fresh.placement.horizontalMode != old.placement.horizontalMode ||
                         fresh.placement.horizontalMode != 3) &&
                        beatNew != beatOld) {
                        assign.horzVduOffLo = 0;
                        assign.horzVduOffHi = 0;
                        assign.horzVvpuOff = 0;
                    }
                }
                if (fresh.staffList != old.staffList) {
                    // Placed again, so that it shows on the new category's staves.
                    savedMarks.SetCount(0);
                    for (int32_t k = 0; k < copy.GetCount(); ++k)
                        if (copy.GetItems()[k].marked && copy.GetItems()[k].valid)
                            savedMarks.Add(copy.GetItems()[k]);
                    for (int32_t k = 0; k < copy.GetCount(); ++k)
                        copy.GetItems()[k].marked = false;
                    copy.GetItems()[i].marked = true;
                    SelectGroupCopiesIn(copy, false, nullptr);
                    for (int32_t k = 0; k < copy.GetCount(); ++k) {
                        SELECTIONS& marked = copy.GetItems()[k];
                        if (!marked.marked || !InList(savedMarks, marked))
                            continue;
                        // Taking the handle out of savedMarks keeps the walk from reaching it
                        // again: RestoreMarks leaves it unmarked and the test at the top of the
                        // loop skips it. Three selected handles that the group search marks
                        // together thus lead to one placement, not three.
                        for (int32_t s = 0; s < savedMarks.GetCount(); ++s)
                            if (SameHandle(savedMarks.GetItems()[s], marked)) {
                                savedMarks.RemoveAt(s);
                                break;
                            }
                        if (marked.extraKey6 <= 0 || IsGroupLeader(marked))
                            toDelete.Add(marked);
                    }
                    IMTRACKER tracker;
                    if (FindStaffTracker(handle.staff, measure, &tracker) >= 0) {
                        ExprPlaceResult placed;
                        if (PlaceExpression(assign.GetMeasurePos(), assign.horzVvpuOff, assign.vertOff, tracker,
                                            expressionId, true, isText, 0, 0, &placed, true))
                            changed = true;
                    }
                    RestoreMarks(copy, savedMarks);
                } else {
                    // An id names a definition only together with its kind, so the shape bit has
                    // to change along with the id.
                    assign.SetExprID(expressionId);
                    if (isText)
                        assign.flag = uint16_t(assign.flag & ~kExprAssignShape);
                    else
                        assign.flag = uint16_t(assign.flag | kExprAssignShape);
                    if (assign.Save(measure, handle.staffWord) >= 0)
                        changed = true;
                }
            }
        }
        // Stands outside the test for a different definition, so confirming the same expression
        // with a staff choice still copies it or assigns it to a list. A choice of 0 does neither.
        if (staffChoice == -1)
            CopySelectedToAllStaves();
        else if (staffChoice > 0)
            AssignSelectedToStaffList(int16_t(staffChoice), &toDelete);
    }
    // Deletion works on the marks of the live list, so the present marks are noted first, the
    // queued handles marked alone and deleted, and the noted marks then put back on the items that
    // remain.
    if (toDelete.GetCount() > 0) {
        SelectionList kept;
        for (SELECTIONS* item = current->Next(nullptr, true, true); item; item = current->Next(item, true, true))
            kept.Add(*item);
        RestoreMarks(*current, toDelete);
        DeleteSelectedExpressions();
        RestoreMarks(*current, kept);
        changed = true;
    }
    EndUndoEdit(0, 0);
    if (changed) {
        RefreshAfterPlaybackDataChange(false);
        UpdateDocumentViews(0);
    }
    return changed;
}

// The change result goes to LastReplacementChanged, which a cancel sets to false because the
// replacement is then not called. A redraw the dialog asks for happens after a cancel too.
bool ChooseReplacementExpression(bool isText, int16_t expressionId, int32_t preview, int32_t)
{
    ExpressionChoice choice;
    choice.expressionId = expressionId;
    choice.isText = isText;
    choice.preview = preview;
    const bool confirmed = DoExpressionSelectionDialog(&choice);
    LastReplacementChanged =
        confirmed && ReplaceExpressionOfSelection(choice.expressionId, choice.isText, choice.staffChoice);
    if (choice.redrawViews)
        UpdateDocumentViews(0);
    return confirmed;
}

bool EditExpressionItem(int32_t handleIndex, bool, bool)
{
    SELECTIONS* handle = GetSelectionAt(handleIndex);
    if (!handle || handle->itemKind != kExpressionHandleKind)
        return false;
    MEASEXPRASSIGN assign;
    if (!assign.Load(handle->measure, handle->staffWord))
        return false;
    // Nonzero layer bits hold the layer plus one: bits 3 give layer 2. With no bits set, layer 1
    // is used.
    const int16_t bits = int16_t(assign.flag & kExprAssignLayerMask);
    const int16_t layer = bits != 0 ? int16_t(bits - 1) : int16_t(1);
    const int32_t preview = GetStaffPlaybackValue(handle->staff, layer);
    ChooseReplacementExpression((assign.flag & kExprAssignShape) == 0, assign.dynumber, preview, handleIndex);
    return LastReplacementChanged;
}

// The handle has to be marked before the edit, because the replacement finds its targets by their
// marks and not by the index.
void EditSelectedExpressionCommand(int32_t handleIndex, bool shift, bool ctrl)
{
    SELECTIONS* handle = GetSelectionAt(handleIndex);
    if (!handle)
        return;
    UnmarkAllSelections();
    handle->marked = true;
    EraseSelections();
    if (EditExpressionItem(handleIndex, shift, ctrl)) {
        RefreshAfterPlaybackDataChange(false);
        RefreshExpressionSelection(false);
        UpdateDocumentViews(0);
    }
}

void SetRehearsalMarkDialog(RehearsalMarkDialogProc proc)
{
    RehearsalDialog = proc;
}

// The dialog opens only for a text assignment whose definition is a rehearsal mark with a style.
// The undo step starts after the dialog is accepted, so a cancel opens none.
bool SetRehearsalMarkValue(int32_t handleIndex)
{
    const SELECTIONS* handle = GetSelectionAt(handleIndex);
    if (!handle)
        return false;
    const int16_t measure = handle->measure;
    MSPEC spec;
    if (!spec.Load(measure) || (spec.record.meflag & kMeflagExpressions) == 0)
        return false;
    MEASEXPRASSIGN assign;
    if (!assign.Load(measure, handle->staffWord) || (assign.flag & kExprAssignShape) != 0)
        return false;
    TextExprDef definition;
    if (!definition.Load(uint16_t(assign.dynumber)) || !IsRehearsalMarkDef(definition.Words()) ||
        !HasRehearsalStyle(definition.Words()))
        return false;
    int16_t offset = assign.rehearsalMarkOffset;
    const int32_t shown = RehearsalMarkSequence(GetRehearsalStyle(definition.Words()), measure, assign.dynumber);
    const bool accepted =
        RehearsalDialog ? RehearsalDialog(&offset, shown)
                        : RunRehearsalMarkSetDialog(&offset, shown, GetRehearsalStyle(definition.Words()));
    if (!accepted)
        return false;
    StartUndoEdit(kRehearsalValueUndoId, 0, 0, nullptr, 0, nullptr);
    // Goes through the measure's assignments from slot 0 to the first that doesn't load, at most
    // kMaxExpressionIncis of them. Shape expressions and other texts get the offset as well, since
    // no kind is tested here.
    for (int16_t i = 0; i < kMaxExpressionIncis; ++i) {
        MEASEXPRASSIGN stored;
        if (!stored.Load(measure, i))
            break;
        stored.rehearsalMarkOffset = offset;
        stored.Save(measure, i);
    }
    EndUndoEdit(0, 0);
    UpdateDocumentViews(0);
    return true;
}
