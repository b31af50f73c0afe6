// The text of a rehearsal mark's sequence number in its style: 1 repeated
// capital letters (A..Z, AA..ZZ, at most five letters, then '+'), 2 a
// capital letter and the cycle number (A..Z, A1..Z1, ...), 3 and 4 their
// lower-case forms, 5 the decimal number, 6 the number of that measure as
// the measure-number regions show it. Other styles give an empty text.
#pragma once

#include <cstdint>
#include <string>

void GetMeasureNumberText(std::string& out, int16_t style, int32_t number);
