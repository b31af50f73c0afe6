// Moving the notes of an entry by staff steps, and giving percussion notes
// the note types a percussion mapping names.
#include <algorithm>

#include "velmar/entry/enharmonic_respell.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/region_transpose.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/note_keys.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/records/tablature_alter.h"

// Reads the note as a displacement and an alteration, adds the steps to the displacement and
// writes both back, so the alteration survives the move: displacement 3 with alteration 1, moved
// by 2, is written as 5 with 1.
void TransposeNoteDiatonic(ENOTE* note, int16_t steps, const PitchContext& context)
{
    if (!note || steps == 0)
        return;
    int16_t alteration = 0;
    const int16_t displacement = ConvertNoteWithPitchContext(*note, context, &alteration);
    // The percussion form is used when three things hold together: the percussion staff mode is
    // on, the note is not a rest, and at least one percussion note type exists.
    const bool percussion =
        IsPercussionStaffMode() && GetNoteId(*note) != kRestNoteId && CountPercussionNoteTypes() > 0;
    SetPitchWordFromMidiKey(note, int16_t(displacement + steps), alteration, percussion, nullptr);
}

namespace {

// What the entry transposition does to one note: the move itself, and the
// move of a saved spelling back by the same interval.
struct EntryTransposeMove {
    int16_t steps = 0;
    int16_t alteration = 0;
    bool chromatic = false;
    // Reaches the chromatic move; the diatonic one has no use for it, nor for the alteration.
    const KeySpec* sortKey = nullptr;

    void Forward(ENOTE* note, const PitchContext& context) const
    {
        if (chromatic)
            TransposeNoteByInterval(note, steps, alteration, sortKey, context);
        else
            TransposeNoteDiatonic(note, steps, context);
    }
    // The exact inverse of Forward: both the steps and the alteration change sign, so a move of 2
    // with alteration -1 is undone by -2 with alteration 1.
    void Back(ENOTE* note, const PitchContext& context) const
    {
        if (chromatic)
            TransposeNoteByInterval(note, int16_t(-steps), int16_t(-alteration), sortKey, context);
        else
            TransposeNoteDiatonic(note, int16_t(-steps), context);
    }
};

// Two notes read as the same displacement and alteration.
bool EntryTransposeSameReading(const ENOTE& a, const ENOTE& b, const PitchContext& context)
{
    int16_t alterA = 0;
    int16_t alterB = 0;
    const int16_t displacementA = ConvertNoteWithPitchContext(a, context, &alterA);
    const int16_t displacementB = ConvertNoteWithPitchContext(b, context, &alterB);
    return displacementA == displacementB && alterA == alterB;
}

}  // namespace

// Moves the notes in place and answers whether a pitch word changed or a stored enharmonic choice
// was cleared. The raw pitch state is written before the early returns, so even a request that
// moves nothing sets how the entry's pitches are read afterwards.
bool TENTRY::TransposeEntryNotes(const EntryTransposeRequest& request)
{
    // The pitch words are read as they stand unless the key decides them.
    rawPitch = request.keyFlag ? 0 : 1;
    // Refreshed by a pass without keyFlag and left alone by one with it, so the respelling test in
    // the loop below sees the value of the earlier pass.
    if (!request.keyFlag)
        rawPitchMemo = (staffFlags & kEntryStaffPercussion) ? 1 : 0;
    if (request.steps == 0 && request.alteration == 0)
        return false;
    if (!(flags & kEntryIsNote))
        return false;
    EntryTransposeMove move;
    move.steps = request.steps;
    move.alteration = request.alteration;
    move.chromatic = request.chromatic;
    move.sortKey = request.sortKey;
    const PitchContext context(request.pitchKey, *this);
    const PitchContext empty;
    // The bound is taken before the loop and capped, so notes duplicated while it runs do not
    // extend it and are not moved a second time.
    const int16_t count = std::min<int16_t>(noteCount, kMaxEntryNotes);
    bool changed = false;
    for (int16_t i = 0; i < count; ++i) {
        // The duplicate has to be made before notes[i] moves, while the unmoved pitch is still
        // there.
        if (request.add)
            DuplicateNote(count, i);
        const uint16_t before = notes[i].pitchWord;
        bool restored = false;
        // The memo tested here is written at the end of the loop by a pass without keyFlag, so a
        // restoring pass depends on that earlier pass having run.
        if (request.keyFlag && request.restore && GetNoteEnharmonicMemo(i)) {
            // A note respelled for display goes back to its saved spelling
            // when moving that spelling back lands on the note as it is.
            ENOTE saved = refNotes[i];
            // Only the local copy is respelled; the pitch written back below is read from refNotes
            // itself.
            if (rawPitchMemo && request.pitchKey)
                EnharmonicRespellNote(&saved, *request.pitchKey);
            ENOTE movedBack = saved;
            move.Back(&movedBack, empty);
            // With steps 2 and a saved displacement of 5, moving back gives 3. If the note reads 3
            // with the same alteration, it becomes the saved 5 directly and the forward move is
            // skipped.
            if (EntryTransposeSameReading(movedBack, notes[i], empty)) {
                int16_t alteration = 0;
                const int16_t displacement = ConvertNoteWithPitchContext(refNotes[i], empty, &alteration);
                notes[i].pitchWord = DisplacementToPitchWord(displacement, alteration);
                SetNoteEnharmonic(i, true);
                restored = true;
            }
        }
        if (!restored)
            move.Forward(&notes[i], context);
        // Compares pitch words, so a move that ends on the same word does not count as a change.
        changed = changed || notes[i].pitchWord != before;
        bool found = false;
        if (!request.restore) {
            // The stored choice of the other spelling no longer fits the
            // moved note.
            if ((flags & kEntryAlteredFlags) == kEntryAlteredFlags && ClearNoteEnharmonic(i, true)) {
                // Kept for the memo below, since the mark itself is gone after
                // ClearNoteEnharmonic.
                found = true;
                changed = true;
            }
        } else if (!restored) {
            if (staffFlags & kEntryStaffPercussion) {
                found = IsNoteEnharmonic(i);
            } else {
                found = IsNoteEnharmonic(i, true);
            }
            // The mark is dropped after `found` has been read; the other order would make the memo
            // forget that the note had one.
            if (IsNoteEnharmonic(i))
                SetNoteEnharmonic(i, false);
        }
        // A keyFlag pass leaves the memo as it is, because it is the reader of that memo and not
        // its source.
        if (!request.keyFlag)
            SetNoteEnharmonicMemo(i, found);
    }
    // Done after the loop, because removing or sorting notes inside it would shift the indices
    // that tie notes, saved notes and marks together.
    if (request.add) {
        RemoveDuplicatePitches(request.sortKey);
        SortNotesForKey(request.sortKey, true);
    }
    return changed;
}

bool TENTRY::TransposeNotes(int16_t steps, const KeySpec* sortKey, const KeySpec* pitchKey, bool keyFlag, bool add,
                            bool restore)
{
    EntryTransposeRequest request;
    request.steps = steps;
    request.sortKey = sortKey;
    request.pitchKey = pitchKey;
    request.keyFlag = keyFlag;
    request.add = add;
    request.restore = restore;
    return TransposeEntryNotes(request);
}

void TENTRY::TransposeChromatic(int16_t steps, int16_t alteration, bool add, const KeySpec* sortKey,
                                const KeySpec* pitchKey, bool keyFlag, bool restore)
{
    // Returns before the raw pitch state is touched, whereas TransposeNotes passes a zero move on
    // and so still sets that state.
    if (steps == 0 && alteration == 0)
        return;
    EntryTransposeRequest request;
    request.steps = steps;
    request.alteration = alteration;
    request.chromatic = true;
    request.sortKey = sortKey;
    request.pitchKey = pitchKey;
    request.keyFlag = keyFlag;
    request.add = add;
    request.restore = restore;
    TransposeEntryNotes(request);
}

void TENTRY::SetFlag0400(bool clear)
{
    // The argument is inverted: `clear` true hands SetFlags false.
    SetFlags(!clear, kEntryFlags2Silent);
}

// Looks up each note of the entries from `from` to `to`, both ends included, and gives it the
// mapped note type or key. Each remapped note is added to the results with the source that
// matched; the answer is true when there was at least one.
bool LTGRAF::RemapPercussionNotes(int32_t from, int32_t to, const PercussionTransposeInfo& info,
                                  PercussionTransposeResults& results, uint8_t /*option*/, const KeySpec* keySpec)
{
    if (info.IsEmpty())
        return false;
    bool changed = false;
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        TENTRY& entry = *GetEntry(i);
        // The first entry without the valid flag ends the scan, so entries behind it are not
        // looked at.
        if (!(entry.flags & kEntryValid))
            break;
        if (entry.elapsed < from || entry.elapsed > to || !(entry.flags & kEntryIsNote))
            continue;
        const PitchContext context(keySpec, entry);
        for (int16_t n = 0; n < entry.noteCount && n < kMaxEntryNotes; ++n) {
            ENOTE& note = entry.notes[n];
            const uint16_t noteId = uint16_t(GetNoteId(note));
            PercNoteCode code;
            const bool hasCode = entry.entryNumber != 0 && code.Load(entry.entryNumber, noteId) >= 0 &&
                                 !code.IsEmpty();
            // A note is known by its note type when it has one, else by the
            // key it sounds; a typed note whose type is not mapped may still
            // be mapped by its key.
            PercussionNoteKey byKey;
            // The mask keeps the key within 0 to 127.
            byKey.key = uint8_t(NoteToMidiKey(keySpec, note, context) & 0x7F);
            PercussionNoteKey source = byKey;
            if (hasCode) {
                // Starts from a default key, so the lookup by note type does not carry the
                // sounding key along.
                source = PercussionNoteKey{};
                source.noteType = code.noteType;
            }
            PercussionNoteKey target;
            if (!info.Find(source, &target)) {
                if (!hasCode || !info.Find(byKey, &target))
                    continue;
                // The results must name the source that really matched, here the key and not the
                // note type.
                source = byKey;
            }
            if (target.IsNoteType()) {
                if (entry.entryNumber != 0) {
                    PercNoteCode updated(noteId);
                    updated.noteType = target.noteType;
                    // The entry is saved with the mark that it has note details.
                    if (SavePercNoteCode(updated, entry.entryNumber) >= 0)
                        entry.flags |= kEntryHasNoteDetails;
                }
            } else if (target.key != kPercussionNoKey) {
                // A note mapped to a key loses its stored note type, since a code left behind
                // would be looked up before the new key the next time.
                SetNoteFromMidiKey(int16_t(target.key), &note, keySpec);
                if (hasCode)
                    DeletePercNoteCode(entry.entryNumber, noteId);
            } else {
                // A target with neither a note type nor a key leaves the note alone and out of the
                // results.
                continue;
            }
            results.Add(source, target);
            changed = true;
        }
    }
    return changed;
}
