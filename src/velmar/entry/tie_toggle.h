// Tying and untying one note (or every note) of an entry being edited: the
// note is tied to the note of the same pitch in the next (or previous) entry
// of its voice, and the tie continues into the neighbouring measure when the
// entry is the last (or first) of its frame.
#pragma once

#include <cstdint>

class KeySpec;
class TENTRY;
struct ENOTE;
struct ENTRYREC;

// A pitch value no note sits at: the toggles then handle every note.
constexpr int16_t kNoPitchValue = INT16_MIN;

// Results of ToggleTieBetweenEntries.
enum : int32_t {
    kTieToggledNothing = 0,
    kTieToggledStart = 1,  // only tie starts of the entry flipped: the partner is beyond the frame
    kTieToggledEnd = 2,    // only tie ends of the entry flipped
    kTieToggledPair = 3,   // both sides of a tie inside the frame
};

// Flips the tie between the entry's note of the pitch value (the value
// ConvertNoteWithPitchContext gives in the key) and the partner's note of
// the same value; without such a note every note of the entry is handled.
// Direction 1 forward (the entry starts the tie), -1 backward. A tie that
// goes off loses its drawn report, so the mouse no longer finds it.
int32_t ToggleTieBetweenEntries(TENTRY* entry, TENTRY* partner, int16_t pitch, const KeySpec* keySpec,
                                int16_t direction, int16_t staff);
// When the first note starts a tie, both flags go off; otherwise both on.
void ToggleTiePair(ENOTE* first, ENOTE* second);
// The partner's tie end follows the note's tie start, respectively the
// partner's tie start follows the note's tie end.
void SetTieEndFromStart(const ENOTE* note, ENOTE* partner);
void SetTieStartFromEnd(const ENOTE* note, ENOTE* partner);
// Carries the entry's tie state into the first (forward) or last (backward)
// stored entry of the neighbouring measure's frame in the current layer.
// False, nothing changed, when there is no such measure or frame.
bool ToggleTieAcrossBarline(const TENTRY* entry, int16_t staff, int16_t measure, int16_t pitch, int16_t direction);

// The voice-2 entry a stored entry launches (copied to `out` when given);
// 0 when none.
int32_t VoiceTwoPartner(const ENTRYREC& entry, ENTRYREC* out);
int32_t VoiceTwoPartnerOfEntryNumber(int32_t entryNumber, ENTRYREC* out);
// For a stored voice-2 entry, the nearest earlier entry of voice 1 (copied to
// `out` when given); 0 for a voice-1 entry or when the chain ends first.
int32_t PreviousVoiceOneEntry(int32_t entryNumber, ENTRYREC* out);
