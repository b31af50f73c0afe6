#include "velmar/db/entry_slots.h"

#include <algorithm>
#include <cstring>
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

bool EntrySlots::PutNew(const ENTRYREC* records, int32_t n)
{
    // The puts one by one, worked out ahead: every number below the array's
    // end or within its reach (each put growing the array to it), the
    // array's and the pool's room as each put's growth leaves it. A number
    // for the map of far numbers, one stored or out of order, a map to adopt
    // from or a pool due to be rewritten leave the puts to go one by one.
    bool ahead = far.empty() && !(deadNotes > kCompactAfterDeadNotes && deadNotes > pool.Size() / 2);
    int32_t size = dense.Size();
    int32_t room = dense.Capacity();
    int64_t notes = pool.Size();
    int32_t noteRoom = pool.Capacity();
    int32_t held = count;
    int32_t before = 0;
    for (int32_t i = 0; ahead && i < n; ++i) {
        const ENTRYREC& record = records[i];
        const int32_t number = record.entryNumber;
        ahead = number > before && int64_t(number) < int64_t(size) + std::max(kDenseReach, held) &&
                !(number < dense.Size() && dense[number].held);
        before = number;
        if (number >= size) {
            size = number + 1;
            if (size > room)
                room = PodArray<Slot>::GrownCapacity(room, size);
        }
        // A note count as StvEntry::LimitNoteCount limits it.
        const int32_t noteCount = std::clamp<int32_t>(record.noteCount, 0, kMaxEntryNotes);
        notes += noteCount;
        if (notes > INT32_MAX)
            ahead = false;
        else if (notes > noteRoom)
            noteRoom = PodArray<ENOTE>::GrownCapacity(noteRoom, int32_t(notes));
        ++held;
    }
    if (!ahead || !dense.ReserveExactly(room) || !pool.ReserveExactly(noteRoom)) {
        for (int32_t i = 0; i < n; ++i)
            if (!Put(records[i].entryNumber, records[i]))
                return false;
        return true;
    }
    // Within the room reserved neither array moves again.
    int32_t at = pool.Size();
    dense.Resize(size, kEmptySlot);
    pool.Resize(int32_t(notes), ENOTE{0, 0});
    Slot* const slots = dense.Data();
    ENOTE* const noteItems = pool.Data();
    for (int32_t i = 0; i < n; ++i) {
        const ENTRYREC& record = records[i];
        Slot& slot = slots[record.entryNumber];
        const int32_t noteCount = std::clamp<int32_t>(record.noteCount, 0, kMaxEntryNotes);
        if (noteCount > 0) {
            slot.firstNote = uint32_t(at);
            for (int32_t k = 0; k < noteCount; ++k)
                noteItems[at + k] = record.notes[k];
            at += noteCount;
        }
        slot.prevEntry = record.prevEntry;
        slot.nextEntry = record.nextEntry;
        slot.flags = record.flags;
        slot.posOffset = record.posOffset;
        slot.notatedDuration = record.notatedDuration;
        slot.flags2 = record.flags2;
        slot.noteCount = uint8_t(noteCount);
        slot.held = 1;
    }
    count = held;
    return true;
}

void EntryRun::RecordAt(int32_t k, ENTRYREC* record) const
{
    *record = *model;
    record->entryNumber = first + k;
    record->prevEntry = k == 0 ? before : first + k - 1;
    record->nextEntry = k == n - 1 ? after : first + k + 1;
    record->notatedDuration = durations[k];
}

bool EntrySlots::PutRun(const EntryRun& run)
{
    if (run.n <= 0)
        return true;
    // The run past the array's end, within its reach: each put grows the
    // array by one (the first to the run's first number), and the pool by
    // the model's notes, so the room they leave is worked out growth by
    // growth rather than put by put. Any other run is put record by record.
    const int32_t notesEach = std::clamp<int32_t>(run.model->noteCount, 0, kMaxEntryNotes);
    const int64_t last = int64_t(run.first) + run.n - 1;
    const int64_t notesAfter = int64_t(pool.Size()) + int64_t(notesEach) * run.n;
    const bool together = far.empty() && !(deadNotes > kCompactAfterDeadNotes && deadNotes > pool.Size() / 2) &&
                          run.first >= std::max(dense.Size(), 1) && last < INT32_MAX && notesAfter <= INT32_MAX &&
                          int64_t(run.first) < int64_t(dense.Size()) + std::max(kDenseReach, count);
    int32_t room = dense.Capacity();
    int32_t noteRoom = pool.Capacity();
    if (together) {
        room = PodArray<Slot>::GrownCapacity(room, run.first + 1);
        while (room <= last)
            room = PodArray<Slot>::GrownCapacity(room, room + 1);
        // The put of the j-th record of the run (from 0) that first passes
        // the pool's room grows it to the notes after that put.
        const int64_t before = pool.Size();
        while (notesEach > 0 && notesAfter > noteRoom) {
            const int64_t j = (int64_t(noteRoom) - before) / notesEach;
            noteRoom = PodArray<ENOTE>::GrownCapacity(noteRoom, int32_t(before + (j + 1) * notesEach));
        }
    }
    if (!together || !dense.ReserveExactly(room) || !pool.ReserveExactly(noteRoom)) {
        ENTRYREC record;
        for (int32_t k = 0; k < run.n; ++k) {
            run.RecordAt(k, &record);
            if (!Put(record.entryNumber, record))
                return false;
        }
        return true;
    }
    // The numbers between the array's end and the run's first are empty, as
    // a put's growth leaves them; every slot and note of the run is written
    // below (a slot without notes keeps the first note an empty one has).
    const int32_t at = pool.Size();
    dense.Resize(run.first, kEmptySlot);
    dense.Extend(int32_t(last + 1));
    pool.Extend(int32_t(notesAfter));
    Slot* const slots = dense.Data() + run.first;
    ENOTE* const noteItems = pool.Data() + at;
    const ENTRYREC& model = *run.model;
    Slot slot = kEmptySlot;
    slot.flags = model.flags;
    slot.posOffset = model.posOffset;
    slot.flags2 = model.flags2;
    slot.noteCount = uint8_t(notesEach);
    slot.held = 1;
    // One walk over the run for each kind of model: none, one or more notes.
    if (notesEach == 0) {
        for (int32_t k = 0; k < run.n; ++k) {
            slot.prevEntry = run.first + k - 1;
            slot.nextEntry = run.first + k + 1;
            slot.notatedDuration = run.durations[k];
            slots[k] = slot;
        }
    } else if (notesEach == 1) {
        const ENOTE note = model.notes[0];
        for (int32_t k = 0; k < run.n; ++k) {
            slot.prevEntry = run.first + k - 1;
            slot.nextEntry = run.first + k + 1;
            slot.notatedDuration = run.durations[k];
            slot.firstNote = uint32_t(at + k);
            slots[k] = slot;
            noteItems[k] = note;
        }
    } else {
        for (int32_t k = 0; k < run.n; ++k) {
            slot.prevEntry = run.first + k - 1;
            slot.nextEntry = run.first + k + 1;
            slot.notatedDuration = run.durations[k];
            slot.firstNote = uint32_t(at + k * notesEach);
            slots[k] = slot;
            std::memcpy(noteItems + int64_t(k) * notesEach, model.notes, size_t(notesEach) * sizeof(ENOTE));
        }
    }
    slots[0].prevEntry = run.before;
    slots[run.n - 1].nextEntry = run.after;
    count += run.n;
    return true;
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
