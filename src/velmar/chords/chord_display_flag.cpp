/*
 * Loads a measure's record, changes the has-chords bit in memory and saves only when that alters
 * newflag; measure numbers below 1 are refused.
 */
#include "velmar/chords/chord_display_flag.h"

#include "velmar/layout/mspec.h"

bool SetChordDisplayFlag(int16_t measure, bool on)
{
    MSPEC spec;
    if (measure <= 0 || !spec.Load(measure))
        return false;
    const uint16_t newflag =
        on ? uint16_t(spec.record.newflag | kNewflagChords) : uint16_t(spec.record.newflag & ~kNewflagChords);
    if (newflag == spec.record.newflag)
        return true;
    spec.record.newflag = newflag;
    return spec.Save();
}
