// The manager of every detail record of one tag in one document: what the
// shared, unshared and partially shared detail managers all answer. Records
// are keyed by a cmper pair and an incident; each is a 10-byte payload.
#pragma once

#include <cstdint>

#include "velmar/db/database_object.h"
#include "velmar/db/record_keys.h"
#include "velmar/util/stvlist.h"

class DetailIncidentBlock;
class UndoTransactionList;
struct DetailRecPre2007;

class DetailRecMgr : public eDatabaseObject {
public:
    explicit DetailRecMgr(UndoTransactionList* undoList);
    DetailRecMgr(const DetailRecMgr&) = delete;
    DetailRecMgr& operator=(const DetailRecMgr&) = delete;
    ~DetailRecMgr() override = default;

    // In every operation `part` is the part the caller works in (0 = the
    // score); an undo list names where changes are recorded (null: nowhere).

    // On failure the payload is zero-filled and the count not written.
    virtual bool Load(uint16_t cmp1, uint16_t cmp2, int16_t part, int16_t incident, DETAILBLOCK* out,
                      int16_t* incidentCount) = 0;
    // Answers how many were loaded; none: count payloads of `out` zero-filled.
    virtual int16_t LoadMultiple(uint16_t cmp1, uint16_t cmp2, int16_t part, int16_t first, int16_t count,
                                 DETAILBLOCK* out, int16_t* total) = 0;
    // Empties the list first.
    virtual void LoadAll(uint16_t cmp1, uint16_t cmp2, int16_t part, STVLIST<DETAILBLOCK>& out) = 0;
    // A negative key incident appends; a null payload stores zeros. The
    // incident, or -1.
    virtual int16_t Insert(const DetailRecKey& key, const DETAILBLOCK* payload, UndoTransactionList* undo) = 0;
    virtual int16_t InsertMultiple(const DetailRecKey& key, int16_t count, const DETAILBLOCK* payloads,
                                   UndoTransactionList* undo) = 0;
    // Creates the incidents up to the key's as zeros.
    virtual void Save(const DetailRecKey& key, const DETAILBLOCK* payload, UndoTransactionList* undo) = 0;
    virtual void SaveMultiple(const DetailRecKey& key, int16_t count, const DETAILBLOCK* payloads,
                              UndoTransactionList* undo) = 0;
    virtual bool Delete(const DetailRecKey& key, UndoTransactionList* undo) = 0;
    // A count of 0x7FFF deletes every incident from the key's on.
    virtual bool DeleteMultiple(const DetailRecKey& key, int16_t count, UndoTransactionList* undo) = 0;
    virtual bool Exists(uint16_t cmp1, uint16_t cmp2, int16_t part, int16_t incident) = 0;
    // The next record in pair and incident order from the record's pair,
    // after the given incident; its incident, or -1.
    virtual int16_t LoadNextRecord(DetailRecPre2007& record, int16_t after) = 0;
    // Moves the block to the next pair (and part) with incidents and fills it.
    virtual bool ExportNextPair(DetailIncidentBlock& block) = 0;
    virtual bool ExportIncidents(DetailIncidentBlock& block) = 0;
    // Stores without recording undo.
    virtual void ImportIncidents(const DetailIncidentBlock& block) = 0;
    virtual bool HasRecords() const = 0;
    // Filters of 0 pass everything.
    virtual bool NextFor(uint16_t cmp1Filter, uint16_t cmp2Filter, int16_t part, DetailRecKey& key) = 0;
    virtual bool PreviousFor(uint16_t cmp1Filter, uint16_t cmp2Filter, int16_t part, DetailRecKey& key) = 0;
    virtual bool NextForEntry(int32_t entryFilter, int16_t part, DetailRecKey& key) = 0;
    virtual bool PreviousForEntry(int32_t entryFilter, int16_t part, DetailRecKey& key) = 0;
    virtual int16_t CountIncidents(uint16_t cmp1, uint16_t cmp2, int16_t part) = 0;
    virtual uint16_t FindFreeCmp1(uint16_t start, uint16_t cmp2) = 0;
    virtual uint16_t FindFreeCmp2(uint16_t cmp1, uint16_t start) = 0;
    virtual bool MovePair(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, uint16_t toCmp1, uint16_t toCmp2,
                          int16_t part, UndoTransactionList* undo) = 0;
    virtual bool MovePairReplacing(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, uint16_t toCmp1,
                                   uint16_t toCmp2, int16_t part, UndoTransactionList* undo) = 0;
    virtual bool CopyPair(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, uint16_t toCmp1, uint16_t toCmp2,
                          int16_t part, UndoTransactionList* undo) = 0;
    virtual bool ReplacePair(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, uint16_t toCmp1, uint16_t toCmp2,
                             int16_t part, UndoTransactionList* undo) = 0;
    virtual int16_t MoveIncident(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, int16_t incident,
                                 uint16_t toCmp1, uint16_t toCmp2, int16_t part, UndoTransactionList* undo) = 0;
    virtual int16_t CopyIncident(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, int16_t incident,
                                 uint16_t toCmp1, uint16_t toCmp2, int16_t part, UndoTransactionList* undo) = 0;
    // The first incident whose first payload word is `value`, loaded; -1 when
    // none. The count is the pair's incident count, 0x7FFF for an absent pair.
    virtual int16_t FindByFirstWord(uint16_t cmp1, uint16_t cmp2, int16_t part, int16_t value, DETAILBLOCK* out,
                                    int16_t* incidentCount) = 0;
    // Saves over the incident found by first word, or appends a new one.
    virtual int16_t SaveByFirstWord(const DetailRecKey& key, int16_t value, const DETAILBLOCK* payload,
                                    UndoTransactionList* undo) = 0;
    virtual bool DeleteByFirstWord(const DetailRecKey& key, int16_t value, UndoTransactionList* undo) = 0;
    // Replays of undo and redo: change without recording.
    virtual int16_t CreateNoUndo(const DetailRecKey& key, uint8_t maskFlag, const DETAILBLOCK* payload) = 0;
    virtual void SaveNoUndo(const DetailRecKey& key, uint8_t maskFlag, const DETAILBLOCK* payload) = 0;
    virtual bool DeleteNoUndo(const DetailRecKey& key, uint8_t maskFlag) = 0;
    // The stored payload itself, or null.
    virtual void* GetRecordPointer(uint16_t cmp1, uint16_t cmp2, int16_t part, int16_t incident) = 0;
    virtual int32_t CountCmperPairs() const = 0;

    UndoTransactionList* GetUndoList() const { return undoList; }

    UndoTransactionList* undoList;  // the document's undo history; not owned, may be null
    uint32_t recordLayoutVersion;   // the layout of the records stored; read by the loaders only
};
