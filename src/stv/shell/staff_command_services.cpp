/*
 * Builds a temporary special-edit record and adds it only after finding an open undo transaction.
 */
#include "stv/shell/staff_command_services.h"

#include "velmar/db/undo_refresh_flags.h"
#include "velmar/db/undo_transaction_list.h"

void AddStaffSpecialUndo(int16_t)
{
    if (GetCurrentUndoTransaction() == 0)
        return;
    SpecialEditUndoRecord(kSpecialEditStaffSet).AddToCurrentTransaction();
}

void RunUnfinishedStaffCommand() {}
