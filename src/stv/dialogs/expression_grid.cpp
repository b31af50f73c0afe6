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
#include "velmar/db/undo_edit.h"
#include "velmar/entry/show_staff_list.h"
#include "velmar/expressions/expression_defs.h"
#include "velmar/expressions/marking_category.h"
#include "velmar/expressions/meas_expr_assign.h"
#include "velmar/expressions/metatools.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/dialog_items.h"
#include "velmar/util/tool_key_messages.h"
#include "win32/windows.h"

namespace {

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
    char text[256] = {};
    if (LoadStringA(ResourceLibraryHandle, UINT(id), text, int(sizeof text)) <= 0)
        return std::string();
    return text;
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

void ExprSelectDialog::EnsureOrder()
{
    if (orderBuilt)
        return;
    order.BuildExpressionItems();
    orderBuilt = true;
}

void ExprSelectDialog::OnClose(bool)
{
    order.SaveExpressionItems(false);
}

void ExprSelectDialog::SetupZoomRange()
{
    zoomMinimum = kZoomMinimum;
    zoomMaximum = kZoomMaximum;
    zoom = std::clamp(LoadZoomSetting(), zoomMinimum, zoomMaximum);
}

void ExprSelectDialog::Init(HWND dialog, bool restoreZoom)
{
    SelectDialog::Init(dialog, false);
    EnsureOrder();
    if (restoreZoom) {
        Rebuild();
        SetZoom(LoadZoomSetting());
    }
    Refresh();
    DestroyDlgItem(dialog, kSelectDelete);
}

void ExprSelectDialog::GetGridSize(int16_t* outRows, int16_t* outColumns)
{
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
        if (category != kAllMarkingCategories && (!loads || GetExprCategoryType(words) != int16_t(category)))
            continue;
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

void ExprSelectDialog::InsertItemSorted(const SelectionDialogItem& item, int32_t after)
{
    items.Add(item);
    selected.AppendBit(false);
    const SelectionDialogItem follows = GetItemAt(after);
    if (after < 0 || follows.id == kNoSelectionItem)
        return;
    const int32_t inOrder = order.FindItem(follows);
    if (inOrder >= 0)
        order.InsertItem(inOrder + 1, item);
    else
        order.AppendItem(item);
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
    const int32_t at = FindItem(item);
    const bool several = CountSelected(true) > 1;
    if (!SelectDialog::DeleteItem(owner, item, itemChanged, answer))
        return false;
    // The later definitions of the kind moved down one id.
    order.RemoveItem(item, true);
    if (several) {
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
        order.ClearItems();
        order.BuildExpressionItems();
    }
}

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

void ExprSelectDialog::RemoveItemReferences(const SelectionDialogItem& item, int32_t)
{
    const bool isText = IsTextItem(item);
    std::vector<uint16_t> bound;
    for (uint16_t key = FindExprMetatool(int16_t(item.id), isText, 0); key != 0;
         key = FindExprMetatool(int16_t(item.id), isText, key))
        bound.push_back(key);
    for (uint16_t key : bound)
        DeleteExprMetatool(key);
    uint16_t key = 0;
    while (NextExprMetatoolKey(key)) {
        METADYNAM meta;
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
    if (CountSelected(true) == 1 && SelectionDialogItem::IsExpression(selection)) {
        const ExpressionReference reference{int16_t(selection.id), selection.tag};
        AssignExpressionMetatool(key, &reference);
        RepaintGrid();
    }
    return true;
}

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
        MarkingCategory record;
        if (record.Load(common))
            name = std::string(record.GetName().GetText()).substr(0, size_t(kExprNewCaptionNameChars));
        else
            name = LoadText(MarkingCategoryTypeNameString(common));
    }
    newCaption = LoadText(kExprNewCaptionStart) + name + LoadText(kExprNewCaptionEnd);
    const int32_t n = CountSelected(true);
    const bool shapeSelection = selection.tag == kShapeExprDefTag;
    buttons.edit = buttons.edit && !shapeSelection;
    buttons.duplicate = buttons.duplicate && !shapeSelection;
    staffListEnabled = false;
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

bool ExprSelectDialog::ApplyStaffListCommand(int32_t command)
{
    switch (command) {
    case kExprStaffListDismissed: return false;
    case kExprStaffListAssign: {
        StartUndoEdit(kAssignStavesUndoId, 0, 0, nullptr, 0, nullptr);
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
            if (*c == '&')
                name += '&';
        }
        lists.push_back(Entry{name, number});
    }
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
    case kExprSelectCategoryCombo:
        // The combo lists no categories: every expression stays listed.
        return true;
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
