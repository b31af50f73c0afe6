/*
 * Fills a two-column check list from the current score and turns the checked rows back into a flat
 * list of staff numbers. FillAccompRows adds the group rows first, then the staves no group row
 * covers, and gives each row its staff or negated group id as row data. StoreAccompChecks reads
 * that data and expands a group again through the score's list, so the same score must be current
 * for filling and storing. ExcludedStaves has to be set before the filling.
 */
#include "stv/wizards/accompaniment_table.h"

#include <set>
#include <vector>

#include "velmar/layout/group_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/placeholder_names.h"
#include "velmar/layout/staff_name_text.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace {

constexpr int kAccompLeftAligned = 0;
constexpr int kAccompCentredAligned = 2;
constexpr int kAccompNameRoom = 256;
constexpr int kAccompCheckColumn = 0;
constexpr int kAccompNameColumn = 1;

// The notated staves from the slot of the group's first staff to the slot
// of its last, in slot order.
std::vector<int16_t> GroupStaves(const IULIST& list, const GroupSpec& group)
{
    std::vector<int16_t> staves;
    const int16_t first = list.GetSlotFromInst(group.startInst);
    const int16_t last = list.GetSlotFromInst(group.endInst);
    // A first staff without a slot, or a range that runs backwards, gives an empty result, which
    // FillAccompRows takes as a group to pass over.
    if (first <= 0 || last < first)
        return staves;
    for (int32_t slot = first; slot <= last; ++slot) {
        INSTUSED record;
        const int16_t staff = list.GetInstFromSlot(slot, kAnySlotKind, &record);
        if (staff != 0 && record.slotKind == kInstSlotStaff)
            staves.push_back(staff);
    }
    return staves;
}

std::string OwnStaffName(int16_t staff)
{
    char name[kAccompNameRoom] = {};
    GetStaffNameAt(staff, 0, name, kAccompNameRoom, true);
    return name;
}

}  // namespace

void TXPAccompTable::GetInitialSize(int& rows, int& columns)
{
    rows = 0;
    columns = 2;
}

void TXPAccompTable::SetupColumns()
{
    const Tutorix::CharString blank(" ");
    SetColumn(kAccompCheckColumn, blank, kAccompCentredAligned, kAccompCheckWidth);
    SetColumn(kAccompNameColumn, blank, kAccompLeftAligned, kAccompNameWidth);
    SetCheckBoxes();
}

void TXPAccompTable::ClearAccompRows()
{
    // The row marks must not outlive the rows: GetRowValue and StoreAccompChecks both take
    // firstOrdinaryRow as their lower bound.
    UDlgTable::DeleteAllRows();
    checkAllRow = -1;
    firstOrdinaryRow = 0;
}

int16_t TXPAccompTable::GetRowValue(int row)
{
    if (row < firstOrdinaryRow || row >= GetRowCount())
        return 0;
    uint32_t value = 0;
    int size = 0;
    GetRowData(UDlgCell{int16_t(row), 0}, value, size);
    // The narrowing brings the sign back: group 5 is kept as -5, stored as 65531, and read here as
    // -5 again.
    return int16_t(value);
}

void TXPAccompTable::AddAccompRow(int row, const char* name, int16_t value)
{
    SetCell(UDlgCell{int16_t(row), kAccompCheckColumn}, Tutorix::CharString(""), true, false, 0, false);
    SetCell(UDlgCell{int16_t(row), kAccompNameColumn}, Tutorix::CharString(name), false, false, 0, false);
    SetRowData(UDlgCell{int16_t(row), 0}, uint32_t(uint16_t(value)));
    int16_t checkedStaff = value;
    // A group row takes its check from the group's first staff alone, since storing a checked
    // group writes its staves together.
    if (value < 0) {
        GroupSpec group;
        group.Load(int16_t(-value), kScoreIUList);
        checkedStaff = group.startInst;
    }
    SetRowChecked(row, kAccompCheckColumn, settings.Find(checkedStaff) >= 0);
}

void TXPAccompTable::AppendGroupStaves(int16_t groupId, STVLIST<int16_t>& out)
{
    GroupSpec group;
    if (!group.Load(groupId, kScoreIUList))
        return;
    for (int16_t staff : GroupStaves(IULIST(kScoreIUList), group))
        out.Add(staff);
}

void TXPAccompTable::FillAccompRows()
{
    ClearAccompRows();
    AddCheckAllRow(kAccompCheckColumn, kAccompNameColumn);
    int row = 1;
    // AddAccompRow looks each staff up in the settings, so they must be loaded before the first
    // row is added.
    settings.Load();
    const IULIST list(kScoreIUList);

    std::set<int16_t> covered;
    int16_t groupId = 0;
    while (NextGroupId(&groupId)) {
        GroupSpec group;
        if (!group.Load(groupId, kScoreIUList))
            continue;
        const std::vector<int16_t> staves = GroupStaves(list, group);
        if (staves.empty())
            continue;
        // One excluded or named staff rules out the whole group row; its other staves then get
        // rows of their own in the pass below.
        bool passes = true;
        for (int16_t staff : staves) {
            if (ExcludedStaves.Find(staff) >= 0 || !OwnStaffName(staff).empty()) {
                passes = false;
                break;
            }
        }
        if (!passes)
            continue;
        covered.insert(staves.begin(), staves.end());
        char name[kAccompNameRoom] = {};
        GetGroupNameText(groupId, name, kAccompNameRoom, true, false);
        AddAccompRow(row++, name, int16_t(-groupId));
    }

    // Slots count from 1 and the loop has no upper bound: the first slot that answers staff 0 ends
    // it.
    for (int32_t slot = 1;; ++slot) {
        INSTUSED record;
        const int16_t staff = list.GetInstFromSlot(slot, kAnySlotKind, &record);
        if (staff == 0)
            break;
        if (record.slotKind != kInstSlotStaff || covered.count(staff) || ExcludedStaves.Find(staff) >= 0)
            continue;
        AddAccompRow(row++, OwnStaffName(staff).c_str(), staff);
    }
    // Both passes must be over by now, because only rows that exist can be checked; the all-row is
    // then brought in line with them.
    if (settings.IsEmpty())
        SetAllRowsChecked(true);
    UpdateCheckAllRow(kAccompCheckColumn);
}

void TXPAccompTable::StoreAccompChecks()
{
    settings.Load();
    // The list is rebuilt from nothing, so the staves of unchecked rows drop out.
    settings.SetCount(0);
    const int rows = GetRowCount();
    for (int row = firstOrdinaryRow; row < rows; ++row) {
        if (!IsRowChecked(row, kAccompCheckColumn))
            continue;
        const int16_t value = GetRowValue(row);
        if (value > 0)
            settings.Add(value);
        else if (value < 0)
            AppendGroupStaves(int16_t(-value), settings);
    }
    settings.Save();
}

void TXPAccompTable::OnCheckColumnClick(int row)
{
    // Set before the message goes out, because SendMessage returns only after the dialog has
    // handled it. The row travels in iItem and the column in iSubItem.
    AllRowClicked = row == 0;
    NMLISTVIEW click{};
    click.hdr.hwndFrom = control;
    click.hdr.idFrom = UINT_PTR(controlId);
    click.hdr.code = LVN_COLUMNCLICK;
    click.iItem = row;
    click.iSubItem = kAccompCheckColumn;
    ::SendMessageA(dialog, WM_NOTIFY, WPARAM(controlId), LPARAM(&click));
}
