/*
 * Copies rows of the instrument list by value: a row's assignment runs down through its entries to
 * their input items, and every level that holds flags changes only the bits it owns.
 */
#include "velmar/mixer/staff_info.h"

#include <initializer_list>

INPUTCHANNELINFO& INPUTCHANNELINFO::operator=(const INPUTCHANNELINFO& other)
{
    channel = other.channel;
    SetArmed(other.IsArmed());
    return *this;
}

STAFFCHANNELINFO& STAFFCHANNELINFO::operator=(const STAFFCHANNELINFO& other)
{
    instrument = other.instrument;
    input = other.input;
    // Bit by bit, so destination flags 0x5 assigned from 0x2 become 0x6: bit 0x4 survives.
    for (const uint32_t bit : {kStaffEntryMuted, kStaffEntrySoloed})
        SetFlag(bit, (other.flags & bit) != 0);
    patchKind = other.patchKind;
    return *this;
}

STAFFINFO::STAFFINFO(const STAFFINFO& other)
{
    *this = other;
}

STAFFINFO& STAFFINFO::operator=(const STAFFINFO& other)
{
    if (this == &other)
        return *this;
    nameOffset = other.nameOffset;
    staffInput = other.staffInput;
    for (int i = 0; i < kStaffChannelEntryCount; ++i)
        entries[i] = other.entries[i];
    return *this;
}
