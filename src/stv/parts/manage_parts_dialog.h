// Managing the linked parts of the current document: the user creates,
// names, orders and deletes parts and decides which staves, or whole staff
// groups, of the score each part holds. The dialog works on its own copy of
// the part list; only OK writes the list back, as one undoable edit that is
// taken back whole when the user breaks the writing off. Three things are
// stored at once instead: the definition of a part just created, a part's
// new name text and a staff's part voicing.
//
// Two trees show the staves: the score's staves and groups the selected
// part does not hold yet, and the part's own; a list names the parts in
// order. While the dialog runs the document shows the selected part; OK and
// Cancel go back to the part shown when it opened. UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "stv/ui/sc_stavio_dialog.h"
#include "velmar/parts/sc_part_spec.h"
#include "resources/resource_ids.h"

class SCTreeControl;
class SCGroupStaffTreeList;

constexpr UINT kManagePartsTemplate = IDD_MANAGE_PARTS;
enum : int {
    kManagePartsAddToPart = 50142,
    kManagePartsGenerate = 50143,
    kManagePartsDelete = 50144,
    kManagePartsItemDown = 50145,
    kManagePartsSpare = 50146,
    kManagePartsRename = 50147,
    kManagePartsVoicingDialog = 50148,
    kManagePartsNew = 50149,
    kManagePartsPreferences = 50150,
    kManagePartsRemoveFromPart = 50151,
    kManagePartsItemUp = 50152,
    kManagePartsVoicingCheck = 50153,
    kManagePartsPartUp = 50154,
    kManagePartsPartDown = 50155,
    kManagePartsScoreTree = 50156,
    kManagePartsList = 50157,
    kManagePartsPartTree = 50158,
};
// The message of the part limit (its number the limit) and the question
// before parts are generated over an existing list.
constexpr int kManagePartsLimitMessage = 33633;
constexpr int kManagePartsGenerateQuestion = IDS_MANAGE_PARTS_GENERATE_QUESTION;
// The text kind of a part's name in the text-block editor.
constexpr int32_t kManagePartsNameTextKind = 9;
// A list-box text read back while a part moves, bytes.
constexpr int kManagePartsNameBytes = 128;

// Whether the dialog shows its long form (the staff trees); kept from one
// opening to the next for the life of the program.
extern bool ManagePartsExpanded;

class SCManagePartsDlg : public SCStavioDialog {
public:
    explicit SCManagePartsDlg(CWnd* parent = nullptr);
    ~SCManagePartsDlg() override;
    SCManagePartsDlg(const SCManagePartsDlg&) = delete;
    SCManagePartsDlg& operator=(const SCManagePartsDlg&) = delete;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The working list and what is selected in it (-1: no part).
    const std::vector<SCPartSpec>& GetPartList() const { return parts; }
    int16_t GetSelectedPartIndex() const { return selectedPart; }
    int16_t GetSelectedStaff() const { return selectedStaff; }
    SCTreeControl* GetScoreTree() const { return scoreTree; }
    SCTreeControl* GetPartTree() const { return partTree; }
    // False when writing the list back was broken off (the document then
    // stays as it was before OK).
    bool ListWasWritten() const { return listWritten; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ApplyExpandState();
    void FillPartList();
    void RefreshTrees();
    // The score tree from the selected part, its first item selected.
    void RebuildScoreTree();
    void CommitPartTree(bool changed);
    void UpdateButtons();
    void UpdateVoicing();
    bool HasSelectedPart() const;

    void OnGenerateParts();
    void OnNewPart();
    void OnDeletePart();
    void OnMovePart(int delta);
    void OnAddToPart();
    void OnRemoveFromPart();
    void OnMoveInPart(bool up);
    void OnRename();
    void OnVoicingCheck();
    void OnVoicingDialog();

    std::vector<SCPartSpec> parts;
    int16_t selectedPart = 0;
    int16_t selectedStaff = 0;
    int16_t startingPart = 0;
    SCTreeControl* partTree = nullptr;
    SCGroupStaffTreeList* partModel = nullptr;
    SCTreeControl* scoreTree = nullptr;
    SCGroupStaffTreeList* scoreModel = nullptr;
    bool listWritten = false;
};

// The document command and the undo text of writing the list back.
constexpr UINT kManagePartsCommand = ID_DOCUMENT_MANAGE_PARTS;
constexpr int32_t kUndoManageParts = 5191;
// The dialog over the main window; true when it closed with OK and the
// list was written.
bool RunManagePartsDialog();
void RunManagePartsCommand();
