// MIDI chord input: while the chord tool's cursor stands on a staff, chords
// played on a MIDI keyboard are collected from the driver's input queue on
// a 50 ms timer of the music view, recognised (chord analysis) and entered
// at the cursor, or they replace the chord being edited there. A single key
// steers the cursor instead. Listening holds the mouse capture for the
// music view, MIDI input and a copy of the key in effect at the cursor.
// UI thread only.
#pragma once

#include <cstdint>

class KeySpec;
struct ChordAssign;

constexpr uintptr_t kChordListenTimer = 50;
constexpr unsigned kChordListenPeriod = 50;
constexpr int16_t kChordListenPackets = 128;
// Redraw hints after a recognised chord and after an abandoned one.
constexpr uint32_t kChordEnteredViewsHint = 4104;
constexpr uint32_t kChordAbandonedViewsHint = 8;

// Starts listening with the key in effect at the position (only with MIDI
// chord input on).
void StartChordListening(int16_t staff, int16_t measure, int32_t position);
// Starts listening in `key`: nothing with MIDI chord input off, in an input
// mode other than 0, or while listening. Opens MIDI input (its failure was
// reported there), resets the collected keys, takes the mouse capture for
// the music view and starts its timer 50 (failure: listening stops again
// and engine error -177 is reported); keeps a copy of the key.
void StartListeningInKey(const KeySpec& key);
// While listening: copies the kept key into `key`, stops, and answers true.
bool TakeListeningKeySpec(KeySpec& key);

bool IsChordListening();
// Gives the capture back, kills timer 50, frees the kept key and closes MIDI
// input (each only when this listening took it).
void StopChordListening();
void StopChordListeningIfActive();

void KeepListeningKeySpec(const KeySpec& key);
void FreeListeningKeySpec();
// The kept key; null when none.
const KeySpec* GetListeningKeySpec();

// Timer 50: while listening with a kept key, ProcessListenedKeys on a copy.
void ChordListenTick();
// A complete chord is recognised and the collected keys reset.
void ProcessListenedKeys(const KeySpec& key);
// Reads the waiting packets into the collected keys; true when the chord is
// complete (64 keys, a controller or pitch bend, or held longer than a
// quarter of the driver's time resolution).
bool ReadListenedKeys();
void RecogniseListenedChord(const KeySpec& key);

// After the chord tool made a chord: redraws by the respacing flags and
// steps on to the new chord.
void FinishChordCreation(const ChordAssign& chord, int32_t resultFlags, int32_t measureWord, int16_t index);
