// The operations of one entry on its notes, its per-note values and the
// program's note selection.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "velmar/entry/simple_entry_display.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/note_slots.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/note_keys.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/records/tablature_alter.h"

namespace {

// One selection serves the whole program. It names a single entry by number and keeps one mask bit
// per note slot, the kSelectWholeEntry bit and an end position. Methods that select on another
// entry empty the mask first, so bits of two entries never mix there.
NoteSelection Selection;

// The test is against the slot capacity, not noteCount, so an index past the entry's last note
// still passes.
bool IsSlot(int16_t index)
{
    return index >= 0 && index < kMaxEntryNotes;
}

int16_t NoteIdOf(const ENOTE& note)
{
    return GetNoteId(note);
}

bool Bit(uint16_t word, int16_t index)
{
    return (word >> index) & 1;
}

// The old id has to be cleared before the new one is put in: or-ing id 2 over id 1 would give 3.
// The id is not masked here, so it must fit in kNoteIdMask.
void SetNoteId(ENOTE& note, int16_t id)
{
    note.noteWord = (note.noteWord & ~kNoteIdMask) | (uint32_t(id) << 16);
}

// No note sorts after the next: key value, then key value plus alteration.
bool NotesAscend(const ENOTE* notes, int16_t count, const PitchContext& context)
{
    // Entries with no note or one note count as ascending, and so do equal neighbours. A count
    // above the capacity is cut off at the last slot.
    for (int16_t i = 1; i < count && i < kMaxEntryNotes; ++i) {
        int16_t alterA = 0;
        int16_t alterB = 0;
        const int32_t a = ConvertNoteWithPitchContext(notes[i - 1], context, &alterA);
        const int32_t b = ConvertNoteWithPitchContext(notes[i], context, &alterB);
        // The key value decides first and the alteration only breaks ties. Key 60 altered by 1
        // before key 60 unaltered fails, as 61 > 60, but key 60 altered by 1 before key 61 altered
        // by -1 passes, because 60 < 61 already settles it.
        if (a > b || (a == b && a + alterA > b + alterB))
            return false;
    }
    return true;
}

// The highest id an entry's own notes are given: one per slot.
constexpr int16_t kMaxNoteId = kMaxEntryNotes;

void SetBit(uint16_t& word, int16_t index, bool on)
{
    word = on ? uint16_t(word | (1u << index)) : uint16_t(word & ~(1u << index));
}

// Layout bits of automatic layout that the reset clears, and the bit it may set.
constexpr uint16_t kAutoFlagsCleared = 0x0019;
constexpr uint16_t kAutoFlagSimpleEntry = 0x0020;

}  // namespace

// Callers get a reference to the shared selection itself, so what they write through it changes
// the answers of all the selection methods below.
NoteSelection& GetNoteSelection()
{
    return Selection;
}

// ---- Notes ------------------------------------------------------------------

void TENTRY::SetNoteCount(int16_t n)
{
    // Damaged data may ask for more notes than an entry can hold.
    n = std::clamp<int16_t>(n, 0, kMaxEntryNotes);
    // The stored count is clamped as well, since it is used as a slot index below and can be out
    // of range just like the requested one.
    const int16_t old = std::clamp<int16_t>(noteCount, 0, kMaxEntryNotes);
    // Buffers must grow before a higher count is in force. Going from 0 to 1 does not call
    // GrowBuffers; going from 1 to 2 does.
    if (n > std::max<int16_t>(old, 1))
        GrowBuffers(n);
    // Added notes start in use but with pitch word 0 and id 0, which means no id yet. Going from 2
    // to 4 notes fills slots 2 and 3 and leaves 0 and 1 as they were.
    for (int16_t i = old; i < n; ++i) {
        notes[i] = {0, kNoteInUse};
        refNotes[i] = {0, 0};
    }
    // The slots past the count are cleared in one go: a note is two packed
    // words, so zero bytes are the empty note.
    static_assert(sizeof(ENOTE) == sizeof(uint16_t) + sizeof(uint32_t), "an ENOTE has no padding");
    // With n at the capacity the length is zero and nothing is written.
    std::memset(notes + n, 0, sizeof(ENOTE) * size_t(kMaxEntryNotes - n));
    std::memset(refNotes + n, 0, sizeof(ENOTE) * size_t(kMaxEntryNotes - n));
    noteCount = n;
}

// Copies over the target and leaves the source slot as it was. Neither index is checked. When
// shifting several notes, the caller must go in the order that reads each slot before it is
// overwritten: downwards to open a gap, upwards to close one. Note origins and the selection mask
// do not move along.
void TENTRY::MoveNote(int16_t to, int16_t from)
{
    notes[to] = notes[from];
    refNotes[to] = refNotes[from];
    SetBit(enharmonicBits, to, Bit(enharmonicBits, from));
    SetBit(enharmonicMemo, to, Bit(enharmonicMemo, from));
}

// The note word is copied whole, so the note keeps the id it had in the source entry. noteCount is
// not raised; a slot past the count has to be counted in by the caller. If either index is no
// slot, nothing changes.
void TENTRY::CopyNoteFrom(int16_t index, const TENTRY& source, int16_t sourceIndex)
{
    if (!IsSlot(index) || !IsSlot(sourceIndex))
        return;
    notes[index] = source.notes[sourceIndex];
    refNotes[index] = source.refNotes[sourceIndex];
    SetBit(enharmonicBits, index, Bit(source.enharmonicBits, sourceIndex));
    SetBit(enharmonicMemo, index, Bit(source.enharmonicMemo, sourceIndex));
}

void TENTRY::CopyNoteWithin(int16_t index, int16_t sourceIndex)
{
    if (IsSlot(index) && IsSlot(sourceIndex))
        MoveNote(index, sourceIndex);
}

// Looks at the in-use bit and ignores noteCount. When all slots are in use the result is
// kMaxEntryNotes, which is not a valid index and must be checked for.
int16_t TENTRY::FirstClearNoteSlot() const
{
    for (int16_t i = 0; i < kMaxEntryNotes; ++i) {
        if (!(notes[i].noteWord & kNoteInUse))
            return i;
    }
    return kMaxEntryNotes;
}

// The first match wins. Asking for id 0 finds the first note that has no id yet.
int16_t TENTRY::IndexOfNoteId(int16_t noteId) const
{
    for (int16_t i = 0; i < noteCount && i < kMaxEntryNotes; ++i) {
        if (NoteIdOf(notes[i]) == noteId)
            return i;
    }
    return -1;
}

bool TENTRY::SortNotes(const PitchContext& context)
{
    const int16_t count = std::clamp<int16_t>(noteCount, 0, kMaxEntryNotes);
    // Returns before the sorted flag is touched, so an entry with fewer than two notes keeps
    // whatever that flag said.
    if (count < 2)
        return false;
    // The old order is kept to tell afterwards which slot each note came from.
    ENOTE before[kMaxEntryNotes];
    std::copy(notes, notes + kMaxEntryNotes, before);
    // The staff's percussion mode decides, not the context: a context reads
    // pitch words as they stand for any entry whose spellings are applied.
    flags2 = IsPercussionStaffMode() ? uint16_t(flags2 & ~kEntryFlags2NotesSorted)
                                     : uint16_t(flags2 | kEntryFlags2NotesSorted);
    SortNoteSlots(notes, count, context);
    // False means that no note changed its slot; the sorted flag in flags2 may have changed all
    // the same.
    if (std::equal(notes, notes + count, before))
        return false;
    // Everything else that belongs to a note follows it by its id.
    ENOTE refs[kMaxEntryNotes];
    // The loop below writes these values in place, so it has to read from copies; otherwise a slot
    // already refilled would be read as if it still held its old value.
    std::copy(refNotes, refNotes + kMaxEntryNotes, refs);
    const uint16_t oldBits = enharmonicBits;
    const uint16_t oldMemo = enharmonicMemo;
    const bool selected = HasSelection();
    const uint32_t oldMask = Selection.mask;
    NoteOrigins origins;
    if (noteOrigins)
        origins = *noteOrigins;
    // If the ids were 1, 2, 3 and are now 3, 1, 2, slot 0 takes the values of old slot 2, slot 1
    // those of old slot 0 and slot 2 those of old slot 1.
    for (int16_t to = 0; to < count; ++to) {
        int16_t from = 0;
        // This pairing needs distinct ids: notes that share one, id 0 included, all take the
        // values of the first old slot with that id.
        while (from < count && NoteIdOf(before[from]) != NoteIdOf(notes[to]))
            ++from;
        if (from == count)
            continue;
        refNotes[to] = refs[from];
        SetBit(enharmonicBits, to, Bit(oldBits, from));
        SetBit(enharmonicMemo, to, Bit(oldMemo, from));
        if (noteOrigins) {
            noteOrigins->noteIds[to] = origins.noteIds[from];
            noteOrigins->entryNumbers[to] = origins.entryNumbers[from];
        }
        // Only bit `to` is replaced, so mask bits outside the note slots stay. A note selected in
        // old slot 2 that moves to slot 0 turns mask 100 into 001 (binary).
        if (selected)
            Selection.mask = (Selection.mask & ~(1u << to)) | (((oldMask >> from) & 1u) << to);
    }
    return true;
}

// Compares the notes themselves; the sorted flag that SortNotes leaves in flags2 is not consulted.
bool TENTRY::AreNotesSorted(const KeySpec* keySpec) const
{
    const PitchContext context(keySpec, *this);
    return NotesAscend(notes, noteCount, context);
}

void TENTRY::CycleGrace(bool graceCycleOption)
{
    const bool grace = (flags & kEntryGraceNote) != 0;
    // With the option on, for a rest, or from a duration of 1024 up, the grace flag is simply
    // switched on or off and the slash flag is left alone.
    if (graceCycleOption || !(flags & kEntryIsNote) || notatedDuration >= 1024) {
        if (grace)
            flags &= ~kEntryGraceNote;
        else
            flags |= kEntryGraceNote | kEntryStemUp;
        posOffset = 0;
        return;
    }
    // The other entries go through three states: plain, grace without slash, grace with slash,
    // then plain again.
    if (grace && (flags2 & kEntryFlags2GraceSlash)) {
        flags &= ~kEntryGraceNote;
        flags2 = uint16_t(flags2 & ~kEntryFlags2GraceSlash);
        posOffset = 0;
    } else if (grace) {
        // The entry is a grace note before and after this step, so posOffset is kept; the steps
        // into and out of grace reset it.
        flags2 = uint16_t(flags2 | kEntryFlags2GraceSlash);
    } else {
        flags |= kEntryGraceNote | kEntryStemUp;
        flags2 = uint16_t(flags2 & ~kEntryFlags2GraceSlash);
        posOffset = 0;
    }
}

// ---- Note ids ------------------------------------------------------------------

namespace {

// The lowest id no note of the entry holds, or kMaxNoteId + 1 when all are taken.
int16_t FreeNoteId(const bool (&used)[kMaxNoteId + 1])
{
    // Id 0 stands for no id, so the search starts at 1: with 1, 2 and 4 taken it gives 3. The
    // bound is tested before the table is read, because kMaxNoteId + 1 lies past its end.
    int16_t id = 1;
    while (id <= kMaxNoteId && used[id])
        ++id;
    return id;
}

// The notes without an id from `first` on take the free ids, each only when
// the stored entry holds a note of its pitch and note word too, which takes
// the id there as well (the stored entry saved for each).
bool AssignNoteIdsKeptInStore(TENTRY& entry, int16_t first, int16_t count, bool (&used)[kMaxNoteId + 1],
                              const KeySpec* keySpec)
{
    ENTRYREC stored;
    if (!LoadEntry(entry.entryNumber, &stored))
        return false;
    // The stored entry and the frame's entry each get a context of their own, and the pitch words
    // read through them are what is compared.
    const PitchContext storedContext(keySpec, stored);
    const PitchContext frameContext(keySpec, entry);
    bool changed = false;
    for (int16_t i = first; i < count; ++i) {
        if (NoteIdOf(entry.notes[i]) != 0)
            continue;
        const int16_t id = FreeNoteId(used);
        if (id > kMaxNoteId)
            continue;
        // Only a note that the stored entry holds too can keep an id there.
        const uint16_t pitch = GetNotePitchWord(entry.notes[i], frameContext);
        ENOTE* match = nullptr;
        for (ENOTE& candidate : stored.notes) {
            // The frame's note has id 0 here, so the equal note word means that the candidate has
            // no id either. Once a stored note has been given an id it no longer matches, so two
            // identical notes in the frame pair with two different stored notes.
            if (GetNotePitchWord(candidate, storedContext) == pitch && candidate.noteWord == entry.notes[i].noteWord) {
                match = &candidate;
                break;
            }
        }
        // The id has not been marked as used, so the next note without an id is offered the same
        // one.
        if (!match)
            continue;
        SetNoteId(*match, id);
        SaveEntry(&stored);
        SetNoteId(entry.notes[i], id);
        used[id] = true;
        changed = true;
    }
    return changed;
}

}  // namespace

bool TENTRY::AssignNoteIds(bool update, const KeySpec* keySpec)
{
    const int16_t count = std::clamp<int16_t>(noteCount, 0, kMaxEntryNotes);
    const bool isNote = (flags & kEntryIsNote) != 0;
    bool used[kMaxNoteId + 1] = {};
    int16_t first = -1;
    for (int16_t i = 0; i < count; ++i) {
        int16_t id = NoteIdOf(notes[i]);
        // A rest's notes all get the placeholder id. `first` then stays -1, so the method returns
        // false even if it changed ids here.
        if (!isNote) {
            if (id != kRestNoteId)
                SetNoteId(notes[i], kRestNoteId);
            continue;
        }
        // A rest's placeholder id, and ids 13-30 that only damaged data can
        // carry, lie outside the table: such a note counts as one without id.
        if (id > kMaxNoteId) {
            SetNoteId(notes[i], 0);
            id = 0;
        }
        // All existing ids are collected before any new one is given, so a new id cannot clash
        // with that of a later note. With ids 2, 0, 1 the middle note gets 3.
        if (id != 0)
            used[id] = true;
        else if (first < 0)
            first = i;
    }
    if (first < 0)
        return false;
    // The stored entry and the pitch contexts are made only where the ids
    // go to the store too: the frame's entries are given ids for every
    // save, note by note, and need neither.
    if (update)
        return AssignNoteIdsKeptInStore(*this, first, count, used, keySpec);
    bool changed = false;
    for (int16_t i = first; i < count; ++i) {
        if (NoteIdOf(notes[i]) != 0)
            continue;
        const int16_t id = FreeNoteId(used);
        if (id > kMaxNoteId)
            continue;
        SetNoteId(notes[i], id);
        used[id] = true;
        changed = true;
    }
    return changed;
}

// An entry without notes gives true. Any id other than 0 counts, a rest's placeholder id included.
bool TENTRY::AllNotesHaveIds() const
{
    for (int16_t i = 0; i < noteCount && i < kMaxEntryNotes; ++i) {
        if (NoteIdOf(notes[i]) == 0)
            return false;
    }
    return true;
}

int16_t TENTRY::InsertNote(int16_t index)
{
    const int16_t old = std::clamp<int16_t>(noteCount, 0, kMaxEntryNotes);
    // A full entry is left unchanged, which the caller can tell only from the returned count being
    // the same as before.
    if (old >= kMaxEntryNotes)
        return noteCount;
    index = std::clamp<int16_t>(index, 0, old);
    // The count goes up first, so that the buffers have grown before the notes are shifted into
    // the new last slot.
    SetNoteCount(int16_t(old + 1));
    // Runs from the top down so that no note is overwritten before it has moved: inserting at 1
    // among three notes moves 2 to 3, then 1 to 2.
    for (int16_t i = old - 1; i >= index; --i)
        MoveNote(int16_t(i + 1), i);
    notes[index] = {0, kNoteInUse};
    refNotes[index] = {0, kNoteInUse};
    SetBit(enharmonicBits, index, false);
    SetBit(enharmonicMemo, index, false);
    // The new note has id 0 and receives the lowest free id. With `update` false nothing is
    // written to the store.
    AssignNoteIds(false, nullptr);
    return noteCount;
}

bool TENTRY::AddNoteByMidiKey(int16_t midiKey, int16_t alteration, const KeySpec* keySpec,
                              uint16_t* percussionNoteType, int16_t* noteIndex)
{
    const bool percussion = IsPercussionStaffMode();
    ENOTE note{0, kNoteInUse};
    SetPitchWordFromMidiKey(&note, midiKey, alteration, percussion, percussionNoteType);
    uint32_t word = kNoteInUse | (alteration != 0 ? uint32_t(kNoteShowAccidental) : 0u);
    // A rest turns into an entry with one note. SetNoteCount(1) also drops surplus slots, and slot
    // 0 is overwritten whole, with id 1 written straight into its word. One note needs no search
    // for duplicates and no sorting.
    if (!(flags & kEntryIsNote)) {
        flags &= ~kEntryRestAtLayerPosition;
        flags |= kEntryIsNote;
        SetNoteCount(1);
        notes[0] = {note.pitchWord, word | (uint32_t(1) << 16)};
        refNotes[0] = notes[0];
        if (noteIndex)
            *noteIndex = 0;
        return true;
    }
    // A percussion note with a note type is a duplicate if that type is already there; any other
    // note is one if its key value is. The alteration is not compared, so the same key value with
    // another alteration is refused too.
    int16_t found = -1;
    if (percussion && percussionNoteType && *percussionNoteType != 0)
        FindNoteByPercCode(*percussionNoteType, &found);
    else
        FindNoteByPitch(midiKey, keySpec, &found);
    // On a duplicate or a full entry *noteIndex is not written.
    if (found >= 0 || noteCount >= kMaxEntryNotes)
        return false;
    const int16_t slot = std::clamp<int16_t>(noteCount, 0, kMaxEntryNotes);
    InsertNote(slot);
    // InsertNote has just given the slot its id. The slot is overwritten whole below, so the id
    // must be read first and merged into the new word.
    const int16_t noteId = GetNoteId(notes[slot]);
    word |= (uint32_t(noteId) << 16) & kNoteIdMask;
    notes[slot] = {note.pitchWord, word};
    // Must be set before sorting, because SortNotes carries the reference notes along with their
    // notes.
    refNotes[slot] = notes[slot];
    SortNotesForKey(keySpec, true);
    // Sorting may have moved the note away from `slot`, so its place is looked up again by id.
    if (noteIndex)
        *noteIndex = IndexOfNoteId(noteId);
    return true;
}

int16_t ENTRYREC::FindNoteById(int16_t noteId) const
{
    for (int16_t i = 0; i < noteCount && i < kMaxEntryNotes; ++i) {
        if (NoteIdOf(notes[i]) == noteId)
            return i;
    }
    return -1;
}

bool AssignStoredNoteId(int32_t entryNumber, ENOTE* note, const KeySpec* keySpec)
{
    ENTRYREC stored;
    if (!note || !LoadEntry(entryNumber, &stored))
        return false;
    TENTRY entry = TENTRY::InitFromStoredEntry(stored);
    // With `update` true this call also writes the ids to the stored entry. It returns false when
    // no id was given, for example because all the notes already have one.
    if (!entry.AssignNoteIds(true, keySpec))
        return false;
    const PitchContext context = keySpec ? PitchContext(keySpec, entry) : PitchContext();
    // The caller's note may still carry an id, so both sides are compared without their id bits.
    ENOTE loose = *note;
    SetNoteId(loose, 0);
    const uint16_t pitch = GetNotePitchWord(loose, context);
    for (const ENOTE& slot : entry.notes) {
        if (GetNotePitchWord(slot, context) == pitch && (slot.noteWord & ~kNoteIdMask) == loose.noteWord) {
            note->noteWord = slot.noteWord;
            break;
        }
    }
    // True says that ids were assigned in the store. *note is left as it was if no slot matched
    // it.
    return true;
}

// ---- Finding notes -----------------------------------------------------------------

namespace {

// Writes the index on failure too, so callers of the finders below get -1 there along with the
// null pointer.
ENOTE* Found(ENOTE* notes, int16_t at, int16_t* index)
{
    if (index)
        *index = at;
    return at >= 0 ? notes + at : nullptr;
}

}  // namespace

ENOTE* TENTRY::FindNoteByPitch(int16_t keyValue, const KeySpec* keySpec, int16_t* index)
{
    if (!(flags & kEntryIsNote))
        return Found(notes, -1, index);
    const PitchContext context(keySpec, *this);
    for (int16_t i = 0; i < noteCount && i < kMaxEntryNotes; ++i) {
        // The alteration is not asked for, so notes that differ only in that count as the same
        // pitch and the first one is returned.
        if (ConvertNoteWithPitchContext(notes[i], context, nullptr) == keyValue)
            return Found(notes, i, index);
    }
    return Found(notes, -1, index);
}

ENOTE* TENTRY::FindNoteWithPitch(int16_t keyValue, const KeySpec* keySpec, int16_t* index)
{
    if (!(flags & kEntryIsNote))
        return Found(notes, -1, index);
    for (int16_t i = 0; i < noteCount && i < kMaxEntryNotes; ++i) {
        if (ConvertNoteWithPitchContext(notes[i], PitchContext(keySpec, *this), nullptr) == keyValue)
            return Found(notes, i, index);
    }
    return Found(notes, -1, index);
}

ENOTE* TENTRY::FindNoteByTabValue(int16_t string, int16_t* index)
{
    if (!(flags & kEntryIsNote))
        return Found(notes, -1, index);
    TABALTER alter;
    // The string is kept in the entry's detail records, not in the note, so the search walks the
    // records and maps each id back to a slot. Records whose note is no longer in the entry are
    // passed over. If several notes fit, the order of the records decides, not that of the slots.
    for (int16_t incident = -1; alter.LoadNext(entryNumber, &incident);) {
        const int16_t at = alter.string == string ? IndexOfNoteId(alter.noteId) : int16_t(-1);
        if (at >= 0)
            return Found(notes, at, index);
    }
    return Found(notes, -1, index);
}

ENOTE* TENTRY::FindNoteByPercCode(uint16_t noteType, int16_t* index)
{
    if (!(flags & kEntryIsNote))
        return Found(notes, -1, index);
    for (int16_t i = 0; i < noteCount && i < kMaxEntryNotes; ++i) {
        PercNoteCode code;
        // The note type is stored under the entry number and note id, so a note without a stored
        // code cannot match.
        if (code.Load(entryNumber, uint16_t(NoteIdOf(notes[i]))) >= 0 && code.noteType == noteType)
            return Found(notes, i, index);
    }
    return Found(notes, -1, index);
}

const ENOTE* ENTRYREC::FindNoteByPitchWord(uint16_t pitchWord, const PitchContext& context) const
{
    if (!(flags & kEntryIsNote))
        return nullptr;
    for (int16_t i = 0; i < noteCount && i < kMaxEntryNotes; ++i) {
        if (GetNotePitchWord(notes[i], context) == pitchWord)
            return notes + i;
    }
    return nullptr;
}

namespace {

// The first stored note whose copy, moved by the interval in the context of
// its entry, has the value `valueOf` answers for it in that context.
template <typename ValueOf>
const ENOTE* FindMovedNote(const ENTRYREC& entry, int16_t value, const KeySpec* keySpec, int16_t interval,
                           bool chromatic, ValueOf valueOf)
{
    // There is no test for kEntryIsNote here, unlike in the finders of TENTRY, so a rest's
    // placeholder note is compared as well.
    const PitchContext context(keySpec, entry);
    for (int16_t i = 0; i < entry.noteCount && i < kMaxEntryNotes; ++i) {
        // Only the copy is transposed; the pointer returned is to the untouched note in the entry.
        ENOTE copy = entry.notes[i];
        // A chromatic interval packs two signed bytes, the low one passed first: 0x0102 gives 2
        // and 1, and 0xFFFE gives -2 and -1. Otherwise the whole number is a count of semitones.
        if (interval != 0 && chromatic)
            TransposeNoteByInterval(&copy, int8_t(interval & 0xFF), int8_t((uint16_t(interval) >> 8) & 0xFF),
                                    keySpec, context);
        else if (interval != 0)
            TransposeNoteBySemitones(interval, &copy, keySpec);
        if (valueOf(copy, context) == value)
            return entry.notes + i;
    }
    return nullptr;
}

}  // namespace

const ENOTE* ENTRYREC::FindNoteByMidiKey(int16_t midiKey, const KeySpec* keySpec, int16_t interval,
                                         bool chromatic) const
{
    return FindMovedNote(*this, midiKey, keySpec, interval, chromatic,
                         [keySpec](const ENOTE& note, const PitchContext& context) {
                             return NoteToMidiKey(keySpec, note, context);
                         });
}

const ENOTE* ENTRYREC::FindNoteByKeyValue(int16_t keyValue, const KeySpec* keySpec, int16_t interval,
                                          bool chromatic) const
{
    return FindMovedNote(*this, keyValue, keySpec, interval, chromatic,
                         [](const ENOTE& note, const PitchContext& context) {
                             return ConvertNoteWithPitchContext(note, context, nullptr);
                         });
}

bool ENTRYREC::NotesInOrder(const KeySpec* keySpec) const
{
    const PitchContext context(keySpec, *this);
    return NotesAscend(notes, noteCount, context);
}

bool ENTRYREC::IsEqual(const ENTRYREC& other) const
{
    // All the slots are compared, not just the first noteCount, so leftover data in an unused slot
    // makes two entries unequal.
    return entryNumber == other.entryNumber && prevEntry == other.prevEntry && nextEntry == other.nextEntry &&
           notatedDuration == other.notatedDuration && posOffset == other.posOffset && flags == other.flags &&
           flags2 == other.flags2 && noteCount == other.noteCount &&
           std::equal(notes, notes + kMaxEntryNotes, other.notes);
}

// ---- Per-note values ----------------------------------------------------------

int16_t TENTRY::SetNoteY(int16_t index, int32_t y, int16_t step)
{
    const bool inNotes = index >= 0 && index < noteCount && index < kMaxEntryNotes;
    // An entry without notes may still keep a position, in slot 0. Any other index outside the
    // notes stores nothing, yet is returned unchanged.
    const bool restSlot = noteCount == 0 && index == 0;
    if (inNotes || restSlot) {
        noteY[index] = y;
        noteStep[index] = step;
    }
    return index;
}

int32_t TENTRY::GetNoteLayoutBits(int16_t index) const
{
    return IsSlot(index) ? int32_t((noteLayoutBits >> (2 * index)) & 3) : 0;
}

void TENTRY::SetNoteLayoutBits(int16_t index, int32_t value)
{
    if (!IsSlot(index))
        return;
    // Each slot owns two bits, which are cleared before the new value goes in. For index 3 and
    // value 2, bits 6 and 7 are cleared and 0x80 is set.
    noteLayoutBits &= ~(3u << (2 * index));
    noteLayoutBits |= uint32_t(value & 3) << (2 * index);
}

void TENTRY::SetNoteOrigin(int16_t index, int16_t noteId, int32_t entryNumber)
{
    if (!noteOrigins || !IsSlot(index))
        return;
    noteOrigins->noteIds[index] = noteId;
    noteOrigins->entryNumbers[index] = entryNumber;
}

bool TENTRY::GetNoteOrigin(int16_t index, int16_t* noteId, int32_t* entryNumber) const
{
    // On false neither output is written; a caller who needs only one of the two values can pass
    // null for the other.
    if (!noteOrigins || !IsSlot(index))
        return false;
    if (noteId)
        *noteId = noteOrigins->noteIds[index];
    if (entryNumber)
        *entryNumber = noteOrigins->entryNumbers[index];
    return true;
}

void TENTRY::SetStemMode2Flag(bool on)
{
    // Setting one mode clears the other, so after a call exactly one of the two flags is set.
    staffFlags = on ? (staffFlags | kStaffFlagsStemMode2) & ~kStaffFlagsStemMode3
                    : (staffFlags | kStaffFlagsStemMode3) & ~kStaffFlagsStemMode2;
}

void TENTRY::SetStemMode3Flag(bool on)
{
    // Switching mode 3 off therefore switches mode 2 on; it does not leave both clear.
    SetStemMode2Flag(!on);
}

// ---- Spelling bits ------------------------------------------------------------

bool TENTRY::IsNoteEnharmonic(int16_t index) const
{
    return IsSlot(index) && Bit(enharmonicBits, index);
}

void TENTRY::SetNoteEnharmonic(int16_t index, bool on)
{
    if (IsSlot(index))
        SetBit(enharmonicBits, index, on);
}

void TENTRY::SetNoteEnharmonicMemo(int16_t index, bool on)
{
    if (IsSlot(index))
        SetBit(enharmonicMemo, index, on);
}

bool TENTRY::GetNoteEnharmonicMemo(int16_t index) const
{
    return IsSlot(index) && Bit(enharmonicMemo, index);
}

// ---- Automatic layout flags ------------------------------------------------------

void TENTRY::ResetAutoFlags()
{
    // The simple entry bit 0x0020 is not part of the mask 0x0019, so if it is already set it
    // survives the reset.
    layoutFlags = uint16_t(layoutFlags & ~kAutoFlagsCleared);
    if (GetSimpleEntryDisplayFlag(false))
        layoutFlags = uint16_t(layoutFlags | kAutoFlagSimpleEntry);
}

void TENTRY::ResetAutoFlagsForRest(bool staffKeepsFlags)
{
    if (!(flags & kEntryIsNote) && !staffKeepsFlags)
        ResetAutoFlags();
}

// ---- Note selection ---------------------------------------------------------------

bool TENTRY::IsSelectedEntry() const
{
    // Tells only that the selection belongs to this entry; the mask may be empty. IsEntrySelected
    // asks for the whole-entry bit as well.
    return Selection.entryNumber == entryNumber;
}

bool TENTRY::IsNoteSelected(int16_t index) const
{
    return IsSelectedEntry() && index >= 0 && index < noteCount && index < kMaxEntryNotes &&
           ((Selection.mask >> index) & 1);
}

bool TENTRY::IsEntrySelected() const
{
    return IsSelectedEntry() && (Selection.mask & kSelectWholeEntry);
}

bool TENTRY::AreAllNotesSelected() const
{
    if (!IsSelectedEntry())
        return false;
    // If the selection belongs to an entry without notes, the answer is true.
    for (int16_t i = 0; i < noteCount && i < kMaxEntryNotes; ++i) {
        if (!((Selection.mask >> i) & 1))
            return false;
    }
    return true;
}

int16_t TENTRY::CountSelectedNotes() const
{
    if (!IsSelectedEntry())
        return 0;
    int16_t n = 0;
    for (int16_t i = 0; i < noteCount && i < kMaxEntryNotes; ++i)
        n = int16_t(n + ((Selection.mask >> i) & 1));
    return n;
}

bool TENTRY::HasSelection() const
{
    // The whole-entry bit alone is enough, even with no single note selected.
    return IsSelectedEntry() && Selection.mask != 0;
}

void TENTRY::SelectNote(int16_t index, bool on)
{
    // The selection moves to this entry even if `on` is false or the index is out of range, and
    // what was selected in another entry is lost.
    if (!IsSelectedEntry()) {
        Selection.mask = 0;
        Selection.entryNumber = entryNumber;
    }
    if (index >= 0 && index < noteCount && index < kMaxEntryNotes)
        Selection.mask = on ? Selection.mask | (1u << index) : Selection.mask & ~(1u << index);
    // The end is worked out again on each call, so it follows the entry's present position and
    // duration.
    Selection.end = elapsed + actualDuration;
}

void TENTRY::SelectWholeEntry(bool on)
{
    if (!IsSelectedEntry()) {
        Selection.mask = 0;
        Selection.entryNumber = entryNumber;
    }
    // The note bits are left alone, so single notes and the whole entry can be selected side by
    // side.
    Selection.mask = on ? Selection.mask | kSelectWholeEntry : Selection.mask & ~kSelectWholeEntry;
    Selection.end = elapsed + actualDuration;
}

void TENTRY::SelectAllNotes(bool on)
{
    if (!IsSelectedEntry()) {
        Selection.mask = 0;
        Selection.entryNumber = entryNumber;
    }
    // Only the bits of existing notes change; the whole-entry bit keeps its state.
    for (int16_t i = 0; i < noteCount && i < kMaxEntryNotes; ++i)
        Selection.mask = on ? Selection.mask | (1u << i) : Selection.mask & ~(1u << i);
    Selection.end = elapsed + actualDuration;
}
