#include "velmar/util/zalib/time_string.h"

// The shared time and date operations for this library, compiled once.
template class TimeDateText::TimeStringBase<zaLib::CharString, zaLib::TimeString, zaLib::kTimeTextBufferSize,
                                            zaLib::kTimeTextBufferSize>;
template class TimeDateText::DateStringBase<zaLib::CharString, zaLib::DateString, zaLib::kTimeTextBufferSize>;
