// The named bits of a staff style's three override masks (StaffStyleRecord
// maskA at offset 84, maskB at 86, maskC at 88): each bit names a group of
// the staff record the style sets when it is applied, compared when styles
// are matched, and read and set one at a time as a tri-state override. The
// staff-record bits each group carries are named in staff_flags.h. Readers
// and writers of the masks name the bits through this header.
#pragma once

#include <cstdint>

// Mask A (StaffStyleRecord::maskA, offset 84).
enum StaffStyleMaskA : uint16_t {
    kStyleAMusicFont = 0x0001,         // word A kStaffAOwnMusicFont and the staff's music font
    kStyleAFlatBeams = 0x0002,         // word A kStaffAFlatBeams
    kStyleANotationStyle = 0x0004,     // the notation style and what it brings
    kStyleAMeasureNumbers = 0x0008,    // word A kStaffANoMeasureNumbers
    kStyleAMeasureRests = 0x0010,      // word A kStaffANoMeasureRests
    kStyleANeverHide = 0x0020,         // word A kStaffANeverHide
    kStyleAClef = 0x0040,              // the clef (low byte of the clef word)
    kStyleAStaffLines = 0x0080,        // the staff lines, their offsets, rest and repeat-dot steps
    kStyleATransposition = 0x0100,     // the transposition and its clef
    kStyleABarlineBreak = 0x0200,      // word B kStaffBBarlineBreakAbove
    kStyleARepeatBreak = 0x0400,       // word B kStaffBRepeatBreakAbove
    kStyleAOlderBit11 = 0x0800,        // word B kStaffBOlderBit11, older program versions only
    kStyleADisplayOption10 = 0x1000,   // word B kStaffBDisplayOption10
    kStyleATextRepeats = 0x2000,       // word B kStaffBNoTextRepeats
    kStyleANameInScore = 0x4000,       // word B kStaffBNoNameInScore
    kStyleABarlines = 0x8000,          // word B kStaffBNoBarlines
};

// Mask B (StaffStyleRecord::maskB, offset 86).
enum StaffStyleMaskB : uint16_t {
    kStyleBFullName = 0x0001,          // the full name's text
    kStyleBAbbreviatedName = 0x0002,   // the abbreviated name's text
    kStyleBIndependentKey = 0x0004,    // word B kStaffBIndependentKey
    kStyleBIndependentTime = 0x0008,   // word B kStaffBIndependentTime
    kStyleBRepeatBars = 0x0010,        // word B kStaffBNoRepeatBars
    kStyleBKeySigs = 0x0020,           // word B kStaffBNoKeySigs
    kStyleBTimeSigs = 0x0040,          // word B kStaffBNoTimeSigs
    kStyleBClefs = 0x0080,             // word B kStaffBNoClefs
    kStyleBHideMode = 0x0100,          // the staff's hide mode
    kStyleBIgnoreKey = 0x0200,         // word B kStaffBIgnoreKey
    kStyleBFullNamePosition = 0x0400,  // the full name's position
    kStyleBAbbrNamePosition = 0x0800,  // the abbreviated name's position
    kStyleBNotationInfo = 0x1000,      // the notation info
    kStyleBDisplayOption2 = 0x2000,    // word C kStaffCDisplayOption2
    kStyleBDisplayOption3 = 0x4000,    // word C kStaffCDisplayOption3
    kStyleBMultiRestShown = 0x8000,    // word C kStaffCMultiRestShown
};

// Mask C (StaffStyleRecord::maskC, offset 88).
enum StaffStyleMaskC : uint16_t {
    kStyleCTabMetrics = 0x0001,        // word C kStaffCTabMetrics and, with it, the stem and tablature settings
    kStyleCNotationS10Off = 0x0002,    // word B kStaffBNotationS10Off
    kStyleCNotationS11Off = 0x0004,    // word A kStaffANotationS11Off
    kStyleCStyledBit4 = 0x0008,        // word A kStaffAStyledBit4
    kStyleCNameInParts = 0x0010,       // word A kStaffANameInParts
    kStyleCOlderBit2 = 0x0020,         // read from word A kStaffAOlderBit2; applying ignores it
};
