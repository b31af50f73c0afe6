// The selection grid of text and shape expressions: both kinds in one grid,
// in the document's expression order, with the marking category of the
// selection named above the grid and in the New button. A combo shows one
// marking category or all; two more move the selection to a category or
// give it its category's fonts and positioning again. Typing a letter or
// digit binds that metatool key to the selected expression; moves change
// only the order; a duplicate's description is marked as a copy. When the
// caller asks for a staff list, a pop-up of the document's staff lists
// chooses one and ends the dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stv/dialogs/select_dialog.h"
#include "velmar/expressions/expression_order_list.h"
#include "velmar/records/meas_expr_assign.h"
#include "resources/resource_ids.h"

constexpr int32_t kExprSelectTemplate = IDD_EXPR_SELECT;
constexpr int32_t kExprSelectTitle = IDS_EXPR_SELECT_TITLE;
// The grid's kind argument.
constexpr int32_t kExprSelectKind = 4;
// The category value of "all categories".
constexpr uint16_t kAllMarkingCategories = 0x7FFF;
// The move combo's first entry; the reset combo's entries from their first
// string on: 3 resets the positioning, 4 the fonts, 5 both.
constexpr int32_t kExprMoveComboString = IDS_EXPR_MOVE_COMBO;
constexpr int32_t kExprResetComboStrings = IDS_EXPR_RESET_COMBO_FIRST;
enum : int32_t {
    kExprResetPositioning = 3,
    kExprResetFonts = 4,
    kExprResetBoth = 5,
};
// The question before a move and the undo texts of a move and a reset.
constexpr int32_t kExprMoveQuestion = IDS_EXPR_MOVE_QUESTION;
constexpr int32_t kExprMoveUndoId = IDS_EXPR_MOVE_UNDO;
constexpr int32_t kExprResetUndoId = IDS_EXPR_RESET_UNDO;
// The key (section "Settings") of the category shown last.
constexpr uint16_t kExprCategorySettingKey = 600;
// The first entry of the category combo.
constexpr int32_t kExprAllCategoriesString = IDS_EXPR_ALL_CATEGORIES;
// The undo text of the grid run as a command of its own.
constexpr int32_t kExprSelectCommandUndoId = IDS_REHEARSAL_VALUE_UNDO;
// What the score views are told when the grid changed definitions.
constexpr uint32_t kExprSelectViewsHint = 4096;
// A shape expression is listed only with this flag-word bit.
constexpr uint16_t kShapeExprListed = 0x0800;

enum ExprSelectControl : int32_t {
    kExprSelectCategoryText = 26,
    kExprSelectCategoryCombo = 30,
    kExprSelectResetCombo = 49,
    kExprSelectMoveCombo = 50,
    kExprSelectStaffListButton = 51,
};

// The commands of the staff-list pop-up: no list, all staves, the
// assign-staves dialog; a stored list n answers kExprStaffListAssign + n.
enum : int32_t {
    kExprStaffListDismissed = 83,
    kExprStaffListNone = 50509,
    kExprStaffListAll = 50510,
    kExprStaffListAssign = 50511,
};
// What the chosen staff list holds while nothing was chosen.
constexpr int16_t kNoExprStaffList = -1;

// Strings of the New caption (before and after the category's name) and
// the suffix a duplicate's description gets.
constexpr int32_t kExprNewCaptionStart = 6535;
constexpr int32_t kExprNewCaptionEnd = 6536;
constexpr int32_t kExprDuplicateSuffix = 62524;
// The longest description a duplicate keeps.
constexpr int32_t kExprDescriptionChars = 96;
// The longest category name the New caption shows.
constexpr int32_t kExprNewCaptionNameChars = 20;

class ExprSelectDialog : public SelectDialog {
public:
    ExprSelectDialog(const SelectionDialogItem& selection, bool singleSelect, int16_t designerValue,
                     bool allowStaffList);
    ExprSelectDialog(HWND parent, const SelectionDialogItem& selection, bool singleSelect, int16_t designerValue,
                     bool allowStaffList);

    // The order is stored as it stands when the dialog ends.
    void OnClose(bool cancelled) override;
    int32_t GetTemplateID() const override { return kExprSelectTemplate; }
    void SetupAnchors() override {}
    void SetupZoomRange() override;
    uint16_t GetZoomSettingKey() const override { return 601; }
    uint16_t GetWindowSettingKey() const override { return 602; }
    using SelectDialog::Init;
    // The base set-up, then the order, the restored zoom and no Delete.
    void Init(HWND dialog, bool restoreZoom) override;
    int32_t GetRecordKind() const override { return kTextExprDefTag; }
    void GetGridSize(int16_t* rows, int16_t* columns) override;

    // The grid's items follow the expression order.
    bool BuildItemList() override;
    bool IsItemValid(const SelectionDialogItem& item) const override;
    void AddItem(const SelectionDialogItem&) override {}
    // Appended, then moved back until it follows the grid item `after`
    // (when that is an item), and placed after it in the order as well.
    void InsertItemSorted(const SelectionDialogItem& item, int32_t after) override;
    int32_t FindItem(const SelectionDialogItem& item) const override;
    // Only the order changes: definitions keep their ids.
    void SwapItems(int32_t a, int32_t b) override;
    void AfterMove() override;
    bool DeleteItem(HWND window, const SelectionDialogItem& item, bool* changed, uint32_t* answer) override;
    void AfterDelete(bool succeeded) override;
    bool DuplicateItem(const SelectionDialogItem& item, SelectionDialogItem* copy) override;
    void AfterDuplicate() override;
    // The expression designer on the item, one undoable edit.
    bool EditItem(SelectionDialogItem* item, bool isNew) override;
    // The deleted expression's metatool goes; the metatools of its kind
    // aiming above it follow the renumbering.
    void RemoveItemReferences(const SelectionDialogItem& item, int32_t index) override;
    bool DrawItem(HDC dc, int32_t index, const SelectionDialogItem& item, const RECT& cell) override;
    // A letter or digit (keypad digits too) binds that metatool key to the
    // selected expression; other keys move as in every grid.
    bool OnKeyDown(uint32_t virtualKey) override;
    bool HandleCommand(int32_t controlId, bool shiftDown) override;
    void Refresh() override;

    // What the category combo offers: all categories first, then every
    // stored category in id order.
    struct CategoryChoice {
        uint16_t category;
        std::string name;
    };
    std::vector<CategoryChoice> CategoryChoices() const;
    // Shows only the expressions of that category (kAllMarkingCategories:
    // every one); the selected expressions still listed stay selected, the
    // first of them current, else the first cell is. The choice is kept
    // for the next opening.
    void ShowCategory(uint16_t shown);
    uint16_t GetShownCategory() const { return category; }
    // After the person agreed, every selected expression goes into the
    // category and takes its fonts and settings, in one undo step; the
    // measures' assignments follow. A grid that shows one category shows
    // the new one, the moved expressions selected. False when nothing was
    // moved.
    bool MoveSelectedToCategory(int16_t target);
    // The selected expressions follow their categories' positioning, fonts
    // or both again (the reset combo's choices), in one undo step. False
    // for another choice or without a selection.
    bool ResetSelectedToCategory(int32_t choice);
    // Combo notifications; nonzero when taken.
    INT_PTR PreFilterMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The category shown by the combo, else the one every selected
    // expression shares (0 when they differ or nothing is selected).
    int16_t CommonCategory() const;
    // The category's name and, for a single selection, its description;
    // empty without a category.
    void UpdateCategoryText();
    // What the staff-list pop-up's command does: true when it ends the
    // dialog.
    bool ApplyStaffListCommand(int32_t command);

    bool IsNewEnabled() const { return newEnabled; }
    const std::string& GetNewCaption() const { return newCaption; }
    const std::string& GetCategoryText() const { return categoryText; }
    bool IsStaffListButtonShown() const { return staffAssignment; }
    bool IsStaffListButtonEnabled() const { return staffListEnabled; }
    int16_t GetChosenStaffList() const { return staffList; }
    int16_t GetDesignerValue() const { return designerValue; }
    const ExpressionOrderList& GetExpressionOrder() const { return order; }

private:
    void EnsureOrder();
    void ShowStaffListMenu();
    void FillCategoryCombo();
    void FillMoveAndResetCombos();
    std::vector<SelectionDialogItem> SelectedExpressions() const;
    // The remembered category, unless the incoming expression is not in
    // it: then the expression's own.
    uint16_t CategoryAtOpening() const;

    int16_t designerValue = -1;
    ExpressionOrderList order;
    bool orderBuilt = false;
    bool staffAssignment = false;
    int16_t staffList = kNoExprStaffList;
    uint16_t category = kAllMarkingCategories;
    bool newEnabled = false;
    bool staffListEnabled = false;
    std::string newCaption;
    std::string categoryText;
};

// The grid over the parent: true for OK, with the chosen expression in
// `item` and, when `staffList` is given (which allows choosing one), the
// chosen staff list (-1 none, 0 all staves, n list n). `changed` (may be
// null) tells whether definitions were changed. The designer value is -1
// unless the caller has one of its own.
bool DoSelectionDialog(HWND parent, SelectionDialogItem* item, bool* changed, bool singleSelect,
                       int16_t designerValue, int16_t* staffList);
// The grid as one undoable step of its own: what was changed in it is one
// step, and the score views are redrawn when something was. True for OK.
bool DoExprSelectCommand(HWND parent, SelectionDialogItem* item);
