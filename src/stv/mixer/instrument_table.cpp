/*
 * Keeps the document's instruments as a table sorted by name, ignoring case, and mirrors it in a
 * combo box. Two structures run in parallel: list entry k and combo item k +
 * kInstrumentComboFixedItems stand for the same instrument, so an insertion, removal or move has
 * to reach both at the same place. The names are read back from the combo, while the list holds
 * number, expanded state and user count. Instrument numbers count from 0, but their records are
 * stored under number + 1. Create fills the table from the stored names; later edits write the
 * records as well as the two structures.
 */
#include "stv/mixer/instrument_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <utility>
#include <vector>

#include "mfc/afxwin.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/output_channel.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

// CBS_SORT is absent, so items stay where they are put; pairing list entries with combo items by
// position depends on that.
constexpr DWORD kComboStyle = WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS | CBS_NOINTEGRALHEIGHT;
constexpr int32_t kInstrumentCount = 128;

// An instrument counts as existing when its name record does; the play record is not consulted.
bool InstrumentExists(int16_t instrument)
{
    return instrument >= 0 && instrument < kInstrumentCount &&
           LoadOtherRecord(kInstPlayNameTag, uint16_t(instrument + 1), 0, nullptr, nullptr);
}

// Stores the text with its terminator from incident 0 on, later ones deleted.
void StoreInstrumentName(int16_t instrument, const char* name)
{
    char text[kInstrumentNameBytes] = {};
    std::strncpy(text, name ? name : "", kInstrumentNameBytes - 1);
    StartUndoEdit(kInstrumentNameUndoId, 0, 0, nullptr, 0, nullptr);
    // The length includes the terminator, so an empty name still stores one byte.
    SaveOtherArrayData(kInstPlayNameTag, uint16_t(instrument + 1), 0, text, int32_t(std::strlen(text)) + 1, true);
    EndUndoEdit(0, 0);
}

// Gives an empty string when the combo refuses the item, for instance past its end.
std::string ComboText(HWND combo, int32_t item)
{
    char text[kInstrumentNameBytes + 8] = {};
    if (::SendMessageA(combo, CB_GETLBTEXT, WPARAM(item), reinterpret_cast<LPARAM>(text)) < 0)
        return std::string();
    return text;
}

bool InsertComboText(HWND combo, int32_t item, const char* text)
{
    const LRESULT at = ::SendMessageA(combo, CB_INSERTSTRING, WPARAM(item), reinterpret_cast<LPARAM>(text));
    // CB_ERR and CB_ERRSPACE are both negative; a success gives the item's position, which may be
    // 0.
    return at >= 0;
}

}  // namespace

void GetDefaultInstrumentName(int16_t instrument, char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return;
    char stem[64] = {};
    LoadResString(kDefaultInstrumentNameString, stem, int(sizeof stem));
    char text[96] = {};
    std::snprintf(text, sizeof text, "%s %d", stem, instrument + 1);
    // The tightest of three limits wins, with one byte kept for the terminator: a buffer of 6
    // bytes receives at most 5 characters.
    const int32_t keep = std::min<int32_t>(std::min<int32_t>(int32_t(std::strlen(text)), kInstrumentNameBytes - 1), size - 1);
    std::memcpy(buffer, text, size_t(keep));
    buffer[keep] = 0;
}

void GetInstrumentName(int16_t instrument, char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return;
    buffer[0] = 0;
    if (instrument >= 0)
        LoadOtherString(kInstPlayNameTag, uint16_t(instrument + 1), 0, buffer, uint32_t(size), nullptr);
    // Covers a negative number, a missing record and a stored empty name alike.
    if (!buffer[0])
        GetDefaultInstrumentName(instrument, buffer, size);
}

// Writes the records of instrument 0 directly, with no undo step opened here and no table touched;
// a table created afterwards picks it up.
void CreateFirstInstrument()
{
    char name[kInstrumentNameBytes] = {};
    GetDefaultInstrumentName(0, name, sizeof name);
    OUTPUTCHANNEL record;
    SaveInstPlayRecord(&record, 1);
    SaveOtherArrayData(kInstPlayNameTag, 1, 0, name, int32_t(std::strlen(name)) + 1, true);
}

InstrumentTable* InstrumentTable::Create(HWND parent, int32_t comboId)
{
    auto* table = new InstrumentTable();
    std::vector<std::pair<int16_t, std::string>> found;
    for (int16_t number = 0; number < kInstrumentCount; ++number) {
        if (!InstrumentExists(number))
            continue;
        char name[kInstrumentNameBytes] = {};
        GetInstrumentName(number, name, sizeof name);
        found.emplace_back(number, name);
    }
    // Uses the same comparison as FindPlace, whose search relies on this order. Names equal but
    // for case stay in order of their numbers.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return strcasecmp(a.second.c_str(), b.second.c_str()) < 0; });

    // The combo is a child window and needs a parent, so the main frame stands in when none is
    // given.
    if (!parent)
        if (CWnd* main = AfxGetMainWnd())
            parent = main->GetSafeHwnd();
    char className[32] = {};
    LoadStringA(GetModuleHandleA(nullptr), kComboClassNameString, className, sizeof className);
    table->combo = ::CreateWindowExA(0, className[0] ? className : "combobox", "", kComboStyle, 0, 0, 0, 0, parent,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(comboId)), nullptr, nullptr);
    if (!table->combo) {
        delete table;
        return nullptr;
    }
    char fixed[64] = {};
    LoadResString(kNewInstrumentItemString, fixed, int(sizeof fixed));
    ::SendMessageA(table->combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fixed));
    LoadResString(kNoInstrumentItemString, fixed, int(sizeof fixed));
    ::SendMessageA(table->combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fixed));
    for (const auto& [number, name] : found)
        ::SendMessageA(table->combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    const LRESULT items = ::SendMessageA(table->combo, CB_GETCOUNT, 0, 0);
    // A failed count is negative and so also ends here. Destroy takes down the combo before the
    // object goes.
    if (items < LRESULT(found.size()) || !table->list.SetCount(int32_t(found.size()))) {
        table->Destroy();
        delete table;
        return nullptr;
    }
    for (size_t k = 0; k < found.size(); ++k)
        table->list.GetItems()[k] = INSTINFO{found[k].first, 0, 0};
    return table;
}

// Leaves the object itself to the caller. With the handle cleared, a second call destroys no
// window.
void InstrumentTable::Destroy()
{
    if (combo)
        ::DestroyWindow(combo);
    combo = nullptr;
    list.SetCount(0, true);
}

int16_t InstrumentTable::GetId(int32_t index) const
{
    // The 0 for a bad index is also a valid instrument number, so callers must check the index
    // themselves.
    return index >= 0 && index < list.GetCount() ? list.GetItems()[index].instrument : 0;
}

int32_t InstrumentTable::IndexOf(int16_t instrument) const
{
    for (int32_t k = 0; k < list.GetCount(); ++k)
        if (list.GetItems()[k].instrument == instrument)
            return k;
    return -1;
}

// The buffer must hold kInstrumentNameBytes, because strncpy pads it to that length.
void InstrumentTable::GetName(int32_t index, char* buffer) const
{
    if (!buffer)
        return;
    const std::string text = ComboText(combo, index + kInstrumentComboFixedItems);
    std::strncpy(buffer, text.c_str(), kInstrumentNameBytes - 1);
    buffer[kInstrumentNameBytes - 1] = 0;
}

bool InstrumentTable::IsExpanded(int32_t index) const
{
    return index >= 0 && index < list.GetCount() && list.GetItems()[index].expanded != 0;
}

void InstrumentTable::SetExpanded(int32_t index, bool expanded)
{
    if (index >= 0 && index < list.GetCount())
        list.GetItems()[index].expanded = expanded ? 1 : 0;
}

int32_t InstrumentTable::GetUsers(int32_t index) const
{
    return index >= 0 && index < list.GetCount() ? list.GetItems()[index].users : 0;
}

void InstrumentTable::SetUsers(int32_t index, int32_t users)
{
    if (index >= 0 && index < list.GetCount())
        list.GetItems()[index].users = users;
}

// An expanded instrument takes as many rows as it has users, its own row included; a collapsed one
// takes a single row. With 3 users expanded, followed by two collapsed instruments, the sum is 3 +
// 1 + 1 = 5. An expanded entry with no users would count as 0 rows.
int32_t InstrumentTable::CountRows() const
{
    int32_t rows = 0;
    for (const INSTINFO& info : list)
        rows += 1 + (info.expanded ? info.users - 1 : 0);
    return rows;
}

int32_t InstrumentTable::FirstRowOf(int32_t index) const
{
    // Starts from one row per preceding instrument and adds the extra rows of the expanded ones:
    // after one expanded with 3 users, index 1 begins at row 1 + 2 = 3.
    int32_t row = index;
    for (int32_t k = 0; k < index && k < list.GetCount(); ++k)
        if (list.GetItems()[k].expanded)
            row += list.GetItems()[k].users - 1;
    return row;
}

void InstrumentTable::RowToItem(int32_t row, int32_t* index, int32_t* line) const
{
    int32_t sum = 0;
    int32_t k = 0;
    while (k < list.GetCount()) {
        const INSTINFO& info = list.GetItems()[k];
        const int32_t rows = 1 + (info.expanded ? info.users - 1 : 0);
        if (row < sum + rows)
            break;
        sum += rows;
        ++k;
    }
    if (k < list.GetCount()) {
        if (index)
            *index = k;
        if (line)
            *line = row - sum;
        return;
    }
    if (index)
        *index = -1;
    if (line)
        *line = 0;
}

// Finds the first entry whose name does not sort before the given one, which is where an insertion
// keeps the order; a name after all others gives the count.
int32_t InstrumentTable::FindPlace(const char* name, bool* exists) const
{
    int32_t place = 0;
    int comparison = 1;
    for (; place < list.GetCount(); ++place) {
        comparison = strcasecmp(name, ComboText(combo, place + kInstrumentComboFixedItems).c_str());
        if (comparison <= 0)
            break;
    }
    if (exists)
        *exists = place < list.GetCount() && comparison == 0;
    return place;
}

// Answers the new table index, -1 when the name is taken ignoring case, or -2 when the list or
// combo cannot grow. The name check comes before the undo step opens, so a refusal writes nothing.
int32_t InstrumentTable::CreateInstrument(int16_t number, const char* name, int16_t channel, const PatchSpec& patch)
{
    bool exists = false;
    const int32_t place = FindPlace(name, &exists);
    if (exists)
        return -1;
    StartUndoEdit(kNewInstrumentUndoId, 0, 0, nullptr, 0, nullptr);
    OUTPUTCHANNEL record;
    // Loading first keeps whatever else the record holds; only channel and patch are replaced.
    LoadInstPlayRecord(&record, number + 1);
    record.channel = channel;
    record.patch = patch;
    SaveInstPlayRecord(&record, number + 1);
    StoreInstrumentName(number, name);
    const INSTINFO element{number, 0, 0};
    int32_t answer = place;
    if (!list.InsertAt(place, 1, &element)) {
        DeleteInstPlayRecords(number + 1);
        answer = -2;
    } else if (!InsertComboText(combo, place + kInstrumentComboFixedItems, name)) {
        // The list entry already went in, so it is taken out again to keep both structures the
        // same length.
        list.RemoveAt(place);
        DeleteInstPlayRecords(number + 1);
        answer = -2;
    }
    EndUndoEdit(0, 0);
    return answer;
}

int32_t InstrumentTable::AddNamed(const char* name, int16_t outputChannel, const PatchSpec& patch)
{
    const int32_t cmper = FindFreeInstPlayRecordId();
    // Record ids run from 1 to 128 here; anything else means no number is free.
    if (cmper < 1 || cmper > kInstrumentCount)
        return -2;
    return CreateInstrument(int16_t(cmper - 1), name ? name : "", outputChannel, patch);
}

int32_t InstrumentTable::AddDefault(int16_t preferred)
{
    int16_t number = preferred;
    // The preferred number is used only if it is in range and unused; otherwise a free one is
    // looked up.
    if (number < 0 || number >= kInstrumentCount || InstrumentExists(number)) {
        const int32_t cmper = FindFreeInstPlayRecordId();
        if (cmper < 1 || cmper > kInstrumentCount)
            return -2;
        number = int16_t(cmper - 1);
    }
    char name[kInstrumentNameBytes] = {};
    GetDefaultInstrumentName(number, name, sizeof name);
    PatchSpec patch;
    GetChannelPatch(&patch, 0);
    return CreateInstrument(number, name, 0, patch);
}

// Answers the index after the move, which callers must use from then on. A bad index comes back
// unchanged, and a name already in the table is accepted, unlike in CreateInstrument.
int32_t InstrumentTable::Rename(int32_t index, const char* name)
{
    if (index < 0 || index >= list.GetCount())
        return index;
    const char* text = name ? name : "";
    int32_t place = FindPlace(text, nullptr);
    if (place != index) {
        StartUndoEdit(kInstrumentNameUndoId, 0, 0, nullptr, 0, nullptr);
        const INSTINFO element = list.GetItems()[index];
        const std::string oldName = ComboText(combo, index + kInstrumentComboFixedItems);
        list.RemoveAt(index);
        ::SendMessageA(combo, CB_DELETESTRING, WPARAM(index + kInstrumentComboFixedItems), 0);
        // The place was found with the old entry still counted, so removing an earlier entry
        // shifts it down. Renaming A to Bz in A, B, C finds place 2, which becomes 1: B, Bz, C.
        if (index < place)
            --place;
        // The copied element carries the expanded state and user count along.
        list.InsertAt(place, 1, &element);
        InsertComboText(combo, place + kInstrumentComboFixedItems, oldName.c_str());
        EndUndoEdit(0, 0);
    }
    ::SendMessageA(combo, CB_DELETESTRING, WPARAM(place + kInstrumentComboFixedItems), 0);
    InsertComboText(combo, place + kInstrumentComboFixedItems, text);
    StoreInstrumentName(list.GetItems()[place].instrument, text);
    return place;
}

void InstrumentTable::Delete(int32_t index)
{
    if (index < 0 || index >= list.GetCount())
        return;
    // The number has to be read before RemoveAt, after which the index names the next instrument.
    DeleteInstPlayRecords(list.GetItems()[index].instrument + 1);
    list.RemoveAt(index);
    ::SendMessageA(combo, CB_DELETESTRING, WPARAM(index + kInstrumentComboFixedItems), 0);
}
