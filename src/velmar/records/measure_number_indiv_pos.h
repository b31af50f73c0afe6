// Individually positioned measure numbers: a region's number moved or
// restyled for one staff in one measure. Detail record 1055, cmp1 = staff,
// cmp2 = measure; one number is a group of three 10-byte incidences (group k
// at incidents 3k to 3k + 2), at most one group per (region, kind) in a staff
// measure. Linked parts may keep their own position words and visibility
// bits; everything else follows the score. All operations work on the
// current document and part and open no edit of their own.
#pragma once

#include <cstdint>

#include "velmar/records/enclosure.h"
#include "velmar/records/meas_spec_flags.h"
#include "velmar/records/typed_record.h"

constexpr uint16_t kMeasNumbIndivPosTag = 1055;

// Bits of `flag`.
enum : uint16_t {
    kIndivPosHidden = 0x0001,   // the number is hidden
    kIndivPosForced = 0x0002,   // the number is shown even where no rule chose it
    kIndivPosEnclosed = 0x0004, // the record's enclosure replaces the region's
    kIndivPosMmRestKind = 0x0008,  // the number of a multimeasure rest, not the regular one
    kIndivPosVisibilityBits = kIndivPosHidden | kIndivPosForced,
};

// The two kinds of number.
enum : int16_t {
    kIndivPosRegular = 0,
    kIndivPosMmRest = 1,
};

struct MeasNumbIndivPos : TypedDetailRecord<MeasNumbIndivPos, kMeasNumbIndivPosTag, 3> {
    int16_t region;     // id of the region the number belongs to
    int16_t x1add;      // first position word
    int16_t add2;       // second position word
    int16_t x2add;      // third position word
    uint16_t flag;
    Enclosure encl;
    uint16_t reserved[4];

    // All 30 bytes zero.
    MeasNumbIndivPos();
    // Zero, then Find.
    MeasNumbIndivPos(uint16_t staff, uint16_t measure, int16_t region, int16_t kind);

    int16_t GetKind() const { return (flag & kIndivPosMmRestKind) ? kIndivPosMmRest : kIndivPosRegular; }
    void SetKind(int16_t kind);

    // Position group: the three position words; visibility: flag bits 0-1.
    static const UnlinkGroups* GetUnlinkGroups();
    // The groups a part keeps for itself: all zero with `allLinked`.
    static void MakeLinkMask(MeasNumbIndivPos* mask, bool allLinked, int32_t linkGroup);
    // The opposite: every bit set except the chosen groups.
    static void MakeComplementMask(MeasNumbIndivPos* mask, int32_t linkGroup);

    // True when all three incidences of group k were loaded; `incidentTotal`
    // receives the staff measure's incident count.
    bool LoadGroup(uint16_t staff, uint16_t measure, int16_t group, int16_t* incidentTotal);
    // The group index of (region, kind), loaded into this record; -1 when
    // none, with the first 22 bytes cleared.
    int16_t Find(uint16_t staff, uint16_t measure, int16_t region, int16_t kind);
    // Appends this record as a new group; true unless the database refused.
    bool Create(uint16_t staff, uint16_t measure) const;
    // Stores the record as the number of (region, kind), keeping the part's
    // unlink masks up to date (see the source); true when stored.
    bool SavePartAware(uint16_t staff, uint16_t measure, int16_t region, int16_t kind, bool toParts,
                       int32_t linkGroup);
    // The group's LinkState; 2 when the group does not exist.
    static int32_t CompareWithParts(uint16_t staff, uint16_t measure, int16_t region, int16_t kind);
};
static_assert(sizeof(MeasNumbIndivPos) == 30);

// Removes every group of a staff measure.
bool DeleteAllMeasNumbIndivPos(uint16_t staff, uint16_t measure);
// Removes the group of (region, kind); false when there is none.
bool DeleteMeasNumbIndivPos(uint16_t staff, uint16_t measure, int16_t region, int16_t kind);
// True when any staff has a group in the measure.
bool MeasureHasIndivPos(uint16_t measure);
// Every group of the document in the database's order, from after the given
// position (all zero starts at the beginning); false at the end.
bool NextMeasNumbIndivPos(uint16_t& staff, uint16_t& measure, int16_t& group, int16_t& region, int16_t& kind);
// The next group of one staff measure after `group` (-1 starts at the first).
bool NextMeasNumbIndivPosInMeasure(uint16_t staff, uint16_t measure, int16_t& group, int16_t& region,
                                   int16_t& kind);

bool MoveMeasNumbIndivPos(uint16_t staff, uint16_t measure, uint16_t toStaff, uint16_t toMeasure);
bool MoveMeasNumbIndivPosReplacing(uint16_t staff, uint16_t measure, uint16_t toStaff, uint16_t toMeasure);
bool CopyMeasNumbIndivPos(uint16_t staff, uint16_t measure, uint16_t toStaff, uint16_t toMeasure);
bool ReplaceMeasNumbIndivPos(uint16_t staff, uint16_t measure, uint16_t toStaff, uint16_t toMeasure);
