// A measure's layout record paired with its measure number: how the engine
// reads and writes measure specs.
//
// So far the record-level operations that the measure-spec store needs (byte
// order and the two time signatures), loading a measure of the current
// document and its duration.
#pragma once

#include <cstdint>

#include "velmar/records/meas_spec_data.h"

class MeasSpecListMgr;
struct TIMESIG;

// Bits of the record's flag words that carry the time signatures.
enum : uint16_t {
    kAuxflagCompositeTop = 0x80,        // beats is a composite id
    kAuxflagCompositeBottom = 0x40,     // divBeat is a composite id
    kNewflagDisplayAbbreviated = 0x02,  // displayed time signature shown as a symbol
    kNewflagDisplayTop = 0x100,         // dispBeats is a composite id
    kNewflagDisplayBottom = 0x200,      // dispDivBeat is a composite id
    kNewflagDisplayValueMask = 0x3000,  // bits 8-9 of the displayed value's flags
};

struct MSPEC {
    uint16_t measure = 0;  // 0 when nothing is loaded
    MeasSpecData record;

    MSPEC() = default;
    explicit MSPEC(const MeasSpecData& data, uint16_t measureNumber = 0) : measure(measureNumber), record(data) {}

    // Reverses the byte order of each of the record's 13 words.
    static void SwapBytes(MeasSpecData* data);

    // The time signature: beats, beat duration and the two composite flags.
    void GetTimeSig(TIMESIG* out) const;
    void SetTimeSig(const TIMESIG& value);
    // The displayed time signature, with its symbol flag (only when neither
    // part is composite) and its two-bit display value.
    void GetDisplayTimeSig(TIMESIG* out) const;
    void SetDisplayTimeSig(const TIMESIG& value);

    // Loads a measure of the current document as the current part sees it.
    // True, with the measure number set, when the measure exists; otherwise
    // the record becomes a new record, the measure number 0, and false.
    bool Load(int32_t measureNumber);
    // The same through a given manager (null: no document).
    bool LoadWithMgr(int32_t measureNumber, const MeasSpecListMgr* mgr);

    // The measure's length in VDU: with `actual`, the document's pickup when
    // it has one for this measure (measure 1 only); otherwise the length of
    // the record's time signature.
    int32_t GetDuration(int32_t measureNumber, bool actual) const;
};
static_assert(sizeof(MSPEC) == 28);

// The current document's measure-spec manager, made on first use; null
// without a document.
MeasSpecListMgr* GetMeasSpecListMgr();
// The number of measures of the current document; 0 without a document.
int16_t GetMeasSpecCount();
int16_t GetMeasureCount();
