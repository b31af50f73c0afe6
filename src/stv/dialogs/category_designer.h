// The marking category designer: the document's marking categories listed,
// each edited on a working copy (its three fonts, default placement, staff
// list and multimeasure-rest break), new categories copied from the selected
// one, user categories renamed and deleted. Everything the run writes is one
// undoable edit that OK keeps and Cancel undoes.
//
// Also here: the category list binding (a list or combo whose items stand for
// categories, item data = category id), the category combo of the expression
// selection, the value tables of the placement combos and the name dialog.
// UI thread only.
#pragma once

#include <cstdint>

#include "stv/ui/dlg_combo.h"
#include "stv/ui/dlg_value_combo.h"
#include "stv/ui/sc_stavio_dialog.h"
#include "velmar/records/marking_category.h"
#include "velmar/util/tutorix/char_string.h"
#include "resources/resource_ids.h"

constexpr UINT kCategoryDesignerTemplate = IDD_CATEGORY_DESIGNER;
constexpr UINT kNewCategoryTemplate = IDD_NEW_CATEGORY;
constexpr int kCategoryDesignerUndoId = IDS_EXPR_MOVE_UNDO;
// The document window's command that opens the designer.
constexpr UINT kCategoryDesignerCommand = 58506;

enum : int {
    kCategoryListItem = 57107,
    kCategoryDeleteButton = 57108,
    kCategoryNewButton = 57109,
    kCategoryBaselineOffsetLabel = 57110,
    kCategoryBreakRestCheck = 57111,
    kCategoryEntryOffsetLabel = 57112,
    kCategoryBoldCheck = 57113,
    kCategoryFixedSizeCheck = 57114,
    kCategoryFontCombo = 57115,
    kCategoryHiddenCheck = 57116,
    kCategoryItalicCheck = 57117,
    kCategoryFontPreview = 57118,
    kCategorySizeCombo = 57119,
    kCategoryFontTabs = 57120,
    kCategoryUnderlineCheck = 57121,
    kCategoryHorzCombo = 57122,
    kCategoryHorzOffsetField = 57123,
    kCategoryJustifyCombo = 57124,
    kCategoryStaffListSetupButton = 57125,
    kCategoryStaffListCombo = 57126,
    kCategoryStaffListLabel = 57127,
    kCategoryVertCombo = 57128,
    kCategoryEntryOffsetField = 57129,
    kCategoryBaselineOffsetField = 57130,
    kCategoryStaffOffsetLabel = 57131,
    kCategoryRenameButton = 57132,
    kNewCategoryNameField = 57133,
};

// The position pictures: one per (justification item 1..3, horizontal item
// 1..14) and one per vertical item 1..10.
constexpr int kFirstHorzPositionPicture = 2501;
constexpr int kLastHorzPositionPicture = 2542;
constexpr int kFirstVertPositionPicture = 2543;
constexpr int kLastVertPositionPicture = 2552;
int CategoryHorzPictureId(int justificationItem, int horzItem);
int CategoryVertPictureId(int vertItem);

// List resources and texts of the placement and font controls.
constexpr int kVertPlacementList = 1271;
constexpr int kHorzPlacementList = 1273;
constexpr int kJustificationList = 1274;
constexpr int kCategoryTextFontTab = 62516;
constexpr int kCategoryMusicFontTab = 62517;
constexpr int kCategoryNumberFontTab = 62518;
constexpr int kCategoryCopySuffixText = IDS_CATEGORY_COPY_SUFFIX_TEXT;
constexpr int kCategoryComboSeparatorText = IDS_CATEGORY_COMBO_SEPARATOR_TEXT;
// What the binding answers when no single category is selected.
constexpr int16_t kNoSingleCategory = 32767;

// The placement combos' item values: item n of the horizontal combo (1..14)
// and of the vertical combo (1..10).
int16_t HorzPlacementItemValue(int item);
int16_t VertPlacementItemValue(int item);
// Stores the values into a filled 14-item or 10-item value combo.
void SetHorzPlacementValues(DlgValueCombo& combo);
void SetVertPlacementValues(DlgValueCombo& combo);

// The font kind (MarkingCategory::GetFont) of a font tab by its position
// among all three tabs: 0 text, 1 music, 2 number.
int16_t FontTabToFontKind(int tab);

// The name a copy of the category proposes: the name with the copy suffix,
// cut so that it fits 64 characters; a name already ending in the suffix
// stays as it is.
Tutorix::CharString ProposeCategoryCopyName(const Tutorix::CharString& name);

// A list box or combo box whose items are the document's categories (item
// data = id).
class CategoryListBinding {
public:
    void Init(HWND dialog, int item, uint8_t optionA, uint8_t optionB);
    // Every category of the document in id order, with its name.
    void Refill();
    // The selected item's category; kNoSingleCategory when none.
    int16_t GetSelectedID() const;
    // Selects the first item of the id; nothing when none has it.
    void SelectID(int16_t id);
    bool LoadSelected(MarkingCategory& category) const;
    HWND GetControl() const;
    bool IsListBox() const;
    // The selected 0-based index (-1 none) and selecting by index.
    int GetSelIndex() const;
    void SetSelIndex(int index);
    void ClearSelection();

private:
    HWND m_dialog = nullptr;
    int32_t m_item = 0;
    uint8_t m_options[2] = {};
};

// A value combo of the document's categories, optionally led by an "all"
// entry and a separator (both value 0).
class CategoryCombo : public DlgValueCombo {
public:
    void Attach(HWND dialog, int item, int leadingStringId);
    void Fill();

private:
    int m_leadingStringId = 0;
};

// The name of a new or renamed category.
class NewCategoryDlg : public SCStavioDialog {
public:
    NewCategoryDlg();
    BOOL OnInitDialog() override;
    void OnOK() override;
    void SetName(const Tutorix::CharString& text) { name = text; }
    const Tutorix::CharString& GetName() const { return name; }

private:
    Tutorix::CharString name;
};

class CategoryDesignerDlg : public SCStavioDialog {
public:
    CategoryDesignerDlg();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    const MarkingCategory& GetEditedCategory() const { return editedCategory; }
    int16_t GetCurrentCategoryID() const { return currentCategoryId; }

private:
    void OnCategorySelected();
    void ShowSelectedCategory();
    void ShowFontTab();
    void OnFontChanged();
    void OnFontSizeChosen();
    void StorePlacementControls();
    void OnVertAlignChanged();
    void UpdatePositionPictures();
    void OnBreakMultimeasureRestClicked();
    void OnStaffListChosen();
    void OnStaffListSetup();
    void FillStaffListNames();
    void OnNewCategory();
    void OnRenameCategory();
    void OnDeleteCategory();
    // The kind of the font the selected tab shows.
    int16_t CurrentFontKind() const;
    // Shows or hides only; whether the item is enabled stays as it was.
    void ShowItemKeepEnabledIf(int item, bool shown);

    CategoryListBinding categoryList;
    DlgValueCombo horzCombo;
    DlgValueCombo vertCombo;
    DlgCombo justifyCombo;
    uint16_t currentCategoryId = 0;
    MarkingCategory editedCategory;
    DlgCombo fontCombo;
    DlgCombo sizeCombo;
    DlgCombo staffListCombo;
};

// Menu command 58506: the designer, modal and without parent.
void RunCategoryDesigner();
