// Test File Integrity: checks the current document's record database after
// loading or on command and repairs what it finds, optionally with a
// progress dialog and a report.
//
// What runs today: the entry point with its switch to the score and back,
// the results and their predicates, the report decision and the text-block
// clean-up. The passes themselves (measure expression assignments without an
// expression, frame holders, frames and entries, entry chains and frames,
// entry details, shared clef lists, staff lists) wait for the record types
// they walk; their counters stay 0 until then. The progress dialog and the report
// dialog wait for their resource layouts: with showProgress the run is
// silent, and a report is logged instead of shown.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class VELMARFILE;

enum : int32_t {
    OD_STAT_CONTINUE = 0,
    OD_STAT_CANCELLED = 1,
    OD_STAT_ERRORS_FOUND = 3,
};

constexpr int32_t kIntegrityUndoId = 5494;

struct DataCheckState {
    HWND dialog = nullptr;  // null: a silent run
    int32_t commandId = 0;  // the command that stopped the run
    int16_t stavesExamined = 0;
    int16_t stavesDeleted = 0;
    int16_t holdersExamined = 0;
    int16_t holdersDeleted = 0;
    int16_t frameKeysListed = 0;
    int16_t framesDeleted = 0;
    int32_t entriesCounted = 0;
    int32_t entriesRemoved = 0;
    int16_t fontsExamined = 0;
    int16_t fontsRemoved = 0;
    int16_t textExprExamined = 0;
    int16_t textExprMerged = 0;
    int16_t shapeExprExamined = 0;
    int16_t shapeExprMerged = 0;
    int16_t articExamined = 0;
    int16_t articMerged = 0;
    int16_t marksExamined = 0;
    int16_t shapesDeleted = 0;
};

struct IntegrityResults {
    VELMARFILE* file = nullptr;
    int32_t orphanDetails = 0;
    int32_t noteDetailFixes[8] = {};
    int32_t entriesDeleted = 0;
    int32_t linksRepaired = 0;
    int32_t framesRepaired = 0;
    int32_t frameHoldersRepaired = 0;
    int32_t exprAssignsDeleted = 0;
    int32_t instListsRepaired = 0;
    int32_t clefListsSplit = 0;

    int32_t CountNoteDetailFixes() const;
    bool HasRepairs() const;
    bool HasProblems() const;
    bool HasOnlyDeletions() const;
};

// The check, then (with cleanUpTexts) the deletion of empty text blocks
// whatever the status; the check's status.
int32_t RunTestFileIntegrity(VELMARFILE* file, bool showProgress, bool reportWhenClean, bool reportWhenProblems,
                             bool cleanUpTexts);
int32_t DoTestFileIntegrity(VELMARFILE* file, bool showProgress, bool reportWhenClean, bool reportWhenProblems,
                            IntegrityResults* results = nullptr);
// Inside one undo edit when interactive.
int32_t TestFileIntegrityWithUndo(bool interactive);

// Deletes the staff lists whose first slot names staff 0; the number deleted.
int32_t RepairInstLists();
