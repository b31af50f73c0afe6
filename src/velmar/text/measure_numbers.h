// Measure numbers as text: the plain number, or the number a reader sees
// through the document's measure-number regions (letters, bases, offsets,
// prefix and suffix).
//
// Still waiting: the elapsed-time numbering reads a placeholder until the
// playback engine tells each measure's elapsed time, and the decoration of
// ambiguous texts waits for the parsing of displayed numbers.
#pragma once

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
// every region reads as "%d". The length written.
int FormatDisplayedMeasureNumber(int measure, char* buffer, int size, bool allRegions);

// The displayed text of the measure under one region; 0 (an empty buffer)
// when the measure is left out of the numbering.
int FormatMeasureNumberText(const MeasNumbRegion& region, int measure, char* buffer, int size);
