// Texts of the current local date and time, and of the three-byte dates that
// the application stamps of document files carry. Used by the undo log
// header, the date and time inserts of text and the export headers.
#pragma once

#include <cstdint>

// A calendar date of an application stamp; all three fields 0 is no date.
struct StampDate {
    uint8_t year = 0;   // year - 1900, kept modulo 256
    uint8_t month = 0;  // 1-12
    uint8_t day = 0;    // 1-31

    // Today's local date.
    void SetToday();
};
static_assert(sizeof(StampDate) == 3, "a stamp date is three bytes");

// The date as text: the short form "12/16/2010" or the long form
// "Thursday, December 16, 2010"; the length written. 0, leaving the buffer
// alone, for no date or an impossible one; 0 and an empty text when the
// buffer is too small.
int16_t FormatStampDate(const StampDate& date, char* buffer, int16_t size, bool longFormat);
// Today's date through FormatStampDate.
int16_t FormatCurrentDate(char* buffer, int16_t size, bool longFormat);
// The local time as "3:04:05 PM", or "3:04 PM" without seconds; the length
// written, 0 with an empty text when the buffer is too small.
int32_t FormatCurrentTime(char* buffer, int32_t size, bool withSeconds);
