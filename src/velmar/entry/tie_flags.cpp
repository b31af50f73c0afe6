/*
 * Keeps the tie start and tie end bits of a frame's notes in step with each other and with the
 * stored entries on both sides of the measure. LTGRAF::UpdateTies drives the work: it sets the
 * ends of the first entries from the previous measure, then follows each tie start either to an
 * entry of the frame or into the next measure. Partners are matched by pitch, or by MIDI key where
 * the key changes at the barline. Frame entries change in memory only, while TieIntoNext and
 * ClearStoredTieEnds save the neighbouring entries at once.
 */
#include "velmar/entry/tie_flags.h"

#include <memory>

#include "velmar/db/record_access_entry.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/note_keys.h"
#include "velmar/records/mspec.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_context.h"

namespace {

// A measure whose closing barline is a backward repeat with its bracket:
// ties are not followed across its end.
constexpr uint16_t kMeasureClosesRepeat = 0x0004 | 0x0002;

// Both bits are required, so a meflag with only 0x0004 does not count. A measure below 1, or one
// that fails to load, answers false.
bool IsRepeatClosing(int16_t measure)
{
    MSPEC spec;
    return measure >= 1 && spec.Load(measure) && (spec.record.meflag & kMeasureClosesRepeat) == kMeasureClosesRepeat;
}

// The stored note the frame note is tied with: by pitch word when the keys
// agree, else by the MIDI key the frame note sounds in the current key,
// found in the other key without transposition.
ENOTE* FindPartner(ENTRYREC& stored, const TENTRY& entry, int16_t note, bool keysDiffer, int16_t staff,
                   int16_t measure, const KeySpec* otherKey, const KeySpec* currentKey, int16_t otherMeasure)
{
    if (keysDiffer) {
        const int16_t midiKey = NoteToMidiKey(currentKey, entry.notes[note], PitchContext(currentKey, entry));
        return const_cast<ENOTE*>(stored.FindNoteByMidiKey(midiKey, otherKey, 0, false));
    }
    // The word is formed in the frame note's own context and looked up in that of the other
    // measure. The result points into `stored`, so it holds only as long as that record is not
    // replaced.
    const uint16_t word = GetNotePitchWord(entry.notes[note], FrameContext(entry, staff, measure));
    return const_cast<ENOTE*>(
        stored.FindNoteByPitchWord(word, PitchContext(staff, otherMeasure, stored)));
}

}  // namespace

PitchContext FrameContext(const TENTRY& entry, int16_t staff, int16_t measure)
{
    PitchContext context(nullptr, entry);
    context.staff = staff;
    context.measure = measure;
    return context;
}

void ENTRYREC::ClearTieEnds()
{
    for (int16_t i = 0; i < noteCount && i < kMaxEntryNotes; ++i) {
        if (notes[i].noteWord & kNoteTieEnd)
            notes[i].noteWord &= ~kNoteTieEnd;
    }
    // Set even when no note carried the bit. Saving is left to the caller.
    flags2 = uint16_t(flags2 | kEntryFlags2RecalcAccidentals);
}

// Answers 1 when the partner starts a tie, 0 when it does not or there is no partner, and -1 when
// the keys differ but one is missing. The caller leaves the note's bit as it was on -1.
int32_t TieFromPrevious(int32_t prevLast, int16_t note, const TENTRY& entry, bool keysDiffer, int16_t staff,
                        int16_t measure, const KeySpec* previousKey, const KeySpec* currentKey)
{
    ENTRYREC stored;
    if (!LoadEntry(prevLast, &stored))
        return 0;
    if (keysDiffer && (!previousKey || !currentKey))
        return -1;
    const ENOTE* found = FindPartner(stored, entry, note, keysDiffer, staff, measure, previousKey, currentKey,
                                     int16_t(measure - 1));
    if (!found && (stored.flags & kEntryInVoice2)) {
        // A voice-2 entry closes the previous measure: the voice-1 entry
        // before it may hold the tie.
        ENTRYREC walk = stored;
        bool reached = false;
        // Each step loads the previous entry over `walk`. A failed load or an invalid entry ends
        // the walk with `reached` still false, so that a voice-2 entry is not taken for the
        // voice-1 one.
        while (walk.prevEntry != 0) {
            if (!LoadEntry(walk.prevEntry, &walk) || !(walk.flags & kEntryValid))
                break;
            if (!(walk.flags & kEntryInVoice2)) {
                reached = true;
                break;
            }
        }
        if (reached && walk.entryNumber != prevLast) {
            stored = walk;
            found = FindPartner(stored, entry, note, keysDiffer, staff, measure, previousKey, currentKey,
                                int16_t(measure - 1));
        }
    }
    return found && (found->noteWord & kNoteTieStart) ? 1 : 0;
}

// True means that a partner was found and its tie end was written to the stored entry; on false
// nothing is saved.
bool TieIntoNext(int32_t nextFirst, int16_t note, const TENTRY& entry, bool keysDiffer, int16_t staff,
                 int16_t measure, const KeySpec* nextKey, const KeySpec* currentKey)
{
    ENTRYREC stored;
    if (!LoadEntry(nextFirst, &stored))
        return false;
    if (keysDiffer && (!nextKey || !currentKey))
        return false;
    ENOTE* found =
        FindPartner(stored, entry, note, keysDiffer, staff, measure, nextKey, currentKey, int16_t(measure + 1));
    // The first entry may launch voice 2, and the entry after it then gets a second try. `stored`
    // is replaced before the search, because the pointer found must lie in the record that is
    // saved below.
    if (!found && (stored.flags & kEntryLaunchesVoice2)) {
        ENTRYREC next;
        if (stored.nextEntry != 0 && LoadEntry(stored.nextEntry, &next) && (next.flags & kEntryValid)) {
            stored = next;
            found = FindPartner(stored, entry, note, keysDiffer, staff, measure, nextKey, currentKey,
                                int16_t(measure + 1));
        }
    }
    if (!found)
        return false;
    found->noteWord |= kNoteTieEnd;
    stored.flags2 = uint16_t(stored.flags2 | kEntryFlags2RecalcAccidentals);
    SaveEntry(&stored);
    return true;
}

// Marks the first note of that pitch and stops. It also answers true when the bit was already set,
// so the result means a partner exists, not that something changed.
bool SetTieEndOnMatchingNote(TENTRY* entry, uint16_t pitchWord, int16_t staff, int16_t measure)
{
    if (!entry || !(entry->flags & kEntryIsNote))
        return false;
    const PitchContext context = FrameContext(*entry, staff, measure);
    for (int16_t i = 0; i < entry->noteCount && i < kMaxEntryNotes; ++i) {
        if (GetNotePitchWord(entry->notes[i], context) == pitchWord) {
            entry->notes[i].noteWord |= kNoteTieEnd;
            return true;
        }
    }
    return false;
}

bool SetTieEndInRange(TENTRY* entries, int32_t count, uint16_t pitchWord, int32_t lowest, int32_t highest,
                      int16_t staff, int16_t measure, int32_t firstIndex)
{
    // Both bounds are inclusive. An entry past `highest` is passed over and does not end the scan;
    // the first invalid entry does.
    for (int32_t i = firstIndex < 0 ? 0 : firstIndex; i < count && (entries[i].flags & kEntryValid); ++i) {
        TENTRY& entry = entries[i];
        if (entry.elapsed >= lowest && entry.elapsed <= highest && (entry.flags & kEntryIsNote) &&
            SetTieEndOnMatchingNote(&entry, pitchWord, staff, measure))
            return true;
    }
    return false;
}

void ClearStoredTieEnds(int32_t entryNumber)
{
    ENTRYREC stored;
    if (!LoadEntry(entryNumber, &stored))
        return;
    stored.ClearTieEnds();
    SaveEntry(&stored);
    ENTRYREC next;
    // Clears the same two entries that TieIntoNext may mark: the first one and, if it launches
    // voice 2, the one after it.
    if ((stored.flags & kEntryLaunchesVoice2) && stored.nextEntry != 0 && LoadEntry(stored.nextEntry, &next) &&
        (next.flags & kEntryValid)) {
        next.ClearTieEnds();
        SaveEntry(&next);
    }
}

// Part `a` gets or loses tie starts and part `b` tie ends, so the two halves agree. Either may be
// null, and a part that is not a note is left alone. The loops cover the whole notes array, not
// just noteCount.
void TieSplitParts(TENTRY* a, TENTRY* b, bool tie)
{
    if (a && (a->flags & kEntryIsNote)) {
        for (ENOTE& note : a->notes)
            note.noteWord = tie ? note.noteWord | kNoteTieStart : note.noteWord & ~kNoteTieStart;
    }
    if (b && (b->flags & kEntryIsNote)) {
        for (ENOTE& note : b->notes)
            note.noteWord = tie ? note.noteWord | kNoteTieEnd : note.noteWord & ~kNoteTieEnd;
    }
}

bool LTGRAF::UpdateTies(int32_t prevLast, int32_t nextFirst, int16_t staff, int16_t measure, int32_t duration,
                        uint16_t options)
{
    // 1. The keys on both sides of the barlines.
    const int16_t current = GetKeyAtStaffMeas(staff, measure);
    // Without a neighbour on a side the current key stands in, so that side counts as unchanged.
    const int16_t previous = measure > 1 ? GetKeyAtStaffMeas(staff, int16_t(measure - 1)) : current;
    const int16_t next = nextFirst != 0 ? GetKeyAtStaffMeas(staff, int16_t(measure + 1)) : current;
    const bool previousDiffers = previous != current;
    const bool nextDiffers = next != current;
    // Key objects are built only where a key differs. The pointers stay null otherwise, which is
    // enough because FindPartner uses them only when the keys differ.
    std::unique_ptr<KeySpec> currentKey;
    std::unique_ptr<KeySpec> previousKey;
    std::unique_ptr<KeySpec> nextKey;
    if (previousDiffers || nextDiffers)
        currentKey = std::make_unique<KeySpec>(uint16_t(current));
    if (previousDiffers)
        previousKey = std::make_unique<KeySpec>(uint16_t(previous));
    if (nextDiffers)
        nextKey = std::make_unique<KeySpec>(uint16_t(next));

    // 2. Where the ties of the first entries come from.
    bool clearFirstEnds = false;
    // Measure 1 has nothing before it, so its first tie ends are cleared. After a closing repeat
    // prevLast is dropped too, but the ends already there are kept.
    if (measure == 1) {
        prevLast = 0;
        clearFirstEnds = true;
    } else if (IsRepeatClosing(int16_t(measure - 1))) {
        prevLast = 0;
    }
    const bool lookIntoNext = nextFirst != 0 && (options & kTieLookIntoNext) != 0;
    // Old ends go first and step 5 sets again those that still have a partner, so this must run
    // before it. It also comes before the empty-frame return, so an empty frame still clears them.
    if (!IsRepeatClosing(measure) && lookIntoNext)
        ClearStoredTieEnds(nextFirst);

    // 3.
    const int32_t count = GetEntryCount();
    TENTRY* items = entries.GetItems();
    if (count == 0 || !(items[0].flags & kEntryValid))
        return false;

    bool result = false;
    // 4. The first entry and the voice-2 entry beside it.
    for (int32_t i = 0; i < 2 && i < count; ++i) {
        TENTRY& entry = items[i];
        // Only entries at elapsed 0 can continue a tie from the previous measure; the second one
        // counts only if it is in voice 2.
        if (!(entry.flags & kEntryValid) || entry.elapsed != 0)
            break;
        if (i == 1 && !(entry.flags & kEntryInVoice2))
            break;
        for (int16_t n = 0; n < entry.noteCount && n < kMaxEntryNotes; ++n) {
            const uint32_t before = entry.notes[n].noteWord;
            if (prevLast != 0) {
                const int32_t tied = TieFromPrevious(prevLast, n, entry, previousDiffers, staff, measure,
                                                     previousKey.get(), currentKey.get());
                // An answer of -1 matches neither branch and keeps the bit.
                if (tied == 1)
                    entry.notes[n].noteWord |= kNoteTieEnd;
                else if (tied == 0)
                    entry.notes[n].noteWord &= ~kNoteTieEnd;
            } else if (clearFirstEnds) {
                entry.notes[n].noteWord &= ~kNoteTieEnd;
            }
            if (entry.notes[n].noteWord != before)
                result = true;
        }
    }

    // 5. The tie starts.
    for (int32_t i = 0; i < count && (items[i].flags & kEntryValid); ++i) {
        TENTRY& entry = items[i];
        if (!(entry.flags & kEntryIsNote))
            continue;
        // The partner may begin up to 2 units either side of this entry's end: elapsed 0 and
        // duration 1024 give 1022 to 1026. An end of 0 gives 0 to 4, which avoids a negative
        // bound.
        const int32_t end = entry.elapsed + entry.actualDuration;
        const int32_t lo = end == 0 ? 0 : end - 2;
        const int32_t hi = lo + 4;
        for (int16_t n = 0; n < entry.noteCount && n < kMaxEntryNotes; ++n) {
            if (!(entry.notes[n].noteWord & kNoteTieStart))
                continue;
            // A window that reaches the frame's duration belongs to the next measure. With a
            // duration of 4096, an end of 4093 gives hi 4095 and stays in the frame, while 4094
            // gives 4096 and looks across the barline.
            if (hi < duration) {
                // A grace note is tied to the entry that follows it, not to one found by time. Its
                // pitch word is formed in the target's context, and its tie start stays even if no
                // note matches.
                if (entry.flags & kEntryGraceNote) {
                    const int32_t following = NextEntryIndex(i);
                    TENTRY* target = GetEntry(following);
                    if (target && following != i) {
                        const PitchContext context = FrameContext(*target, staff, measure);
                        SetTieEndOnMatchingNote(target, GetNotePitchWord(entry.notes[n], context), staff,
                                                measure);
                    }
                    continue;
                }
                const uint16_t word = GetNotePitchWord(entry.notes[n], FrameContext(entry, staff, measure));
                result = SetTieEndInRange(items, count, word, lo, hi, staff, measure, 0);
                if (!result && (options & kTieDropUnpartnered))
                    entry.notes[n].noteWord &= ~kNoteTieStart;
            } else if (lookIntoNext) {
                // TieIntoNext must come first in this condition, since it marks the stored partner
                // whether or not unpartnered starts are to be dropped.
                if (!TieIntoNext(nextFirst, n, entry, nextDiffers, staff, measure, nextKey.get(), currentKey.get()) &&
                    (options & kTieDropUnpartnered))
                    entry.notes[n].noteWord &= ~kNoteTieStart;
            }
        }
    }
    return result;
}
