#include "velmar/records/composite_time_sig.h"

#include "velmar/db/current_state.h"
#include "velmar/db/other_rec_mgr.h"

namespace {

CompositeTimeMgrLookup compositeLookup = nullptr;

OtherRecClassicMgr* CompositeMgr(uint16_t tag)
{
    return compositeLookup ? compositeLookup(tag) : nullptr;
}

uint16_t FindFreeId(uint16_t tag)
{
    OtherRecClassicMgr* mgr = CompositeMgr(tag);
    return mgr ? mgr->FindFreeCmper(1, 0xFFFF, false) : 0;
}

void DeleteList(uint16_t tag, uint16_t id)
{
    OtherRecClassicMgr* mgr = CompositeMgr(tag);
    if (!mgr)
        return;
    const OtherRecKey key(tag, id, GetCurrentRecordPartID(), 0);
    mgr->DeleteMultiple(key, kIncidentAfterLast, mgr->GetUndoList());
}

}  // namespace

void SetCompositeTimeMgrLookup(CompositeTimeMgrLookup lookup)
{
    compositeLookup = lookup;
}

uint16_t FindFreeCompositeTimeUpperId()
{
    return FindFreeId(kCompositeTimeUpperTag);
}

uint16_t FindFreeCompositeTimeLowerId()
{
    return FindFreeId(kCompositeTimeLowerTag);
}

void DeleteCompositeTimeUpper(uint16_t id)
{
    DeleteList(kCompositeTimeUpperTag, id);
}

void DeleteCompositeTimeLower(uint16_t id)
{
    DeleteList(kCompositeTimeLowerTag, id);
}

int32_t CopyCompositeTimeList(uint16_t tag, uint16_t fromId, uint16_t toId)
{
    OtherRecClassicMgr* mgr = CompositeMgr(tag);
    if (!mgr || fromId == toId)
        return 0;
    const int16_t part = GetCurrentRecordPartID();
    int32_t copied = 0;
    OTHERBLOCK record{};
    while (copied < kIncidentAfterLast && mgr->Load(fromId, part, int16_t(copied), &record, nullptr)) {
        mgr->Save(OtherRecKey(tag, toId, part, int16_t(copied)), &record, mgr->GetUndoList());
        ++copied;
    }
    return copied;
}
