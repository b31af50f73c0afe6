// The incidents of one cmper pair of an unshared detail tag: one incident
// list per part id, row 0 the score's. Every operation works on the row of
// the part it is given; rows are added, empty, when a write names a part at or
// beyond the row count, and never removed.
#pragma once

#include <cstdint>

#include "velmar/db/detail_inci_list.h"
#include "velmar/db/per_part_lists.h"

class DetailIncidentBlock;
struct DetailRecPre2007;

class DetailUnsharedList : public PerPartLists<DetailInciList> {
public:
    DetailUnsharedList() = default;
    DetailUnsharedList(const DetailUnsharedList&) = default;
    DetailUnsharedList& operator=(const DetailUnsharedList&) = default;
    ~DetailUnsharedList() override = default;

    // Reading: a part id in 0 ... row count - 1; others read as absent.
    bool LoadOne(int16_t part, int32_t incident, DETAILBLOCK* out, int16_t* incidentCount) const;
    int16_t LoadSeveral(int16_t part, int32_t first, int32_t wanted, DETAILBLOCK* out, int16_t* total) const;
    void LoadAll(int16_t part, STVLIST<DETAILBLOCK>& out) const;
    bool ExistsIn(int16_t part, int32_t incident) const;
    int16_t CountIn(int16_t part) const;
    void* RecordPointer(int16_t part, int32_t incident);

    // Writing in the key's part, growing the rows to it; a negative part
    // stores nothing (inserts answer -1).
    void SaveOne(const DetailRecKey& key, const DETAILBLOCK* payload, UndoTransactionList* undo);
    void SaveSeveral(const DetailRecKey& key, int32_t n, const DETAILBLOCK* payloads, UndoTransactionList* undo);
    int16_t InsertOne(const DetailRecKey& key, const DETAILBLOCK* payload, UndoTransactionList* undo);
    int16_t InsertSeveral(const DetailRecKey& key, int32_t n, const DETAILBLOCK* payloads,
                          UndoTransactionList* undo);

    // Deleting in the key's part, when it has a row.
    bool DeleteOne(const DetailRecKey& key, UndoTransactionList* undo);
    bool DeleteSeveral(const DetailRecKey& key, int32_t n, UndoTransactionList* undo);

    // Stepping in a part's row; without a row: false, the key untouched.
    bool NextIncidentIn(int16_t part, DetailRecKey& key) const;
    bool PreviousIncidentIn(int16_t part, DetailRecKey& key) const;

    // The record walk reads the score's row only; -1 without rows.
    int16_t LoadNextRecord(DetailRecPre2007& record, int32_t after) const;

    // The row named by the block key's partId word.
    bool ExportRow(DetailIncidentBlock& block) const;
    // The first row above the block's partId word that holds incidents; the
    // word names it. False when none.
    bool ExportNextRow(DetailIncidentBlock& block) const;
    // Saves the block's payloads into the row of its partId word from its
    // key's incident on, over what the row holds, without undo.
    void ImportRow(const DetailIncidentBlock& block);
};
