#include "velmar/util/tutorix/time_string.h"

// The shared time and date operations for this library, compiled once.
template class TimeDateText::TimeStringBase<Tutorix::CharString, Tutorix::TimeString, Tutorix::kTimeTextBufferSize,
                                            Tutorix::kShortTimeTextBufferSize>;
template class TimeDateText::DateStringBase<Tutorix::CharString, Tutorix::DateString, Tutorix::kTimeTextBufferSize>;
