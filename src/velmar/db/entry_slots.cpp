#include "velmar/db/entry_slots.h"

#include <algorithm>
#include <iterator>

namespace {

// The array may grow past its end by this many numbers, or by the number of
// entries held when that is more; a number further away goes to the map.
constexpr int32_t kDenseReach = 4096;
// The pool is rewritten once this many notes, and half of it, are dead.
constexpr int32_t kCompactAfterDeadNotes = 4096;

constexpr EntrySlots::Slot kEmptySlot{};

}  // namespace

const EntrySlots::Slot* EntrySlots::Find(int32_t number) const
{
    return const_cast<EntrySlots*>(this)->FindSlot(number);
}

EntrySlots::Slot* EntrySlots::FindSlot(int32_t number)
{
    if (number >= 1 && number < dense.Size())
        return dense[number].held ? &dense[number] : nullptr;
    if (far.empty() || number < dense.Size())
        return nullptr;
    const auto found = far.find(number);
    return found == far.end() ? nullptr : &found->second;
}

bool EntrySlots::Get(int32_t number, StvEntry& out) const
{
    const Slot* slot = Find(number);
    if (!slot)
        return false;
    out.prevEntry = slot->prevEntry;
    out.nextEntry = slot->nextEntry;
    out.flags = slot->flags;
    out.posOffset = slot->posOffset;
    out.notatedDuration = slot->notatedDuration;
    out.flags2 = slot->flags2;
    out.AssignNotes(NotesOf(*slot), slot->noteCount);
    return true;
}

bool EntrySlots::Densely(int32_t number) const
{
    return number >= 1 && int64_t(number) < int64_t(dense.Size()) + std::max(kDenseReach, count);
}

EntrySlots::Slot* EntrySlots::ReachSlot(int32_t number)
{
    if (number >= 1 && number < dense.Size())
        return &dense[number];
    if (Densely(number)) {
        if (!dense.Resize(number + 1, kEmptySlot))
            return nullptr;
        AdoptFarNumbers();
        return &dense[number];
    }
    return &far.try_emplace(number, kEmptySlot).first->second;
}

void EntrySlots::AdoptFarNumbers()
{
    while (!far.empty() && far.begin()->first < dense.Size()) {
        dense[far.begin()->first] = far.begin()->second;
        far.erase(far.begin());
    }
}

bool EntrySlots::PlaceNotes(Slot& slot, int32_t n)
{
    const int32_t had = slot.held ? slot.noteCount : 0;
    if (n <= had) {
        deadNotes += had - n;
        return true;
    }
    const int32_t at = pool.Size();
    if (!pool.Resize(at + n, ENOTE{0, 0}))
        return false;
    deadNotes += had;
    slot.firstNote = uint32_t(at);
    return true;
}

template <typename Head>
bool EntrySlots::PutFields(int32_t number, const Head& head, int32_t n, const ENOTE* notes)
{
    Slot* slot = ReachSlot(number);
    if (!slot)
        return false;
    if (!PlaceNotes(*slot, n)) {
        if (!slot->held && number >= dense.Size())
            far.erase(number);
        return false;
    }
    if (!slot->held)
        ++count;
    slot->prevEntry = head.prevEntry;
    slot->nextEntry = head.nextEntry;
    slot->flags = head.flags;
    slot->posOffset = head.posOffset;
    slot->notatedDuration = head.notatedDuration;
    slot->flags2 = head.flags2;
    slot->noteCount = uint8_t(n);
    slot->held = 1;
    if (n > 0)
        std::copy(notes, notes + n, NotesOf(*slot));
    if (deadNotes > kCompactAfterDeadNotes && deadNotes > pool.Size() / 2)
        CompactPool();
    return true;
}

bool EntrySlots::Put(int32_t number, const StvEntry& entry)
{
    return PutFields(number, entry, entry.GetNoteCount(), entry.GetNotes());
}

bool EntrySlots::Put(int32_t number, const ENTRYREC& record)
{
    return PutFields(number, record, StvEntry::LimitNoteCount(record.noteCount), record.notes);
}

bool EntrySlots::Remove(int32_t number)
{
    Slot* slot = FindSlot(number);
    if (!slot)
        return false;
    deadNotes += slot->noteCount;
    --count;
    if (number < dense.Size())
        *slot = kEmptySlot;
    else
        far.erase(number);
    if (count == 0)
        Clear();
    return true;
}

void EntrySlots::Clear()
{
    dense.Release();
    far.clear();
    pool.Release();
    deadNotes = 0;
    count = 0;
}

void EntrySlots::CompactPool()
{
    PodArray<ENOTE> kept;
    if (!kept.Reserve(pool.Size() - deadNotes))
        return;  // the dead notes stay until the heap has room
    auto keep = [&](Slot& slot) {
        if (!slot.held)
            return;
        const int32_t at = kept.Size();
        kept.Resize(at + slot.noteCount, ENOTE{0, 0});
        std::copy(NotesOf(slot), NotesOf(slot) + slot.noteCount, kept.Data() + at);
        slot.firstNote = uint32_t(at);
    };
    for (int32_t i = 1; i < dense.Size(); ++i)
        keep(dense[i]);
    for (auto& [number, slot] : far)
        keep(slot);
    pool = kept;
    deadNotes = 0;
}

int32_t EntrySlots::Next(int32_t number) const
{
    for (int64_t i = std::max<int64_t>(int64_t(number) + 1, 1); i < dense.Size(); ++i)
        if (dense[int32_t(i)].held)
            return int32_t(i);
    const auto next = far.upper_bound(number);
    return next == far.end() ? 0 : next->first;
}

int32_t EntrySlots::Previous(int32_t number) const
{
    const auto atOrAbove = far.lower_bound(number);
    if (atOrAbove != far.begin())
        return std::prev(atOrAbove)->first;
    for (int64_t i = std::min<int64_t>(int64_t(number) - 1, int64_t(dense.Size()) - 1); i >= 1; --i)
        if (dense[int32_t(i)].held)
            return int32_t(i);
    return 0;
}

int32_t EntrySlots::Highest() const
{
    if (!far.empty())
        return far.rbegin()->first;
    for (int32_t i = dense.Size() - 1; i >= 1; --i)
        if (dense[i].held)
            return i;
    return 0;
}

int64_t EntrySlots::MemoryBytes() const
{
    // A map node carries three links and a colour besides its key and slot.
    constexpr int64_t kNodeBytes = 4 * int64_t(sizeof(void*)) + int64_t(sizeof(int32_t)) + int64_t(sizeof(Slot));
    return int64_t(dense.Capacity()) * int64_t(sizeof(Slot)) + int64_t(pool.Capacity()) * int64_t(sizeof(ENOTE)) +
           int64_t(far.size()) * kNodeBytes;
}
