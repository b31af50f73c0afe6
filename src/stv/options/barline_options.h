// The document options barlines are drawn with: line widths and spaces
// (1/64 VVPU), the dash pattern of dashed barlines (VVPU) and the switches
// that decide which barlines a system shows.
//
// Only the values live here so far: reading them from and storing them in
// the option records waits for the document option pages. UI thread only.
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
