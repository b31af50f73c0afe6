/*
 * Loads, steps through and purges the older percussion records, and reverses the byte order of a
 * 10-byte record.
 */
#include "velmar/records/old_percussion_note_def.h"

#include "velmar/db/record_access_detail.h"
#include "velmar/util/byte_swap.h"

bool LoadOldPercussionNoteDef(uint16_t cmp1, uint16_t cmp2, int16_t incident, OldPercussionNoteDef* out)
{
    if (!out)
        return false;
    return out->Load(cmp1, cmp2, incident);
}

bool NextOldPercussionNoteDef(DetailRecKey& key)
{
    return key.Next(kOldPercussionNoteDefTag);
}

void PurgeOldPercussionNoteDefs()
{
    DeleteAllDetailRecordsOfTag(kOldPercussionNoteDefTag);
}

void PurgeOldPercussionDetails1039()
{
    DeleteAllDetailRecordsOfTag(kOldPercussionDataTag);
}

void SwapWords5(void* record)
{
    if (!record)
        return;
    // The record must hold at least 10 bytes, since five words are swapped in place; a second call
    // restores the first order.
    auto* words = static_cast<uint16_t*>(record);
    for (int i = 0; i < 5; ++i)
        SwapBytes16(&words[i]);
}
