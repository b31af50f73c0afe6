/*
 * Lists the document's graphics and runs locate, open and edit actions on them. The dialog
 * procedure reads the single selected row; ApplyAction loads that row's graphic from its stored
 * key into a short-lived cache, acts on it and rewrites the row; UpdateCheckGraphics then sets the
 * buttons from the graphic as it now stands. The key in a row's cell is the link back to the
 * graphic, so the row must be refilled after an action that may change the key. The table's
 * changed flag gathers the outcome over the whole run.
 */
#include "stv/pagetools/graphic_check_dialog.h"

#include <cstdio>
#include <memory>

#include "stv/pagetools/graphic_attributes_dialog.h"
#include "velmar/docfile/graphic_file_open.h"
#include "velmar/placed/graphic_group.h"
#include "velmar/placed/graphic_records.h"
#include "velmar/placed/xgraphic.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/tool_key_messages.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace {

constexpr int32_t kGraphicPathBytes = 260;

// The graphic of a listed key, loaded into a cache of the caller's own so
// that the document's cache of drawn instances stays as it is.
std::shared_ptr<XGraphic> LoadListedGraphic(const GraphicID& key, GraphicGroup& cache)
{
    return cache.GetGraphic(key, 0, 0, nullptr);
}

// Both the Replace button's state and the edit branch of ApplyAction ask this, so the button is
// never enabled for a kind that the action would pass over.
bool IsEditableKind(const GraphicID& key)
{
    return key.recordType == kPageGraphicType || key.recordType == kMeasureGraphicType;
}

// State of one dialog run. It lives on the stack of RunCheckGraphicsDialog and reaches the dialog
// procedure through userData.
struct CheckGraphicsData {
    HWND dialog = nullptr;
    CheckGraphicsDlgTable table;
};

// No selection and several selected rows both give -1, so callers act on exactly one row or on
// nothing.
int SingleSelectedRow(CheckGraphicsDlgTable& table)
{
    if (table.GetSelectedCount() != 1)
        return -1;
    UDlgCell cell;
    table.GetSelectedRow(cell);
    return cell.row;
}

// The buttons follow the selected row: its kind and the state of its file.
void UpdateCheckGraphics(CheckGraphicsData& data, bool refresh, bool refreshRow)
{
    HWND dialog = data.dialog;
    CheckGraphicsDlgTable& table = data.table;
    EnableDlgItemIf(dialog, kCheckGraphicsReopenAll, table.GetRowCount() > 0);
    // These values stand when no single row is selected or its graphic can't be loaded: Replace,
    // Locate and Missing are then disabled and the check box is cleared.
    bool replaceAllowed = false, notOpen = false, exists = false;
    const int row = refresh ? SingleSelectedRow(table) : -1;
    if (const CellGraphicID* cell = row >= 0 ? table.RowCell(row) : nullptr) {
        const GraphicID key = cell->Key();
        GraphicGroup cache;
        if (std::shared_ptr<XGraphic> graphic = LoadListedGraphic(key, cache)) {
            replaceAllowed = IsEditableKind(key);
            notOpen = !graphic->IsEmbedded();
            exists = !graphic->IsFileMissing();
            if (refreshRow)
                table.FillRow(row, *graphic);
        }
        cache.FreeAll();
    }
    EnableDlgItemIf(dialog, kCheckGraphicsReplace, replaceAllowed);
    CheckDlgButton(dialog, kCheckGraphicsOpen, notOpen ? BST_CHECKED : BST_UNCHECKED);
    EnableDlgItemIf(dialog, kCheckGraphicsLocate, notOpen);
    EnableDlgItemIf(dialog, kCheckGraphicsOpen, !exists && row >= 0);
    EnableDlgItemIf(dialog, kCheckGraphicsMissing, notOpen && !exists);
}

// The buttons map onto ApplyAction's flags: locate, open, or both false for an edit. The refresh
// runs even when the action did nothing, which puts the check box back to the graphic's actual
// state after a failed or cancelled change.
void RunOnSelectedRow(CheckGraphicsData& data, bool locate, bool open)
{
    const int row = SingleSelectedRow(data.table);
    if (row >= 0)
        data.table.ApplyAction(row, locate, open, false);
    UpdateCheckGraphics(data, true, true);
}

void ReopenAll(CheckGraphicsData& data)
{
    // Both buttons stay off during the pass; the closing UpdateCheckGraphics sets them again from
    // the selected row.
    EnableDlgItemIf(data.dialog, kCheckGraphicsLocate, false);
    EnableDlgItemIf(data.dialog, kCheckGraphicsMissing, false);
    for (int row = 0; row < data.table.GetRowCount(); ++row) {
        // ApplyAction takes the wanted state from this check box, and unchecked means kept in the
        // document, so it must be cleared before the call. The last argument makes it pass over
        // graphics that are embedded already.
        CheckDlgButton(data.dialog, kCheckGraphicsOpen, BST_UNCHECKED);
        data.table.ApplyAction(row, false, true, true);
    }
    CheckDlgButton(data.dialog, kCheckGraphicsOpen, BST_UNCHECKED);
    UpdateCheckGraphics(data, true, false);
}

void InitCheckGraphics(HWND dialog, CheckGraphicsData& data)
{
    // The handle and the list come first: filling the inventory appends rows to the attached list,
    // and UpdateCheckGraphics reaches the buttons through data.dialog.
    data.dialog = dialog;
    data.table.Attach(&data, dialog, kCheckGraphicsList, 0);
    // Found files first, then the missing ones.
    FillGraphicsInventory(data.table, true);
    FillGraphicsInventory(data.table, false);
    if (data.table.GetRowCount() > 0 && data.table.GetSelectedCount() == 0)
        data.table.SelectRow(0);
    UpdateCheckGraphics(data, true, false);
}

INT_PTR CheckGraphicsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* data = static_cast<CheckGraphicsData*>(userData);
    if (!data)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        InitCheckGraphics(dialog, *data);
        return TRUE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (!header || header->idFrom != UINT_PTR(kCheckGraphicsList))
            return FALSE;
        if (header->code == LVN_ITEMCHANGED || header->code == NM_CLICK) {
            // The row refresh stays off here, so a mere change of selection reads the graphic but
            // doesn't rewrite the row's texts.
            UpdateCheckGraphics(*data, true, false);
            return TRUE;
        }
        if (header->code == NM_DBLCLK) {
            // A plain double click locates the file; with the modifier held it edits the graphic
            // instead.
            const bool replace = GetModifierKeyState(2);
            const int row = SingleSelectedRow(data->table);
            const CellGraphicID* cell = row >= 0 ? data->table.RowCell(row) : nullptr;
            // Only page and measure graphics are edited.
            if (cell && (!replace || IsEditableKind(cell->Key())))
                data->table.ApplyAction(row, !replace, false, false);
            UpdateCheckGraphics(*data, true, true);
            return TRUE;
        }
        return FALSE;
    }
    case WM_COMMAND: {
        const int item = LOWORD(wParam);
        switch (item) {
        case kCheckGraphicsReplace:
            RunOnSelectedRow(*data, false, false);
            return TRUE;
        case kCheckGraphicsLocate:
            RunOnSelectedRow(*data, true, false);
            return TRUE;
        case kCheckGraphicsOpen:
            RunOnSelectedRow(*data, false, true);
            return TRUE;
        case kCheckGraphicsReopenAll:
            ReopenAll(*data);
            return TRUE;
        case IDOK:
        case IDCANCEL:
            // Actions take effect as they are run, so Cancel takes nothing back and differs from
            // OK only in the dialog's own result. The rows are cleared while the list control
            // still exists.
            data->table.ClearRows();
            EndDialogBool(dialog, item == IDOK);
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

}  // namespace

void CheckGraphicsKindText(const GraphicID& key, char* text, int32_t size)
{
    // key2 wins when it is at least 1. Keys (key1 3, key2 0) show 3 and (1, 12) show 12, while (0,
    // 0) gives the all-pages text whatever the record type is.
    const int16_t number = key.key2 >= 1 ? key.key2 : key.key1;
    if (number < 1) {
        LoadResString(kCheckGraphicsAllPagesText, text, size);
        return;
    }
    int kindText = kCheckGraphicsShapeKind;
    if (key.recordType == kPageGraphicType)
        kindText = kCheckGraphicsPageKind;
    else if (key.recordType == kMeasureGraphicType)
        kindText = kCheckGraphicsMeasureKind;
    char kind[128] = "";
    LoadResString(kindText, kind, int(sizeof kind));
    std::snprintf(text, size_t(size), "%s %d", kind, int(number));
}

void CheckGraphicsFileText(XGraphic& graphic, char* text, int32_t size)
{
    if (graphic.IsEmbedded()) {
        LoadResString(kCheckGraphicsKeptText, text, size);
        return;
    }
    char path[kGraphicPathBytes + 1] = "";
    graphic.GetFilePath(path, int32_t(sizeof path), false, false);
    std::snprintf(text, size_t(size), "%s%s", graphic.IsFileMissing() ? "" : "*", path);
}

void CheckGraphicsDlgTable::SetupColumns()
{
    RECT area{0, 0, 0, 0};
    GetClientRect(control, &area);
    // A client width of 400 gives columns of 300, 100 and 1.
    const int width = int(area.right - area.left);
    SetColumnFromStringId(0, kCheckGraphicsGraphicTitle, 0, width * 3 / 4);
    InsertColumn(1, Tutorix::CharString(kCheckGraphicsFileTitle), 0, width / 4);
    InsertColumn(2, Tutorix::CharString(kCheckGraphicsPathTitle), 0, 1);
    SetFullRowSelect();
}

void CheckGraphicsDlgTable::AppendRow(const GraphicInventoryRow&, XGraphic& graphic)
{
    // The row is filled from the graphic alone, not from the inventory record. A negative row
    // means that none was added, and the graphic is then left out.
    const int row = AppendRows(1);
    if (row >= 0)
        FillRow(row, graphic);
}

void CheckGraphicsDlgTable::FillRow(int row, XGraphic& graphic)
{
    // Without an id there is no key to store, so the row is left as it was.
    if (!graphic.id || row < 0)
        return;
    // This is 324 bytes, enough for the 262 that the "*", a path of 260 characters and the closing
    // zero can take.
    char text[kGraphicPathBytes + 64] = "";
    CheckGraphicsKindText(*graphic.id, text, int32_t(sizeof text));
    SetCellText(UDlgCell{int16_t(row), 0}, text, false, false, 0);
    CheckGraphicsFileText(graphic, text, int32_t(sizeof text));
    SetCellText(UDlgCell{int16_t(row), 1}, text, false, false, 0);
    // Row data 0 is a row without a cell yet; a cell's data is its index + 1.
    uint32_t data = 0;
    int bytes = 0;
    GetRowData(UDlgCell{int16_t(row), 0}, data, bytes);
    // Cells are added only at the end and none is removed before ClearRows, so the numbers held by
    // other rows stay valid. With two cells present a new row gets data 3, and later refills of
    // that row overwrite cells[2] in place.
    if (data == 0 || data > cells.size()) {
        cells.push_back(std::make_unique<CellGraphicID>(*graphic.id));
        SetRowData(UDlgCell{int16_t(row), 0}, uint32_t(cells.size()));
    } else {
        *cells[data - 1] = CellGraphicID(*graphic.id);
    }
}

// The table owns the returned cell: a refill of the row changes it in place and ClearRows frees
// it, so don't hold the pointer across either.
const CellGraphicID* CheckGraphicsDlgTable::RowCell(int row)
{
    if (row < 0 || row >= GetRowCount())
        return nullptr;
    uint32_t data = 0;
    int bytes = 0;
    GetRowData(UDlgCell{int16_t(row), 0}, data, bytes);
    return data != 0 && data <= cells.size() ? cells[data - 1].get() : nullptr;
}

// Locate wins over open, and an edit is what remains when both are false. The result tells whether
// this call did its work, while the changed member remembers it for the whole dialog.
bool CheckGraphicsDlgTable::ApplyAction(int row, bool locate, bool open, bool skipOpen)
{
    const CellGraphicID* cell = RowCell(row);
    if (!cell)
        return false;
    const GraphicID key = cell->Key();
    GraphicGroup cache;
    std::shared_ptr<XGraphic> graphic = LoadListedGraphic(key, cache);
    bool done = false;
    bool changedGraphic = false;
    if (graphic && locate) {
        // An embedded graphic is passed over, since the document holds its file and there is none
        // outside to look for.
        if (!graphic->IsEmbedded() && graphic->LocateFile(dialog, false)) {
            // The record is copied so that Attach isn't handed a reference into the very graphic
            // it works on.
            const GraphicRecord placement = graphic->record;
            graphic->Attach(placement, nullptr, false, nullptr, true, 0, 0, 0);
            changedGraphic = done = true;
        }
    } else if (graphic && open) {
        // The check box says "outside" while SetEmbedded takes "inside", hence the negation in the
        // call below.
        const bool keepOutside = IsDlgItemChecked(dialog, kCheckGraphicsOpen);
        if (!(graphic->IsEmbedded() && skipOpen) && graphic->SetEmbedded(dialog, !keepOutside, false)) {
            const GraphicRecord placement = graphic->record;
            graphic->Attach(placement, nullptr, false, nullptr, true, 0, 0, 0);
            changedGraphic = done = true;
        }
    } else if (graphic && IsEditableKind(key)) {
        // A cancelled edit gives the graphic back the file it had.
        std::unique_ptr<XFile> kept(graphic->GetFile() ? new XFile(*graphic->GetFile(), true) : nullptr);
        // The embedded id is saved along with the file because the two are put back together.
        const int16_t keptEmbedded = graphic->GetEmbeddedId();
        bool changedFile = false;
        done = EditListedGraphicAttributes(dialog, *graphic, &changedFile);
        if (done) {
            changedGraphic = true;
        } else if (kept) {
            // release() hands the copy over to the graphic; after a confirmed edit the unique_ptr
            // deletes it instead.
            graphic->SetFile(kept.release());
            graphic->SetEmbeddedId(keptEmbedded);
        }
    }
    // This also runs after a failed action. An edit can move the graphic to a new key, and the
    // cell must take that key or the next action on the row would look for the old one.
    if (graphic)
        FillRow(row, *graphic);
    // The flag is only ever set here, so a later action that fails doesn't hide an earlier change.
    if (changedGraphic)
        changed = true;
    cache.FreeAll();
    return done;
}

void CheckGraphicsDlgTable::ClearRows()
{
    // Until DeleteAllRows has run, the rows still carry numbers of freed cells; RowCell compares
    // them with the shrunken list and answers null.
    while (!cells.empty())
        cells.pop_back();
    DeleteAllRows();
}

CellGraphicID::CellGraphicID(const GraphicID& key)
    : document(key.document), recordType(key.recordType), key1(key.key1), key2(key.key2), number(key.number)
{
}

// The key is built anew on each call, so a caller's copy stays as it is when the cell is refilled.
GraphicID CellGraphicID::Key() const
{
    return GraphicID(document, recordType, key1, key2, number);
}

bool RunCheckGraphicsDialog(HWND parent)
{
    CheckGraphicsData data;
    RunDialogBox(kCheckGraphicsDialogId, CheckGraphicsProc, parent, &data, nullptr);
    // The answer comes from the actions run, not from the button that closed the dialog.
    return data.table.changed;
}
