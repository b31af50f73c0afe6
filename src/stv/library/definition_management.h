// Whole definitions of the twelve numbered kinds (named by their other-record
// tag, as in definition_refs.h) deleted with their references handled,
// duplicated and exchanged, the numbers of a kind kept dense from 1. No edit
// is opened here: every record change is recorded inside the caller's edit.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

// The answer state a caller keeps across the deletion of several
// definitions, so that the user is asked once.
enum : uint32_t {
    kDefinitionAnswerAsk = 0,
    kDefinitionAnswerRemove = 1,  // remove references without asking
    kDefinitionAnswerKeep = 2,    // leave referenced definitions in place
    kDefinitionAnswerCancel = 3,
};

// Replacement numbers of DeleteDefinition that are no definition.
constexpr uint16_t kDefinitionReplaceAsk = 0;          // the in-use dialog
constexpr uint16_t kDefinitionReplaceQuestion = 0xFFFF;  // the yes/no/cancel question

// Texts and the dialog of the resource library.
constexpr int kDefinitionInUseQuestionId = IDS_DEFINITION_IN_USE_QUESTION;
constexpr int kDefinitionCannotLoseRefsId = 7029;
constexpr int kDeleteDefinitionsUndoId = IDS_DELETE_UNDO_TEXT;
constexpr int kMoveDefinitionUndoId = IDS_MOVE_UNDO_TEXT;

// Results of the in-use dialog.
enum : int32_t {
    kDefinitionInUseCancel = 0,
    kDefinitionInUseReplace = 2,
    kDefinitionInUseRemove = 5,
};

// The records that make up a definition of a kind: the first call
// (position -1) gives the kind's own tag, later ones the records kept under
// the same number; a tag of 0 ends. `family` is 0 for other records keyed by
// the number, 1 for detail records whose cmp1 is the number.
uint16_t NextDefinitionRecordTag(uint16_t tag, int32_t& position, uint32_t& family);

bool DefinitionExists(uint16_t tag, uint16_t number);

// False when the definition does not exist (or is a fretboard group), the
// user cancelled, no replacement was given where one was needed, or a pass
// over its references changed nothing; true when it was deleted or, with
// the answer state "keep", left in place.
bool DeleteDefinition(HWND parent, uint16_t tag, uint16_t number, int32_t selectContext, uint32_t& answer,
                      bool* changed, uint16_t replacement, bool updateList);
bool DeleteSingleDefinition(HWND parent, uint16_t tag, uint16_t number, int32_t selectContext, bool* changed,
                            uint16_t replacement, bool updateList);
// The records go and every later definition of the kind moves down by one,
// its references following.
void DeleteDefinitionRecords(uint16_t tag, uint16_t number, bool updateList);

bool DuplicateDefinition(uint16_t tag, uint16_t number, uint16_t* newNumber, bool updateList);
bool DuplicateDefinitionToFreeNumber(uint16_t tag, uint16_t number, uint16_t* newNumber);
void CopyDefinitionRecords(uint16_t tag, uint16_t from, uint16_t to);
// Every detail record of the tag under cmp1 moves to cmp1 + 1 (direction
// positive) or cmp1 - 1, replacing what is there.
void MoveDetailRecordsOfCmp1(uint16_t detailTag, uint16_t cmp1, int32_t direction);

// The two definitions exchange their numbers, with every reference. False
// when nothing could be exchanged (on the general path: b does not exist).
bool SwapDefinitions(uint16_t tag, uint16_t a, uint16_t b);

// The dialog asking what becomes of the references of a definition in use:
// replace them with a chosen one, or remove them. `kindTag` may change (an
// expression replaced by one of the other expression kind).
int32_t RunDefinitionInUseDialog(HWND parent, uint16_t& kindTag, int32_t selectContext, uint16_t& chosen);
// A picker of replacements for one kind: the number shown on entry, the one
// chosen on OK (true).
using DefinitionInUsePicker = bool (*)(HWND parent, uint16_t* number);
// The kinds whose selection grids stand on the rest of the program's dialogs
// (executable shapes, custom lines) have their pickers given here; null
// takes one away.
void SetDefinitionInUsePicker(uint16_t kindTag, DefinitionInUsePicker picker);
// Gives the executable shapes and the custom lines their grids as pickers.
void RegisterDefinitionInUsePickers();
