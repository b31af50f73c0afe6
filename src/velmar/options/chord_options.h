// The document and program options of chord symbols and fretboards.
//
// Naming and drawing (option records 59, 58, 51 and 25, cmper -2): the naming
// scheme, simple spelling, the default alignment, the lifts of the chord
// accidental characters and the characters themselves.
//
// Fretboards and sizes (option record 55, incidences 1 and 2): the default
// fretboard style and fret instrument, a reserved flag, the fretboard and
// chord size percents, several items per string and the use of capos. Their
// setters either only change the value (while loading or setting defaults)
// or, with undo, wrap the change and the store of every document option in
// one undoable edit.
//
// Program options of the fretboard dialogs (indexes 301 to 305 of the program
// option array): plain values with a getter and a setter.
// UI thread only.
#pragma once

#include <cstdint>

// ---- Naming and drawing --------------------------------------------------
// 0 letters, 1 roman numerals, 2 scale numbers, 3 German names, 4 movable-do
// syllables, 5 letters with a natural on B, 6 letters with H, 7 numbers
// before their accidentals; other values read as 0.
extern int16_t chordStyle;
extern bool useSimpleChordSpelling;
extern int16_t defChordAlignment;  // not 0: symbols are centred on their position
// Vertical offsets (VVPU) of the chord accidental characters.
extern int16_t sharpLift;
extern int16_t flatLift;
extern int16_t naturalLift;
// The chord accidental characters, drawn in the chord accidental font.
extern uint16_t symChordNatural;
extern uint16_t symChordFlat;
extern uint16_t symChordSharp;
extern uint16_t symChordDflat;
extern uint16_t symChordDsharp;

// ---- Fretboard and size values (record 55) ---------------------------------
// Whether chord fretboards are shown at all (incidence 0, word 2; off by
// default); the chord menu toggles it.
bool GetShowFretboards();
void SetShowFretboards(bool on);
uint16_t GetDefaultFretStyleID();
void SetDefaultFretStyleID(uint16_t id, bool withUndo);
uint16_t GetDefaultFretInstrumentID();
void SetDefaultFretInstrumentID(uint16_t id, bool withUndo);
bool GetFretOptionReserved();
void SetFretOptionReserved(bool on, bool withUndo);
float GetFretboardPercent();
// Clamped (ClampPercent); a value within the single-precision epsilon of the
// stored one changes nothing and records no undo step.
void SetFretboardPercent(bool withUndo, float percent);
bool GetMultiItemsPerString();
void SetMultiItemsPerString(bool on, bool withUndo);
bool GetUseCapo();
void SetUseCapo(bool on, bool withUndo);
float GetChordPercent();
// Clamped; never recorded for undo.
void SetChordPercent(float percent);

// Above 1000 gives 1000, below 10 gives 10; otherwise two decimals kept,
// truncated towards zero.
float ClampPercent(float percent);

// ---- Program options of the fretboard dialogs ------------------------------
int16_t GetFretStylePreviewZoom();  // 301, percent
void SetFretStylePreviewZoom(int16_t zoom);
int16_t GetFretEditPreviewZoom();  // 302, percent
void SetFretEditPreviewZoom(int16_t zoom);
uint8_t GetFretEditOption303();
void SetFretEditOption303(uint8_t value);
int32_t GetFretEditOption304();
void SetFretEditOption304(int32_t value);
uint8_t GetFretOption305();
void SetFretOption305(uint8_t value);

// ---- Loading and storing ----------------------------------------------------
// Every chord document option back to its default (without undo).
void ResetChordOptions();
// Reads what the current document's option records hold; a missing record
// keeps the values it would set.
void LoadChordOptions();
// Writes the fretboard and size values into record 55, keeping the words of
// its incidences that belong to other options.
void SaveChordOptions();
