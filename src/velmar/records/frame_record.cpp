/*
 * Answers the frame record calls through FrameRecord, which does the storage work.
 */
#include "velmar/records/frame_record.h"

bool LoadFrameRecord(FrameRecord* out, uint16_t frameId, int16_t incident, int16_t* count)
{
    // Without a record to fill, the result only tells whether that incidence exists.
    if (!out) {
        if (count)
            *count = FrameRecord::CountItems(frameId);
        return FrameRecord::Exists(frameId, incident);
    }
    return out->Load(frameId, incident, count);
}

uint16_t FindFreeFrameId()
{
    return FrameRecord::FindFreeId(kLastFrameId);
}

bool DeleteFrameRecord(uint16_t frameId)
{
    return FrameRecord::DeleteAll(frameId);
}

bool DeleteFrameHeaderIfContinued(uint16_t frameId)
{
    FrameRecord first;
    // A missing incidence 0 and one that is a plain range both leave the frame unchanged.
    if (!first.Load(frameId, 0) || !first.IsHeader())
        return false;
    return FrameRecord::Delete(frameId, 0);
}

bool FrameRecordExists(uint16_t frameId)
{
    return FrameRecord::Exists(frameId, 0);
}
