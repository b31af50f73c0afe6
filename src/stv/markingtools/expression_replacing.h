// Editing a placed expression means choosing another definition for it:
// Enter opens the expression selection dialog on the first marked
// expression and the chosen definition replaces the old one in every
// selected assignment (placed again on the new category's staves when the
// staff lists differ); the dialog's staff choice may then copy it to all
// staves or a staff list. A second command sets the value a rehearsal mark
// shows in its measure.
// UI thread only.
#pragma once

#include <cstdint>
#include "resources/resource_ids.h"

struct ExprPlacement;
class SelectionList;

constexpr int32_t kRehearsalValueUndoId = IDS_REHEARSAL_VALUE_UNDO;

// All six placement words equal.
bool PlacementsEqual(const ExprPlacement& a, const ExprPlacement& b);
// Every item of the list unmarked, then each valid item matching a saved
// handle (kind, both key words and drawn item) marked, the first per
// saved handle.
void RestoreMarks(SelectionList& list, const SelectionList& saved);

// Marks the handle alone and edits it; when the score changed the playback
// data is refreshed, the handles rebuilt and every view redrawn.
void EditSelectedExpressionCommand(int32_t handleIndex, bool shift, bool ctrl);
// True when the score changed.
bool EditExpressionItem(int32_t handleIndex, bool shift, bool ctrl);
// The selection dialog with the current expression preselected; when
// confirmed, the replacement. Whether the dialog was confirmed.
bool ChooseReplacementExpression(bool isText, int16_t expressionId, int32_t preview, int32_t handleIndex);
// The new definition in every marked assignment (and its group copies);
// staff choice -1 copies to every staff, above 0 assigns a staff list.
// True when an assignment changed.
bool ReplaceExpressionOfSelection(int16_t expressionId, bool isText, int32_t staffChoice);

// The rehearsal-mark dialog: the offset in/out, with the value the mark
// shows at its measure; true for OK. The dialog's window answers unless
// another answer is installed (tests install theirs).
using RehearsalMarkDialogProc = bool (*)(int16_t* offset, int32_t shownValue);
void SetRehearsalMarkDialog(RehearsalMarkDialogProc proc);
// The offset chosen for the handle's rehearsal mark given to every
// assignment of its measure. True when it changed the score.
bool SetRehearsalMarkValue(int32_t handleIndex);
