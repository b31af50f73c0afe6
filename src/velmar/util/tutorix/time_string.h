// Tutorix::TimeString and Tutorix::DateString: strings whose text is a time
// ("hh:mm:ss", hours not wrapped) or a date ("mm/dd/yyyy"). Their operations
// are the shared ones of TimeDateText; they add no fields to the string, so
// they keep its layout.
#pragma once

#include <cstddef>

#include "velmar/util/time_date_text.h"
#include "velmar/util/tutorix/char_string.h"

namespace Tutorix {

// Time and date texts are formatted in buffers of the first size, the 12-hour
// and hour-minute forms in buffers of the second.
inline constexpr size_t kTimeTextBufferSize = 100;
inline constexpr size_t kShortTimeTextBufferSize = 25;

class TimeString
    : public TimeDateText::TimeStringBase<CharString, TimeString, kTimeTextBufferSize, kShortTimeTextBufferSize> {
public:
    using TimeStringBase::TimeStringBase;
    using TimeStringBase::operator=;
};

class DateString : public TimeDateText::DateStringBase<CharString, DateString, kTimeTextBufferSize> {
public:
    using DateStringBase::DateStringBase;
    using DateStringBase::operator=;
};

}  // namespace Tutorix

extern template class TimeDateText::TimeStringBase<Tutorix::CharString, Tutorix::TimeString,
                                                   Tutorix::kTimeTextBufferSize, Tutorix::kShortTimeTextBufferSize>;
extern template class TimeDateText::DateStringBase<Tutorix::CharString, Tutorix::DateString,
                                                   Tutorix::kTimeTextBufferSize>;
