/*
 * Forwards to AskMeasureCount and returns its answer unchanged.
 */
#include "stv/dialogs/insert_measures_dialog.h"

#include "stv/dialogs/small_editing_dialogs.h"

int32_t InsertMeasuresDialog(HWND parent)
{
    return AskMeasureCount(parent);
}
