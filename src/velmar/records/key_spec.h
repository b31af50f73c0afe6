// KeySpec: the key in effect, expanded into the two tables that pitch work
// and key-signature drawing need: which chromatic step of the octave is which
// scale step of the key (and how the others are spelled), and which
// accidentals the signature writes, in which order, at which octave per clef.
//
// Standard keys (formats 0 and 1 with at most seven sharps or flats) share
// static tables and read no records; every other key is built from the key
// format records of the current document (velmar/records/key_format.h) and
// owns its tables.
//
// A KeySpec is built from a key code, or for a staff in a measure: the key
// in effect there (GetKeyAtStaffMeas) takes the staff's independent key
// signature and, on request, its transposition into account. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/records/key_format.h"

struct ENOTE;
struct MSPEC;
struct StaffSpec;
class PitchContext;
namespace Tutorix {
class CharString;
}

// Chromatic-table words.
constexpr uint32_t kKeyStepFlag = 0x80000000u;       // the pitch class is a scale step (bits 0-11)
constexpr uint32_t kKeyStepOctaveUp = 0x40000000u;   // that step's note lies an octave above its letter
constexpr uint32_t kKeyStepOctaveDown = 0x20000000u; // ... an octave below
constexpr uint32_t kKeySpelledFromAbove = 0x04000000u;
constexpr uint32_t kKeyLoweredNatural = 0x08000000u;
constexpr uint32_t kKeyStepMask = 0x0FFFu;

class KeySpec {
public:
    explicit KeySpec(uint16_t keyCode = 0);
    // The key in effect for the staff in the measure, untransposed; the given
    // staff spec is used instead of the staff's own at the measure.
    KeySpec(int16_t staff, int16_t measure);
    KeySpec(int16_t staff, int16_t measure, const StaffSpec* staffSpec);
    KeySpec(const KeySpec& other);
    KeySpec& operator=(const KeySpec& other);
    ~KeySpec();

    // Copy construction's work: shared tables are shared, owned ones copied.
    void Assign(const KeySpec& other);
    // Assignment's work: nothing for self; frees its own tables first.
    void CopyFrom(const KeySpec& other);

    bool operator==(const KeySpec& other) const;
    bool operator!=(const KeySpec& other) const { return !(*this == other); }

    // Rebuilds the tables for the code unless it is unchanged (and not
    // forced); answers the previous code.
    uint16_t SetKey(uint16_t code, bool force);
    void Rebuild() { SetKey(uint16_t(keyCode), true); }
    // SetKey (not forced) of the key GetKeyAtStaffMeas answers, which is
    // returned; the outputs are GetKeyAtStaffMeas's.
    uint16_t LoadForStaffMeas(int16_t staff, int16_t measure, bool applyTransposition = false,
                              int16_t* displacementShift = nullptr, const MSPEC* mspec = nullptr,
                              const StaffSpec* staffSpec = nullptr, int16_t* chromaticFlag = nullptr);

    // The format's high byte for linear keys, -1 for nonlinear ones.
    int16_t GetMode() const;
    bool IsStandardKey() const;

    // The alteration the signature gives a scale step (0 = natural).
    int16_t FindTableEntryValue(int16_t step) const;
    // The same for a displacement from the tonic (any octave): what a note of
    // that step sounds with when its stored alteration is 0.
    int16_t GetStepAlteration(int16_t displacement) const;
    // MIDI key of a scale step counted from C of octave 0.
    int16_t DisplacementToMidiKey(int32_t stepFromC) const;
    // MIDI key of a stored pitch: displacement from the tonic and alteration.
    int16_t StepToMidiKey(int16_t displacement, int16_t alteration) const;
    // Displacement from the tonic (and its alteration) of a MIDI key, in the
    // key's preferred spelling.
    int16_t MidiKeyToDisplacement(int16_t midiKey, int16_t* alteration) const;
    // Pitch class of a displacement's step; -1 when the key has none.
    int16_t StepToChromaticIndex(int16_t displacement) const;

    // The note's alteration counted from its natural letter: what the
    // signature gives its step plus the note's own alteration.
    int16_t GetNoteAlteration(const ENOTE& note, const PitchContext& context) const;
    // Zeroes `count` keys, then converts the notes in order (NoteToMidiKey)
    // while each is a note in use.
    void NotesToMidiKeys(const ENOTE* notes, int32_t count, const PitchContext& context, int32_t mapIndex,
                         int32_t entryNumber, int16_t* keys) const;

    // The key's name appended to `out` ("C minor", or "Cm" in the short
    // form); nothing more once the tonic names no letter.
    void GetKeyName(Tutorix::CharString& out, bool shortForm) const;
    // Appends the name of a step with an alteration ("F sharp", "F#");
    // false, with the unknown-key text appended, when the step names no
    // letter A to G.
    bool AppendTonicName(int16_t step, int16_t alteration, Tutorix::CharString& out, bool shortForm) const;

    // Accidental row `index` (0 the wrap row, 1 to accidentalCount the
    // signature's accidentals); null outside the table.
    const KeySigAccidental* GetAccidentalRow(int32_t index) const;
    int16_t GetAccidentalRowCount() const { return accidentalRowCount; }

    // Fields, in their order.
    int16_t keyCode;
    uint32_t* chromaticTable;  // chromaticSteps words
    int16_t diatonicSteps;
    int16_t chromaticSteps;
    uint16_t tonicStep;
    KeyFormatAttrs keyAttrs;
    KeySigAccidental* accidentalTable;
    int16_t accidentalCount;
    uint8_t tablesShared;  // 1: the static standard tables

private:
    void Clear();
    void FreeTables();
    void BuildStandard(uint16_t format, int16_t count);
    void BuildGeneral(uint16_t format, int16_t count, bool linear);

    int16_t accidentalRowCount;  // rows in accidentalTable
};

// A shared KeySpec of key code 0, built on first use.
const KeySpec& GetEmptyKeySpec();

// While one lives, SetKey keeps each key it builds and answers a later call
// for the same code in the same document and part with a copy of what it
// kept, reading no record: for a long run of work that builds the same few
// keys again and again (an import writing measure after measure) and
// changes no key format record while it runs. Scopes nest; the kept keys
// go when the outermost ends.
class KeyBuildsKept {
public:
    KeyBuildsKept();
    ~KeyBuildsKept();
    KeyBuildsKept(const KeyBuildsKept&) = delete;
    KeyBuildsKept& operator=(const KeyBuildsKept&) = delete;

    // Drops what the scopes kept, for a step inside one that may change a
    // key format record (a dialog in which the user picks or edits keys).
    static void Forget();
};

// The key code in effect for a staff in a measure. Staff 0 (without a staff
// spec) is the measure itself: its key, no shift. Otherwise, from the given
// staff spec or the staff's own at the measure: 0 on a percussion staff or
// one that shows no key signature; the staff's independent key when it may
// have one and the measure holds one; else the measure's key (from the given
// MSPEC or the measure's; 0 when it does not load). With applyTransposition,
// while the score is shown transposed, a transposing staff's key is
// transposed by its transposition word; `displacementShift` then gets what
// the staff's displacements gain in the transposed key (a chromatic
// transposition gives its steps and alteration and sets `chromaticFlag`).
// Either output may be null; both start at 0.
int16_t GetKeyAtStaffMeas(int16_t staff, int16_t measure, bool applyTransposition = false,
                          int16_t* displacementShift = nullptr, const MSPEC* mspec = nullptr,
                          const StaffSpec* staffSpec = nullptr, int16_t* chromaticFlag = nullptr);
