// The detail manager of the tags whose records every part keeps for itself:
// under each cmper pair the score and each linked part have their own,
// independent incidents. Changes keep the caller's part in their keys, so
// their undo lands in that part again.
#pragma once

#include "velmar/db/detail_cmper_map_mgr.h"
#include "velmar/db/detail_unshared_list.h"

class DetailCmperMapUnsharedMgr : public DetailCmperMapMgr<DetailUnsharedList> {
public:
    explicit DetailCmperMapUnsharedMgr(UndoTransactionList* undoList = nullptr) : DetailCmperMapMgr(undoList) {}
    ~DetailCmperMapUnsharedMgr() override = default;

    bool Load(uint16_t cmp1, uint16_t cmp2, int16_t part, int16_t incident, DETAILBLOCK* out,
              int16_t* incidentCount) override;
    int16_t LoadMultiple(uint16_t cmp1, uint16_t cmp2, int16_t part, int16_t first, int16_t count, DETAILBLOCK* out,
                         int16_t* total) override;
    void LoadAll(uint16_t cmp1, uint16_t cmp2, int16_t part, STVLIST<DETAILBLOCK>& out) override;
    int16_t Insert(const DetailRecKey& key, const DETAILBLOCK* payload, UndoTransactionList* undo) override;
    int16_t InsertMultiple(const DetailRecKey& key, int16_t count, const DETAILBLOCK* payloads,
                           UndoTransactionList* undo) override;
    void Save(const DetailRecKey& key, const DETAILBLOCK* payload, UndoTransactionList* undo) override;
    void SaveMultiple(const DetailRecKey& key, int16_t count, const DETAILBLOCK* payloads,
                      UndoTransactionList* undo) override;
    bool Delete(const DetailRecKey& key, UndoTransactionList* undo) override;
    bool DeleteMultiple(const DetailRecKey& key, int16_t count, UndoTransactionList* undo) override;
    bool Exists(uint16_t cmp1, uint16_t cmp2, int16_t part, int16_t incident) override;
    bool ExportNextPair(DetailIncidentBlock& block) override;
    bool ExportIncidents(DetailIncidentBlock& block) override;
    void ImportIncidents(const DetailIncidentBlock& block) override;
    int16_t CountIncidents(uint16_t cmp1, uint16_t cmp2, int16_t part) override;
    bool CopyPair(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, uint16_t toCmp1, uint16_t toCmp2,
                  int16_t part, UndoTransactionList* undo) override;
    bool ReplacePair(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, uint16_t toCmp1, uint16_t toCmp2,
                     int16_t part, UndoTransactionList* undo) override;
    int16_t CopyIncident(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, int16_t incident, uint16_t toCmp1,
                         uint16_t toCmp2, int16_t part, UndoTransactionList* undo) override;
    int16_t CreateNoUndo(const DetailRecKey& key, uint8_t maskFlag, const DETAILBLOCK* payload) override;
    void SaveNoUndo(const DetailRecKey& key, uint8_t maskFlag, const DETAILBLOCK* payload) override;
    bool DeleteNoUndo(const DetailRecKey& key, uint8_t maskFlag) override;
    void* GetRecordPointer(uint16_t cmp1, uint16_t cmp2, int16_t part, int16_t incident) override;

protected:
    const DetailInciList* StepList(const DetailUnsharedList& list, int16_t part) const override
    {
        return list.Part(part);
    }

private:
    // Removes a pair whose list has no rows (left by a write with a refused part).
    void DropPairWithoutRows(uint16_t cmp1, uint16_t cmp2);
};
