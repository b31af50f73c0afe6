/*
 * Loads, orders, stores and deletes one clef list, kept as a run of records numbered from 0 under
 * the list id. The constructor reads that run up to its first gap, Normalize works on the entries
 * in memory, and Save writes them back. Stored records change only in Save and
 * DeleteStoredClefList, so an edited list has no lasting effect until it is saved.
 */
#include "velmar/layout/clef_list.h"

#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"

namespace {

constexpr uint16_t kShowModeBits = kClefEntryHidden | kClefEntryAlways;

int CompareByPosition(const void* a, const void* b)
{
    const int16_t left = static_cast<const CLEFENUM*>(a)->clefVdu;
    const int16_t right = static_cast<const CLEFENUM*>(b)->clefVdu;
    return left < right ? -1 : (left > right ? 1 : 0);
}

}  // namespace

int16_t CLEFENUM::GetShowMode() const
{
    // An entry with both bits set matches neither case and counts as mode 0.
    switch (flags & kShowModeBits) {
    case kClefEntryHidden:
        return 1;
    case kClefEntryAlways:
        return 2;
    default:
        return 0;
    }
}

void CLEFENUM::SetShowMode(int16_t mode)
{
    flags &= uint16_t(~kShowModeBits);
    if (mode == 1)
        flags |= kClefEntryHidden;
    else if (mode == 2)
        flags |= kClefEntryAlways;
}

CLEFLIST::CLEFLIST(uint16_t id)
{
    CLEFENUM entry;
    for (int16_t incidence = 0; incidence >= 0 && incidence < kIncidentAfterLast; ++incidence) {
        if (!LoadOtherRecord(kClefListTag, id, incidence, &entry, nullptr))
            break;
        Add(entry);
    }
    ResizeStorage(GetCount(), true);
}

void CLEFLIST::Save(uint16_t id) const
{
    // Without this, a list cut from 5 entries to 3 would leave incidences 3 and 4 for the next
    // load. Saving an empty list just deletes it.
    DeleteStoredClefList(id);
    for (int32_t i = 0; i < GetCount() && i < kIncidentAfterLast; ++i)
        SaveOtherRecord(kClefListTag, id, int16_t(i), &GetItems()[i]);
}

void CLEFLIST::Normalize(bool dropRepeats)
{
    SortRangeIfNeeded(CompareByPosition);
    int32_t kept = 0;
    int32_t i = 1;
    while (i < GetCount()) {
        const CLEFENUM& before = GetItems()[kept];
        const CLEFENUM& entry = GetItems()[i];
        const bool samePosition = entry.clefVdu == before.clefVdu;
        const bool repeats = dropRepeats && entry.clef == before.clef && !entry.IsAlwaysShown();
        // With dropRepeats, ordinary clefs 1, 2, 1 at 0, 0, 512 shrink to the first entry: the
        // second shares its position, the third then repeats clef 1.
        if (samePosition || repeats) {
            RemoveAt(i);
            continue;
        }
        kept = i;
        ++i;
    }
}

uint16_t NewClefListId()
{
    // The search answers at most its limit: the last id a list may have.
    return FindFreeOtherCmper(kClefListTag, 1, kClefListIdLimit - 1, true);
}

bool ClefListExists(uint16_t id)
{
    return OtherRecordExists(kClefListTag, id, 0);
}

bool DeleteStoredClefList(uint16_t id)
{
    if (!ClefListExists(id))
        return false;
    DeleteOtherRecords(kClefListTag, id, 0, kIncidentAfterLast);
    return true;
}
