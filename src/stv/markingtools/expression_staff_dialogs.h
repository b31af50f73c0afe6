// The expression tool's assign-to-staves dialog: a stored staff list of
// expressions chosen from a list. It answers the command unless another
// answer is installed.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

enum : int {
    kAssignStavesList = 10,  // the stored lists in name order, item data = list number
    kAssignStavesNew = 57148,
    kAssignStavesDelete = 57149,
    kAssignStavesNameField = 57150,
    kAssignStavesTable = 57151,
};
// The table's rows: all staves, then one row per staff of the score.
enum : int32_t {
    kAssignStavesAllRow = 0,
    kAssignStavesFirstStaffRow = 1,
};
constexpr int kAssignStavesAllStavesText = IDS_ASSIGN_STAVES_ALL_STAVES_TEXT;
constexpr int kAssignStavesNewListText = IDS_ASSIGN_STAVES_NEW_LIST_TEXT;
constexpr int32_t kAssignStavesNameBytes = 97;

// Dialog 57146 edits the stored staff lists of expressions and answers the
// one chosen: the list highlighted on entry is *list when that is stored
// (none otherwise; a document without lists gets a new one, shown). A list
// is stored whenever the user switches lists, types its name, makes a new
// one or presses OK, so the caller runs the dialog inside an undo step that
// Cancel takes back. On OK the list current then into *list and 1; 2 for
// cancel or when no list is highlighted.
int32_t AssignStavesDlg(int16_t* list);
