/*
 * Starts a manager with its undo list and the current layout version.
 */
#include "velmar/db/detail_rec_mgr.h"

#include "velmar/db/other_rec_mgr.h"

DetailRecMgr::DetailRecMgr(UndoTransactionList* undoList)
    : undoList(undoList), recordLayoutVersion(kCurrentRecordLayoutVersion)
{
}
