// FreezeMeasures: a frozen system, a run of measures that the layout keeps
// in one staff system (other record 147, per part, one incidence, keyed by
// the run's first measure). The run covers key .. measure - 1.
//
// Least form: the record object (load, save, stepping through the records in
// measure order) and deleting the runs that start in a measure range; the
// freeze and cut commands come with the measure tools.
#pragma once

#include <cstdint>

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
    int16_t measure = 0;  // the first measure after the run
    int16_t mode = 1;
};

// Deletes every record whose key lies in first .. last.
void UnfreezeMeasureRange(int16_t first, int16_t last);
