// FreezeMeasures: a frozen system, a run of measures that the layout keeps
// in one staff system (other record 147, per part, one incidence, keyed by
// the run's first measure). The run covers key .. measure - 1.
//
// Besides the record object: freezing a run of measures, cutting runs at a
// measure, the measure bounds of staff systems and removing the runs of the
// systems that hold a region. None of it opens an undoable edit; the
// caller's edit pair records the changes.
#pragma once

#include <cstdint>

struct EREGION;

constexpr uint16_t kFreezeMeasuresTag = 147;

class FreezeMeasures {
public:
    // measure 0 and mode 1, then loaded from the record at key when there is one.
    explicit FreezeMeasures(int16_t key = 0);

    // True when a record exists at key; the payload is left fresh otherwise.
    bool Load(int16_t key);
    // Stores the payload at its key with mode 1; nothing for key 0.
    bool Save();
    // Steps to the next (previous) record of the current part and loads it;
    // false at the end, the object unchanged.
    bool Next();
    bool Previous();

    int16_t key = 0;      // first measure of the run
    // The first measure after the run: 32768 for a run to the last measure
    // a score can have (stored as the word's 16 bits, 0x8000).
    int32_t measure = 0;
    int16_t mode = 1;
};

// Deletes every record whose key lies in first .. last.
void UnfreezeMeasureRange(int16_t first, int16_t last);

// Freezes first .. last into one system: with `clearBreaks` the measures
// after the first lose their new-system flag; a new-page flag at measure i
// ends the run at i - 1. With `replace` the runs starting in the range go
// and the runs reaching into it are cut first. The record at `first` then
// ends at last + 1 with the mode given. False when the record is not stored.
bool FreezeMeasureRange(int16_t first, int16_t last, int16_t mode, bool replace, bool clearBreaks);
// Every run that starts before the measure and reaches past it now ends
// before it.
void TruncateFreezeRanges(int16_t measure);
// The first measure of a's staff system and the last measure of b's (0 for
// a measure without a system); false when b has no system.
bool GetSystemMeasureBounds(int16_t a, int16_t b, int16_t* first, int16_t* last);
// Deletes the runs that start in the staff systems from the one holding the
// region's first measure to the one holding its last; a measure not laid
// out yet is laid out first. False when the systems are not found.
bool UnfreezeRegionSystems(const EREGION& region);
// UnfreezeRegionSystems on the current selection as the current part sees it.
bool UnfreezeSelectedSystems();
