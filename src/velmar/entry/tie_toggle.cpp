/*
 * Flips ties by changing the flags in note words, inside a frame being edited and across its
 * barlines. TGRAF::ToggleTie finds the neighbouring entry and lets ToggleTieBetweenEntries flip
 * the flags. When that could flip only the entry's own flag and the entry stands at the matching
 * edge of the frame, ToggleTieAcrossBarline copies the new state to the stored entry of the next
 * or previous measure. That order matters, since the barline step reads flags that must already be
 * flipped. Stored neighbours are saved here at once, whereas changes to the frame's own entries
 * stay in memory.
 */
#include "velmar/entry/tie_toggle.h"

#include "velmar/db/record_access_entry.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/entry/key_spec_holder.h"
#include "velmar/entry/note_keys.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/mspec.h"
#include "velmar/options/transposed_display.h"
#include "velmar/records/frame_record.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/entry_layout_hooks.h"
#include "velmar/records/layers.h"

void ENOTE::ToggleTieStart()
{
    noteWord ^= kNoteTieStart;
}

void ENOTE::ToggleTieEnd()
{
    noteWord ^= kNoteTieEnd;
}

// The first note's tie start alone decides, so a pair that was out of step ends up in step: with
// no start on the first note but an end on the second, both flags are on afterwards.
void ToggleTiePair(ENOTE* first, ENOTE* second)
{
    if (!first || !second)
        return;
    if (first->noteWord & kNoteTieStart) {
        first->noteWord &= ~kNoteTieStart;
        second->noteWord &= ~kNoteTieEnd;
    } else {
        first->noteWord |= kNoteTieStart;
        second->noteWord |= kNoteTieEnd;
    }
}

void SetTieEndFromStart(const ENOTE* note, ENOTE* partner)
{
    if (!note || !partner)
        return;
    // The flag is set or cleared to match, not flipped, so carrying the same state twice changes
    // nothing more.
    partner->noteWord = (note->noteWord & kNoteTieStart) ? partner->noteWord | kNoteTieEnd
                                                         : partner->noteWord & ~kNoteTieEnd;
}

void SetTieStartFromEnd(const ENOTE* note, ENOTE* partner)
{
    if (!note || !partner)
        return;
    partner->noteWord = (note->noteWord & kNoteTieEnd) ? partner->noteWord | kNoteTieStart
                                                       : partner->noteWord & ~kNoteTieStart;
}

namespace {

int16_t TtPitchValue(const ENOTE& note, const KeySpec* keySpec, const TENTRY& entry)
{
    return ConvertNoteWithPitchContext(note, PitchContext(keySpec, entry), nullptr);
}

// The first note of a note entry with the pitch value; -1 when none.
int16_t TtFindPitchIndex(const TENTRY& entry, int16_t pitch, const KeySpec* keySpec)
{
    if (!(entry.flags & kEntryIsNote))
        return -1;
    // The pitch value depends on the key as well as the note, so `pitch` must have been made with
    // the same key.
    const PitchContext context(keySpec, entry);
    for (int16_t i = 0; i < entry.noteCount && i < kMaxEntryNotes; ++i) {
        if (ConvertNoteWithPitchContext(entry.notes[i], context, nullptr) == pitch)
            return i;
    }
    return -1;
}

// One note of the entry against the partner: a tie inside the frame when
// the partner has the pitch, else the entry's own flag alone.
int32_t TtToggleOneNote(TENTRY& entry, int16_t index, TENTRY* partner, int16_t pitch, const KeySpec* keySpec,
                      int16_t direction, ENOTE** partnerNote)
{
    // Forward, this note starts the tie and the partner's note ends it; backward, the roles swap.
    // ToggleTiePair takes its notes in time order, hence the exchanged arguments. Without a
    // matching note in the partner only this note's flag flips, and the result tells the caller
    // which one.
    ENOTE& note = entry.notes[index];
    int16_t partnerIndex = -1;
    ENOTE* other = partner ? partner->FindNoteByPitch(pitch, keySpec, &partnerIndex) : nullptr;
    *partnerNote = other;
    if (other) {
        if (direction > 0)
            ToggleTiePair(&note, other);
        else
            ToggleTiePair(other, &note);
        return kTieToggledPair;
    }
    if (direction > 0) {
        note.ToggleTieStart();
        return kTieToggledStart;
    }
    note.ToggleTieEnd();
    return kTieToggledEnd;
}

}  // namespace

int32_t ToggleTieBetweenEntries(TENTRY* entry, TENTRY* partner, int16_t pitch, const KeySpec* keySpec,
                                int16_t direction, int16_t staff)
{
    if (!entry || !(entry->flags & kEntryValid))
        return kTieToggledNothing;
    // An entry without the valid flag counts as no partner, so the toggle acts as it does at the
    // edge of the frame.
    if (partner && !(partner->flags & kEntryValid))
        partner = nullptr;
    int16_t index = -1;
    // A note of the given pitch is toggled alone. If the entry has none, as with kNoPitchValue,
    // the loop further down takes each of its notes.
    if (entry->FindNoteByPitch(pitch, keySpec, &index) && index >= 0) {
        ENOTE* other = nullptr;
        const int32_t result = TtToggleOneNote(*entry, index, partner, pitch, keySpec, direction, &other);
        // The start flag is read after the toggle, so a clear flag means the tie has just been
        // taken off. Backward without a matching partner note there is no starting note, and no
        // report is removed.
        const ENOTE* starting = direction > 0 ? &entry->notes[index] : other;
        if (starting && !(starting->noteWord & kNoteTieStart)) {
            // The tie is gone: its drawn report goes too, so the mouse no
            // longer finds a tie there.
            const TENTRY* first = direction > 0 ? entry : partner;
            const TENTRY* second = direction > 0 ? partner : entry;
            const ENOTE* ending = direction > 0 ? other : &entry->notes[index];
            // An end that wasn't found is passed as 0: forward with no matching note in the
            // partner, the partner's entry number still goes in, but its note id is 0.
            RemoveTieReport(staff, first ? first->entryNumber : 0, GetNoteId(*starting), staff,
                            second ? second->entryNumber : 0, ending ? GetNoteId(*ending) : int16_t(0));
        }
        return result;
    }
    int32_t result = kTieToggledNothing;
    if (!(entry->flags & kEntryIsNote))
        return result;
    // Each note looks for a partner of its own pitch. The value returned is the result for the
    // last note, or kTieToggledNothing when the entry holds no notes.
    for (int16_t i = 0; i < entry->noteCount && i < kMaxEntryNotes; ++i) {
        ENOTE* other = nullptr;
        result = TtToggleOneNote(*entry, i, partner, TtPitchValue(entry->notes[i], keySpec, *entry), keySpec,
                               direction, &other);
    }
    return result;
}

int32_t VoiceTwoPartner(const ENTRYREC& entry, ENTRYREC* out)
{
    // The launch flag isn't enough by itself: the next entry must also load and be marked as voice
    // 2. `out` is written only when both hold.
    if (!(entry.flags & kEntryLaunchesVoice2) || entry.nextEntry == 0)
        return 0;
    ENTRYREC next;
    if (!LoadEntry(entry.nextEntry, &next) || !(next.flags & kEntryInVoice2))
        return 0;
    if (out)
        *out = next;
    return next.entryNumber;
}

int32_t VoiceTwoPartnerOfEntryNumber(int32_t entryNumber, ENTRYREC* out)
{
    ENTRYREC entry;
    if (entryNumber == 0 || !LoadEntry(entryNumber, &entry))
        return 0;
    return VoiceTwoPartner(entry, out);
}

int32_t PreviousVoiceOneEntry(int32_t entryNumber, ENTRYREC* out)
{
    ENTRYREC walk;
    // The start must itself be a voice-2 entry. From there the walk follows `prevEntry` over other
    // voice-2 entries until it meets one of voice 1.
    if (entryNumber == 0 || !LoadEntry(entryNumber, &walk) || !(walk.flags & kEntryInVoice2))
        return 0;
    // A damaged chain could lead back to an entry already passed: the walk
    // is bounded by a generous count rather than trusted.
    for (int32_t steps = 0; steps < 0x10000 && walk.prevEntry != 0; ++steps) {
        if (!LoadEntry(walk.prevEntry, &walk))
            return 0;
        if (!(walk.flags & kEntryInVoice2)) {
            if (out)
                *out = walk;
            return walk.entryNumber;
        }
    }
    return 0;
}

namespace {

// The neighbouring measure's frame range in the current layer: incident 0 of
// its frame record, or incident 1 past a pickup's start-offset header.
bool TtLoadNeighbourRange(int16_t staff, int16_t measure, FrameRecord* range)
{
    // The caller passes measure + 1 or measure - 1 without a check of its own, so steps past
    // either end of the piece have to be caught here.
    if (!IsValidMeasure(measure))
        return false;
    GFHOLD holder;
    if (!holder.Load(uint16_t(staff), uint16_t(measure)))
        return false;
    const int16_t layer = GetCurrentLayer();
    // The layer indexes `frames`, so its range is tested before the element is read. A frame
    // number of 0 means that the layer has no frame in this measure.
    if (layer < 0 || layer >= kFrameHolderLayers || holder.frames[layer] == 0)
        return false;
    const uint16_t frameId = uint16_t(holder.frames[layer]);
    int16_t count = 0;
    if (!LoadFrameRecord(range, frameId, 0, &count))
        return false;
    // In a header record `firstEntry` holds a start offset instead of an entry number, so the
    // entry range has to come from the next incident.
    if (range->IsHeader() && !LoadFrameRecord(range, frameId, 1, &count))
        return false;
    return true;
}

// How the neighbour's notes are searched: by pitch value while both keys
// agree, else by the MIDI key the frame note sounds.
struct TtPartnerSearch {
    // The pointers are borrowed: the entry and both keys must outlive the search.
    const TENTRY* entry = nullptr;
    const KeySpec* ownKey = nullptr;
    const KeySpec* otherKey = nullptr;
    bool sameKey = true;
    int16_t interval = 0;
    bool chromatic = false;

    ENOTE* Find(ENTRYREC& stored, const ENOTE& note, int16_t pitch) const
    {
        // A pitch value is comparable only under one key. When the keys differ, the frame note is
        // turned into its MIDI key under its own key, and the stored note is looked up by that
        // under the neighbour's key.
        if (sameKey)
            return const_cast<ENOTE*>(stored.FindNoteByKeyValue(pitch, otherKey, interval, chromatic));
        const int16_t midiKey = NoteToMidiKey(ownKey, note, PitchContext(ownKey, *entry));
        // The note found belongs to `stored`, which the caller holds as a writable record, so
        // dropping const is allowed. The caller changes the note through this pointer and then
        // saves the record.
        return const_cast<ENOTE*>(stored.FindNoteByMidiKey(midiKey, otherKey, interval, chromatic));
    }
};

}  // namespace

// Copies the entry's present tie state and flips nothing itself, so it has to run after the
// entry's own flags were toggled. A true result means that the neighbouring frame exists, even if
// no note in it matched.
bool ToggleTieAcrossBarline(const TENTRY* entry, int16_t staff, int16_t measure, int16_t pitch, int16_t direction)
{
    if (!entry)
        return false;
    KeySpecHolder ownKey;
    const int16_t ownCode = GetKeyAtStaffMeas(staff, measure, TransposedDisplay);
    ownKey.Reset(uint16_t(ownCode));
    const int16_t neighbour = int16_t(direction > 0 ? measure + 1 : measure - 1);
    FrameRecord range;
    if (!TtLoadNeighbourRange(staff, neighbour, &range))
        return false;
    KeySpecHolder otherKey;
    TtPartnerSearch search;
    int16_t shift = 0;
    int16_t chromatic = 0;
    const int16_t otherCode = GetKeyAtStaffMeas(staff, neighbour, TransposedDisplay, &shift, nullptr, nullptr,
                                                &chromatic);
    otherKey.Reset(uint16_t(otherCode));
    search.entry = entry;
    search.ownKey = ownKey.keySpec;
    search.otherKey = otherKey.keySpec;
    // Key codes are compared as the two measures give them, and equal codes let the search work
    // with plain pitch values.
    search.sameKey = ownCode == otherCode;
    // Only a chromatic display transposition is carried in the form the
    // stored-note searches take; a diatonic one moves steps, not semitones.
    search.chromatic = chromatic != 0;
    // A shift of 3 is passed on as 3 when the display transposition is chromatic and as 0 when it
    // is not.
    search.interval = search.chromatic ? shift : 0;

    // The stored neighbours a note may reach: forward the first entry and
    // the voice-2 entry it launches, backward the nearest voice-1 entry and
    // the last entry itself.
    ENTRYREC primary;
    ENTRYREC secondary;
    bool havePrimary = false;
    bool haveSecondary = false;
    if (direction > 0) {
        // Going forward, the voice-2 entry is reached only through the first entry, so without a
        // primary there is no secondary.
        havePrimary = range.firstEntry != 0 && LoadEntry(range.firstEntry, &primary);
        haveSecondary = havePrimary && VoiceTwoPartner(primary, &secondary) != 0;
    } else {
        ENTRYREC last;
        if (range.lastEntry != 0 && LoadEntry(range.lastEntry, &last)) {
            // When the frame ends in voice 2, the last entry is the secondary and a voice-1 entry
            // before it is the primary. The secondary stays usable even if no such voice-1 entry
            // is found.
            if (last.flags & kEntryInVoice2) {
                havePrimary = PreviousVoiceOneEntry(last.entryNumber, &primary) != 0;
                secondary = last;
                haveSecondary = true;
            } else {
                primary = last;
                havePrimary = true;
            }
        }
    }
    bool primaryChanged = false;
    bool secondaryChanged = false;
    // Forward, the neighbour holds the tie's end, which follows the start in this entry; backward,
    // it holds the start, which follows this entry's end.
    const auto carry = [direction](const ENOTE& note, ENOTE* partner) {
        if (direction > 0)
            SetTieEndFromStart(&note, partner);
        else
            SetTieStartFromEnd(&note, partner);
    };

    const int16_t index = TtFindPitchIndex(*entry, pitch, ownKey.keySpec);
    if (index >= 0) {
        if (havePrimary) {
            if (ENOTE* partner = search.Find(primary, entry->notes[index], pitch)) {
                carry(entry->notes[index], partner);
                primaryChanged = true;
            }
        }
    } else if (entry->flags & kEntryIsNote) {
        // No note has the pitch, so the whole chord is carried. Each note tries the primary entry
        // first and the secondary only if the primary lacks its pitch, so one chord can change
        // both records.
        for (int16_t i = 0; i < entry->noteCount && i < kMaxEntryNotes; ++i) {
            const ENOTE& note = entry->notes[i];
            const int16_t value = TtPitchValue(note, ownKey.keySpec, *entry);
            ENOTE* partner = havePrimary ? search.Find(primary, note, value) : nullptr;
            if (partner) {
                carry(note, partner);
                primaryChanged = true;
            } else if (haveSecondary && (partner = search.Find(secondary, note, value)) != nullptr) {
                carry(note, partner);
                secondaryChanged = true;
            }
        }
    }
    // Saving waits until all notes are carried, so each record is written at most once and an
    // unchanged one is not written.
    if (primaryChanged)
        SaveEntry(&primary);
    if (secondaryChanged)
        SaveEntry(&secondary);
    return true;
}

bool TGRAF::ToggleTie(int32_t index, int16_t direction, int16_t pitch, const KeySpec* keySpec, int16_t staff,
                      int16_t measure)
{
    TENTRY* entry = GetEntry(index);
    if (!entry)
        return false;
    const int32_t partnerIndex = direction > 0 ? NextEntryIndex(index) : PrevEntryIndex(index);
    // A negative index or one with bit 0x8000 set means there is no neighbour, and must not reach
    // GetEntry.
    TENTRY* partner = (partnerIndex & 0x8000) || partnerIndex < 0 ? nullptr : GetEntry(partnerIndex);
    const int32_t result = ToggleTieBetweenEntries(entry, partner, pitch, keySpec, direction, staff);
    const bool last = NextValidEntryIndex(index) < 0;
    const bool first = PrevValidEntryIndex(index) < 0;
    // A lone start is carried on only from the last valid entry, and a lone end only from the
    // first. Elsewhere in the frame a flag without a partner stays within the entry.
    if ((result == kTieToggledStart && last) || (result == kTieToggledEnd && first))
        ToggleTieAcrossBarline(entry, staff, measure, pitch, direction);
    return result != kTieToggledNothing;
}
