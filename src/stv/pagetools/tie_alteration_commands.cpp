/*
 * Finds the notes of a region whose ties start there and changes the stored alterations of those
 * ties. Both commands take the region from the selection and run their dialog first, opening the
 * undo edit only once it is accepted, so a cancelled dialog leaves no undo step. One command
 * merges the marked bits into every tie's alteration, the other edits the first tie's alteration
 * as a whole. Both finish through the same store-or-delete step, so an empty alteration is not
 * saved.
 */
#include "stv/pagetools/tie_alteration_commands.h"

#include "stv/dialogs/tie_alter_dialog.h"
#include "stv/pagetools/tie_alteration_dialog.h"
#include "velmar/db/current_state.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/enote.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/maps/notation_styles.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/view/cell_redraw.h"
#include "resources/resource_ids.h"

namespace {

constexpr int32_t kUndoTieAlterations = ID_EDIT_TIE_ALTERATIONS;
constexpr int32_t kUndoTieAlteration = ID_EDIT_TIE_ALTERATION;

// Collects entry numbers and note ids instead of pointers, so the result does not depend on the
// entries the walk passes in.
class TiedNoteWalk : public IterateEntries {
public:
    TiedNoteWalk(const EREGION& region, bool firstOnly) : IterateEntries(region), firstOnly(firstOnly) {}
    std::vector<TiedNote> found;

protected:
    void Entry(TENTRY& current) override
    {
        // Finding the first tie does not end the walk; the remaining entries still arrive here and
        // are turned away at once.
        if (current.entryNumber == 0 || (firstOnly && !found.empty()))
            return;
        // Limits the loop to the note array even if an entry's count is larger.
        const int16_t count = current.noteCount < kMaxEntryNotes ? current.noteCount : kMaxEntryNotes;
        for (int16_t n = 0; n < count; ++n) {
            const ENOTE& note = current.notes[n];
            const int16_t id = GetNoteId(note);
            if ((note.noteWord & kNoteTieStart) && id != 0) {
                found.push_back({current.entryNumber, id});
                if (firstOnly)
                    return;
            }
        }
    }

private:
    bool firstOnly;
};

std::vector<TiedNote> FindTiedNotesIn(const EREGION& region, bool firstOnly)
{
    TiedNoteWalk walk(region, firstOnly);
    walk.Run();
    return walk.found;
}

// The region may be used only when this returns true; with no current document it is not filled at
// all.
bool SelectionRegion(EREGION* region)
{
    if (CurrentDocumentNumber <= 0)
        return false;
    GetCurERegion(region, false);
    return !region->IsVelmarRegionEmpty();
}

bool SelectionHasTie()
{
    EREGION region;
    return SelectionRegion(&region) && !FindTiedNotesIn(region, true).empty();
}

// Bits set in the mask come from the values, the rest stay: word 0x0013 with values 0x0004 and
// mask 0x0006 becomes 0x0015. A bit set in the mask but clear in the values is therefore cleared.
void Merge(uint16_t& word, uint16_t values, uint16_t mask)
{
    word = uint16_t((word & ~mask) | (values & mask));
}

// Saves the alteration, or deletes it when it adjusts nothing; whether the
// document changed.
bool StoreOrDelete(TIEALTER& alteration, const TiedNote& note)
{
    if (alteration.IsEmpty())
        return TIEALTER::DeleteForNote(note.entry, note.noteId, kTieAlterKindStart);
    return alteration.SaveForNote(note.entry, note.noteId, kTieAlterKindStart);
}

}  // namespace

std::vector<TiedNote> FindTiedNotes(const EREGION& region)
{
    return FindTiedNotesIn(region, false);
}

void ApplyTieAlterationMask(TIEALTER& target, const TIEALTER& values, const TIEALTER& mask)
{
    Merge(target.flag, values.flag, mask.flag);
    Merge(target.placementOpts, values.placementOpts, mask.placementOpts);
    Merge(target.cpFlag, values.cpFlag, mask.cpFlag);
}

bool ApplyTieAlterationToRegion(const EREGION& region, const TIEALTER& values, const TIEALTER& mask)
{
    bool changed = false;
    for (const TiedNote& note : FindTiedNotes(region)) {
        TIEALTER alteration;
        // A tie without a stored alteration starts from a cleared one, which exists only in memory
        // unless the merge makes it adjust something.
        if (alteration.FindForNote(note.entry, note.noteId, kTieAlterKindStart) < 0)
            alteration.Clear();
        const TIEALTER before = alteration;
        ApplyTieAlterationMask(alteration, values, mask);
        // These are the only words the merge can touch, so comparing them is enough. Ties that
        // already have the chosen settings are neither saved nor reported as changed.
        if (alteration.flag == before.flag && alteration.placementOpts == before.placementOpts &&
            alteration.cpFlag == before.cpFlag)
            continue;
        // The call stands left of the || so that it runs for every note; the other way round,
        // storing would stop after the first change.
        changed = StoreOrDelete(alteration, note) || changed;
    }
    return changed;
}

bool CanRunTieAlterationsCommand()
{
    return SelectionHasTie();
}

void RunTieAlterationsCommand()
{
    EREGION region;
    if (!SelectionRegion(&region))
        return;
    TIEALTER values, mask;
    if (!RunTieAlterationDialog(MainWindowHandle, &values, &mask))
        return;
    StartUndoEdit(kUndoTieAlterations, 0, 0, nullptr, 0, nullptr);
    const bool changed = ApplyTieAlterationToRegion(region, values, mask);
    EndUndoEdit(0, 0);
    // Redrawn only after the undo edit is closed, and not at all when every tie already had the
    // settings.
    if (changed)
        RedrawRegionCells(region);
}

bool CanRunTieAlterationCommand()
{
    return SelectionHasTie();
}

void RunTieAlterationCommand()
{
    EREGION region;
    if (!SelectionRegion(&region))
        return;
    // The dialog shows a single tie, so the search takes the first in staff, measure and entry
    // order and leaves the others alone.
    const std::vector<TiedNote> notes = FindTiedNotesIn(region, true);
    if (notes.empty())
        return;
    const TiedNote& note = notes.front();
    TIEALTER alteration;
    if (alteration.FindForNote(note.entry, note.noteId, kTieAlterKindStart) < 0)
        alteration.Clear();
    // The tie as the rules place it: nothing adjusted.
    const TIEALTER reference;
    bool empty = false;
    if (!EditTieAlteration(MainWindowHandle, &alteration, reference, &empty))
        return;
    StartUndoEdit(kUndoTieAlteration, 0, 0, nullptr, 0, nullptr);
    // Looks at the edited alteration itself: if the user has removed every adjustment, the stored
    // one is deleted.
    StoreOrDelete(alteration, note);
    EndUndoEdit(0, 0);
    RedrawRegionCells(region);
}
