// Measure numbers as text: the plain number, or the number a reader sees
// through the document's measure-number regions (letters, bases, offsets,
// prefix and suffix).
//
// A measure list maps measure m to entry m - 1: its count in the numbering,
// negative for a measure without a number; an empty list maps every measure
// to itself.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"

struct MeasNumbRegion;

// The program-wide switch (a view option) under which dialogs and status
// texts show and accept measure numbers as their displayed texts.
bool GetUseDisplayedMeasureNumbers();
void SetUseDisplayedMeasureNumbers(bool use);

// Writes the measure number into the buffer (cut to size - 1 characters):
// "%d", or with `displayed` the displayed text, falling back to "#%d" when
// that is empty. Answers the length written; 0 for a null buffer or a size
// below 1.
int FormatMeasureNumber(int measure, char* buffer, int size, bool displayed);

// The displayed text of the measure through the first region that holds it
// (regions showing elapsed time only with `allRegions`); a measure outside
// every region reads as "%d". With `decorate` a text that more than one
// measure shows gets the region's number in front ("2:B"). The length.
int FormatDisplayedMeasureNumber(int measure, char* buffer, int size, bool decorate, bool allRegions);
int FormatDisplayedMeasureNumber(int measure, char* buffer, int size, bool allRegions);

// The displayed text of the measure under one region (`regionIndex` its
// place among the regions, 0x8000 for none); 0 (an empty buffer) when the
// measure is left out of the numbering.
int FormatMeasureNumberText(const MeasNumbRegion& region, int measure, char* buffer, int size, bool decorate,
                            const STVLIST<int16_t>* measureList, int regionIndex);
int FormatMeasureNumberText(const MeasNumbRegion& region, int measure, char* buffer, int size);

// An ambiguous text (one that parses back to more than one measure) gets
// "N:" of its region in front, or becomes "#measure" without a region.
// The new length.
int DecorateMeasureNumberText(char* buffer, int length, int size, int measure, int regionIndex,
                              const STVLIST<int16_t>* measureList);

// The measure a typed text stands for: with `displayed` the displayed
// reading first, else (or when that finds none) its decimal value.
int ParseMeasureNumber(const char* text, bool displayed);
// The measure a displayed text stands for, 0 when none: "#n" is measure n,
// "N:text" reads the text under region N, other texts under every region
// in order. `ambiguous` (may be null) asks whether more than one measure
// shows the text. A text of 128 bytes or more reads as no measure.
int ParseDisplayedMeasureNumber(const char* text, const STVLIST<int16_t>* measureList, bool* ambiguous);
// The measure a text stands for under one region; 0 when it does not fit.
int ParseWithRegion(const char* text, const MeasNumbRegion& region, const STVLIST<int16_t>* measureList);
