/*
 * Shows a part's staves in a tree and, on OK, writes the new order to the score. OnInitDialog
 * opens an undo edit and builds a chain: a part spec, a tree list constructed over that spec, and
 * the tree control the list is attached to. OnOK runs the chain backwards, from tree to spec to
 * document, and closes the edit, while OnCancel cancels it. The button states follow the tree's
 * selection through UpdateMoveButtons.
 */
#include "stv/measuretools/reorder_staves_dialog.h"

#include "stv/ui/sc_group_staff_tree_list.h"
#include "stv/ui/sc_tree_control.h"
#include "velmar/db/current_state.h"
#include "velmar/db/undo_edit.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/parts/sc_part_spec.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

ReorderStavesDlg::ReorderStavesDlg(CWnd* parent) : SCStavioDialog(kReorderStavesDialogId, parent, true) {}

ReorderStavesDlg::~ReorderStavesDlg()
{
    // The tree list goes before the spec it was constructed with. Deleting null does nothing, so a
    // dialog that was never initialised passes through here unharmed.
    delete treeList;
    delete tree;
    delete spec;
}

BOOL ReorderStavesDlg::OnInitDialog()
{
    // The edit opens before the base class initialises the dialog, and OnOK or OnCancel must end
    // it.
    StartUndoEdit(kUndoReorderStaves, 0, 0, nullptr, 0, nullptr);
    const BOOL result = SCStavioDialog::OnInitDialog();
    SCPartDefinition definition;
    definition.LoadPartDefinition(GetCurrentRecordPartID());
    // The spec is a heap copy because the loaded definition is a local that ends with this
    // function, while OnOK still needs the spec.
    spec = new SCPartSpec;
    CopyPartDefinition(spec, definition);
    treeList = new SCGroupStaffTreeList(spec);
    tree = new SCTreeControl(GetItem(kReorderTree));
    treeList->AttachTo(*tree);
    tree->SelectFirstItem();
    tree->ExpandAll();
    UpdateMoveButtons();
    return result;
}

void ReorderStavesDlg::UpdateMoveButtons()
{
    HWND window = GetSafeHwnd();
    // A single slot has nothing to change places with, and tree is null until OnInitDialog has
    // created it; both cases disable the two buttons.
    if (CountInstSlots(kScoreIUList) > 1 && tree) {
        ::CheckDlgButton(window, kReorderMoveUpButton, BST_UNCHECKED);
        ::CheckDlgButton(window, kReorderMoveDownButton, BST_UNCHECKED);
        SCTreeControlItem selected;
        const bool any = tree->GetSelectedItem(selected);
        ::EnableWindow(GetItem(kReorderMoveUpButton), any && !tree->IsSelectedFirst());
        ::EnableWindow(GetItem(kReorderMoveDownButton), any && !tree->IsSelectedLast());
        return;
    }
    ::EnableWindow(GetItem(kReorderMoveUpButton), FALSE);
    ::EnableWindow(GetItem(kReorderMoveDownButton), FALSE);
}

BOOL ReorderStavesDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // A quick second press can arrive as a double click instead of a click, so both codes move the
    // item.
    if ((item == kReorderMoveUpButton || item == kReorderMoveDownButton) &&
        (code == BN_CLICKED || code == BN_DOUBLECLICKED)) {
        if (tree)
            tree->MoveSelectedItem(item == kReorderMoveUpButton);
        UpdateMoveButtons();
        return TRUE;
    }
    return SCStavioDialog::OnCommand(wParam, lParam);
}

LRESULT ReorderStavesDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->idFrom == UINT_PTR(kReorderTree) && header->code == TVN_SELCHANGEDA) {
            UpdateMoveButtons();
            return 0;
        }
    }
    return SCStavioDialog::WindowProc(message, wParam, lParam);
}

void ReorderStavesDlg::OnOK()
{
    // Apply has to come first, since SaveStaffOrder writes what the spec holds. The staff systems
    // are reordered after the list is saved.
    if (treeList && tree)
        treeList->Apply(*tree);
    if (spec)
        spec->SaveStaffOrder(kScoreIUList);
    EndUndoEdit(ReorderSystemStavesToScore(true) ? 1 : 0, 0);
    SCStavioDialog::OnOK();
}

void ReorderStavesDlg::OnCancel()
{
    CancelUndoEdit();
    SCStavioDialog::OnCancel();
}
