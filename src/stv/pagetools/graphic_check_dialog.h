// The check-graphics dialog: every placed graphic of the current document
// listed with the state of its file (those whose file is found first, then
// the missing ones), where a missing file can be located, a graphic's file
// kept in the document, and a page or measure graphic's attachment and file
// edited through the graphic attribute dialog. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "stv/ui/udlg_table.h"
#include "velmar/placed/graphic_id.h"
#include "velmar/placed/graphics_inventory.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

class XGraphic;

constexpr int kCheckGraphicsDialogId = IDD_CHECK_GRAPHICS;
// Document > Check Graphics.
constexpr UINT kCheckGraphicsCommand = ID_DOCUMENT_CHECK_GRAPHICS;
enum : int {
    kCheckGraphicsReplace = 3,  // edit the selected page or measure graphic
    kCheckGraphicsList = 4,
    kCheckGraphicsLocate = 7,
    kCheckGraphicsReopenAll = 8,
    kCheckGraphicsOpen = 9,  // check box: the file is kept outside the document
    kCheckGraphicsMissing = 10,
};
// Texts of the table.
enum : int {
    kCheckGraphicsGraphicTitle = 55021,
    kCheckGraphicsPathTitle = 55022,
    kCheckGraphicsFileTitle = 55023,
    kCheckGraphicsKeptText = 55024,
    kCheckGraphicsMeasureKind = 55025,
    kCheckGraphicsAllPagesText = 55026,
    kCheckGraphicsPageKind = 55027,
    kCheckGraphicsShapeKind = 55028,
};

// What a row of the dialog's list knows of its graphic: enough of the key
// to fetch the graphic again after an action has changed it.
struct CellGraphicID {
    CellGraphicID() = default;
    explicit CellGraphicID(const GraphicID& key);
    virtual ~CellGraphicID() = default;
    GraphicID Key() const;

    int16_t document = 0;
    int16_t recordType = 0;
    int16_t key1 = 0;
    int16_t key2 = 0;
    int16_t number = 0;
};

// The dialog's list: one row per listed graphic; each row's data names its
// cell in the table's list of cells, which the rows own.
class CheckGraphicsDlgTable : public UDlgTable, public GraphicInventoryTable {
public:
    void SetupColumns() override;
    void AppendRow(const GraphicInventoryRow& row, XGraphic& graphic) override;
    // The row's texts and key from the graphic.
    void FillRow(int row, XGraphic& graphic);
    // The cell of the row; null for no such row.
    const CellGraphicID* RowCell(int row);
    // Locate (ask for the file), open (keep the file outside the document,
    // or in it when check box 9 is off) or neither (edit the attributes of
    // a page or measure graphic) on the row's graphic; true when done.
    bool ApplyAction(int row, bool locate, bool open, bool skipOpen);
    // Frees the cells from the last row to the first, then the rows.
    void ClearRows();

    bool changed = false;

private:
    std::vector<std::unique_ptr<CellGraphicID>> cells;
};

// The column-0 text of a listed graphic's key.
void CheckGraphicsKindText(const GraphicID& key, char* text, int32_t size);
// The column-1 text: the kept-in-document text, or the path marked with "*"
// when the file is found.
void CheckGraphicsFileText(XGraphic& graphic, char* text, int32_t size);

// Runs the dialog over the parent; true when an action changed a graphic.
bool RunCheckGraphicsDialog(HWND parent);
