// The chord tool's state that other chord code reads and steers: the input
// mode, MIDI chord input, the chord cursor (staff, measure, position), the
// chord being edited at the cursor, the positioning baseline, chord creation
// with stacking and snapping, and the cursor steps by measure, by entry and
// through stacked chords. UI thread only.
#pragma once

#include <cstdint>
#include "resources/resource_ids.h"

struct ChordAssign;

constexpr int32_t kCreateChordUndoId = IDS_CREATE_CHORD_UNDO;
constexpr int32_t kNewChordUndoId = IDS_NEW_CHORD_UNDO;
constexpr int32_t kReplaceChordUndoId = IDS_REPLACE_CHORD_UNDO;
// Stacking steps of chords made at a position that holds one already (VVPU).
constexpr int32_t kChordStackStep = 48;
constexpr int32_t kFretboardStackStep = 120;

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
// With scroll the cursor staff's cell of the measure is redrawn (the music
// view has no scrolling to a measure yet).
void SetChordCursorMeasure(int16_t measure, bool scroll);
int32_t GetChordCursorPosition();
void SetChordCursorPosition(int32_t position);
// The index of the chord edited at the cursor; -1 for a new chord.
int16_t GetChordEntryIndex();
void SetChordEntryIndex(int16_t index);
// The line offset the baseline window gives new chords (VVPU).
int32_t GetChordLineOffset();
void SetChordLineOffset(int32_t offset);

// The baseline chord positions refer to: 1010 (chord baseline) or 1013
// (fretboard baseline). A stored 1013 reads as 1010 while fretboards are not
// shown; a new tag is stored only while the stored one is 1010 or 1013.
int16_t GetChordPositioningBaseline();
void SetChordPositioningBaseline(int16_t tag);
// The program option byte kept at index 297 (initially 1).
uint8_t GetChordToolOption297();
void SetChordToolOption297(uint8_t value);

// The first chord of the staff measure whose horzDav is the position; -1.
int16_t FindChordAtPosition(int16_t staff, int16_t measure, int32_t position);
// The line value raised by 48 (fretboard: 120) while some chord of the staff
// measure at the position has its lineadd (fbLineadd) equal to it.
int32_t StackChordOffset(int16_t staff, int16_t measure, int32_t position, int32_t value, bool fretboard);
// Creates `chord` at the position in one undoable edit: stacked over the
// chords already there, posadd 12, snapped to the grid when the staff
// measure has a tracker, respaced when automatic spacing is on. Its new
// index, or -1; `respaceResult` (may be null) gets the respacing flags.
int16_t CreateChordAt(int16_t staff, int16_t measure, int32_t position, ChordAssign& chord, int32_t lineValue,
                      int32_t undoId, int32_t* respaceResult);
// CreateChordAt at the cursor staff and measure with the baseline window's
// value.
int16_t CreateChordAtCursor(ChordAssign& chord, int32_t undoId, int32_t* respaceResult, int32_t position);

// Moves the cursor one step: by measure (to position 0; in page view the
// inner measures of a multimeasure rest are passed over), or by entry
// through the cell's attachment positions, into the neighbour measures at
// the ends. No step beyond the last measure or before measure 1: the measure
// is restored and the answer is -1. After a step the measure (scrolled to)
// and position are the cursor's; the answer is the chord found there or -1.
int16_t StepChordCursor(bool forward, int16_t* measure, int32_t* position, bool byMeasure);
// Single-key navigation: the key equal to the base key acts as Up; a key
// above steps forward, below backward; by measure when they lie 12 or more
// apart, else by entry; then the entry field reopens at the target.
void StepChordCursorByKey(int16_t playedKey, int16_t baseKey);
// The step after a chord was entered from the keyboard.
void StepChordCursorOn();
// Shows the cursor and the edited chord again.
void RefreshChordTool();
