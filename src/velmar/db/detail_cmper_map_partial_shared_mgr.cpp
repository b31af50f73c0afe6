/*
 * Stores, for each cmper pair, a list of elements: element 0 is the score, and each later one
 * holds a part's own records and the masks that line up with them by incident. Ordinary reads and
 * edits go through the partial-view and partial-shared functions, which get the pair's whole list,
 * while the export, copy, NoUndo and unlink-mask methods work on single elements. Lookups that
 * only read or delete use FindPair and leave the map as it is when the pair is absent; saves and
 * inserts create the pair and reach for the element they need. Methods that change records hold a
 * Measure scope so that the running record count stays right.
 */
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"

#include <cstring>

#include "velmar/db/record_access_other.h"
#include "velmar/db/detail_incident_block.h"

namespace {

DetailRecKey WithPart(const DetailRecKey& key, int32_t part, int32_t incident)
{
    return partial_shared::WithPartAndIncident(key, int16_t(part), incident);
}

// The count is tested before the cast, since a negative one would become a huge size.
void ClearPayloads(DETAILBLOCK* out, int32_t count)
{
    if (out && count > 0)
        std::memset(out, 0, size_t(count) * sizeof(DETAILBLOCK));
}

}  // namespace

bool DetailCmperMapPartialSharedMgr::Load(uint16_t cmp1, uint16_t cmp2, int16_t part, int16_t incident,
                                          DETAILBLOCK* out, int16_t* incidentCount)
{
    if (!out)
        return false;
    const DetailPartialSharedList* list = FindPair(cmp1, cmp2);
    // For an absent pair incidentCount is not written. FindByFirstWord relies on that, as it
    // starts with its own "not yet known" value there.
    if (list && LoadPartialView(*list, part, incident, out, incidentCount))
        return true;
    *out = DETAILBLOCK{};
    return false;
}

int16_t DetailCmperMapPartialSharedMgr::LoadMultiple(uint16_t cmp1, uint16_t cmp2, int16_t part, int16_t first,
                                                     int16_t count, DETAILBLOCK* out, int16_t* total)
{
    if (!out)
        return 0;
    const DetailPartialSharedList* list = FindPair(cmp1, cmp2);
    const int16_t loaded = list ? LoadPartialViews(*list, part, first, count, out, total) : 0;
    // The buffer is cleared here only when nothing at all was loaded. After a shorter read, only
    // the first loaded blocks should be taken as answers.
    if (loaded == 0)
        ClearPayloads(out, count);
    return loaded;
}

void DetailCmperMapPartialSharedMgr::LoadAll(uint16_t cmp1, uint16_t cmp2, int16_t part, STVLIST<DETAILBLOCK>& out)
{
    // Emptied first, so an absent pair gives an empty list and not the previous contents.
    out.SetCount(0);
    if (const DetailPartialSharedList* list = FindPair(cmp1, cmp2))
        LoadAllPartialViews(*list, part, out);
}

int16_t DetailCmperMapPartialSharedMgr::Insert(const DetailRecKey& key, const DETAILBLOCK* payload,
                                               UndoTransactionList* undo)
{
    // The scope has to open before the pair is created or changed, because it compares the records
    // before and after. It also needs a name: an unnamed temporary would end on this line and
    // measure no change.
    const auto tally = Measure(key.cmp1, key.cmp2);
    return InsertPartialShared(FindOrCreatePair(key.cmp1, key.cmp2), key, payload, undo);
}

// Answers where the first payload landed, or -1 for a count of 0. A failed insert ends the run
// with -1, and the payloads before it stay inserted. Null payloads are passed on as null for each
// insert.
int16_t DetailCmperMapPartialSharedMgr::InsertMultiple(const DetailRecKey& key, int16_t count,
                                                       const DETAILBLOCK* payloads, UndoTransactionList* undo)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    DetailPartialSharedList& list = FindOrCreatePair(key.cmp1, key.cmp2);
    DetailRecKey working = key;
    int16_t first = -1;
    for (int32_t i = 0; i < count; ++i) {
        const int16_t at = InsertPartialShared(list, working, payloads ? payloads + i : nullptr, undo);
        if (at < 0)
            return -1;
        // Only the first position is kept for the answer: if three payloads land at 4, 5 and 6,
        // the answer is 4.
        if (i == 0)
            first = at;
        // The next payload goes right after this one, so the block keeps its order.
        working.incident = int16_t(at + 1);
    }
    return first;
}

void DetailCmperMapPartialSharedMgr::Save(const DetailRecKey& key, const DETAILBLOCK* payload,
                                          UndoTransactionList* undo)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    SavePartialShared(FindOrCreatePair(key.cmp1, key.cmp2), key, payload, undo);
}

void DetailCmperMapPartialSharedMgr::SaveMultiple(const DetailRecKey& key, int16_t count,
                                                  const DETAILBLOCK* payloads, UndoTransactionList* undo)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    SavePartialSharedMultiple(FindOrCreatePair(key.cmp1, key.cmp2), key, count, payloads, undo);
}

bool DetailCmperMapPartialSharedMgr::Delete(const DetailRecKey& key, UndoTransactionList* undo)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    return DeleteMultiple(key, 1, undo);
}

bool DetailCmperMapPartialSharedMgr::DeleteMultiple(const DetailRecKey& key, int16_t count,
                                                    UndoTransactionList* undo)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    // Looked up and not created, so deleting from an absent pair does not leave an empty pair in
    // the map.
    DetailPartialSharedList* list = FindPair(key.cmp1, key.cmp2);
    if (!list)
        return false;
    // The answer is taken before the pair may be removed; after RemovePair the list pointer is
    // dangling.
    const bool deleted = DeletePartialShared(*list, key, count, undo);
    // A pair leaves the map only without any element: emptied lists stay.
    if (list->CountParts() == 0)
        RemovePair(key.cmp1, key.cmp2);
    return deleted;
}

// The part is ignored: an incident exists when the score has it, whatever the part's own element
// holds. CountIncidents below follows the same rule.
bool DetailCmperMapPartialSharedMgr::Exists(uint16_t cmp1, uint16_t cmp2, int16_t, int16_t incident)
{
    const DetailPartialSharedList* list = FindPair(cmp1, cmp2);
    const DetailPartialSharedPair* score = list ? list->Score() : nullptr;
    return score && score->records.HasIncident(incident);
}

// Puts one element's own records into the block, with its masks if it has any. Without masks the
// block stays as ExportTo left it.
void DetailCmperMapPartialSharedMgr::FillBlock(DetailIncidentBlock& block, const DetailPartialSharedPair& element)
{
    element.records.ExportTo(block);
    const int32_t bytes = block.byteCount;
    const int32_t maskBytes = element.masks.GetCount();
    if (maskBytes == 0 || bytes == 0)
        return;
    // The block carries as many mask bytes as payload bytes; masks the element
    // never stored read as zero (fully linked).
    STVLIST<unsigned char> masks;
    if (!masks.SetCount(bytes))
        return;
    // With three records (30 bytes) and one stored mask (10 bytes), 10 bytes are copied and 20 are
    // zeroed. Masks beyond the last record are cut off.
    const int32_t copied = maskBytes < bytes ? maskBytes : bytes;
    std::memcpy(masks.GetItems(), element.masks.GetItems(), size_t(copied));
    std::memset(masks.GetItems() + copied, 0, size_t(bytes - copied));
    block.SetContents(element.records.GetItems(), masks.GetItems(), bytes);
}

// The block's key is the cursor, and one call exports one element. After (5, 2) with partId 0 the
// search goes on at element 1 of that pair, then at element 0 of the next pair; a partId of -1
// starts a pair from its score. Callers should stop at the first false, because the key's partId
// is -1 again and a further call would start its pair over.
bool DetailCmperMapPartialSharedMgr::ExportNextPair(DetailIncidentBlock& block)
{
    const CmperPair given(block.key.cmp1, block.key.cmp2);
    for (auto it = m_map.lower_bound(given); it != m_map.end(); ++it) {
        // Within the pair the block names, go on after the element its partId
        // word names; any later pair starts at the score.
        int32_t element = (it->first == given && block.key.partId >= 0) ? block.key.partId + 1 : 0;
        block.key.cmp1 = it->first.cmp1;
        block.key.cmp2 = it->first.cmp2;
        const DetailPartialSharedList& list = it->second;
        for (; element < list.CountParts(); ++element) {
            const DetailPartialSharedPair& pair = *list.Part(int16_t(element));
            // Emptied elements keep their place in the list, so they are passed over here and do
            // not end the pair.
            if (pair.records.CountIncidents() == 0)
                continue;
            block.key.partId = int16_t(element);
            FillBlock(block, pair);
            return true;
        }
        // Cleared before moving on, so that a partId from this pair is not taken for a position in
        // a later one.
        block.key.partId = -1;
    }
    block.key.partId = -1;
    return false;
}

// Exports what the part named by partId sees, as merged views without masks, whereas
// ExportNextPair hands out an element's own records. An absent pair leaves the block untouched; a
// pair without views empties it, and both answer false.
bool DetailCmperMapPartialSharedMgr::ExportIncidents(DetailIncidentBlock& block)
{
    const DetailPartialSharedList* list = FindPair(block.key.cmp1, block.key.cmp2);
    if (!list)
        return false;
    STVLIST<DETAILBLOCK> views;
    LoadAllPartialViews(*list, block.key.partId, views);
    // The size is given in bytes: three views make 30.
    block.SetContents(views.GetItems(), nullptr, views.GetCount() * kDetailRecordSize);
    return views.GetCount() > 0;
}

// Writes the payloads into the one element that the key's partId names, starting at the key's
// incident, and records no undo.
void DetailCmperMapPartialSharedMgr::ImportIncidents(const DetailIncidentBlock& block)
{
    const auto tally = Measure(block.key.cmp1, block.key.cmp2);
    SavePartDataMultiple(block.key, int16_t(block.CountIncidents()),
                         reinterpret_cast<const DETAILBLOCK*>(block.GetPayloads()), nullptr);
}

int16_t DetailCmperMapPartialSharedMgr::CountIncidents(uint16_t cmp1, uint16_t cmp2, int16_t)
{
    const DetailPartialSharedList* list = FindPair(cmp1, cmp2);
    const DetailPartialSharedPair* score = list ? list->Score() : nullptr;
    return score ? score->records.CountIncidents() : 0;
}

// Appends the source's records, element by element, to those the destination already has;
// ReplacePair is the form that empties the destination first. Answers false when no element had a
// record to copy.
bool DetailCmperMapPartialSharedMgr::CopyPair(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, uint16_t toCmp1,
                                              uint16_t toCmp2, int16_t, UndoTransactionList* undo)
{
    const auto tally = Measure(toCmp1, toCmp2);
    if (fromCmp1 == toCmp1 && fromCmp2 == toCmp2)
        return false;
    const DetailPartialSharedList* source = FindPair(fromCmp1, fromCmp2);
    if (!source)
        return false;
    // Creating this pair does not disturb the source pointer, since map values stay in place while
    // their pair lives.
    DetailPartialSharedList& destination = FindOrCreatePair(toCmp1, toCmp2);
    const int32_t elements = source->CountParts();
    // Reaching the last element up front guarantees that every Part(e) in the loop exists, so its
    // result can be dereferenced without a test. It also avoids growing the list while a reference
    // into it is held.
    if (elements > 0 && !destination.ReachPart(int16_t(elements - 1)))
        return false;
    const DetailRecKey base(tag, toCmp1, toCmp2, 0, 0);
    bool copied = false;
    for (int32_t e = 0; e < elements; ++e) {
        const DetailPartialSharedPair& from = *source->Part(int16_t(e));
        if (from.records.CountIncidents() == 0)
            continue;
        DetailPartialSharedPair& to = *destination.Part(int16_t(e));
        // Has to be read before the records are saved, since the save makes the list longer and
        // the masks need the old length.
        const int32_t heldBefore = to.records.CountIncidents();
        STVLIST<DETAILBLOCK> records;
        STVLIST<DETAILBLOCK> copies;
        to.records.CopyAllTo(records);
        from.records.CopyAllTo(copies);
        records.AppendList(copies);
        // The whole joined list is written from incident 0. With two records held and three
        // copied, five are saved and the first two keep their contents.
        to.records.SaveIncidents(WithPart(base, e, 0), kRecordListFlag, records.GetCount(), records.GetItems(), undo);
        copied = true;
        // The score is what parts are linked to, so it has no masks to line up.
        if (e == 0)
            continue;
        // The masks line up with the records: the destination's own, cut or
        // padded with zero masks to its old records, then the source's.
        STVLIST<DETAILBLOCK> masks;
        STVLIST<DETAILBLOCK> sourceMasks;
        to.masks.CopyAllTo(masks);
        // With two old records, one old mask and three source masks, this pads the one to two and
        // the append makes five. Without the padding, the source's masks would sit one incident
        // too low.
        masks.SetCount(heldBefore);
        from.masks.CopyAllTo(sourceMasks);
        masks.AppendList(sourceMasks);
        to.masks.SaveIncidents(WithPart(base, e, 0), kMaskListFlag, masks.GetCount(), masks.GetItems(), undo);
    }
    return copied;
}

bool DetailCmperMapPartialSharedMgr::ReplacePair(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2,
                                                 uint16_t toCmp1, uint16_t toCmp2, int16_t,
                                                 UndoTransactionList* undo)
{
    const auto tally = Measure(toCmp1, toCmp2);
    if (fromCmp1 == toCmp1 && fromCmp2 == toCmp2)
        return false;
    const DetailPartialSharedList* source = FindPair(fromCmp1, fromCmp2);
    // Not created yet: when both pairs are absent the answer is false and the map stays unchanged.
    DetailPartialSharedList* destination = FindPair(toCmp1, toCmp2);
    if (!source && !destination)
        return false;
    if (!destination)
        destination = &FindOrCreatePair(toCmp1, toCmp2);
    const DetailRecKey base(tag, toCmp1, toCmp2, 0, 0);
    // Empties the destination but leaves its pair in the map, because the pointer is still needed
    // for the copies below. With no source pair, emptying is all that happens and its result is
    // the answer.
    bool changed = DeletePartialShared(*destination, base, kIncidentAfterLast, undo);
    if (!source)
        return changed;
    const int32_t elements = source->CountParts();
    if (elements > 0 && !destination->ReachPart(int16_t(elements - 1)))
        return changed;
    for (int32_t e = 0; e < elements; ++e) {
        const DetailPartialSharedPair& from = *source->Part(int16_t(e));
        if (from.records.CountIncidents() == 0)
            continue;
        DetailPartialSharedPair& to = *destination->Part(int16_t(e));
        // No joining as in CopyPair is needed, because the old records are gone. The pointer to
        // incident 0 is valid, since elements without records were skipped above.
        to.records.SaveIncidents(WithPart(base, e, 0), kRecordListFlag, from.records.CountIncidents(),
                                 static_cast<const DETAILBLOCK*>(from.records.GetIncidentPointer(0)), undo);
        changed = true;
        // Masks are stored only where the source has some; a mask that is not stored reads as
        // zero, which means fully linked.
        if (e != 0 && from.masks.CountIncidents() > 0)
            to.masks.SaveIncidents(WithPart(base, e, 0), kMaskListFlag, from.masks.CountIncidents(),
                                   static_cast<const DETAILBLOCK*>(from.masks.GetIncidentPointer(0)), undo);
    }
    return changed;
}

// Copies one incident of every element that has it. The score is inserted first, and the place it
// gets decides where the parts' data goes: if incident 1 lands at 4, the parts' records and masks
// are saved at 4 too. Answers that place, or -1 when the score has no such incident.
int16_t DetailCmperMapPartialSharedMgr::CopyIncident(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2,
                                                     int16_t incident, uint16_t toCmp1, uint16_t toCmp2, int16_t,
                                                     UndoTransactionList* undo)
{
    const auto tally = Measure(toCmp1, toCmp2);
    if (fromCmp1 == toCmp1 && fromCmp2 == toCmp2)
        return incident;
    const DetailPartialSharedList* source = FindPair(fromCmp1, fromCmp2);
    if (!source)
        return -1;
    DetailPartialSharedList& destination = FindOrCreatePair(toCmp1, toCmp2);
    const DetailRecKey base(tag, toCmp1, toCmp2, 0, kIncidentBeforeFirst);
    int16_t copiedAt = -1;
    for (int32_t e = 0; e < source->CountParts(); ++e) {
        const DetailPartialSharedPair& from = *source->Part(int16_t(e));
        const DETAILBLOCK* record = static_cast<const DETAILBLOCK*>(from.records.GetIncidentPointer(incident));
        if (!record)
            continue;
        if (e == 0) {
            DetailPartialSharedPair* score = destination.ReachPart(0);
            if (score)
                copiedAt = score->records.InsertIncident(base, kRecordListFlag, record, undo);
            continue;
        }
        // Without a score record in the destination, part data would have no incident to belong
        // to, so it is left out.
        if (copiedAt < 0)
            continue;
        DetailPartialSharedPair* to = destination.ReachPart(int16_t(e));
        if (!to)
            continue;
        to->records.SaveIncident(WithPart(base, e, copiedAt), kRecordListFlag, record, undo);
        if (const void* mask = from.masks.GetIncidentPointer(incident))
            to->masks.SaveIncident(WithPart(base, e, copiedAt), kMaskListFlag, static_cast<const DETAILBLOCK*>(mask),
                                   undo);
    }
    return copiedAt;
}

// Inserts into a single list, the records or the masks as maskFlag selects, of the element named
// by partId. The element's other list and the other elements are not shifted, so a caller that
// needs them in line has to insert there as well.
int16_t DetailCmperMapPartialSharedMgr::CreateNoUndo(const DetailRecKey& key, uint8_t maskFlag,
                                                     const DETAILBLOCK* payload)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    DetailPartialSharedPair* element = FindOrCreatePair(key.cmp1, key.cmp2).ReachPart(key.partId);
    if (!element)
        return -1;
    return element->ListFor(maskFlag).InsertIncident(key, maskFlag, payload, nullptr);
}

void DetailCmperMapPartialSharedMgr::SaveNoUndo(const DetailRecKey& key, uint8_t maskFlag,
                                                const DETAILBLOCK* payload)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    if (DetailPartialSharedPair* element = FindOrCreatePair(key.cmp1, key.cmp2).ReachPart(key.partId))
        element->ListFor(maskFlag).SaveIncident(key, maskFlag, payload, nullptr);
}

bool DetailCmperMapPartialSharedMgr::DeleteNoUndo(const DetailRecKey& key, uint8_t maskFlag)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    DetailPartialSharedList* list = FindPair(key.cmp1, key.cmp2);
    // Part only looks the element up, where ReachPart in the two methods above can add it; a
    // delete must not create what it is meant to remove. The pair stays in the map even if its
    // last record goes.
    DetailPartialSharedPair* element = list ? list->Part(key.partId) : nullptr;
    return element && element->ListFor(maskFlag).DeleteIncident(key, maskFlag, nullptr);
}

// Answers from the named element alone: a part without that incident gives null, with no fallback
// to the score.
void* DetailCmperMapPartialSharedMgr::GetRecordPointer(uint16_t cmp1, uint16_t cmp2, int16_t part,
                                                       int16_t incident)
{
    DetailPartialSharedList* list = FindPair(cmp1, cmp2);
    DetailPartialSharedPair* element = list ? list->Part(part) : nullptr;
    return element ? element->records.GetIncidentPointer(incident) : nullptr;
}

// A part that has no element of its own is answered with the score's element, which is null in
// turn when the list has none.
const DetailPartialSharedPair* DetailCmperMapPartialSharedMgr::MaskElement(const DetailPartialSharedList& list,
                                                                         int16_t part)
{
    const DetailPartialSharedPair* element = list.Part(part);
    return element ? element : list.Score();
}

bool DetailCmperMapPartialSharedMgr::LoadUnlinkMask(uint16_t cmp1, uint16_t cmp2, int16_t part, int16_t incident,
                                                    DETAILBLOCK* out, int16_t* incidentCount)
{
    if (!out)
        return false;
    const DetailPartialSharedList* list = FindPair(cmp1, cmp2);
    const DetailPartialSharedPair* element = list ? MaskElement(*list, part) : nullptr;
    // False with a zeroed mask means that none is stored, which reads the same as fully linked.
    // Callers that must tell the two apart need the return value.
    if (element && element->masks.LoadIncident(incident, out, incidentCount))
        return true;
    *out = DETAILBLOCK{};
    return false;
}

int16_t DetailCmperMapPartialSharedMgr::LoadUnlinkMasks(uint16_t cmp1, uint16_t cmp2, int16_t part, int16_t first,
                                                        int16_t count, DETAILBLOCK* out, int16_t* total)
{
    if (!out)
        return 0;
    const DetailPartialSharedList* list = FindPair(cmp1, cmp2);
    const DetailPartialSharedPair* element = list ? MaskElement(*list, part) : nullptr;
    const int16_t loaded = element ? element->masks.LoadIncidents(first, count, out, total) : 0;
    if (loaded == 0)
        ClearPayloads(out, count);
    return loaded;
}

// Changes only the mask list of the key's element; the record beside the mask is left as it is.
void DetailCmperMapPartialSharedMgr::SaveUnlinkMask(const DetailRecKey& key, const DETAILBLOCK* mask,
                                                    UndoTransactionList* undo)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    if (DetailPartialSharedPair* element = FindOrCreatePair(key.cmp1, key.cmp2).ReachPart(key.partId))
        element->masks.SaveIncident(key, kMaskListFlag, mask, undo);
}

void DetailCmperMapPartialSharedMgr::SaveUnlinkMasks(const DetailRecKey& key, int16_t count,
                                                     const DETAILBLOCK* masks, UndoTransactionList* undo)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    if (DetailPartialSharedPair* element = FindOrCreatePair(key.cmp1, key.cmp2).ReachPart(key.partId))
        element->masks.SaveIncidents(key, kMaskListFlag, count, masks, undo);
}

// Writes straight into one element's records, past the partial-shared save that SaveMultiple uses,
// so neither masks nor other elements are touched.
void DetailCmperMapPartialSharedMgr::SavePartDataMultiple(const DetailRecKey& key, int16_t count,
                                                          const DETAILBLOCK* payloads, UndoTransactionList* undo)
{
    const auto tally = Measure(key.cmp1, key.cmp2);
    if (DetailPartialSharedPair* element = FindOrCreatePair(key.cmp1, key.cmp2).ReachPart(key.partId))
        element->records.SaveIncidents(key, kRecordListFlag, count, payloads, undo);
}

// An absent pair compares as nothing. Otherwise the highest part ID tells the comparison how far
// the parts go.
int32_t DetailCmperMapPartialSharedMgr::CompareWithParts(uint16_t cmp1, uint16_t cmp2, int16_t part,
                                                         int16_t incident, const DETAILBLOCK* pattern,
                                                         const DETAILBLOCK* ignore)
{
    const DetailPartialSharedList* list = FindPair(cmp1, cmp2);
    if (!list)
        return kMasksNothingCompared;
    return CompareWithPartsAt(*list, part, incident, pattern, ignore, GetHighestPartID());
}

int32_t DetailCmperMapPartialSharedMgr::CompareWithPartsMultiple(uint16_t cmp1, uint16_t cmp2, int16_t part,
                                                                 int16_t first, int16_t count,
                                                                 const DETAILBLOCK* patterns,
                                                                 const DETAILBLOCK* ignores)
{
    int32_t running = kMasksNothingCompared;
    // Stops at the first mixed result, as later incidents are not needed to settle the answer. A
    // count of 0 gives the starting value, the same answer as for an absent pair.
    for (int32_t i = 0; i < count && running != kMasksMixed; ++i) {
        const int32_t answer = CompareWithParts(cmp1, cmp2, part, int16_t(first + i), patterns ? patterns + i : nullptr,
                                                ignores ? ignores + i : nullptr);
        running = FoldIncidentComparison(running, answer);
    }
    return running;
}

void DetailCmperMapPartialSharedMgr::SaveMaskedMultiple(const DetailRecKey& key, int16_t count,
                                                        const DETAILBLOCK* payloads, const DETAILBLOCK* masks,
                                                        UndoTransactionList* undo)
{
    DetailRecKey working = key;
    for (int32_t i = 0; i < count; ++i) {
        // Counted from the key's own incident, so incident 4 with a count of 3 saves 4, 5 and 6;
        // saving does not move records as inserting does.
        working.incident = int16_t(key.incident + i);
        SaveMasked(working, payloads ? payloads + i : nullptr, masks ? masks + i : nullptr, undo);
    }
}
