// The detail manager of the tags whose records the score and every linked
// part see alike: one incident list per cmper pair, whatever part the caller
// works in. Every change is made, and recorded for undo, in part 0.
#pragma once

#include "velmar/db/detail_cmper_map_mgr.h"
#include "velmar/db/detail_inci_list.h"

// Supplies the record operations on top of the base manager's map of pairs. The part arguments are
// there because the base interface has them; reads ignore them, and changes made with a key pass
// through ScoreKey first. Code that works in a linked part therefore changes what the score and
// the other parts read.
class DetailCmperMapSharedMgr : public DetailCmperMapMgr<DetailInciList> {
public:
    explicit DetailCmperMapSharedMgr(UndoTransactionList* undoList = nullptr) : DetailCmperMapMgr(undoList) {}
    ~DetailCmperMapSharedMgr() override = default;

    bool Load(uint16_t cmp1, uint16_t cmp2, int16_t part, int16_t incident, DETAILBLOCK* out,
              int16_t* incidentCount) override;
    int16_t LoadMultiple(uint16_t cmp1, uint16_t cmp2, int16_t part, int16_t first, int16_t count, DETAILBLOCK* out,
                         int16_t* total) override;
    void LoadAll(uint16_t cmp1, uint16_t cmp2, int16_t part, STVLIST<DETAILBLOCK>& out) override;
    // A negative incident in the key appends after the existing ones.
    int16_t Insert(const DetailRecKey& key, const DETAILBLOCK* payload, UndoTransactionList* undo) override;
    int16_t InsertMultiple(const DetailRecKey& key, int16_t count, const DETAILBLOCK* payloads,
                           UndoTransactionList* undo) override;
    void Save(const DetailRecKey& key, const DETAILBLOCK* payload, UndoTransactionList* undo) override;
    void SaveMultiple(const DetailRecKey& key, int16_t count, const DETAILBLOCK* payloads,
                      UndoTransactionList* undo) override;
    // False when the pair has no list; a delete never creates one.
    bool Delete(const DetailRecKey& key, UndoTransactionList* undo) override;
    bool DeleteMultiple(const DetailRecKey& key, int16_t count, UndoTransactionList* undo) override;
    bool Exists(uint16_t cmp1, uint16_t cmp2, int16_t part, int16_t incident) override;
    // Call repeatedly with the same block, leaving its key untouched between calls, until it
    // returns false.
    bool ExportNextPair(DetailIncidentBlock& block) override;
    bool ExportIncidents(DetailIncidentBlock& block) override;
    void ImportIncidents(const DetailIncidentBlock& block) override;
    int16_t CountIncidents(uint16_t cmp1, uint16_t cmp2, int16_t part) override;
    bool CopyPair(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, uint16_t toCmp1, uint16_t toCmp2,
                  int16_t part, UndoTransactionList* undo) override;
    // Existing destination incidents are deleted before the source's are saved, and a source
    // without a list still empties the destination.
    bool ReplacePair(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, uint16_t toCmp1, uint16_t toCmp2,
                     int16_t part, UndoTransactionList* undo) override;
    // Returns -1 when the source pair or the incident is not found.
    int16_t CopyIncident(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, int16_t incident, uint16_t toCmp1,
                         uint16_t toCmp2, int16_t part, UndoTransactionList* undo) override;
    int16_t CreateNoUndo(const DetailRecKey& key, uint8_t maskFlag, const DETAILBLOCK* payload) override;
    void SaveNoUndo(const DetailRecKey& key, uint8_t maskFlag, const DETAILBLOCK* payload) override;
    bool DeleteNoUndo(const DetailRecKey& key, uint8_t maskFlag) override;
    void* GetRecordPointer(uint16_t cmp1, uint16_t cmp2, int16_t part, int16_t incident) override;

protected:
    // Hands back the pair's own list for any part, so it is never null.
    const DetailInciList* StepList(const DetailInciList& list, int16_t) const override { return &list; }
    // Must agree with the part that ScoreKey puts into the keys.
    int16_t ChangePart(int16_t) const override { return 0; }

private:
    // The key as the change is made: part 0.
    static DetailRecKey ScoreKey(const DetailRecKey& key)
    {
        // Works on a copy because the caller's key is const. Only the part changes: part 3,
        // incident 2 becomes part 0, incident 2.
        DetailRecKey working = key;
        working.partId = 0;
        return working;
    }
};
