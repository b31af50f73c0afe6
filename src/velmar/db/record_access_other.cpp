#include "velmar/db/record_access_other.h"

#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/other_tag_list.h"
#include "velmar/db/record_keys.h"

namespace {

OtherRecKey KeyAt(uint16_t tag, uint16_t cmper, int16_t incident)
{
    return OtherRecKey(tag, cmper, int16_t(CurrentPartID), incident);
}

const OTHERBLOCK* Records(const void* records)
{
    return static_cast<const OTHERBLOCK*>(records);
}

void ZeroRecords(void* out, int32_t count)
{
    if (out && count > 0)
        std::memset(out, 0, size_t(count) * kOtherRecordSize);
}

// Deletes every incident of each cmper a key walk over the tag finds.
template <typename Step>
bool DeleteWalkedCmpers(uint16_t tag, Step step)
{
    OtherRecKey key;
    key.incident = kIncidentAfterLast;
    bool found = step(key);
    while (found) {
        DeleteOtherRecords(tag, key.cmp1, 0, kIncidentAfterLast);
        key.incident = kIncidentAfterLast;  // go on with the next cmper
        found = step(key);
    }
    return found;
}

}  // namespace

OtherRecMgr* GetOtherRecMgr(uint16_t tag)
{
    return GetDocumentList().GetOtherRecMgr(int16_t(tag));
}

namespace {

// The classic managers the current document's accesses found, by tag. The
// list never drops a document's store, and a store's managers go only with
// their rows, so a manager found stays the answer until the current number
// changes or some manager is destroyed; then the table starts afresh.
// Only managers found are kept: a miss asks the document list again, which
// may make the manager.
struct FoundClassicMgrs {
    int16_t document = 0;
    uint64_t destroyed = 0;
    OtherRecClassicMgr* mgrs[kLastOtherTag + 1] = {};
};
FoundClassicMgrs FoundClassic;

// The lookup that misses the table: asks the document list and keeps what
// it answers for the tag. Out of line, so that the hit below stays small
// enough to be built into every record access of this file.
OtherRecClassicMgr* ReachClassicMgr(uint16_t tag)
{
    if (tag > kLastOtherTag)
        return GetDocumentList().GetOtherClassicMgr(int16_t(tag));
    FoundClassicMgrs& found = FoundClassic;
    if (found.document != CurrentDocumentNumber || found.destroyed != OtherTagMgrsDestroyed) {
        std::memset(found.mgrs, 0, sizeof found.mgrs);
        found.document = CurrentDocumentNumber;
        found.destroyed = OtherTagMgrsDestroyed;
    }
    OtherRecClassicMgr* mgr = GetDocumentList().GetOtherClassicMgr(int16_t(tag));
    // Kept only when nothing was destroyed on the way.
    if (found.destroyed == OtherTagMgrsDestroyed)
        found.mgrs[tag] = mgr;
    return mgr;
}

// A manager the table holds for the current document, or what the list
// answers (and the table then keeps).
inline OtherRecClassicMgr* ClassicMgrOf(uint16_t tag)
{
    const FoundClassicMgrs& found = FoundClassic;
    if (tag <= kLastOtherTag && found.document == CurrentDocumentNumber && found.destroyed == OtherTagMgrsDestroyed) {
        if (OtherRecClassicMgr* mgr = found.mgrs[tag])
            return mgr;
    }
    return ReachClassicMgr(tag);
}

}  // namespace

OtherRecClassicMgr* GetOtherClassicMgr(uint16_t tag)
{
    return ClassicMgrOf(tag);
}

OtherRecClassicMgr* FindMadeOtherClassicMgr(uint16_t tag)
{
    // A manager in the table is the one of the tag's row, which has it: the
    // row's manager is what the list's own find answers too. Anything else
    // asks the list, which makes nothing; what it answers is not kept, so
    // the table holds only what GetOtherClassicMgr put there.
    const FoundClassicMgrs& found = FoundClassic;
    if (tag <= kLastOtherTag && found.document == CurrentDocumentNumber && found.destroyed == OtherTagMgrsDestroyed) {
        if (OtherRecClassicMgr* mgr = found.mgrs[tag])
            return mgr;
    }
    return GetDocumentList().FindOtherClassicMgr(int16_t(tag));
}

bool LoadOtherRecord(uint16_t tag, uint16_t cmper, int16_t incident, void* out, int16_t* count)
{
    OTHERBLOCK scratch;
    OTHERBLOCK* target = out ? static_cast<OTHERBLOCK*>(out) : &scratch;
    OtherRecClassicMgr* mgr = ClassicMgrOf(tag);
    if (!mgr) {
        ZeroRecords(target, 1);
        return false;
    }
    return mgr->Load(cmper, int16_t(CurrentPartID), incident, target, count);
}

bool LoadOtherRecordByKey(const OtherRecKey& key, void* out, int16_t* count)
{
    return LoadOtherRecord(key.tag, key.cmp1, key.incident, out, count);
}

int16_t LoadOtherRecords(uint16_t tag, uint16_t cmper, int16_t first, int16_t count, void* out, int16_t* total)
{
    if (!out)
        return 0;
    OtherRecClassicMgr* mgr = ClassicMgrOf(tag);
    if (!mgr) {
        ZeroRecords(out, count);
        return 0;
    }
    return mgr->LoadMultiple(cmper, int16_t(CurrentPartID), first, count, static_cast<OTHERBLOCK*>(out), total);
}

void LoadAllOtherRecords(uint16_t tag, uint16_t cmper, STVLIST<OTHERBLOCK>& out)
{
    OtherRecClassicMgr* mgr = ClassicMgrOf(tag);
    if (!mgr) {
        out.SetCount(0);
        return;
    }
    mgr->LoadAll(cmper, int16_t(CurrentPartID), out);
}

int16_t CreateOtherRecord(uint16_t tag, uint16_t cmper, const void* record)
{
    OtherRecClassicMgr* mgr = ClassicMgrOf(tag);
    if (!mgr)
        return -1;
    return mgr->Insert(KeyAt(tag, cmper, kIncidentBeforeFirst), Records(record), mgr->GetUndoList());
}

int16_t CreateOtherRecords(uint16_t tag, uint16_t cmper, int16_t count, const void* records)
{
    OtherRecClassicMgr* mgr = ClassicMgrOf(tag);
    if (!mgr)
        return -1;
    return mgr->InsertMultiple(KeyAt(tag, cmper, kIncidentBeforeFirst), count, Records(records),
                               mgr->GetUndoList());
}

bool InsertOtherRecord(uint16_t tag, uint16_t cmper, int16_t incident, const void* record)
{
    OtherRecClassicMgr* mgr = ClassicMgrOf(tag);
    if (!mgr)
        return false;
    return mgr->Insert(KeyAt(tag, cmper, incident), Records(record), mgr->GetUndoList()) >= 0;
}

bool InsertOtherRecords(uint16_t tag, uint16_t cmper, int16_t incident, int16_t count, const void* records)
{
    OtherRecClassicMgr* mgr = ClassicMgrOf(tag);
    if (!mgr)
        return false;
    return mgr->InsertMultiple(KeyAt(tag, cmper, incident), count, Records(records), mgr->GetUndoList()) >= 0;
}

bool SaveOtherRecord(uint16_t tag, uint16_t cmper, int16_t incident, const void* record)
{
    OtherRecClassicMgr* mgr = ClassicMgrOf(tag);
    if (!mgr)
        return false;
    mgr->Save(KeyAt(tag, cmper, incident), Records(record), mgr->GetUndoList());
    return true;
}

bool SaveOtherRecords(uint16_t tag, uint16_t cmper, int16_t incident, int16_t count, const void* records)
{
    OtherRecClassicMgr* mgr = ClassicMgrOf(tag);
    if (!mgr)
        return false;
    mgr->SaveMultiple(KeyAt(tag, cmper, incident), count, Records(records), mgr->GetUndoList());
    return true;
}

bool DeleteOtherRecord(uint16_t tag, uint16_t cmper, int16_t incident)
{
    OtherRecClassicMgr* mgr = ClassicMgrOf(tag);
    return mgr ? mgr->Delete(KeyAt(tag, cmper, incident), mgr->GetUndoList()) : false;
}

bool DeleteOtherRecords(uint16_t tag, uint16_t cmper, int16_t incident, int16_t count)
{
    OtherRecClassicMgr* mgr = ClassicMgrOf(tag);
    return mgr ? mgr->DeleteMultiple(KeyAt(tag, cmper, incident), count, mgr->GetUndoList()) : false;
}

bool OtherRecordExists(uint16_t tag, uint16_t cmper, int16_t incident)
{
    OtherRecClassicMgr* mgr = ClassicMgrOf(tag);
    return mgr ? mgr->Exists(cmper, int16_t(CurrentPartID), incident) : false;
}

int16_t CountOtherIncidents(uint16_t tag, uint16_t cmper)
{
    OtherRecClassicMgr* mgr = ClassicMgrOf(tag);
    return mgr ? mgr->CountIncidents(cmper, int16_t(CurrentPartID)) : int16_t(0);
}

int32_t CountOtherCmpers(uint16_t tag, uint16_t first, bool consecutiveOnly)
{
    OtherRecClassicMgr* mgr = ClassicMgrOf(tag);
    return mgr ? mgr->CountCmpers(first, consecutiveOnly) : 0;
}

bool GetLastOtherCmper(uint16_t tag, uint16_t* cmper)
{
    OtherRecClassicMgr* mgr = ClassicMgrOf(tag);
    if (!mgr || !cmper)
        return false;
    return mgr->GetLastCmper(cmper);
}

bool PartDefinitionExists(int16_t part)
{
    return part >= 0 && OtherRecordExists(kPartDefinitionTag, uint16_t(part), 0);
}

int16_t GetHighestPartID()
{
    uint16_t cmper = 0;
    return GetLastOtherCmper(kPartDefinitionTag, &cmper) ? int16_t(cmper) : int16_t(0);
}

bool CollectOtherCmpers(uint16_t tag, uint16_t first, uint16_t last, STVLIST<uint16_t>& out)
{
    OtherRecClassicMgr* mgr = ClassicMgrOf(tag);
    return mgr ? mgr->CollectCmpers(first, last, out) : false;
}

uint16_t FindFreeOtherCmper(uint16_t tag, uint16_t from, uint16_t limit, bool afterRun)
{
    OtherRecClassicMgr* mgr = ClassicMgrOf(tag);
    return mgr ? mgr->FindFreeCmper(from, limit, afterRun) : from;
}

bool CopyOtherCmper(uint16_t tag, uint16_t from, uint16_t to)
{
    OtherRecClassicMgr* mgr = ClassicMgrOf(tag);
    return mgr ? mgr->CopyCmper(tag, from, to, int16_t(CurrentPartID), mgr->GetUndoList()) : false;
}

bool MoveOtherCmper(uint16_t tag, uint16_t from, uint16_t to)
{
    OtherRecClassicMgr* mgr = ClassicMgrOf(tag);
    return mgr ? mgr->MoveCmper(tag, from, to, int16_t(CurrentPartID), mgr->GetUndoList()) : false;
}

int16_t CopyOtherIncident(uint16_t tag, uint16_t from, int16_t incident, uint16_t to)
{
    OtherRecClassicMgr* mgr = ClassicMgrOf(tag);
    return mgr ? mgr->CopyIncident(tag, from, incident, to, int16_t(CurrentPartID), mgr->GetUndoList()) : int16_t(-1);
}

int16_t MoveOtherIncident(uint16_t tag, uint16_t from, int16_t incident, uint16_t to)
{
    OtherRecClassicMgr* mgr = ClassicMgrOf(tag);
    return mgr ? mgr->MoveIncident(tag, from, incident, to, int16_t(CurrentPartID), mgr->GetUndoList()) : int16_t(-1);
}

bool DeleteAllOtherRecordsOfTag(uint16_t tag)
{
    if (!ClassicMgrOf(tag))
        return false;
    return DeleteWalkedCmpers(tag, [tag](OtherRecKey& key) { return key.Next(tag); });
}

bool DeleteAllOtherRecordsOfCmper(uint16_t tag, uint16_t cmperFilter)
{
    if (!ClassicMgrOf(tag))
        return false;
    return DeleteWalkedCmpers(tag, [tag, cmperFilter](OtherRecKey& key) { return key.NextFor(tag, cmperFilter); });
}

int16_t FindNextOtherAcrossTags(OtherSearchRecord& search, int16_t incident)
{
    return GetDocumentList().FindOtherRecordFrom(search, incident);
}

bool NextOtherAcrossTags(OtherCmperImage& image)
{
    return GetDocumentList().NextOtherRecord(image);
}

uint16_t NextUsedOtherTag(uint16_t tag)
{
    return uint16_t(GetDocumentList().NextUsedOtherTag(int16_t(tag)));
}

uint16_t PreviousUsedOtherTag(uint16_t tag)
{
    return uint16_t(GetDocumentList().PreviousUsedOtherTag(int16_t(tag)));
}
