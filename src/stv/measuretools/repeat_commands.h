// The repeat tool's commands over the measures of the current selection:
// forward and backward repeat barlines, backward repeats with a bracket,
// first and second endings and endings from their dialog, clearing them,
// putting their brackets back at their defaults and lining them up. The
// measure's repeat bits and the mark records are both kept; playback reads
// the same records and is told after every change. UI thread only.
#pragma once

#include <cstdint>

#include "resources/resource_ids.h"
#include "win32/wintypes.h"

// Codes of the marks a chooser or metatool names (a positive code is a
// text repeat definition).
enum : int16_t {
    kRepeatCodeNone = 0,
    kRepeatCodeForward = -2,
    kRepeatCodeBackward = -3,
    kRepeatCodeBackwardBracket = -4,
    kRepeatCodeEnding = -5,
};
// Undo texts.
enum : int32_t {
    kUndoAddRepeatItem = 5362,
    kUndoClearRepeats = 5363,
    kUndoSimpleRepeat = 5370,
    kUndoFirstAndSecondEndings = 5372,
    kUndoForwardRepeat = 5374,
    kUndoBackwardRepeat = 5375,
    kUndoAlignRepeats = 5376,
    kUndoResetRepeats = 5377,
};
// The ending's default text offsets (VVPU).
constexpr int16_t kEndingTextOffsetDefault = 24;
// A text repeat placed without a click sits this high above its cell (VVPU).
constexpr int16_t kTextRepeatDefaultHeight = 72;

// Each acts on the measures S..E of the current selection and does nothing
// while the selection is empty.
void CreateSimpleRepeat();
void CreateForwardRepeat();
void CreateBackwardRepeat();
void CreateFirstAndSecondEndings();
void CreateEndingFromDialog();
// Deletes the marks of S..E (not the endings' texts and pass lists); true
// when there was one. Opens no undo step.
bool ClearRepeatsInSelection();
void ResetRepeatPositionsCommand();
// The bracket and text positions of every mark back at their defaults;
// a mark already there is not saved. True when one was saved.
bool ResetRepeatPositionsInSelection();
void AlignRepeatItemsInSelection();
// A mark of the code over measures F..L; a text repeat (a positive code, the
// definition) goes on the screen cell of the current tracker list at
// `cellIndex`, placed at the click (device point of the view) when there is
// one. With `clearFirst` the selection's marks go first. True when the
// document changed.
bool AddRepeatItem(int16_t code, int32_t cellIndex, int16_t first, int16_t last, const POINT* click,
                   bool clearFirst);

// The searches over the measures' repeat bits.
bool SelectionHasRepeats();
// The nearest forward repeat at or before the measure; 1 when none.
int16_t FindForwardRepeatAtOrBefore(int16_t measure);
// The measure after the next backward repeat from the measure on; 0 when a
// forward repeat comes first or there is none.
int16_t FindMeasureAfterNextBackwardRepeat(int16_t measure);
// The endings back to the forward repeat that governs the measure.
int16_t CountEndingsSinceForwardRepeat(int16_t measure);

// The repeat tool's context menu over the selected measures.
enum : int32_t {
    kRepeatContextSubmenu = 58,
    kRepeatSimpleCommand = CTX_REPEAT_SIMPLE_REPEAT,
    kRepeatEndingDialogCommand = CTX_REPEAT_ENDING,
    kRepeatFirstSecondCommand = CTX_REPEAT_FIRST_AND_SECOND_ENDINGS,
    kRepeatForwardCommand = CTX_REPEAT_FORWARD_REPEAT_BAR,
    kRepeatBackwardCommand = CTX_REPEAT_BACKWARD_REPEAT_BAR,
    kRepeatClearCommand = CTX_REPEAT_DELETE,
    kRepeatAlignCommand = CTX_REPEAT_ALIGN_BRACKETS,
    kRepeatResetCommand = CTX_REPEAT_RESET_POSITIONS,
};
// Shows the menu (Clear greyed without a repeat in the selection); the
// command chosen, 0 when none.
int32_t ShowRepeatContextMenu(HWND owner, POINT point);
// Runs a command of the menu; false for an empty selection or another id.
bool DoRepeatContextCommand(int32_t command);
