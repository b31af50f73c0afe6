/*
 * Both dialogs share one dialog procedure, which learns from the template id passed as its data
 * which rows and buttons it serves. PairsOf turns that id into a list of pairs, and the same list
 * drives filling the buttons, handling clicks and storing on OK. The spelling table itself is read
 * and written as a whole byte block, nonzero meaning lowered.
 */
#include "stv/markingtools/spelling_table_dialogs.h"

#include <cstdint>
#include <vector>

#include "velmar/entry/chromatic_spelling.h"
#include "velmar/dialogs/dialog_bool.h"
#include "win32/winuser.h"

namespace {

// One pitch class of one table row and the raised button of its pair (the
// lowered one follows it).
struct SpellingPair {
    int row;
    int pitchClass;
    int raisedItem;
};

// The first template covers rows 0 and 1 with explicit entries, any other id row 2 by formula:
// class 3 gives button 25 for raised and 26 for lowered.
std::vector<SpellingPair> PairsOf(int templateId)
{
    if (templateId == kMajorMinorSpellingDialog) {
        return {{0, 1, 17},  {0, 3, 19},  {0, 6, 21},  {0, 8, 23},  {0, 10, 25},
                {1, 1, 40},  {1, 4, 42},  {1, 6, 44},  {1, 9, 46},  {1, 11, 48}};
    }
    std::vector<SpellingPair> pairs;
    for (int n = 1; n < kSpellingTableClasses; ++n)
        pairs.push_back({2, n, 2 * n + 19});
    return pairs;
}

INT_PTR SpellingTableDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data)
{
    const int templateId = int(reinterpret_cast<intptr_t>(data));
    if (message == WM_INITDIALOG) {
        uint8_t table[kSpellingTableBytes] = {};
        CopySpellingTable(table);
        for (const SpellingPair& pair : PairsOf(templateId)) {
            const bool lowered = table[pair.row * kSpellingTableClasses + pair.pitchClass] != 0;
            CheckRadioButton(dialog, pair.raisedItem, pair.raisedItem + 1, pair.raisedItem + (lowered ? 1 : 0));
        }
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam);
    if (id == IDOK) {
        uint8_t table[kSpellingTableBytes] = {};
        // The current table is copied first because the dialog shows only part of it; starting
        // from zeros would reset the rows of the other dialog.
        CopySpellingTable(table);
        for (const SpellingPair& pair : PairsOf(templateId)) {
            const bool lowered = IsDlgButtonChecked(dialog, pair.raisedItem + 1) == BST_CHECKED;
            table[pair.row * kSpellingTableClasses + pair.pitchClass] = lowered ? 1 : 0;
        }
        LoadSpellingTable(table, kSpellingTableBytes);
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    if (id == IDCANCEL) {
        EndDialogBool(dialog, 0);
        return TRUE;
    }
    for (const SpellingPair& pair : PairsOf(templateId)) {
        if (id == pair.raisedItem || id == pair.raisedItem + 1) {
            // The check range is limited to the two buttons of this pair, so the choices of the
            // other pitch classes stay as they are.
            CheckRadioButton(dialog, pair.raisedItem, pair.raisedItem + 1, id);
            return TRUE;
        }
    }
    return FALSE;
}

bool RunSpellingTableDialog(int templateId, HWND owner)
{
    return RunDialogBoxBool(templateId, SpellingTableDialogProc, owner,
                            reinterpret_cast<void*>(intptr_t(templateId)), nullptr);
}

}  // namespace

bool RunMajorMinorSpellingDialog(HWND owner)
{
    return RunSpellingTableDialog(kMajorMinorSpellingDialog, owner);
}

bool RunOtherKeySpellingDialog(HWND owner)
{
    return RunSpellingTableDialog(kOtherKeySpellingDialog, owner);
}
