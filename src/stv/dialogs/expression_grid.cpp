/*
 * Runs the dialog in which expressions are picked from a grid and moved, reset, duplicated,
 * deleted, edited or bound to metatool keys. Two lists work together: order holds the expressions
 * of every category in their stored order, while items holds those the grid shows under the
 * current category, with the bits of selected running parallel to items. Combo notifications
 * arrive in PreFilterMessage, and other commands in HandleCommand. Grid indexes do not survive a
 * rebuild, so selections are carried across as items and found again. Bulk changes to definitions
 * run inside one undo edit, which is cancelled when nothing changed.
 */
#include "stv/dialogs/expression_grid.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "stv/markingtools/expression_copying.h"
#include "stv/markingtools/expression_region.h"
#include "stv/markingtools/expression_select_dialog.h"
#include "stv/markingtools/select_dialog_item_editing.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/services/view_services.h"
#include "velmar/settings/settings_access.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/show_staff_list.h"
#include "velmar/expressions/expression_assign_update.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/marking_category.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/metatools.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/tool_key_messages.h"
#include "win32/windows.h"

namespace {

// GetGridSize adds 4 to the zoom to get the columns, so this range gives 1 column at -3 and 8
// columns at 4.
constexpr int32_t kZoomMinimum = -3;
constexpr int32_t kZoomMaximum = 4;
// The inset of a shape expression in its cell.
constexpr int32_t kShapeCellInset = 6;

bool IsTextItem(const SelectionDialogItem& item)
{
    return item.tag == kTextExprDefTag;
}

// The definition words of an expression; false when it does not load.
bool LoadDefinitionWords(const SelectionDialogItem& item, ExprDefWords* words)
{
    // Text and shape definitions live under separate tags, so the tag decides which one an id is
    // loaded from. An item with neither tag counts as not loadable, and on each false return the
    // caller's words stay unwritten.
    if (IsTextItem(item)) {
        TextExprDef definition;
        if (!definition.Load(item.id))
            return false;
        *words = definition.Words();
        return true;
    }
    if (item.tag == kShapeExprDefTag) {
        ShapeExprDef definition;
        if (!definition.Load(item.id))
            return false;
        *words = definition.Words();
        return true;
    }
    return false;
}

std::string LoadText(int32_t id)
{
    // LoadStringA cuts the text to the buffer, so at most 255 characters come back. A string that
    // is not in the resources gives an empty result, which DescriptionOfCopy takes as "no suffix".
    char text[256] = {};
    if (LoadStringA(ResourceLibraryHandle, UINT(id), text, int(sizeof text)) <= 0)
        return std::string();
    return text;
}

// The stored category an expression belongs to; 0 when it does not load.
int16_t CategoryOf(const SelectionDialogItem& item)
{
    ExprDefWords words;
    return LoadDefinitionWords(item, &words) ? GetExprCategoryID(words) : 0;
}

// The description with the copy suffix at its end, inside the length a
// description keeps; one that already ends in the suffix stays as it is.
std::string DescriptionOfCopy(const std::string& description, const std::string& suffix)
{
    if (suffix.empty())
        return description;
    const size_t at = description.find(suffix);
    if (at != std::string::npos && at + suffix.size() == description.size())
        return description;
    std::string kept = description;
    const size_t limit = size_t(kExprDescriptionChars);
    // The 1 is the space before the suffix. With a limit of 20 and a suffix of 4 characters, a
    // description of 18 is cut to 15, and 15 + 1 + 4 fills the limit exactly. A suffix that leaves
    // no room cuts the description to nothing instead of letting the unsigned subtraction wrap.
    if (kept.size() + 1 + suffix.size() > limit)
        kept.resize(limit > suffix.size() + 1 ? limit - suffix.size() - 1 : 0);
    return kept + " " + suffix;
}


}  // namespace

ExprSelectDialog::ExprSelectDialog(const SelectionDialogItem& initial, bool single, int16_t designer,
                                   bool allowStaffList)
    : SelectDialog(initial, single), designerValue(designer), staffAssignment(allowStaffList)
{
}

ExprSelectDialog::ExprSelectDialog(HWND parent, const SelectionDialogItem& initial, bool single, int16_t designer,
                                   bool allowStaffList)
    : SelectDialog(parent, kExprSelectTitle, kExprSelectKind, initial, single), designerValue(designer),
      staffAssignment(allowStaffList)
{
}

// Builds the order once, on whichever of Init or BuildItemList comes first. Later inserts, swaps
// and removals are made in place, so building again here would lose those not yet saved; code that
// wants a fresh order clears and builds it itself.
void ExprSelectDialog::EnsureOrder()
{
    if (orderBuilt)
        return;
    order.BuildExpressionItems();
    orderBuilt = true;
}

// The argument is ignored: the order is stored whatever its value.
void ExprSelectDialog::OnClose(bool)
{
    order.SaveExpressionItems(false);
}

void ExprSelectDialog::SetupZoomRange()
{
    zoomMinimum = kZoomMinimum;
    zoomMaximum = kZoomMaximum;
    // The stored setting may lie outside the range, so it is clamped before GetGridSize uses it.
    zoom = std::clamp(LoadZoomSetting(), zoomMinimum, zoomMaximum);
}

void ExprSelectDialog::Init(HWND dialog, bool restoreZoom)
{
    // The base is told not to restore the zoom, because that happens below, after the category is
    // known and the list is rebuilt.
    SelectDialog::Init(dialog, false);
    EnsureOrder();
    if (restoreZoom) {
        // The category has to be set before the list is rebuilt, since BuildItemList filters by
        // it.
        category = CategoryAtOpening();
        Rebuild();
        SetZoom(LoadZoomSetting());
    }
    // The combo preselects the entry that matches category, so it is filled only after the
    // category is settled.
    FillCategoryCombo();
    FillMoveAndResetCombos();
    Refresh();
    DestroyDlgItem(dialog, kSelectDelete);
}

uint16_t ExprSelectDialog::CategoryAtOpening() const
{
    // A missing setting reads as 0, which fails the test below and leaves all categories shown.
    // The same happens for a stored category that no longer exists.
    const int32_t stored = GetSettingInt(SettingOfKey(kExprCategorySettingKey), 0);
    uint16_t shown = kAllMarkingCategories;
    if (stored > 0 && stored < kAllMarkingCategories && MarkingCategoryExists(int16_t(stored)))
        shown = uint16_t(stored);
    // A filtered grid must contain the expression the dialog opens with. With category 3 stored
    // and a selected expression of category 5, the grid opens on 5. An expression that does not
    // load reports 0 and leaves the stored category in force.
    if (shown != kAllMarkingCategories && SelectionDialogItem::IsExpression(selection)) {
        const int16_t own = CategoryOf(selection);
        if (own > 0 && own != int16_t(shown))
            shown = uint16_t(own);
    }
    return shown;
}

// The entry for all categories comes first, and FillMoveAndResetCombos relies on that when it
// replaces the front entry. The walk starts from id 0, and a category whose record does not load
// is left out.
std::vector<ExprSelectDialog::CategoryChoice> ExprSelectDialog::CategoryChoices() const
{
    std::vector<CategoryChoice> choices;
    choices.push_back(CategoryChoice{kAllMarkingCategories, LoadText(kExprAllCategoriesString)});
    int16_t id = 0;
    while (FindMarkingCategory(id)) {
        MarkingCategory record;
        if (record.Load(id))
            choices.push_back(CategoryChoice{uint16_t(id), record.GetName().GetText()});
    }
    return choices;
}

void ExprSelectDialog::FillCategoryCombo()
{
    if (!window || !GetDlgItem(window, kExprSelectCategoryCombo))
        return;
    SendDlgItemMessageA(window, kExprSelectCategoryCombo, CB_RESETCONTENT, 0, 0);
    int32_t shownAt = 0;
    for (const CategoryChoice& choice : CategoryChoices()) {
        // The index returned here is where the entry really landed, which in a sorting combo need
        // not be the order of adding. The item data and the preselection therefore use it and not
        // a counter. Negative values are the combo's error results.
        const LRESULT at =
            SendDlgItemMessageA(window, kExprSelectCategoryCombo, CB_ADDSTRING, 0, LPARAM(choice.name.c_str()));
        if (at < 0)
            continue;
        // The category travels as item data, so the selection handler can read it back without
        // comparing names.
        SendDlgItemMessageA(window, kExprSelectCategoryCombo, CB_SETITEMDATA, WPARAM(at), LPARAM(choice.category));
        if (choice.category == category)
            shownAt = int32_t(at);
    }
    SendDlgItemMessageA(window, kExprSelectCategoryCombo, CB_SETCURSEL, WPARAM(shownAt), 0);
}

void ExprSelectDialog::FillMoveAndResetCombos()
{
    if (!window)
        return;
    if (GetDlgItem(window, kExprSelectMoveCombo)) {
        SendDlgItemMessageA(window, kExprSelectMoveCombo, CB_RESETCONTENT, 0, 0);
        // The first entry names the combo; the categories follow it.
        std::vector<CategoryChoice> choices = CategoryChoices();
        // The caption replaces the entry for all categories, which is no possible target of a
        // move. PreFilterMessage accordingly ignores index 0 of this combo.
        choices.front() = CategoryChoice{kAllMarkingCategories, LoadText(kExprMoveComboString)};
        for (const CategoryChoice& choice : choices) {
            const LRESULT at =
                SendDlgItemMessageA(window, kExprSelectMoveCombo, CB_ADDSTRING, 0, LPARAM(choice.name.c_str()));
            if (at >= 0)
                SendDlgItemMessageA(window, kExprSelectMoveCombo, CB_SETITEMDATA, WPARAM(at), LPARAM(choice.category));
        }
        SendDlgItemMessageA(window, kExprSelectMoveCombo, CB_SETCURSEL, 0, 0);
    }
    if (GetDlgItem(window, kExprSelectResetCombo)) {
        FillComboFromStrings(window, kExprSelectResetCombo, kExprResetComboStrings);
        SetComboSel(window, kExprSelectResetCombo, 1);
    }
}

// Returns the selected expressions as copies of tag and id, not as indexes, so callers can still
// use them after the grid was rebuilt.
std::vector<SelectionDialogItem> ExprSelectDialog::SelectedExpressions() const
{
    std::vector<SelectionDialogItem> chosen;
    for (int32_t i = 0; i < selected.GetBitCount(); ++i) {
        const SelectionDialogItem item = GetItemAt(i);
        if (selected.Test(i) && SelectionDialogItem::IsExpression(item) && item.id != kNoSelectionItem)
            chosen.push_back(item);
    }
    return chosen;
}

namespace {

// The expression moved into the category: its category word names the
// category (a miscellaneous one's following bits are dropped), and it
// takes what the category gives.
bool MoveExpression(const SelectionDialogItem& item, const MarkingCategory& target)
{
    // One generic lambda serves both expression types, which share the category word and Load but
    // have no common handling here. It changes the expression in memory only; the caller saves it
    // after the category's update.
    const auto move = [&](auto& expression) {
        if (!expression.Load(item.id))
            return false;
        // The old category must be read before the category word is overwritten below, as its type
        // decides whether the following bits are kept.
        const MarkingCategory old(GetExprCategoryID(expression.Words()));
        uint16_t follows = uint16_t(expression.category & (kExprCategoryFonts | kExprCategoryPlacement));
        if (old.GetCategoryType() == kMarkingCategoryMiscellaneous)
            follows = 0;
        expression.category = uint16_t(follows | (uint16_t(target.GetId()) & kExprCategoryIdMask));
        return true;
    };
    if (IsTextItem(item)) {
        TextExpression expression;
        if (!move(expression))
            return false;
        target.UpdateTextExpression(expression);
        return expression.Save(item.id);
    }
    ShapeExpression expression;
    if (!move(expression))
        return false;
    target.UpdateShapeExpression(expression);
    return expression.Save(item.id);
}

// The expression follows its category's positioning, fonts or both again.
bool ResetExpression(const SelectionDialogItem& item, uint16_t followBits)
{
    const auto reset = [&](auto& expression) {
        if (!expression.Load(item.id))
            return false;
        // The bits are added, never removed: resetting the fonts leaves an expression that already
        // follows the positioning doing so. They are set before the category's update is run on
        // the expression, so the update sees them.
        expression.category = uint16_t(expression.category | followBits);
        // If the category no longer exists, the caller returns before Save, and the bits set above
        // are dropped with the local copy.
        return MarkingCategoryExists(GetExprCategoryID(expression.Words()));
    };
    if (IsTextItem(item)) {
        TextExpression expression;
        if (!reset(expression))
            return false;
        MarkingCategory(GetExprCategoryID(expression.Words())).UpdateTextExpression(expression);
        return expression.Save(item.id);
    }
    ShapeExpression expression;
    if (!reset(expression))
        return false;
    MarkingCategory(GetExprCategoryID(expression.Words())).UpdateShapeExpression(expression);
    return expression.Save(item.id);
}

}  // namespace

// Moves the selected expressions after the user has agreed. The question comes before the undo
// edit is opened, so answering No leaves nothing to cancel. The result is true as soon as one
// expression was moved, even if others failed.
bool ExprSelectDialog::MoveSelectedToCategory(int16_t target)
{
    const std::vector<SelectionDialogItem> chosen = SelectedExpressions();
    if (chosen.empty() || target <= 0 || !MarkingCategoryExists(target))
        return false;
    const MarkingCategory category(target);
    if (StvMessageBox(window, MB_YESNO | MB_ICONQUESTION, kExprMoveQuestion) != IDYES)
        return false;
    StartUndoEdit(kExprMoveUndoId, 0, 0, nullptr, 0, nullptr);
    bool moved = false;
    // The call stands left of the || on purpose: the other way round, the first success would
    // short-circuit the remaining moves.
    for (const SelectionDialogItem& item : chosen)
        moved = MoveExpression(item, category) || moved;
    if (!moved) {
        CancelUndoEdit();
        return false;
    }
    // The assignments are updated before the undo edit is closed, so that their changes belong to
    // the same undo step as the moved definitions.
    UpdateAllExprAssigns();
    EndUndoEdit(0, 0);
    changed = true;
    // The local category is the target record, hence the explicit this. When all categories are
    // shown the moved expressions stay in the grid, so it needs no new filter.
    if (this->category != kAllMarkingCategories) {
        // The grid shows where they went, with them selected.
        this->category = uint16_t(target);
        FillCategoryCombo();
        Rebuild();
        selection = chosen.front();
        Layout();
        // The rebuild gave the cells new indexes, so each moved expression is looked up again. One
        // whose move failed is not in the target category, is not found, and is skipped.
        for (const SelectionDialogItem& item : chosen) {
            const int32_t at = FindItem(item);
            if (at >= 0)
                selected.Set(at);
        }
        SetSettingInt(SettingOfKey(kExprCategorySettingKey), int32_t(target));
    }
    RepaintGrid();
    Refresh();
    return true;
}

bool ExprSelectDialog::ResetSelectedToCategory(int32_t choice)
{
    // Choosing both sets the two bits together; a choice that matches none of the three leaves 0,
    // and the method returns before any undo edit is opened.
    uint16_t followBits = 0;
    if (choice == kExprResetPositioning || choice == kExprResetBoth)
        followBits |= kExprCategoryPlacement;
    if (choice == kExprResetFonts || choice == kExprResetBoth)
        followBits |= kExprCategoryFonts;
    const std::vector<SelectionDialogItem> chosen = SelectedExpressions();
    if (followBits == 0 || chosen.empty())
        return false;
    StartUndoEdit(kExprResetUndoId, 0, 0, nullptr, 0, nullptr);
    bool reset = false;
    for (const SelectionDialogItem& item : chosen)
        reset = ResetExpression(item, followBits) || reset;
    if (!reset) {
        CancelUndoEdit();
        return false;
    }
    UpdateAllExprAssigns();
    EndUndoEdit(0, 0);
    changed = true;
    RepaintGrid();
    Refresh();
    return true;
}

// Switches the filter while keeping as much of the selection as the new category still shows. The
// chosen items are copied out first, because after Rebuild the old indexes name other cells.
void ExprSelectDialog::ShowCategory(uint16_t shown)
{
    std::vector<SelectionDialogItem> kept;
    for (int32_t i = 0; i < selected.GetBitCount(); ++i) {
        if (selected.Test(i))
            kept.push_back(GetItemAt(i));
    }
    category = shown;
    Rebuild();
    currentIndex = -1;
    for (const SelectionDialogItem& item : kept) {
        const int32_t at = FindItem(item);
        if (at < 0)
            continue;
        selected.Set(at);
        // The first kept item that is still shown becomes the current one; the others are only
        // marked selected.
        if (currentIndex < 0) {
            currentIndex = at;
            selection = item;
        }
    }
    // If none of the former items is shown, the first cell is taken. In an empty grid currentIndex
    // stays at -1, which is why EnsureVisible is guarded below.
    if (currentIndex < 0 && GetItemCount() > 0) {
        selected.Set(0);
        currentIndex = 0;
        selection = GetItemAt(0);
    }
    Layout();
    if (currentIndex >= 0)
        EnsureVisible(currentIndex);
    RepaintGrid();
    Refresh();
    SetSettingInt(SettingOfKey(kExprCategorySettingKey), int32_t(shown));
}

// Takes the notifications of the three combos before the rest of the dialog sees them: 1 means
// handled, 0 passes the message on. Notifications other than a changed selection are swallowed
// without effect.
INT_PTR ExprSelectDialog::PreFilterMessage(UINT message, WPARAM wParam, LPARAM)
{
    if (message != WM_COMMAND)
        return 0;
    if (LOWORD(wParam) == kExprSelectMoveCombo || LOWORD(wParam) == kExprSelectResetCombo) {
        if (HIWORD(wParam) == CBN_SELCHANGE && window) {
            const int control = LOWORD(wParam);
            const int32_t at = int32_t(SendDlgItemMessageA(window, control, CB_GETCURSEL, 0, 0));
            if (control == kExprSelectMoveCombo) {
                const LRESULT data = at >= 0 ? SendDlgItemMessageA(window, control, CB_GETITEMDATA, WPARAM(at), 0) : 0;
                if (at > 0)
                    MoveSelectedToCategory(int16_t(data));
                // Both combos act as command menus, so they go back to their resting entry after
                // each use, whether or not the command was carried out. CB_SETCURSEL sends no
                // CBN_SELCHANGE, so this does not re-enter the handler.
                SendDlgItemMessageA(window, control, CB_SETCURSEL, 0, 0);
            } else {
                // The combo index counts from 0 and the reset choices from 1, so the first entry
                // becomes choice 1.
                ResetSelectedToCategory(at + 1);
                SetComboSel(window, control, 1);
            }
        }
        return 1;
    }
    if (LOWORD(wParam) != kExprSelectCategoryCombo)
        return 0;
    if (HIWORD(wParam) == CBN_SELCHANGE && window) {
        const LRESULT at = SendDlgItemMessageA(window, kExprSelectCategoryCombo, CB_GETCURSEL, 0, 0);
        if (at >= 0) {
            const LRESULT data = SendDlgItemMessageA(window, kExprSelectCategoryCombo, CB_GETITEMDATA, WPARAM(at), 0);
            ShowCategory(uint16_t(data));
        }
    }
    return 1;
}

void ExprSelectDialog::GetGridSize(int16_t* outRows, int16_t* outColumns)
{
    // Rows are half an inch high at zoom 0. At 96 pixels per inch a quarter inch is 24 pixels, so
    // a client height of 480 gives 480 / 24 / 2 = 10 rows and 4 columns; zoom 2 makes it 12 by 6.
    // The lower bounds of 1 prevent a division by zero and an empty grid.
    const int32_t quarterInch = std::max(1, ScreenPixelsPerInch() / 4);
    *outRows = int16_t(std::max(1, clientHeight / quarterInch / 2 + zoom));
    *outColumns = int16_t(std::max(1, zoom + 4));
}

bool ExprSelectDialog::IsItemValid(const SelectionDialogItem& item) const
{
    ExprDefWords words;
    return SelectionDialogItem::IsExpression(item) && LoadDefinitionWords(item, &words);
}

bool ExprSelectDialog::BuildItemList()
{
    EnsureOrder();
    for (int32_t i = 0; i < order.GetCount(); ++i) {
        const SelectionDialogItem entry = order[i];
        ExprDefWords words;
        const bool loads = LoadDefinitionWords(entry, &words);
        // A definition that does not load has no known category, so it appears only when all
        // categories are shown.
        if (category != kAllMarkingCategories && (!loads || GetExprCategoryID(words) != int16_t(category)))
            continue;
        // Shapes without the listed flag stay hidden under every category, including the view of
        // all of them.
        if (loads && entry.tag == kShapeExprDefTag && (words.flag & kShapeExprListed) == 0)
            continue;
        items.Add(entry);
    }
    return items.GetCount() > 0;
}

int32_t ExprSelectDialog::FindItem(const SelectionDialogItem& item) const
{
    for (int32_t i = 0; i < items.GetCount(); ++i) {
        if (GetItemAt(i) == item)
            return i;
    }
    return -1;
}

// Puts a new item behind the cell at after, in the grid and in the order. The two positions are
// found separately, because a filtered grid leaves out items that the order holds.
void ExprSelectDialog::InsertItemSorted(const SelectionDialogItem& item, int32_t after)
{
    items.Add(item);
    // The selection bits run parallel to items, so each added item needs its own bit.
    selected.AppendBit(false);
    const SelectionDialogItem follows = GetItemAt(after);
    if (after < 0 || follows.id == kNoSelectionItem)
        return;
    const int32_t inOrder = order.FindItem(follows);
    if (inOrder >= 0)
        order.InsertItem(inOrder + 1, item);
    else
        order.AppendItem(item);
    // The new item moves from the end to its place by neighbour swaps, taking its selection bit
    // along. With A B C and X added behind index 0, X starts at 3, changes places with C and then
    // B, and the result is A X B C.
    for (int32_t at = items.GetCount() - 1; at > after + 1; --at) {
        std::swap(items[at], items[at - 1]);
        const bool upper = selected.Test(at);
        const bool lower = selected.Test(at - 1);
        if (upper)
            selected.Set(at - 1);
        else
            selected.Clear(at - 1);
        if (lower)
            selected.Set(at);
        else
            selected.Clear(at);
    }
}

void ExprSelectDialog::SwapItems(int32_t a, int32_t b)
{
    const SelectionDialogItem first = GetItemAt(a);
    const SelectionDialogItem second = GetItemAt(b);
    if (first.id != kNoSelectionItem && second.id != kNoSelectionItem) {
        std::swap(items[a], items[b]);
        // The order is given the two items and not a and b, which are grid indexes and differ from
        // the order's under a filter.
        order.SwapItems(first, second);
    }
    currentIndex = b;
}

void ExprSelectDialog::AfterMove()
{
    order.SaveExpressionItems(false);
}

bool ExprSelectDialog::DeleteItem(HWND owner, const SelectionDialogItem& item, bool* itemChanged, uint32_t* answer)
{
    // The position and the number of selected items are taken before the base deletes anything.
    const int32_t at = FindItem(item);
    const bool several = CountSelected(true) > 1;
    if (!SelectDialog::DeleteItem(owner, item, itemChanged, answer))
        return false;
    // The later definitions of the kind moved down one id.
    order.RemoveItem(item, true);
    if (several) {
        // With several selected, the grid list must stay usable for the next deletion, so it
        // follows the renumbering: after text expression 5 is deleted, text expression 7 becomes
        // 6. Shapes keep their ids, as each kind is numbered on its own.
        for (int32_t i = 0; i < items.GetCount(); ++i) {
            if (items[i].tag == item.tag && items[i].id > item.id)
                --items[i].id;
        }
        if (at >= 0)
            items.RemoveAt(at);
    }
    return true;
}

void ExprSelectDialog::AfterDelete(bool succeeded)
{
    if (succeeded) {
        order.SaveExpressionItems(false);
    } else {
        // After a failure the order in memory may already have lost or renumbered items, so it is
        // read again from what is stored.
        order.ClearItems();
        order.BuildExpressionItems();
    }
}

// The base makes the copy, and this adds the suffix to its description. A copy that cannot be
// loaded here keeps its description, and the duplication still counts as done.
bool ExprSelectDialog::DuplicateItem(const SelectionDialogItem& item, SelectionDialogItem* copy)
{
    if (!SelectDialog::DuplicateItem(item, copy))
        return false;
    const std::string suffix = LoadText(kExprDuplicateSuffix);
    if (IsTextItem(*copy)) {
        TextExpression expression;
        if (expression.Load(copy->id)) {
            expression.SetDescription(DescriptionOfCopy(expression.GetDescription(), suffix).c_str());
            expression.Save(copy->id);
        }
    } else {
        ShapeExpression expression;
        if (expression.Load(copy->id)) {
            expression.SetDescription(DescriptionOfCopy(expression.GetDescription(), suffix).c_str());
            expression.Save(copy->id);
        }
    }
    return true;
}

void ExprSelectDialog::AfterDuplicate()
{
    order.SaveExpressionItems(false);
}

bool ExprSelectDialog::EditItem(SelectionDialogItem* item, bool isNew)
{
    if (!item)
        return false;
    ExprDefinitionEditor editor;
    editor.category = CommonCategory();
    for (int32_t i = 0; i < items.GetCount(); ++i)
        editor.gridItems.Add(items[i]);
    for (int32_t i = 0; i < order.GetCount(); ++i)
        editor.allItems.Add(order[i]);
    // A new expression starts with id 0 and the tag the caller suggests, or as text if there is
    // none. The editor works on this local key, so the caller's item stays unchanged when editing
    // is given up.
    SelectionDialogItem key = isNew ? SelectionDialogItem{0, item->tag ? item->tag : kTextExprDefTag} : *item;
    if (!editor.EditItemDefinition(&key, isNew))
        return false;
    *item = key;
    // A definition that changed its kind renumbered others: the order is
    // made again from what is stored.
    order.ClearItems();
    order.BuildExpressionItems();
    if (order.FindItem(key) < 0)
        order.AppendItem(key);
    // A new expression joins the grid where the order puts it.
    Rebuild();
    changed = true;
    return true;
}

// Runs in two passes: metatools bound to the deleted expression are removed, then those bound to
// later ones are renumbered.
void ExprSelectDialog::RemoveItemReferences(const SelectionDialogItem& item, int32_t)
{
    const bool isText = IsTextItem(item);
    std::vector<uint16_t> bound;
    for (uint16_t key = FindExprMetatool(int16_t(item.id), isText, 0); key != 0;
         key = FindExprMetatool(int16_t(item.id), isText, key))
        bound.push_back(key);
    // The keys are collected first and deleted afterwards, because the search continues from the
    // last key found.
    for (uint16_t key : bound)
        DeleteExprMetatool(key);
    uint16_t key = 0;
    while (NextExprMetatoolKey(key)) {
        METADYNAM meta;
        // Word 0 holds the expression's id, and a nonzero word 1 marks a text expression. After
        // text expression 4 is deleted, a key for text 6 is saved as text 5, while keys for text 3
        // or shape 6 are passed over.
        if (!meta.Load(key) || (meta.words[1] != 0) != isText || meta.words[0] <= int16_t(item.id))
            continue;
        --meta.words[0];
        meta.Save(key);
    }
}

bool ExprSelectDialog::DrawItem(HDC dc, int32_t, const SelectionDialogItem& item, const RECT& cell)
{
    if (!SelectionDialogItem::IsExpression(item) || item.id == kNoSelectionItem)
        return false;
    RECT area = cell;
    if (!IsTextItem(item)) {
        area.left += kShapeCellInset;
        area.top += kShapeCellInset;
        area.right -= kShapeCellInset;
        area.bottom -= kShapeCellInset;
    }
    // The inset takes 12 pixels from a shape's cell in each direction, so a very small cell has no
    // area left. The drawing is then skipped, but the number label still appears.
    if (area.right > area.left && area.bottom > area.top)
        DrawExpressionInRect(dc, item.id, IsTextItem(item), area);
    DrawNumberLabel(dc, item.id, cell);
    return true;
}

bool ExprSelectDialog::OnKeyDown(uint32_t virtualKey)
{
    TM_KEYDOWN_DATA message;
    message.keyCode = virtualKey | kVirtualKeyCodeBit;
    const bool modified = (GetKeyState(VK_CONTROL) & 0x8000) != 0 || (GetKeyState(VK_MENU) & 0x8000) != 0;
    // The grid takes typed keys as metatool keys at once: there is no
    // other use for letters and digits here.
    const uint16_t key = modified ? 0 : MetatoolKeyFromMessage(message, true);
    if (key == 0)
        return SelectDialog::OnKeyDown(virtualKey);
    // A metatool key can name only one expression. With none or several selected nothing is
    // assigned, yet the key still counts as handled.
    if (CountSelected(true) == 1 && SelectionDialogItem::IsExpression(selection)) {
        const ExpressionReference reference{int16_t(selection.id), selection.tag};
        AssignExpressionMetatool(key, &reference);
        RepaintGrid();
    }
    return true;
}

// Under a filter this is the shown category itself; with all categories shown it is the category
// type the selected expressions share. Types 2 and 2 give 2, types 2 and 3 give 0. An expression
// that does not load counts as type 0, and an empty selection gives 0 as well, which disables the
// New button.
int16_t ExprSelectDialog::CommonCategory() const
{
    if (category != kAllMarkingCategories)
        return int16_t(category);
    int16_t common = 0;
    bool any = false;
    for (int32_t i = 0; i < selected.GetBitCount(); ++i) {
        if (!selected.Test(i))
            continue;
        ExprDefWords words;
        const int16_t type = LoadDefinitionWords(GetItemAt(i), &words) ? GetExprCategoryType(words) : 0;
        if (any && type != common)
            return 0;
        common = type;
        any = true;
    }
    return common;
}

void ExprSelectDialog::UpdateCategoryText()
{
    categoryText.clear();
    const int16_t common = CommonCategory();
    if (common > 0) {
        categoryText = MarkingCategory(common).GetName().GetText();
        categoryText += ": ";
        // The description follows only for a single selected expression; with several, the text
        // ends after the category's name and the colon.
        if (CountSelected(true) == 1) {
            if (IsTextItem(selection)) {
                TextExpression expression;
                if (expression.Load(selection.id))
                    categoryText += expression.GetDescription();
            } else {
                ShapeExpression expression;
                if (expression.Load(selection.id))
                    categoryText += expression.GetDescription();
            }
        }
    }
    if (window)
        SetDlgItemTextA(window, kExprSelectCategoryText, categoryText.c_str());
}

void ExprSelectDialog::Refresh()
{
    SelectDialog::Refresh();
    const int16_t common = CommonCategory();
    newEnabled = common != 0;
    std::string name;
    if (common != 0) {
        // The common value can be a category type, for which no record of that number need be
        // stored. The built-in name of the type then takes its place in the caption.
        MarkingCategory record;
        if (record.Load(common))
            name = std::string(record.GetName().GetText()).substr(0, size_t(kExprNewCaptionNameChars));
        else
            name = LoadText(MarkingCategoryTypeNameString(common));
    }
    newCaption = LoadText(kExprNewCaptionStart) + name + LoadText(kExprNewCaptionEnd);
    const int32_t n = CountSelected(true);
    const bool shapeSelection = selection.tag == kShapeExprDefTag;
    // The base's result is only narrowed here: a shape selection switches the two buttons off, but
    // nothing switches on what the base left disabled.
    buttons.edit = buttons.edit && !shapeSelection;
    buttons.duplicate = buttons.duplicate && !shapeSelection;
    staffListEnabled = false;
    // A staff list can be chosen for exactly one expression, and only if its category does not
    // bring a staff list of its own.
    if (staffAssignment && n == 1) {
        ExprDefWords words;
        if (LoadDefinitionWords(selection, &words)) {
            const MarkingCategory own(GetExprCategoryID(words));
            staffListEnabled = (own.GetRecord().flags & kMarkingCategoryUsesStaffList) == 0;
        }
    }
    if (window) {
        ShowButtons();
        EnableDlgItemIf(window, kSelectNew, newEnabled);
        SetDlgItemTextA(window, kSelectNew, newCaption.c_str());
        ShowDlgItemIf(window, kExprSelectStaffListButton, staffAssignment);
        EnableDlgItemIf(window, kExprSelectStaffListButton, staffListEnabled);
    }
    UpdateCategoryText();
}

// Turns a menu command into the staff list of the result and then closes the dialog as OK would.
// Dismissing the menu, or leaving the staves dialog without OK, returns false and keeps both the
// dialog and the former list.
bool ExprSelectDialog::ApplyStaffListCommand(int32_t command)
{
    switch (command) {
    case kExprStaffListDismissed: return false;
    case kExprStaffListAssign: {
        StartUndoEdit(kAssignStavesUndoId, 0, 0, nullptr, 0, nullptr);
        // The staves dialog works on a copy, so cancelling it leaves staffList as it was.
        int16_t list = staffList;
        if (RunAssignStavesDialog(&list) != IDOK) {
            CancelUndoEdit();
            return false;
        }
        EndUndoEdit(0, 0);
        staffList = list;
        break;
    }
    case kExprStaffListNone: staffList = kNoExprStaffList; break;
    case kExprStaffListAll: staffList = 0; break;
    default:
        // The stored lists follow the assign command by number, as ShowStaffListMenu added them:
        // the assign command plus 3 stands for list 3.
        if (command > kExprStaffListAssign)
            staffList = int16_t(command - kExprStaffListAssign);
        break;
    }
    return SelectDialog::HandleCommand(kSelectOk, false);
}

void ExprSelectDialog::ShowStaffListMenu()
{
    struct Entry {
        std::string name;
        int16_t number;
    };
    std::vector<Entry> lists;
    int16_t number = 0;
    while (ShowStaffList::NextListNum(SL_TYPE_EXPRESSION, number)) {
        const ShowStaffList list(SL_TYPE_EXPRESSION, number);
        std::string name;
        for (const char* c = list.GetName(); c && *c; ++c) {
            name += *c;
            // A menu takes a single ampersand as the mark of a shortcut letter, so each one is
            // doubled: "Winds & Brass" is passed as "Winds && Brass" and shows with one.
            if (*c == '&')
                name += '&';
        }
        lists.push_back(Entry{name, number});
    }
    // The sort ignores case and is stable, so lists with equal names stay in the order in which
    // they were found.
    std::stable_sort(lists.begin(), lists.end(), [](const Entry& a, const Entry& b) {
        return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
    });
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    AppendMenuA(menu, MF_STRING, kExprStaffListNone, LoadText(kExprStaffListNone).c_str());
    AppendMenuA(menu, MF_STRING, kExprStaffListAll, LoadText(kExprStaffListAll).c_str());
    AppendMenuA(menu, MF_STRING, kExprStaffListAssign, LoadText(kExprStaffListAssign).c_str());
    for (const Entry& entry : lists)
        AppendMenuA(menu, MF_STRING, UINT_PTR(kExprStaffListAssign + entry.number), entry.name.c_str());
    POINT at{0, 0};
    GetCursorPos(&at);
    // TPM_RETURNCMD makes the call return the chosen command instead of posting it. The result is
    // 0 when the menu is dismissed, which is mapped to the dismissed command below.
    const int32_t command =
        int32_t(TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RETURNCMD, int(at.x), int(at.y), 0, window, nullptr));
    DestroyMenu(menu);
    if (window)
        CheckDlgButton(window, kExprSelectStaffListButton, BST_UNCHECKED);
    ApplyStaffListCommand(command == 0 ? kExprStaffListDismissed : command);
}

bool ExprSelectDialog::HandleCommand(int32_t controlId, bool shiftDown)
{
    switch (controlId) {
    // The combos do their work in PreFilterMessage. Returning true here keeps their commands from
    // the base.
    case kExprSelectCategoryCombo: return true;
    case kExprSelectStaffListButton:
        if (staffAssignment)
            ShowStaffListMenu();
        return true;
    case kExprSelectResetCombo:
    case kExprSelectMoveCombo:
    case 46: return true;
    default: return SelectDialog::HandleCommand(controlId, shiftDown);
    }
}

// Passing staffList is what turns the staff list button on. The item and the staff list are
// written back only on OK, but changed is reported on cancel too, because definitions edited,
// moved or deleted in the dialog stay that way.
bool DoSelectionDialog(HWND parent, SelectionDialogItem* item, bool* changed, bool singleSelect,
                       int16_t designerValue, int16_t* staffList)
{
    if (!item)
        return false;
    ExprSelectDialog dialog(parent, *item, singleSelect, designerValue, staffList != nullptr);
    const bool ok = dialog.Run();
    if (ok) {
        *item = dialog.GetSelection();
        if (staffList)
            *staffList = dialog.GetChosenStaffList();
    }
    if (changed)
        *changed = dialog.WasChanged();
    return ok;
}

bool DoExprSelectCommand(HWND parent, SelectionDialogItem* item)
{
    if (!item)
        return false;
    // One undo edit spans the whole dialog. It is ended and not cancelled even when the dialog is,
    // since changes made to definitions meanwhile remain.
    StartUndoEdit(kExprSelectCommandUndoId, 0, 0, nullptr, 0, nullptr);
    bool changed = false;
    const bool ok = DoSelectionDialog(parent, item, &changed, true, -1, nullptr);
    EndUndoEdit(0, 0);
    if (changed)
        UpdateDocumentViews(kExprSelectViewsHint);
    return ok;
}
