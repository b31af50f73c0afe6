// Naming the root and bass of a chord symbol. A ChordAssign keeps them
// relative to the key in effect (a scale degree and an alteration); here they
// become the name shown in one of the eight naming schemes of the chord
// options: letters with accidental characters, roman numerals, scale numbers,
// German names, movable-do syllables, letters with a natural on B, letters
// with H, and numbers before their accidentals. A capo lowers the name to the
// fingered chord; simple spelling respells to fewer accidentals.
//
// Drawing uses the current graphics context and the current font (the
// caller sets the chord symbol font); accidental characters are drawn in the
// chord accidental font, the current font being put back after them. The
// plain text form always names letters. Positions are VVPU. UI thread only.
#pragma once

#include <cstdint>
#include "resources/resource_ids.h"

class KeySpec;
struct ChordAssign;

// The resource text drawn for a chord marked "no chord".
constexpr int kNoChordStringId = IDS_NO_CHORD;

// ---- Drawing ----
// Draws (or with `draw` false only measures) the root or bass name at (x, y);
// the pen's x after it. A capo fret of 0 applies none.
int32_t DrawChordNote(const ChordAssign& chord, bool bass, int32_t y, int32_t x, bool draw, int32_t capoFret,
                      const KeySpec& key);
int32_t DrawChordRoot(const ChordAssign& chord, int32_t y, int32_t x, bool draw, int32_t capoFret, const KeySpec& key);
int32_t DrawChordBass(const ChordAssign& chord, int32_t y, int32_t x, bool draw, int32_t capoFret, const KeySpec& key);

// The scheme routines; each answers the pen's x after what it drew.
int32_t DrawLetterName(char letter, int32_t alteration, int32_t x, int32_t y, bool draw, bool lowerCase,
                       bool forceNatural);
int32_t DrawLetterNameNaturalB(char letter, int32_t alteration, int32_t x, int32_t y, bool draw, bool lowerCase);
int32_t DrawLetterNameH(char letter, int32_t alteration, int32_t x, int32_t y, bool draw, bool lowerCase);
// Alterations -1, 0 and 1 only.
int32_t DrawGermanName(char letter, int32_t alteration, int32_t x, int32_t y, bool draw, bool lowerCase);
int32_t DrawScaleNumber(int32_t degree, int32_t alteration, int32_t x, int32_t y, bool draw, bool lowerCase,
                        bool numberFirst);
int32_t DrawRomanNumeral(int32_t degree, int32_t alteration, int32_t x, int32_t y, bool draw, bool lowerCase);
int32_t DrawSolfegeSyllable(int32_t degree, int32_t alteration, int32_t x, int32_t y, bool draw, bool lowerCase);

// "I" to "XIII" for 1 to 13; empty otherwise.
const char* GetRomanNumeral(int32_t number);
// C, D, E, F, G, A, B for letter indexes 0 to 6 (taken modulo 7).
char GetLetterOfStep(int32_t step);

// ---- Plain text ----
// The root or bass as letters with "b" and "#" (the scheme is ignored); the
// capo applies only with `applyCapo` and the chord's capo on. False when the
// buffer is smaller than 12 bytes or the alteration lies beyond 10 either way.
bool GetChordNoteText(const ChordAssign& chord, bool bass, char* buffer, int32_t size, bool applyCapo,
                      const KeySpec& key);
// The letter (lower-cased on request) and one "b" per flat or "#" per sharp.
bool FormatChordNoteText(char* buffer, int32_t size, char letter, int32_t alteration, bool lowerCase);
// Root, suffix text and bass with its separator, each piece appended only
// when it fits; false only when a root or bass text cannot be formatted.
bool GetChordSymbolText(const ChordAssign& chord, char* buffer, int32_t size, bool applyCapo, const KeySpec& key);
// Underscore for bass position 2, vertical bar for 3, slash otherwise.
char GetBassSeparatorChar(const ChordAssign& chord);

// ---- Capo and spelling steps ----
// Lowers a degree and alteration by `capoFret` semitones (taken modulo the
// chromatic steps) in the key.
void ApplyCapoToChordNote(int32_t& degree, int32_t& alteration, int32_t capoFret, const KeySpec& key);
// The key signature's alteration of a degree's letter plus the alteration.
int32_t GetTotalAlteration(int32_t degree, int32_t alteration, const KeySpec& key);
// The same pitch on the neighbouring letter: above from a sharp, or from a
// natural other than C and F; below otherwise. Degrees and alterations in
// the key.
void RespellOnNeighbourLetter(int32_t degree, int32_t alteration, const KeySpec& key, int32_t& newDegree,
                              int32_t& newAlteration);
// Whether the respelling (new) is simpler than the old spelling.
bool IsSimplerSpelling(int32_t oldDegree, int32_t oldAlteration, int32_t newDegree, int32_t newAlteration,
                       const KeySpec& key);
// Respells to fewer accidentals (7-step, 12-semitone keys).
void SimplifyChordSpelling(int32_t& degree, int32_t& alteration, const KeySpec& key);
