// The flat access to the detail records of the current document as the
// current part sees it, addressed by tag, cmper pair and incident. As with
// the other records, each function finds the tag's manager (made on first
// use), builds the key with the current part and calls one manager operation
// with the manager's own undo list; without a current document or for a tag
// that is not a detail tag it answers its failure value and changes nothing.
// Payloads are 10 bytes (DETAILBLOCK); a null payload stores zeros.
#pragma once

#include <cstdint>
#include <cstring>

#include "velmar/db/record_keys.h"
#include "velmar/util/stvlist.h"

class DetailIncidentBlock;
class DetailRecMgr;
struct DetailRecPre2007;

// The tag's manager in the current document, made on first use; null without
// a current document or for a tag that is not a detail tag.
DetailRecMgr* GetDetailRecMgr(uint16_t tag);

// The 10-byte `out` is zeroed when there is no record (a null `out` loads
// into scratch, for the count).
bool LoadDetailRecord(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident, void* out, int16_t* count);
bool LoadDetailRecordByKey(const DetailRecKey& key, void* out, int16_t* count);
// `count` payloads from `first` (count x 10 bytes); the number loaded.
int16_t LoadDetailRecords(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t first, int16_t count, void* out,
                          int16_t* total);
void LoadAllDetailRecords(uint16_t tag, uint16_t cmp1, uint16_t cmp2, STVLIST<DETAILBLOCK>& out);

// New last incidents: the (first) new incident, or -1.
int16_t CreateDetailRecord(uint16_t tag, uint16_t cmp1, uint16_t cmp2, const void* record);
int16_t CreateDetailRecords(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t count, const void* records);
bool InsertDetailRecord(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident, const void* record);
bool InsertDetailRecords(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident, int16_t count,
                         const void* records);
// True when a manager took the payload.
bool SaveDetailRecord(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident, const void* record);
bool SaveDetailRecords(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident, int16_t count,
                       const void* records);
bool DeleteDetailRecord(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident);
// A count of 0x7FFF deletes every incident from `incident` on.
bool DeleteDetailRecords(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident, int16_t count);
bool DetailRecordExists(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident);
int16_t CountDetailIncidents(uint16_t tag, uint16_t cmp1, uint16_t cmp2);
// The start value itself without a manager.
uint16_t FindFreeDetailCmp1(uint16_t tag, uint16_t start, uint16_t cmp2);
uint16_t FindFreeDetailCmp2(uint16_t tag, uint16_t cmp1, uint16_t start);

bool MoveDetailCmperPair(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, uint16_t toCmp1, uint16_t toCmp2);
bool MoveDetailCmperPairReplacing(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, uint16_t toCmp1,
                                  uint16_t toCmp2);
bool CopyDetailCmperPair(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, uint16_t toCmp1, uint16_t toCmp2);
bool ReplaceDetailCmperPair(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, uint16_t toCmp1, uint16_t toCmp2);
// The new incident under the target pair, or -1.
int16_t MoveDetailIncident(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, int16_t incident, uint16_t toCmp1,
                           uint16_t toCmp2);
int16_t CopyDetailIncident(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, int16_t incident, uint16_t toCmp1,
                           uint16_t toCmp2);

// Delete every pair of the tag (matching the filters; 0 = any) by walking a
// key over the tag. The answer is the walk's last step, so false once the
// walk has ended.
bool DeleteAllDetailRecordsOfTag(uint16_t tag);
bool DeleteAllDetailRecordsOfCmp1(uint16_t tag, uint16_t cmp1Filter);
bool DeleteAllDetailRecordsOfCmperPair(uint16_t tag, uint16_t cmp1Filter, uint16_t cmp2Filter);

// Walks across every detail tag of the current document.
int16_t FindNextDetailAcrossTags(DetailRecPre2007& record, int16_t incident);
bool NextDetailAcrossTags(DetailIncidentBlock& block);
uint16_t NextUsedDetailTag(uint16_t tag);
uint16_t PreviousUsedDetailTag(uint16_t tag);

// Clears `count` detail payloads at `out` (nothing when it is null).
inline void ZeroDetailPayloads(void* out, int32_t count)
{
    if (out && count > 0)
        std::memset(out, 0, size_t(count) * kDetailRecordSize);
}
