// The flat access to the other records of the current document as the
// current part sees it. Each function finds the tag's manager in the current
// document (made on first use), builds the key from the tag, the cmper, the
// current part and the incident, and calls one manager operation with the
// manager's own undo list. The managers decide sharing between the score and
// the linked parts, undo recording and the document's dirty state; this layer
// only addresses.
//
// Without a current document, or for a tag that cannot have a manager, every
// function answers its failure value (false, -1, 0 or zeroed output) and
// changes nothing. Records are 12 bytes (OTHERBLOCK); a null record stores
// zeros. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/db/record_keys.h"
#include "velmar/util/stvlist.h"

class OtherCmperImage;
class OtherRecClassicMgr;
class OtherRecMgr;
struct OtherSearchRecord;

// Manager lookups of the current document; made on first use, null without a
// current document or for a tag that has none (the classic form: also for the
// measure-spec tag 176, whose store GetMeasSpecListMgr of the layout's
// measure specs answers).
OtherRecMgr* GetOtherRecMgr(uint16_t tag);
OtherRecClassicMgr* GetOtherClassicMgr(uint16_t tag);
// The classic manager the current document already has for the tag, making
// none: null where GetOtherClassicMgr would still have to make it. A
// manager an earlier access found is answered without asking the list.
OtherRecClassicMgr* FindMadeOtherClassicMgr(uint16_t tag);

// Loads: the 12-byte `out` is zeroed when there is no record (a null `out`
// loads into scratch, for the count). `count` receives the cmper's incident
// count when given.
bool LoadOtherRecord(uint16_t tag, uint16_t cmper, int16_t incident, void* out, int16_t* count);
// With the key's tag, cmper and incident, in the current part.
bool LoadOtherRecordByKey(const OtherRecKey& key, void* out, int16_t* count);
// `count` records from `first` into `out` (count x 12 bytes); the number loaded.
int16_t LoadOtherRecords(uint16_t tag, uint16_t cmper, int16_t first, int16_t count, void* out, int16_t* total);
// Empties the list, then every incident of the cmper.
void LoadAllOtherRecords(uint16_t tag, uint16_t cmper, STVLIST<OTHERBLOCK>& out);

// A new last incident; its number, or -1.
int16_t CreateOtherRecord(uint16_t tag, uint16_t cmper, const void* record);
// `count` new last incidents; the first of them, or -1.
int16_t CreateOtherRecords(uint16_t tag, uint16_t cmper, int16_t count, const void* records);
bool InsertOtherRecord(uint16_t tag, uint16_t cmper, int16_t incident, const void* record);
bool InsertOtherRecords(uint16_t tag, uint16_t cmper, int16_t incident, int16_t count, const void* records);
// True when a manager took the record.
bool SaveOtherRecord(uint16_t tag, uint16_t cmper, int16_t incident, const void* record);
bool SaveOtherRecords(uint16_t tag, uint16_t cmper, int16_t incident, int16_t count, const void* records);
bool DeleteOtherRecord(uint16_t tag, uint16_t cmper, int16_t incident);
// A count of 0x7FFF deletes every incident from `incident` on.
bool DeleteOtherRecords(uint16_t tag, uint16_t cmper, int16_t incident, int16_t count);

bool OtherRecordExists(uint16_t tag, uint16_t cmper, int16_t incident);
int16_t CountOtherIncidents(uint16_t tag, uint16_t cmper);
int32_t CountOtherCmpers(uint16_t tag, uint16_t first, bool consecutiveOnly);
// The highest cmper in use; false when the tag holds none.
bool GetLastOtherCmper(uint16_t tag, uint16_t* cmper);
// The highest part id in use: the highest cmper of the part definitions in
// the current document, 0 when the document defines no part (or none is
// current).
int16_t GetHighestPartID();
// Record 282 of the part, incidence 0, exists.
bool PartDefinitionExists(int16_t part);
bool CollectOtherCmpers(uint16_t tag, uint16_t first, uint16_t last, STVLIST<uint16_t>& out);
// `from` itself without a manager.
uint16_t FindFreeOtherCmper(uint16_t tag, uint16_t from, uint16_t limit, bool afterRun);

bool CopyOtherCmper(uint16_t tag, uint16_t from, uint16_t to);
bool MoveOtherCmper(uint16_t tag, uint16_t from, uint16_t to);
// The new incident under `to`, or -1.
int16_t CopyOtherIncident(uint16_t tag, uint16_t from, int16_t incident, uint16_t to);
int16_t MoveOtherIncident(uint16_t tag, uint16_t from, int16_t incident, uint16_t to);

// Delete every cmper of the tag (of the cmper filter; 0 = every cmper) by
// walking a key over the tag. The answer is the walk's last step, so false
// once the walk has ended.
bool DeleteAllOtherRecordsOfTag(uint16_t tag);
bool DeleteAllOtherRecordsOfCmper(uint16_t tag, uint16_t cmperFilter);

// Walks across every tag of the current document.
int16_t FindNextOtherAcrossTags(OtherSearchRecord& search, int16_t incident);
bool NextOtherAcrossTags(OtherCmperImage& image);
uint16_t NextUsedOtherTag(uint16_t tag);
uint16_t PreviousUsedOtherTag(uint16_t tag);
