/*
 * Moves payloads from the packed incident list into a single record or a transfer block, and back
 * from a block.
 */
#include "velmar/db/detail_inci_list.h"

#include <cstring>

#include "velmar/db/detail_incident_block.h"
#include "velmar/db/detail_rec_pre2007.h"

int16_t DetailInciList::LoadNextIncidentInto(DetailRecPre2007& record, int32_t after) const
{
    // Starting with after at -1 gives incident 0; each answer can be passed back as the next
    // after.
    const int32_t next = after + 1;
    const unsigned char* payload = GetRecordPointer(next);
    if (!payload)
        return -1;
    std::memcpy(&record.payload, payload, kDetailRecordSize);
    return int16_t(next);
}

bool DetailInciList::ExportTo(DetailIncidentBlock& block) const
{
    // The inherited count is in bytes here, not incidents.
    block.SetContents(GetItems(), nullptr, count);
    return CountIncidents() > 0;
}

void DetailInciList::ReplaceFrom(const DetailIncidentBlock& block)
{
    AssignBytes(block.GetPayloads(), block.byteCount);
}
