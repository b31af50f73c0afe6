// Reading a staff's stored style assignments: two 12-byte incidences each.
#include <cstring>

#include "velmar/db/record_access_other.h"
#include "velmar/util/staff_style_assign.h"

namespace {

constexpr uint16_t kStyleAssignRecordTag = 233;
constexpr int32_t kStoredAssignBytes = 24;

}  // namespace

bool LoadStaffStyleAssign(StaffStyleAssignRec* out, int16_t staff, int16_t n, int16_t* count)
{
    uint8_t stored[kStoredAssignBytes] = {};
    int16_t total = 0;
    // The limit on n keeps both incidence numbers in 16 bits: for n = 0x3FFF they are 32766 and
    // 32767.
    const bool read = n >= 0 && n < 0x4000 &&
                      LoadOtherRecords(kStyleAssignRecordTag, uint16_t(staff), int16_t(2 * n), 2, stored, &total) == 2;
    if (count)
        *count = int16_t(total / 2);
    // A null `out` turns the call into a test that can still deliver the count.
    if (!out)
        return read;
    *out = StaffStyleAssignRec();
    if (!read)
        return false;
    // The 24 stored bytes cover the record up to finalWord, which starts at offset 24 and receives
    // the ordinal instead.
    std::memcpy(static_cast<void*>(out), stored, kStoredAssignBytes);
    out->finalWord = n;
    return true;
}

bool StaffStyleAssignExists(int16_t staff, int16_t n)
{
    return n >= 0 && n < 0x4000 && OtherRecordExists(kStyleAssignRecordTag, uint16_t(staff), int16_t(2 * n));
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
        // The test follows Add, so the first assignment beyond the point is still in the list.
        if (CompareMeasPos(&item.range.start, &point) > 0)
            break;
        // A later assignment that cannot be read ends the list but keeps those before it.
        if (++n >= count || !LoadStaffStyleAssign(&item, staff, n, nullptr))
            break;
    }
    return !IsEmpty();
}
