#include "velmar/entry/tgraf.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "velmar/entry/deferred_entry_deletion.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/stored_entries.h"
#include "velmar/records/frame_record.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_words.h"

namespace {

// A frame entry leaving its frame takes its stored entry with it (unlinked
// at once; deleted now or at the end of a deferring walk).
void DeleteStoredEntryOf(const TENTRY& entry, bool deleteDetails)
{
    if (entry.entryNumber == 0)
        return;
    UnlinkStoredEntry(entry.entryNumber);
    if (!DeferEntryDelete(entry, deleteDetails)) {
        ::DeleteEntry(entry.entryNumber);
        if (deleteDetails)
            DeleteEntryDetailsByFlags(entry.entryNumber, entry.flags, entry.flags2);
    }
}

// Takes entries index .. index + n - 1 out of the list (0 <= index, n >= 1,
// index + n inside the list), the ones after them closing up, and keeps the
// block whole: a frame that gives up entries is mostly filled again (the
// rebar's pool after every measure it writes, a frame losing rests one by
// one), and giving the room back would only have the heap asked for it again.
// The list is left as a removal that shrank the block leaves it, item for
// item; later items read zero before they are constructed either way.
void RemoveKeepingBlock(STVLIST<TENTRY>& entries, int32_t index, int32_t n)
{
    const int32_t total = entries.GetCount();
    TENTRY* items = entries.GetItems();
    for (int32_t i = index; i < index + n; ++i)
        items[i].~TENTRY();
    // The entries are moved as bytes, as the list itself moves them.
    if (const int32_t tail = total - index - n; tail > 0)
        std::memmove(static_cast<void*>(items + index), static_cast<const void*>(items + index + n),
                     size_t(tail) * sizeof(TENTRY));
    // The slots left at the end are made fresh for the list to destroy.
    for (int32_t k = total - n; k < total; ++k)
        new (items + k) TENTRY;
    entries.TruncateKeepingBlock(total - n);
}

}  // namespace

TemporaryEntries::~TemporaryEntries()
{
    for (int32_t i = 0; i < numbers.GetCount(); ++i) {
        ::DeleteEntry(numbers.GetItems()[i]);
        DeleteEntryTuplets(numbers.GetItems()[i]);
    }
}

LTGRAF::LTGRAF()
{
    entries.SetCount(1, false);
}

int32_t LTGRAF::IndexOfEntry(const TENTRY* entry) const
{
    for (int32_t i = 0; entry && i < GetEntryCount(); ++i)
        if (GetEntry(i) == entry)
            return i;
    return -1;
}

bool LTGRAF::SetEntryCount(int32_t n)
{
    if (n < 0)
        return false;
    // The end entry is rebuilt fresh after the real ones. A frame that
    // shrinks (above all one emptied before each load) keeps its block for
    // the entries to come: the heap is asked only when the list outgrows it.
    if (n < entries.GetCount())
        entries.TruncateKeepingBlock(n);
    else if (!entries.SetCount(n, false))
        return false;
    return entries.SetCount(n + 1, false);
}

int32_t LTGRAF::AppendEntryCopy(const TENTRY& entry)
{
    const int32_t at = GetEntryCount();
    if (entries.GetCount() == 0 && !entries.SetCount(1, false))
        return -1;
    if (!entries.InsertAt(at, 1, &entry, false))
        return -1;
    return at;
}

void LTGRAF::Empty()
{
    SetEntryCount(0);
}

void LTGRAF::Renew()
{
    // In the order destruction takes the members; then a new frame's list:
    // one freshly built end entry, in the block the old entries leave.
    temporaries.reset();
    tuplets.SetCount(0);
    entries.TruncateKeepingBlock(0);
    entries.SetCount(1, false);
    scratch = false;
    hasSplitSources = false;
}

TENTRY* LTGRAF::InsertEntryAt(int32_t index)
{
    if (index < 0 || !entries.InsertAt(index, 1, nullptr, false))
        return nullptr;
    // An index past the end entry left a gap: the list must still end with
    // exactly one end entry after the real ones.
    if (index >= entries.GetCount() - 1 && !entries.InsertAt(entries.GetCount(), 1, nullptr, false))
        return nullptr;
    return entries.GetItems() + index;
}

TENTRY* LTGRAF::InsertEntriesAt(int32_t index, int32_t count)
{
    if (index < 0 || count <= 0 || !entries.InsertAt(index, count, nullptr, false))
        return nullptr;
    if (index + count - 1 >= entries.GetCount() - 1 && !entries.InsertAt(entries.GetCount(), 1, nullptr, false))
        return nullptr;
    return entries.GetItems() + index;
}

TENTRY* LTGRAF::InsertEntryCopyAt(int32_t index, const TENTRY& entry)
{
    // The source may live in this list, which the insertion moves.
    const TENTRY copy(entry);
    if (!InsertEntryAt(index))
        return nullptr;
    entries.GetItems()[index] = copy;
    return entries.GetItems() + index;
}

TENTRY* LTGRAF::DeleteEntry(int32_t index, bool deleteStored, bool deleteDetails, bool fixVoice2)
{
    if (index < 0 || index >= GetEntryCount())
        return nullptr;
    TENTRY* items = entries.GetItems();
    if (fixVoice2 && (items[index].flags & kEntryLaunchesVoice2)) {
        for (int32_t i = index + 1; i < GetEntryCount() && (items[i].flags & kEntryInVoice2); ++i)
            items[i].flags &= ~kEntryInVoice2;
    }
    if (deleteStored)
        DeleteStoredEntryOf(items[index], deleteDetails);
    RemoveKeepingBlock(entries, index, 1);
    return entries.GetItems() + index;
}

void LTGRAF::DeleteChosenEntries(const std::vector<bool>& chosen, bool deleteStored, bool deleteDetails)
{
    const int32_t count = std::min<int32_t>(GetEntryCount(), int32_t(chosen.size()));
    TENTRY* items = entries.GetItems();
    int32_t removed = 0;
    for (int32_t i = count - 1; i >= 0; --i) {
        if (!chosen[size_t(i)])
            continue;
        if (deleteStored)
            DeleteStoredEntryOf(items[i], deleteDetails);
        ++removed;
    }
    if (removed == 0)
        return;
    // The entries left, the end entry with them, close up in one pass; the
    // slots they leave at the end are made fresh for the list to destroy.
    const int32_t total = entries.GetCount();
    int32_t to = 0;
    for (int32_t from = 0; from < total; ++from) {
        if (from < count && chosen[size_t(from)]) {
            items[from].~TENTRY();
            continue;
        }
        if (to != from)
            std::memcpy(static_cast<void*>(items + to), static_cast<const void*>(items + from), sizeof(TENTRY));
        ++to;
    }
    for (int32_t k = to; k < total; ++k)
        new (items + k) TENTRY;
    entries.TruncateKeepingBlock(to);
}

bool LTGRAF::RemoveEntries(int32_t index, int32_t count)
{
    if (index < 0 || index >= GetEntryCount() || count < 0)
        return false;
    if (count > GetEntryCount() - index)
        count = GetEntryCount() - index;
    if (count > 0)
        RemoveKeepingBlock(entries, index, count);
    return true;
}

TENTRY* LTGRAF::FindEntryByNumber(int32_t entryNumber)
{
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        if (entries.GetItems()[i].entryNumber == entryNumber)
            return entries.GetItems() + i;
    }
    return nullptr;
}

TENTRY* LTGRAF::GetLastEntry()
{
    return GetEntry(GetEntryCount() - 1);
}

void LTGRAF::ClearEntryNumbers()
{
    for (int32_t i = 0; IsValid(i); ++i)
        entries.GetItems()[i].entryNumber = 0;
}

void LTGRAF::ClearNoteIds()
{
    for (int32_t i = 0; IsValid(i); ++i) {
        TENTRY& entry = entries.GetItems()[i];
        for (ENOTE& note : entry.notes)
            note.noteWord &= ~kNoteIdMask;
    }
}

bool LTGRAF::AssignNoteIds(bool update, const KeySpec* keySpec)
{
    // An entry's ids are its own: the frame's count and items stay put.
    bool any = false;
    const int32_t count = GetEntryCount();
    TENTRY* const items = entries.GetItems();
    for (int32_t i = 0; i < count && (items[i].flags & kEntryValid); ++i)
        any = items[i].AssignNoteIds(update, keySpec) || any;
    return any;
}

bool LTGRAF::Transpose(int16_t interval, bool chromatic, const KeySpec* source, const KeySpec* destination,
                       bool downward, bool option)
{
    return TransposeRange(0, 0x7FFFFFFF, interval, chromatic, source, destination, downward, option);
}

bool LTGRAF::TransposeRange(int32_t from, int32_t to, int16_t interval, bool chromatic, const KeySpec* source,
                            const KeySpec* destination, bool downward, bool option)
{
    if (interval == 0)
        return false;
    if (!chromatic) {
        TransposeDiatonic(from, to, int16_t(downward ? -interval : interval), source, destination, option, option);
        return false;
    }
    int16_t steps = int8_t(interval & 0xFF);
    int16_t alteration = int8_t((uint16_t(interval) >> 8) & 0xFF);
    if (downward) {
        steps = int16_t(-steps);
        alteration = int16_t(-alteration);
    }
    TransposeChromatic(from, to, steps, alteration, false, source, destination, option, option);
    return true;
}

bool LTGRAF::GetTuplet(int32_t index, TupletRec* out) const
{
    return tuplets.GetAt(index, out);
}

int32_t LTGRAF::FindTupletEnd(int32_t firstEntry, int16_t tupletNumber) const
{
    for (int32_t i = 0; i < tuplets.GetCount(); ++i) {
        const TupletRec& tuplet = tuplets.GetItems()[i];
        if (tuplet.firstEntry == firstEntry && tuplet.tupletNumber == tupletNumber)
            return tuplet.lastEntry;
    }
    return -1;
}

int32_t LTGRAF::NextValidEntryIndex(int32_t index) const
{
    if (index < 0)
        return 0;
    return index < GetEntryCount() && IsValid(index + 1) ? index + 1 : -1;
}

int32_t LTGRAF::PrevValidEntryIndex(int32_t index) const
{
    return index > 0 && index < GetEntryCount() && IsValid(index - 1) ? index - 1 : -1;
}

int32_t LTGRAF::NextEntryIndex(int32_t index) const
{
    if (index < 0)
        return 0;
    if (index >= GetEntryCount())
        return -1;
    const uint32_t flags = entries.GetItems()[index].flags;
    int32_t next = index + 1;
    if (flags & kEntryLaunchesVoice2) {
        while (IsVoice2(next))
            ++next;
    } else if (flags & kEntryInVoice2) {
        if (!IsVoice2(next))
            return -1;
    }
    return IsValid(next) ? next : -1;
}

int32_t LTGRAF::PrevEntryIndex(int32_t index) const
{
    if (index <= 0 || index > GetEntryCount())
        return -1;
    if (IsVoice2(index))
        return IsVoice2(index - 1) ? index - 1 : -1;
    for (int32_t i = index - 1; i >= 0; --i) {
        if (!IsVoice2(i))
            return i;
    }
    return -1;
}

bool LTGRAF::AddTemporaryEntry(int32_t entryNumber)
{
    if (!temporaries) {
        temporaries = std::make_shared<TemporaryEntries>();
    }
    if (temporaries->numbers.Add(entryNumber) < 0)
        return false;
    scratch = true;
    return true;
}

const STVLIST<int32_t>* LTGRAF::GetTemporaryEntries() const
{
    return temporaries ? &temporaries->numbers : nullptr;
}

bool LTGRAF::IsValid(int32_t index) const
{
    return index >= 0 && index < GetEntryCount() && (entries.GetItems()[index].flags & kEntryValid);
}

bool LTGRAF::IsVoice2(int32_t index) const
{
    return index >= 0 && index < GetEntryCount() && (entries.GetItems()[index].flags & kEntryInVoice2);
}

int32_t LTGRAF::GetDuration() const
{
    int32_t duration = 0;
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        const TENTRY& entry = entries.GetItems()[i];
        if (entry.elapsed + entry.actualDuration > duration)
            duration = entry.elapsed + entry.actualDuration;
    }
    return duration;
}

bool LTGRAF::RespellMarkedNotes(const KeySpec* keySpec)
{
    return ApplyStoredEnharmonics(keySpec);
}

void TGRAF::Renew()
{
    LTGRAF::Renew();
    staff = 0;
    measure = 0;
    layer = 0;
}

int32_t TGRAF::InsertEntries(int32_t n)
{
    if (n <= 0)
        return -1;
    const int32_t at = GetEntryCount();
    if (!entries.InsertAt(at, n, nullptr, false))
        return -1;
    return at;
}

TENTRY* TGRAF::FindSelectedEntry(int32_t* index)
{
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        if (entries.GetItems()[i].HasSelection()) {
            if (index)
                *index = i;
            return entries.GetItems() + i;
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}
