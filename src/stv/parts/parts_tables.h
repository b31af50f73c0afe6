// The tables of linked parts: one row per part (the score first where it
// counts) with one check mark per row that stands for a flag of the part's
// definition: printed (with its number of copies), extracted, respaced, or
// marked for the practice file. Filling reads the definitions; clearing the
// table (what a dialog does on OK) writes every row's mark back into the
// definition of the part that row keeps. And the drop-down list of the
// linked parts, for picking one. UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "stv/ui/sc_editable_table.h"
#include "velmar/parts/part_definition_record.h"
#include "resources/resource_ids.h"

// Widths and titles of the tables' columns.
constexpr int kPartsTableCheckWidth = 20;
constexpr int kPartsTableNameWidth = 208;
constexpr int kPrintPartsNameWidth = 178;
constexpr int kPrintPartsCopiesWidth = 33;
constexpr int kAssessPartsNameWidth = 138;
constexpr int kAssessPartsInstrumentWidth = 252;
constexpr int kAssessPartsNameTitle = IDS_ASSESS_PARTS_NAME_TITLE;
constexpr int kAssessPartsInstrumentTitle = IDS_ASSESS_PARTS_INSTRUMENT_TITLE;

class SCPartsTable : public SCEditableTable {
public:
    SCPartsTable();

    // No initial rows, three columns (check, name, value).
    void GetInitialSize(int& rows, int& columns) override;
    // The columns, check boxes and full-row selection as the table asks.
    void SetupColumns() override;
    // Attaching fills the rows from the document.
    void FillTable() override;
    // A running cell edit is kept, every row is stored into its part's
    // definition, then the rows go.
    bool DeleteAllRows() override;

    // The document's linked parts in part-list order (the score is not one).
    virtual void BuildPartList(std::vector<SCPartDefinition>& list);
    // The row's mark (and what else the row shows) into the definition.
    virtual void StoreRowState(SCPartDefinition& definition, bool checked, int row);
    virtual void AddPartRow(const SCPartDefinition& definition, int row) = 0;
    virtual void InsertColumns();

    void FillRows();
    void SaveRows();
    // Every part row checked but the score's.
    void CheckAllButScore();
    // The definition of the selected row's part; false without a selected
    // part row.
    bool GetSelectedPartDefinition(SCPartDefinition& out);
    // The part id a row keeps; -1 for a row that stands for no part.
    int16_t GetRowPartID(int row);

    // The table's left-button presses go to OnClickCell.
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam) override;
    // A click at a point of the table: a second click on the focused row's
    // value cell asks the owner to edit it; a second click on another cell
    // of that row in the column clicked before is ignored; every other
    // click is the list's own (selecting, ticking).
    virtual LRESULT OnClickCell(WPARAM flags, int x, int y);

    int32_t CheckColumn = 0;
    int32_t SecondCheckColumn = -1;
    int32_t NameColumn = 1;
    int32_t ValueColumn = 2;
    bool UseCheckBoxes = true;
    bool AllowSelection = false;
    bool IncludeScorePart = true;
    bool ShowAllRow = false;

protected:
    // Inserts the row with a blank first cell, the part's name in the name
    // column and the part id kept as row data.
    void SetRowName(const SCPartDefinition& definition, int row);
    void SetMark(int row, bool on);
    bool IsMarked(int row);

private:
    void StoreRow(SCPartDefinition& definition, int row);
};

// The mark is one bit of the part's flags.
class SCFlagPartsTable : public SCPartsTable {
public:
    explicit SCFlagPartsTable(uint16_t flagBit) : flag(flagBit) {}
    void AddPartRow(const SCPartDefinition& definition, int row) override;
    void StoreRowState(SCPartDefinition& definition, bool checked, int row) override;

protected:
    uint16_t flag;
};

// Printed parts, each with its number of copies typed in the third column.
class SCPrintPartsTable : public SCFlagPartsTable {
public:
    SCPrintPartsTable();
    void InsertColumns() override;
    void AddPartRow(const SCPartDefinition& definition, int row) override;
    void StoreRowState(SCPartDefinition& definition, bool checked, int row) override;
};

class SCExtractPartsTable : public SCFlagPartsTable {
public:
    SCExtractPartsTable() : SCFlagPartsTable(kPartSelectedForExtraction) {}
};

class SCPartSpacingTable : public SCFlagPartsTable {
public:
    SCPartSpacingTable() : SCFlagPartsTable(kPartSelectedForSpacing) {}
};

class TXPInstrumentPopup;

// The parts of the practice file: an all-row first, no score row, only
// parts of one staff or a piano grand staff, each with its practice
// instrument's name in the third column once an instrument list is given.
class SCAssessPartsTable : public SCFlagPartsTable {
public:
    SCAssessPartsTable();
    void InsertColumns() override;
    // The linked parts that can be practised; those without an instrument
    // get the identified one, those that cannot lose their practice mark.
    void BuildPartList(std::vector<SCPartDefinition>& list) override;
    void AddPartRow(const SCPartDefinition& definition, int row) override;

    // The list the instrument names come from (not owned), then the rows.
    void AttachInstrumentList(TXPInstrumentPopup* list);
    // The practice instrument of the selected row's part; -1 without one.
    int16_t GetSelectedInstrument();
    // Stores the id as the selected row's part's practice instrument at once.
    void SetSelectedInstrument(int16_t instrument);
    void SetSelectedValueText(const char* text);

    TXPInstrumentPopup* InstrumentSource = nullptr;
};

// The drop-down list of the linked parts: each item a part's name with the
// part id as its value.
class LinkedPartsPopup {
public:
    virtual ~LinkedPartsPopup() = default;
    // Binds the dialog's combo box and fills it; selects the part, or the
    // first item when the id is below 1 or not listed.
    virtual bool Fill(HWND dialog, int item, int16_t partId);
    // Drops the parts the popup is not to offer; none here.
    virtual void FilterParts(std::vector<SCPartDefinition>& list);
    // The selected item's part id, 0 when none is selected.
    virtual int16_t GetSelectedPartID();

private:
    HWND combo = nullptr;
};
