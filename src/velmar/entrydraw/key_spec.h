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
// This is the least form the key formats and the key-signature glyphs need:
// building from a key code, copying, comparing and the pitch conversions.
// The key of a staff in a measure (LoadForStaffMeas, GetKeyAtStaffMeas with
// independent keys and transposition), key names and the note conversions
// through pitch contexts wait for the staff specs and the entry drawing they
// read. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/records/key_format.h"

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

    // The format's high byte for linear keys, -1 for nonlinear ones.
    int16_t GetMode() const;
    bool IsStandardKey() const;

    // The alteration the signature gives a scale step (0 = natural).
    int16_t FindTableEntryValue(int16_t step) const;
    // MIDI key of a scale step counted from C of octave 0.
    int16_t DisplacementToMidiKey(int32_t stepFromC) const;
    // MIDI key of a stored pitch: displacement from the tonic and alteration.
    int16_t StepToMidiKey(int16_t displacement, int16_t alteration) const;
    // Displacement from the tonic (and its alteration) of a MIDI key, in the
    // key's preferred spelling.
    int16_t MidiKeyToDisplacement(int16_t midiKey, int16_t* alteration) const;
    // Pitch class of a displacement's step; -1 when the key has none.
    int16_t StepToChromaticIndex(int16_t displacement) const;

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
