// The begin/end edit pair: every editing command wraps its record changes in
// StartUndoEdit and EndUndoEdit (or CancelUndoEdit). The pair nests; only the
// outermost level opens and closes an undo transaction in the current
// document's history. Undoing and redoing to a level, the undo and redo menu
// texts and the optional undo log are here too. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"

// One level of the nesting stack. New elements are zero.
struct NESTUNDO {
    uint8_t beganTransaction = 0;  // 1 when this level opened the undo transaction
    int32_t previousState = 0;     // the recording state before this level started
};

// The nesting stack of the pair, innermost level last.
extern STVLIST<NESTUNDO> UndoNestingStack;

// Begins one nesting level; the number of the current document's open
// transaction (0 when none). While recording is disabled (-2) nothing is
// pushed. With recording on, or with `force`, recording is switched on and
// the outermost level opens a transaction.
uint32_t StartUndoEdit(int32_t undoId, uint8_t force, int32_t toolId, const void* data, int16_t length,
                       const char* name);
// Ends one nesting level; false while recording is disabled, true on an empty
// stack or for an inner level, else the answer of closing the transaction.
bool EndUndoEdit(uint8_t keepWhenEmpty, uint8_t unused);
// Ends one nesting level by undoing what its transaction recorded.
void CancelUndoEdit();
// An edit that can be taken back on its own even while another edit's
// transaction is open: that one is closed first and this edit records into a
// transaction of its own; ending or cancelling folds what it kept into the
// first one, which is open again afterwards under its own number. With no
// transaction open it is the plain StartUndoEdit / EndUndoEdit pair. An edit
// neither ended nor cancelled is ended when it goes.
class SeparateUndoEdit {
public:
    explicit SeparateUndoEdit(int32_t undoId);
    ~SeparateUndoEdit();
    SeparateUndoEdit(const SeparateUndoEdit&) = delete;
    SeparateUndoEdit& operator=(const SeparateUndoEdit&) = delete;

    // True when the edit was kept (as EndUndoEdit answers).
    bool End();
    void Cancel();
    // The transaction that was open when the edit began, 0 when none.
    uint32_t GetOuterTransaction() const { return outer; }

private:
    void FoldIntoOuter();

    uint32_t outer = 0;
    bool finished = false;
};

// Undo down to and including the level (0: the current level) / redo up to
// the last transaction below the level (0: the next visible one); true when
// they ran. Both refuse while a transaction is open.
bool UndoToLevel(uint32_t level);
bool RedoToLevel(uint32_t level);

// "Undo <name>" with the shortcut text and true when there is a visible step
// to undo and `unavailable` is 0; otherwise the "can't undo" text and false.
bool GetUndoMenuText(char* text, int32_t size, uint8_t unavailable);
// The same for the next step to redo.
bool GetRedoMenuText(char* text, int32_t size, uint8_t unavailable);

// Whether every edit and undo step is logged to the undo log file.
bool GetKeepUndoLog();
void SetKeepUndoLog(bool keep);
