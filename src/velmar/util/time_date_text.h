// Time-of-day and date texts that the time and date string classes of both
// 8-bit string families share: "hh:mm:ss" (hours not wrapped) and
// "mm/dd/yyyy". Each family formats into buffers of its own sizes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace TimeDateText {

// "%02d:%02d:%02d" after carrying seconds of 60 and more into the minutes
// and minutes of 60 and more into the hours.
void FormatTime(char* out, size_t size, int hours, int minutes, int seconds);
// FormatTime of a total second count split into hours, minutes and seconds.
void FormatSeconds(char* out, size_t size, int32_t total);

// The first, second and third number of a time text ("%d", "%d:%d",
// "%d:%d:%d"); 0 for a field the text does not have.
int TimeField(const char* text, int which);
// hours × 3600 + minutes × 60 + seconds of a time text, as a 32-bit value.
int32_t TimeTotalSeconds(const char* text);

// "%02d:%02d:%02d am" or "pm": pm from 12 o'clock on, 12 taken off hours
// above 12 (0 stays 0, 12 stays 12).
void Format12Hour(char* out, size_t size, const char* timeText);
// "%02d:%02d" with the minutes rounded up from 30 seconds on; a rounded-up
// 60 minutes carries into the hours (10:59:45 gives 11:00).
void FormatHoursMinutes(char* out, size_t size, const char* timeText);

// Checks a month, day and year: all three 0 is valid (no date); some but not
// all 0, or a negative value, is invalid; a year below 100 gets 1900 added
// (*year is updated); years 100-999, months outside 1-12 and days past the
// month's end (February 29 only in leap years) are invalid.
bool CheckDate(int month, int day, int* year);
// "%02d/%02d/%04d" of the date when valid, "00/00/0000" when not.
void FormatDate(char* out, size_t size, bool valid, int month, int day, int year);
// The first, second and third number of a date text ("%d", "%d/%d",
// "%d/%d/%d"); 0 for a field the text does not have.
int DateField(const char* text, int which);

}  // namespace TimeDateText
