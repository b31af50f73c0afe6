/*
 * Edits the list of part definitions on a working copy, `parts`, and writes it to the document as
 * one undoable edit on OK. `selectedPart` indexes both that vector and the list box, so an
 * insertion, deletion or move has to be made in both at the same place. For the selected part the
 * score tree offers groups and staves and the part tree shows those it holds; changes to the part
 * tree return to the vector through CommitPartTree. RefreshTrees also makes the selected part the
 * document's current part, which is why OK and Cancel both go back to `startingPart`. Voicing does
 * not pass through the vector: it is read and saved through PartVoicing.
 */
#include "stv/parts/manage_parts_dialog.h"

#include <string>

#include "stv/parts/new_part_dialogs.h"
#include "stv/texttools/raw_text_dialogs.h"
#include "stv/ui/dialog_expand.h"
#include "stv/ui/list_combo.h"
#include "stv/ui/sc_group_staff_tree_list.h"
#include "stv/ui/sc_tree_control.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/undo_edit.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/measures/part_list_processing.h"
#include "velmar/parts/part_voicing.h"
#include "velmar/util/platform_services.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

// Outlives the dialog object, so the next opening takes the layout of the last one.
bool ManagePartsExpanded = false;

namespace {

// The staves the default parts are made for: every staff of the score.
constexpr int16_t kManagePartsFirstStaff = 1;
constexpr int16_t kManagePartsLastStaff = 32767;
// The score tree's own notice that its state changed.
constexpr int kManagePartsScoreTreeNotice = 1;

}  // namespace

SCManagePartsDlg::SCManagePartsDlg(CWnd* parent) : SCStavioDialog(kManagePartsTemplate, parent) {}

SCManagePartsDlg::~SCManagePartsDlg()
{
    // Tree items carry pointers to model entries (UpdateVoicing reads them), so the trees go
    // before the models.
    delete partTree;
    delete scoreTree;
    delete partModel;
    delete scoreModel;
}

BOOL SCManagePartsDlg::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    partTree = new SCTreeControl(GetItem(kManagePartsPartTree));
    scoreTree = new SCTreeControl(GetItem(kManagePartsScoreTree));
    partModel = new SCGroupStaffTreeList;
    scoreModel = new SCGroupStaffTreeList;
    // Must be taken before FillPartList, whose RefreshTrees switches the current part.
    startingPart = GetCurrentRecordPartID();
    FillPartList();
    FocusItem(kManagePartsScoreTree);
    FocusItem(kManagePartsPartTree);
    ApplyExpandState();
    return TRUE;
}

void SCManagePartsDlg::OnOK()
{
    // A second press cannot start another write while this one runs.
    DisableItem(IDOK);
    // The dialog has been switching the current part with the selection; the write starts from the
    // part that was current at opening.
    SetCurrentPartID(startingPart, false);
    // The whole list is written as one edit: a break leaves later parts
    // without definitions, so it takes back everything written.
    StartUndoEdit(kUndoManageParts, 0, 0, nullptr, 0, nullptr);
    listWritten = ProcessPartSpecList(parts, true, true, true);
    if (!listWritten) {
        CancelUndoEdit();
        // The starting part is current again if it still has a definition, otherwise the score is.
        SetCurrentPartID(PartDefinitionExists(startingPart) ? startingPart : int16_t(SCORE_PART_ID), true);
        // Nothing was done: the opener must not act on a list the document
        // does not hold.
        SCStavioDialog::OnCancel();
        return;
    }
    EndUndoEdit(1, 0);
    SCStavioDialog::OnOK();
}

void SCManagePartsDlg::OnCancel()
{
    // The working copy needs no undoing: it goes away with the dialog, and the current part is put
    // back here.
    SetCurrentPartID(startingPart, false);
    SCStavioDialog::OnCancel();
}

bool SCManagePartsDlg::HasSelectedPart() const
{
    // The index is -1 once the last part is deleted, so callers test this before they index
    // `parts`.
    return selectedPart >= 0 && size_t(selectedPart) < parts.size();
}

void SCManagePartsDlg::ApplyExpandState()
{
    SetDialogExpandState(GetSafeHwnd(), ManagePartsExpanded ? kDialogExpandButton : kDialogShrinkButton, false);
    FocusItem(kManagePartsPartTree);
    FocusItem(kManagePartsList);
    UpdateButtons();
    UpdateVoicing();
}

// Reads the list anew, dropping unsaved changes in the vector, and fills the list box in vector
// order so that one index serves both. `selectedPart` is kept, so a caller that wants another row
// sets it first.
void SCManagePartsDlg::FillPartList()
{
    parts.clear();
    BuildPartSpecList(parts, false);
    HWND dialog = GetSafeHwnd();
    ResetListOrCombo(dialog, kManagePartsList);
    for (const SCPartSpec& spec : parts)
        AddListOrComboString(dialog, kManagePartsList, spec.partDef.GetPartName(true, false).c_str());
    RefreshTrees();
    SetListOrComboSel(dialog, kManagePartsList, selectedPart);
}

void SCManagePartsDlg::RebuildScoreTree()
{
    // The items go before the model is cleared or rebuilt, as they may point to its entries.
    scoreTree->DeleteAllItems();
    if (!HasSelectedPart()) {
        scoreModel->Clear();
        return;
    }
    // Built from the part's entry in the vector, so a change to the part tree has to be committed
    // before this runs.
    scoreModel->BuildFromScore(parts[size_t(selectedPart)]);
    scoreModel->FillTree(*scoreTree);
    scoreTree->SelectFirstItem();
}

void SCManagePartsDlg::RefreshTrees()
{
    RebuildScoreTree();
    // Comes before UpdateVoicing, which gives PartVoicing a staff number but no part. With nothing
    // selected the score becomes current.
    SetCurrentPartID(HasSelectedPart() ? parts[size_t(selectedPart)].partDef.partID : int16_t(SCORE_PART_ID),
                     false);
    partTree->DeleteAllItems();
    if (HasSelectedPart()) {
        partModel->BuildFromPartSpec(parts[size_t(selectedPart)]);
        partModel->FillTree(*partTree);
    } else {
        partModel->Clear();
    }
    FocusItem(kManagePartsPartTree);
    FocusItem(kManagePartsList);
    UpdateButtons();
    UpdateVoicing();
}

// Copies the part tree's content into the selected part's entry of the vector; the document is not
// written here. `changed` adds kPartIsModified, and false stores the tree without adding the flag,
// as moving an item and renaming do. Without a selected part there is no entry to write and
// nothing happens.
void SCManagePartsDlg::CommitPartTree(bool changed)
{
    if (!HasSelectedPart())
        return;
    SCPartSpec spec = parts[size_t(selectedPart)];
    if (changed)
        spec.partDef.flags = uint16_t(spec.partDef.flags | kPartIsModified);
    partModel->SaveToPartSpec(spec, partTree);
    parts[size_t(selectedPart)] = spec;
}

// Derives the enabled states from the list count and the two tree selections, so it has to run
// after any change to these. It also turns Delete on again after OnDeletePart has disabled it,
// provided a part is left.
void SCManagePartsDlg::UpdateButtons()
{
    HWND dialog = GetSafeHwnd();
    if (GetListOrComboCount(dialog, kManagePartsList) > 0) {
        for (int item : {kManagePartsDelete, kManagePartsSpare, kManagePartsRename})
            EnableItem(item, true);
        SCTreeControlItem inScore;
        EnableItem(kManagePartsAddToPart, scoreTree->GetSelectedItem(inScore));
        SCTreeControlItem inPart;
        const bool partSelection = partTree->GetSelectedItem(inPart);
        EnableItem(kManagePartsRemoveFromPart, partSelection);
        // Up and Down are refused at the ends, the same test OnMoveInPart makes before it moves.
        EnableItem(kManagePartsItemUp, partSelection && !partTree->IsSelectedFirst());
        EnableItem(kManagePartsItemDown, partSelection && !partTree->IsSelectedLast());
        return;
    }
    // Without parts these go off, while Generate and New are left alone as the ways to fill the
    // list.
    for (int item : {kManagePartsItemDown, kManagePartsItemUp, kManagePartsAddToPart, kManagePartsRemoveFromPart,
                     kManagePartsDelete, kManagePartsSpare, kManagePartsRename})
        EnableItem(item, false);
}

void SCManagePartsDlg::UpdateVoicing()
{
    // Stays 0 unless a staff is found below; the voicing handlers take 0 as no staff.
    selectedStaff = 0;
    bool staffItem = false;
    bool on = false;
    SCTreeControlItem selected;
    // An item without children counts as a staff, one with children as a group, which has no
    // voicing of its own here.
    if (partTree->GetSelectedItem(selected) && !partTree->HasChildren(selected)) {
        staffItem = true;
        if (const auto* data = reinterpret_cast<const SCGroupStaffTreeItem*>(partTree->GetItemParam(selected))) {
            selectedStaff = data->staffNumber;
            on = PartVoicing(selectedStaff).IsVoicingOn();
        }
    }
    ::CheckDlgButton(GetSafeHwnd(), kManagePartsVoicingCheck, on ? BST_CHECKED : BST_UNCHECKED);
    EnableItem(kManagePartsVoicingCheck, staffItem);
    EnableItem(kManagePartsVoicingDialog, staffItem);
}

void SCManagePartsDlg::OnGenerateParts()
{
    // An empty list has nothing to replace, so the question is skipped; an answer other than Yes
    // leaves the list alone.
    if (GetListOrComboCount(GetSafeHwnd(), kManagePartsList) > 0 &&
        StvMessageBox(GetSafeHwnd(), MB_YESNO | MB_ICONINFORMATION, kManagePartsGenerateQuestion) != IDYES)
        return;
    CreateDefaultParts(kManagePartsFirstStaff, kManagePartsLastStaff);
    // Set before FillPartList, which builds the trees for this index.
    selectedPart = 0;
    SetListOrComboSel(GetSafeHwnd(), kManagePartsList, 0);
    FillPartList();
    // Has to follow FillPartList: that call rebuilds the vector, and flags set earlier would be
    // lost.
    for (SCPartSpec& spec : parts)
        spec.partDef.flags = uint16_t(spec.partDef.flags | kPartIsNew);
}

void SCManagePartsDlg::OnNewPart()
{
    if (parts.size() >= kMaxPartSpecs) {
        StvMessageBox(GetSafeHwnd(), MB_ICONINFORMATION, kManagePartsLimitMessage, int(kMaxPartSpecs));
        return;
    }
    SCPartSpec spec;
    // Nothing has been inserted yet, so a failure leaves both the list and the vector as they
    // were.
    if (!spec.partDef.CreateNew())
        return;
    const std::string name = spec.partDef.GetPartName(true, false);
    // A new part goes right after the selected one; with no part selected
    // (the last one deleted) it goes first and stays unselected.
    int16_t at = 0;
    if (!parts.empty()) {
        // With part 1 of 0 to 2 selected, the new part goes in at 2, is selected there, and the
        // old part 2 moves to 3.
        ++selectedPart;
        at = selectedPart < 0 ? int16_t(0) : selectedPart;
    }
    HWND dialog = GetSafeHwnd();
    InsertListOrComboString(dialog, kManagePartsList, name.c_str(), at);
    SetListOrComboSel(dialog, kManagePartsList, selectedPart);
    ManagePartsExpanded = true;
    ApplyExpandState();
    // The vector catches up with the list box here, before RefreshTrees looks up `selectedPart` in
    // it.
    parts.insert(parts.begin() + at, spec);
    RefreshTrees();
    // Stores the freshly built part tree in the new entry and marks it modified.
    CommitPartTree(true);
}

void SCManagePartsDlg::OnDeletePart()
{
    // Stays disabled until RefreshTrees reaches UpdateButtons, so a quick second press does not
    // delete the next part.
    DisableItem(kManagePartsDelete);
    if (!HasSelectedPart())
        return;
    parts.erase(parts.begin() + selectedPart);
    HWND dialog = GetSafeHwnd();
    DeleteListOrComboString(dialog, kManagePartsList, selectedPart);
    // The index now names the part that followed. If there was none it steps back: deleting 2 of 0
    // to 2 selects 1, and deleting the sole part gives -1.
    if (size_t(selectedPart) >= parts.size())
        selectedPart = int16_t(int(parts.size()) - 1);
    SetListOrComboSel(dialog, kManagePartsList, selectedPart);
    RefreshTrees();
}

void SCManagePartsDlg::OnMovePart(int delta)
{
    const int target = selectedPart + delta;
    if (!HasSelectedPart() || target < 0 || size_t(target) >= parts.size())
        return;
    const SCPartSpec moved = parts[size_t(selectedPart)];
    parts.erase(parts.begin() + selectedPart);
    // Erasing first makes `target` right in both directions: moving A of A, B, C down leaves B, C,
    // and inserting at 1 gives B, A, C.
    parts.insert(parts.begin() + target, moved);
    HWND dialog = GetSafeHwnd();
    char text[kManagePartsNameBytes + 1] = "";
    // The row's text is fetched before the row is deleted and goes back in unchanged.
    GetListOrComboText(dialog, kManagePartsList, selectedPart, text, int(sizeof text));
    DeleteListOrComboString(dialog, kManagePartsList, selectedPart);
    InsertListOrComboString(dialog, kManagePartsList, text, int16_t(target));
    // Updated after the list box calls, which still need the old row.
    selectedPart = int16_t(target);
    // The trees need no refresh, because the same part stays selected.
    SetListOrComboSel(dialog, kManagePartsList, selectedPart);
}

void SCManagePartsDlg::OnAddToPart()
{
    SCTreeControlItem chosen;
    if (!scoreTree->GetSelectedItem(chosen))
        return;
    partTree->CopySelectedItemFrom(*scoreTree);
    // The copy's items become the part model's own (the score's model is
    // rebuilt while the part tree keeps them), as a group new to the part.
    partModel->AdoptSelectedItem(*partTree);
    partModel->ClearSelectedGroupNumber(*partTree);
    // Goes after the copy, which takes the selected item of this tree; the buttons are then set
    // for whatever selection remains.
    scoreTree->DeleteSelectedItem(true);
    UpdateButtons();
    UpdateVoicing();
    CommitPartTree(true);
}

void SCManagePartsDlg::OnRemoveFromPart()
{
    partTree->DeleteSelectedItem(true);
    // Must come before RebuildScoreTree, which builds from the vector's entry and would otherwise
    // still see the removed item in the part.
    CommitPartTree(true);
    RebuildScoreTree();
    UpdateButtons();
    UpdateVoicing();
}

void SCManagePartsDlg::OnMoveInPart(bool up)
{
    SCTreeControlItem selected;
    if (!partTree->GetSelectedItem(selected))
        return;
    if (up ? partTree->IsSelectedFirst() : partTree->IsSelectedLast())
        return;
    partTree->MoveSelectedItem(up);
    UpdateButtons();
    // The new order is stored without marking the part modified.
    CommitPartTree(false);
}

void SCManagePartsDlg::OnRename()
{
    if (!HasSelectedPart())
        return;
    // A reference into the vector, so the new name id is in place before CommitPartTree copies the
    // entry.
    SCPartSpec& spec = parts[size_t(selectedPart)];
    uint16_t text = spec.partDef.nameTextID;
    const uint16_t before = text;
    const std::string oldName = spec.partDef.GetPartName(true, false);
    HWND dialog = GetSafeHwnd();
    if (RunTextBlockDialog(dialog, &text, kManagePartsNameTextKind, false, true)) {
        spec.partDef.nameTextID = text;
        const std::string name = spec.partDef.GetPartName(true, false);
        // The text may have been edited under the same id, or another id chosen, so both are
        // compared.
        if (text != before || name != oldName) {
            DeleteListOrComboString(dialog, kManagePartsList, selectedPart);
            InsertListOrComboString(dialog, kManagePartsList, name.c_str(), selectedPart);
        }
    }
    // Replacing the row drops its selection, so it is set again.
    SetListOrComboSel(dialog, kManagePartsList, selectedPart);
    CommitPartTree(false);
}

void SCManagePartsDlg::OnVoicingCheck()
{
    if (::IsDlgButtonChecked(GetSafeHwnd(), kManagePartsVoicingCheck) == BST_CHECKED) {
        // The tick is provisional: after the dialog closes the box shows whether voicing is really
        // on, so it may clear again.
        OnVoicingDialog();
    } else if (selectedStaff != 0) {
        // Loads the staff's voicing, switches it off and saves it back to the same staff.
        PartVoicing voicing(selectedStaff);
        voicing.SetVoicingOn(false);
        voicing.SaveAs(selectedStaff);
    }
    CommitPartTree(true);
}

void SCManagePartsDlg::OnVoicingDialog()
{
    if (selectedStaff == 0)
        return;
    SCPartVoicingDlg voicingDialog(this);
    voicingDialog.staff = selectedStaff;
    voicingDialog.DoModal();
    // Read again rather than taken from the dialog's result, so the box shows the stored state
    // however the dialog was closed.
    const bool on = PartVoicing(selectedStaff).IsVoicingOn();
    ::CheckDlgButton(GetSafeHwnd(), kManagePartsVoicingCheck, on ? BST_CHECKED : BST_UNCHECKED);
}

// Sorts commands by notification code first: the list's selection change and the score tree's
// notice, then actions that accept a double click, then those that take a plain click. What none
// of them takes goes to the base class.
BOOL SCManagePartsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    const bool click = code == BN_CLICKED;
    // The second of two fast clicks can arrive as a double click; Delete and the part moves accept
    // it, so quick repeated clicks all count.
    const bool clickOrDouble = click || code == BN_DOUBLECLICKED;
    if (item == kManagePartsList && code == LBN_SELCHANGE) {
        selectedPart = int16_t(GetListOrComboSel(GetSafeHwnd(), kManagePartsList));
        RefreshTrees();
        return TRUE;
    }
    // Has to stand before the click test, since its code 1 is not BN_CLICKED and would go to the
    // base class.
    if (item == kManagePartsScoreTree && code == kManagePartsScoreTreeNotice) {
        UpdateButtons();
        return TRUE;
    }
    if (!clickOrDouble)
        return SCStavioDialog::OnCommand(wParam, lParam);
    switch (item) {
    case kDialogExpandButton:
    case kDialogShrinkButton:
        if (!click)
            break;
        ManagePartsExpanded = !ManagePartsExpanded;
        ApplyExpandState();
        return TRUE;
    case kManagePartsDelete: OnDeletePart(); return TRUE;
    case kManagePartsPartUp: OnMovePart(-1); return TRUE;
    case kManagePartsPartDown: OnMovePart(+1); return TRUE;
    default: break;
    }
    // A double click on the expand button or on an item not handled above ends here.
    if (!click)
        return SCStavioDialog::OnCommand(wParam, lParam);
    switch (item) {
    case kManagePartsGenerate: OnGenerateParts(); return TRUE;
    case kManagePartsNew: OnNewPart(); return TRUE;
    case kManagePartsPreferences: {
        SCNewPartPrefsDlg preferences(this);
        preferences.DoModal();
        return TRUE;
    }
    case kManagePartsAddToPart: OnAddToPart(); return TRUE;
    case kManagePartsRemoveFromPart: OnRemoveFromPart(); return TRUE;
    case kManagePartsItemUp: OnMoveInPart(true); return TRUE;
    case kManagePartsItemDown: OnMoveInPart(false); return TRUE;
    case kManagePartsRename: OnRename(); return TRUE;
    case kManagePartsVoicingCheck: OnVoicingCheck(); return TRUE;
    case kManagePartsVoicingDialog: OnVoicingDialog(); return TRUE;
    // Taken without any action, so the base class does not see it.
    case kManagePartsSpare: return TRUE;
    default: return SCStavioDialog::OnCommand(wParam, lParam);
    }
}

LRESULT SCManagePartsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A tree view also reports selections made by code, so these updates can run while
    // RefreshTrees is still rebuilding the trees.
    if (message == WM_NOTIFY && lParam) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code == TVN_SELCHANGEDA && header->idFrom == UINT_PTR(kManagePartsPartTree)) {
            UpdateButtons();
            UpdateVoicing();
            return 0;
        }
        // The score tree's selection decides whether Add is offered.
        if (header->code == TVN_SELCHANGEDA && header->idFrom == UINT_PTR(kManagePartsScoreTree)) {
            UpdateButtons();
            return 0;
        }
    }
    return SCStavioDialog::WindowProc(message, wParam, lParam);
}

bool RunManagePartsDialog()
{
    SCManagePartsDlg dialog;
    // A failed write closes through OnCancel, so the caller gets false for it just as for a
    // cancel.
    return dialog.DoModal() == IDOK && dialog.ListWasWritten();
}

void RunManagePartsCommand()
{
    RunManagePartsDialog();
}
