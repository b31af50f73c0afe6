// A check box of a staff dialog and the staff flag it stands for: checked
// when the flag is set, or (shownWhenClear) when it is clear. OK reads every
// box back into its flag and no other. The dialogs' tables of these boxes
// are what their tests check each label against.
#pragma once

#include <cstdint>

#include "velmar/records/staff_spec.h"

struct StaffAttrFlagBox {
    int item;
    uint16_t StaffRecord::*word;
    uint16_t flag;
    bool shownWhenClear;
};

// Whether the box shows checked for the record.
inline bool BoxShowsChecked(const StaffAttrFlagBox& box, const StaffRecord& record)
{
    return ((record.*box.word & box.flag) != 0) != box.shownWhenClear;
}
// The box's flag set or cleared as the box reads.
inline void StoreBoxInto(const StaffAttrFlagBox& box, bool checked, StaffRecord* record)
{
    uint16_t& word = record->*box.word;
    word = uint16_t(checked != box.shownWhenClear ? (word | box.flag) : (word & ~box.flag));
}
