/*
 * Copies and releases the record a paste keeps for one clip staff, and hands out the one list of
 * them, made on first use.
 */
#include "stv/clip/srcstaffinfo.h"

SRCSTAFFINFO::SRCSTAFFINFO() = default;

SRCSTAFFINFO::SRCSTAFFINFO(const SRCSTAFFINFO& other)
    : notationStyle(other.notationStyle),
      fretInstrument(other.fretInstrument),
      drumStaff(other.drumStaff),
      percussionMap(other.percussionMap)
{
}

SRCSTAFFINFO& SRCSTAFFINFO::operator=(const SRCSTAFFINFO& other)
{
    if (&other == this)
        return *this;
    notationStyle = other.notationStyle;
    fretInstrument = other.fretInstrument;
    drumStaff = other.drumStaff;
    percussionMap = other.percussionMap;
    return *this;
}

SRCSTAFFINFO::~SRCSTAFFINFO()
{
    percussionMap.ReleaseNotes();
    fretInstrument.ReleaseStrings();
}

STVLIST<SRCSTAFFINFO>& GetSourceStaffList()
{
    static STVLIST<SRCSTAFFINFO> list;
    return list;
}

const SRCSTAFFINFO* GetSourceStaffInfo(int32_t slot)
{
    STVLIST<SRCSTAFFINFO>& list = GetSourceStaffList();
    if (slot < 0 || slot >= list.GetCount())
        return nullptr;
    // The pointer leads into the list's own storage, so it must not be kept while the list grows
    // or is refilled.
    return &list.GetItems()[slot];
}
