// Partially shared records: the score keeps one record per incident and each
// linked part may unlink single bits of it. Per part and incident an unlink
// mask as wide as the record says which bits the part keeps for itself (set)
// and which follow the score (clear).
//
// The bit rules work on raw bytes of any record size (12-byte other records,
// 10-byte detail records); bit by bit they equal the word-by-word forms.
// The element algorithms below work on the per-part lists of one cmper (or
// cmper pair) for any incident list built on IncidentList (incident_list.h).
#pragma once

#include <cstdint>
#include <cstring>

#include "velmar/db/database_object.h"
#include "velmar/db/per_part_lists.h"
#include "velmar/util/stvlist.h"

class UndoTransactionList;

// Mask flags of recorded changes: which list of a part element changed.
constexpr uint8_t kRecordListFlag = 0;
constexpr uint8_t kMaskListFlag = 1;

// ---- The bit rules over raw bytes ----------------------------------------

// What a part sees: view = (part AND mask) OR (score AND NOT mask). `view`
// may be any of the inputs.
void ComposePartView(void* view, const void* partRecord, const void* mask, const void* scoreRecord, int32_t size);

// What the score becomes when a part saves: the bits the mask leaves linked
// take the part's values, the unlinked ones keep the score's:
// score = (part AND NOT mask) OR (score AND mask). `out` may be any input.
void MergePartIntoScore(void* out, const void* scoreRecord, const void* partRecord, const void* mask,
                        int32_t size);

// ---- Comparing stored masks with a pattern --------------------------------

// The answers of a mask comparison, and the running state it starts from.
enum : int32_t {
    kMasksAllDiffer = 0,      // every compared bit differs from the pattern
    kMasksMixed = 1,          // some agree, some differ
    kMasksAllAgree = 2,       // every compared bit agrees (or nothing stored to disagree)
    kMasksNothingCompared = 3 // every bit ignored, or nothing looked at
};

// Folds one stored mask into the running state: the bits that `ignore`
// leaves clear are compared with `pattern`. All compared bits equal: 3 or 2
// give 2, 0 gives 1; all different: 3 or 0 give 0, 2 gives 1; both: 1.
// Nothing compared leaves the state. A null pattern or ignore mask reads as
// zeros. The answer does not depend on the word width of the record.
int32_t FoldMaskComparison(int32_t state, const void* mask, const void* pattern, const void* ignore,
                           int32_t size);
// A part without a stored mask counts as all bits equal.
int32_t FoldAllAgree(int32_t state);
// Folds one incident's answer into the answer over several incidents.
int32_t FoldIncidentComparison(int32_t running, int32_t answer);

// The highest part id in use in the current document (the highest cmper of
// the part definitions), 0 when the document has no part. The linked-parts
// code installs the query; until it does, no part counts as defined.
using HighestPartIdQuery = int16_t (*)();
void SetHighestPartIdQuery(HighestPartIdQuery query);
int16_t HighestPartIdInUse();

// ---- One part element ------------------------------------------------------

// The records of one part under one cmper (or pair) and their unlink masks,
// laid out alike, one incident each. Element 0 (the score) keeps a mask list
// too; only the mask operations for part 0 read it. The pair is counted
// through its two lists (PerPartLists sums them), so it carries no table of
// virtual functions of its own: a key's score element lives in the key's map
// node, and every byte of it counts once per key.
template <typename List>
class PartialSharedPair {
public:
    // The list a recorded change belongs to.
    List& ListFor(uint8_t maskFlag) { return maskFlag ? masks : records; }
    const List& ListFor(uint8_t maskFlag) const { return maskFlag ? masks : records; }

    int32_t GetMemorySize() const
    {
        return int32_t(sizeof(*this)) + records.GetMemorySize() + masks.GetMemorySize();
    }
    int32_t CountObjects() const { return 1 + records.CountObjects() + masks.CountObjects(); }
    int32_t CountRecords() const { return records.CountRecords() + masks.CountRecords(); }
    int32_t GetUnusedMemory() const { return records.GetUnusedMemory() + masks.GetUnusedMemory(); }

    List records;
    List masks;
};
// Moved as raw bytes by STVLIST: two lists whose blocks lie on the heap.
template <typename Record>
struct StvListRelocatable<PartialSharedPair<Record>> : std::true_type {};

template <typename List>
using PartialSharedLists = PerPartLists<PartialSharedPair<List>>;

// ---- Algorithms over the elements of one cmper (or pair) -------------------
//
// Keys are the list's key type (OtherRecKey, DetailRecKey); each change is
// made and recorded with the key's part id set to the element's index and the
// mask flag of the list. Callers create the cmper's element list; the
// algorithms never store for a negative part id.

namespace partial_shared {

template <typename Key>
Key WithPartAndIncident(const Key& key, int16_t partId, int32_t incident)
{
    Key k = key;
    k.partId = partId;
    k.incident = int16_t(incident);
    return k;
}

inline int32_t Min3(int32_t a, int32_t b, int32_t c)
{
    const int32_t ab = a < b ? a : b;
    return ab < c ? ab : c;
}

// The element whose own bits show through for a part: 1 <= part < count.
template <typename List>
const PartialSharedPair<List>* ViewingPart(const PartialSharedLists<List>& lists, int16_t partId)
{
    return partId >= 1 ? lists.Part(partId) : nullptr;
}

// Recomputes the score's record at `incident` from part `partId`'s record and
// mask; false when one of the three is missing.
template <typename List>
bool MergeIntoScoreAt(PartialSharedLists<List>& lists, const typename List::Key& key, int16_t partId,
                      int32_t incident, UndoTransactionList* undo)
{
    PartialSharedPair<List>* score = lists.Score();
    PartialSharedPair<List>* part = lists.Part(partId);
    if (!score || !part)
        return false;
    const unsigned char* s = score->records.GetRecordPointer(incident);
    const unsigned char* p = part->records.GetRecordPointer(incident);
    const unsigned char* m = part->masks.GetRecordPointer(incident);
    if (!s || !p || !m)
        return false;
    unsigned char merged[List::kSize];
    MergePartIntoScore(merged, s, p, m, List::kSize);
    score->records.SaveRecord(WithPartAndIncident(key, 0, incident), kRecordListFlag, merged, undo);
    return true;
}

}  // namespace partial_shared

// The view of one incident for a part: the score's record, with the part's
// own bits where the part has a record and a mask there. False (out
// untouched) when the score lacks the incident; the count is the score's.
template <typename List>
bool LoadPartialView(const PartialSharedLists<List>& lists, int16_t partId, int32_t incident, void* out,
                     int16_t* scoreCount)
{
    const PartialSharedPair<List>* score = lists.Score();
    if (!score || !out)
        return false;
    const unsigned char* s = score->records.GetRecordPointer(incident);
    if (!s)
        return false;
    const PartialSharedPair<List>* part = partial_shared::ViewingPart(lists, partId);
    const unsigned char* p = part ? part->records.GetRecordPointer(incident) : nullptr;
    const unsigned char* m = part ? part->masks.GetRecordPointer(incident) : nullptr;
    if (p && m)
        ComposePartView(out, p, m, s, List::kSize);
    else
        std::memcpy(out, s, List::kSize);
    if (scoreCount)
        *scoreCount = score->records.CountIncidents();
    return true;
}

// The views of up to `wanted` incidents from `first`. When the part has its
// own record and mask at `first`, only as many as the part's lists (and the
// score's) hold from there are given, all combined; otherwise the score's
// records. Answers the number given; the total is the score's count.
template <typename List>
int16_t LoadPartialViews(const PartialSharedLists<List>& lists, int16_t partId, int32_t first, int32_t wanted,
                         void* out, int16_t* total)
{
    const PartialSharedPair<List>* score = lists.Score();
    if (!score || !out || wanted <= 0 || !score->records.Exists(first))
        return 0;
    const int32_t scoreCount = score->records.CountIncidents();
    const PartialSharedPair<List>* part = partial_shared::ViewingPart(lists, partId);
    int32_t given = 0;
    if (part && part->records.Exists(first) && part->masks.Exists(first)) {
        given = partial_shared::Min3(part->records.CountIncidents() - first,
                                           part->masks.CountIncidents() - first, scoreCount - first);
        if (given > wanted)
            given = wanted;
        ComposePartView(out, part->records.GetRecordPointer(first), part->masks.GetRecordPointer(first),
                        score->records.GetRecordPointer(first), given * List::kSize);
    } else {
        given = scoreCount - first < wanted ? scoreCount - first : wanted;
        std::memcpy(out, score->records.GetRecordPointer(first), size_t(given) * List::kSize);
    }
    if (total)
        *total = int16_t(scoreCount);
    return int16_t(given);
}

// Empties `out`, then gives the view of every incident of the score.
template <typename List, typename Block>
void LoadAllPartialViews(const PartialSharedLists<List>& lists, int16_t partId, STVLIST<Block>& out)
{
    static_assert(sizeof(Block) == List::kSize);
    out.SetCount(0, false);
    const PartialSharedPair<List>* score = lists.Score();
    if (!score)
        return;
    score->records.LoadAllTo(out);
    const PartialSharedPair<List>* part = partial_shared::ViewingPart(lists, partId);
    if (!part || !part->records.Exists(0) || !part->masks.Exists(0) || out.GetCount() == 0)
        return;
    const int32_t combined = partial_shared::Min3(part->records.CountIncidents(),
                                                        part->masks.CountIncidents(), out.GetCount());
    ComposePartView(out.GetItems(), part->records.GetRecordPointer(0), part->masks.GetRecordPointer(0),
                    out.GetItems(), combined * List::kSize);
}

// A save in the key's part. The whole record becomes the part's own; for a
// linked part the score grows to the part's incidents, the part's mask list
// to its records (zero masks: fully linked), and the score takes the part's
// values in the bits the mask leaves linked. A score save touches no part.
template <typename List>
void SavePartialShared(PartialSharedLists<List>& lists, const typename List::Key& key, const void* record,
                       UndoTransactionList* undo)
{
    const int16_t p = key.partId;
    const int32_t i = key.incident;
    if (p < 0 || !lists.ReachPart(p) || !lists.Score())
        return;
    lists.Part(p)->records.SaveRecord(key, kRecordListFlag, record, undo);
    if (p == 0)
        return;
    PartialSharedPair<List>& part = *lists.Part(p);
    PartialSharedPair<List>& score = *lists.Score();
    const int32_t partRecords = part.records.CountIncidents();
    // Never over a record the score or the mask list already holds.
    const int32_t scoreRecords = score.records.CountIncidents();
    if (scoreRecords < partRecords && i >= scoreRecords)
        score.records.SaveRecord(partial_shared::WithPartAndIncident(key, 0, i), kRecordListFlag, record, undo);
    const int32_t masks = part.masks.CountIncidents();
    if (masks < partRecords && i >= masks)
        part.masks.SaveRecord(key, kMaskListFlag, nullptr, undo);
    partial_shared::MergeIntoScoreAt(lists, key, p, i, undo);
}

// The same for n consecutive incidents from the key's, in three passes:
// the part's records; the score and the masks grown to the part's records;
// the merge into the score, up to the first incident that lacks one of the
// three.
template <typename List>
void SavePartialSharedMultiple(PartialSharedLists<List>& lists, const typename List::Key& key, int32_t n,
                               const void* records, UndoTransactionList* undo)
{
    const int16_t p = key.partId;
    if (p < 0 || n <= 0 || !lists.ReachPart(p) || !lists.Score())
        return;
    lists.Part(p)->records.SaveRecords(key, kRecordListFlag, n, records, undo);
    if (p == 0)
        return;
    PartialSharedPair<List>& part = *lists.Part(p);
    PartialSharedPair<List>& score = *lists.Score();
    const int32_t partRecords = part.records.CountIncidents();
    unsigned char copy[List::kSize];
    for (int32_t j = score.records.CountIncidents(); j < partRecords; ++j) {
        std::memcpy(copy, part.records.GetRecordPointer(j), List::kSize);
        score.records.SaveRecord(partial_shared::WithPartAndIncident(key, 0, j), kRecordListFlag, copy, undo);
    }
    for (int32_t j = part.masks.CountIncidents(); j < partRecords; ++j)
        part.masks.SaveRecord(partial_shared::WithPartAndIncident(key, p, j), kMaskListFlag, nullptr, undo);
    for (int32_t j = key.incident; j < int32_t(key.incident) + n; ++j)
        if (!partial_shared::MergeIntoScoreAt(lists, key, p, j, undo))
            break;
}

// Inserts into the score at the key's incident (negative: append) and, for a
// linked part, into the part's records too, padding the part with zero
// records and masks up to the new incident, so the part's copy starts fully
// linked. The score's new incident, or -1 when the score refuses.
template <typename List>
int16_t InsertPartialShared(PartialSharedLists<List>& lists, const typename List::Key& key, const void* record,
                            UndoTransactionList* undo)
{
    const int16_t p = key.partId;
    if (p < 0 || !lists.ReachPart(p) || !lists.Score())
        return -1;
    PartialSharedPair<List>& score = *lists.Score();
    const int32_t at = key.incident < 0 ? score.records.CountIncidents() : key.incident;
    const int16_t k =
        score.records.InsertRecord(partial_shared::WithPartAndIncident(key, 0, at), kRecordListFlag, record, undo);
    if (k < 0 || p == 0)
        return k;
    PartialSharedPair<List>& part = *lists.Part(p);
    const int32_t before = part.records.CountIncidents();
    const typename List::Key append = partial_shared::WithPartAndIncident(key, p, -1);
    while (part.records.CountIncidents() < k) {
        if (part.records.InsertRecord(append, kRecordListFlag, nullptr, undo) < 0)
            break;
        part.masks.InsertRecord(append, kMaskListFlag, nullptr, undo);
    }
    const int32_t partAt = k > before ? k : before;
    const typename List::Key partKey = partial_shared::WithPartAndIncident(key, p, partAt);
    part.records.InsertRecord(partKey, kRecordListFlag, record, undo);
    if (part.masks.CountIncidents() < part.records.CountIncidents())
        part.masks.InsertRecord(partKey, kMaskListFlag, nullptr, undo);
    return k;
}

// Removes up to n incidents from the key's incident (0x7FFF: to the end)
// from the records and masks of every element, whatever the key's part. True
// when any element's record list had them.
template <typename List>
bool DeletePartialShared(PartialSharedLists<List>& lists, const typename List::Key& key, int32_t n,
                         UndoTransactionList* undo)
{
    bool removed = false;
    for (int32_t e = 0; e < lists.CountParts(); ++e) {
        PartialSharedPair<List>& element = *lists.Part(int16_t(e));
        const typename List::Key elementKey = partial_shared::WithPartAndIncident(key, int16_t(e), key.incident);
        if (element.records.DeleteRecords(elementKey, kRecordListFlag, n, undo))
            removed = true;
        element.masks.DeleteRecords(elementKey, kMaskListFlag, n, undo);
    }
    return removed;
}

// Compares the stored unlink masks at one incident with a pattern in the bits
// the ignore mask leaves clear (kMasks... answers). A linked part: its own
// mask (2 when it has none). The score (part 0): every part's mask in turn,
// a part without one counting as all equal; 2 when no part is defined.
// A negative part id or one beyond the elements: 2. The caller answers 3
// for a cmper it does not hold.
template <typename List>
int32_t CompareWithPartsAt(const PartialSharedLists<List>& lists, int16_t partId, int32_t incident,
                           const void* pattern, const void* ignore, int16_t highestPartId)
{
    if (!lists.HasPart(partId))
        return kMasksAllAgree;
    if (partId >= 1) {
        const unsigned char* mask = lists.Part(partId)->masks.GetRecordPointer(incident);
        if (!mask)
            return kMasksAllAgree;
        return FoldMaskComparison(kMasksNothingCompared, mask, pattern, ignore, List::kSize);
    }
    if (highestPartId <= 0)
        return kMasksAllAgree;
    int32_t state = kMasksNothingCompared;
    for (int32_t e = 1; e < lists.CountParts() && state != kMasksMixed; ++e) {
        const unsigned char* mask = lists.Part(int16_t(e))->masks.GetRecordPointer(incident);
        state = mask ? FoldMaskComparison(state, mask, pattern, ignore, List::kSize) : FoldAllAgree(state);
    }
    if ((state == kMasksAllDiffer || state == kMasksNothingCompared) && highestPartId >= lists.CountParts())
        state = FoldAllAgree(state);
    return state;
}
