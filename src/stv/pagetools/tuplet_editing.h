// The tuplet tool's edits of one tuplet of an entry: creating it (from a
// metatool or the tuplet dialog), its display options from the context
// menu, the flip of its placement, the reset to the document's default
// appearance, the dialog edit and the menu that routes them. Each change is
// one undoable edit and ends with a redraw of the entry's cell that rebuilds
// the handles. UI thread only; works on the current document.
#pragma once

#include <cstdint>

#include "velmar/entrydraw/entry_tuplets.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/layout/tuplet_def_flags.h"
#include "resources/resource_ids.h"

// Undo texts of these edits.
constexpr int32_t kTupletCreateUndoId = IDS_TUPLET_CREATE_UNDO;
constexpr int32_t kTupletChangeUndoId = IDS_TUPLET_CHANGE_UNDO;

// Context-menu commands of a tuplet.
enum : int32_t {
    kTupletMenuDelete = CTX_TUPLET_DELETE,
    kTupletMenuEdit = CTX_TUPLET_EDIT,
    kTupletMenuFlip = CTX_TUPLET_FLIP,
    kTupletMenuFirstOption = CTX_TUPLET_REFERENCE_VALUE,
    // The number's style: the ratio with both note values, the ratio, the
    // number with its note value, the number alone.
    kTupletMenuReferenceValue = CTX_TUPLET_REFERENCE_VALUE,
    kTupletMenuRatio = CTX_TUPLET_RATIO,
    kTupletMenuNoteValue = CTX_TUPLET_NOTE_VALUE,
    kTupletMenuNumber = CTX_TUPLET_NUMBER,
    kTupletMenuLastOption = CTX_TUPLET_BELOW,
    kTupletMenuReset = CTX_TUPLET_RESET,
};

// The context-menu item of each number style; the menu ticks the item of
// the tuplet's style and a choice sets the style its item names.
struct TupletStyleItem {
    int32_t command;
    int32_t style;
};
inline constexpr TupletStyleItem kTupletStyleItems[] = {
    {kTupletMenuNumber, kTupletNumberOnly},
    {kTupletMenuRatio, kTupletNumberRatio},
    {kTupletMenuNoteValue, kTupletNumberAndNote},
    {kTupletMenuReferenceValue, kTupletRatioAndNotes},
};

// Placed below: the frame-level bit (placement reversed), or placement
// mode 3 or 4.
bool IsTupletPlacedBelow(const TupletDef& def);
// The two-bit field (0, 1 or 2) and the placement mode (0-4).
void SetTupletFlagField(TupletDef* def, int32_t value);
void SetTupletPlacementMode(TupletDef* def, int32_t mode);
// The number style (0-4, see the style values of tuplet_def_flags.h).
void SetTupletNumberStyle(TupletDef* def, int32_t style);

// The dialog a creation or an edit asks (the ratio dialog unless a test
// installs another; null puts it back): true when confirmed, `changed`
// telling whether the four numbers changed.
using TupletEditDialogRunner = bool (*)(TupletDef* def, bool* changed);
void SetTupletEditDialogRunner(TupletEditDialogRunner runner);

// Respaces the cell of a changed tuplet (inside the caller's undo step).
void RespaceTupletCell(int16_t staff, int16_t measure);
// True when the option command changed and saved the definition; a flip
// of a tuplet that is not placed below, or in mode 0, saves nothing.
bool SetTupletOption(int32_t command, int32_t entry, int16_t index, int16_t staff, int16_t measure);
// The document's default definition with the tuplet's own four numbers.
bool ResetTupletToDefault(int32_t entry, int16_t index, int16_t staff, int16_t measure);
// Appends the definition to the entry and marks the entry as starting a
// tuplet; false when the entry does not load.
bool CreateTupletFromDef(int32_t entry, const TupletDef& def, int16_t staff, int16_t measure);
// A tuplet from the metatool of the key, else a triplet in the time of two
// of the entry's value from the dialog; true when one was created.
bool CreateTupletAtEntry(int32_t entry, uint16_t metatoolKey, int16_t staff, int16_t measure);
// The tuplet in the dialog; a cancel leaves the definition and the undo
// history as they were. True when saved.
bool EditTupletDefinition(int32_t entry, int16_t index, int16_t staff, int16_t measure);
// Carries a context-menu command out for the tuplet; true when it was one
// of the tuplet's commands.
bool TupletMenuCommand(int32_t command, int32_t entry, int16_t index, int16_t staff, int16_t measure);
