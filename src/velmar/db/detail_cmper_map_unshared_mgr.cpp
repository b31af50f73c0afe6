/*
 * Answers detail reads and changes by finding the list of a cmper pair and handing it the part, so
 * the parts under one pair stay apart. Reads only look the pair up, while inserts, saves and
 * imports create a missing one. Delete and DeleteMultiple drop a pair from the map once its list
 * has no rows. The changing methods take a Measure of the pair they change before they touch the
 * map and hold it until they return. The caller's undo list goes through to the pair's list; the
 * replay methods pass null instead.
 */
#include "velmar/db/detail_cmper_map_unshared_mgr.h"

#include <cstring>

#include "velmar/db/detail_incident_block.h"

bool DetailCmperMapUnsharedMgr::Load(uint16_t cmp1, uint16_t cmp2, int16_t part, int16_t incident, DETAILBLOCK* out,
                                     int16_t* incidentCount)
{
    if (!out)
        return false;
    const DetailUnsharedList* list = FindPair(cmp1, cmp2);
    // An absent pair and a failed list load end the same way, with a zeroed payload and false. For
    // an absent pair incidentCount is left as the caller had it.
    if (list && list->Load(part, incident, out, incidentCount))
        return true;
    *out = DETAILBLOCK{};
    return false;
}

int16_t DetailCmperMapUnsharedMgr::LoadMultiple(uint16_t cmp1, uint16_t cmp2, int16_t part, int16_t first,
                                                int16_t count, DETAILBLOCK* out, int16_t* total)
{
    if (!out)
        return 0;
    const DetailUnsharedList* list = FindPair(cmp1, cmp2);
    const int16_t loaded = list ? list->LoadMultiple(part, first, count, out, total) : 0;
    // Only a load that got nothing is zero-filled here: with 2 of 5 loaded, the last 3 payloads of
    // out are not touched by this method. The count test also keeps a negative count from turning
    // into a huge size_t.
    if (loaded == 0 && count > 0)
        std::memset(out, 0, size_t(count) * sizeof(DETAILBLOCK));
    return loaded;
}

void DetailCmperMapUnsharedMgr::LoadAll(uint16_t cmp1, uint16_t cmp2, int16_t part, STVLIST<DETAILBLOCK>& out)
{
    // Emptied before the lookup, so an absent pair gives an empty list and not the caller's old
    // contents.
    out.SetCount(0);
    if (const DetailUnsharedList* list = FindPair(cmp1, cmp2))
        list->LoadAll(part, out);
}

int16_t DetailCmperMapUnsharedMgr::Insert(const DetailRecKey& key, const DETAILBLOCK* payload,
                                          UndoTransactionList* undo)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    DetailUnsharedList& list = FindOrCreatePair(key.cmp1, key.cmp2);
    DetailRecKey working = key;
    // A negative incident means append, and the position comes from the key's own part: with
    // incidents 0 to 2 there, the new one becomes 3, whatever other parts hold. The key is const,
    // hence the working copy.
    if (working.incident < 0)
        working.incident = list.CountIncidents(key.partId);
    return list.Insert(working, payload, undo);
}

int16_t DetailCmperMapUnsharedMgr::InsertMultiple(const DetailRecKey& key, int16_t count,
                                                  const DETAILBLOCK* payloads, UndoTransactionList* undo)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    DetailUnsharedList& list = FindOrCreatePair(key.cmp1, key.cmp2);
    DetailRecKey working = key;
    // The append position is worked out once for the whole block: with 3 incidents in the part, a
    // block of 2 is asked for at 3, the list placing the rest from there.
    if (working.incident < 0)
        working.incident = list.CountIncidents(key.partId);
    return list.InsertMultiple(working, count, payloads, undo);
}

void DetailCmperMapUnsharedMgr::Save(const DetailRecKey& key, const DETAILBLOCK* payload, UndoTransactionList* undo)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    FindOrCreatePair(key.cmp1, key.cmp2).Save(key, payload, undo);
}

void DetailCmperMapUnsharedMgr::SaveMultiple(const DetailRecKey& key, int16_t count, const DETAILBLOCK* payloads,
                                             UndoTransactionList* undo)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    FindOrCreatePair(key.cmp1, key.cmp2).SaveMultiple(key, count, payloads, undo);
}

void DetailCmperMapUnsharedMgr::DropPairWithoutRows(uint16_t cmp1, uint16_t cmp2)
{
    const DetailUnsharedList* list = FindPair(cmp1, cmp2);
    // RemovePair ends the life of the list, so a caller must not use its own pointer or reference
    // to it after this call.
    if (list && list->CountParts() == 0)
        RemovePair(cmp1, cmp2);
}

bool DetailCmperMapUnsharedMgr::Delete(const DetailRecKey& key, UndoTransactionList* undo)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    DetailUnsharedList* list = FindPair(key.cmp1, key.cmp2);
    if (!list)
        return false;
    // The answer is kept in a local because the next call may remove the list. That call runs even
    // when nothing was deleted, so a list without rows goes then too.
    const bool deleted = list->Delete(key, undo);
    DropPairWithoutRows(key.cmp1, key.cmp2);
    return deleted;
}

bool DetailCmperMapUnsharedMgr::DeleteMultiple(const DetailRecKey& key, int16_t count, UndoTransactionList* undo)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    DetailUnsharedList* list = FindPair(key.cmp1, key.cmp2);
    if (!list)
        return false;
    // As in Delete, the list may be gone after the next call, so its answer is taken first.
    const bool deleted = list->DeleteMultiple(key, count, undo);
    DropPairWithoutRows(key.cmp1, key.cmp2);
    return deleted;
}

bool DetailCmperMapUnsharedMgr::Exists(uint16_t cmp1, uint16_t cmp2, int16_t part, int16_t incident)
{
    const DetailUnsharedList* list = FindPair(cmp1, cmp2);
    return list && list->Exists(part, incident);
}

bool DetailCmperMapUnsharedMgr::ExportNextPair(DetailIncidentBlock& block)
{
    // Unlike the shared walk, the pair the block names is not stepped past:
    // the walk goes on with the rows above the one its partId word names.
    // Any later pair starts at the score's row.
    const CmperPair given(block.key.cmp1, block.key.cmp2);
    // lower_bound lands on the named pair or, if that is absent, on the next one above it. In the
    // second case the part word belongs to another pair and is reset, or it would skip rows of the
    // new pair.
    for (auto it = m_map.lower_bound(given); it != m_map.end(); ++it) {
        if (!(it->first == given))
            block.key.partId = -1;
        block.key.cmp1 = it->first.cmp1;
        block.key.cmp2 = it->first.cmp2;
        if (it->second.ExportNextRow(block))
            return true;
        block.key.partId = -1;
    }
    // After false the block still names the last pair visited, with its part back at -1, so
    // another call would walk that pair again from its start. Callers must stop at the first
    // false.
    block.key.partId = -1;
    return false;
}

bool DetailCmperMapUnsharedMgr::ExportIncidents(DetailIncidentBlock& block)
{
    const DetailUnsharedList* list = FindPair(block.key.cmp1, block.key.cmp2);
    return list && list->ExportRow(block);
}

void DetailCmperMapUnsharedMgr::ImportIncidents(const DetailIncidentBlock& block)
{
    const auto tally = Measure(block.key.cmp1, block.key.cmp2);
    FindOrCreatePair(block.key.cmp1, block.key.cmp2).ImportRow(block);
}

int16_t DetailCmperMapUnsharedMgr::CountIncidents(uint16_t cmp1, uint16_t cmp2, int16_t part)
{
    const DetailUnsharedList* list = FindPair(cmp1, cmp2);
    return list ? list->CountIncidents(part) : 0;
}

bool DetailCmperMapUnsharedMgr::CopyPair(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, uint16_t toCmp1,
                                         uint16_t toCmp2, int16_t part, UndoTransactionList* undo)
{
    const auto tally = Measure(toCmp1, toCmp2);
    if (fromCmp1 == toCmp1 && fromCmp2 == toCmp2)
        return false;
    const DetailUnsharedList* source = FindPair(fromCmp1, fromCmp2);
    if (!source)
        return false;
    // The source pointer is used again after this, so creating a pair must leave the existing
    // lists where they are in the map.
    DetailUnsharedList& destination = FindOrCreatePair(toCmp1, toCmp2);
    STVLIST<DETAILBLOCK> copies;
    source->LoadAll(part, copies);
    if (copies.GetCount() == 0)
        return false;
    // The destination's own incidents go back unchanged; the copies follow.
    STVLIST<DETAILBLOCK> all;
    destination.LoadAll(part, all);
    all.AppendList(copies);
    // Saving starts at incident 0. With 2 incidents in the destination and 3 in the source, 5 are
    // saved: 0 and 1 hold what they held, and 2 to 4 are the copies.
    destination.SaveMultiple(DetailRecKey(tag, toCmp1, toCmp2, part, 0), all.GetCount(), all.GetItems(), undo);
    return true;
}

bool DetailCmperMapUnsharedMgr::ReplacePair(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, uint16_t toCmp1,
                                            uint16_t toCmp2, int16_t part, UndoTransactionList* undo)
{
    const auto tally = Measure(toCmp1, toCmp2);
    if (fromCmp1 == toCmp1 && fromCmp2 == toCmp2)
        return false;
    const DetailUnsharedList* source = FindPair(fromCmp1, fromCmp2);
    DetailUnsharedList* destination = FindPair(toCmp1, toCmp2);
    // One side is enough to go on: without a source the call just clears the destination's part,
    // and without a destination it is a plain copy.
    if (!source && !destination)
        return false;
    if (!destination)
        destination = &FindOrCreatePair(toCmp1, toCmp2);
    const DetailRecKey key(tag, toCmp1, toCmp2, part, 0);
    // The old incidents go before the copies are saved, since saving only overwrites from 0 up: 2
    // copies over 5 incidents would otherwise leave the old 2 to 4 in place. The answer stays true
    // if either step changed something.
    bool answer = destination->DeleteMultiple(key, kIncidentAfterLast, undo);
    if (source && source->CountIncidents(part) > 0) {
        STVLIST<DETAILBLOCK> copies;
        source->LoadAll(part, copies);
        destination->SaveMultiple(key, copies.GetCount(), copies.GetItems(), undo);
        answer = true;
    }
    return answer;
}

int16_t DetailCmperMapUnsharedMgr::CopyIncident(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2,
                                                int16_t incident, uint16_t toCmp1, uint16_t toCmp2, int16_t part,
                                                UndoTransactionList* undo)
{
    const auto tally = Measure(toCmp1, toCmp2);
    // Copying onto the same pair changes nothing and answers the incident given, without checking
    // that it exists.
    if (fromCmp1 == toCmp1 && fromCmp2 == toCmp2)
        return incident;
    const DetailUnsharedList* source = FindPair(fromCmp1, fromCmp2);
    if (!source)
        return -1;
    DetailUnsharedList& destination = FindOrCreatePair(toCmp1, toCmp2);
    DETAILBLOCK payload{};
    if (!source->Load(part, incident, &payload, nullptr))
        return -1;
    return destination.Insert(DetailRecKey(tag, toCmp1, toCmp2, part, kIncidentBeforeFirst), &payload, undo);
}

int16_t DetailCmperMapUnsharedMgr::CreateNoUndo(const DetailRecKey& key, uint8_t, const DETAILBLOCK* payload)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    // A null undo list keeps the replay from being recorded again. The mask flag goes unused
    // because a part's records here are its own, with no link to the score to mask. Insert takes
    // its own Measure inside this one, so the two must be able to nest, as in the two methods
    // below.
    return Insert(key, payload, nullptr);
}

void DetailCmperMapUnsharedMgr::SaveNoUndo(const DetailRecKey& key, uint8_t, const DETAILBLOCK* payload)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    Save(key, payload, nullptr);
}

bool DetailCmperMapUnsharedMgr::DeleteNoUndo(const DetailRecKey& key, uint8_t)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    return Delete(key, nullptr);
}

void* DetailCmperMapUnsharedMgr::GetRecordPointer(uint16_t cmp1, uint16_t cmp2, int16_t part, int16_t incident)
{
    DetailUnsharedList* list = FindPair(cmp1, cmp2);
    // The pointer is to the stored record, so a write through it passes by the undo list.
    return list ? list->GetRecordPointer(part, incident) : nullptr;
}
