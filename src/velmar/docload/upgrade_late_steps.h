// Pieces of the conversion steps for documents of the 2003-2010 layouts that
// other steps, the library import and the tests reach on their own: the
// conversions of one record, the small decisions with a rule of their own
// and the walks shared by several steps.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/docload/upgrade_step_records.h"

struct ChordAssign;
struct MeasNumbRegion;
struct MeasNumbRegion_Pre2010;

// ---- Shared walks ----------------------------------------------------------

// Every (cmp1, cmp2) pair of a detail tag in the current part, in key order,
// each once; collected first so that a caller may change the tag.
struct UpgradeDetailPair {
    uint16_t cmp1 = 0;
    uint16_t cmp2 = 0;
};
std::vector<UpgradeDetailPair> CollectUpgradeDetailPairs(uint16_t tag);

// ---- Staff records ---------------------------------------------------------

// The name of the style that hides staves, the same for every step that
// makes or recognises it.
extern const char kHiddenStaffStyleName[];
// The older alternate-notation word with switch T4 (bit 15) := T1 (bit 8);
// every other bit kept.
uint16_t CopyOldNotationT1ToT4(uint16_t word);
// Whether a staff (style: with its mask-B word) of the older layout gets
// switch T1 in the step that sets it: kinds 3 and 4 for a staff; kind 4, or
// kind 3 with mask B 0x1000, for a style.
bool OldNotationWantsT1(uint16_t word, bool isStyle, uint16_t maskB);
// Whether the document holds chords attached to entries and a staff whose
// older record has the old chord-staff flag (bit 0x2000 at byte 20).
bool OldChordNoticeNeeded();

// ---- Systems ---------------------------------------------------------------

// The run of the hidden-staff conversion that the staff flag step starts.
void ConvertHiddenStavesToStaffStyles();
// The start and end measures a group of a system takes as a document-wide
// group: the system's first measure and its last (32767 when the system runs
// to the last measure of the document); -system for both when the system
// has neither measure.
void SystemGroupMeasures(int16_t system, int16_t first, int16_t end, int16_t measureCount, int16_t* start,
                         int16_t* last);
// The groups of every part made document-wide from the measures their
// systems hold now; ConvertSystemGroups lays the document out first.
void ConvertSystemGroupsOfCurrentLayout();

// ---- Entries and chords ----------------------------------------------------

// Where a chord of an entry goes in its measure: the entry's elapsed
// position, except that a whole-measure rest (flag 0x40000000 clear, 4096
// VDU) puts it at half the measure's duration less 512.
int32_t EntryChordPosition(uint32_t entryFlags, int32_t elapsed, int32_t duration, int32_t measureDuration);
// A chord assignment from the 20 bytes of an entry's chord form.
void ChordAssignFromFormBytes(const uint8_t* form, int32_t position, int16_t chordPercent, int16_t fretPercent,
                              ChordAssign* out);
// Moves the chords of one entry (staff, measure) to chord assignments of the
// measure; true when it moved any. The elapsed position and duration are the
// entry's in its frame.
bool ConvertChordsOfEntry(int16_t staff, int16_t measure, int32_t entry, uint32_t entryFlags, int32_t elapsed,
                          int32_t duration);
// True when some staff holds a chord assignment in the measure.
bool MeasureHasChordAssigns(int16_t measure);
// Item m (1 to count) is MeasureHasChordAssigns(m), for every measure in one
// walk of the assignments; item 0 is false.
std::vector<bool> MeasuresWithChordAssigns(int16_t count);
// The step that turns every chord detail 1079 into a chord assignment.
void ConvertChordDetails1079();

// ---- Measure-number regions ------------------------------------------------

// 0 neither or both hide bits of the old second flag word, 1 only 0x20, 2
// only 0x10.
int16_t GetPre2010RegionShowMode(const MeasNumbRegion_Pre2010& old);
void SetRegionShowMode(MeasNumbRegion& region, int16_t mode);
// The current region for an older one; advances the progress by one.
void MeasNumbRegionFromPre2010(const MeasNumbRegion_Pre2010& old, MeasNumbRegion& out);

// ---- Playback --------------------------------------------------------------

// The program's playback-interpretation switch (on by default), which
// chooses the style of the interpretation options an older file gets.
extern bool PlaybackInterpretationSwitch;

// One instrument's play record: the channel cut to 14 bits and its pair from
// the old channel table; advances the progress by one.
void UpgradeInstPlayChannel(int16_t instrument);
// The length stored at the head of a plug-in blob, checked against what the
// record holds: false when the blob cannot be what the head says.
bool PluginBlobLengthFits(uint32_t length, int64_t storedBytes);
