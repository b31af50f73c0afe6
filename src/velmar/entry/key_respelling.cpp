// Respelling the notes of a frame for a key while keeping their sound, in
// two passes: every note first becomes its MIDI key with a hint of how it
// was altered, then each is spelled in the target key from key and hint.
#include "velmar/entry/key_respelling.h"

#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/note_keys.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/pitch_words.h"

namespace {

constexpr uint32_t kRespellKeptBits = 0x72000000;
constexpr uint32_t kChromaticIsStep = 0x80000000;
constexpr uint32_t kChromaticOctaveAbove = 0x40000000;
constexpr uint32_t kChromaticOctaveBelow = 0x20000000;
constexpr uint32_t kChromaticStepMask = 0x00000FFF;
constexpr uint32_t kChromaticPrefersAbove = 0x04000000;
constexpr uint32_t kRespellAccidentalShown = 0x01000000;
constexpr int16_t kRespellStepsPerOctave = 7;

int16_t RespellOctaveSize(const KeySpec& key)
{
    // The fallback of 12 also keeps the divisor above zero in the octave split.
    return key.chromaticSteps > 0 ? key.chromaticSteps : int16_t(12);
}

bool RespellIsStep(const KeySpec& key, int16_t pitchClass)
{
    return key.chromaticTable && (key.chromaticTable[pitchClass] & kChromaticIsStep);
}

// Floor division of a MIDI key's distance from the key's base into octave
// and pitch class.
void RespellSplitKey(const KeySpec& key, int16_t midiKey, int16_t* octave, int16_t* pitchClass)
{
    const int16_t size = RespellOctaveSize(key);
    const int32_t b = int32_t(midiKey) - key.keyAttrs.baseMidiKey;
    int32_t o = b / size;
    int32_t pc = b % size;
    // C++ division rounds toward zero. With base 60 and 12 steps, key 59 gives octave 0 and
    // remainder -1, corrected here to octave -1 and pitch class 11.
    if (pc < 0) {
        pc += size;
        --o;
    }
    *octave = int16_t(o);
    *pitchClass = int16_t(pc);
}

// The note's hint; a pitch class outside the key left without one is
// spelled the way the key's chromatic table prefers, so that it keeps its
// sound rather than falling onto step 0.
uint32_t RespellHintOf(const ENOTE& note, const KeySpec& key)
{
    const uint32_t hint = note.noteWord & (kRespellNeedsAlteration | kRespellLoweredAbove);
    // The lowered-above bit counts only together with the needs-alteration bit; alone it is
    // ignored and the table decides.
    if (hint & kRespellNeedsAlteration)
        return hint;
    int16_t octave = 0;
    int16_t pc = 0;
    RespellSplitKey(key, int16_t(note.pitchWord), &octave, &pc);
    if (!key.chromaticTable || RespellIsStep(key, pc))
        return 0;
    return (key.chromaticTable[pc] & kChromaticPrefersAbove) ? (kRespellNeedsAlteration | kRespellLoweredAbove)
                                                             : kRespellNeedsAlteration;
}

// Pass over the valid note entries, up to the first entry not in the frame.
template <typename Visit>
void RespellEachNoteEntry(LTGRAF& frame, Visit visit)
{
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        TENTRY& entry = *frame.GetEntry(i);
        if (!(entry.flags & kEntryValid))
            break;
        if (entry.flags & kEntryIsNote)
            visit(entry);
    }
}

}  // namespace

// After this call the pitch word holds a MIDI key and no longer a spelled pitch, so the note must
// go through RespellNoteForKey before other code reads it as one.
void ENOTE::RespellInKey(const KeySpec* keySpec, const PitchContext& context)
{
    noteWord = (noteWord & kRespellKeptBits) | kNoteInUse;
    int16_t alteration = 0;
    // The alteration has to be read before the next line overwrites the spelling it comes from. A
    // negative one is remembered as a lowered step above, a positive one as a raised step below.
    ConvertNoteWithPitchContext(*this, context, &alteration);
    pitchWord = uint16_t(NoteToMidiKey(keySpec, *this, context));
    if (alteration != 0)
        noteWord |= alteration < 0 ? (kRespellNeedsAlteration | kRespellLoweredAbove) : kRespellNeedsAlteration;
}

// Turns key and hint into a step number that runs on through the octaves, 7 to each. With base 60
// and 12 steps, key 71 hinted as a lowered step above moves from pitch class 11 to 0 of the next
// octave; if that class holds step 0, the result is 7.
int16_t RespellStepOfMidiKey(const ENOTE& note, const KeySpec& key)
{
    const int16_t size = RespellOctaveSize(key);
    int16_t octave = 0;
    int16_t pc = 0;
    RespellSplitKey(key, int16_t(note.pitchWord), &octave, &pc);
    const uint32_t hint = RespellHintOf(note, key);
    if (hint & kRespellNeedsAlteration) {
        const bool upward = hint & kRespellLoweredAbove;
        // A damaged format without steps must not hold the search forever.
        for (int16_t tries = 0; tries < size; ++tries) {
            if (upward) {
                if (++pc >= size) {
                    pc = 0;
                    ++octave;
                }
            } else if (--pc < 0) {
                pc = int16_t(size - 1);
                --octave;
            }
            if (RespellIsStep(key, pc))
                break;
        }
    }
    // Also the way out for a key without a chromatic table, where no pitch class counts as a step.
    if (!RespellIsStep(key, pc))
        return 0;
    const uint32_t word = key.chromaticTable[pc];
    // Some pitch classes take their step from a neighbouring octave: step 6 in octave 0 with the
    // first mark gives 6 - 7 = -1.
    if (word & kChromaticOctaveAbove)
        --octave;
    if (word & kChromaticOctaveBelow)
        ++octave;
    return int16_t(int16_t(word & kChromaticStepMask) + octave * kRespellStepsPerOctave);
}

ENOTE RespellNoteForKey(ENOTE& note, const KeySpec& key)
{
    // The new word is built aside from the upper half only. The note itself must stay unchanged
    // until the end, because its key and hint bits are read again below.
    uint32_t word = note.noteWord & 0xFFFF0000;
    if (note.noteWord & kRespellShowAccidental)
        word |= kRespellAccidentalShown;
    word &= ~(kRespellShowAccidental | kRespellLoweredAbove | kRespellNeedsAlteration);

    // The percussion mode is shared state: it is off while the step is looked up, and the earlier
    // setting is put back at once.
    const bool percussion = SetPercussionStaffMode(false);
    const int16_t step = RespellStepOfMidiKey(note, key);
    SetPercussionStaffMode(percussion);
    const int16_t displacement = int16_t(step - int16_t(key.tonicStep) - key.keyAttrs.stepOffset);
    // The displacement sits above the low four bits, which are left for the alteration: 2 becomes
    // 0x20.
    uint16_t pitch = uint16_t(displacement * 16);
    const uint32_t hint = RespellHintOf(note, key);
    if (hint & kRespellNeedsAlteration) {
        const int16_t size = RespellOctaveSize(key);
        int16_t octave = 0;
        int16_t pc = 0;
        RespellSplitKey(key, int16_t(note.pitchWord), &octave, &pc);
        const bool upward = hint & kRespellLoweredAbove;
        const int16_t unit = key.keyAttrs.alterationUnit > 0 ? key.keyAttrs.alterationUnit : int16_t(1);
        int16_t count = 0;
        if (upward)
            pitch |= kPitchAlterationNegative;
        // Walks the same way as RespellStepOfMidiKey, so the alteration fits the step found there.
        // Each pitch class passed adds one unit: with a unit of 1, a step two classes away gives
        // 2.
        for (int16_t tries = 0; tries < size; ++tries) {
            // Adding the size before the remainder keeps the downward walk from going negative:
            // from 0 it goes to 11 when the size is 12.
            pc = upward ? int16_t((pc + 1) % size) : int16_t((pc + size - 1) % size);
            count = int16_t(count + unit);
            if (RespellIsStep(key, pc))
                break;
        }
        pitch |= uint16_t(count & kPitchAlterationSize);
    }
    ENOTE spelled{pitch, word};
    note.pitchWord = GetNotePitchWord(spelled, PitchContext());
    note.noteWord = word;
    return note;
}

// First pass. The context is built anew for each entry, since it depends on the entry as well as
// the key.
void LTGRAF::RespellNotesInKey(const KeySpec* keySpec)
{
    RespellEachNoteEntry(*this, [keySpec](TENTRY& entry) {
        const PitchContext context(keySpec, entry);
        for (int16_t n = 0; n < entry.noteCount && n < kMaxEntryNotes; ++n) {
            entry.ClearNoteEnharmonic(n, true);
            entry.notes[n].RespellInKey(keySpec, context);
        }
    });
}

// Second pass; it expects the MIDI keys and hints left by RespellNotesInKey and would misread
// pitch words that are still spelled. A null key stands for the empty key.
void LTGRAF::RespellNotesForKey(const KeySpec* keySpec)
{
    const KeySpec& key = keySpec ? *keySpec : GetEmptyKeySpec();
    RespellEachNoteEntry(*this, [&key](TENTRY& entry) {
        for (int16_t n = 0; n < entry.noteCount && n < kMaxEntryNotes; ++n)
            RespellNoteForKey(entry.notes[n], key);
    });
    // New spellings can reverse the staff order of a chord: key 60 as B sharp lies below key 59 as
    // C flat. Hence the sort comes after all notes are spelled.
    SortAllNotesForKey(keySpec);
}
