// The common shape of the typed records: a plain structure laid out exactly
// as its kind's payload is stored, and the operations that fix the tag, turn
// the kind's own key into the database key and, for the kinds that linked
// parts may change on their own, keep the part's unlink mask up to date.
//
// A kind derives from TypedOtherRecord or TypedDetailRecord (empty bases, so
// the structure keeps its stored size) and names its tag and the number of
// incidences one item spans:
//
//     struct PageOssiaAssign : TypedOtherRecord<PageOssiaAssign, 189> {
//         int16_t arbnum; ...
//         static const UnlinkGroups* GetUnlinkGroups() { return &kGroups; }
//     };
//
// A kind that linked parts share bit by bit answers its UnlinkGroups from a
// static GetUnlinkGroups(); the default (null) stores through the plain
// access layer and never touches a mask.
//
// Every operation works on the current document and the current part and
// opens no edit of its own: callers wrap their changes in the begin/end edit
// pair. UI thread only.
#pragma once

#include <cstdint>
#include <cstring>

#include "velmar/db/record_keys.h"

// ---- Incident conventions --------------------------------------------------

// An incident with bit 15 set asks a save to append (callers pass -1 or
// 0x8000); the save answers the new incident.
constexpr int16_t kAppendIncident = int16_t(-1);
inline bool IsAppendIncident(int16_t incident)
{
    return (uint16_t(incident) & 0x8000u) != 0;
}

// Item i of a kind with n incidences per item starts at incident n*i; an
// append request passes through unchanged.
inline int16_t ItemToIncident(int16_t item, int16_t incidencesPerItem)
{
    return IsAppendIncident(item) ? item : int16_t(item * incidencesPerItem);
}

// The incident at which the next-id probe is placed: past every incident of
// an id, so the following record of the tag belongs to the next id in use.
constexpr int16_t kNextIdProbeIncident = 0x7FFF;

// Entry-attached details split the 32-bit entry number over the cmper pair.
inline uint16_t EntryCmp1(int32_t entry)
{
    return uint16_t(uint32_t(entry) >> 16);
}
inline uint16_t EntryCmp2(int32_t entry)
{
    return uint16_t(uint32_t(entry) & 0xFFFFu);
}
inline int32_t EntryFromCmpers(uint16_t cmp1, uint16_t cmp2)
{
    return int32_t((uint32_t(cmp1) << 16) | cmp2);
}

// ---- Link groups and link states -------------------------------------------

// Which fields a mask builder takes in.
enum : int32_t {
    kLinkGroupAll = 0,         // position and visibility
    kLinkGroupVisibility = 1,  // the hidden bit only
    kLinkGroupPosition = 2,    // the offset words only
};

// How an item stands between the score and its parts.
enum LinkState : int32_t {
    kLinkStateUnlinked = 0,         // every compared field unlinked
    kLinkStateMixed = 1,
    kLinkStateLinked = 2,           // every compared field linked (or no part touched it)
    kLinkStateNothingToCompare = 3,
};

// The fields a part may keep for itself, over the words of a whole item
// (n incidences): the position words (bit w of positionWords for word w),
// always unlinked together and whole, and the visibility bits of one flags
// word. Every other word stays linked.
struct UnlinkGroups {
    int16_t itemWords = 0;         // words of one item
    uint32_t positionWords = 0;    // bit w: word w belongs to the position group
    int16_t flagsWord = -1;        // -1: the kind has no visibility group
    uint16_t visibilityBits = 0x0001;
    // A second position group (a page text's right-page offsets and the bit
    // that turns them on): its words and flag bits are unlinked together,
    // apart from the first group.
    uint32_t secondWords = 0;
    uint16_t secondFlagBits = 0;
};

// Fills `mask` (itemWords words). With `empty` every word is 0; otherwise the
// position words are 0xFFFF unless the group is kLinkGroupVisibility, the
// flags word carries the visibility bits unless the group is
// kLinkGroupPosition, and every other word is 0.
void MakeUnlinkMask(uint16_t* mask, const UnlinkGroups& groups, bool empty, int32_t linkGroup);
// Fills `mask` with the bits a comparison ignores (set) and compares (clear):
// the position words 0 unless the group is kLinkGroupVisibility, the flags
// word's visibility bits clear unless the group is kLinkGroupPosition, every
// other word 0xFFFF.
void MakeCompareMask(uint16_t* mask, const UnlinkGroups& groups, int32_t linkGroup);
// Sets in `mask` the groups whose fields differ between what the part saw
// (`before`) and what it stores (`after`): every position word when any of
// them differs, the visibility bits that differ. True when any bit was set.
bool MarkChangedLinkGroups(uint16_t* mask, const void* before, const void* after, const UnlinkGroups& groups);

// ---- The operations on raw items --------------------------------------------
//
// The kind templates below call these; kinds with unusual keys may call them
// directly. `incident` is the first incident of the item, `n` the incidences
// per item; a null `groups` marks a kind without part data.

// Loads the item as the current part sees it; false (out zeroed) when its
// first incident is absent. `count` receives the cmper's incident count.
bool LoadTypedOther(uint16_t tag, uint16_t cmper, int16_t incident, int16_t n, void* out, int16_t* count);
// Appends (incident with bit 15) or stores over the item. A part save
// without `keepLinks` first unlinks, in the part's mask, the groups whose
// fields change. Answers the incident stored at or the new one; -1 without a
// manager for the tag.
int16_t SaveTypedOther(uint16_t tag, uint16_t cmper, int16_t incident, int16_t n, const void* record,
                       const UnlinkGroups* groups, bool keepLinks);
bool DeleteTypedOther(uint16_t tag, uint16_t cmper, int16_t incident, int16_t n);
// The item's LinkState for the current part (in the score: over every part).
int32_t CompareTypedOtherWithParts(uint16_t tag, uint16_t cmper, int16_t incident, int16_t n,
                                   const UnlinkGroups& groups);
// The id in use after `id` (an id-keyed kind): false at the end.
bool NextTypedOtherId(uint16_t tag, uint16_t& id);
// The first gap above the run of used ids from 1, up to `limit`; 0 when none
// or without a document.
uint16_t FindFreeTypedOtherId(uint16_t tag, uint16_t limit);

bool LoadTypedDetail(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident, int16_t n, void* out,
                     int16_t* count);
int16_t SaveTypedDetail(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident, int16_t n,
                        const void* record, const UnlinkGroups* groups, bool keepLinks);
bool DeleteTypedDetail(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident, int16_t n);
int32_t CompareTypedDetailWithParts(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident, int16_t n,
                                    const UnlinkGroups& groups);

// ---- The kind templates -----------------------------------------------------

// An other-record kind: key (cmper, item), n incidences of 12 bytes per item.
template <typename Derived, uint16_t Tag, int16_t IncidencesPerItem = 1>
class TypedOtherRecord {
public:
    static constexpr uint16_t kTag = Tag;
    static constexpr int16_t kIncidencesPerItem = IncidencesPerItem;
    static constexpr int32_t kItemSize = IncidencesPerItem * kOtherRecordSize;

    // Shared kinds: no part data. Partially shared kinds hide this.
    static const UnlinkGroups* GetUnlinkGroups() { return nullptr; }

    void Clear() { std::memset(Bytes(), 0, kItemSize); }

    // False (the record zeroed) when the item is absent.
    bool Load(uint16_t cmper, int16_t item, int16_t* incidentCount = nullptr)
    {
        CheckLayout();
        return LoadTypedOther(kTag, cmper, ItemToIncident(item, kIncidencesPerItem), kIncidencesPerItem, Bytes(),
                              incidentCount);
    }
    // `item` with bit 15 appends; answers the item stored at (or the new
    // item), -1 without a manager.
    int16_t Save(uint16_t cmper, int16_t item, bool keepLinks = false) const
    {
        CheckLayout();
        const int16_t incident = SaveTypedOther(kTag, cmper, ItemToIncident(item, kIncidencesPerItem),
                                                kIncidencesPerItem, Bytes(), Derived::GetUnlinkGroups(), keepLinks);
        return incident < 0 ? incident : int16_t(incident / kIncidencesPerItem);
    }
    static bool Delete(uint16_t cmper, int16_t item)
    {
        return DeleteTypedOther(kTag, cmper, ItemToIncident(item, kIncidencesPerItem), kIncidencesPerItem);
    }
    static bool DeleteAll(uint16_t cmper) { return DeleteTypedOther(kTag, cmper, 0, kIncidentAfterLast); }
    static bool Exists(uint16_t cmper, int16_t item = 0)
    {
        return LoadTypedOther(kTag, cmper, ItemToIncident(item, kIncidencesPerItem), 1, nullptr, nullptr);
    }
    static int16_t CountItems(uint16_t cmper);
    static int32_t CompareWithParts(uint16_t cmper, int16_t item)
    {
        const UnlinkGroups* groups = Derived::GetUnlinkGroups();
        if (!groups)
            return kLinkStateNothingToCompare;
        return CompareTypedOtherWithParts(kTag, cmper, ItemToIncident(item, kIncidencesPerItem),
                                          kIncidencesPerItem, *groups);
    }
    // Id-keyed kinds (cmper = id).
    static bool NextId(uint16_t& id) { return NextTypedOtherId(kTag, id); }
    static uint16_t FindFreeId(uint16_t limit) { return FindFreeTypedOtherId(kTag, limit); }

protected:
    void* Bytes() { return static_cast<Derived*>(this); }
    const void* Bytes() const { return static_cast<const Derived*>(this); }
    static void CheckLayout() { static_assert(sizeof(Derived) == size_t(kItemSize), "stored size of the kind"); }
};

// A detail-record kind: key (cmp1, cmp2, item), n incidences of 10 bytes per
// item. Entry-attached kinds use the entry forms, which split the entry
// number over the pair.
template <typename Derived, uint16_t Tag, int16_t IncidencesPerItem = 1>
class TypedDetailRecord {
public:
    static constexpr uint16_t kTag = Tag;
    static constexpr int16_t kIncidencesPerItem = IncidencesPerItem;
    static constexpr int32_t kItemSize = IncidencesPerItem * kDetailRecordSize;

    static const UnlinkGroups* GetUnlinkGroups() { return nullptr; }

    void Clear() { std::memset(Bytes(), 0, kItemSize); }

    bool Load(uint16_t cmp1, uint16_t cmp2, int16_t item, int16_t* incidentCount = nullptr)
    {
        CheckLayout();
        return LoadTypedDetail(kTag, cmp1, cmp2, ItemToIncident(item, kIncidencesPerItem), kIncidencesPerItem,
                               Bytes(), incidentCount);
    }
    int16_t Save(uint16_t cmp1, uint16_t cmp2, int16_t item, bool keepLinks = false) const
    {
        CheckLayout();
        const int16_t incident =
            SaveTypedDetail(kTag, cmp1, cmp2, ItemToIncident(item, kIncidencesPerItem), kIncidencesPerItem, Bytes(),
                            Derived::GetUnlinkGroups(), keepLinks);
        return incident < 0 ? incident : int16_t(incident / kIncidencesPerItem);
    }
    static bool Delete(uint16_t cmp1, uint16_t cmp2, int16_t item)
    {
        return DeleteTypedDetail(kTag, cmp1, cmp2, ItemToIncident(item, kIncidencesPerItem), kIncidencesPerItem);
    }
    static bool DeleteAll(uint16_t cmp1, uint16_t cmp2)
    {
        return DeleteTypedDetail(kTag, cmp1, cmp2, 0, kIncidentAfterLast);
    }
    static bool Exists(uint16_t cmp1, uint16_t cmp2, int16_t item = 0)
    {
        return LoadTypedDetail(kTag, cmp1, cmp2, ItemToIncident(item, kIncidencesPerItem), 1, nullptr, nullptr);
    }
    static int16_t CountItems(uint16_t cmp1, uint16_t cmp2);
    static int32_t CompareWithParts(uint16_t cmp1, uint16_t cmp2, int16_t item)
    {
        const UnlinkGroups* groups = Derived::GetUnlinkGroups();
        if (!groups)
            return kLinkStateNothingToCompare;
        return CompareTypedDetailWithParts(kTag, cmp1, cmp2, ItemToIncident(item, kIncidencesPerItem),
                                           kIncidencesPerItem, *groups);
    }

    // Entry-attached forms.
    bool LoadForEntry(int32_t entry, int16_t item, int16_t* incidentCount = nullptr)
    {
        return Load(EntryCmp1(entry), EntryCmp2(entry), item, incidentCount);
    }
    int16_t SaveForEntry(int32_t entry, int16_t item, bool keepLinks = false) const
    {
        return Save(EntryCmp1(entry), EntryCmp2(entry), item, keepLinks);
    }
    static bool DeleteForEntry(int32_t entry, int16_t item) { return Delete(EntryCmp1(entry), EntryCmp2(entry), item); }
    static int16_t CountItemsForEntry(int32_t entry) { return CountItems(EntryCmp1(entry), EntryCmp2(entry)); }

protected:
    void* Bytes() { return static_cast<Derived*>(this); }
    const void* Bytes() const { return static_cast<const Derived*>(this); }
    static void CheckLayout() { static_assert(sizeof(Derived) == size_t(kItemSize), "stored size of the kind"); }
};

// Incident counts of the plain access layer, kept out of this header's
// includes.
int16_t CountTypedOtherIncidents(uint16_t tag, uint16_t cmper);
int16_t CountTypedDetailIncidents(uint16_t tag, uint16_t cmp1, uint16_t cmp2);

template <typename Derived, uint16_t Tag, int16_t N>
int16_t TypedOtherRecord<Derived, Tag, N>::CountItems(uint16_t cmper)
{
    return int16_t(CountTypedOtherIncidents(Tag, cmper) / N);
}

template <typename Derived, uint16_t Tag, int16_t N>
int16_t TypedDetailRecord<Derived, Tag, N>::CountItems(uint16_t cmp1, uint16_t cmp2)
{
    return int16_t(CountTypedDetailIncidents(Tag, cmp1, cmp2) / N);
}

// ---- The record store's life with the program ------------------------------

// Grows the document table back to the count remembered at the last stop.
bool StartRecordStore();
// Empties the play list, remembers the document table's count and empties it.
bool StopRecordStore();
// Stop, then start.
bool RestartRecordStore();
