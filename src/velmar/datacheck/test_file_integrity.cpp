#include "velmar/datacheck/test_file_integrity.h"

#include "velmar/datacheck/text_block_cleanup.h"
#include "velmar/db/current_state.h"
#include "velmar/db/undo_edit.h"
#include "velmar/util/platform_services.h"

int32_t IntegrityResults::CountNoteDetailFixes() const
{
    int32_t sum = 0;
    for (int32_t fixes : noteDetailFixes)
        sum += fixes;
    return sum;
}

bool IntegrityResults::HasRepairs() const
{
    return linksRepaired || framesRepaired || frameHoldersRepaired || instListsRepaired || clefListsSplit;
}

bool IntegrityResults::HasProblems() const
{
    return orphanDetails || CountNoteDetailFixes() || exprAssignsDeleted || entriesDeleted || HasRepairs();
}

bool IntegrityResults::HasOnlyDeletions() const
{
    const bool deletions = orphanDetails || CountNoteDetailFixes() || exprAssignsDeleted || entriesDeleted;
    return deletions && !HasRepairs();
}

int32_t RepairInstLists()
{
    // Staff lists join when their record type exists.
    return 0;
}

int32_t DoTestFileIntegrity(VELMARFILE* file, bool, bool reportWhenClean, bool reportWhenProblems,
                            IntegrityResults* resultsOut)
{
    const uint16_t part = CurrentPartID;
    CurrentPartID = 0;
    DataCheckState state;
    IntegrityResults results;
    results.file = file;
    int32_t status = OD_STAT_CONTINUE;
    results.entriesDeleted += state.entriesRemoved;
    if (status == OD_STAT_CONTINUE)
        results.instListsRepaired += RepairInstLists();
    const bool problems = results.HasProblems();
    if (status == OD_STAT_CONTINUE && ((problems && reportWhenProblems) || (!problems && reportWhenClean))) {
        DebugPrintf("file integrity: %d entries deleted, %d details, %d links, %d frames repaired\n",
                    results.entriesDeleted, results.orphanDetails, results.linksRepaired, results.framesRepaired);
        if (problems)
            status = OD_STAT_ERRORS_FOUND;
    }
    CurrentPartID = part;
    if (resultsOut)
        *resultsOut = results;
    return status;
}

int32_t RunTestFileIntegrity(VELMARFILE* file, bool showProgress, bool reportWhenClean, bool reportWhenProblems,
                             bool cleanUpTexts)
{
    const int32_t status = DoTestFileIntegrity(file, showProgress, reportWhenClean, reportWhenProblems);
    if (cleanUpTexts)
        CleanUpTextBlocks(true, true);
    return status;
}

int32_t TestFileIntegrityWithUndo(bool interactive)
{
    if (interactive)
        StartUndoEdit(kIntegrityUndoId, 0, 0, nullptr, 0, nullptr);
    const int32_t status = RunTestFileIntegrity(nullptr, interactive, interactive, interactive, true);
    if (interactive) {
        if (status == OD_STAT_CANCELLED)
            CancelUndoEdit();
        else
            EndUndoEdit(1, 0);
    }
    return status;
}
