// IndepSigRec: a staff's own key and time signatures in one measure (detail
// record 1041, cmp1 = staff, cmp2 = measure, two 10-byte incidences read and
// written as one 20-byte block), for staves whose staff spec allows
// independent signatures. Either time signature may refer to composite lists
// (other records 238 and 237); CopyFrom and Assign give the copy lists of its
// own, so that releasing one record's lists never touches another's.
#pragma once

#include <cstddef>
#include <cstdint>

struct TIMESIG;

constexpr uint16_t kIndepSigTag = 1041;

// flags bits.
enum : uint16_t {
    kIndepSigDisplayCompositeTop = 0x0001,
    kIndepSigDisplayCompositeBottom = 0x0002,
    kIndepSigDisplaySymbol = 0x0004,
    kIndepSigDisplayValueMask = 0x0030,  // the displayed value's flag bits 8-9
    kIndepSigCompositeBottom = 0x0040,
    kIndepSigCompositeTop = 0x0080,
    kIndepSigHasDisplayTime = 0x0200,
    kIndepSigHasTime = 0x0400,
    kIndepSigHasKey = 0x0800,
};

struct IndepSigRec {
    int16_t key = 0;
    int16_t beats = 0;         // or a composite upper id (0x0080)
    int16_t beatDuration = 0;  // or a composite lower id (0x0040)
    int16_t word3 = 0;
    uint16_t flags = 0;
    int16_t dispBeats = 0;         // or a composite upper id (0x0001)
    int16_t dispBeatDuration = 0;  // or a composite lower id (0x0002)
    int16_t words7to9[3] = {};

    // True when both incidences exist. A miss leaves the empty record and
    // releases nothing: the lists this record referred to belong to the
    // record it was loaded from.
    bool Load(int16_t staff, int16_t measure);
    bool Save(int16_t staff, int16_t measure) const;

    // The actual time signature, with the document's common and cut time rule.
    void GetTimeSig(TIMESIG* out) const;
    void TimeSig(TIMESIG* out) const { GetTimeSig(out); }
    void SetTimeSig(const TIMESIG& value);
    // The displayed time signature with its symbol and display bits.
    void GetDisplayTimeSig(TIMESIG* out) const;
    void SetDisplayTimeSig(const TIMESIG& value);
    // Delete the composite lists of the actual (displayed) time signature.
    void ReleaseTimeSig();
    void ReleaseDisplayTimeSig();
    void DeleteTimeSigComposites() { ReleaseTimeSig(); }
    void DeleteDisplayComposites() { ReleaseDisplayTimeSig(); }

    // Every field of the other record, each time signature with its
    // composite lists duplicated.
    void CopyFrom(const IndepSigRec& other);
    // Releases this record's lists, then takes key, flags and both time
    // signatures of the other with duplicated lists.
    void Assign(const IndepSigRec& other);
};
static_assert(sizeof(IndepSigRec) == 20);
static_assert(offsetof(IndepSigRec, flags) == 8);

bool DeleteIndepSigRec(int16_t staff, int16_t measure);
bool IndepSigRecExists(int16_t staff, int16_t measure);
