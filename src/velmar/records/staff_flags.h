// The named bits of the staff record's flag words A (offset 10), B
// (offset 22) and C (offset 44), as the drawing code reads them. A staff style's override
// groups carry the same bits. Readers and writers of these words name the
// bits through this header.
#pragma once

#include <cstdint>

// Flag word A (StaffRecord::flagsA, offset 10).
enum StaffFlagsA : uint16_t {
    kStaffANeverHide = 0x0001,         // display option kept by staff optimisation
    kStaffANonStaffSlot = 0x0002,      // set only by the slot-kind defaults
    kStaffAOlderBit2 = 0x0004,         // the older layout's; the upgrade clears it
    kStaffAStyledBit4 = 0x0010,        // stored and styled; nothing draws by it
    kStaffANameInParts = 0x0008,       // the name is shown in parts
    kStaffAOwnMusicFont = 0x0020,      // words 6 and 8 hold the staff's font
    kStaffAUpperDotHidden = 0x0040,
    kStaffANoteShapes = 0x0080,        // notation style 3
    kStaffANoMeasureRests = 0x0100,    // empty measures show no rest
    kStaffATablature = 0x0200,         // notation style 4
    kStaffANoMeasureNumbers = 0x0400,
    kStaffANotationS11Off = 0x0800,    // alternate notation switch S11 is off
    kStaffAHasStyleAssigns = 0x1000,
    kStaffAPercussion = 0x2000,        // notation style 2
    kStaffAFlatBeams = 0x4000,         // the entries of the staff are beamed flat
    kStaffALowerDotHidden = 0x8000,
};

// Flag word B (StaffRecord::flagsB, offset 22).
enum StaffFlagsB : uint16_t {
    kStaffBIgnoreKey = 0x0001,          // the key in effect reads as 0 (C)
    kStaffBNotationS10Off = 0x0002,     // alternate notation switch S10 is off
    kStaffBOldHideAll = 0x0004,         // the older form of hide mode 4
    kStaffBNoClefs = 0x0008,            // no clef at system starts or changes
    kStaffBNoTimeSigs = 0x0010,
    kStaffBNoKeySigs = 0x0020,
    kStaffBNoRepeatBars = 0x0040,
    kStaffBNoBarlines = 0x0080,
    kStaffBNoNameInScore = 0x0100,
    kStaffBNoTextRepeats = 0x0200,      // text repeats only through staff lists
    kStaffBDisplayOption10 = 0x0400,    // stored and styled; nothing draws by it
    kStaffBOlderBit11 = 0x0800,         // styled only by files of older versions
    kStaffBRepeatBreakAbove = 0x1000,   // repeat bars broken above the staff
    kStaffBBarlineBreakAbove = 0x2000,  // barlines broken above the staff
    kStaffBIndependentTime = 0x4000,
    kStaffBIndependentKey = 0x8000,
};

// Flag word C (StaffRecord::flagsC, offset 44): tablature options, three
// display options, the stem settings and the hide mode.
enum StaffFlagsC : uint16_t {
    kStaffCTabClefOnce = 0x0001,         // tablature: its clef at the first system only, no clef changes
    kStaffCMultiRestShown = 0x0002,      // display option (style group B 0x8000): the staff shows multimeasure rests
    kStaffCDisplayOption2 = 0x0004,      // display option, style group B 0x2000
    kStaffCDisplayOption3 = 0x0008,      // display option, style group B 0x4000
    kStaffCTabMetrics = 0x0010,          // the tablature metrics (and the stem settings) are in use
    kStaffCStemsDown = 0x0020,           // stem mode 3
    kStaffCStemsUp = 0x0040,             // stem mode 2
    kStaffCStemLengthFromNote = 0x0080,  // fixed stem lengths count from the note, not the staff
    kStaffCStemOffsets = 0x0100,         // the stems take the up and down offsets
    kStaffCTabSmallOffset = 0x0200,      // tablature: the smaller vertical offset
    kStaffCStemsFromNotehead = 0x0400,   // stems start at the notehead
    kStaffCTabOption11 = 0x0800,         // tablature option (part of the tablature group)
    kStaffCFixedStemLengths = 0x1000,    // the stems take the fixed up and down lengths
    kStaffCTabOption13 = 0x2000,         // tablature option (part of the tablature group)
    kStaffCHideModeMask = 0xC000,        // hide mode - 1
};
constexpr int kStaffCHideModeShift = 14;
// The stem mode's two bits: one of them alone, or neither (mode 1).
constexpr uint16_t kStaffCStemModeMask = kStaffCStemsDown | kStaffCStemsUp;
// What a tablature style carries of word C, and what travels with its
// metrics.
constexpr uint16_t kStaffCTablatureBits = kStaffCTabClefOnce | kStaffCTabSmallOffset | kStaffCTabOption11 |
                                          kStaffCTabOption13;
constexpr uint16_t kStaffCTabMetricBits = kStaffCStemLengthFromNote | kStaffCStemOffsets |
                                          kStaffCStemsFromNotehead | kStaffCFixedStemLengths;
// A new staff's word C, as the record's defaults give it.
constexpr uint16_t kStaffCDefault = 0x241F;

// Both repeat dots of the staff hidden.
constexpr uint16_t kStaffARepeatDotsHidden = kStaffAUpperDotHidden | kStaffALowerDotHidden;
