// The manager of an other tag whose records the score and the linked parts
// share bit by bit: the score keeps one record per incident, and each part
// may unlink single bits of it through an unlink mask, keeping its own values
// there (unlink_masks.h gives the bit rules). The incident numbering of a
// cmper is the score's: counting, existence, stepping and searching look at
// the score only; a delete removes the incident for the score and every part.
#pragma once

#include <cstdint>

#include "velmar/db/other_cmper_map_mgr.h"
#include "velmar/db/other_inci_list.h"
#include "velmar/db/unlink_masks.h"

// The records and unlink masks of one part under one cmper.
using OtherPartialSharedPair = PartialSharedPair<OtherInciList>;

// The elements of one cmper, element p for part p (0 the score); only grows.
class OtherPartialSharedList : public PartialSharedLists<OtherInciList> {
public:
    OtherPartialSharedList() = default;
    OtherPartialSharedList(const OtherPartialSharedList&) = default;
    OtherPartialSharedList& operator=(const OtherPartialSharedList&) = default;
    ~OtherPartialSharedList() = default;

    // The part's own stored record (not its view); null for a part without
    // an element or a missing incident.
    virtual void* GetPartRecordPointer(int16_t partId, int16_t incident);
};

class OtherCmperMapPartialSharedMgr : public OtherCmperMapMgr<OtherPartialSharedList> {
public:
    explicit OtherCmperMapPartialSharedMgr(UndoTransactionList* undoList) : OtherCmperMapMgr(undoList) {}
    // Without undo list, for temporary copies: nothing is recorded.
    OtherCmperMapPartialSharedMgr() : OtherCmperMapMgr(nullptr) {}
    OtherCmperMapPartialSharedMgr(const OtherCmperMapPartialSharedMgr&) = default;
    OtherCmperMapPartialSharedMgr& operator=(const OtherCmperMapPartialSharedMgr&) = default;
    ~OtherCmperMapPartialSharedMgr() override = default;

    // Per cmper, the score's records first, then each part's own records with
    // its masks; elements without records are passed over.
    bool NextRecord(OtherCmperImage& image) override;
    // The view of every incident for the image's part; no masks.
    bool LoadByKey(OtherCmperImage& image) override;
    // The image's records become the part's own from the image's incident on;
    // the score and the masks stay; no undo.
    void SaveByKey(const OtherCmperImage& image) override;

    // Replays: exactly one list (records, or masks when the flag is set) of
    // the key's part element, without passing anything on to the score.
    void CreateNoUndo(const OtherRecKey& key, uint8_t maskFlag, const UndoBuffer& buffer) override;
    void SaveNoUndo(const OtherRecKey& key, uint8_t maskFlag, const UndoBuffer& buffer) override;
    void DeleteNoUndo(const OtherRecKey& key, uint8_t maskFlag) override;

    void* GetRecordPointer(uint16_t cmper, int16_t partId, int16_t incident) override;

    bool Load(uint16_t cmper, int16_t partId, int16_t incident, OTHERBLOCK* out, int16_t* incidentCount) override;
    int16_t LoadMultiple(uint16_t cmper, int16_t partId, int16_t first, int16_t count, OTHERBLOCK* out,
                         int16_t* total) override;
    void LoadAll(uint16_t cmper, int16_t partId, STVLIST<OTHERBLOCK>& out) override;
    int16_t Insert(const OtherRecKey& key, const OTHERBLOCK* record, UndoTransactionList* undo) override;
    int16_t InsertMultiple(const OtherRecKey& key, int16_t count, const OTHERBLOCK* records,
                           UndoTransactionList* undo) override;
    void Save(const OtherRecKey& key, const OTHERBLOCK* record, UndoTransactionList* undo) override;
    void SaveMultiple(const OtherRecKey& key, int16_t count, const OTHERBLOCK* records,
                      UndoTransactionList* undo) override;
    // Its own store and delete, one after the other.
    void SaveMultipleDeletingRest(const OtherRecKey& key, int16_t count, const OTHERBLOCK* records,
                                  UndoTransactionList* undo) override
    {
        OtherRecClassicMgr::SaveMultipleDeletingRest(key, count, records, undo);
    }
    bool Delete(const OtherRecKey& key, UndoTransactionList* undo) override;
    bool DeleteMultiple(const OtherRecKey& key, int16_t count, UndoTransactionList* undo) override;
    bool CopyCmper(uint16_t tag, uint16_t from, uint16_t to, int16_t partId, UndoTransactionList* undo) override;
    int16_t CopyIncident(uint16_t tag, uint16_t from, int16_t incident, uint16_t to, int16_t partId,
                         UndoTransactionList* undo) override;

    // ---- Unlink masks ----
    // The loads read the part's element, or the score's for part 0, a
    // negative part id or a part without an element; missing: zeroed, false.
    bool LoadUnlinkMask(uint16_t cmper, int16_t partId, int16_t incident, OTHERBLOCK* out, int16_t* incidentCount);
    int16_t LoadUnlinkMasks(uint16_t cmper, int16_t partId, int16_t first, int16_t count, OTHERBLOCK* out,
                            int16_t* total);
    void LoadAllUnlinkMasks(uint16_t cmper, int16_t partId, STVLIST<OTHERBLOCK>& out);
    // Into the mask list of the key's part alone (missing masks below are
    // created as zero masks); the records stay.
    void SaveUnlinkMask(const OtherRecKey& key, const OTHERBLOCK* mask, UndoTransactionList* undo);
    void SaveUnlinkMasks(const OtherRecKey& key, int16_t count, const OTHERBLOCK* masks, UndoTransactionList* undo);
    // A negative incident appends after the score's last incident.
    int16_t InsertUnlinkMask(const OtherRecKey& key, const OTHERBLOCK* mask, UndoTransactionList* undo);
    int16_t InsertUnlinkMasks(const OtherRecKey& key, int16_t count, const OTHERBLOCK* masks,
                              UndoTransactionList* undo);
    // The part's own records alone, without touching the score; the number
    // stored.
    int16_t SavePartRecords(const OtherRecKey& key, int16_t count, const OTHERBLOCK* records,
                            UndoTransactionList* undo);
    // Stored masks against a pattern in the bits `ignore` leaves clear:
    // kMasksAllDiffer, kMasksMixed, kMasksAllAgree or kMasksNothingCompared
    // (also for a cmper not held).
    int32_t CompareWithParts(uint16_t cmper, int16_t partId, int16_t incident, const OTHERBLOCK* pattern,
                             const OTHERBLOCK* ignore);
    int32_t CompareWithPartsMultiple(uint16_t cmper, int16_t partId, int16_t first, int16_t count,
                                     const OTHERBLOCK* patterns, const OTHERBLOCK* ignores);
    // Kept for its callers; stores and records nothing.
    void SaveMasked(const OtherRecKey& key, const OTHERBLOCK* values, const OTHERBLOCK* mask,
                    UndoTransactionList* undo);
    OtherPartialSharedList* FindPartialSharedList(uint16_t cmper) { return Find(cmper); }

protected:
    // Counting, existence, stepping and searching: the score's records.
    OtherInciList* ReadList(OtherPartialSharedList& parts, int16_t) override
    {
        OtherPartialSharedPair* score = parts.Score();
        return score ? &score->records : nullptr;
    }
    // The part's own record list (adds the cmper's entry even for a part id
    // that then stores nothing).
    OtherInciList* WriteList(uint16_t cmper, int16_t partId) override;
    OtherInciList* WriteListIn(OtherPartialSharedList& parts, int16_t partId) override
    {
        OtherPartialSharedPair* element = parts.ReachPart(partId);
        return element ? &element->records : nullptr;
    }
    // An entry goes only when its list has no element.
    bool IsReleasable(const OtherPartialSharedList& parts) const override { return parts.CountParts() == 0; }
    bool NextPartImage(OtherPartialSharedList& parts, OtherCmperImage& image) override;

private:
    // The element the mask loads read.
    static const OtherPartialSharedPair* MaskElement(const OtherPartialSharedList& parts, int16_t partId);
};
