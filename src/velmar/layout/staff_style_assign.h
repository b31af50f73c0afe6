// Staff-style assignments: which staff style applies to a staff over which
// stretch of the music (other record 233, keyed by the staff; assignment N
// at incidences 2N and 2N+1). The score and every linked part keep their own
// set; the current part decides which one is read and written.
//
// A StaffStyleAssignList is a working copy of one staff's set: loading reads
// the current part's records, and nothing is written until MergeAdjacent
// normalises and stores it. Staff layout reads the assignments, pasting copies
// them, and editing the music shifts them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "velmar/records/measure_position.h"
#include "velmar/util/stvlist.h"

constexpr int32_t kStaffStyleWorkingBytes = 10;
// The bytes of one stored assignment: two 12-byte incidences.
constexpr int32_t kStoredStaffStyleAssignBytes = 24;
// The ordinal of an item that has not been stored yet.
constexpr int16_t kUnstoredStaffStyleAssign = -1;

#pragma pack(push, 1)

// 26 bytes, packed: the 24 stored bytes and the ordinal.
struct StaffStyleAssignRec {
    int16_t styleId = 0;
    // Scratch state of whoever is applying the assignment; stored as zeros
    // and never carried over to a copy.
    uint8_t working[kStaffStyleWorkingBytes] = {};
    MeasRange range;
    // The N under which the item was loaded or last stored.
    int16_t ordinal = 0;

    // Zero, with the range of the whole piece: (1, 0) to (32767, end).
    StaffStyleAssignRec();
    // A style over a range, not yet stored.
    StaffStyleAssignRec(uint16_t style, const MeasRange& assigned);
    // A copy holds the style id, the range and the ordinal, and clean
    // working bytes.
    StaffStyleAssignRec(const StaffStyleAssignRec& other);
    // Assignment copies every byte, the working bytes included: reading an
    // assignment out of a list gives it as it stands.
    StaffStyleAssignRec& operator=(const StaffStyleAssignRec& other) = default;

    // The copy rule applied to this record.
    void InitFrom(const StaffStyleAssignRec& other);
    // The six words of the stored first 12 bytes, then each range position,
    // for files of the other byte order.
    void SwapBytes();

    // True when the score is current; otherwise whether the score's set for
    // the staff holds the same style over an equal range (the assignment is
    // linked to the score).
    bool ExistsInScore(int16_t staff) const;
};
// Moved as raw bytes by STVLIST: what it owns lies on the heap and nothing
// points back into it.
STV_LIST_RELOCATABLE(StaffStyleAssignRec);
static_assert(sizeof(StaffStyleAssignRec) == 26);
static_assert(offsetof(StaffStyleAssignRec, range) == 12);
static_assert(offsetof(StaffStyleAssignRec, ordinal) == 24);

#pragma pack(pop)

// The stretches of the score a staff's timeline is cut into.
using MeasRangeList = STVLIST<MeasRange>;

// The staff-style assignments of one staff. New lists are empty.
class StaffStyleAssignList : public STVLIST<StaffStyleAssignRec> {
public:
    StaffStyleAssignList() = default;
    explicit StaffStyleAssignList(int16_t staff) { Load(staff); }
    StaffStyleAssignList(int16_t staff, const MeasPos& point) { LoadUpToPoint(staff, point); }
    StaffStyleAssignList(int16_t staff, const MeasRange& range, bool clip, bool filter)
    {
        LoadInRange(staff, range, clip, filter);
    }
    StaffStyleAssignList(const StaffStyleAssignList& other) = default;
    StaffStyleAssignList& operator=(const StaffStyleAssignList& other) = default;
    ~StaffStyleAssignList() override = default;

    // ---- Loading (each empties the list first) ----
    // Every stored assignment in order, each with its ordinal; true when the
    // list is not empty.
    bool Load(int16_t staff);
    // The stored assignments up to and including the first that starts
    // after the point.
    bool LoadUpToPoint(int16_t staff, const MeasPos& point);
    // The assignments sharing at least one position with the range (read
    // until one starts after its end). With `filter` only those whose style
    // overrides the notation info; with `clip` each range cut to the range.
    bool LoadInRange(int16_t staff, const MeasRange& range, bool clip, bool filter);

    // ---- Normalising and storing ----
    // Joins assignments of one style whose ranges overlap or touch (not a
    // score-linked one with one of the part's own), sorts by range, stores
    // the list as the staff's whole set and refreshes the staff's
    // has-assignments flag (in the older 72-byte staff record layout when
    // asked). Answers whether the flag ended up set and was saved.
    bool MergeAdjacent(int16_t staff, bool olderLayout);
    // Adds one assignment: a style that moves notes takes whole measures;
    // assignments of other styles that conflict with it are cut back,
    // split around it or removed. Refused (false, nothing changed) at a
    // conflict while the conflicting-styles option is 1; `firstConflict`
    // (may be null) is cleared at the first conflict met. The caller stores
    // the list.
    bool AddAssignment(const StaffStyleAssignRec& item, bool* firstConflict);
    // Adds every item of this list to the staff's stored set and stores it
    // when all were added; whether all were.
    bool AddAllTo(int16_t staff, bool* firstConflict);
    // The staff's timeline from measure 1 to the end of the document cut at
    // every assignment boundary.
    void CollectSegments(MeasRangeList* out) const;

    // ---- Following the music (true when anything changed) ----
    // Time of duration d taken out at p: later starts and ends move back.
    bool RemoveTime(const MeasPos& p, int32_t duration);
    bool RemoveRangeTime(const MeasRange& range);
    // Measures taken out at p: later starts and ends move back n measures.
    bool RemoveMeasures(const MeasPos& p, int16_t count);
    // Time or measures put in at p: starts and ends at or after p move on.
    bool InsertTime(const MeasPos& p, int32_t duration);
    bool InsertMeasures(const MeasPos& p, int16_t count);
    // The same over the score and every part: this list stands for the
    // current part (the caller stores it), every other part's set is loaded,
    // shifted and stored when it changed. A negative staff limits the
    // operation to this list.
    bool RemoveTimeInParts(int16_t staff, const MeasPos& p, int32_t duration);
    bool RemoveRangeTimeInParts(int16_t staff, const MeasRange& range);
    bool RemoveMeasuresInParts(int16_t staff, const MeasPos& p, int16_t count);
    bool InsertTimeInParts(int16_t staff, const MeasPos& p, int32_t duration);
    bool InsertMeasuresInParts(int16_t staff, const MeasPos& p, int16_t count);
};

// ---- The stored records (current part) ----

// Stored assignment N of a staff; true only when both incidences were read.
// count receives the stored incidences / 2.
bool LoadStaffStyleAssign(StaffStyleAssignRec* out, int16_t staff, int16_t n, int16_t* count);
// N >= 0 writes assignment N and answers N; a negative N appends and answers
// the new N; -1 when refused. The working bytes are stored as zeros.
int16_t SaveStaffStyleAssign(const StaffStyleAssignRec& item, int16_t staff, int16_t n);
bool DeleteStaffStyleAssign(int16_t staff, int16_t n);
// Every assignment from N on.
bool DeleteStaffStyleAssignsFrom(int16_t staff, int16_t n);
// Whether incidence 2N of the staff's assignments exists.
bool StaffStyleAssignExists(int16_t staff, int16_t n);
// The next staff number after *staff that has assignments in the current part.
bool NextStaffWithStyleAssigns(int16_t* staff);

// Refreshes the staff's has-assignments flag (set when the score or any part
// holds an assignment for it) and saves the staff record when the flag ends
// up set; with `olderLayout` the record is the older 72-byte one built over
// the oldest 36-byte form. Whether the flag is set and the save went through.
bool RefreshStaffStyleAssignFlag(int16_t staff, bool olderLayout);
