// The selection grid that every definition picker of the program is built
// on: equal cells in rows and columns, one per item, scrolled by rows, with
// single, range and toggle selection, keyboard moves and the state of the
// command buttons. It runs as a modal dialog whose grid is a window of its
// own, painted on the screen graphics context; New, Edit, Duplicate, Delete
// and the moves act on the definitions in one undo step each. Subclasses
// say which items exist, how many rows and columns the grid has and how a
// cell is drawn; the grid keeps every division safe by never letting rows,
// columns or cell sizes fall below 1.
#pragma once

#include <cstdint>

#include "velmar/expressions/expression_order_list.h"
#include "velmar/util/bit_vector.h"
#include "velmar/util/stvlist.h"
#include "win32/wingdi.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr uint16_t kNoSelectionItem = 0xFFFF;
// The grid lines between the cells.
constexpr COLORREF kSelectGridLineColor = RGB(193, 223, 233);

// Control ids of the grid dialog.
enum SelectDialogControl : int32_t {
    kSelectOk = 1,
    kSelectCancel = 2,
    kSelectGrid = 20,
    kSelectScrollBar = 25,
    kSelectZoomIn = 40,
    kSelectZoomOut = 41,
    kSelectNew = 42,
    kSelectEdit = 43,
    kSelectDuplicate = 44,
    kSelectDelete = 45,
    kSelectMoveTowardStart = 47,
    kSelectMoveTowardEnd = 48,
    kSelectCornerControl = 32000,
};

// The dialog template of the plain grid.
constexpr int32_t kSelectDialogTemplate = IDD_SELECT;
// The colour of the number labels.
constexpr COLORREF kSelectLabelColor = RGB(89, 89, 115);

// What the buttons and the bar show after a layout or a selection change.
struct SelectDialogButtons {
    bool ok = false;
    bool edit = false;
    bool duplicate = false;
    bool remove = false;
    bool moveTowardStart = false;
    bool moveTowardEnd = false;
    bool zoomShown = false;
    bool zoomIn = false;
    bool zoomOut = false;
    bool scrollBarEnabled = false;
};

class SelectDialog {
public:
    SelectDialog(const SelectionDialogItem& selection, bool singleSelect);
    // A dialog to run: the title text is loaded from the string id now.
    SelectDialog(HWND parent, int32_t titleStringId, int32_t kindArgument, const SelectionDialogItem& selection,
                 bool singleSelect);
    virtual ~SelectDialog();
    SelectDialog(const SelectDialog&) = delete;
    SelectDialog& operator=(const SelectDialog&) = delete;

    // Runs the dialog modally over the parent; true for OK. The graphics
    // state's view scale is 100 while it runs and as before afterwards.
    bool Run();
    // The dialog's procedure (the object is the user data) and the grid
    // window's.
    static INT_PTR DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
    static INT_PTR GridProc(HWND grid, UINT message, WPARAM wParam, LPARAM lParam, void* data);
    virtual int32_t GetTemplateID() const { return kSelectDialogTemplate; }
    // Hook before the dialog ends.
    virtual void OnClose(bool) {}
    virtual void SetupAnchors();
    // WM_INITDIALOG: the controls are found, the grid window made and laid
    // out, the remembered window place and zoom level restored.
    virtual void Init(HWND dialog, bool restoreZoom);
    // A nonzero answer is the dialog procedure's answer at once.
    virtual INT_PTR PreFilterMessage(UINT, WPARAM, LPARAM) { return 0; }
    // The key ids (section "Settings") of the zoom level and of the window
    // rectangle; 0 keeps nothing.
    virtual uint16_t GetZoomSettingKey() const { return 0; }
    virtual uint16_t GetWindowSettingKey() const { return 0; }
    void SaveWindowRect();
    void RestoreWindowRect();

    // New and Edit: false when there is no editor or it was cancelled.
    virtual bool EditItem(SelectionDialogItem*, bool) { return false; }
    // A copy of the definition under a new identifier of the same kind.
    virtual bool DuplicateItem(const SelectionDialogItem& item, SelectionDialogItem* copy);
    virtual void AfterDuplicate() {}
    void DuplicateSelected();
    // Asks the definition layer to delete; the answer is kept across one
    // run of deletions. False when it refused.
    virtual bool DeleteItem(HWND window, const SelectionDialogItem& item, bool* changed, uint32_t* answer);
    virtual void AfterDelete(bool) {}
    virtual void AfterMove() {}
    // Deletes the selected items from the last to the first in one undo
    // step, which joins the step of an edit still open; false (the run
    // taken back) when one was refused.
    bool DeleteSelected();
    // What refers to items by their place follows a swap or a deletion.
    virtual void SwapItemReferences(int32_t, int32_t) {}
    virtual void RemoveItemReferences(const SelectionDialogItem& item, int32_t index);
    // Draws the value as a number label at the cell's top-left corner;
    // its width in pixels.
    int32_t DrawNumberLabel(HDC dc, int32_t value, const RECT& cell) const;
    HWND GetWindow() const { return window; }
    HWND GetGridWindow() const { return grid; }
    bool WasChanged() const { return changed; }
    int32_t GetLabelWidth() const { return labelWidth; }
    int32_t GetLabelHeight() const { return labelHeight; }

    // Zoom range and level; the level is always kept inside the range.
    virtual void SetupZoomRange() {}
    void SetZoom(int32_t level);
    // The level under the zoom key; 0 when there is none.
    virtual void SaveZoomSetting(int32_t level);
    virtual int32_t LoadZoomSetting();

    // Builds the list, clears the selection and lays out for a grid client
    // area of the given size; the stored zoom level is applied clamped.
    void Init(int32_t clientWidth, int32_t clientHeight, bool restoreZoom);
    void Rebuild();
    void Layout();
    void Resize(int32_t clientWidth, int32_t clientHeight);

    // The definition the item names exists in the document.
    virtual bool IsItemValid(const SelectionDialogItem& item) const;
    // One item per definition of the grid's record kind; true when any.
    virtual bool BuildItemList();
    virtual void AddItem(const SelectionDialogItem& item) { InsertItemSorted(item, -1); }
    virtual void InsertItemSorted(const SelectionDialogItem& item, int32_t after);
    virtual SelectionDialogItem GetItemAt(int32_t index) const;
    virtual int32_t FindItem(const SelectionDialogItem& item) const;
    // False (nothing moved, no undo step) at the end it moves toward.
    virtual bool MoveSelectedItems(bool towardStart);
    virtual void SwapItems(int32_t a, int32_t b);
    virtual int32_t GetRecordKind() const = 0;
    virtual void GetGridSize(int16_t* rows, int16_t* columns);
    virtual int32_t GetItemCount() const { return items.GetCount(); }

    // Paints the rows first..end - 1 of the visible page on the grid's DC:
    // the band in the window colour, each item drawn into its clipped cell
    // (a row ends at the first cell that draws nothing), selected cells
    // inverted, then the grid lines of the drawn cells. The number of cells
    // drawn.
    int32_t PaintGrid(HDC dc, int32_t firstRow, int32_t endRow);
    // Draws one item into its cell; false when there is nothing to draw.
    virtual bool DrawItem(HDC dc, int32_t index, const SelectionDialogItem& item, const RECT& cell);
    // Shows the cell of a selected item as selected (its rectangle inverted).
    virtual void InvertCell(HDC dc, int32_t index);

    // Measures the number labels in the font of the label face.
    void SetUpLabelFont(HDC dc);
    // Hit test in grid client coordinates: the index (made current) or -1.
    virtual int32_t SelectCellAtPoint(int32_t x, int32_t y);
    // A mouse press with the modifier keys held; true on a hit.
    bool Click(int32_t x, int32_t y, bool shiftDown, bool ctrlDown);
    // The cell's rectangle while it is on the visible page.
    bool GetCellRect(int32_t index, RECT* cell) const;
    // Arrow keys, page keys, Home and End; false for any other key.
    virtual bool OnKeyDown(uint32_t virtualKey);
    bool OnVScroll(int32_t code, int32_t position);
    bool EnsureVisible(int32_t index);
    // A command button; with Shift held it does nothing. False when the id
    // is not a command of the grid.
    virtual bool HandleCommand(int32_t controlId, bool shiftDown);
    // Widens a proposed window rectangle to the first size; true when it
    // had to.
    bool LimitSizing(RECT* proposed) const;
    void SetMinimumSize(int32_t width, int32_t height);

    int32_t CountSelected(bool stopAtTwo) const;
    virtual void Refresh();

    const SelectionDialogItem& GetSelection() const { return selection; }
    const SelectDialogButtons& GetButtons() const { return buttons; }
    int32_t GetCurrentIndex() const { return currentIndex; }
    int32_t GetScrollPosition() const { return scrollPosition; }
    int32_t GetMaximumScroll() const { return maximumScroll; }
    int16_t GetRows() const { return rows; }
    int16_t GetColumns() const { return columns; }
    int32_t GetCellWidth() const { return cellWidth; }
    int32_t GetCellHeight() const { return cellHeight; }
    int32_t GetZoom() const { return zoom; }
    bool IsSelected(int32_t index) const { return selected.Test(index); }
    bool IsClosed() const { return closed; }
    bool ClosedWithOk() const { return closedWithOk; }

protected:
    void SelectIndex(int32_t target);
    void ClampGridSize();
    // The buttons and the bar of a running dialog as `buttons` says.
    void ShowButtons() const;
    void RepaintGrid() const;
    void EditCommand(bool isNew);
    // The packed setting id of a key of section "Settings".
    static uint32_t SettingOfKey(uint16_t key);

    HWND window = nullptr;
    HWND scrollBar = nullptr;
    HWND grid = nullptr;
    int32_t titleStringId = 0;
    char title[64] = {};
    int32_t kindArgument = 0;
    bool changed = false;
    HFONT labelFont = nullptr;
    int32_t labelWidth = 0;
    int32_t labelHeight = 0;
    float savedScale = 100.0f;
    float savedFontScaling = 100.0f;

    SelectionDialogItem selection;
    bool singleSelect = false;
    bool multiSelect = true;
    int32_t zoom = 0;
    int32_t zoomMaximum = 0;
    int32_t zoomMinimum = 0;
    int16_t rows = 1;
    int16_t columns = 1;
    int32_t cellWidth = 1;
    int32_t cellHeight = 1;
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    int32_t currentIndex = -1;
    int32_t scrollPosition = 0;
    int32_t maximumScroll = 0;
    int32_t minimumWidth = 0;
    int32_t minimumHeight = 0;
    bool initialised = false;
    bool closed = false;
    bool closedWithOk = false;
    STVLIST<SelectionDialogItem> items;
    BitVector selected{16};
    SelectDialogButtons buttons;
};
