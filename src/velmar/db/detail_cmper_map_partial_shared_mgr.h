// The detail manager of the tags whose records the score and its linked parts
// share bit by bit: every part sees the score's record except in the bits it
// has unlinked, where it keeps values of its own. Existence, counting and the
// walks follow the score's incidents; a part save writes the part's copy and
// carries the linked bits into the score; a delete removes the incident from
// the score and every part.
#pragma once

#include "velmar/db/detail_cmper_map_mgr.h"
#include "velmar/db/detail_partial_shared_list.h"

class DetailCmperMapPartialSharedMgr : public DetailCmperMapMgr<DetailPartialSharedList> {
public:
    explicit DetailCmperMapPartialSharedMgr(UndoTransactionList* undoList = nullptr) : DetailCmperMapMgr(undoList) {}
    ~DetailCmperMapPartialSharedMgr() override = default;

    // Reads give the part's view: the score's payload with the part's own
    // bits where its mask is set.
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
    // Undo and redo put one image back into exactly one list of the key's
    // part element: the mask list for flag 1, else the record list.
    int16_t CreateNoUndo(const DetailRecKey& key, uint8_t maskFlag, const DETAILBLOCK* payload) override;
    void SaveNoUndo(const DetailRecKey& key, uint8_t maskFlag, const DETAILBLOCK* payload) override;
    bool DeleteNoUndo(const DetailRecKey& key, uint8_t maskFlag) override;
    // The element's stored payload, not a view.
    void* GetRecordPointer(uint16_t cmp1, uint16_t cmp2, int16_t part, int16_t incident) override;

    // The stored mask of the part's element; a negative part or one without an
    // element reads the score's mask list. Absent: false, the mask zeroed
    // (fully linked). The count is that mask list's.
    bool LoadUnlinkMask(uint16_t cmp1, uint16_t cmp2, int16_t part, int16_t incident, DETAILBLOCK* out,
                        int16_t* incidentCount);
    int16_t LoadUnlinkMasks(uint16_t cmp1, uint16_t cmp2, int16_t part, int16_t first, int16_t count,
                            DETAILBLOCK* out, int16_t* total);
    // Into the mask list of the key's part alone (growing with zero masks).
    void SaveUnlinkMask(const DetailRecKey& key, const DETAILBLOCK* mask, UndoTransactionList* undo);
    void SaveUnlinkMasks(const DetailRecKey& key, int16_t count, const DETAILBLOCK* masks, UndoTransactionList* undo);
    // Into the record list of the key's part alone: no merge, score and masks untouched.
    void SavePartDataMultiple(const DetailRecKey& key, int16_t count, const DETAILBLOCK* payloads,
                              UndoTransactionList* undo);
    // 2: every compared bit of the stored masks equals the pattern; 0: every
    // one differs; 1: mixed; 3: nothing compared (also for an absent pair).
    // Asked for the score (part 0), the masks of every linked part are compared.
    int32_t CompareWithParts(uint16_t cmp1, uint16_t cmp2, int16_t part, int16_t incident, const DETAILBLOCK* pattern,
                             const DETAILBLOCK* ignore);
    int32_t CompareWithPartsMultiple(uint16_t cmp1, uint16_t cmp2, int16_t part, int16_t first, int16_t count,
                                     const DETAILBLOCK* patterns, const DETAILBLOCK* ignores);
    // Hands every incident to the masked save, which stores nothing.
    void SaveMaskedMultiple(const DetailRecKey& key, int16_t count, const DETAILBLOCK* payloads,
                            const DETAILBLOCK* masks, UndoTransactionList* undo);

    const DetailPartialSharedList* FindPartialSharedList(uint16_t cmp1, uint16_t cmp2) const
    {
        return FindPair(cmp1, cmp2);
    }

protected:
    const DetailInciList* StepList(const DetailPartialSharedList& list, int16_t) const override
    {
        const DetailPartialSharedPair* score = list.Score();
        return score ? &score->records : nullptr;
    }

private:
    // The element a mask read looks at.
    static const DetailPartialSharedPair* MaskElement(const DetailPartialSharedList& list, int16_t part);
    // The one incident of the masked save: it stores nothing.
    void SaveMasked(const DetailRecKey&, const DETAILBLOCK*, const DETAILBLOCK*, UndoTransactionList*) {}
    // Fills the block with one element's payloads and its masks (padded with
    // zero masks to the payloads; none when the element keeps no mask).
    static void FillBlock(DetailIncidentBlock& block, const DetailPartialSharedPair& element);
};
