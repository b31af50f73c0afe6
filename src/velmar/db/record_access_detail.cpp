#include "velmar/db/record_access_detail.h"

#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/detail_rec_mgr.h"
#include "velmar/db/edoc_list.h"

namespace {

DetailRecKey KeyAt(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident)
{
    return DetailRecKey(tag, cmp1, cmp2, CurrentPartNumber(), incident);
}

const DETAILBLOCK* Payloads(const void* records)
{
    return static_cast<const DETAILBLOCK*>(records);
}

// Deletes every incident of each pair a key walk over the tag finds.
template <typename Step>
bool DeleteWalkedPairs(uint16_t tag, Step step)
{
    DetailRecKey key;
    key.incident = kIncidentAfterLast;
    bool found = step(key);
    while (found) {
        DeleteDetailRecords(tag, key.cmp1, key.cmp2, 0, kIncidentAfterLast);
        key.incident = kIncidentAfterLast;  // go on with the next pair
        found = step(key);
    }
    return found;
}

}  // namespace

DetailRecMgr* GetDetailRecMgr(uint16_t tag)
{
    return GetDocumentList().CurrentDetailRecMgr(tag);
}

bool LoadDetailRecord(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident, void* out, int16_t* count)
{
    DETAILBLOCK scratch;
    DETAILBLOCK* target = out ? static_cast<DETAILBLOCK*>(out) : &scratch;
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    if (!mgr) {
        ZeroDetailPayloads(target, 1);
        return false;
    }
    return mgr->Load(cmp1, cmp2, CurrentPartNumber(), incident, target, count);
}

bool LoadDetailRecordByKey(const DetailRecKey& key, void* out, int16_t* count)
{
    return LoadDetailRecord(key.tag, key.cmp1, key.cmp2, key.incident, out, count);
}

int16_t LoadDetailRecords(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t first, int16_t count, void* out,
                          int16_t* total)
{
    if (!out)
        return 0;
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    if (!mgr) {
        ZeroDetailPayloads(out, count);
        return 0;
    }
    return mgr->LoadMultiple(cmp1, cmp2, CurrentPartNumber(), first, count, static_cast<DETAILBLOCK*>(out), total);
}

void LoadAllDetailRecords(uint16_t tag, uint16_t cmp1, uint16_t cmp2, STVLIST<DETAILBLOCK>& out)
{
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    if (!mgr) {
        out.SetCount(0);
        return;
    }
    mgr->LoadAll(cmp1, cmp2, CurrentPartNumber(), out);
}

int16_t CreateDetailRecord(uint16_t tag, uint16_t cmp1, uint16_t cmp2, const void* record)
{
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    if (!mgr)
        return -1;
    return mgr->Insert(KeyAt(tag, cmp1, cmp2, kIncidentBeforeFirst), Payloads(record), mgr->GetUndoList());
}

int16_t CreateDetailRecords(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t count, const void* records)
{
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    if (!mgr)
        return -1;
    return mgr->InsertMultiple(KeyAt(tag, cmp1, cmp2, kIncidentBeforeFirst), count, Payloads(records),
                               mgr->GetUndoList());
}

bool InsertDetailRecord(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident, const void* record)
{
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    if (!mgr)
        return false;
    return mgr->Insert(KeyAt(tag, cmp1, cmp2, incident), Payloads(record), mgr->GetUndoList()) >= 0;
}

bool InsertDetailRecords(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident, int16_t count,
                         const void* records)
{
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    if (!mgr)
        return false;
    return mgr->InsertMultiple(KeyAt(tag, cmp1, cmp2, incident), count, Payloads(records), mgr->GetUndoList()) >=
           0;
}

bool SaveDetailRecord(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident, const void* record)
{
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    if (!mgr)
        return false;
    mgr->Save(KeyAt(tag, cmp1, cmp2, incident), Payloads(record), mgr->GetUndoList());
    return true;
}

bool SaveDetailRecords(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident, int16_t count,
                       const void* records)
{
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    if (!mgr)
        return false;
    mgr->SaveMultiple(KeyAt(tag, cmp1, cmp2, incident), count, Payloads(records), mgr->GetUndoList());
    return true;
}

bool DeleteDetailRecord(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident)
{
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr ? mgr->Delete(KeyAt(tag, cmp1, cmp2, incident), mgr->GetUndoList()) : false;
}

bool DeleteDetailRecords(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident, int16_t count)
{
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr ? mgr->DeleteMultiple(KeyAt(tag, cmp1, cmp2, incident), count, mgr->GetUndoList()) : false;
}

bool DetailRecordExists(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident)
{
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr ? mgr->Exists(cmp1, cmp2, CurrentPartNumber(), incident) : false;
}

int16_t CountDetailIncidents(uint16_t tag, uint16_t cmp1, uint16_t cmp2)
{
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr ? mgr->CountIncidents(cmp1, cmp2, CurrentPartNumber()) : int16_t(0);
}

uint16_t FindFreeDetailCmp1(uint16_t tag, uint16_t start, uint16_t cmp2)
{
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr ? mgr->FindFreeCmp1(start, cmp2) : start;
}

uint16_t FindFreeDetailCmp2(uint16_t tag, uint16_t cmp1, uint16_t start)
{
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr ? mgr->FindFreeCmp2(cmp1, start) : start;
}

bool MoveDetailCmperPair(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, uint16_t toCmp1, uint16_t toCmp2)
{
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr ? mgr->MovePair(tag, fromCmp1, fromCmp2, toCmp1, toCmp2, CurrentPartNumber(), mgr->GetUndoList())
               : false;
}

bool MoveDetailCmperPairReplacing(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, uint16_t toCmp1,
                                  uint16_t toCmp2)
{
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr ? mgr->MovePairReplacing(tag, fromCmp1, fromCmp2, toCmp1, toCmp2, CurrentPartNumber(),
                                        mgr->GetUndoList())
               : false;
}

bool CopyDetailCmperPair(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, uint16_t toCmp1, uint16_t toCmp2)
{
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr ? mgr->CopyPair(tag, fromCmp1, fromCmp2, toCmp1, toCmp2, CurrentPartNumber(), mgr->GetUndoList())
               : false;
}

bool ReplaceDetailCmperPair(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, uint16_t toCmp1, uint16_t toCmp2)
{
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr ? mgr->ReplacePair(tag, fromCmp1, fromCmp2, toCmp1, toCmp2, CurrentPartNumber(), mgr->GetUndoList())
               : false;
}

int16_t MoveDetailIncident(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, int16_t incident, uint16_t toCmp1,
                           uint16_t toCmp2)
{
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr ? mgr->MoveIncident(tag, fromCmp1, fromCmp2, incident, toCmp1, toCmp2, CurrentPartNumber(),
                                   mgr->GetUndoList())
               : int16_t(-1);
}

int16_t CopyDetailIncident(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, int16_t incident, uint16_t toCmp1,
                           uint16_t toCmp2)
{
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr ? mgr->CopyIncident(tag, fromCmp1, fromCmp2, incident, toCmp1, toCmp2, CurrentPartNumber(),
                                   mgr->GetUndoList())
               : int16_t(-1);
}

bool DeleteAllDetailRecordsOfTag(uint16_t tag)
{
    if (!GetDetailRecMgr(tag))
        return false;
    return DeleteWalkedPairs(tag, [tag](DetailRecKey& key) { return key.Next(tag); });
}

bool DeleteAllDetailRecordsOfCmp1(uint16_t tag, uint16_t cmp1Filter)
{
    if (!GetDetailRecMgr(tag))
        return false;
    return DeleteWalkedPairs(tag, [tag, cmp1Filter](DetailRecKey& key) { return key.NextForCmp1(tag, cmp1Filter); });
}

bool DeleteAllDetailRecordsOfCmperPair(uint16_t tag, uint16_t cmp1Filter, uint16_t cmp2Filter)
{
    if (!GetDetailRecMgr(tag))
        return false;
    return DeleteWalkedPairs(
        tag, [tag, cmp1Filter, cmp2Filter](DetailRecKey& key) { return key.NextFor(tag, cmp1Filter, cmp2Filter); });
}

int16_t FindNextDetailAcrossTags(DetailRecPre2007& record, int16_t incident)
{
    return GetDocumentList().CurrentLoadNextDetailRecord(record, incident);
}

bool NextDetailAcrossTags(DetailIncidentBlock& block)
{
    return GetDocumentList().CurrentExportNextDetailPair(block);
}

uint16_t NextUsedDetailTag(uint16_t tag)
{
    return GetDocumentList().CurrentNextUsedDetailTag(tag);
}

uint16_t PreviousUsedDetailTag(uint16_t tag)
{
    return GetDocumentList().CurrentPreviousUsedDetailTag(tag);
}
