/*
 * Keeps, under a cmper, one element per part with a list of own records and a list of unlink
 * masks, and answers reads with a view built from the score's and the part's data. Reads look the
 * cmper up with Find and add nothing; stores go through FindOrAdd and ReachPart, which create what
 * is missing. Ordinary inserts, saves and deletes go through the PartialShared functions, which
 * work on the whole part list, while the replay, mask and SavePartRecords methods write to a
 * single list of one part. Methods that change data take a tally with Measure before they touch
 * the lists.
 */
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"

#include <cstring>
#include <vector>

namespace {

// Does nothing for a null buffer or a count of zero or less. The sign test has to come before the
// cast, since a negative count turned into size_t would become a huge length.
void Clear(OTHERBLOCK* out, int32_t count)
{
    if (out && count > 0)
        std::memset(out, 0, size_t(count) * sizeof(OTHERBLOCK));
}

OtherRecKey KeyAt(uint16_t tag, uint16_t cmper, int16_t partId, int32_t incident)
{
    // The incident is narrowed to 16 bits here, so callers may pass a plain int32_t count but must
    // keep it within that range.
    return OtherRecKey(tag, cmper, partId, int16_t(incident));
}

// How many of `count` records from `first` fit below the 16-bit incident limit.
int32_t StorableCount(int32_t first, int32_t count)
{
    if (first < 0 || first >= kMaxIncidents || count <= 0)
        return 0;
    // Compares with the room that is left instead of adding first and count. With first two below
    // the limit and count 5, the room is 2 and the answer is 2, so the last three records are
    // dropped.
    return count < kMaxIncidents - first ? count : kMaxIncidents - first;
}

}  // namespace

void* OtherPartialSharedList::GetPartRecordPointer(int16_t partId, int16_t incident)
{
    OtherPartialSharedPair* element = Part(partId);
    return element ? element->records.GetRecordPointer(incident) : nullptr;
}

OtherInciList* OtherCmperMapPartialSharedMgr::WriteList(uint16_t cmper, int16_t partId)
{
    OtherPartialSharedPair* element = FindOrAdd(cmper).ReachPart(partId);
    return element ? &element->records : nullptr;
}

bool OtherCmperMapPartialSharedMgr::NextPartImage(OtherPartialSharedList& parts, OtherCmperImage& image)
{
    // Starts one past the image's part, so part id -1 begins at the score. The 32-bit counter
    // keeps the step from part id 32767 from wrapping to a negative id.
    for (int32_t e = int32_t(image.key.partId) + 1; e < parts.CountParts(); ++e) {
        const OtherPartialSharedPair& element = *parts.Part(int16_t(e));
        const int32_t bytes = element.records.GetCount();
        if (bytes <= 0)
            continue;
        // The part id moves only when an element with records is found. When the walk runs out,
        // the key still names the part it had before.
        image.key.partId = int16_t(e);
        if (e == 0) {
            // The score's masks never go out.
            image.SetContents(element.records.GetItems(), nullptr, bytes);
            return true;
        }
        // As many mask bytes as record bytes; masks the list lacks go out as zero.
        std::vector<uint8_t> masks(size_t(bytes), 0);
        // The shorter of the two lengths is copied. With 24 record bytes and 12 mask bytes, the
        // first 12 come from the list and the other 12 stay zero; mask bytes beyond the records
        // are left out.
        const int32_t maskBytes = element.masks.GetCount() < bytes ? element.masks.GetCount() : bytes;
        if (maskBytes > 0)
            std::memcpy(masks.data(), element.masks.GetItems(), size_t(maskBytes));
        image.SetContents(element.records.GetItems(), masks.data(), bytes);
        return true;
    }
    return false;
}

bool OtherCmperMapPartialSharedMgr::NextRecord(OtherCmperImage& image)
{
    return NextRecordThroughParts(image);
}

bool OtherCmperMapPartialSharedMgr::LoadByKey(OtherCmperImage& image)
{
    // A cmper that is not held leaves the image as it was. A held cmper without views still has
    // its contents replaced by an empty set before false is returned.
    const OtherPartialSharedList* parts = Find(image.key.cmp1);
    if (!parts)
        return false;
    STVLIST<OTHERBLOCK> views;
    LoadAllPartialViews(*parts, image.key.partId, views);
    image.SetContents(views.GetItems(), nullptr, views.GetCount() * kOtherRecordSize);
    return views.GetCount() > 0;
}

void OtherCmperMapPartialSharedMgr::SaveByKey(const OtherCmperImage& image)
{
    // The buffer must really hold the bytes the image claims, because the save below reads records
    // straight from it. A negative byteCount becomes a very large size_t here and is turned away
    // too.
    if (image.records.size() < size_t(image.byteCount))
        return;
    SavePartRecords(image.key, int16_t(image.CountRecords()),
                    reinterpret_cast<const OTHERBLOCK*>(image.records.data()), nullptr);
}

void OtherCmperMapPartialSharedMgr::CreateNoUndo(const OtherRecKey& key, uint8_t maskFlag, const UndoBuffer& buffer)
{
    // Taken before the element can be created and kept in a local until the method returns, so it
    // spans the whole change.
    const auto tally = Measure(key.cmp1);
    // Only the upper limit is tested, so a negative incident is passed on to the list's Insert.
    // SaveNoUndo is stricter and requires a storable incident. Either way the test comes before
    // FindOrAdd, so a refused incident adds no cmper.
    if (key.incident >= kMaxIncidents)
        return;
    OtherPartialSharedPair* element = FindOrAdd(key.cmp1).ReachPart(key.partId);
    if (!element)
        return;
    const OTHERBLOCK record = RecordOf(buffer);
    // The flag picks the record list or the mask list and is handed on with the key. The null undo
    // argument keeps a replayed step from being recorded as a new change.
    element->ListFor(maskFlag).Insert(key, maskFlag, &record, nullptr);
}

void OtherCmperMapPartialSharedMgr::SaveNoUndo(const OtherRecKey& key, uint8_t maskFlag, const UndoBuffer& buffer)
{
    const auto tally = Measure(key.cmp1);
    if (!IsStorableIncident(key.incident))
        return;
    OtherPartialSharedPair* element = FindOrAdd(key.cmp1).ReachPart(key.partId);
    if (!element)
        return;
    const OTHERBLOCK record = RecordOf(buffer);
    element->ListFor(maskFlag).Save(key, maskFlag, &record, nullptr);
}

void OtherCmperMapPartialSharedMgr::DeleteNoUndo(const OtherRecKey& key, uint8_t maskFlag)
{
    const auto tally = Measure(key.cmp1);
    // Uses Find and Part, not FindOrAdd and ReachPart, so replaying a delete for an absent cmper
    // or part creates neither.
    OtherPartialSharedList* parts = Find(key.cmp1);
    OtherPartialSharedPair* element = parts ? parts->Part(key.partId) : nullptr;
    if (element)
        element->ListFor(maskFlag).Delete(key, maskFlag, nullptr);
}

void* OtherCmperMapPartialSharedMgr::GetRecordPointer(uint16_t cmper, int16_t partId, int16_t incident)
{
    OtherPartialSharedList* parts = Find(cmper);
    return parts ? parts->GetPartRecordPointer(partId, incident) : nullptr;
}

bool OtherCmperMapPartialSharedMgr::Load(uint16_t cmper, int16_t partId, int16_t incident, OTHERBLOCK* out,
                                         int16_t* incidentCount)
{
    if (!out)
        return false;
    const OtherPartialSharedList* parts = Find(cmper);
    // The view is tried first; the lines below run only when there is none for this incident.
    if (parts && LoadPartialView(*parts, partId, incident, out, incidentCount))
        return true;
    Clear(out, 1);
    // The count is given even on failure, so a caller can tell a missing incident from an empty
    // cmper. If the score holds 3 incidents and incident 5 is asked for, the result is false, a
    // zeroed record and a count of 3.
    if (incidentCount)
        *incidentCount = parts ? CountIncidents(cmper, partId) : 0;
    return false;
}

int16_t OtherCmperMapPartialSharedMgr::LoadMultiple(uint16_t cmper, int16_t partId, int16_t first, int16_t count,
                                                    OTHERBLOCK* out, int16_t* total)
{
    if (!out || count <= 0)
        return 0;
    const OtherPartialSharedList* parts = Find(cmper);
    const int16_t loaded = parts ? LoadPartialViews(*parts, partId, first, count, out, total) : 0;
    // The buffer is zeroed only when nothing at all was loaded. After a partial load the caller
    // must use just the first `loaded` records. For a cmper that is not held, `total` is not
    // written.
    if (loaded == 0)
        Clear(out, count);
    return loaded;
}

void OtherCmperMapPartialSharedMgr::LoadAll(uint16_t cmper, int16_t partId, STVLIST<OTHERBLOCK>& out)
{
    // Emptied first, so a cmper that is not held gives an empty list and not the caller's earlier
    // contents.
    out.SetCount(0, false);
    if (const OtherPartialSharedList* parts = Find(cmper))
        LoadAllPartialViews(*parts, partId, out);
}

int16_t OtherCmperMapPartialSharedMgr::Insert(const OtherRecKey& key, const OTHERBLOCK* record,
                                              UndoTransactionList* undo)
{
    const auto tally = Measure(key.cmp1);
    // Tested before FindOrAdd, so a refused insert leaves no new cmper behind. A negative incident
    // is let through.
    if (key.incident >= kMaxIncidents)
        return -1;
    return InsertPartialShared(FindOrAdd(key.cmp1), key, record, undo);
}

int16_t OtherCmperMapPartialSharedMgr::InsertMultiple(const OtherRecKey& key, int16_t count,
                                                      const OTHERBLOCK* records, UndoTransactionList* undo)
{
    const auto tally = Measure(key.cmp1);
    if (count <= 0 || key.incident >= kMaxIncidents)
        return -1;
    OtherPartialSharedList& parts = FindOrAdd(key.cmp1);
    OtherRecKey working = key;
    // A negative incident is turned into a fixed position once, before the loop steps it. With 4
    // score incidents, incident -1 and 3 records, the positions tried are 4, 5 and 6; left at -1,
    // the second record would be aimed at incident 0.
    if (working.incident < 0)
        working.incident = parts.Score() ? parts.Score()->records.CountIncidents() : 0;
    int16_t first = -1;
    // Every record is tried, even after a refusal.
    for (int32_t i = 0; i < count; ++i) {
        const int16_t at = InsertPartialShared(parts, working, records ? records + i : nullptr, undo);
        // The result is the first record's answer alone, so a later refusal does not show in it.
        if (i == 0)
            first = at;
        // Tested before the step, so the incident stays below the limit and the narrowing cast
        // keeps its value. Records left over at that point are not tried.
        if (working.incident + 1 >= kMaxIncidents)
            break;
        working.incident = int16_t(working.incident + 1);
    }
    return first;
}

void OtherCmperMapPartialSharedMgr::Save(const OtherRecKey& key, const OTHERBLOCK* record, UndoTransactionList* undo)
{
    const auto tally = Measure(key.cmp1);
    if (!IsStorableIncident(key.incident))
        return;
    SavePartialShared(FindOrAdd(key.cmp1), key, record, undo);
}

void OtherCmperMapPartialSharedMgr::SaveMultiple(const OtherRecKey& key, int16_t count, const OTHERBLOCK* records,
                                                 UndoTransactionList* undo)
{
    const auto tally = Measure(key.cmp1);
    // Records that would pass the incident limit are cut off without notice to the caller; a
    // negative incident stores nothing.
    const int32_t n = StorableCount(key.incident, count);
    if (n <= 0)
        return;
    SavePartialSharedMultiple(FindOrAdd(key.cmp1), key, n, records, undo);
}

bool OtherCmperMapPartialSharedMgr::Delete(const OtherRecKey& key, UndoTransactionList* undo)
{
    return DeleteMultiple(key, 1, undo);
}

bool OtherCmperMapPartialSharedMgr::DeleteMultiple(const OtherRecKey& key, int16_t count, UndoTransactionList* undo)
{
    // A cmper that is not held has nothing to delete and no count to change.
    OtherPartialSharedList* parts = Find(key.cmp1);
    if (!parts)
        return false;
    const auto tally = Measure(key.cmp1);
    const bool removed = DeletePartialShared(*parts, key, count, undo);
    // Has to be the last use of the entry, since `parts` may no longer be valid afterwards. An
    // entry that has elements stays even when all its incidents are gone.
    ReleaseIfEmpty(key.cmp1);
    return removed;
}

// The part id is ignored: the stored lists of every part are copied. Copying records and masks as
// stored, not as views, keeps each part's unlinked bits unlinked in the target.
bool OtherCmperMapPartialSharedMgr::CopyCmper(uint16_t tag, uint16_t from, uint16_t to, int16_t,
                                              UndoTransactionList* undo)
{
    const auto tally = Measure(to);
    if (from == to)
        return false;
    const OtherPartialSharedList* source = Find(from);
    OtherPartialSharedList* target = Find(to);
    // Tested before the target is added, so copying one absent cmper to another creates nothing.
    if (!source && !target)
        return false;
    if (!target)
        target = &FindOrAdd(to);
    // Emptied, not removed: the target keeps its entry.
    const bool deleted = DeletePartialShared(*target, KeyAt(tag, to, 0, 0), kIncidentAfterLast, undo);
    // With no source the copy amounts to emptying the target, and the answer tells whether that
    // removed anything.
    if (!source)
        return deleted;
    // Reaching the highest part creates the elements below it as well, so the loop finds a target
    // for each source part. A source with 4 elements asks for part 3. Extra elements of a longer
    // target remain, emptied by the delete above.
    if (source->CountParts() > 0)
        target->ReachPart(int16_t(source->CountParts() - 1));
    bool copied = false;
    for (int32_t e = 0; e < source->CountParts() && e < target->CountParts(); ++e) {
        const OtherPartialSharedPair& part = *source->Part(int16_t(e));
        OtherPartialSharedPair& into = *target->Part(int16_t(e));
        const int32_t records = part.records.CountIncidents();
        // A part without records is passed over together with its masks.
        if (records <= 0)
            continue;
        const OtherRecKey key = KeyAt(tag, to, int16_t(e), 0);
        into.records.SaveMultiple(key, kRecordListFlag, records,
                                  reinterpret_cast<const OTHERBLOCK*>(part.records.GetItems()), undo);
        // The score's masks stay behind.
        const int32_t masks = part.masks.CountIncidents();
        if (e >= 1 && masks > 0)
            into.masks.SaveMultiple(key, kMaskListFlag, masks,
                                    reinterpret_cast<const OTHERBLOCK*>(part.masks.GetItems()), undo);
        copied = true;
    }
    return copied || deleted;
}

// Appends a copy of one incident, with each part's own record and mask, and returns its number in
// the target, or -1 on failure. The part id is ignored.
int16_t OtherCmperMapPartialSharedMgr::CopyIncident(uint16_t tag, uint16_t from, int16_t incident, uint16_t to,
                                                    int16_t, UndoTransactionList* undo)
{
    const auto tally = Measure(to);
    // Within one cmper nothing is copied and the incident is handed back without checking that it
    // exists.
    if (from == to)
        return incident;
    const OtherPartialSharedList* source = Find(from);
    if (!source)
        return -1;
    OtherPartialSharedList& target = FindOrAdd(to);
    // Creates the target's elements up to the source's highest part, and at least the score's when
    // the source has none.
    target.ReachPart(int16_t(source->CountParts() > 0 ? source->CountParts() - 1 : 0));
    const OtherPartialSharedPair* sourceScore = source->Score();
    OtherPartialSharedPair* targetScore = target.Score();
    const unsigned char* scoreRecord = sourceScore ? sourceScore->records.GetRecordPointer(incident) : nullptr;
    if (!scoreRecord || !targetScore)
        return -1;
    OTHERBLOCK record;
    std::memcpy(&record, scoreRecord, sizeof(record));
    // The score goes first because its numbering rules the cmper. With 5 incidents in the target's
    // score the copy is inserted at 5, and the number Insert returns is the one the parts below
    // must use.
    const int16_t k = targetScore->records.Insert(KeyAt(tag, to, 0, targetScore->records.CountIncidents()),
                                                  kRecordListFlag, &record, undo);
    if (k < 0)
        return -1;
    for (int32_t e = 1; e < source->CountParts() && e < target.CountParts(); ++e) {
        const OtherPartialSharedPair& element = *source->Part(int16_t(e));
        OtherPartialSharedPair& into = *target.Part(int16_t(e));
        const OtherRecKey key = KeyAt(tag, to, int16_t(e), k);
        // Parts are saved at k, not appended, because their own lists may be shorter than the
        // score's. A part without a record of its own for this incident gets neither record nor
        // mask.
        if (const unsigned char* own = element.records.GetRecordPointer(incident)) {
            std::memcpy(&record, own, sizeof(record));
            into.records.Save(key, kRecordListFlag, &record, undo);
            if (const unsigned char* mask = element.masks.GetRecordPointer(incident)) {
                std::memcpy(&record, mask, sizeof(record));
                into.masks.Save(key, kMaskListFlag, &record, undo);
            }
        }
    }
    return k;
}

const OtherPartialSharedPair* OtherCmperMapPartialSharedMgr::MaskElement(const OtherPartialSharedList& parts,
                                                                         int16_t partId)
{
    // The score's element may be null when the list is empty, so callers test the result.
    return parts.HasPart(partId) ? parts.Part(partId) : parts.Score();
}

bool OtherCmperMapPartialSharedMgr::LoadUnlinkMask(uint16_t cmper, int16_t partId, int16_t incident,
                                                   OTHERBLOCK* out, int16_t* incidentCount)
{
    if (!out)
        return false;
    const OtherPartialSharedList* parts = Find(cmper);
    const OtherPartialSharedPair* element = parts ? MaskElement(*parts, partId) : nullptr;
    if (element && element->masks.Load(incident, out, incidentCount))
        return true;
    Clear(out, 1);
    return false;
}

int16_t OtherCmperMapPartialSharedMgr::LoadUnlinkMasks(uint16_t cmper, int16_t partId, int16_t first, int16_t count,
                                                       OTHERBLOCK* out, int16_t* total)
{
    if (!out || count <= 0)
        return 0;
    const OtherPartialSharedList* parts = Find(cmper);
    const OtherPartialSharedPair* element = parts ? MaskElement(*parts, partId) : nullptr;
    const int16_t loaded = element ? element->masks.LoadMultiple(first, count, out, total) : 0;
    // A failed load gives zero masks, which unlink no bits.
    if (loaded == 0)
        Clear(out, count);
    return loaded;
}

void OtherCmperMapPartialSharedMgr::LoadAllUnlinkMasks(uint16_t cmper, int16_t partId, STVLIST<OTHERBLOCK>& out)
{
    out.SetCount(0, false);
    const OtherPartialSharedList* parts = Find(cmper);
    if (const OtherPartialSharedPair* element = parts ? MaskElement(*parts, partId) : nullptr)
        element->masks.LoadAll(out);
}

void OtherCmperMapPartialSharedMgr::SaveUnlinkMask(const OtherRecKey& key, const OTHERBLOCK* mask,
                                                   UndoTransactionList* undo)
{
    const auto tally = Measure(key.cmp1);
    // Tested before FindOrAdd, so an incident that cannot be stored adds neither cmper nor
    // element.
    if (!IsStorableIncident(key.incident))
        return;
    if (OtherPartialSharedPair* element = FindOrAdd(key.cmp1).ReachPart(key.partId))
        element->masks.Save(key, kMaskListFlag, mask, undo);
}

void OtherCmperMapPartialSharedMgr::SaveUnlinkMasks(const OtherRecKey& key, int16_t count, const OTHERBLOCK* masks,
                                                    UndoTransactionList* undo)
{
    const auto tally = Measure(key.cmp1);
    const int32_t n = StorableCount(key.incident, count);
    if (n <= 0)
        return;
    if (OtherPartialSharedPair* element = FindOrAdd(key.cmp1).ReachPart(key.partId))
        element->masks.SaveMultiple(key, kMaskListFlag, n, masks, undo);
}

int16_t OtherCmperMapPartialSharedMgr::InsertUnlinkMask(const OtherRecKey& key, const OTHERBLOCK* mask,
                                                        UndoTransactionList* undo)
{
    return InsertUnlinkMasks(key, 1, mask, undo);
}

int16_t OtherCmperMapPartialSharedMgr::InsertUnlinkMasks(const OtherRecKey& key, int16_t count,
                                                         const OTHERBLOCK* masks, UndoTransactionList* undo)
{
    const auto tally = Measure(key.cmp1);
    if (count <= 0 || key.incident >= kMaxIncidents)
        return -1;
    OtherPartialSharedList& parts = FindOrAdd(key.cmp1);
    OtherPartialSharedPair* element = parts.ReachPart(key.partId);
    // Past this test the list has at least the score's element, which is why Score() is used below
    // without a null test.
    if (!element)
        return -1;
    // A copy, since the key is const and a negative incident must be replaced. With 4 score
    // incidents and only 2 masks in the part, an append goes to incident 4, beside the record it
    // belongs to, and not to 2.
    OtherRecKey at = key;
    // Appending follows the score's numbering, not the mask list's.
    if (at.incident < 0)
        at.incident = parts.Score()->records.CountIncidents();
    return element->masks.InsertMultiple(at, kMaskListFlag, count, masks, undo);
}

int16_t OtherCmperMapPartialSharedMgr::SavePartRecords(const OtherRecKey& key, int16_t count,
                                                       const OTHERBLOCK* records, UndoTransactionList* undo)
{
    const auto tally = Measure(key.cmp1);
    const int32_t n = StorableCount(key.incident, count);
    // Leaves before WriteList, which would add the cmper even if nothing were stored.
    if (n <= 0)
        return 0;
    OtherInciList* list = WriteList(key.cmp1, key.partId);
    if (!list)
        return 0;
    list->SaveMultiple(key, kRecordListFlag, n, records, undo);
    // The number after trimming at the incident limit, so it can be less than `count`; it fits 16
    // bits because it never exceeds `count`.
    return int16_t(n);
}

int32_t OtherCmperMapPartialSharedMgr::CompareWithParts(uint16_t cmper, int16_t partId, int16_t incident,
                                                        const OTHERBLOCK* pattern, const OTHERBLOCK* ignore)
{
    const OtherPartialSharedList* parts = Find(cmper);
    if (!parts)
        return kMasksNothingCompared;
    return CompareWithPartsAt(*parts, partId, incident, pattern, ignore, HighestPartIdInUse());
}

int32_t OtherCmperMapPartialSharedMgr::CompareWithPartsMultiple(uint16_t cmper, int16_t partId, int16_t first,
                                                                int16_t count, const OTHERBLOCK* patterns,
                                                                const OTHERBLOCK* ignores)
{
    // Also the answer when count is zero or less. The loop stops at the first mixed result, which
    // is taken as final for the whole range.
    int32_t running = kMasksNothingCompared;
    for (int32_t i = 0; i < count && running != kMasksMixed; ++i) {
        const int32_t answer = CompareWithParts(cmper, partId, int16_t(first + i), patterns ? patterns + i : nullptr,
                                                ignores ? ignores + i : nullptr);
        running = FoldIncidentComparison(running, answer);
    }
    return running;
}

void OtherCmperMapPartialSharedMgr::SaveMasked(const OtherRecKey&, const OTHERBLOCK*, const OTHERBLOCK*,
                                               UndoTransactionList*)
{
}
