/*
 * Runs a dialog that shows records as a scrollable grid of cells and lets the user choose, create,
 * edit, duplicate, delete and reorder them. Rebuild fills the list and sizes the bit vector, so it
 * has to run before Layout, which derives the cells, the scroll range and the current entry;
 * PaintGrid then draws the visible rows. Three members describe the choice: the bits in selected,
 * currentIndex, and selection, the entry Layout looks up again after the list has changed. Clicks,
 * keys and commands change them and go through Refresh, which sets the buttons.
 */
#include "stv/dialogs/select_dialog.h"

#include <algorithm>
#include <vector>

#include "stv/library/definition_management.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/settings/settings_access.h"
#include "velmar/options/default_fonts.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/font_table.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {
constexpr int32_t kMoveUndoText = IDS_MOVE_UNDO_TEXT;
constexpr int32_t kDuplicateUndoText = IDS_DUPLICATE_UNDO_TEXT;
constexpr int32_t kDeleteUndoText = IDS_DELETE_UNDO_TEXT;
// The number labels are measured in this font of the sans-serif face.
constexpr int kLabelFontHeight = 14;
// A nested layout (a resize reported while laying out) is skipped.
bool g_inRelayout = false;

// GetKeyState sets the high bit of its 16-bit result while the key is held, which makes the value
// negative.
bool KeyDown(int key)
{
    return GetKeyState(key) < 0;
}

// The client area in the brush the dialog answers for its background; the
// brush is the answer's to give up, so it is deleted after the fill.
void FillDialogBackground(HWND dialog, HDC dc)
{
    if (!dc)
        return;
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageA(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dialog)));
    if (!brush)
        return;
    RECT client{};
    GetClientRect(dialog, &client);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
}
}

SelectDialog::SelectDialog(const SelectionDialogItem& selection, bool singleSelect)
    : selection(selection), singleSelect(singleSelect)
{
}

// The title text is loaded only for a nonzero id; Init leaves the template's caption alone when
// the text is empty. The id is kept as well, because DeleteItem hands it on. Until Init runs,
// window holds the parent, not the dialog.
SelectDialog::SelectDialog(HWND parent, int32_t titleId, int32_t kind, const SelectionDialogItem& selection,
                           bool singleSelect)
    : window(parent), titleStringId(titleId), kindArgument(kind), selection(selection), singleSelect(singleSelect)
{
    if (titleId != 0)
        LoadResString(titleId, title, sizeof title);
}

// The label font belongs to this object: SetUpLabelFont creates it once and it is given up here.
SelectDialog::~SelectDialog()
{
    if (labelFont)
        DeleteObject(labelFont);
}

uint32_t SelectDialog::SettingOfKey(uint16_t key)
{
    return MakeSettingID(kSettingsSectionSettings, key);
}

// A setting key of 0 means that this dialog remembers no zoom; LoadZoomSetting then answers 0, the
// neutral level.
void SelectDialog::SaveZoomSetting(int32_t level)
{
    if (GetZoomSettingKey() != 0)
        SetSettingInt(SettingOfKey(GetZoomSettingKey()), level);
}

int32_t SelectDialog::LoadZoomSetting()
{
    return GetZoomSettingKey() != 0 ? GetSettingInt(SettingOfKey(GetZoomSettingKey()), 0) : 0;
}

// Moves and size changes reported while the dialog is still being set up are not saved:
// initialised is false then, and the template's position would otherwise overwrite the remembered
// one.
void SelectDialog::SaveWindowRect()
{
    if (window && initialised && GetWindowSettingKey() != 0)
        SaveWindowRectSetting(window, SettingOfKey(GetWindowSettingKey()));
}

void SelectDialog::RestoreWindowRect()
{
    if (!window || GetWindowSettingKey() == 0)
        return;
    if (RestoreWindowRectSetting(window, SettingOfKey(GetWindowSettingKey())))
        return;
    // Nowhere remembered yet (the first opening): over the window it
    // belongs to, as the other dialogs open, not at the template's corner.
    RECT own{};
    GetWindowRect(window, &own);
    const POINT at = StvPlaceOwnedWindow(::GetWindow(window, GW_OWNER), SIZE{own.right - own.left, own.bottom - own.top});
    // Only the position changes here; size, stacking order and activation stay as they are.
    SetWindowPos(window, nullptr, int(at.x), int(at.y), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The dialog runs at a view scale of 100 and the caller's scale is set again afterwards. The
// member window serves as the parent in this call; WM_INITDIALOG then replaces it with the
// dialog's own handle.
bool SelectDialog::Run()
{
    const float keptView = GlobalGState.GetViewScale();
    GlobalGState.SetViewScale(100.0f);
    const bool ok = RunDialogBoxBool(GetTemplateID(), DialogProc, window, this, nullptr);
    GlobalGState.SetViewScale(float(int32_t(keptView)));
    return ok;
}

// The grid is tied to all four sides and so takes up the change in size. The scroll bar follows
// the right edge and stretches in height, while the two groups of buttons keep to their bottom
// corners.
void SelectDialog::SetupAnchors()
{
    for (const int item : {kSelectOk, kSelectCancel, kSelectZoomIn, kSelectZoomOut, kSelectCornerControl})
        SetDlgItemAnchor(window, item, kDlgAnchorRight | kDlgAnchorBottom);
    for (const int item : {kSelectNew, kSelectEdit, kSelectDuplicate, kSelectDelete, kSelectMoveTowardStart,
                           kSelectMoveTowardEnd})
        SetDlgItemAnchor(window, item, kDlgAnchorLeft | kDlgAnchorBottom);
    SetDlgItemAnchor(window, kSelectGrid, kDlgAnchorLeft | kDlgAnchorTop | kDlgAnchorRight | kDlgAnchorBottom);
    SetDlgItemAnchor(window, kSelectScrollBar, kDlgAnchorTop | kDlgAnchorRight | kDlgAnchorBottom);
}

// Creates the font on the first call only, then measures the label cell with it. Without a device
// context the font is still created, but labelWidth and labelHeight keep their values.
void SelectDialog::SetUpLabelFont(HDC dc)
{
    if (!labelFont) {
        char face[kFontNameBufferSize] = {};
        GetSansSerifFaceName(face, sizeof face);
        labelFont = CreateFontA(kLabelFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0,
                                0, face);
    }
    if (!dc || !labelFont)
        return;
    HGDIOBJ kept = SelectObject(dc, labelFont);
    TEXTMETRICA metrics{};
    if (GetTextMetricsA(dc, &metrics))
        labelHeight = metrics.tmHeight;
    // Three digits set the label width, so a number of four digits is wider than labelWidth.
    SIZE size{};
    if (GetTextExtentPoint32A(dc, "999", 3, &size))
        labelWidth = size.cx;
    // The font has to leave the device context before that is released, because the destructor
    // deletes the font later.
    SelectObject(dc, kept);
}

// Draws the number at the top left of the cell and answers the width of its text, without the 2
// units of indent. The font, colour, background mode and alignment of the device context are put
// back, so a caller can go on drawing with its own. Answers 0 when there is nothing to draw on.
int32_t SelectDialog::DrawNumberLabel(HDC dc, int32_t value, const RECT& cell) const
{
    char text[16];
    const int length = snprintf(text, sizeof text, "%d", value);
    if (!dc || length <= 0)
        return 0;
    HGDIOBJ keptFont = labelFont ? SelectObject(dc, labelFont) : nullptr;
    const COLORREF keptColor = SetTextColor(dc, kSelectLabelColor);
    const int keptMode = SetBkMode(dc, TRANSPARENT);
    const UINT keptAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
    TextOutA(dc, cell.left + 2, cell.top, text, length);
    SIZE size{};
    GetTextExtentPoint32A(dc, text, length, &size);
    SetTextAlign(dc, keptAlign);
    SetBkMode(dc, keptMode);
    SetTextColor(dc, keptColor);
    if (keptFont)
        SelectObject(dc, keptFont);
    return size.cx;
}

// Sets up the window side around the other Init, which fills the list. The order matters: the
// minimum size is taken from the window before a remembered rectangle is applied, and the zoom is
// loaded only when the final grid size is known, since setting it lays the grid out.
void SelectDialog::Init(HWND dialog, bool restoreZoom)
{
    window = dialog;
    SetupAnchors();
    StGStateScales scales;
    savedScale = GlobalGState.GetScale();
    savedFontScaling = GlobalGState.GetFontScaling();
    GlobalGState.SetScale(100.0f, true, false);
    GlobalGState.SetFontScaling(100.0f, true);
    RECT frame{};
    GetWindowRect(dialog, &frame);
    SetMinimumSize(frame.right - frame.left, frame.bottom - frame.top);
    scrollBar = GetDlgItem(dialog, kSelectScrollBar);
    grid = CreateDispControl(dialog, kSelectGrid, GridProc, this);
    if (grid) {
        HDC dc = GetDC(grid);
        SetUpLabelFont(dc);
        ReleaseDC(grid, dc);
    }
    // Without a grid control the rectangle stays empty and the size is 0 by 0; Layout then still
    // makes cells of at least one unit.
    RECT client{};
    if (grid)
        GetClientRect(grid, &client);
    Init(client.right - client.left, client.bottom - client.top, false);
    // The inner Init has just set this flag. It is cleared again so that the resize and move
    // messages caused by RestoreWindowRect neither lay out the grid nor save the rectangle.
    initialised = false;
    RestoreWindowRect();
    // The restored window may have another size, so the grid is measured again before the layout
    // that counts.
    if (grid)
        GetClientRect(grid, &client);
    clientWidth = client.right - client.left;
    clientHeight = client.bottom - client.top;
    if (restoreZoom)
        SetZoom(LoadZoomSetting());
    else
        Layout();
    if (title[0])
        SetWindowTextA(dialog, title);
    if (grid)
        SetFocus(grid);
    initialised = true;
}

// Carries the button states worked out by Refresh and Layout over to the controls. An item that
// the dialog does not have is passed over.
void SelectDialog::ShowButtons() const
{
    if (!window)
        return;
    auto enable = [this](int item, bool on) {
        if (HWND control = GetDlgItem(window, item))
            EnableWindow(control, on ? TRUE : FALSE);
    };
    enable(kSelectOk, buttons.ok);
    enable(kSelectEdit, buttons.edit);
    enable(kSelectDuplicate, buttons.duplicate);
    enable(kSelectDelete, buttons.remove);
    enable(kSelectMoveTowardStart, buttons.moveTowardStart);
    enable(kSelectMoveTowardEnd, buttons.moveTowardEnd);
    for (const int item : {kSelectZoomIn, kSelectZoomOut}) {
        if (HWND control = GetDlgItem(window, item))
            ShowWindow(control, buttons.zoomShown ? SW_SHOW : SW_HIDE);
    }
    enable(kSelectZoomIn, buttons.zoomIn);
    enable(kSelectZoomOut, buttons.zoomOut);
    if (scrollBar) {
        // The range goes first, because Windows limits a scroll position to the range in force.
        // Only the second call redraws the bar, so it is painted once.
        SetScrollRange(scrollBar, SB_CTL, 0, maximumScroll, FALSE);
        SetScrollPos(scrollBar, SB_CTL, scrollPosition, TRUE);
        EnableWindow(scrollBar, buttons.scrollBarEnabled ? TRUE : FALSE);
    }
}

void SelectDialog::RepaintGrid() const
{
    if (!grid)
        return;
    InvalidateRect(grid, nullptr, TRUE);
    // Paints at once instead of waiting for the message queue to run empty, so the grid keeps up
    // with held keys and a dragged scroll thumb.
    UpdateWindow(grid);
}

INT_PTR SelectDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* self = static_cast<SelectDialog*>(userData);
    if (!self)
        return 0;
    // Whatever a handler does to the drawing scales, the program's drawing
    // goes on at its own scales afterwards.
    StGStateScales scales;
    // The filter sees each message before the handlers below, and a nonzero answer from it ends
    // the handling.
    if (const INT_PTR answer = self->PreFilterMessage(message, wParam, lParam))
        return answer;
    switch (message) {
    case WM_INITDIALOG:
        self->Init(dialog, true);
        // The grid has taken the focus: the dialog is not to hand it on to
        // its first tab stop (a combo box would then take the arrow keys).
        return self->grid && GetFocus() == self->grid ? 0 : 1;
    case WM_MOVE:
        self->SaveWindowRect();
        return 0;
    case WM_SIZING: {
        auto* proposed = reinterpret_cast<RECT*>(lParam);
        // The limited rectangle is written back through lParam; the result word tells Windows that
        // it was changed.
        const bool widened = proposed && self->LimitSizing(proposed);
        self->SaveWindowRect();
        // A dialog's answer to a message goes through its result word.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, widened ? TRUE : FALSE);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(dialog, &paint);
        if (dc) {
            StGStatePlacement placement;
            const bool attached = GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputScreen, false);
            FillDialogBackground(dialog, dc);
            if (attached)
                GlobalGState.EndOutput();
        }
        EndPaint(dialog, &paint);
        return 1;
    }
    case WM_ERASEBKGND:
        FillDialogBackground(dialog, reinterpret_cast<HDC>(wParam));
        return 0;
    // Key presses arrive here from the grid, which passes them on with SendMessage and returns
    // this answer.
    case WM_KEYDOWN: {
        const bool handled = self->OnKeyDown(uint32_t(wParam));
        if (handled)
            self->RepaintGrid();
        return handled ? 1 : 0;
    }
    case WM_COMMAND:
        // A button pressed with Shift held is taken and does nothing.
        if (KeyDown(VK_SHIFT))
            return 1;
        return self->HandleCommand(LOWORD(wParam), false) ? 1 : 0;
    case WM_VSCROLL:
        // The position in the high word is used only for the two thumb codes. The bar and the grid
        // are redrawn only when the row really changed.
        if (self->OnVScroll(LOWORD(wParam), int16_t(HIWORD(wParam)))) {
            if (self->scrollBar)
                SetScrollPos(self->scrollBar, SB_CTL, self->scrollPosition, TRUE);
            self->RepaintGrid();
        }
        return 0;
    default:
        return 0;
    }
}

INT_PTR SelectDialog::GridProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* data)
{
    auto* self = static_cast<SelectDialog*>(data);
    switch (message) {
    // These first messages need nothing from the dialog object, so they are answered even when
    // data is null.
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_GETDLGCODE:
        // Without this answer the dialog manager would use the arrow keys to move the focus
        // between controls, and OnKeyDown would not see them.
        return DLGC_WANTARROWS;
    case WM_ERASEBKGND: {
        RECT client{};
        GetClientRect(control, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_WINDOW));
        return 1;
    }
    default:
        break;
    }
    if (!self)
        return DefWindowProcA(control, message, wParam, lParam);
    switch (message) {
    case WM_SIZE:
        // Resize does nothing but store the size until the dialog is initialised.
        self->Resize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(control, &paint);
        if (dc) {
            StGStatePlacement placement;
            const bool attached = GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputScreen, false);
            // The whole visible grid is drawn each time, whatever part was invalid; BeginPaint
            // clips the output to that part.
            self->PaintGrid(dc, 0, self->rows);
            if (attached)
                GlobalGState.EndOutput();
        }
        EndPaint(control, &paint);
        return 0;
    }
    case WM_KEYDOWN:
        if (self->window)
            return SendMessageA(self->window, WM_KEYDOWN, wParam, lParam);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(control);
        // The coordinates are signed 16-bit values, so a point left of or above the grid comes out
        // negative and is refused by SelectCellAtPoint.
        if (self->Click(int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam)), KeyDown(VK_SHIFT), KeyDown(VK_CONTROL)))
            self->RepaintGrid();
        return 0;
    case WM_LBUTTONDBLCLK:
        // The first click of the pair has already selected the cell. The command is posted, not
        // sent, so this handler is finished before the dialog closes.
        if (self->SelectCellAtPoint(int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))) >= 0 && self->window)
            PostMessageA(self->window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return 0;
    default:
        return DefWindowProcA(control, message, wParam, lParam);
    }
}

void SelectDialog::SetZoom(int32_t level)
{
    // A stored level from another font size or an older range must not
    // leave the grid outside what it can lay out.
    zoom = std::clamp(level, std::min(zoomMinimum, zoomMaximum), std::max(zoomMinimum, zoomMaximum));
    // The limited level is what gets stored: with a range of -5 to 3, a remembered 9 becomes 3 in
    // the settings too.
    SaveZoomSetting(zoom);
    Layout();
}

// The part of the set-up that needs no window: range, size, list, then layout. The zoom range must
// be known first, because both SetZoom and Layout use it.
void SelectDialog::Init(int32_t width, int32_t height, bool restoreZoom)
{
    SetupZoomRange();
    clientWidth = width;
    clientHeight = height;
    selected.SetAll(false);
    // This only ever switches multiple selection off; when singleSelect is false, multiSelect
    // keeps the value it had.
    if (singleSelect)
        multiSelect = false;
    Rebuild();
    if (restoreZoom)
        SetZoom(LoadZoomSetting());
    else
        Layout();
    initialised = true;
}

// Fills the list anew and drops every selection bit, as the old bits belong to old indexes. The
// members selection and currentIndex are left alone; Layout brings them into line with the new
// list.
void SelectDialog::Rebuild()
{
    items.SetCount(0);
    BuildItemList();
    selected.Init(GetItemCount(), false);
}

// Layout divides by both numbers, so neither may be zero or negative.
void SelectDialog::ClampGridSize()
{
    rows = std::max<int16_t>(rows, 1);
    columns = std::max<int16_t>(columns, 1);
}

// Derives everything that depends on the list, the zoom or the client size, and scrolls to the
// current entry. An entry that is no longer in the list is replaced by the first one; an empty
// list gives currentIndex -1.
void SelectDialog::Layout()
{
    if (g_inRelayout)
        return;
    g_inRelayout = true;
    GetGridSize(&rows, &columns);
    ClampGridSize();
    const int32_t count = GetItemCount();
    currentIndex = count > 0 ? std::clamp(FindItem(selection), 0, count - 1) : -1;
    // Adds the current entry to the selection without clearing other bits, so a multiple selection
    // survives a resize.
    if (currentIndex >= 0)
        selected.Set(currentIndex);
    cellWidth = std::max(1, clientWidth / columns);
    cellHeight = std::max(1, clientHeight / rows);
    const int32_t page = rows * columns;
    // The scroll position counts rows. With 50 entries in 7 columns and 4 visible rows there are 8
    // rows in all, the last one partly filled, so the highest position is 4.
    maximumScroll = count < page ? 0 : (count + columns - 1) / columns - rows;
    // Puts the current entry into the last visible row unless it fits on the first page. In 7
    // columns and 4 rows, entry 30 is in row 4, so the position becomes 1 and rows 1 to 4 show.
    scrollPosition = currentIndex < page ? 0 : currentIndex / columns - rows + 1;
    // Takes the entry actually found, which differs from the old selection when that one was
    // missing.
    selection = GetItemAt(currentIndex);
    buttons.scrollBarEnabled = maximumScroll >= 1;
    buttons.zoomShown = zoomMaximum != zoomMinimum;
    buttons.zoomIn = buttons.zoomShown && zoom < zoomMaximum;
    buttons.zoomOut = buttons.zoomShown && zoom > zoomMinimum;
    Refresh();
    g_inRelayout = false;
}

void SelectDialog::Resize(int32_t width, int32_t height)
{
    clientWidth = width;
    clientHeight = height;
    if (initialised)
        Layout();
}

// The record must still exist; the list may hold an entry whose record has gone since it was
// built.
bool SelectDialog::IsItemValid(const SelectionDialogItem& item) const
{
    return item.id != kNoSelectionItem && OtherRecordExists(item.tag, item.id, 0);
}

// Adds one entry for each record number found, all with the same kind as tag. Answers false when
// the collection fails or leaves the list empty.
bool SelectDialog::BuildItemList()
{
    const auto kind = static_cast<uint16_t>(GetRecordKind());
    STVLIST<uint16_t> ids;
    if (!CollectOtherCmpers(kind, 1, 0xFFFE, ids))
        return false;
    uint16_t id = 0;
    for (int32_t i = 0; i < ids.GetCount(); ++i) {
        if (ids.GetAt(i, &id))
            items.Add(SelectionDialogItem{id, kind});
    }
    return items.GetCount() > 0;
}

// Searches from the end for the place that keeps the identifiers ascending: 4 goes into 1, 3, 5 at
// index 2. One clear bit is appended so that the bit vector stays as long as the list; setting the
// new entry's bit is left to the caller.
void SelectDialog::InsertItemSorted(const SelectionDialogItem& item, int32_t)
{
    // Equal identifiers go before the entries already there.
    int32_t at = items.GetCount();
    while (at > 0 && item.id <= items[at - 1].id)
        --at;
    items.InsertAt(at, 1, &item);
    selected.AppendBit(false);
}

// Callers pass indexes outside the list, such as -1 or a cell behind the last entry, and recognise
// the result by kNoSelectionItem. The entry is therefore preset to that value before the list is
// asked.
SelectionDialogItem SelectDialog::GetItemAt(int32_t index) const
{
    SelectionDialogItem item{kNoSelectionItem, static_cast<uint16_t>(GetRecordKind())};
    items.GetAt(index, &item);
    return item;
}

// An entry matches as a whole, and the first match wins; -1 means that it is not in the list.
int32_t SelectDialog::FindItem(const SelectionDialogItem& item) const
{
    SelectionDialogItem entry;
    for (int32_t i = 0; i < items.GetCount(); ++i) {
        if (items.GetAt(i, &entry) && entry == item)
            return i;
    }
    return -1;
}

// The zoom level shifts both counts: level 0 gives 9 rows of 12 cells, level -5 gives 4 rows of 7.
// Neither count falls below 1.
void SelectDialog::GetGridSize(int16_t* outRows, int16_t* outColumns)
{
    *outRows = static_cast<int16_t>(std::max(1, zoom + 9));
    *outColumns = static_cast<int16_t>(std::max(1, zoom + 12));
}

// Turns a point of the grid into an entry index and makes it the current one; a refused point
// answers -1 and changes nothing. With 7 columns, cells of 40 by 30 and scroll position 1, the
// point (90, 70) is row 2, column 2 and thus entry 23.
int32_t SelectDialog::SelectCellAtPoint(int32_t x, int32_t y)
{
    if (x < 0 || y < 0)
        return -1;
    const int32_t row = y / cellHeight;
    const int32_t column = x / cellWidth;
    // The division of the width can leave a strip at the right: 205 units in 12 columns give cells
    // of 17, and x = 204 would be a thirteenth column.
    if (column >= columns)
        return -1;
    const int32_t index = (scrollPosition + row) * columns + column;
    const SelectionDialogItem item = GetItemAt(index);
    if (item.id == kNoSelectionItem || !IsItemValid(item))
        return -1;
    currentIndex = index;
    return index;
}

bool SelectDialog::Click(int32_t x, int32_t y, bool shiftDown, bool ctrlDown)
{
    // Must be read before the hit test, which overwrites currentIndex.
    const int32_t anchor = currentIndex;
    const int32_t hit = SelectCellAtPoint(x, y);
    if (hit < 0)
        return false;
    int mode = 0;
    if (multiSelect)
        mode = shiftDown ? 1 : (ctrlDown ? 2 : 0);
    // Shift adds the run between the anchor and the hit and keeps bits set earlier. The anchor
    // stays current, so a further Shift click measures from the same entry. Without an anchor the
    // click counts as a plain one.
    if (mode == 1 && anchor >= 0) {
        selected.SetRange(std::min(anchor, hit), std::max(anchor, hit), true);
        currentIndex = anchor;
    } else if (mode == 2) {
        // Ctrl toggles one entry. Taking an entry out leaves selection as it was; only a newly set
        // entry becomes the selection.
        if (selected.Test(hit)) {
            selected.Clear(hit);
        } else {
            selected.Set(hit);
            selection = GetItemAt(hit);
        }
    } else {
        selected.SetAll(false);
        selected.Set(hit);
        selection = GetItemAt(hit);
    }
    Refresh();
    return true;
}

// The answer tells PaintGrid whether the cell holds an entry; false ends the row being drawn.
bool SelectDialog::DrawItem(HDC, int32_t, const SelectionDialogItem& item, const RECT&)
{
    return item.id != kNoSelectionItem;
}

void SelectDialog::InvertCell(HDC dc, int32_t index)
{
    RECT inverted{};
    if (GetCellRect(index, &inverted))
        InvertRect(dc, &inverted);
}

// Draws the visible rows from firstRow up to, but not including, endRow, counted from the top of
// the view. The contents come first and the grid lines last, so that neither the cells nor the
// inversion can cover the lines. Answers the number of cells drawn.
int32_t SelectDialog::PaintGrid(HDC dc, int32_t firstRow, int32_t endRow)
{
    firstRow = std::max(0, firstRow);
    endRow = std::min<int32_t>(endRow, rows);
    if (!dc || firstRow >= endRow)
        return 0;
    const RECT band{0, firstRow * cellHeight - 1, clientWidth, endRow * cellHeight - 1};
    FillRect(dc, &band, GetSysColorBrush(COLOR_WINDOW));
    struct Drawn {
        RECT cell;
    };
    std::vector<Drawn> drawn;
    for (int32_t row = firstRow; row < endRow; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            const RECT cell{column * cellWidth, row * cellHeight - 1, column * cellWidth + cellWidth,
                            row * cellHeight + cellHeight - 1};
            const int32_t index = (scrollPosition + row) * columns + column;
            // The clip keeps a drawing inside its own cell, and RestoreDC also undoes whatever
            // DrawItem changed in the device context. The inversion runs after that, without the
            // clip.
            const int saved = SaveDC(dc);
            IntersectClipRect(dc, cell.left, cell.top, cell.right, cell.bottom);
            const bool any = DrawItem(dc, index, GetItemAt(index), cell);
            RestoreDC(dc, saved);
            if (!any)
                break;
            drawn.push_back(Drawn{cell});
            if (selected.Test(index))
                InvertCell(dc, index);
        }
    }
    HPEN pen = CreatePen(PS_SOLID, 1, kSelectGridLineColor);
    HGDIOBJ previous = SelectObject(dc, pen);
    for (const Drawn& d : drawn) {
        MoveToEx(dc, d.cell.left, d.cell.bottom, nullptr);
        LineTo(dc, d.cell.right, d.cell.bottom);
    }
    // A band that starts below the first row has painted over the line above it, so that line is
    // drawn again.
    if (firstRow > 0) {
        MoveToEx(dc, 0, band.top, nullptr);
        LineTo(dc, clientWidth, band.top);
    }
    for (const Drawn& d : drawn) {
        MoveToEx(dc, d.cell.right, d.cell.top, nullptr);
        // LineTo leaves out its end point; the extra unit closes the corner with the horizontal
        // line.
        LineTo(dc, d.cell.right, d.cell.bottom + 1);
    }
    SelectObject(dc, previous);
    // The pen can be deleted only after the previous one has been selected back.
    DeleteObject(pen);
    return static_cast<int32_t>(drawn.size());
}

// Gives the inner area of a visible cell, without the grid lines that its left and upper
// neighbours draw. With cells of 40 by 20, the cell in row 1, column 1 runs from (41, 20) to (80,
// 39), while the neighbours' lines are at x = 40 and y = 19. Answers false for an entry scrolled
// out of view.
bool SelectDialog::GetCellRect(int32_t index, RECT* cell) const
{
    const int32_t first = scrollPosition * columns;
    if (index < first || index >= first + rows * columns)
        return false;
    const int32_t r = (index - first) / columns;
    const int32_t c = (index - first) % columns;
    cell->left = c * cellWidth + (c > 0 ? 1 : 0);
    cell->top = r * cellHeight - 1 + (r > 0 ? 1 : 0);
    cell->right = c * cellWidth + cellWidth;
    cell->bottom = r * cellHeight + cellHeight - 1;
    return true;
}

// Scrolls by the fewest rows that show the entry. With rows 1 to 4 visible, row 6 gives position 3
// and row 0 gives position 0. Answers true only when the position changed.
bool SelectDialog::EnsureVisible(int32_t index)
{
    const int32_t row = index / columns;
    int32_t position = scrollPosition;
    if (row < scrollPosition)
        position = row;
    else if (row > scrollPosition + rows - 1)
        position = row - rows + 1;
    if (position == scrollPosition || maximumScroll < 1 || position < 0 || position > maximumScroll)
        return false;
    scrollPosition = position;
    return true;
}

// Makes one entry the only selected one. A target outside the list is ignored, which lets
// OnKeyDown pass on indexes it has not checked.
void SelectDialog::SelectIndex(int32_t target)
{
    if (GetItemAt(target).id == kNoSelectionItem)
        return;
    EnsureVisible(target);
    selection = GetItemAt(target);
    selected.SetAll(false);
    selected.Set(target);
    currentIndex = target;
    Refresh();
}

// Left and right stop at the ends of the row. Up and down may leave the list, and SelectIndex then
// keeps the old entry. The answer is true for each key handled here, even when the selection stays
// put.
bool SelectDialog::OnKeyDown(uint32_t virtualKey)
{
    const int32_t i = currentIndex;
    // A page is one row less than the view, so one row of the old page remains in sight.
    const int32_t page = columns * (rows - 1);
    int32_t target = -1;
    switch (virtualKey) {
    case VK_LEFT: target = i % columns == 0 ? i : i - 1; break;
    case VK_RIGHT: target = i % columns == columns - 1 ? i : i + 1; break;
    case VK_UP: target = i - columns; break;
    case VK_DOWN: target = i + columns; break;
    case VK_PRIOR:
        target = i - page;
        // Past the start, Page Up goes to the first entry; Page Down goes to the last one in the
        // same way.
        if (GetItemAt(target).id == kNoSelectionItem)
            target = 0;
        break;
    case VK_NEXT:
        target = i + page;
        if (GetItemAt(target).id == kNoSelectionItem)
            target = GetItemCount() - 1;
        break;
    case VK_HOME: target = 0; break;
    case VK_END: target = GetItemCount() - 1; break;
    default: return false;
    }
    if (i >= 0)
        SelectIndex(target);
    return true;
}

// Answers whether the position changed, so that the caller can spare a repaint. Codes not listed,
// such as the end of a scroll, leave it alone.
bool SelectDialog::OnVScroll(int32_t code, int32_t position)
{
    int32_t next = scrollPosition;
    switch (code) {
    case SB_LINEUP: next -= 1; break;
    case SB_LINEDOWN: next += 1; break;
    case SB_PAGEUP: next -= rows; break;
    case SB_PAGEDOWN: next += rows; break;
    case SB_TOP: next = 0; break;
    case SB_BOTTOM: next = maximumScroll; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: next = position; break;
    default: break;
    }
    next = maximumScroll < 1 ? 0 : std::clamp(next, 0, maximumScroll);
    if (maximumScroll < 1 || next == scrollPosition)
        return false;
    scrollPosition = next;
    return true;
}

// Callers that only need to tell none, one and several apart pass true and save the walk through
// the rest.
int32_t SelectDialog::CountSelected(bool stopAtTwo) const
{
    int32_t n = 0;
    for (int32_t i = 0; i < selected.GetBitCount(); ++i) {
        if (selected.Test(i) && ++n >= 2 && stopAtTwo)
            break;
    }
    return n;
}

// OK and Edit need exactly one entry, Duplicate and Delete at least one. Moving is barred as soon
// as the entry at that end is selected. The test n > 0 comes first, so an empty list does not ask
// for bit -1.
void SelectDialog::Refresh()
{
    const int32_t n = CountSelected(true);
    const int32_t count = GetItemCount();
    buttons.ok = buttons.edit = n == 1;
    buttons.moveTowardStart = n > 0 && !selected.Test(0);
    buttons.moveTowardEnd = n > 0 && !selected.Test(count - 1);
    buttons.duplicate = buttons.remove = n > 0;
    ShowButtons();
}

// Moves each selected entry one place, as one undo step. The whole move is refused when the
// outermost entry in that direction is selected, as it has nowhere to go.
bool SelectDialog::MoveSelectedItems(bool towardStart)
{
    const int32_t count = GetItemCount();
    if (count == 0 || (towardStart && selected.Test(0)) || (!towardStart && selected.Test(count - 1)))
        return false;
    StartUndoEdit(kMoveUndoText, 0, 0, nullptr, 0, nullptr);
    const int32_t step = towardStart ? -1 : 1;
    // The old bits steer the loop while selected is filled with the new places.
    const BitVector before(selected);
    selected.SetAll(false);
    int32_t smallest = -1;
    int32_t largest = -1;
    const int32_t firstVisible = scrollPosition * columns;
    const int32_t lastVisible = firstVisible + rows * columns - 1;
    auto moveOne = [&](int32_t i) {
        if (!before.Test(i))
            return;
        SwapItems(i, i + step);
        selected.Set(currentIndex);
        if (i >= firstVisible && i <= lastVisible) {
            smallest = smallest < 0 ? i : std::min(smallest, i);
            largest = std::max(largest, i);
        }
    };
    // The entries nearest the target go first. With 2 and 3 selected and a move toward the start,
    // 2 swaps with 1 and then 3 with 2, so the block stays together; in the other order the two
    // would swap with each other.
    if (towardStart) {
        for (int32_t i = 1; i < count; ++i)
            moveOne(i);
    } else {
        for (int32_t i = count - 2; i >= 0; --i)
            moveOne(i);
    }
    selection = GetItemAt(currentIndex);
    // Only entries that were in view can scroll it. With 7 columns and the view starting at entry
    // 7, moving entry 7 to 6 brings row 0 into sight.
    if (smallest >= 0) {
        if (smallest + step < firstVisible)
            EnsureVisible(smallest + step);
        else if (largest + step > lastVisible)
            EnsureVisible(largest + step);
    }
    EndUndoEdit(0, 0);
    Refresh();
    return true;
}

// Exchanges two entries together with the references to them and leaves currentIndex on b, where
// MoveSelectedItems picks up the new place.
void SelectDialog::SwapItems(int32_t a, int32_t b)
{
    const SelectionDialogItem first = GetItemAt(a);
    const SelectionDialogItem second = GetItemAt(b);
    SwapItemReferences(a, b);
    // Definitions exchange their records and keep their numbers, so the
    // list stays in identifier order; a list of other things changes its
    // own order.
    const bool definitions = first.tag == second.tag && DefinitionExists(first.tag, first.id) &&
                             DefinitionExists(second.tag, second.id);
    // The entries also change places in the list when the exchange of the records fails.
    if (!definitions || !SwapDefinitions(first.tag, first.id, second.id))
        std::swap(items[a], items[b]);
    currentIndex = b;
}

// Answers whether the command was one of the dialog's own. Most branches end by giving the focus
// back or repainting, since the button pressed has taken the focus from the grid.
bool SelectDialog::HandleCommand(int32_t controlId, bool shiftDown)
{
    if (shiftDown)
        return true;
    auto uncheck = [this](int item) {
        if (window)
            CheckDlgButton(window, item, BST_UNCHECKED);
    };
    switch (controlId) {
    case kSelectOk:
    case kSelectCancel:
        OnClose(controlId == kSelectCancel);
        closed = true;
        closedWithOk = controlId == kSelectOk;
        if (window) {
            // Init set both scales to 100 and kept the earlier values; they go back before the
            // dialog ends.
            GlobalGState.SetScale(savedScale, true, false);
            GlobalGState.SetFontScaling(savedFontScaling, true);
            EndDialogBool(window, closedWithOk ? 1 : 0);
        }
        return true;
    case kSelectZoomIn:
    case kSelectZoomOut:
        uncheck(controlId);
        return true;
    case kSelectNew:
    case kSelectEdit:
        EditCommand(controlId == kSelectNew);
        return true;
    case kSelectDuplicate: {
        HCURSOR kept = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        DuplicateSelected();
        SetCursor(kept);
        Refresh();
        RepaintGrid();
        if (grid)
            SetFocus(grid);
        return true;
    }
    case kSelectDelete:
        DeleteSelected();
        RepaintGrid();
        if (grid)
            SetFocus(grid);
        return true;
    case kSelectMoveTowardStart:
    case kSelectMoveTowardEnd:
        MoveSelectedItems(controlId == kSelectMoveTowardStart);
        Refresh();
        RepaintGrid();
        uncheck(kSelectMoveTowardStart);
        uncheck(kSelectMoveTowardEnd);
        return true;
    default:
        return false;
    }
}

// A new entry starts with id 0 and the tag of the selection, or the record kind when that has
// none. Once the edit is accepted it becomes the selection, so the Layout below finds it, selects
// it and scrolls to it.
void SelectDialog::EditCommand(bool isNew)
{
    SelectionDialogItem item = isNew ? SelectionDialogItem{0, selection.tag} : selection;
    if (isNew && item.tag == 0)
        item.tag = static_cast<uint16_t>(GetRecordKind());
    if (EditItem(&item, isNew)) {
        selection = item;
        if (isNew) {
            selected.SetAll(false);
            AddItem(item);
        } else {
            changed = true;
        }
    }
    Layout();
    RepaintGrid();
    if (grid)
        SetFocus(grid);
}

// On failure the copy is left untouched and DuplicateSelected goes on with the next entry.
bool SelectDialog::DuplicateItem(const SelectionDialogItem& item, SelectionDialogItem* copy)
{
    uint16_t number = 0;
    if (!DuplicateDefinition(item.tag, item.id, &number, false))
        return false;
    *copy = SelectionDialogItem{number, item.tag};
    return true;
}

// Copies each selected entry within one undo step and moves the selection from the originals to
// the copies.
void SelectDialog::DuplicateSelected()
{
    StartUndoEdit(kDuplicateUndoText, 0, 0, nullptr, 0, nullptr);
    const BitVector before(selected);
    // Runs from the end, so a copy sorted in behind entry i does not shift the indexes still to be
    // visited.
    for (int32_t i = before.GetBitCount() - 1; i >= 0; --i) {
        if (!before.Test(i))
            continue;
        SelectionDialogItem copy;
        if (!DuplicateItem(GetItemAt(i), &copy))
            continue;
        selected.Clear(FindItem(GetItemAt(i)));
        selection = copy;
        InsertItemSorted(copy, i);
        const int32_t at = FindItem(copy);
        if (at >= 0)
            selected.Set(at);
    }
    AfterDuplicate();
    EndUndoEdit(0, 0);
    Layout();
}

bool SelectDialog::DeleteItem(HWND owner, const SelectionDialogItem& item, bool* itemChanged, uint32_t* answer)
{
    // One definition in use asks where its uses go; several ask one
    // question whose answer holds for the rest of the run.
    const uint16_t replacement = CountSelected(true) > 1 ? kDefinitionReplaceQuestion : kDefinitionReplaceAsk;
    return DeleteDefinition(owner, item.tag, item.id, titleStringId, *answer, itemChanged, replacement, false);
}

// Swaps the references step by step until those of the removed entry are at the end: for entry 2
// of 5, first 2 with 3, then 3 with 4.
void SelectDialog::RemoveItemReferences(const SelectionDialogItem&, int32_t index)
{
    for (int32_t i = std::max(index, 0); i <= GetItemCount() - 2; ++i)
        SwapItemReferences(i, i + 1);
}

// Deletes from the last selected entry down and leaves the list itself alone until the loop is
// over, so the indexes in before stay valid. The answer to the question about uses is carried from
// one deletion to the next. Returns false when a deletion was refused.
bool SelectDialog::DeleteSelected()
{
    // A run refused half-way is taken back alone, even inside an edit that
    // is still open; what it deleted joins that edit's step.
    SeparateUndoEdit edit(kDeleteUndoText);
    uint32_t answer = 0;
    bool anyChanged = false;
    bool refused = false;
    int32_t remembered = -1;
    const BitVector before(selected);
    for (int32_t i = before.GetBitCount() - 1; i >= 0; --i) {
        if (!before.Test(i))
            continue;
        const SelectionDialogItem item = GetItemAt(i);
        bool itemChanged = false;
        if (!DeleteItem(window, item, &itemChanged, &answer)) {
            anyChanged = anyChanged || itemChanged;
            refused = true;
            break;
        }
        anyChanged = anyChanged || itemChanged;
        RemoveItemReferences(item, i);
        // After the loop this is the lowest deleted index, so the selection lands on the entry
        // that moved up into its place.
        remembered = i;
    }
    if (refused) {
        edit.Cancel();
        AfterDelete(false);
        Rebuild();
    } else {
        Rebuild();
        int32_t at = remembered;
        // When the end of the list was deleted, the new last entry is taken; an empty list gives
        // -1.
        if (at >= GetItemCount())
            at = GetItemCount() - 1;
        selection = GetItemAt(at);
        currentIndex = at;
        if (at >= 0)
            selected.Set(at);
        Layout();
        AfterDelete(true);
        edit.End();
    }
    if (anyChanged)
        changed = true;
    return !refused;
}

void SelectDialog::SetMinimumSize(int32_t width, int32_t height)
{
    minimumWidth = width;
    minimumHeight = height;
}

// Moves the right and bottom edges only; the top left corner stays. With a minimum width of 400, a
// proposal from 100 to 400 becomes 100 to 500.
bool SelectDialog::LimitSizing(RECT* proposed) const
{
    bool changed = false;
    if (proposed->right - proposed->left < minimumWidth) {
        proposed->right = proposed->left + minimumWidth;
        changed = true;
    }
    if (proposed->bottom - proposed->top < minimumHeight) {
        proposed->bottom = proposed->top + minimumHeight;
        changed = true;
    }
    return changed;
}
