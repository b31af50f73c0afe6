// Keeping chord symbols in step with a key change: their roots and basses
// are key-relative, so a change of key that moves or respells the notes
// moves or respells them too.
#pragma once

#include <cstdint>

#include "velmar/records/enote.h"

class KeySpec;
struct ChordAssign;

// Every chord of the staff measure, by index from 0 while one loads (below
// 0x7FFF), brought to the new key for the key-change mode and saved; the
// number of chords visited.
int16_t TransposeChordSymbols(int16_t staff, int16_t measure, int32_t mode, const KeySpec& newKey,
                              const KeySpec& oldKey);
// Mode 2 moves root and bass by the distance between the tonics, keeping
// their sound where both keys are standard keys of one mode; mode 5 (and
// mode 2 otherwise) respells their sounding keys in the new key; every mode
// stores the degrees reduced to one octave.
void TransposeChordAssign(ChordAssign& chord, int32_t mode, const KeySpec& newKey, const KeySpec& oldKey);

// Root and bass as notes: pitch word from degree and alteration, note word 0.
void ChordAssignToNotes(const ChordAssign& chord, ENOTE* root, ENOTE* bass);
// Each note's displacement, reduced to one octave of the key, and its
// alteration written into the chord's root and bass words.
void StoreChordRootAndBass(const KeySpec& keySpec, const ENOTE& root, const ENOTE& bass, ChordAssign& chord);
// The MIDI key moved by octaves into [base, base + one octave) of the key.
int16_t NormalizeMidiKeyToOctave(const KeySpec& keySpec, int16_t midiKey);
// The key's spelling of a MIDI key, through its key table.
void RespellMidiKeyInKey(const KeySpec& keySpec, int16_t midiKey, ENOTE* out);
