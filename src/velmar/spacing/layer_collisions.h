// Layer collision offsets: notes of different layers (or of the two voices
// of one layer) that sound together a second apart, or in unison with
// different noteheads, are moved apart by a manual horizontal offset.
#pragma once

#include <cstdint>
#include "velmar/records/entry_flags.h"

class ColInfoList;
class EntryDrawCtx;
class KeySpec;
class TENTRY;
struct MSPEC;
struct TIMESIG;

// Document options read by the pass: the stem line width (1/64 VVPU), the
// accidental separation (VVPU) and the accidentals flag (non-zero: the
// offsets of the first notes' accidentals go back to 0). Neutral until the
// option pages load them.
extern int16_t CollisionStemLineWidth;
extern int16_t CollisionAccidentalSeparation;
extern uint8_t CollisionResetAccidentals;


// A staff's duration (value in a staff measure of staffDur) scaled to the
// measure's duration, rounded half away from zero; unscaled when staffDur is 0.
int32_t ScaleToMeasure(int32_t value, int32_t measureDur, int32_t staffDur);

// True when an entry was changed: the measured layers are measured again
// (with the key's display transposition the staff was measured with) and
// the caller rebuilds the staff's columns.
bool OffsetLayerCollisions(EntryDrawCtx& frames, const bool measured[4], int16_t unisonMode, bool seconds,
                           int16_t staff, int16_t measure, MSPEC& spec, ColInfoList& list, int32_t first,
                           int32_t end, int32_t percent, bool offsetMode2, const KeySpec& keySpec,
                           const TIMESIG& timeSig, uint16_t displayShift = 0, uint8_t chromatic = 0);

// True when the pair collides and both columns were found.
bool OffsetEntryPair(int16_t staff, int16_t measure, TENTRY& a, TENTRY& b, int32_t indexA, int32_t indexB,
                     int16_t layerA, int16_t layerB, int16_t unisonMode, bool seconds, ColInfoList& list,
                     int32_t first, int32_t end, int32_t percent, bool offsetMode2);

// A horizontal offset for the accidental (the dots) of the entry's first note.
void SetFirstNoteAcciOffset(TENTRY& entry, int32_t x);
void SetFirstNoteDotOffset(TENTRY& entry, int32_t x);
