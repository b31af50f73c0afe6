// The document options barlines are drawn with: line widths and spaces
// (1/64 VVPU), the dash pattern of dashed barlines (VVPU) and the switches
// that decide which barlines a system shows.
//
// The values are read from the document's option records (cmper -2) when
// the document options load; storing them waits for the document option
// pages. UI thread only.
#pragma once

#include <cstdint>

struct BarlineOptions {
    int32_t barlineThinWidth = 224;    // pen width of every thin line
    int32_t barlineThickWidth = 768;   // width of a thick line
    int32_t barlineDoubleSpace = 768;  // first to second line of a double barline
    int32_t barlineFinalSpace = 768;   // thin to thick line of a final barline
    int32_t barlineDashLength = 18;    // VVPU
    int32_t barlineDashGap = 18;       // VVPU
    bool showBarlines = true;
    bool finalBarlineAtEnd = true;            // the last measure's normal barline drawn final
    bool barlineThroughSystemEnds = false;    // one barline through every staff at a system's end
    bool barlineThroughAtEnd = false;         // the same, only after the document's last measure
};

// The current document's values.
BarlineOptions& GetBarlineOptions();
// Every value back to its default.
void ResetBarlineOptions();
// Reads the values from the current document's option records: record 72
// word 4 (thin width), record 81 words 2-4 (thick width, double and final
// spaces), record 82 words 2-5 (dash length and gap, 32-bit each), record 23
// word 5 (barlines shown), record 50 word 4 (final barline at the end),
// record 17 words 4-5 (barline through the system's end, through the last
// measure). A missing record keeps the values it would set.
void LoadBarlineOptions();
