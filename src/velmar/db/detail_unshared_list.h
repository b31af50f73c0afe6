// The incidents of one cmper pair of an unshared detail tag: one incident
// list per part id, row 0 the score's. Every operation works on the row of
// the part it is given; rows are added, empty, when a write names a part at or
// beyond the row count, and never removed.
#pragma once

#include <cstdint>

#include "velmar/db/detail_inci_list.h"
#include "velmar/db/unshared_incident_lists.h"

class DetailIncidentBlock;
struct DetailRecPre2007;

class DetailUnsharedList : public UnsharedIncidentLists<DetailInciList, DETAILBLOCK> {
public:
    DetailUnsharedList() = default;
    DetailUnsharedList(const DetailUnsharedList&) = default;
    DetailUnsharedList& operator=(const DetailUnsharedList&) = default;
    ~DetailUnsharedList() = default;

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
