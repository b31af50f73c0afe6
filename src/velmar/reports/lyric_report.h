// The report of a drawn lyric syllable: the entry it hangs on, which lyric
// (number and assignment tag) and its bounds on the page, so that lyric
// smart shapes can reach the syllable's ends.
#pragma once

#include <cstdint>

#include "velmar/reports/entry_report.h"

class Lyric_Object : public Entry_Attached_Report_Obj {
public:
    int32_t entry = 0;
    int16_t lyricNumber = 0;
    uint16_t lyricTag = 0;
    int16_t syllable = 0;

    bool SameItem(const Lyric_Object& other) const
    {
        return staff == other.staff && measure == other.measure && entry == other.entry &&
               lyricNumber == other.lyricNumber && lyricTag == other.lyricTag;
    }
    // The bounds in 1/64 VVPU (the empty rectangle when none).
    ERECT GetRectCopy() const;
};
