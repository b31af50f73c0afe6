// Reading and writing a staff's stored style assignments, two 12-byte
// incidences each, and loading them into a working list.
#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/layout/staff_style_assign.h"

namespace {

constexpr int16_t kStyleAssignIncidences = 2;
// Assignment N sits at incidence 2N, which must stay a 16-bit incidence.
constexpr int16_t kStyleAssignLimit = 0x4000;

bool ValidStyleAssignOrdinal(int16_t n)
{
    // N 0x3FFF takes incidences 0x7FFE and 0x7FFF, the last that fit; N 0x4000 would need 0x8000,
    // which turns negative as a 16-bit incidence.
    return n >= 0 && n < kStyleAssignLimit;
}

bool StyleAssignStartsAfter(const StaffStyleAssignRec& item, const MeasPos& point)
{
    return CompareMeasPos(&item.range.start, &point) > 0;
}

}  // namespace

bool LoadStaffStyleAssign(StaffStyleAssignRec* out, int16_t staff, int16_t n, int16_t* count)
{
    uint8_t stored[kStoredStaffStyleAssignBytes] = {};
    int16_t total = 0;
    const bool read = ValidStyleAssignOrdinal(n) &&
                      LoadOtherRecords(kStaffStyleAssignTag, uint16_t(staff), int16_t(kStyleAssignIncidences * n),
                                       kStyleAssignIncidences, stored, &total) == kStyleAssignIncidences;
    // Written even when the read fails: an invalid n gives 0, and an unpaired incidence is not
    // counted, so 5 incidences give 2.
    if (count)
        *count = int16_t(total / kStyleAssignIncidences);
    if (!out)
        return read;
    *out = StaffStyleAssignRec();
    if (!read)
        return false;
    // The 24 stored bytes end just before the ordinal, so that field has to be set separately.
    std::memcpy(static_cast<void*>(out), stored, kStoredStaffStyleAssignBytes);
    out->ordinal = n;
    return true;
}

int16_t SaveStaffStyleAssign(const StaffStyleAssignRec& item, int16_t staff, int16_t n)
{
    uint8_t stored[kStoredStaffStyleAssignBytes] = {};
    // Copying just the style id and the range into the zeroed buffer keeps bytes 2 to 11, the
    // working state, out of the document.
    std::memcpy(stored, &item.styleId, sizeof item.styleId);
    std::memcpy(stored + offsetof(StaffStyleAssignRec, range), &item.range, sizeof item.range);
    if (n < 0) {
        const int16_t first =
            CreateOtherRecords(kStaffStyleAssignTag, uint16_t(staff), kStyleAssignIncidences, stored);
        // The append answers the first incidence it created, so 6 means assignment 3.
        return first < 0 ? int16_t(-1) : int16_t(first / kStyleAssignIncidences);
    }
    if (!ValidStyleAssignOrdinal(n) ||
        !SaveOtherRecords(kStaffStyleAssignTag, uint16_t(staff), int16_t(kStyleAssignIncidences * n),
                          kStyleAssignIncidences, stored))
        return -1;
    return n;
}

bool DeleteStaffStyleAssign(int16_t staff, int16_t n)
{
    return ValidStyleAssignOrdinal(n) && DeleteOtherRecords(kStaffStyleAssignTag, uint16_t(staff),
                                                            int16_t(kStyleAssignIncidences * n), kStyleAssignIncidences);
}

bool DeleteStaffStyleAssignsFrom(int16_t staff, int16_t n)
{
    // MergeAdjacent passes its new count here to drop what a longer earlier set left behind: with
    // 3 assignments kept, deletion starts at incidence 6.
    return ValidStyleAssignOrdinal(n) && DeleteOtherRecords(kStaffStyleAssignTag, uint16_t(staff),
                                                            int16_t(kStyleAssignIncidences * n), kIncidentAfterLast);
}

bool StaffStyleAssignExists(int16_t staff, int16_t n)
{
    return ValidStyleAssignOrdinal(n) &&
           OtherRecordExists(kStaffStyleAssignTag, uint16_t(staff), int16_t(kStyleAssignIncidences * n));
}

bool NextStaffWithStyleAssigns(int16_t* staff)
{
    if (!staff)
        return false;
    OtherRecKey key(kStaffStyleAssignTag, uint16_t(*staff), GetCurrentRecordPartID(), kIncidentAfterLast);
    // A key above 0x7FFF would turn negative as a staff number, so it ends the walk with *staff
    // unchanged.
    if (!key.Next(kStaffStyleAssignTag) || key.tag != kStaffStyleAssignTag || key.cmp1 > 0x7FFF)
        return false;
    *staff = int16_t(key.cmp1);
    return true;
}

bool StaffStyleAssignList::Load(int16_t staff)
{
    SetCount(0);
    StaffStyleAssignRec item;
    int16_t count = 0;
    // This first read also supplies the count that bounds the loop; without an assignment 0 the
    // list stays empty.
    if (!LoadStaffStyleAssign(&item, staff, 0, &count))
        return false;
    for (int16_t n = 0;;) {
        Add(item);
        // A failed read ends the walk early, and the items added before it are kept.
        if (++n >= count || !LoadStaffStyleAssign(&item, staff, n, nullptr))
            break;
    }
    return !IsEmpty();
}

bool StaffStyleAssignList::LoadUpToPoint(int16_t staff, const MeasPos& point)
{
    SetCount(0);
    StaffStyleAssignRec item;
    int16_t count = 0;
    if (!LoadStaffStyleAssign(&item, staff, 0, &count))
        return false;
    for (int16_t n = 0;;) {
        Add(item);
        if (StyleAssignStartsAfter(item, point))
            break;
        if (++n >= count || !LoadStaffStyleAssign(&item, staff, n, nullptr))
            break;
    }
    return !IsEmpty();
}

bool StaffStyleAssignList::LoadInRange(int16_t staff, const MeasRange& range, bool clip, bool filter)
{
    SetCount(0);
    StaffStyleAssignRec item;
    int16_t count = 0;
    if (!LoadStaffStyleAssign(&item, staff, 0, &count))
        return false;
    for (int16_t n = 0;;) {
        // Stopping here relies on the stored order by start that MergeAdjacent keeps; in an
        // unsorted set, later items inside the range would be missed.
        if (StyleAssignStartsAfter(item, range.end))
            break;
        MeasRange shared;
        // The style record is loaded only when filtering, and only for an assignment that meets
        // the range; the same test fills the overlap used for clipping.
        const bool keep = MeasRange::Intersect(item.range, range, &shared) &&
                          (!filter || (StaffStyleRecord(uint16_t(item.styleId)).styleFlags &
                                       kStyleFlagsNotationInfo) != 0);
        if (keep) {
            // A clipped item keeps its ordinal, so saving it under that number would shorten the
            // stored assignment.
            if (clip)
                item.range = shared;
            Add(item);
        }
        if (++n >= count || !LoadStaffStyleAssign(&item, staff, n, nullptr))
            break;
    }
    return !IsEmpty();
}
