// zaLib::TimeString and zaLib::DateString: strings whose text is a time
// ("hh:mm:ss", hours not wrapped) or a date ("mm/dd/yyyy"). Their operations
// are the shared ones of TimeDateText; they add no fields to the string, so
// they keep its layout.
#pragma once

#include <cstddef>

#include "velmar/util/time_date_text.h"
#include "velmar/util/zalib/char_string.h"

namespace zaLib {

// Every time and date text of this library is formatted in a buffer this size.
inline constexpr size_t kTimeTextBufferSize = 32;

class TimeString
    : public TimeDateText::TimeStringBase<CharString, TimeString, kTimeTextBufferSize, kTimeTextBufferSize> {
public:
    using TimeStringBase::TimeStringBase;
    using TimeStringBase::operator=;
};

class DateString : public TimeDateText::DateStringBase<CharString, DateString, kTimeTextBufferSize> {
public:
    using DateStringBase::DateStringBase;
    using DateStringBase::operator=;
};

}  // namespace zaLib

extern template class TimeDateText::TimeStringBase<zaLib::CharString, zaLib::TimeString, zaLib::kTimeTextBufferSize,
                                                   zaLib::kTimeTextBufferSize>;
extern template class TimeDateText::DateStringBase<zaLib::CharString, zaLib::DateString, zaLib::kTimeTextBufferSize>;
