// zaLib::TimeString and zaLib::DateString: strings whose text is a time
// ("hh:mm:ss", hours not wrapped) or a date ("mm/dd/yyyy"). They add no
// fields to the string, so they keep its layout.
#pragma once

#include <cstdint>

#include "velmar/util/zalib/char_string.h"

namespace zaLib {

class TimeString : public CharString {
public:
    TimeString() = default;
    TimeString(int hours, int minutes, int seconds);
    TimeString& operator=(const char* text);

    // Seconds of 60 and more carry into the minutes, minutes into the hours.
    void SetTime(int hours, int minutes, int seconds);
    void SetSeconds(int32_t total);
    int32_t GetSeconds() const;
    void AddTime(const TimeString& other);
    void SubtractTime(const TimeString& other);
    TimeString operator+(const TimeString& other) const;
    TimeString operator-(const TimeString& other) const;

    int GetHours() const;
    int GetMinutes() const;
    int GetSecondsField() const;

    // "hh:mm:ss am" or "pm".
    void Format12Hour(CharString& out) const;
    // "hh:mm", rounded to the nearest minute.
    void FormatHoursMinutes(CharString& out) const;
};

class DateString : public CharString {
public:
    DateString() = default;
    DateString(int month, int day, int year);
    DateString& operator=(const char* text);

    // The text of the date when valid, "00/00/0000" when not; answers the
    // validity. All three 0 is valid; a year below 100 is in the 1900s.
    bool SetDate(int month, int day, int year);
    int GetMonth() const;
    int GetDay() const;
    int GetYear() const;
};

}  // namespace zaLib
