// Small services several passes share: the one source of randomness, white
// and black key arithmetic, spelling a key in the key signature in force,
// tempo conversions of the document's tempo records, the marks a pass leaves
// in the document's entry frames, the string-harmonics pass, and the
// byte-order routines of the preference-set file.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "kinetica/model/interpretation_model.h"
#include "kinetica/settings/playback_styles.h"

namespace kinetica {

// The one pseudo-random source of the library: uniform integers 0-32767.
// Never seeded by the library; tests install a fixed sequence.
constexpr int32_t kRandomMax = 32767;
using RandomSource = std::function<int32_t()>;
// Installs `source` (an empty function restores the standard generator).
void SetRandomSource(RandomSource source);
int32_t NextRandom();
// 0..x for x > 0, x..-x otherwise (0 for x = 0).
float RandomOffset(float x);

bool IsWhiteKey(int32_t key);
// The alteration (-1, 0 or +1) the key signature `keyCode` gives to the
// scale step `step`, counted from the key's tonic.
int32_t KeySignatureAlteration(int32_t step, int16_t keyCode);
// The black keys passed going from `from` to `to` (negative downwards;
// never 0).
int16_t BlackKeysBetween(int32_t from, int32_t to);

// The MIDI key of a step and alteration in a key, as the host computes it.
int16_t KeyOfStep(int16_t step, int16_t alteration, int16_t keyCode);
// Step and alteration `halfTones` away from note `note`, spelled with sharps
// in the note's key.
void SpellKeyAway(int32_t note, int32_t halfTones, int16_t& step, int16_t& alteration);
// The step of the n-th black key above (n > 0) or below (n < 0) the note.
void NthBlackKeyStep(int32_t note, int32_t n, int16_t& step, int16_t& alteration);

// Marks left on a note's entry in the document (modes of MarkNoteInFrame).
constexpr int32_t kFrameNoteReplaced = 1;
constexpr int32_t kFrameEntrySilenced = -1;
void MarkNoteInFrame(int32_t note, int32_t mode);
void SetNoteFrameFlags(int32_t note, uint32_t mask, bool clear);

// Whether the note's custom notehead is one of the harmonic shapes.
bool HasHarmonicNotehead(int32_t note);
// Sounds harmonics on string and harp staves (`styleOptions`: the option
// bits of the style in effect).
void StringHarmonicsPass(uint32_t styleOptions);

// The working values an ornament's speed starts from (notes per minute)
// and the preference set's humanising of rolls and trills.
struct OrnamentSpeeds {
    int32_t trillSpeed = 0;
    int32_t tremoloSpeed = 0;
    bool humanise = false;
};
// Notes per minute of an ornament on the note, played by `staff`.
int32_t OrnamentSpeedForNote(int32_t note, const StaffPlaybackAttributes& staff, const OrnamentSpeeds& speeds);

// The record of a run of accompaniment notes: its notes, the bounds and
// unit of its figure, two counts, and the two densities the test leaves.
struct AccompanimentRun {
    int32_t firstNote = 0;
    int32_t lastNote = 0;
    int32_t upperBound = 0;
    int32_t lowerBound = 0;
    int16_t unit = 0;
    int16_t count1 = 0;
    int16_t count2 = 0;
    float density1 = 0;
    float density2 = 0;
};
bool IsAccompanimentRun(AccompanimentRun& run);

// How measure `measure` ends for the final-bar pass: 0 a final bar, -1
// none (or no measure record), or the repeat count or jump target its
// repeats give; `force` 1 treats its backward repeat as the last.
int16_t MeasureEndKind(int16_t measure, int16_t force);

// The document's tempo record ('otAC').
struct TempoRecord {
    int32_t eldur = 0;
    int32_t ratio = 0;
    int16_t unit = 0;
    uint16_t flag = 0;
};
static_assert(sizeof(TempoRecord) == 12);
// The tempo of a record in eighth notes per minute.
int32_t TempoOfRecord(const TempoRecord& record, int16_t measure);
// The tempo the document starts with, from its tempo options.
TempoEvent StartingTempoEvent();

// Whether two marks differ in any field.
bool RecordsDiffer54(const MarkEvent& a, const MarkEvent& b);

// Byte order.
void Swap16(uint16_t& value);
void SwapWordHalves32(uint32_t& value);
void Reverse32(uint32_t& value);
void Swap16Run(uint8_t* buffer, int32_t from, int32_t to);
double WeightedByteSum(const uint8_t* buffer, int32_t count);
// A byte buffer with the weighted sum of its bytes and two words of its
// user (-1 until set).
struct WeightedBuffer {
    std::vector<uint8_t> bytes;
    double sum = 0;
    int32_t word1 = -1;
    int32_t word2 = -1;

    int32_t Length() const { return int32_t(bytes.size()); }
    // A zero-filled buffer of `length` bytes (none for a negative length).
    void ResizeBuffer(int32_t length);
    // Keeps and returns the weighted sum of the bytes.
    double UpdateSum();
};

}  // namespace kinetica
