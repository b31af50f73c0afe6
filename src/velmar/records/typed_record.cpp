/*
 * Loads, stores, deletes and compares items that span several consecutive fixed-size records, in
 * two parallel sets: others keyed by one cmper and details keyed by two. Loads and appends go
 * through the plain access functions, while a store over an existing item goes to the tag's
 * manager. When a part stores over a partially shared item, the old view is first compared with
 * the new record and the changed groups are added to the part's unlink mask. The mask builders at
 * the top serve the comparisons of both sets. Three short functions at the end start, stop and
 * restart the document table.
 */
#include "velmar/records/typed_record.h"

#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/detail_rec_mgr.h"
#include "velmar/db/document_table.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/document_hooks.h"
#include "velmar/db/record_access.h"

namespace {

// An item spans at most this many incidences (articulation definitions: 4).
constexpr int16_t kMaxIncidencesPerItem = 64;

// Bounds the span before it sizes a buffer or a clear; 0, negative values and anything above 64
// are refused.
bool ValidSpan(int16_t n)
{
    return n >= 1 && n <= kMaxIncidencesPerItem;
}

// Copies the two bytes out, so the record needs no particular alignment or type. The index is not
// checked here: callers keep w inside the item.
uint16_t Word(const void* record, int32_t w)
{
    uint16_t value;
    std::memcpy(&value, static_cast<const unsigned char*>(record) + 2 * w, sizeof(value));
    return value;
}

// The part-aware bookkeeping before a part stores over an item: the part's
// mask gains the groups whose fields the store changes. The mask is stored
// even when nothing changed, so the part's mask list always covers the item.
template <typename Mgr, typename Block, typename Key, typename LoadView, typename LoadMasks>
void UpdatePartMask(Mgr& mgr, const Key& key, int16_t n, const void* record, const UnlinkGroups& groups,
                    LoadView loadView, LoadMasks loadMasks)
{
    // Both buffers start as zeros, so a view that loads nothing compares as an all-zero item and
    // every nonzero field of a group counts as changed.
    const int32_t bytes = int32_t(n) * int32_t(sizeof(Block));
    std::vector<Block> before(static_cast<size_t>(n));
    std::vector<Block> mask(static_cast<size_t>(n));
    std::memset(before.data(), 0, size_t(bytes));
    std::memset(mask.data(), 0, size_t(bytes));
    loadView(before.data());
    // A mask load that finds nothing may not leave partial data behind: the part then starts from
    // a mask with no bit set.
    if (loadMasks(mask.data()) <= 0)
        std::memset(mask.data(), 0, size_t(bytes));
    // The groups are shared by the whole kind, so the word count is trimmed on a copy. One 12-byte
    // block holds 6 words, and a larger itemWords would write past the mask buffer.
    UnlinkGroups clipped = groups;
    if (clipped.itemWords > int16_t(bytes / 2))
        clipped.itemWords = int16_t(bytes / 2);
    MarkChangedLinkGroups(reinterpret_cast<uint16_t*>(mask.data()), before.data(), record, clipped);
    mgr.SaveUnlinkMasks(key, n, mask.data(), mgr.GetUndoList());
}

}  // namespace

// ---- Masks ------------------------------------------------------------------

void MakeUnlinkMask(uint16_t* mask, const UnlinkGroups& groups, bool empty, int32_t linkGroup)
{
    // A null mask or a count of 0 words or fewer writes nothing, so the caller's buffer keeps what
    // it held.
    if (!mask || groups.itemWords <= 0)
        return;
    for (int32_t w = 0; w < groups.itemWords; ++w) {
        uint16_t value = 0;
        if (!empty) {
            // The group fields are 32 bits wide and an item may have more words than that. Testing
            // w first avoids an undefined shift, and words from 32 on never belong to a position
            // group.
            const bool position = w < 32 && ((groups.positionWords | groups.secondWords) >> w) & 1u;
            if (position && linkGroup != kLinkGroupVisibility)
                value = 0xFFFF;
            // The bits are OR-ed in because the flags word may also be a position word. A
            // flagsWord of -1 matches no w, so such a kind gets no flag bits.
            if (w == groups.flagsWord && linkGroup != kLinkGroupPosition)
                value = uint16_t(value | groups.visibilityBits);
            if (w == groups.flagsWord && linkGroup != kLinkGroupVisibility)
                value = uint16_t(value | groups.secondFlagBits);
        }
        mask[w] = value;
    }
}

// For the same groups and link group this is the bitwise complement of a non-empty MakeUnlinkMask.
// With 6 words, positionWords 0x6, flagsWord 5 and visibility bit 1, kLinkGroupAll gives FFFF, 0,
// 0, FFFF, FFFF, FFFE here and 0, FFFF, FFFF, 0, 0, 0001 there.
void MakeCompareMask(uint16_t* mask, const UnlinkGroups& groups, int32_t linkGroup)
{
    if (!mask || groups.itemWords <= 0)
        return;
    for (int32_t w = 0; w < groups.itemWords; ++w) {
        uint16_t value = 0xFFFF;
        const bool position = w < 32 && ((groups.positionWords | groups.secondWords) >> w) & 1u;
        if (position && linkGroup != kLinkGroupVisibility)
            value = 0;
        if (w == groups.flagsWord && linkGroup != kLinkGroupPosition)
            value = uint16_t(value & ~groups.visibilityBits);
        if (w == groups.flagsWord && linkGroup != kLinkGroupVisibility)
            value = uint16_t(value & ~groups.secondFlagBits);
        mask[w] = value;
    }
}

// Bits are only added, never cleared, so a group the part unlinked earlier stays unlinked even if
// this store puts the old value back.
bool MarkChangedLinkGroups(uint16_t* mask, const void* before, const void* after, const UnlinkGroups& groups)
{
    if (!mask || !before || !after)
        return false;
    bool positionChanged = false;
    for (int32_t w = 0; w < groups.itemWords && w < 32; ++w)
        if (((groups.positionWords >> w) & 1u) && Word(before, w) != Word(after, w))
            positionChanged = true;
    bool marked = false;
    // The range test comes first in the expressions below, since a flagsWord of -1 would read in
    // front of the record.
    const bool hasFlags = groups.flagsWord >= 0 && groups.flagsWord < groups.itemWords;
    bool secondChanged = hasFlags && ((Word(before, groups.flagsWord) ^ Word(after, groups.flagsWord)) &
                                      groups.secondFlagBits) != 0;
    for (int32_t w = 0; w < groups.itemWords && w < 32; ++w)
        if (((groups.secondWords >> w) & 1u) && Word(before, w) != Word(after, w))
            secondChanged = true;
    // Either a changed word or a changed flag bit unlinks the whole second group. With secondWords
    // 0x18 and secondFlagBits 0x0002, flags going from 3 to 1 set words 3 and 4 to FFFF and add
    // 0x0002 to the flags mask; the visibility bit did not change and stays as it was.
    if (secondChanged) {
        for (int32_t w = 0; w < groups.itemWords && w < 32; ++w)
            if ((groups.secondWords >> w) & 1u)
                mask[w] = 0xFFFF;
        if (hasFlags)
            mask[groups.flagsWord] = uint16_t(mask[groups.flagsWord] | groups.secondFlagBits);
        marked = true;
    }
    if (positionChanged) {
        for (int32_t w = 0; w < groups.itemWords && w < 32; ++w)
            if ((groups.positionWords >> w) & 1u)
                mask[w] = 0xFFFF;
        marked = true;
    }
    if (groups.flagsWord >= 0 && groups.flagsWord < groups.itemWords) {
        // Unlike the position words, visibility bits are marked one by one: the XOR keeps just
        // those that differ.
        const uint16_t changed =
            uint16_t((Word(before, groups.flagsWord) ^ Word(after, groups.flagsWord)) & groups.visibilityBits);
        if (changed) {
            mask[groups.flagsWord] = uint16_t(mask[groups.flagsWord] | changed);
            marked = true;
        }
    }
    return marked;
}

// ---- Other kinds -------------------------------------------------------------

int16_t CountTypedOtherIncidents(uint16_t tag, uint16_t cmper)
{
    return CountOtherIncidents(tag, cmper);
}

bool LoadTypedOther(uint16_t tag, uint16_t cmper, int16_t incident, int16_t n, void* out, int16_t* count)
{
    // With a valid span but a negative incident the output is still zeroed. With an invalid span
    // its size is unknown, so it is left untouched.
    if (!ValidSpan(n) || incident < 0) {
        if (out && ValidSpan(n))
            std::memset(out, 0, size_t(n) * kOtherRecordSize);
        if (count)
            *count = 0;
        return false;
    }
    // Without an output buffer this is an existence test of the first incident alone, whatever n
    // is; Exists in the kind templates relies on it.
    if (!out) {
        if (count)
            *count = CountOtherIncidents(tag, cmper);
        return OtherRecordExists(tag, cmper, incident);
    }
    if (n == 1)
        return LoadOtherRecord(tag, cmper, incident, out, count);
    std::memset(out, 0, size_t(n) * kOtherRecordSize);
    int16_t total = 0;
    const int16_t loaded = LoadOtherRecords(tag, cmper, incident, n, out, &total);
    // The total is used only if something was loaded; otherwise the incidents are counted
    // separately, so a caller asking past the last item still learns how many exist.
    if (count)
        *count = loaded > 0 ? total : CountOtherIncidents(tag, cmper);
    if (loaded <= 0) {
        std::memset(out, 0, size_t(n) * kOtherRecordSize);
        return false;
    }
    return true;
}

int16_t SaveTypedOther(uint16_t tag, uint16_t cmper, int16_t incident, int16_t n, const void* record,
                       const UnlinkGroups* groups, bool keepLinks)
{
    if (!ValidSpan(n) || !record)
        return -1;
    // An append is a plain create: the new item starts linked everywhere.
    if (IsAppendIncident(incident))
        return n == 1 ? CreateOtherRecord(tag, cmper, record) : CreateOtherRecords(tag, cmper, n, record);
    OtherRecClassicMgr* mgr = GetOtherClassicMgr(tag);
    if (!mgr)
        return -1;
    const int16_t part = GetCurrentRecordPartID();
    const OtherRecKey key(tag, cmper, part, incident);
    // A null groups pointer, or a manager of another class, leaves this null and the item is
    // stored without any mask work.
    auto* partial = groups ? dynamic_cast<OtherCmperMapPartialSharedMgr*>(mgr) : nullptr;
    if (partial && part != 0 && !keepLinks) {
        // This must run before the save below: the view it loads has to be the old contents, or no
        // difference would be found and the change would not be unlinked.
        UpdatePartMask<OtherCmperMapPartialSharedMgr, OTHERBLOCK>(
            *partial, key, n, record, *groups,
            [&](OTHERBLOCK* view) { partial->LoadMultiple(cmper, part, incident, n, view, nullptr); },
            [&](OTHERBLOCK* masks) { return partial->LoadUnlinkMasks(cmper, part, incident, n, masks, nullptr); });
    }
    const auto* blocks = static_cast<const OTHERBLOCK*>(record);
    if (n == 1)
        mgr->Save(key, blocks, mgr->GetUndoList());
    else
        mgr->SaveMultiple(key, n, blocks, mgr->GetUndoList());
    return incident;
}

bool DeleteTypedOther(uint16_t tag, uint16_t cmper, int16_t incident, int16_t n)
{
    // The span has no upper limit here, unlike in loading and saving, because DeleteAll passes
    // kIncidentAfterLast to cover every incident from 0. An append request is negative and deletes
    // nothing.
    if (incident < 0 || n <= 0)
        return false;
    return n == 1 ? DeleteOtherRecord(tag, cmper, incident) : DeleteOtherRecords(tag, cmper, incident, n);
}

int32_t CompareTypedOtherWithParts(uint16_t tag, uint16_t cmper, int16_t incident, int16_t n,
                                   const UnlinkGroups& groups)
{
    // The mask builders write itemWords words into buffers of n blocks, so the two sizes must
    // agree exactly: 6 words for one incidence, 12 for two.
    if (!ValidSpan(n) || incident < 0 || groups.itemWords != n * (kOtherRecordSize / 2))
        return kLinkStateNothingToCompare;
    auto* partial = dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherClassicMgr(tag));
    if (!partial)
        return kLinkStateNothingToCompare;
    std::vector<OTHERBLOCK> reference(static_cast<size_t>(n));
    std::vector<OTHERBLOCK> ignore(static_cast<size_t>(n));
    // The reference is all zeros, a mask with nothing unlinked, and the second mask limits the
    // comparison to the bits the groups name.
    MakeUnlinkMask(reinterpret_cast<uint16_t*>(reference.data()), groups, true, kLinkGroupAll);
    MakeCompareMask(reinterpret_cast<uint16_t*>(ignore.data()), groups, kLinkGroupAll);
    const int16_t part = GetCurrentRecordPartID();
    if (n == 1)
        return partial->CompareWithParts(cmper, part, incident, reference.data(), ignore.data());
    return partial->CompareWithPartsMultiple(cmper, part, incident, n, reference.data(), ignore.data());
}

bool NextTypedOtherId(uint16_t tag, uint16_t& id)
{
    // The probe sits behind the incidents of the id, so the step lands on the next id: with 3 and
    // 7 in use, 3 leads to 7. The tag test ends the walk where another kind begins, and id then
    // keeps its value.
    OtherRecKey key(tag, id, GetCurrentRecordPartID(), kNextIdProbeIncident);
    if (!key.Next(tag) || key.tag != tag)
        return false;
    id = key.cmp1;
    return true;
}

uint16_t FindFreeTypedOtherId(uint16_t tag, uint16_t limit)
{
    // The search starts at 1, so 0 is free to mean that no id was found.
    if (!GetOtherClassicMgr(tag))
        return 0;
    return FindFreeOtherCmper(tag, 1, limit, true);
}

// ---- Detail kinds --------------------------------------------------------------

int16_t CountTypedDetailIncidents(uint16_t tag, uint16_t cmp1, uint16_t cmp2)
{
    return CountDetailIncidents(tag, cmp1, cmp2);
}

// Follows LoadTypedOther step by step with a pair of cmpers and 10-byte records. Entry-attached
// kinds pass the split entry number: entry 0x00012345 is looked up under cmp1 1 and cmp2 0x2345.
bool LoadTypedDetail(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident, int16_t n, void* out,
                     int16_t* count)
{
    if (!ValidSpan(n) || incident < 0) {
        if (out && ValidSpan(n))
            std::memset(out, 0, size_t(n) * kDetailRecordSize);
        if (count)
            *count = 0;
        return false;
    }
    if (!out) {
        if (count)
            *count = CountDetailIncidents(tag, cmp1, cmp2);
        return DetailRecordExists(tag, cmp1, cmp2, incident);
    }
    if (n == 1)
        return LoadDetailRecord(tag, cmp1, cmp2, incident, out, count);
    std::memset(out, 0, size_t(n) * kDetailRecordSize);
    int16_t total = 0;
    const int16_t loaded = LoadDetailRecords(tag, cmp1, cmp2, incident, n, out, &total);
    if (count)
        *count = loaded > 0 ? total : CountDetailIncidents(tag, cmp1, cmp2);
    if (loaded <= 0) {
        std::memset(out, 0, size_t(n) * kDetailRecordSize);
        return false;
    }
    return true;
}

int16_t SaveTypedDetail(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident, int16_t n,
                        const void* record, const UnlinkGroups* groups, bool keepLinks)
{
    if (!ValidSpan(n) || !record)
        return -1;
    if (IsAppendIncident(incident))
        return n == 1 ? CreateDetailRecord(tag, cmp1, cmp2, record) : CreateDetailRecords(tag, cmp1, cmp2, n, record);
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    if (!mgr)
        return -1;
    const int16_t part = GetCurrentRecordPartID();
    const DetailRecKey key(tag, cmp1, cmp2, part, incident);
    auto* partial = groups ? dynamic_cast<DetailCmperMapPartialSharedMgr*>(mgr) : nullptr;
    // Part 0 never gets a mask here, and keepLinks lets a part store without unlinking anything.
    // Otherwise the mask is updated first, while the old record can still be read.
    if (partial && part != 0 && !keepLinks) {
        UpdatePartMask<DetailCmperMapPartialSharedMgr, DETAILBLOCK>(
            *partial, key, n, record, *groups,
            [&](DETAILBLOCK* view) { partial->LoadMultiple(cmp1, cmp2, part, incident, n, view, nullptr); },
            [&](DETAILBLOCK* masks) {
                return partial->LoadUnlinkMasks(cmp1, cmp2, part, incident, n, masks, nullptr);
            });
    }
    const auto* blocks = static_cast<const DETAILBLOCK*>(record);
    if (n == 1)
        mgr->Save(key, blocks, mgr->GetUndoList());
    else
        mgr->SaveMultiple(key, n, blocks, mgr->GetUndoList());
    return incident;
}

bool DeleteTypedDetail(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident, int16_t n)
{
    // As for others, n may exceed the item limit so that one call can clear a whole cmper pair.
    if (incident < 0 || n <= 0)
        return false;
    return n == 1 ? DeleteDetailRecord(tag, cmp1, cmp2, incident) : DeleteDetailRecords(tag, cmp1, cmp2, incident, n);
}

int32_t CompareTypedDetailWithParts(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident, int16_t n,
                                    const UnlinkGroups& groups)
{
    // A detail incidence has 5 words, so an item of two needs an itemWords of 10; any other count
    // answers that there is nothing to compare.
    if (!ValidSpan(n) || incident < 0 || groups.itemWords != n * (kDetailRecordSize / 2))
        return kLinkStateNothingToCompare;
    auto* partial = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(tag));
    if (!partial)
        return kLinkStateNothingToCompare;
    std::vector<DETAILBLOCK> reference(static_cast<size_t>(n));
    std::vector<DETAILBLOCK> ignore(static_cast<size_t>(n));
    MakeUnlinkMask(reinterpret_cast<uint16_t*>(reference.data()), groups, true, kLinkGroupAll);
    MakeCompareMask(reinterpret_cast<uint16_t*>(ignore.data()), groups, kLinkGroupAll);
    const int16_t part = GetCurrentRecordPartID();
    if (n == 1)
        return partial->CompareWithParts(cmp1, cmp2, part, incident, reference.data(), ignore.data());
    return partial->CompareWithPartsMultiple(cmp1, cmp2, part, incident, n, reference.data(), ignore.data());
}

// ---- The record store ----------------------------------------------------------

bool StartRecordStore()
{
    PushDocumentTableCount();
    return true;
}

bool StopRecordStore()
{
    // The hook is optional and is tested before the call. It runs ahead of the table change, so
    // the play list is emptied first.
    if (GetDocumentHooks().clearPlayList)
        GetDocumentHooks().clearPlayList();
    PopDocumentTableCount();
    return true;
}

bool RestartRecordStore()
{
    // The two results are kept apart so that the start runs even if the stop fails; joining the
    // calls with && would skip it.
    const bool stopped = StopRecordStore();
    const bool started = StartRecordStore();
    return stopped && started;
}
