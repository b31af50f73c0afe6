// MIDI chord input: while the chord tool's cursor stands on a staff, chords
// played on a MIDI keyboard are collected from the driver's input queue on
// a 50 ms timer of the music view, recognised (chord analysis) and entered
// at the cursor, or they replace the chord being edited there. A single key
// steers the cursor instead. Listening holds the mouse capture for the
// music view, MIDI input and a copy of the key in effect at the cursor.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class KeySpec;
struct ChordAssign;
struct IMTRACKER;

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

// ---- The chord cursor's handle ----
// The one selection item that marks the chord cursor: item kind 3, record
// tag 125 and a device point. (Selection items in general are not held here
// yet; this is the chord cursor's own.)
struct ChordCursorHandleItem {
    int16_t itemKind = 0;
    uint16_t recordTag = 0;
    POINT point{0, 0};
};
constexpr int16_t kChordCursorItemKind = 3;
constexpr uint16_t kChordCursorRecordTag = 125;

const ChordCursorHandleItem& GetChordCursorHandle();
// Cleared, then kind 3, tag 125, x = the click's x less the graphics
// state's horizontal displacement, y = ChordBaselineDeviceY.
void SetChordCursorHandle(POINT click, const IMTRACKER& tracker);
// The device y of the chord baseline in the tracker's staff: halfway
// between the tracker's top and middle, less the baseline total (tag 1010)
// and the tool's line offset converted at the tracker's scale.
int32_t ChordBaselineDeviceY(const IMTRACKER& tracker);
// The handle follows the click; in input mode 0 the position, the tracker's
// staff and measure become the cursor and listening starts in `key`.
void PlaceChordCursor(POINT click, const KeySpec& key, int32_t position, const IMTRACKER& tracker,
                      int32_t measureArgument);
