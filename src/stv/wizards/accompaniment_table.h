// The check-box table of the practice-file wizard's accompaniment page: one
// row per staff of the score that may sound as accompaniment, one row for a
// whole group whose staves have no names of their own (a piano grand
// staff), and an all-row first. The checked rows become the accompaniment
// staves of the practice settings. Staves the player practises are left
// out. Each row keeps a staff number, or minus the group id for a group
// row. UI thread only.
#pragma once

#include <cstdint>

#include "stv/ui/udlg_table.h"
#include "velmar/playback/practice_settings.h"
#include "velmar/util/stvlist.h"

constexpr int kAccompCheckWidth = 20;
constexpr int kAccompNameWidth = 88;

class TXPAccompTable : public UDlgTable {
public:
    TXPAccompTable() = default;
    ~TXPAccompTable() override = default;

    // No initial rows, two columns (check, name).
    void GetInitialSize(int& rows, int& columns) override;
    void SetupColumns() override;

    // With the score current: the rows of the score's staves and unnamed
    // groups, checked from the stored accompaniment (every row when none is
    // stored).
    void FillAccompRows();
    // The checked rows' staves into the settings, saved.
    void StoreAccompChecks();
    void ClearAccompRows();
    // A click landed on the check column of the row: notes whether it was
    // the all-row and tells the dialog (LVN_COLUMNCLICK from the table).
    void OnCheckColumnClick(int row);
    // The value a row keeps: a staff, or minus a group id; 0 for the all-row.
    int16_t GetRowValue(int row);

    TXPSettings settings;
    STVLIST<int16_t> ExcludedStaves;
    bool AllRowClicked = false;

private:
    void AddAccompRow(int row, const char* name, int16_t value);
    // The notated staves of the group's slot range in the score's list.
    void AppendGroupStaves(int16_t group, STVLIST<int16_t>& out);
};
