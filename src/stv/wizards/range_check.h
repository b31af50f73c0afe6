// Fitting the music of one staff into an instrument's playing range by
// whole octaves: phrase by phrase, then measure by measure, then beat by
// beat where a larger piece cannot move as one. Every move is kept so that
// Undo can take the whole adjustment back. Only layer 1 moves; the other
// layers count when a phrase is measured.
#pragma once

#include <cstdint>

#include "velmar/records/eregion.h"
#include "velmar/util/stvlist.h"
#include "velmar/util/zalib/char_string.h"

namespace zaLib {
class IniStore;
}

// The instrument-file keys of a range; each value may list several ranges,
// comma-separated.
constexpr const char* kRangeLowKey = "RangeLow";
constexpr const char* kRangeHighKey = "RangeHigh";
// The closing barline kind that ends a phrase.
constexpr int16_t kPhraseEndBarline = 5;

// Results of CompareRange.
enum : int16_t {
    kRangeFits = 0,
    kRangeTooHigh = 1,
    kRangeTooLow = 2,
    kRangeBothOutside = 3,
};

class SCRangeCheck {
public:
    SCRangeCheck() = default;
    virtual ~SCRangeCheck() = default;

    // Fits the staff into the range at `rangeIndex` of the instrument's
    // section. By phrases, each phrase of the staff moves on its own;
    // otherwise the whole document moves as one while the staff is measured.
    void Check(const zaLib::IniStore& store, const zaLib::CharString& section, int16_t staff, int32_t rangeIndex,
               bool byPhrases);
    // Every recorded move reversed, last pass first; the lists emptied.
    void Undo(int16_t staff);

    // No key gives the open end (-32768 low, 32767 high); an index past the
    // listed ranges takes the last.
    static void GetInstrumentRange(const zaLib::IniStore& store, const zaLib::CharString& section, int16_t* low,
                                   int16_t* high, int32_t rangeIndex);
    // MIDI keys of the notes; (32767, -32768) when there are none. Measure 0
    // stands for 1 as the first and for the last measure as the last.
    static void GetNoteRangeInRegion(int16_t staff, int16_t* low, int16_t* high, int16_t firstMeasure,
                                     int16_t lastMeasure);
    static void GetNoteRangeInMeasure(int16_t staff, int16_t measure, int16_t layer, int16_t* low, int16_t* high);
    // Only entries starting inside beat `beatIndex`; `shortest` gets the
    // shortest of their durations.
    static void GetNoteRangeInBeat(int16_t staff, int16_t measure, int16_t layer, int32_t beatIndex,
                                   int32_t beatDuration, int16_t* low, int16_t* high, int32_t* shortest);
    static int16_t CompareRange(int16_t instrumentLow, int16_t instrumentHigh, int16_t noteLow, int16_t noteHigh);
    // The first measure in first..last whose closing barline ends a phrase;
    // `first` when there is none.
    static int16_t FindPhraseEnd(int16_t first, int16_t last);

    uint8_t result = 0;
    STVLIST<short> phraseEnds;
    STVLIST<short> phraseShifts;
    STVLIST<short> measureStarts;
    STVLIST<short> measureSpans;
    STVLIST<short> measureShifts;
    STVLIST<EREGION> beatRegions;
    STVLIST<short> beatShifts;

private:
    void FixPhraseByMeasures(const EREGION& phrase, const zaLib::IniStore& store, const zaLib::CharString& section,
                             int16_t staff, int32_t rangeIndex);
    void FixMeasureByBeats(const EREGION& region, const zaLib::IniStore& store, const zaLib::CharString& section,
                           int16_t staff, int32_t rangeIndex);
    // The region the phrase pass moves for measures first..last.
    EREGION PhraseRegion(int16_t staff, int16_t first, int16_t last) const;
    int16_t MeasurePhrase(int16_t staff, const EREGION& region, int16_t low, int16_t high) const;

    // The phrases moved the whole document (the check without phrases), so
    // taking them back must too.
    bool wholeDocument = false;
};

// The staff's slot of the score's list over whole measures first..last.
EREGION StaffMeasuresRegion(int16_t staff, int16_t first, int16_t last);
// Layer 1 of the region an octave up (+7) or down (-7) in diatonic steps.
void ShiftRegionDiatonic(const EREGION& region, int16_t steps);
