// The report of a drawn lyric syllable: the entry it hangs on, which lyric
// (number and assignment kind), its place among the entry's syllables and
// its bounds on the page, so that lyric smart shapes can reach the
// syllable's ends and tools find it under the mouse.
#pragma once

#include <cstdint>

#include "velmar/reports/report_objects.h"

class Lyric_Object : public Entry_Attached_Report_Obj {
public:
    int32_t GetOwnerToolId() const override { return kReportLyricTool; }
    Lyric_Object* Clone() const override { return CloneReport(*this); }
    // The same syllable of the same entry: lyric number, kind and first
    // ordinal (the entry is the one whose table holds it).
    bool IsSameItem(const Lyric_Object& other) const
    {
        return lyricNumber == other.lyricNumber && lyricTag == other.lyricTag && firstOrdinal == other.firstOrdinal;
    }

    int32_t entry = 0;
    int16_t lyricNumber = 0;
    uint16_t lyricTag = 0;  // the lyric assignment's record kind: verse, chorus or section
    // The syllable's places among the entry's lyric reports; both move down
    // when an earlier syllable of the entry is removed.
    int16_t firstOrdinal = 0;
    int16_t secondOrdinal = 0;
};
