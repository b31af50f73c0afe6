/*
 * Reads, changes, copies and walks incident lists held in an ordered map keyed by cmper pair.
 * Reads look a pair up with FindPair and give an empty answer when it has no list, while inserts,
 * saves and imports create the list through FindOrCreatePair. Changes pass the list a key whose
 * part is 0, so the caller's part never selects other data. Deleting the last incident through
 * Delete or DeleteMultiple also takes the pair out of the map. The NoUndo methods reuse the
 * ordinary ones with a null undo list.
 */
#include "velmar/db/detail_cmper_map_shared_mgr.h"

#include <cstring>

#include "velmar/db/detail_incident_block.h"
#include "velmar/db/unlink_masks.h"

bool DetailCmperMapSharedMgr::Load(uint16_t cmp1, uint16_t cmp2, int16_t, int16_t incident, DETAILBLOCK* out,
                                   int16_t* incidentCount)
{
    if (!out)
        return false;
    const DetailInciList* list = FindPair(cmp1, cmp2);
    // The count is written only by the list, so a pair without one leaves the caller's
    // incidentCount as it was. On failure the output is zeroed, so no earlier payload stays in it.
    if (list && list->LoadIncident(incident, out, incidentCount))
        return true;
    *out = DETAILBLOCK{};
    return false;
}

int16_t DetailCmperMapSharedMgr::LoadMultiple(uint16_t cmp1, uint16_t cmp2, int16_t, int16_t first, int16_t count,
                                              DETAILBLOCK* out, int16_t* total)
{
    if (!out)
        return 0;
    const DetailInciList* list = FindPair(cmp1, cmp2);
    const int16_t loaded = list ? list->LoadIncidents(first, count, out, total) : 0;
    // The buffer is cleared only when nothing was loaded. The count > 0 test matters because a
    // negative count cast to size_t would become an enormous length.
    if (loaded == 0 && count > 0)
        std::memset(out, 0, size_t(count) * sizeof(DETAILBLOCK));
    return loaded;
}

void DetailCmperMapSharedMgr::LoadAll(uint16_t cmp1, uint16_t cmp2, int16_t, STVLIST<DETAILBLOCK>& out)
{
    // Emptied before the lookup, so a pair without a list yields an empty result and not the
    // caller's old items.
    out.SetCount(0);
    if (const DetailInciList* list = FindPair(cmp1, cmp2))
        list->CopyAllTo(out);
}

int16_t DetailCmperMapSharedMgr::Insert(const DetailRecKey& key, const DETAILBLOCK* payload,
                                        UndoTransactionList* undo)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    DetailInciList& list = FindOrCreatePair(key.cmp1, key.cmp2);
    DetailRecKey working = ScoreKey(key);
    // A negative incident means append. With three incidents stored (0 to 2), -1 becomes 3, and
    // the list receives that index in the key instead of the negative one.
    if (working.incident < 0)
        working.incident = list.CountIncidents();
    return list.InsertIncident(working, kRecordListFlag, payload, undo);
}

int16_t DetailCmperMapSharedMgr::InsertMultiple(const DetailRecKey& key, int16_t count, const DETAILBLOCK* payloads,
                                                UndoTransactionList* undo)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    DetailInciList& list = FindOrCreatePair(key.cmp1, key.cmp2);
    DetailRecKey working = ScoreKey(key);
    // The block of new incidents is appended under the same rule: a negative start becomes the
    // current count.
    if (working.incident < 0)
        working.incident = list.CountIncidents();
    return list.InsertIncidents(working, kRecordListFlag, count, payloads, undo);
}

void DetailCmperMapSharedMgr::Save(const DetailRecKey& key, const DETAILBLOCK* payload, UndoTransactionList* undo)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    // Saving to a pair that has no list yet creates the list first.
    FindOrCreatePair(key.cmp1, key.cmp2).SaveIncident(ScoreKey(key), kRecordListFlag, payload, undo);
}

void DetailCmperMapSharedMgr::SaveMultiple(const DetailRecKey& key, int16_t count, const DETAILBLOCK* payloads,
                                           UndoTransactionList* undo)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    FindOrCreatePair(key.cmp1, key.cmp2).SaveIncidents(ScoreKey(key), kRecordListFlag, count, payloads, undo);
}

bool DetailCmperMapSharedMgr::Delete(const DetailRecKey& key, UndoTransactionList* undo)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    DetailInciList* list = FindPair(key.cmp1, key.cmp2);
    if (!list)
        return false;
    // The result is kept in a local because RemovePair may follow, after which the list pointer
    // must not be used.
    const bool deleted = list->DeleteIncident(ScoreKey(key), kRecordListFlag, undo);
    if (list->CountIncidents() == 0)
        RemovePair(key.cmp1, key.cmp2);
    return deleted;
}

bool DetailCmperMapSharedMgr::DeleteMultiple(const DetailRecKey& key, int16_t count, UndoTransactionList* undo)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    DetailInciList* list = FindPair(key.cmp1, key.cmp2);
    if (!list)
        return false;
    const bool deleted = list->DeleteIncidents(ScoreKey(key), kRecordListFlag, count, undo);
    // Checked whatever the delete answered, so a list found empty here leaves the map even if this
    // call removed nothing.
    if (list->CountIncidents() == 0)
        RemovePair(key.cmp1, key.cmp2);
    return deleted;
}

bool DetailCmperMapSharedMgr::Exists(uint16_t cmp1, uint16_t cmp2, int16_t, int16_t incident)
{
    const DetailInciList* list = FindPair(cmp1, cmp2);
    return list && list->HasIncident(incident);
}

bool DetailCmperMapSharedMgr::ExportNextPair(DetailIncidentBlock& block)
{
    // The block's key is the cursor of the walk. A negative partId makes the pair itself the first
    // candidate; 0 or above starts after it. With key (1, 1) and partId -1, pair (1, 1) can be
    // exported; calling again with the key as returned, partId 0, moves on to the next pair in map
    // order.
    auto it = m_map.lower_bound(CmperPair(block.key.cmp1, block.key.cmp2));
    if (it == m_map.end()) {
        block.key.partId = -1;
        return false;
    }
    // A word of 0 or above: the block already holds this pair.
    if (block.key.partId >= 0)
        ++it;
    block.key.partId = -1;
    for (; it != m_map.end(); ++it) {
        block.key.cmp1 = it->first.cmp1;
        block.key.cmp2 = it->first.cmp2;
        block.key.partId = 0;
        // A list that exports nothing is passed over and the walk tries the next pair. The partId
        // goes back to -1 each time, so it ends negative when the walk runs out.
        if (it->second.ExportTo(block))
            return true;
        block.key.partId = -1;
    }
    return false;
}

bool DetailCmperMapSharedMgr::ExportIncidents(DetailIncidentBlock& block)
{
    const DetailInciList* list = FindPair(block.key.cmp1, block.key.cmp2);
    return list && list->ExportTo(block);
}

void DetailCmperMapSharedMgr::ImportIncidents(const DetailIncidentBlock& block)
{
    const auto tally = Measure(block.key.cmp1, block.key.cmp2);
    // The pair's list is replaced from the block without an undo list, and the block's partId
    // plays no role.
    FindOrCreatePair(block.key.cmp1, block.key.cmp2).ReplaceFrom(block);
}

int16_t DetailCmperMapSharedMgr::CountIncidents(uint16_t cmp1, uint16_t cmp2, int16_t)
{
    const DetailInciList* list = FindPair(cmp1, cmp2);
    return list ? list->CountIncidents() : 0;
}

bool DetailCmperMapSharedMgr::CopyPair(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, uint16_t toCmp1,
                                       uint16_t toCmp2, int16_t, UndoTransactionList* undo)
{
    const auto tally = Measure(toCmp1, toCmp2);
    if (fromCmp1 == toCmp1 && fromCmp2 == toCmp2)
        return false;
    const DetailInciList* source = FindPair(fromCmp1, fromCmp2);
    if (!source)
        return false;
    // The source pointer is used after this call, so adding a pair to the map must not move the
    // lists already in it.
    DetailInciList& destination = FindOrCreatePair(toCmp1, toCmp2);
    STVLIST<DETAILBLOCK> copies;
    source->CopyAllTo(copies);
    if (copies.GetCount() == 0)
        return false;
    // The destination's own incidents are offered back unchanged (the
    // recorder refuses them as no change), the copies follow as creations.
    STVLIST<DETAILBLOCK> all;
    // The destination's incidents must come first to keep their indexes. With two there and three
    // copied, five are saved from incident 0 and the copies land at 2, 3 and 4.
    destination.CopyAllTo(all);
    all.AppendList(copies);
    destination.SaveIncidents(DetailRecKey(tag, toCmp1, toCmp2, 0, 0), kRecordListFlag, all.GetCount(),
                              all.GetItems(), undo);
    return true;
}

bool DetailCmperMapSharedMgr::ReplacePair(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, uint16_t toCmp1,
                                          uint16_t toCmp2, int16_t, UndoTransactionList* undo)
{
    const auto tally = Measure(toCmp1, toCmp2);
    // This test has to precede the delete: with equal pairs, source and destination would be one
    // list, emptied before it is copied.
    if (fromCmp1 == toCmp1 && fromCmp2 == toCmp2)
        return false;
    const DetailInciList* source = FindPair(fromCmp1, fromCmp2);
    DetailInciList* destination = FindPair(toCmp1, toCmp2);
    if (!source && !destination)
        return false;
    if (!destination)
        destination = &FindOrCreatePair(toCmp1, toCmp2);
    const DetailRecKey key(tag, toCmp1, toCmp2, 0, 0);
    // Deleting on the list itself, not through DeleteMultiple, keeps an emptied pair in the map,
    // so the destination pointer stays valid for the save below. Without source incidents, the
    // answer is whether this delete succeeded.
    bool answer = destination->DeleteIncidents(key, kRecordListFlag, kIncidentAfterLast, undo);
    if (source && source->CountIncidents() > 0) {
        STVLIST<DETAILBLOCK> copies;
        source->CopyAllTo(copies);
        destination->SaveIncidents(key, kRecordListFlag, copies.GetCount(), copies.GetItems(), undo);
        answer = true;
    }
    return answer;
}

int16_t DetailCmperMapSharedMgr::CopyIncident(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, int16_t incident,
                                              uint16_t toCmp1, uint16_t toCmp2, int16_t, UndoTransactionList* undo)
{
    const auto tally = Measure(toCmp1, toCmp2);
    // Copying onto the same pair changes nothing and returns the incident as given, without
    // checking that it exists.
    if (fromCmp1 == toCmp1 && fromCmp2 == toCmp2)
        return incident;
    const DetailInciList* source = FindPair(fromCmp1, fromCmp2);
    if (!source)
        return -1;
    DetailInciList& destination = FindOrCreatePair(toCmp1, toCmp2);
    DETAILBLOCK payload{};
    if (!source->LoadIncident(incident, &payload, nullptr))
        return -1;
    // This goes straight to the list, so the append rule that Insert applies to negative incidents
    // does not take effect here.
    return destination.InsertIncident(DetailRecKey(tag, toCmp1, toCmp2, 0, kIncidentBeforeFirst), kRecordListFlag,
                                      &payload, undo);
}

int16_t DetailCmperMapSharedMgr::CreateNoUndo(const DetailRecKey& key, uint8_t, const DETAILBLOCK* payload)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    // The mask flag is ignored because a pair has just one record list. Going through Insert
    // recreates a pair that was dropped with its last incident.
    return Insert(key, payload, nullptr);
}

void DetailCmperMapSharedMgr::SaveNoUndo(const DetailRecKey& key, uint8_t, const DETAILBLOCK* payload)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    Save(key, payload, nullptr);
}

bool DetailCmperMapSharedMgr::DeleteNoUndo(const DetailRecKey& key, uint8_t)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    // Uses Delete so that taking back a pair's only incident also removes the pair.
    return Delete(key, nullptr);
}

void* DetailCmperMapSharedMgr::GetRecordPointer(uint16_t cmp1, uint16_t cmp2, int16_t, int16_t incident)
{
    DetailInciList* list = FindPair(cmp1, cmp2);
    // Null when the pair has no list; otherwise the list decides what an unknown incident gives.
    return list ? list->GetIncidentPointer(incident) : nullptr;
}
