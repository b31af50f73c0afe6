/*
 * Walks, exports and replaces the incidents of one cmper, handling them as raw 12-byte records
 * kept in the base list.
 */
#include "velmar/db/other_inci_list.h"

#include <cstring>

#include "velmar/db/other_rec_mgr.h"

bool IsPersistentOtherTag(uint16_t tag)
{
    return !IsWorkingOtherTag(tag);
}

int16_t OtherInciList::LoadNextIncident(OtherSearchRecord& search, int32_t incident) const
{
    // An incident of -1 gives next = 0, so a walk begun at -1 reaches the first record.
    const int32_t next = incident + 1;
    const unsigned char* record = GetRecordPointer(next);
    if (!record)
        return -1;
    std::memcpy(&search.record, record, kOtherRecordSize);
    return int16_t(next);
}

bool OtherInciList::LoadAllInto(OtherCmperImage& image) const
{
    image.SetContents(GetItems(), nullptr, count);
    return CountIncidents() > 0;
}

void OtherInciList::AssignFromImage(const OtherCmperImage& image)
{
    AssignBytes(image.records.data(), image.byteCount);
}
