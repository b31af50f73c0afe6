/*
 * Fills list tables and a combo box with the document's parts and writes table edits back to the
 * part definitions. FillRows builds the rows through AddPartRow, and SetRowName stores the part id
 * in the row, which is how later steps find the part again. Ticks and typed values stay in the
 * table until DeleteAllRows, which commits an open edit and lets SaveRows store the rows before
 * they go. The derived tables vary this by overriding how a row is filled and what StoreRowState
 * takes from it. An instrument chosen in the practice table is the exception and is saved at once.
 */
#include "stv/parts/parts_tables.h"

#include <cstdlib>
#include <string>

#include "stv/wizards/practice_instruments.h"
#include "velmar/measures/part_list_processing.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace {

// Column alignments of UDlgTable::SetColumn.
constexpr int kPartsTableLeft = 0;
constexpr int kPartsTableCentred = 2;

// The linked parts in the order of the part list (the score is not one).
void LinkedPartDefinitions(std::vector<SCPartDefinition>& list)
{
    list.clear();
    std::vector<SCPartSpec> specs;
    BuildPartSpecList(specs, true);
    for (const SCPartSpec& spec : specs)
        list.push_back(spec.partDef);
}

}  // namespace

SCPartsTable::SCPartsTable()
{
    SetNumericOnly(true);
}

void SCPartsTable::GetInitialSize(int& rows, int& columns)
{
    rows = 0;
    columns = 3;
}

void SCPartsTable::InsertColumns()
{
    const Tutorix::CharString blank(" ");
    SetColumn(CheckColumn, blank, kPartsTableCentred, kPartsTableCheckWidth);
    SetColumn(NameColumn, blank, kPartsTableLeft, kPartsTableNameWidth);
    // A width of 0 keeps the value column out of sight; the tables that show a value override
    // InsertColumns and give it one.
    SetColumn(ValueColumn, blank, kPartsTableCentred, 0);
}

void SCPartsTable::SetupColumns()
{
    InsertColumns();
    if (UseCheckBoxes)
        SetCheckBoxes();
    if (AllowSelection)
        SetFullRowSelect();
}

void SCPartsTable::FillTable()
{
    FillRows();
}

void SCPartsTable::BuildPartList(std::vector<SCPartDefinition>& list)
{
    LinkedPartDefinitions(list);
}

// Takes nothing from the row, so a table that does not override this saves its definitions
// unchanged.
void SCPartsTable::StoreRowState(SCPartDefinition&, bool, int) {}

void SCPartsTable::SetRowName(const SCPartDefinition& definition, int row)
{
    SetCell(UDlgCell{int16_t(row), 0}, Tutorix::CharString(""), true, false, 0, false);
    const std::string name = definition.GetPartName(true, false);
    SetCell(UDlgCell{int16_t(row), int16_t(NameColumn)}, Tutorix::CharString(name.c_str()), false, false, 0, false);
    // The id passes through uint16_t so that no sign bits spread into the 32-bit row data;
    // GetRowPartID narrows it back, so -1 is kept as 65535 and read as -1 again.
    SetRowData(UDlgCell{int16_t(row), 0}, uint32_t(uint16_t(definition.partID)));
}

void SCPartsTable::SetMark(int row, bool on)
{
    SetRowChecked(row, CheckColumn, on);
}

bool SCPartsTable::IsMarked(int row)
{
    return IsRowChecked(row, CheckColumn);
}

int16_t SCPartsTable::GetRowPartID(int row)
{
    // Rows above the first ordinary one, such as the check-all row, stand for no part and give -1,
    // as do rows past the end.
    if (row < firstOrdinaryRow || row >= GetRowCount())
        return -1;
    uint32_t value = 0;
    int size = 0;
    GetRowData(UDlgCell{int16_t(row), 0}, value, size);
    return int16_t(value);
}

LRESULT SCPartsTable::OnLButtonDown(WPARAM wParam, LPARAM lParam)
{
    // The GET_ macros keep the sign, which matters because mouse coordinates can be negative.
    return OnClickCell(wParam, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}

LRESULT SCPartsTable::OnClickCell(WPARAM flags, int x, int y)
{
    LVHITTESTINFO hit{};
    hit.pt = POINT{x, y};
    ::SendMessageA(control, LVM_SUBITEMHITTEST, 0, LPARAM(&hit));
    const int row = hit.iItem;
    const int column = hit.iSubItem;
    // Asked before the default handling, since that click may itself move the focus to this row.
    const bool focused =
        row >= 0 && (::SendMessageA(control, LVM_GETITEMSTATE, WPARAM(row), LVIS_FOCUSED) & LVIS_FOCUSED) != 0;
    // A repeated click on the same column of the focused row is dropped, except in the tick and
    // value columns, where it has work to do.
    if (focused && column != ValueColumn && column != CheckColumn && column == GetLastClickedColumn())
        return 0;
    const LRESULT result = DefaultLButtonDown(flags, MAKELPARAM(x, y));
    SetLastClickedColumn(column);
    // Editing starts on a row that already had the focus: the first click on a value focuses the
    // row, the next one opens the editor.
    if (focused && column == ValueColumn)
        NotifyBeginEdit(row, column);
    return result;
}

void SCPartsTable::FillRows()
{
    // Calls the base version on purpose. The override would save the old rows into their parts
    // first, whereas filling should just show what is stored.
    UDlgTable::DeleteAllRows();
    checkAllRow = -1;
    firstOrdinaryRow = 0;
    SCPartDefinition definition;
    definition.CreateScoreDefinition("", true);
    int row = 0;
    // With both options on, the check-all row is 0, the score 1 and the first linked part 2; with
    // both off, the first linked part is row 0.
    if (ShowAllRow) {
        AddCheckAllRow(CheckColumn, NameColumn);
        SetCell(UDlgCell{0, int16_t(ValueColumn)}, Tutorix::CharString(""), false, false, 0, false);
        row = 1;
    }
    if (IncludeScorePart) {
        AddPartRow(definition, row);
        ++row;
    }
    std::vector<SCPartDefinition> parts;
    BuildPartList(parts);
    for (const SCPartDefinition& part : parts)
        AddPartRow(part, row++);
    // Left until the part rows are in and marked, as the check-all row has to reflect them.
    if (ShowAllRow)
        UpdateCheckAllRow(CheckColumn);
    // The row count is tested because filtering can leave no part at all to select.
    if (AllowSelection && GetRowCount() > firstOrdinaryRow)
        SelectRow(firstOrdinaryRow);
}

void SCPartsTable::StoreRow(SCPartDefinition& definition, int row)
{
    StoreRowState(definition, IsMarked(row), row);
    definition.Save();
}

void SCPartsTable::SaveRows()
{
    // Each row is stored into the part it keeps, so rows left out of the
    // table or put in another order never take another part's marks.
    const int rows = GetRowCount();
    for (int row = firstOrdinaryRow; row < rows; ++row) {
        const int16_t part = GetRowPartID(row);
        // Loaded afresh for the row, so fields the table does not show keep their stored values. A
        // part that can no longer be loaded is skipped.
        SCPartDefinition definition;
        if (part < 0 || !definition.LoadPartDefinition(part))
            continue;
        StoreRow(definition, row);
    }
}

bool SCPartsTable::DeleteAllRows()
{
    // The order matters: a value still being typed must reach its cell before SaveRows reads the
    // cells, and the cells must be read before the rows are removed.
    CommitEdit();
    SaveRows();
    return UDlgTable::DeleteAllRows();
}

void SCPartsTable::CheckAllButScore()
{
    SetAllRowsChecked(true);
    // Assumes row 0 is the score, which holds when IncludeScorePart is on and ShowAllRow is off.
    SetRowChecked(0, CheckColumn, false);
}

bool SCPartsTable::GetSelectedPartDefinition(SCPartDefinition& out)
{
    UDlgCell selected;
    GetSelectedRow(selected);
    const int16_t part = GetRowPartID(selected.row);
    // False when the selected row stands for no part or its definition cannot be loaded.
    return part >= 0 && out.LoadPartDefinition(part);
}

void SCFlagPartsTable::AddPartRow(const SCPartDefinition& definition, int row)
{
    SetRowName(definition, row);
    SetMark(row, (definition.flags & flag) != 0);
}

void SCFlagPartsTable::StoreRowState(SCPartDefinition& definition, bool checked, int)
{
    // Changes just this table's own bit, so tables with different flags can share one definition.
    // With flags 5 and flag 4, unticking gives 1 and ticking again gives 5.
    if (checked)
        definition.flags = uint16_t(definition.flags | flag);
    else
        definition.flags = uint16_t(definition.flags & ~flag);
}

SCPrintPartsTable::SCPrintPartsTable() : SCFlagPartsTable(kPartSelectedForPrinting)
{
    AllowSelection = true;
    // Makes the number of copies the editable column; OnClickCell opens it and StoreRowState reads
    // it back.
    SetEditColumn(int16_t(ValueColumn));
}

void SCPrintPartsTable::InsertColumns()
{
    const Tutorix::CharString blank(" ");
    SetColumn(CheckColumn, blank, kPartsTableCentred, kPartsTableCheckWidth);
    SetColumn(NameColumn, blank, kPartsTableLeft, kPrintPartsNameWidth);
    SetColumn(ValueColumn, blank, kPartsTableCentred, kPrintPartsCopiesWidth);
}

void SCPrintPartsTable::AddPartRow(const SCPartDefinition& definition, int row)
{
    SetRowName(definition, row);
    const std::string copies = std::to_string(definition.copies);
    SetCell(UDlgCell{int16_t(row), int16_t(ValueColumn)}, Tutorix::CharString(copies.c_str()), false, false, 0,
            false);
    SetMark(row, (definition.flags & flag) != 0);
}

void SCPrintPartsTable::StoreRowState(SCPartDefinition& definition, bool checked, int row)
{
    Tutorix::CharString text;
    GetCellText(UDlgCell{int16_t(row), int16_t(ValueColumn)}, text);
    // atoi yields 0 for an empty cell, so clearing the field stores 0 copies.
    definition.copies = int16_t(std::atoi(text.GetText()));
    // The tick is left to the flag table, so both values are in the definition before StoreRow
    // saves it.
    SCFlagPartsTable::StoreRowState(definition, checked, row);
}

SCAssessPartsTable::SCAssessPartsTable() : SCFlagPartsTable(kPartInPracticeFile)
{
    AllowSelection = true;
    IncludeScorePart = false;
    ShowAllRow = true;
}

void SCAssessPartsTable::InsertColumns()
{
    SetColumn(CheckColumn, Tutorix::CharString(" "), kPartsTableCentred, kPartsTableCheckWidth);
    SetColumn(NameColumn, Tutorix::CharString(kAssessPartsNameTitle), kPartsTableLeft, kAssessPartsNameWidth);
    SetColumn(ValueColumn, Tutorix::CharString(kAssessPartsInstrumentTitle), kPartsTableLeft,
              kAssessPartsInstrumentWidth);
}

void SCAssessPartsTable::BuildPartList(std::vector<SCPartDefinition>& list)
{
    SCPartsTable::BuildPartList(list);
    // Filters the finished list in place, so the order of the part list is kept.
    FilterPracticeParts(true, list);
}

void SCAssessPartsTable::AddPartRow(const SCPartDefinition& definition, int row)
{
    SetRowName(definition, row);
    // Without an attached instrument list the value cell gets no text; AttachInstrumentList fills
    // the rows again to supply it.
    if (InstrumentSource) {
        const zaLib::CharString name = InstrumentSource->GetInstrumentName(definition.practiceInstrument);
        SetCell(UDlgCell{int16_t(row), int16_t(ValueColumn)}, Tutorix::CharString(name.GetText()), false, false, 0,
                false);
    }
    SetMark(row, (definition.flags & flag) != 0);
}

void SCAssessPartsTable::AttachInstrumentList(TXPInstrumentPopup* list)
{
    // The pointer is kept and used whenever the rows are filled, so the list must outlive that
    // use. Refilling also replaces ticks not yet saved with the stored ones.
    InstrumentSource = list;
    FillRows();
}

int16_t SCAssessPartsTable::GetSelectedInstrument()
{
    SCPartDefinition definition;
    return GetSelectedPartDefinition(definition) ? definition.practiceInstrument : int16_t(-1);
}

void SCAssessPartsTable::SetSelectedInstrument(int16_t instrument)
{
    SCPartDefinition definition;
    if (!GetSelectedPartDefinition(definition))
        return;
    definition.practiceInstrument = instrument;
    // Saved immediately, without waiting for DeleteAllRows. SaveRows loads the definition again
    // before adding the tick, so the instrument is not overwritten. The visible cell is left
    // alone; SetSelectedValueText changes that.
    definition.Save();
}

void SCAssessPartsTable::SetSelectedValueText(const char* text)
{
    UDlgCell selected;
    GetSelectedRow(selected);
    // Keeps the text out of the check-all row and does nothing when no valid row is selected.
    if (selected.row < firstOrdinaryRow || selected.row >= GetRowCount())
        return;
    SetCell(UDlgCell{selected.row, int16_t(ValueColumn)}, Tutorix::CharString(text ? text : ""), false, false, 0,
            false);
}

bool LinkedPartsPopup::Fill(HWND dialog, int item, int16_t partId)
{
    combo = ::GetDlgItem(dialog, item);
    ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    std::vector<SCPartDefinition> parts;
    LinkedPartDefinitions(parts);
    FilterParts(parts);
    // The first part is the choice when partId is below 1 or not in the list; -1 leaves an empty
    // combo box without a selection.
    int selected = parts.empty() ? -1 : 0;
    for (const SCPartDefinition& part : parts) {
        const std::string name = part.GetPartName(true, false);
        const LRESULT at = ::SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(name.c_str()));
        // CB_ADDSTRING returns a negative code when the item could not be added. Otherwise it
        // returns the item's position, under which the part id is stored for GetSelectedPartID.
        if (at < 0)
            continue;
        ::SendMessageA(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(part.partID));
        if (partId >= 1 && part.partID == partId)
            selected = int(at);
    }
    ::SendMessageA(combo, CB_SETCURSEL, WPARAM(selected), 0);
    return true;
}

// A hook for derived lists; here the parts all stay.
void LinkedPartsPopup::FilterParts(std::vector<SCPartDefinition>&) {}

int16_t LinkedPartsPopup::GetSelectedPartID()
{
    // Returns 0 both before Fill has run and when nothing is selected, so callers can treat 0 as
    // no linked part chosen.
    if (!combo)
        return 0;
    const LRESULT at = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (at < 0)
        return 0;
    return int16_t(::SendMessageA(combo, CB_GETITEMDATA, WPARAM(at), 0));
}
