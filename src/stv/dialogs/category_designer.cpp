/*
 * Runs the category designer around `editedCategory`, a working copy of the category on show.
 * Font, rest and staff list handlers change the copy at once, while placement controls reach it
 * only through StorePlacementControls. ShowSelectedCategory is the turning point: it saves the
 * copy if it differs from its record, applies it to the expressions, then loads the list's
 * selection and refills the controls. Placement must therefore be stored before that call. Records
 * are written while the dialog is open, inside one undo edit that OK ends and Cancel takes back.
 */
#include "stv/dialogs/category_designer.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "stv/parts/staff_list_setup_dialog.h"
#include "velmar/dialogs/dialog_items.h"
#include "stv/ui/symbol_preview.h"
#include "stv/ui/document_views.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/show_staff_list.h"
#include "velmar/expressions/expression_assign_update.h"
#include "velmar/records/expression_def_store.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/records/font_table.h"
#include "velmar/util/platform_services.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace {

// Stored value for each combo item, in the order of the items, which count from 1: horizontal item
// 1 stands for 3 and item 8 for 0. Reordering the combo's strings means reordering its table too.
constexpr int16_t kCategoryHorzValues[14] = {3, 9, 13, 10, 11, 12, 14, 0, 1, 2, 7, 4, 5, 6};
constexpr int16_t kCategoryVertValues[10] = {2, 3, 0, 1, 4, 5, 6, 7, 8, 9};

// The last selections the position pictures showed; they outlive the dialog.
int g_categoryPictureJustify = 1;
int g_categoryPictureHorz = 1;
int g_categoryPictureVert = 1;

// Ties a check box to its bit in the font's effects. ShowFontTab reads the table to set the boxes
// and OnFontChanged to collect them, so a new effect needs only a new row and an entry among the
// font controls.
struct CategoryEffectBox {
    int item;
    uint16_t bit;
};
constexpr CategoryEffectBox kCategoryEffectBoxes[] = {
    {kCategoryFixedSizeCheck, 0x40}, {kCategoryBoldCheck, 0x01},    {kCategoryItalicCheck, 0x02},
    {kCategoryUnderlineCheck, 0x04}, {kCategoryHiddenCheck, 0x80},
};
constexpr int kCategoryFontControls[] = {kCategoryFontCombo,   kCategorySizeCombo,    kCategoryFixedSizeCheck,
                                         kCategoryBoldCheck,   kCategoryItalicCheck,  kCategoryUnderlineCheck,
                                         kCategoryHiddenCheck, kCategoryFontPreview};

// The offset fields are read as 32-bit values but stored in 16 bits. 40000 becomes 32767 here,
// where a bare cast would turn it into -25536.
int16_t CategoryClampShort(int32_t value)
{
    return int16_t(std::clamp<int32_t>(value, -32768, 32767));
}

void CategoryShowDlgItem(HWND dialog, int item, bool shown)
{
    if (HWND window = ::GetDlgItem(dialog, item))
        ::ShowWindow(window, shown ? SW_SHOW : SW_HIDE);
}

Tutorix::CharString CategoryResText(int id)
{
    char text[256] = "";
    LoadResString(id, text, int(sizeof text));
    return Tutorix::CharString(text);
}

// The expression an assignment names belongs to the category.
bool CategoryOwnsAssignment(const MEASEXPRASSIGN& assign, int16_t categoryId)
{
    // The same number can name a shape or a text definition, and the flag decides which table is
    // meant. A definition that does not load counts as not belonging.
    if (assign.flag & kExprAssignShape) {
        ShapeExprDef definition;
        return definition.Load(uint16_t(assign.dynumber)) && GetExprCategoryID(definition) == categoryId;
    }
    TextExprDef definition;
    return definition.Load(uint16_t(assign.dynumber)) && GetExprCategoryID(definition) == categoryId;
}

}  // namespace

// ---- Tables -------------------------------------------------------------------

int CategoryHorzPictureId(int justificationItem, int horzItem)
{
    // Both arguments count from 1, with 14 pictures for each justification. Justification 1 with
    // item 1 gives 2501 and justification 2 with item 1 gives 2515. Justification 3 with item 14
    // gives 2542, directly before the first vertical picture, 2543.
    return 2486 + 14 * justificationItem + horzItem;
}

int CategoryVertPictureId(int vertItem)
{
    return 2542 + vertItem;
}

int16_t HorzPlacementItemValue(int item)
{
    // An item outside the table gives 0, which is also the proper value of item 8, so the result
    // cannot be used to detect a bad item.
    return item >= 1 && item <= 14 ? kCategoryHorzValues[item - 1] : int16_t(0);
}

int16_t VertPlacementItemValue(int item)
{
    // As with the horizontal table, 0 answers both an item out of range and a real entry, here
    // item 3.
    return item >= 1 && item <= 10 ? kCategoryVertValues[item - 1] : int16_t(0);
}

void SetHorzPlacementValues(DlgValueCombo& combo)
{
    for (int item = 1; item <= 14; ++item)
        combo.SetItemValue(item, HorzPlacementItemValue(item));
}

void SetVertPlacementValues(DlgValueCombo& combo)
{
    for (int item = 1; item <= 10; ++item)
        combo.SetItemValue(item, VertPlacementItemValue(item));
}

int16_t FontTabToFontKind(int tab)
{
    // Any other index, including the -1 of a missing selection, falls back to the text font.
    switch (tab) {
    case 1: return kMarkingCategoryMusicFontKind;
    case 2: return kMarkingCategoryNumberFontKind;
    default: return kMarkingCategoryTextFontKind;
    }
}

Tutorix::CharString ProposeCategoryCopyName(const Tutorix::CharString& name)
{
    const Tutorix::CharString suffix = CategoryResText(kCategoryCopySuffixText);
    const int32_t nameLength = name.GetLength();
    const int32_t suffixLength = suffix.GetLength();
    // A name whose first match of the suffix lies at its very end is proposed as it stands, so
    // copying a copy does not pile up suffixes.
    if (suffixLength > 0 && name.Find(suffix.GetText()) == nameLength - suffixLength)
        return name;
    Tutorix::CharString out = name;
    // The extra 1 is the terminating null. The cut takes suffixLength + 1 characters, so the
    // result is one shorter than the original name and fits if that did: a name of 30 with a
    // suffix of 5 keeps 24 and ends at 29.
    if (nameLength + suffixLength + 1 > kMarkingCategoryNameChars)
        out = name.SubString(0, std::max<int32_t>(0, nameLength - suffixLength - 1));
    out += suffix;
    return out;
}

// ---- CategoryListBinding ------------------------------------------------------

void CategoryListBinding::Init(HWND dialog, int item, uint8_t optionA, uint8_t optionB)
{
    m_dialog = dialog;
    m_item = item;
    m_options[0] = optionA;
    m_options[1] = optionB;
    Refill();
}

HWND CategoryListBinding::GetControl() const
{
    return m_dialog ? ::GetDlgItem(m_dialog, m_item) : nullptr;
}

// The binding works on a list box or a combo box, whose messages have different numbers, so each
// operation asks the window class first. Window class names are not case-sensitive, hence the
// comparison without case.
bool CategoryListBinding::IsListBox() const
{
    char name[32] = "";
    HWND control = GetControl();
    return control && ::GetClassNameA(control, name, int(sizeof name)) > 0 && strcasecmp(name, "LISTBOX") == 0;
}

// Emptying the control also drops its selection, so callers select again afterwards, by id or by
// index.
void CategoryListBinding::Refill()
{
    HWND control = GetControl();
    if (!control)
        return;
    const bool list = IsListBox();
    ::SendMessageA(control, list ? LB_RESETCONTENT : CB_RESETCONTENT, 0, 0);
    MarkingCategory category;
    // FindMarkingCategory moves `id` on to the category it finds, which is why the loop has no
    // step of its own.
    for (int16_t id = 0; FindMarkingCategory(id);) {
        category.Load(id);
        const LRESULT index =
            ::SendMessageA(control, list ? LB_ADDSTRING : CB_ADDSTRING, 0, LPARAM(category.GetName().GetText()));
        // A negative index is the control's error answer, and there is then no item to attach the
        // id to. The id is kept as item data because a position in the list says nothing about it.
        if (index >= 0)
            ::SendMessageA(control, list ? LB_SETITEMDATA : CB_SETITEMDATA, WPARAM(index), LPARAM(id));
    }
}

int CategoryListBinding::GetSelIndex() const
{
    HWND control = GetControl();
    if (!control)
        return -1;
    const LRESULT index = ::SendMessageA(control, IsListBox() ? LB_GETCURSEL : CB_GETCURSEL, 0, 0);
    return index < 0 ? -1 : int(index);
}

void CategoryListBinding::SetSelIndex(int index)
{
    if (HWND control = GetControl())
        ::SendMessageA(control, IsListBox() ? LB_SETCURSEL : CB_SETCURSEL, WPARAM(index), 0);
}

void CategoryListBinding::ClearSelection()
{
    HWND control = GetControl();
    if (!control)
        return;
    if (IsListBox())
        ::SendMessageA(control, LB_SETSEL, FALSE, LPARAM(-1));
    else
        ::SendMessageA(control, CB_SETCURSEL, WPARAM(-1), 0);
}

// Answers kNoSingleCategory when nothing is selected or the item data cannot be read; LoadSelected
// hands that value on to Load.
int16_t CategoryListBinding::GetSelectedID() const
{
    const int index = GetSelIndex();
    if (index < 0)
        return kNoSingleCategory;
    const LRESULT data =
        ::SendMessageA(GetControl(), IsListBox() ? LB_GETITEMDATA : CB_GETITEMDATA, WPARAM(index), 0);
    return data < 0 ? kNoSingleCategory : int16_t(data);
}

void CategoryListBinding::SelectID(int16_t id)
{
    HWND control = GetControl();
    if (!control)
        return;
    const bool list = IsListBox();
    const LRESULT count = ::SendMessageA(control, list ? LB_GETCOUNT : CB_GETCOUNT, 0, 0);
    for (LRESULT index = 0; index < count; ++index) {
        const LRESULT data = ::SendMessageA(control, list ? LB_GETITEMDATA : CB_GETITEMDATA, WPARAM(index), 0);
        // The item data comes back wider than the id it was made from, so both are cut to 16 bits
        // before comparing. If no item matches, the selection stays as it was.
        if (uint16_t(data) != uint16_t(id))
            continue;
        ClearSelection();
        SetSelIndex(int(index));
        return;
    }
}

bool CategoryListBinding::LoadSelected(MarkingCategory& category) const
{
    return category.Load(GetSelectedID());
}

// ---- CategoryCombo ------------------------------------------------------------

void CategoryCombo::Attach(HWND dialog, int item, int leadingStringId)
{
    // Fill reads the leading string's id, so it has to be set before Fill runs.
    m_leadingStringId = leadingStringId;
    DlgValueCombo::Attach(dialog, item, 0);
    Fill();
}

void CategoryCombo::Fill()
{
    Clear();
    if (m_leadingStringId != 0) {
        // The leading line and the separator both carry the value 0, so picking either one reads
        // as no category id.
        AddStringItemWithValue(m_leadingStringId, 0);
        AddStringItemWithValue(kCategoryComboSeparatorText, 0);
    }
    MarkingCategory category;
    for (int16_t id = 0; FindMarkingCategory(id);) {
        category.Load(id);
        AddItemWithValue(category.GetName().GetText(), id);
    }
    // Items count from 1, so this selects the leading line where there is one and the first
    // category otherwise.
    SetSel(1);
}

// ---- NewCategoryDlg -----------------------------------------------------------

NewCategoryDlg::NewCategoryDlg() : SCStavioDialog(kNewCategoryTemplate, nullptr) {}

// The field takes one character fewer than kMarkingCategoryNameChars, which leaves room for the
// terminating null.
BOOL NewCategoryDlg::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    HWND dialog = GetSafeHwnd();
    ::SendDlgItemMessageA(dialog, kNewCategoryNameField, EM_LIMITTEXT, kMarkingCategoryNameChars - 1, 0);
    ::SetDlgItemTextA(dialog, kNewCategoryNameField, name.GetText());
    return TRUE;
}

void NewCategoryDlg::OnOK()
{
    char text[kMarkingCategoryNameChars + 1] = "";
    ::GetDlgItemTextA(GetSafeHwnd(), kNewCategoryNameField, text, int(sizeof text));
    // An emptied field keeps the name the dialog was opened with: the proposed name for a new
    // category, the present one for a rename.
    if (text[0] != '\0')
        name = text;
    SCStavioDialog::OnOK();
}

// ---- CategoryDesignerDlg ------------------------------------------------------

CategoryDesignerDlg::CategoryDesignerDlg() : SCStavioDialog(kCategoryDesignerTemplate, nullptr) {}

// Changes visibility only; whether the control is enabled stays as it was.
void CategoryDesignerDlg::ShowItemKeepEnabledIf(int item, bool shown)
{
    CategoryShowDlgItem(GetSafeHwnd(), item, shown);
}

// Lists are added in order from 1, so a combo position is also the list's number, and the other
// methods use it as such. Clearing loses the selection, which the caller has to set again.
void CategoryDesignerDlg::FillStaffListNames()
{
    staffListCombo.Clear();
    for (int16_t number = 1; number <= kDefaultStaffListCount; ++number)
        staffListCombo.AddItem(ShowStaffList::CollectAll(number).GetText());
}

BOOL CategoryDesignerDlg::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    HWND dialog = GetSafeHwnd();
    categoryList.Init(dialog, kCategoryListItem, 0, 0);
    // With no category remembered, the dialog opens on category 1.
    categoryList.SelectID(int16_t(currentCategoryId != 0 ? currentCategoryId : 1));

    staffListCombo.Attach(dialog, kCategoryStaffListCombo);
    FillStaffListNames();

    fontCombo.AttachFontFamilies(dialog, kCategoryFontCombo);
    sizeCombo.AttachFontSizes(dialog, kCategorySizeCombo);
    CreateSymbolPreview(dialog, kCategoryFontPreview);

    justifyCombo.Attach(dialog, kCategoryJustifyCombo, kJustificationList);
    horzCombo.Attach(dialog, kCategoryHorzCombo, kHorzPlacementList);
    // The values are attached to items by position, so the combo must have been filled from its
    // list before.
    SetHorzPlacementValues(horzCombo);
    vertCombo.Attach(dialog, kCategoryVertCombo, kVertPlacementList);
    SetVertPlacementValues(vertCombo);
    // This loop runs from the first horizontal to the last vertical picture and so needs the two
    // id ranges to follow each other. UpdatePositionPictures later shows the pair that applies.
    for (int picture = kFirstHorzPositionPicture; picture <= kLastVertPositionPicture; ++picture)
        ShowItemKeepEnabledIf(picture, false);

    ShowSelectedCategory();
    // The handlers that write records run after this point, so their changes all fall inside the
    // edit.
    StartUndoEdit(kCategoryDesignerUndoId, 0, 0, nullptr, 0, nullptr);
    return TRUE;
}

void CategoryDesignerDlg::OnCategorySelected()
{
    // The list has already moved to the new category while the controls and `editedCategory` still
    // belong to the old one. Storing first puts the placement into the old category; after
    // ShowSelectedCategory the controls would hold the new one's values.
    currentCategoryId = uint16_t(categoryList.GetSelectedID());
    StorePlacementControls();
    ShowSelectedCategory();
}

void CategoryDesignerDlg::ShowSelectedCategory()
{
    HWND dialog = GetSafeHwnd();
    MarkingCategory selected;
    if (!categoryList.LoadSelected(selected))
        return;
    // Saves the category being left. It is compared with a fresh load of its record, so merely
    // browsing through the list neither writes records nor updates expressions. An id of 0 or less
    // means there is no category to leave yet.
    if (editedCategory.GetId() > 0) {
        MarkingCategory stored;
        stored.Load(editedCategory.GetId());
        if (!MarkingCategoriesEqual(editedCategory, stored)) {
            editedCategory.Save(0);
            editedCategory.ApplyToAllExpressions();
        }
    }
    // Only categories made by the user may be deleted or renamed.
    EnableDlgItemIf(dialog, kCategoryDeleteButton, selected.UserCreated());
    EnableDlgItemIf(dialog, kCategoryRenameButton, selected.UserCreated());
    editedCategory = selected;
    // Works from `editedCategory`, so the assignment has to come first.
    ShowFontTab();

    if (editedCategory.OverridesBreakMultimeasureRest()) {
        ShowItemKeepEnabledIf(kCategoryBreakRestCheck, true);
        ::CheckDlgButton(dialog, kCategoryBreakRestCheck,
                         editedCategory.GetBreakMultimeasureRest() ? BST_CHECKED : BST_UNCHECKED);
    } else {
        ::CheckDlgButton(dialog, kCategoryBreakRestCheck, BST_UNCHECKED);
        ShowItemKeepEnabledIf(kCategoryBreakRestCheck, false);
    }
    const bool usesList = editedCategory.GetUsesStaffList();
    for (int item : {kCategoryStaffListLabel, kCategoryStaffListCombo, kCategoryStaffListSetupButton})
        ShowItemKeepEnabledIf(item, usesList);

    if (editedCategory.GetUsesPlacement()) {
        // Justification is stored from 0 and the combo counts from 1: stored 2 selects item 3.
        // StorePlacementControls takes the 1 off again.
        justifyCombo.SetSel(editedCategory.GetJustification() + 1);
        horzCombo.SelectValue(editedCategory.GetHorzAlign());
        SetDlgItemMeasurementLong(dialog, kCategoryHorzOffsetField, editedCategory.GetHorzOffset(), kUnitCurrent);
        vertCombo.SelectValue(editedCategory.GetVertAlign());
        SetDlgItemMeasurementLong(dialog, kCategoryBaselineOffsetField, editedCategory.GetVertOffsetBaseline(), kUnitCurrent);
        SetDlgItemMeasurementLong(dialog, kCategoryEntryOffsetField, editedCategory.GetVertOffsetEntry(), kUnitCurrent);
        // Chooses the offset fields and labels to show, from the alignment just selected.
        OnVertAlignChanged();
    }
    // A stored list number below 1 has no item, so it shows as the first list.
    if (usesList)
        staffListCombo.SetSel(std::max<int>(editedCategory.GetStaffList(), 1));
    UpdatePositionPictures();
}

int16_t CategoryDesignerDlg::CurrentFontKind() const
{
    // The tab carries its font's kind, so that a category without some of
    // the fonts still edits the font its selected tab names.
    HWND tabs = ::GetDlgItem(GetSafeHwnd(), kCategoryFontTabs);
    const int index = tabs ? int(::SendMessageA(tabs, TCM_GETCURSEL, 0, 0)) : -1;
    TCITEMA tab{};
    tab.mask = TCIF_PARAM;
    // Without a tab control, a selected tab or a readable item, the kind is derived from the bare
    // index, and -1 then means the text font.
    if (index < 0 || !::SendMessageA(tabs, TCM_GETITEMA, WPARAM(index), LPARAM(&tab)))
        return FontTabToFontKind(index);
    return int16_t(tab.lParam);
}

void CategoryDesignerDlg::ShowFontTab()
{
    HWND dialog = GetSafeHwnd();
    HWND tabs = ::GetDlgItem(dialog, kCategoryFontTabs);
    int index = tabs ? int(::SendMessageA(tabs, TCM_GETCURSEL, 0, 0)) : 0;
    // The order of these tests matters, since one can lead into the next. For a category with only
    // a text font, index 2 falls to 1 and then to 0.
    if (index == 2 && !editedCategory.GetUsesNumberFont())
        index = 1;
    if (index == 1 && !editedCategory.GetUsesMusicFont())
        index = 0;
    if (index < 0)
        index = 0;
    if (tabs) {
        ::SendMessageA(tabs, TCM_DELETEALLITEMS, 0, 0);
        struct {
            bool set;
            int text;
            int16_t kind;
        } const fonts[] = {
            {editedCategory.GetUsesTextFont(), kCategoryTextFontTab, kMarkingCategoryTextFontKind},
            {editedCategory.GetUsesMusicFont(), kCategoryMusicFontTab, kMarkingCategoryMusicFontKind},
            {editedCategory.GetUsesNumberFont(), kCategoryNumberFontTab, kMarkingCategoryNumberFontKind},
        };
        for (int position = 0; position < 3; ++position) {
            if (!fonts[position].set)
                continue;
            char label[128] = "";
            LoadResString(fonts[position].text, label, int(sizeof label));
            TCITEMA tab{};
            tab.mask = TCIF_TEXT | TCIF_PARAM;
            tab.pszText = label;
            tab.lParam = fonts[position].kind;
            ::SendMessageA(tabs, TCM_INSERTITEMA, WPARAM(position), LPARAM(&tab));
        }
        // With fewer tabs than fonts the remembered index may lie past the
        // last tab: the last one is shown then.
        const int count = int(::SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
        index = std::min(index, std::max(count - 1, 0));
        ::SendMessageA(tabs, TCM_SETCURSEL, WPARAM(index), 0);
    }
    // CurrentFontKind asks the tab control, so the font can be fetched only after the tabs are
    // rebuilt and one is selected.
    const FONTSPEC font = editedCategory.GetFont(CurrentFontKind());
    fontCombo.SelectFontNumber(font.fontId);
    sizeCombo.SelectNumberText(font.size);
    for (const CategoryEffectBox& box : kCategoryEffectBoxes)
        ::CheckDlgButton(dialog, box.item, (font.effects & box.bit) ? BST_CHECKED : BST_UNCHECKED);
    char name[65] = "";
    FontNumToName(font.fontId, name, int32_t(sizeof name), nullptr);
    SetSymbolPreviewFont(dialog, kCategoryFontPreview, font);
    SetSymbolPreviewText(dialog, kCategoryFontPreview, name);
    // Hiding and showing the controls again makes them repaint with the new values and leaves them
    // all visible, whatever their state before.
    for (int item : kCategoryFontControls)
        ShowItemKeepEnabledIf(item, false);
    for (int item : kCategoryFontControls)
        ShowItemKeepEnabledIf(item, true);
}

void CategoryDesignerDlg::OnFontChanged()
{
    const int16_t kind = CurrentFontKind();
    // Starting from the stored font keeps what these controls do not cover, such as its size.
    FONTSPEC font = editedCategory.GetFont(kind);
    const int16_t family = fontCombo.GetSelFontNumber();
    if (family >= 0)
        font.fontId = family;
    // Each box sets or clears just its own bit: with effects 0x03 and the italic box unchecked,
    // 0x01 remains. Bits without a box are kept.
    for (const CategoryEffectBox& box : kCategoryEffectBoxes)
        font.effects = IsItemChecked(box.item) ? uint16_t(font.effects | box.bit) : uint16_t(font.effects & ~box.bit);
    editedCategory.SetFont(font, kind);
    ShowFontTab();
}

void CategoryDesignerDlg::OnFontSizeChosen()
{
    const int16_t kind = CurrentFontKind();
    FONTSPEC font = editedCategory.GetFont(kind);
    bool fixedSize = IsItemChecked(kCategoryFixedSizeCheck);
    const int16_t size = sizeCombo.GetSelSize(fixedSize, font.size);
    // Without a usable size the font keeps its present one. Of the effects only the fixed size bit
    // 0x40 is written here.
    if (size > 0)
        font.size = size;
    font.effects = fixedSize ? uint16_t(font.effects | 0x40) : uint16_t(font.effects & ~0x40);
    editedCategory.SetFont(font, kind);
    ShowFontTab();
}

// Editing an offset, the justification or the horizontal position does not touch the working copy,
// so this is the only way those values get into it. It must run while `editedCategory` is still
// the category the controls show.
void CategoryDesignerDlg::StorePlacementControls()
{
    // The controls show a category's placement only when it has one; a
    // category without one must not take over what another one showed.
    if (!editedCategory.GetUsesPlacement())
        return;
    HWND dialog = GetSafeHwnd();
    editedCategory.SetJustification(int16_t(justifyCombo.GetSel() - 1));
    editedCategory.SetHorzAlign(int16_t(horzCombo.GetSelValue()));
    editedCategory.SetHorzOffset(CategoryClampShort(GetDlgItemMeasurementLong(dialog, kCategoryHorzOffsetField, kUnitCurrent)));
    editedCategory.SetVertAlign(int16_t(vertCombo.GetSelValue()));
    editedCategory.SetVertOffsetEntry(CategoryClampShort(GetDlgItemMeasurementLong(dialog, kCategoryEntryOffsetField, kUnitCurrent)));
    editedCategory.SetVertOffsetBaseline(
        CategoryClampShort(GetDlgItemMeasurementLong(dialog, kCategoryBaselineOffsetField, kUnitCurrent)));
}

void CategoryDesignerDlg::OnVertAlignChanged()
{
    // The stored value decides, not the item number. Values 0 to 3 use the baseline offset field
    // alone, labelled as a staff offset for 2 and 3. Values 4 to 9 use the entry offset, and 8 and
    // 9 the baseline offset as well. Item 1 has value 2 and so shows the staff label; item 5 has
    // value 4 and shows the entry field only. Any other value leaves the fields as they are.
    const int32_t value = vertCombo.GetSelValue();
    if (value >= 0 && value <= 3) {
        ShowItemKeepEnabledIf(kCategoryEntryOffsetField, false);
        ShowItemKeepEnabledIf(kCategoryEntryOffsetLabel, false);
        ShowItemKeepEnabledIf(kCategoryBaselineOffsetField, true);
        const bool staffLabel = value == 2 || value == 3;
        ShowItemKeepEnabledIf(kCategoryStaffOffsetLabel, staffLabel);
        ShowItemKeepEnabledIf(kCategoryBaselineOffsetLabel, !staffLabel);
    } else if (value >= 4 && value <= 9) {
        ShowItemKeepEnabledIf(kCategoryEntryOffsetField, true);
        ShowItemKeepEnabledIf(kCategoryEntryOffsetLabel, true);
        ShowItemKeepEnabledIf(kCategoryStaffOffsetLabel, false);
        const bool baseline = value == 8 || value == 9;
        ShowItemKeepEnabledIf(kCategoryBaselineOffsetField, baseline);
        ShowItemKeepEnabledIf(kCategoryBaselineOffsetLabel, baseline);
    }
    UpdatePositionPictures();
}

void CategoryDesignerDlg::UpdatePositionPictures()
{
    // The pictures follow the combos' item numbers, not the stored placement values. Going through
    // the full range each time hides the previous picture without having to remember it.
    g_categoryPictureJustify = justifyCombo.GetSel();
    g_categoryPictureHorz = horzCombo.GetSel();
    g_categoryPictureVert = vertCombo.GetSel();
    const int horzPicture = CategoryHorzPictureId(g_categoryPictureJustify, g_categoryPictureHorz);
    for (int picture = kFirstHorzPositionPicture; picture <= kLastHorzPositionPicture; ++picture)
        ShowItemKeepEnabledIf(picture, picture == horzPicture);
    const int vertPicture = CategoryVertPictureId(g_categoryPictureVert);
    for (int picture = kFirstVertPositionPicture; picture <= kLastVertPositionPicture; ++picture)
        ShowItemKeepEnabledIf(picture, picture == vertPicture);
}

void CategoryDesignerDlg::OnBreakMultimeasureRestClicked()
{
    editedCategory.SetBreakMultimeasureRest(IsItemChecked(kCategoryBreakRestCheck));
}

void CategoryDesignerDlg::OnStaffListChosen()
{
    // The category keeps the new list in the working copy until it is saved, but the assignments
    // below are rewritten at once, from that copy.
    editedCategory.SetStaffList(int16_t(staffListCombo.GetSel()));
    int16_t measure = 0;
    int16_t index = 0;
    // The search moves `measure` and `index` on itself, so skipping an assignment that fails to
    // load or belongs elsewhere still makes progress.
    while (FindMeasExprAssign(measure, index)) {
        MEASEXPRASSIGN assign;
        if (!assign.Load(measure, index) || !CategoryOwnsAssignment(assign, editedCategory.GetId()))
            continue;
        ApplyCategoryStaffList(assign, editedCategory, measure);
        assign.Save(measure, index);
    }
}

void CategoryDesignerDlg::OnStaffListSetup()
{
    StaffListSetupDlg setup(this);
    setup.initialList = staffListCombo.GetSel();
    setup.DoModal();
    // The setup dialog can change what the lists contain, so the names are collected again before
    // its chosen list is selected.
    FillStaffListNames();
    staffListCombo.SetSel(int(setup.chosenList));
}

void CategoryDesignerDlg::OnNewCategory()
{
    MarkingCategory selected;
    if (!categoryList.LoadSelected(selected))
        return;
    StorePlacementControls();
    if (editedCategory.GetId() > 0)
        editedCategory.Save(0);
    MarkingCategory created;
    // Loaded again after the save above, so the copy includes edits that `selected`, read earlier,
    // may not have.
    created.Load(selected.GetId());
    created.SetUserCreated(true);
    NewCategoryDlg nameDialog;
    nameDialog.SetName(ProposeCategoryCopyName(selected.GetName()));
    // Cancelling the name creates nothing, but the edits saved above stay in the records.
    if (nameDialog.DoModal() != IDOK)
        return;
    created.SetName(nameDialog.GetName().GetText());
    // The new category is written under a fresh id; an answer of 0 or less means it was not
    // stored, and the list is left alone.
    const int16_t newId = created.Save(NewMarkingCategoryID());
    if (newId <= 0)
        return;
    categoryList.Refill();
    categoryList.SelectID(newId);
    currentCategoryId = uint16_t(categoryList.GetSelectedID());
    // Replaced before ShowSelectedCategory, whose saving step works on whatever `editedCategory`
    // holds.
    editedCategory = created;
    ShowSelectedCategory();
}

void CategoryDesignerDlg::OnRenameCategory()
{
    MarkingCategory selected;
    if (!categoryList.LoadSelected(selected) || !selected.UserCreated())
        return;
    NewCategoryDlg nameDialog;
    nameDialog.SetName(selected.GetName());
    if (nameDialog.DoModal() != IDOK)
        return;
    selected.SetName(nameDialog.GetName().GetText());
    selected.Save(0);
    // The list shows names, so it is rebuilt after a rename, and the category is found again by
    // its id because its position may have changed.
    categoryList.Refill();
    categoryList.SelectID(selected.GetId());
    editedCategory = selected;
    ShowSelectedCategory();
}

void CategoryDesignerDlg::OnDeleteCategory()
{
    MarkingCategory deleted;
    if (!categoryList.LoadSelected(deleted))
        return;
    const int selectedIndex = categoryList.GetSelIndex();
    const int16_t deletedId = deleted.GetId();
    MarkingCategory replacement;
    // The deleted category's type number is used as the id of the category that takes over:
    // expressions of a deleted category of type 3 go to category 3.
    replacement.Load(deleted.GetCategoryType());

    // Expressions are moved while the old category still exists, and each is brought in line with
    // the replacement before it is saved. Removing the category first would leave expressions
    // naming an id that is gone.
    for (uint16_t id = 0; FindTextExprDefID(id);) {
        TextExpression expression;
        if (!expression.Load(id) || GetExprCategoryID(expression) != deletedId)
            continue;
        SetExprCategory(expression, uint16_t(replacement.GetId()), false);
        replacement.UpdateTextExpression(expression);
        expression.SaveCurrent();
    }
    // Shape expressions have their own definitions and ids, so they need a pass of their own.
    for (uint16_t id = 0; FindShapeExprDefID(id);) {
        ShapeExpression expression;
        if (!expression.Load(id) || GetExprCategoryID(expression) != deletedId)
            continue;
        SetExprCategory(expression, uint16_t(replacement.GetId()), false);
        replacement.UpdateShapeExpression(expression);
        expression.Save(id);
    }
    DeleteMarkingCategory(deletedId);

    categoryList.Refill();
    categoryList.ClearSelection();
    // Selects the entry above the deleted one, or the first if there was none above: index 4 gives
    // 3, and 0 stays 0.
    categoryList.SetSelIndex(std::max(selectedIndex - 1, 0));
    RedrawWindowNow(categoryList.GetControl(), true);
    // The deleted category is gone: nothing of it is to be saved.
    categoryList.LoadSelected(editedCategory);
    currentCategoryId = uint16_t(editedCategory.GetId());
    ShowSelectedCategory();
}

void CategoryDesignerDlg::OnOK()
{
    // The order matters: placement goes into the working copy, the copy into its record, and only
    // then are the assignments updated. The undo edit ends after all of these writes, so one undo
    // takes them back together, and the views are refreshed last.
    StorePlacementControls();
    ShowSelectedCategory();
    UpdateAllExprAssigns();
    SCStavioDialog::OnOK();
    EndUndoEdit(1, 0);
    UpdateDocumentViews(0);
}

void CategoryDesignerDlg::OnCancel()
{
    SCStavioDialog::OnCancel();
    // Switching categories, choosing a staff list, and creating, renaming or deleting may already
    // have written records, so closing the window alone would not undo them.
    CancelUndoEdit();
}

BOOL CategoryDesignerDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (item) {
    case kCategoryListItem:
        if (code == LBN_SELCHANGE)
            OnCategorySelected();
        return TRUE;
    case kCategoryFontCombo:
        // The font and size combos act on CBN_SELENDOK, sent when a choice is accepted, so moving
        // through an open list does not yet change the font.
        if (code == CBN_SELENDOK)
            OnFontChanged();
        return TRUE;
    case kCategorySizeCombo:
        if (code == CBN_SELENDOK)
            OnFontSizeChosen();
        return TRUE;
    case kCategoryFixedSizeCheck:
    case kCategoryBoldCheck:
    case kCategoryItalicCheck:
    case kCategoryUnderlineCheck:
    case kCategoryHiddenCheck:
        if (code == BN_CLICKED)
            OnFontChanged();
        return TRUE;
    case kCategoryJustifyCombo:
    case kCategoryHorzCombo:
        if (code == CBN_SELCHANGE)
            UpdatePositionPictures();
        return TRUE;
    case kCategoryVertCombo:
        if (code == CBN_SELCHANGE)
            OnVertAlignChanged();
        return TRUE;
    case kCategoryBreakRestCheck:
        if (code == BN_CLICKED)
            OnBreakMultimeasureRestClicked();
        return TRUE;
    case kCategoryStaffListCombo:
        if (code == CBN_SELCHANGE)
            OnStaffListChosen();
        return TRUE;
    default:
        break;
    }
    // These buttons are handled apart from the controls above because they all need the same click
    // code. Whatever is not matched, OK and Cancel included, goes to the base class.
    if (code == BN_CLICKED) {
        switch (item) {
        case kCategoryStaffListSetupButton: OnStaffListSetup(); return TRUE;
        case kCategoryNewButton: OnNewCategory(); return TRUE;
        case kCategoryRenameButton: OnRenameCategory(); return TRUE;
        case kCategoryDeleteButton: OnDeleteCategory(); return TRUE;
        default: break;
        }
    }
    return SCStavioDialog::OnCommand(wParam, lParam);
}

LRESULT CategoryDesignerDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A new font tab shows its font.
    if (message == WM_NOTIFY && lParam) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == UINT_PTR(kCategoryFontTabs) && header->code == TCN_SELCHANGE) {
            // ShowFontTab rebuilds the tabs and selects one by message, which sends no
            // TCN_SELCHANGE, so this does not call itself again.
            ShowFontTab();
            return 0;
        }
    }
    return SCStavioDialog::WindowProc(message, wParam, lParam);
}

void RunCategoryDesigner()
{
    CategoryDesignerDlg designer;
    designer.DoModal();
}
