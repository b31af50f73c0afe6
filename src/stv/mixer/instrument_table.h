// The instrument list window's view of the current document's playback
// instruments (at most 128, numbered 0-127; instrument n is stored as other
// records 185 and 186 under cmper n+1): every instrument once, sorted by
// name without regard to case, each with its display state, and a hidden
// names combo box holding the names in the same order behind two fixed
// items (new instrument, no instrument). Creating, renaming and deleting
// instruments keeps the list, the combo box and the records in step.
#pragma once

#include <cstdint>

#include "velmar/records/patch_spec.h"
#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kInstrumentNameBytes = 24;
// Undo names: creating an instrument, storing a name.
constexpr int32_t kNewInstrumentUndoId = IDS_NEW_INSTRUMENT_UNDO;
constexpr int32_t kInstrumentNameUndoId = IDS_INSTRUMENT_NAME_UNDO;
// The texts: the default name's stem, the two fixed combo items, and the
// combo box's class name (program string table).
constexpr int kDefaultInstrumentNameString = IDS_NO_STAFF_NAME;
constexpr int kNoInstrumentItemString = IDS_NO_PATCH;
constexpr int kNewInstrumentItemString = IDS_NEW_INSTRUMENT_ITEM;
constexpr int kComboClassNameString = 2035;
// The fixed items in front of the names.
constexpr int32_t kInstrumentComboFixedItems = 2;

struct INSTINFO {
    int16_t instrument = 0;
    uint8_t expanded = 0;
    int32_t users = 0;
};

class InstrumentTable {
public:
    // A table of the current document's instruments with its names combo
    // a child of `parent` (the main window when null) under the control id;
    // null when the combo cannot be made or filled, or the list not sized.
    static InstrumentTable* Create(HWND parent, int32_t comboId);
    // Destroys the combo and empties the list; the caller then frees the table.
    void Destroy();

    int32_t Count() const { return list.GetCount(); }
    // 0 for an index outside the list.
    int16_t GetId(int32_t index) const;
    int32_t IndexOf(int16_t instrument) const;
    // The text of combo item index+2 (24 bytes).
    void GetName(int32_t index, char* buffer) const;
    bool IsExpanded(int32_t index) const;
    void SetExpanded(int32_t index, bool expanded);
    int32_t GetUsers(int32_t index) const;
    void SetUsers(int32_t index, int32_t users);
    HWND GetCombo() const { return combo; }

    // Rows of the instrument view: one per instrument plus users - 1 for
    // each expanded one.
    int32_t CountRows() const;
    int32_t FirstRowOf(int32_t index) const;
    // The element and the line within it of a view row; (-1, 0) past the end.
    void RowToItem(int32_t row, int32_t* index, int32_t* line) const;

    // A new instrument with the first free number: its index; -1 when the
    // name is used (letter case aside); -2 when no number 0-127 is free or
    // it could not be made (nothing is left written).
    int32_t AddNamed(const char* name, int16_t outputChannel, const PatchSpec& patch);
    // The same with the default name on channel 0, the preferred number
    // when it is free (negative: any).
    int32_t AddDefault(int16_t preferred);
    // Stores the new name and moves the element to its sorted place; the
    // new index.
    int32_t Rename(int32_t index, const char* name);
    // Deletes the instrument's records, its element and its combo item; the
    // caller opens the edit step.
    void Delete(int32_t index);

private:
    InstrumentTable() = default;
    // The place a name belongs and whether it is there already.
    int32_t FindPlace(const char* name, bool* exists) const;
    int32_t CreateInstrument(int16_t number, const char* name, int16_t channel, const PatchSpec& patch);

    STVLIST<INSTINFO> list;
    HWND combo = nullptr;
};

// The stored name of an instrument, or its default name when that is empty.
void GetInstrumentName(int16_t instrument, char* buffer, int32_t size);
// The default name: text 7271, a blank and number + 1, cut to 23 characters.
void GetDefaultInstrumentName(int16_t instrument, char* buffer, int32_t size);
// Instrument 0 of a new document: default name, channel 0, an all-zero
// patch; no undo step, no table.
void CreateFirstInstrument();
