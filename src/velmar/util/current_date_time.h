// Texts of the current local date and time, and of the three-byte dates that
// the application stamps of document files carry, in the user's locale. Used
// by the undo log header, the date and time inserts of text and the export
// headers.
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

// The date as the locale's short text ("12/16/2010" in the United States)
// or long text ("Thursday, December 16, 2010"); the length written. 0,
// leaving the buffer alone, for no date or an impossible one; 0 and an
// empty text when the locale's text does not fit.
int16_t FormatStampDate(const StampDate& date, char* buffer, int16_t size, bool longFormat);
// Today's date through FormatStampDate.
int16_t FormatCurrentDate(char* buffer, int16_t size, bool longFormat);
// The local time as the locale writes it ("3:04:05 PM", or "3:04 PM"
// without seconds); the length written, 0 with an empty text when it does
// not fit.
int32_t FormatCurrentTime(char* buffer, int32_t size, bool withSeconds);
