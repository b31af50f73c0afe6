// The 26-byte payload of a measure record (other record 176):
// thirteen 16-bit words in the order files and plug-ins see them.
#pragma once

#include <cstdint>

#include "velmar/records/meas_spec_flags.h"

struct TIMESIG;

struct MeasSpecData {
    int16_t measpace = 0;            // width of the measure (part-specific)
    int16_t key = 0;
    int16_t beats = 0;               // or a composite upper id (kAuxflagCompositeTop)
    int16_t divBeat = 0;             // or a composite lower id (kAuxflagCompositeBottom)
    uint16_t auxflag = 0;            // bits 0-2: positioning mode (part-specific)
    uint16_t meflag = 0;
    int16_t dispBeats = 0;           // or a composite upper id (kNewflagDisplayTop)
    int16_t dispDivBeat = 0;         // or a composite lower id (kNewflagDisplayBottom)
    uint16_t newflag = kNewflagLeftBarlineMask;  // left barline kind 15 by default
    int16_t customBarShape = 0;
    int16_t customLeftBarShape = 0;
    int16_t frontSpaceExtra = 0;     // part-specific
    int16_t backSpaceExtra = 0;      // part-specific

    // Every word zero but the left barline kind, which takes the previous
    // measure's closing barline.
    MeasSpecData() = default;

    // A measure of the current document as the current part sees it; false,
    // and a new record, when the measure does not exist.
    bool Load(int32_t measure);
    // Stores the record at an existing measure.
    bool Save(int32_t measure) const;
    // Stores the record at a measure, growing the list; tells playback.
    bool SaveAsMeasure(int32_t measure) const;
    // Appends the record as a new last measure; its number, 0 without a
    // document. Tells playback.
    int32_t Append() const;
    // The time signature as MSPEC::GetTimeSig reads it.
    TIMESIG TimeSig() const;
};
static_assert(sizeof(MeasSpecData) == 26);

constexpr int32_t kMeasSpecDataSize = 26;
constexpr int32_t kMeasSpecDataWords = 13;
