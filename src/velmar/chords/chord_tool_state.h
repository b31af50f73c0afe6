// The chord tool's state that other chord code reads and steers: the input
// mode, MIDI chord input, the chord cursor (staff, measure, position), the
// chord being edited at the cursor, chord creation there and the cursor
// steps. UI thread only.
//
// Least form: the tool's handlers, the entry field and the baseline window
// are not built yet. The cursor steps by measure; a step by entry or
// through stacked chords only forgets the edited chord (a new one is made at
// the cursor next). Creation stores the chord at the cursor without
// stacking, snapping or respacing.
#pragma once

#include <cstdint>

struct ChordAssign;

constexpr int32_t kCreateChordUndoId = 5239;
constexpr int32_t kReplaceChordUndoId = 5247;

// 0 typed entry; 2, 3, 4 the other modes. A stored 1 reads as 0 and turns
// MIDI chord input on.
int32_t GetChordInputMode();
void SetChordInputMode(int32_t mode);
bool GetMidiChordInput();
// Switching it off ends any listening first.
void SetMidiChordInput(bool on);

int16_t GetChordCursorStaff();
void SetChordCursorStaff(int16_t staff);
int16_t GetChordCursorMeasure();
void SetChordCursorMeasure(int16_t measure, bool scroll);
int32_t GetChordCursorPosition();
void SetChordCursorPosition(int32_t position);
// The index of the chord edited at the cursor; -1 for a new chord.
int16_t GetChordEntryIndex();
void SetChordEntryIndex(int16_t index);
// The line offset the baseline window gives new chords (VVPU).
int32_t GetChordLineOffset();
void SetChordLineOffset(int32_t offset);

// Creates `chord` at the cursor staff and measure at `position` in one
// undoable edit; its new index, or -1. `respaceResult` (when given) gets
// the respacing flags (0: nothing moved).
int16_t CreateChordAtCursor(ChordAssign& chord, int32_t undoId, int32_t* respaceResult, int32_t position);
// Single-key navigation: the key equal to the base key acts as Up; a key
// above steps forward, below backward; by measure when they lie 12 or more
// apart, else by entry.
void StepChordCursorByKey(int16_t playedKey, int16_t baseKey);
// The step after a chord was entered from the keyboard.
void StepChordCursorOn();
// Shows the cursor and the edited chord again.
void RefreshChordTool();
