// The reorder staves dialog: the current part's staves and staff groups in
// a tree, moved up and down among their siblings; OK writes the order into
// the part's staff list and every staff system, Cancel undoes everything
// since the dialog opened (its edit brackets its whole life).
#pragma once

#include <cstdint>

#include "stv/ui/sc_stavio_dialog.h"
#include "resources/resource_ids.h"

class SCGroupStaffTreeList;
class SCTreeControl;
class SCPartSpec;

constexpr UINT kReorderStavesDialogId = IDD_REORDER_STAVES;
constexpr int32_t kUndoReorderStaves = 62557;

enum : int {
    kReorderMoveUpButton = 61173,
    kReorderMoveDownButton = 61174,
    kReorderTree = 61175,
};

class ReorderStavesDlg : public SCStavioDialog {
public:
    explicit ReorderStavesDlg(CWnd* parent = nullptr);
    ~ReorderStavesDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void UpdateMoveButtons();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    SCGroupStaffTreeList* treeList = nullptr;
    SCTreeControl* tree = nullptr;
    SCPartSpec* spec = nullptr;
};
