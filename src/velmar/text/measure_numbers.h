// Measure numbers as text: the plain number, or the number a reader sees
// through the document's measure-number regions.
//
// So far only the plain form is built. The displayed form finds the region
// that holds the measure and writes its numbering (letters, bases, offsets,
// prefix and suffix, elapsed time); it waits for the measure-number region
// records. Until then a displayed number reads as the plain one, which is what
// the displayed form gives for a measure that no region holds.
#pragma once

// The program-wide switch (a view option) under which dialogs and status
// texts show and accept measure numbers as their displayed texts.
bool GetUseDisplayedMeasureNumbers();
void SetUseDisplayedMeasureNumbers(bool use);

// Writes the measure number into the buffer (cut to size - 1 characters):
// "%d", or with `displayed` the displayed text, falling back to "#%d" when
// that is empty. Answers the length written; 0 for a null buffer or a size
// below 1.
int FormatMeasureNumber(int measure, char* buffer, int size, bool displayed);
