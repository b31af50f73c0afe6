/*
 * Creates tuplets on entries and changes their definitions from menu commands, metatools and a
 * replaceable dialog. A change loads the definition, edits the copy in memory and saves it inside
 * one undo step; the cell is then redrawn with its handles. Changes of look skip respacing, while
 * a new tuplet or a changed ratio respaces the cell before the step is closed.
 */
#include "stv/pagetools/tuplet_editing.h"

#include "resources/resource_ids.h"
#include "stv/tools/tuplet_tool_handlers.h"
#include "stv/tools/tuplet_tool_proc.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/entryrec.h"
#include "velmar/expressions/metatools.h"
#include "velmar/layout/iulist.h"
#include "velmar/services/view_services.h"
#include "velmar/spacing/auto_respace.h"
#include "velmar/records/eregion.h"
#include "velmar/view/cell_redraw.h"

namespace {

constexpr int32_t kTeViewsAfterEdit = 16;
constexpr int32_t kTeMeasureEnd = 0x7FFFFFFF;

bool TeRunRatioDialog(TupletDef* def, bool* changed)
{
    return RunTupletDefinitionDialog(nullptr, def, changed);
}

TupletEditDialogRunner theTeDialogRunner = &TeRunRatioDialog;

// Shifts the field down to a plain number; SetTupletPlacementMode shifts it back by the same four
// bits.
int32_t PlacementOf(const TupletDef& def)
{
    return (def.flag & kTupletPlacementMask) >> 4;
}

// The cell is respaced and the step closed; the entry's handles come back
// with the redraw.
void TeFinishCellChange(int32_t entry, int16_t staff, int16_t measure)
{
    RespaceTupletCell(staff, measure);
    EndUndoEdit(0, 0);
    RedrawTupletCell(entry, staff, measure, kTupletHandleMode, true);
}

// For changes that leave the notes' timing alone, so nothing is respaced. The definition must be
// complete by now, as the step opens and closes here.
bool TeSaveChanged(const TupletDef& def, int32_t entry, int16_t index, int16_t staff, int16_t measure)
{
    StartUndoEdit(kTupletChangeUndoId, 0, kTupletToolId, nullptr, 0, nullptr);
    def.Save(entry, index, true, 0);
    EndUndoEdit(0, 0);
    RedrawTupletCell(entry, staff, measure, kTupletHandleMode, true);
    return true;
}

}  // namespace

void RespaceTupletCell(int16_t staff, int16_t measure)
{
    EREGION cell;
    cell.SetIUList(kFirstReservedIUList);
    const int16_t slot = GetSlotFromInst(kFirstReservedIUList, staff);
    cell.SetStart(slot, measure, 0);
    cell.SetEnd(slot, measure, kTeMeasureEnd);
    // A slot of 0 or less means the staff isn't in this list, and then nothing is respaced.
    if (slot > 0)
        AutoRespaceRegion(cell);
}

bool IsTupletPlacedBelow(const TupletDef& def)
{
    const int32_t mode = PlacementOf(def);
    return (def.flag & kTupletFrameLevel) != 0 || mode == 3 || mode == 4;
}

void SetTupletFlagField(TupletDef* def, int32_t value)
{
    // The mask drops bits of a too large value that would spill into other fields: 2 becomes
    // 0x2000 before masking, and the other flags stay.
    def->flag = uint16_t((def->flag & ~kTupletShapeMask) | ((value << 12) & kTupletShapeMask));
}

void SetTupletNumberStyle(TupletDef* def, int32_t style)
{
    // The style is not shifted: its values are already in the field's own bits.
    def->flag = uint16_t((def->flag & ~kTupletStyleMask) | (style & kTupletStyleMask));
}

void SetTupletPlacementMode(TupletDef* def, int32_t mode)
{
    def->flag = uint16_t((def->flag & ~kTupletPlacementMask) | ((mode << 4) & kTupletPlacementMask));
}

void SetTupletEditDialogRunner(TupletEditDialogRunner runner)
{
    theTeDialogRunner = runner ? runner : &TeRunRatioDialog;
}

bool SetTupletOption(int32_t command, int32_t entry, int16_t index, int16_t staff, int16_t measure)
{
    TupletDef def;
    // No undo step is open until TeSaveChanged, so the early returns in this function have nothing
    // to cancel.
    if (!def.Load(entry, index, nullptr))
        return false;
    switch (command) {
    // The number's style is one value of its field, not four switches:
    // each item sets the style it names.
    case kTupletMenuNumber:
    case kTupletMenuRatio:
    case kTupletMenuNoteValue:
    case kTupletMenuReferenceValue:
        for (const TupletStyleItem& item : kTupletStyleItems)
            if (item.command == command)
                SetTupletNumberStyle(&def, item.style);
        break;
    case CTX_TUPLET_NO_BRACKET: SetTupletFlagField(&def, 0); break;
    case CTX_TUPLET_BRACKET: SetTupletFlagField(&def, 2); break;
    case CTX_TUPLET_SLUR: SetTupletFlagField(&def, 1); break;
    case CTX_TUPLET_MANUAL_PLACEMENT:
    case CTX_TUPLET_STEM_SIDE:
    case CTX_TUPLET_NOTE_SIDE:
    case CTX_TUPLET_ABOVE:
    case CTX_TUPLET_BELOW:
        // Needs the five command ids to be consecutive in the order of the cases: manual placement
        // gives mode 0, the last one mode 4.
        SetTupletPlacementMode(&def, command - CTX_TUPLET_MANUAL_PLACEMENT);
        break;
    case kTupletMenuFlip: {
        if (!IsTupletPlacedBelow(def))
            return false;
        // Swaps 1 with 2 and 3 with 4. The test for 0 and for more than 4 comes before the lookup,
        // so the index stays within the five elements.
        static const int32_t flipped[] = {0, 2, 1, 4, 3};
        const int32_t mode = PlacementOf(def);
        if (mode == 0 || mode > 4)
            return false;
        SetTupletPlacementMode(&def, flipped[mode]);
        break;
    }
    default:
        return false;
    }
    return TeSaveChanged(def, entry, index, staff, measure);
}

bool ResetTupletToDefault(int32_t entry, int16_t index, int16_t staff, int16_t measure)
{
    TupletDef def;
    if (!def.Load(entry, index, nullptr))
        return false;
    // The four ratio fields are carried over, so a tuplet of 5 in the time of 4 stays one and only
    // its look returns to the default.
    TupletDef reset = DefaultTupletDef;
    reset.tupNum = def.tupNum;
    reset.tupSymDur = def.tupSymDur;
    reset.refNum = def.refNum;
    reset.refDur = def.refDur;
    return TeSaveChanged(reset, entry, index, staff, measure);
}

bool CreateTupletFromDef(int32_t entry, const TupletDef& def, int16_t staff, int16_t measure)
{
    ENTRYREC record;
    if (!LoadEntry(entry, &record))
        return false;
    StartUndoEdit(kTupletCreateUndoId, 0, kTupletToolId, nullptr, 0, nullptr);
    // The entry's flag and the tuplet record go into the same step, so one undo removes both.
    record.flags |= kEntryStartsTuplet;
    SaveEntry(&record);
    def.CreateForEntry(entry);
    TeFinishCellChange(entry, staff, measure);
    return true;
}

bool CreateTupletAtEntry(int32_t entry, uint16_t metatoolKey, int16_t staff, int16_t measure)
{
    if (metatoolKey != 0) {
        METATUPLET metatool;
        if (metatool.Load(metatoolKey))
            return CreateTupletFromDef(entry, metatool.definition, staff, measure);
    }
    ENTRYREC record;
    if (!LoadEntry(entry, &record))
        return false;
    // The dialog opens on three notes of the entry's own duration in the time of two. On cancel
    // nothing needs undoing, since only local copies were touched.
    TupletDef def = DefaultTupletDef;
    def.tupNum = 3;
    def.tupSymDur = record.notatedDuration;
    def.refNum = 2;
    def.refDur = record.notatedDuration;
    // The runner needs a place for this, but the value isn't used: a new tuplet is respaced in any
    // case.
    bool changed = false;
    if (!theTeDialogRunner(&def, &changed))
        return false;
    return CreateTupletFromDef(entry, def, staff, measure);
}

bool EditTupletDefinition(int32_t entry, int16_t index, int16_t staff, int16_t measure)
{
    TupletDef def;
    if (!def.Load(entry, index, nullptr))
        return false;
    StartUndoEdit(kTupletChangeUndoId, 0, kTupletToolId, nullptr, 0, nullptr);
    bool changed = false;
    if (!theTeDialogRunner(&def, &changed)) {
        CancelUndoEdit();
        return false;
    }
    def.Save(entry, index, true, 0);
    // Each branch closes the step once: TeFinishCellChange does so after respacing, the other
    // directly, because a definition reported as unchanged needs no new spacing.
    if (changed) {
        TeFinishCellChange(entry, staff, measure);
    } else {
        EndUndoEdit(0, 0);
        RedrawCell(staff, measure);
    }
    UpdateDocumentViews(kTeViewsAfterEdit);
    RedrawTupletCell(entry, staff, measure, kTupletHandleMode, true);
    return true;
}

// True means that the command belongs to tuplets, not that something changed: the results of the
// edits, such as a cancelled dialog, are not passed on.
bool TupletMenuCommand(int32_t command, int32_t entry, int16_t index, int16_t staff, int16_t measure)
{
    switch (command) {
    case kTupletMenuDelete:
        DeleteTuplet(uint32_t(entry), 0, uint16_t(index), 0);
        return true;
    case kTupletMenuEdit:
        EditTupletDefinition(entry, index, staff, measure);
        return true;
    case kTupletMenuReset:
        ResetTupletToDefault(entry, index, staff, measure);
        return true;
    default:
        break;
    }
    // Flip is tested by itself, so it doesn't have to lie within the range of option ids.
    if (command == kTupletMenuFlip || (command >= kTupletMenuFirstOption && command <= kTupletMenuLastOption)) {
        SetTupletOption(command, entry, index, staff, measure);
        return true;
    }
    return false;
}
