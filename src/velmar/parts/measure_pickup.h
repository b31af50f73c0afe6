// The document's pickup (upbeat): measure 1 keeps the full time signature but
// holds music only in its last `pickup` VDU. One value per document, shared
// by the score and its linked parts, kept in word 5 of option record 31.
#pragma once

#include <cstdint>

// The option record that holds the pickup.
constexpr uint16_t kPickupOptionTag = 31;
constexpr int kPickupOptionWord = 5;

// Stores the pickup of the current document clamped to 0..32767 and returns
// what was stored.
int16_t SetPickupValue(int32_t value);

// The pickup for measure 1; 0 for every other measure.
int16_t GetPickupValue(int16_t measure);

// Where the music of the measure begins (VDU): for measure 1 of a document
// with a pickup, the measure's time-signature duration minus the pickup; 0
// for any other measure, without a pickup, or when measure 1 does not load.
// Never negative, even for a stored pickup as long as the measure.
int32_t GetPickupStartPos(int16_t measure);

// The length of the first full measure: measure 2's time signature when the
// document has a pickup, measure 1's otherwise.
int32_t GetFirstFullMeasureDuration();

// Changes the document's pickup and brings the frames of measure 1, the
// first measure-number region, the options and the spacing of measure 1 in
// the score and every part in line. Opens no undo step.
void ApplyPickupValue(int32_t value);
// The frame step of ApplyPickupValue: every layer frame of measure 1 in the
// score loses its start offset (clearing) or is saved again against the
// pickup.
void RebuildPickupFrames(bool clearing);

// The option record's word: read by the option loader, written by the
// option save (a document without the record and without a pickup is left
// as it is).
void LoadPickupOption();
void SavePickupOption();
