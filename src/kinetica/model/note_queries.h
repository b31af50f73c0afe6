// What the passes ask of the notes of the model: where a layer's notes
// start and end, what follows or precedes an entry in its voice, how long a
// tied note sounds, which grace notes lead to a main note, where a note
// sits in the beat, and a few fixed changes of note fields. All rely on the
// loading order: the notes of an entry are consecutive (its first note is at
// i - chord index, the next entry at first + chord size), and the notes of
// one voice (staff slot and layer) are consecutive in the array.
#pragma once

#include <cstdint>

#include "kinetica/model/interpretation_model.h"

namespace kinetica {

// Entry flags.
constexpr uint32_t kEntrySounding = 0x40000000;
constexpr uint32_t kEntryGrace = 0x800000;
// Note flags.
constexpr uint32_t kNoteWritten = 0x1;
constexpr uint32_t kNoteRangeStart = 0x2;
constexpr uint32_t kNoteRangeInside = 0x4;
constexpr uint32_t kNoteRangeEnd = 0x8;
// A chord held by a fermata, or ending a final-bar breath.
constexpr uint32_t kNoteHeldChord = 0x400;
constexpr uint32_t kNoteNearestMark = 0x800;
// Written-out notes play the note; it is no longer interpreted itself.
constexpr uint32_t kNoteRealised = 0x1000;
// A note the run wrote itself (glissando steps, ornament notes), or one a
// shake curve took over.
constexpr uint32_t kNoteOrnamentPart = 0x2000;
// A fermata holds the note; a shake is played on it (by its articulation).
constexpr uint32_t kNoteFermata = 0x800;
constexpr uint32_t kNoteShake = 0x1000000;
// The first and second note of a glissando or slide pair.
constexpr uint32_t kNoteSlidePairStart = 0x20000;
constexpr uint32_t kNoteSlidePairEnd = 0x40000;
// A glissando step other than the last.
constexpr uint32_t kNoteGlissandoStep = 0x80000;
// A trill line or trill symbol over the note, and the continuation of a
// tied trill or shake.
constexpr uint32_t kNoteTrillLine = 0x800000;
constexpr uint32_t kNoteTrillContinued = 0x2000000;
// A pitch curve was already made from this chord.
constexpr uint32_t kNoteGlided = 0x10000000;
constexpr uint32_t kNoteTiedBack = 0x20000000;
constexpr uint32_t kNoteTiedForward = 0x40000000;
constexpr uint32_t kNoteOffBeat = 0x80000000;
// Articulation flags: a bend from this note to the next, and its end.
constexpr uint32_t kArticulationBendStart = 0x10000;
constexpr uint32_t kArticulationBendEnd = 0x20000;
// Played short (the note keeps its duration percentage), and accented
// (with a velocity percentage in the work value).
constexpr uint32_t kArticulationPlayedShort = 0x100000;
constexpr uint32_t kArticulationAccented = 0x200000;
// The jazz pitch effects of a note: bends into it, a dip, a turn, and
// falls and rises (doits) at its end.
constexpr uint32_t kArticulationScoop = 0x8000;
constexpr uint32_t kArticulationHalfToneBend = 0x40000;
constexpr uint32_t kArticulationBendDown = 0x1000000;
constexpr uint32_t kArticulationDip = 0x2000000;
constexpr uint32_t kArticulationJazzTurn = 0x4000000;
constexpr uint32_t kArticulationFall = 0x10000000;
constexpr uint32_t kArticulationLateDoit = 0x20000000;
constexpr uint32_t kArticulationDoit = 0x40000000;
// A new phrase starts at the note: a repeated key or a new dynamic
// approach.
constexpr uint32_t kArticulationNewPhrase = 0x80000000;
// The 16-bit entry flag word: the entry's grace note leads in.
constexpr uint16_t kEntryWordGraceLead = 0x100;
// A rest run stops once it reaches a whole note.
constexpr int32_t kWholeNote = 4096;

// Entry navigation.
int32_t EntryHead(int32_t i);
int32_t NextEntry(int32_t i);
// The first note of the entry before i's entry; 0 when none.
int32_t PreviousEntry(int32_t i);
bool IsSounding(int32_t i);
bool IsGrace(int32_t i);
bool SameVoice(int32_t a, int32_t b);

// Layers and cells.
int32_t LayerFirstNote(int16_t slot, int16_t measure, int16_t layer);
int32_t LayerLastNote(int16_t slot, int16_t measure, int16_t layer);
int16_t EarliestLayer(int16_t slot, int16_t measure);
int16_t LatestEndingLayer(int16_t slot, int16_t measure);
bool IsCellEmpty(int16_t measure, int16_t slot);
bool MeasureHasNoNotes(int16_t measure);
void ShiftLayerSpans(int32_t from, int32_t delta);
void ShiftFrameIndices(int32_t first, int32_t delta, int32_t count);
void RenumberEntries(int32_t first, int32_t count, int32_t base);
void SetWriteFlagFrom(int16_t slot, int16_t measure, bool on);

// Nearest notes.
uint32_t& MarkNoteNearest(int16_t measure, int16_t slot, int32_t position);
int32_t NearestNotePosition(int16_t measure, int16_t slot, int32_t position);
int32_t NearestEntryAt(int16_t measure, int16_t slot, int32_t position, bool notAfter);
int32_t SameKeyStillSounding(int32_t i);

// Neighbours in a voice.
int32_t NextMainNote(int32_t i);
int32_t PrevMainNote(int32_t i);
int32_t RestAfter(int32_t i);
int32_t RestBefore(int32_t i);
int16_t NoteKey(int32_t i);
int16_t LastNoteOfEntryKey(int32_t i);
constexpr int16_t kNoNeighbour = 255;
void NeighbourAlterations(int32_t i, int32_t reach, int16_t& upper, int16_t& lower);
bool SameChordShape(int32_t a, int32_t b);
int32_t TiedNoteInNextEntry(int32_t i);
bool MarkRepeatedKey(int32_t i, bool onlyMarked);
bool NextIsWrittenGrace(int32_t i);

// Grace-note runs.
int32_t GraceRunLength(int32_t i, bool sameKey);
int32_t GracesBefore(int32_t i);
bool PrecededByFlaggedGrace(int32_t i);
bool FollowsUpperGrace(int32_t i);
bool StartsEighthSixteenthSixteenth(int32_t i);
bool LeadsToMainNote(int32_t i);

// Durations and ties.
bool EntryHasTieForward(int32_t i);
bool EntryHasTieBack(int32_t i);
int32_t TiedDuration(int32_t i);
int32_t RestRunLength(int32_t& i);

// Beat positions.
bool OnQuarterBeat(int32_t i);
bool OnOffBeatEighth(int32_t i);
bool OffBeatHeld(int32_t i);
int32_t RunEnd(int32_t i);
void MarkOffBeatEntry(int32_t i);

// Articulation codes.
int32_t ArticulationSlot(int32_t i, int16_t code);
bool HasArticulation(int32_t i, int16_t code);
bool HasCode76Or111(int32_t i);
bool HasCode3841(int32_t i);
bool HasCode3842(int32_t i);
// The articulation codes a note carries to ask for a sampled roll or a
// sampled half- or whole-tone trill instead of written-out notes.
constexpr int16_t kRequestSampledRoll = 3843;
constexpr int16_t kRequestSampledHalfToneTrill = 3844;
constexpr int16_t kRequestSampledWholeToneTrill = 3845;
bool HasCode3843(int32_t i);
// Gives note `to` the codes of note `from`, the length-dependent ones
// adjusted to to's notated duration.
void CopyArticulations(int32_t from, int32_t to);

// Marks on notes.
void MarkRange(int32_t first, int32_t last);
void MarkEntry(int32_t i, uint32_t bits);
void MarkAdjacentSlot(int32_t i, uint32_t bits, int32_t direction);
void MarkNotesUnder(const MarkEvent& mark, uint32_t bits);
void SetNoteFlags(int32_t i, uint32_t value);

// Entry lookup.
bool FindEntry(int32_t entryNumber, int32_t& i, int32_t last, int32_t toChordEnd);
int32_t FindNote(int32_t entryNumber, int16_t noteId);

// Raises the moving voice of a chord over the held ones.
void BalanceChordVoices(int32_t head);

}  // namespace kinetica
