#include "velmar/util/zalib/time_string.h"

#include <cstddef>

#include "velmar/util/time_date_text.h"

namespace zaLib {

namespace {

// Every time and date text of this library is formatted in a buffer this size.
constexpr size_t kTextBufferSize = 32;

}  // namespace

TimeString::TimeString(int hours, int minutes, int seconds)
{
    SetTime(hours, minutes, seconds);
}

TimeString& TimeString::operator=(const char* text)
{
    CharString::operator=(text);
    return *this;
}

void TimeString::SetTime(int hours, int minutes, int seconds)
{
    char text[kTextBufferSize];
    TimeDateText::FormatTime(text, sizeof text, hours, minutes, seconds);
    CharString::operator=(text);
}

void TimeString::SetSeconds(int32_t total)
{
    char text[kTextBufferSize];
    TimeDateText::FormatSeconds(text, sizeof text, total);
    CharString::operator=(text);
}

int32_t TimeString::GetSeconds() const
{
    return TimeDateText::TimeTotalSeconds(GetText());
}

void TimeString::AddTime(const TimeString& other)
{
    SetSeconds(int32_t(uint32_t(GetSeconds()) + uint32_t(other.GetSeconds())));
}

void TimeString::SubtractTime(const TimeString& other)
{
    SetSeconds(int32_t(uint32_t(GetSeconds()) - uint32_t(other.GetSeconds())));
}

TimeString TimeString::operator+(const TimeString& other) const
{
    TimeString sum(*this);
    sum.AddTime(other);
    return sum;
}

TimeString TimeString::operator-(const TimeString& other) const
{
    TimeString difference(*this);
    difference.SubtractTime(other);
    return difference;
}

int TimeString::GetHours() const
{
    return TimeDateText::TimeField(GetText(), 0);
}

int TimeString::GetMinutes() const
{
    return TimeDateText::TimeField(GetText(), 1);
}

int TimeString::GetSecondsField() const
{
    return TimeDateText::TimeField(GetText(), 2);
}

void TimeString::Format12Hour(CharString& out) const
{
    char text[kTextBufferSize];
    TimeDateText::Format12Hour(text, sizeof text, GetText());
    out = text;
}

void TimeString::FormatHoursMinutes(CharString& out) const
{
    char text[kTextBufferSize];
    TimeDateText::FormatHoursMinutes(text, sizeof text, GetText());
    out = text;
}

DateString::DateString(int month, int day, int year)
{
    SetDate(month, day, year);
}

DateString& DateString::operator=(const char* text)
{
    CharString::operator=(text);
    return *this;
}

bool DateString::SetDate(int month, int day, int year)
{
    const bool valid = TimeDateText::CheckDate(month, day, &year);
    char text[kTextBufferSize];
    TimeDateText::FormatDate(text, sizeof text, valid, month, day, year);
    CharString::operator=(text);
    return valid;
}

int DateString::GetMonth() const
{
    return TimeDateText::DateField(GetText(), 0);
}

int DateString::GetDay() const
{
    return TimeDateText::DateField(GetText(), 1);
}

int DateString::GetYear() const
{
    return TimeDateText::DateField(GetText(), 2);
}

}  // namespace zaLib
