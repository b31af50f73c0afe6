// Time-of-day and date texts that the time and date string classes of both
// 8-bit string families share: "hh:mm:ss" (hours not wrapped) and
// "mm/dd/yyyy", and the two class bases those classes are made from. Each
// family formats into buffers of its own sizes.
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

// The time string of one string family: `String` is the family's string
// class, `Self` the family's TimeString, which derives from this and adds
// nothing (no fields, no virtual operations), so it keeps the string's
// layout. Texts are formatted in kTextSize-byte buffers, the 12-hour and
// hour-minute forms in kShortTextSize-byte ones; values must fit them.
template <class String, class Self, size_t kTextSize, size_t kShortTextSize>
class TimeStringBase : public String {
public:
    TimeStringBase() = default;
    TimeStringBase(int hours, int minutes, int seconds);
    Self& operator=(const char* text);

    // Seconds of 60 and more carry into the minutes, minutes into the hours.
    void SetTime(int hours, int minutes, int seconds);
    void SetSeconds(int32_t total);
    int32_t GetSeconds() const;
    // The sum or difference of both second counts, wrapping as 32 bits.
    void AddTime(const Self& other);
    void SubtractTime(const Self& other);
    Self operator+(const Self& other) const;
    Self operator-(const Self& other) const;

    int GetHours() const;
    int GetMinutes() const;
    int GetSecondsField() const;

    // "hh:mm:ss am" or "pm".
    void Format12Hour(String& out) const;
    // "hh:mm", rounded to the nearest minute.
    void FormatHoursMinutes(String& out) const;

private:
    const Self& AsSelf() const { return static_cast<const Self&>(*this); }
};

// The date string of one string family, made like TimeStringBase; texts are
// formatted in kTextSize-byte buffers.
template <class String, class Self, size_t kTextSize>
class DateStringBase : public String {
public:
    DateStringBase() = default;
    DateStringBase(int month, int day, int year);
    Self& operator=(const char* text);

    // The text of the date when valid, "00/00/0000" when not; answers the
    // validity. All three 0 is valid; a year below 100 is in the 1900s.
    bool SetDate(int month, int day, int year);
    int GetMonth() const;
    int GetDay() const;
    int GetYear() const;
};

// ---- Members ----
// Each family instantiates these once in its own source file and declares
// that with `extern template`.

template <class String, class Self, size_t kTextSize, size_t kShortTextSize>
TimeStringBase<String, Self, kTextSize, kShortTextSize>::TimeStringBase(int hours, int minutes, int seconds)
{
    SetTime(hours, minutes, seconds);
}

template <class String, class Self, size_t kTextSize, size_t kShortTextSize>
Self& TimeStringBase<String, Self, kTextSize, kShortTextSize>::operator=(const char* text)
{
    String::operator=(text);
    return static_cast<Self&>(*this);
}

template <class String, class Self, size_t kTextSize, size_t kShortTextSize>
void TimeStringBase<String, Self, kTextSize, kShortTextSize>::SetTime(int hours, int minutes, int seconds)
{
    char text[kTextSize];
    FormatTime(text, sizeof text, hours, minutes, seconds);
    String::operator=(text);
}

template <class String, class Self, size_t kTextSize, size_t kShortTextSize>
void TimeStringBase<String, Self, kTextSize, kShortTextSize>::SetSeconds(int32_t total)
{
    char text[kTextSize];
    FormatSeconds(text, sizeof text, total);
    String::operator=(text);
}

template <class String, class Self, size_t kTextSize, size_t kShortTextSize>
int32_t TimeStringBase<String, Self, kTextSize, kShortTextSize>::GetSeconds() const
{
    return TimeTotalSeconds(this->GetText());
}

template <class String, class Self, size_t kTextSize, size_t kShortTextSize>
void TimeStringBase<String, Self, kTextSize, kShortTextSize>::AddTime(const Self& other)
{
    SetSeconds(int32_t(uint32_t(GetSeconds()) + uint32_t(other.GetSeconds())));
}

template <class String, class Self, size_t kTextSize, size_t kShortTextSize>
void TimeStringBase<String, Self, kTextSize, kShortTextSize>::SubtractTime(const Self& other)
{
    SetSeconds(int32_t(uint32_t(GetSeconds()) - uint32_t(other.GetSeconds())));
}

template <class String, class Self, size_t kTextSize, size_t kShortTextSize>
Self TimeStringBase<String, Self, kTextSize, kShortTextSize>::operator+(const Self& other) const
{
    Self sum(AsSelf());
    sum.AddTime(other);
    return sum;
}

template <class String, class Self, size_t kTextSize, size_t kShortTextSize>
Self TimeStringBase<String, Self, kTextSize, kShortTextSize>::operator-(const Self& other) const
{
    Self difference(AsSelf());
    difference.SubtractTime(other);
    return difference;
}

template <class String, class Self, size_t kTextSize, size_t kShortTextSize>
int TimeStringBase<String, Self, kTextSize, kShortTextSize>::GetHours() const
{
    return TimeField(this->GetText(), 0);
}

template <class String, class Self, size_t kTextSize, size_t kShortTextSize>
int TimeStringBase<String, Self, kTextSize, kShortTextSize>::GetMinutes() const
{
    return TimeField(this->GetText(), 1);
}

template <class String, class Self, size_t kTextSize, size_t kShortTextSize>
int TimeStringBase<String, Self, kTextSize, kShortTextSize>::GetSecondsField() const
{
    return TimeField(this->GetText(), 2);
}

template <class String, class Self, size_t kTextSize, size_t kShortTextSize>
void TimeStringBase<String, Self, kTextSize, kShortTextSize>::Format12Hour(String& out) const
{
    char text[kShortTextSize];
    TimeDateText::Format12Hour(text, sizeof text, this->GetText());
    out = text;
}

template <class String, class Self, size_t kTextSize, size_t kShortTextSize>
void TimeStringBase<String, Self, kTextSize, kShortTextSize>::FormatHoursMinutes(String& out) const
{
    char text[kShortTextSize];
    TimeDateText::FormatHoursMinutes(text, sizeof text, this->GetText());
    out = text;
}

template <class String, class Self, size_t kTextSize>
DateStringBase<String, Self, kTextSize>::DateStringBase(int month, int day, int year)
{
    SetDate(month, day, year);
}

template <class String, class Self, size_t kTextSize>
Self& DateStringBase<String, Self, kTextSize>::operator=(const char* text)
{
    String::operator=(text);
    return static_cast<Self&>(*this);
}

template <class String, class Self, size_t kTextSize>
bool DateStringBase<String, Self, kTextSize>::SetDate(int month, int day, int year)
{
    const bool valid = CheckDate(month, day, &year);
    char text[kTextSize];
    FormatDate(text, sizeof text, valid, month, day, year);
    String::operator=(text);
    return valid;
}

template <class String, class Self, size_t kTextSize>
int DateStringBase<String, Self, kTextSize>::GetMonth() const
{
    return DateField(this->GetText(), 0);
}

template <class String, class Self, size_t kTextSize>
int DateStringBase<String, Self, kTextSize>::GetDay() const
{
    return DateField(this->GetText(), 1);
}

template <class String, class Self, size_t kTextSize>
int DateStringBase<String, Self, kTextSize>::GetYear() const
{
    return DateField(this->GetText(), 2);
}

}  // namespace TimeDateText
