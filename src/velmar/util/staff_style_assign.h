// Staff-style assignments: which staff style applies to a staff over which
// measures. Staff layout reads them and pasting copies them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "velmar/util/measure_position.h"
#include "velmar/util/stvlist.h"

constexpr int32_t kStaffStyleWorkingBytes = 10;

#pragma pack(push, 1)

// 26 bytes, packed.
struct StaffStyleAssignRec {
    int16_t styleId = 0;
    // Scratch state of whoever is applying the assignment; never carried
    // over to a copy.
    uint8_t working[kStaffStyleWorkingBytes] = {};
    MeasRange range;
    int16_t finalWord = 0;

    // Zero, with the range of the whole piece: (1, 0) to (32767, end).
    StaffStyleAssignRec();
    // A copy holds the style id, the range and the final word, and clean
    // working bytes.
    StaffStyleAssignRec(const StaffStyleAssignRec& other);
    // Assignment copies every byte, the working bytes included: reading an
    // assignment out of a list gives it as it stands.
    StaffStyleAssignRec& operator=(const StaffStyleAssignRec& other) = default;

    // The copy rule applied to this record.
    void InitFrom(const StaffStyleAssignRec& other);
};
// Moved as raw bytes by STVLIST: what it owns lies on the heap and nothing
// points back into it.
STV_LIST_RELOCATABLE(StaffStyleAssignRec);
static_assert(sizeof(StaffStyleAssignRec) == 26);
static_assert(offsetof(StaffStyleAssignRec, range) == 12);
static_assert(offsetof(StaffStyleAssignRec, finalWord) == 24);

#pragma pack(pop)

// The staff-style assignments of one staff. New lists are empty.
class StaffStyleAssignList : public STVLIST<StaffStyleAssignRec> {
public:
    StaffStyleAssignList() = default;
    StaffStyleAssignList(const StaffStyleAssignList& other) = default;
    StaffStyleAssignList& operator=(const StaffStyleAssignList& other) = default;
    ~StaffStyleAssignList() override = default;

    // The staff's stored assignments in order, each with its ordinal in the
    // final word, up to and including the first that starts after the point.
    bool LoadUpToPoint(int16_t staff, const MeasPos& point);
};

// Stored assignment N of a staff (other record 233, incidences 2N and 2N+1);
// true only when both were read. count receives the stored incidences / 2.
bool LoadStaffStyleAssign(StaffStyleAssignRec* out, int16_t staff, int16_t n, int16_t* count);
// Whether incidence 2N of the staff's assignments exists.
bool StaffStyleAssignExists(int16_t staff, int16_t n);
