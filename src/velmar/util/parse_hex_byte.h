// Reading bytes written as hexadecimal digits, one group per call, groups
// separated by spaces ("0A ff 3").
#pragma once

#include <cstdint>

// What the last ParseHexByte found.
struct HexParseStatus {
    int32_t status = 0;         // 0, or -1 after a character that is not a hexadecimal digit
    int32_t digitsStart = 0;    // index in the text where the digits start
    int32_t errorPosition = 0;  // index just after the wrong character
};

// Skips spaces, then reads hexadecimal digits (either case) up to the next
// space or the end, at most maxDigits of them (0 or less: no limit), into a
// value kept to 8 bits. Answers the position after the digits; the text
// itself when a character is not a digit (byte 0, status -1); null when only
// spaces were left (byte 0, status 0).
const char* ParseHexByte(const char* text, uint8_t* byte, HexParseStatus* status, int32_t maxDigits);
