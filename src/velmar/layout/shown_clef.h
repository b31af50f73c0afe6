// Which clef is in effect at a place in a staff, and which clef is shown
// there: from the staff measure's mid-measure clef list or frame holder, the
// nearest earlier staff measure with a holder, or the staff's own first
// clef.
#pragma once

#include <cstdint>

#include "velmar/layout/clef_list.h"

class GFHOLD;
struct StaffSpec;

// Where a clef came from when it is an entry of a clef list.
struct ClefListEntryRef {
    int16_t listId = 0;
    int16_t index = 0;
    CLEFENUM entry;
    uint8_t found = 0;
};

// The clef index in effect at (staff, measure, vdu):
// 1. the last clef-list entry at or before the position, else the holder's
//    own clef (the given holder, else the staff measure's);
// 2. when that gives none: `defaultClef` when it is 0 or more;
// 3. else the clef at the end of the nearest earlier measure of the staff
//    with a holder (its list's last entry, or its clef), whose "always shown"
//    mode counts as "shown when changed" there;
// 4. else the staff spec's first clef: the given one's, or the staff's own
//    at measure 1; DefaultClef when the staff has no record.
// Each output may be null; they default to show mode 0, size 100, not drawn
// at the start and a cleared reference. `showMode` gets 0 shown when
// changed, 1 hidden, 2 always shown; `percent` the clef size; `atStart` bit
// 0 of the holder's flags or bit 4 of the list entry's.
int16_t GetClefAtPosition(int16_t staff, int16_t measure, int32_t vdu, const StaffSpec* staffSpec = nullptr,
                          int16_t defaultClef = -1, ClefListEntryRef* entryRef = nullptr,
                          int16_t* showMode = nullptr, int16_t* percent = nullptr, bool* atStart = nullptr,
                          const GFHOLD* holder = nullptr);
// GetClefAtPosition(staff, measure, 0) for a staff measure known to have no
// frame holder (its load just failed): the holder is not looked for again.
int16_t GetClefAtMeasureWithoutHolder(int16_t staff, int16_t measure);

// The clef shown at the place: without a staff spec the one in effect for
// the staff there is built, then GetShownClefAtCore.
int16_t GetShownClefAt(uint16_t staff, uint16_t measure, int32_t vdu, int16_t* actualClef,
                       const StaffSpec* staffSpec, int16_t* showMode, int16_t* percent, bool* atStart,
                       const GFHOLD* holder);
// The clef in effect (GetClefAtPosition without a default), which
// `actualClef` gets when given; the answer is the staff's transposition clef
// instead when the score is shown transposed and the staff's transposition
// brings its own clef.
int16_t GetShownClefAtCore(uint16_t staff, uint16_t measure, int32_t vdu, int16_t* actualClef,
                           const StaffSpec& staffSpec, int16_t* showMode, int16_t* percent, bool* atStart,
                           const GFHOLD* holder);

// Loads the clef list, normalises it (CLEFLIST::Normalize) and saves it back.
void NormalizeStoredClefList(uint16_t listId, bool removeRepeats);
