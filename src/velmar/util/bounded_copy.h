// Bounded copies into fixed-size buffers. A copy that would not fit copies
// nothing, leaves the destination as it was and reports the overflow once
// per run through ReportStringOverflow.
#pragma once

#include <cstddef>
#include <cstdint>

// Moves `count` bytes (ranges may overlap) when they fit in `destinationSize`.
void MoveMemoryBounded(void* destination, size_t destinationSize, const void* source, size_t count);

// Copies `length` bytes when they fit in `capacity`; otherwise copies
// nothing and reports the overflow. True when it copied.
bool SafeMemCopy(void* destination, size_t capacity, const void* source, size_t length);

// Copies at most `count` characters of `text` when count < size; otherwise the
// whole text, or nothing (and a report) when it does not fit with its terminator.
void CopyStringBounded(char* destination, size_t size, const char* text, size_t count);

// Appends to the terminated text already in `destination` by the same rule.
void AppendTextNBounded(char* destination, size_t size, const char* source, size_t count);

// Appends the whole text to the terminated text in `buffer` when it fits with
// its terminator; otherwise appends nothing (and reports no overflow: not
// fitting is an answer here, not a fault). Answers 0 when it appended, else
// the buffer size the result would need. A buffer without a terminator
// inside `size` takes nothing.
size_t AppendTextBounded(char* buffer, size_t size, const char* text);

// The program-wide reaction to a buffer that is too small: the first call of a
// run warns the user and closes the main window as in a forced shutdown;
// every later call is silent.
void ReportStringOverflow();

// Whether the overflow report has fired in this run.
bool IsStringOverflowReported();
// Lets tests start from a fresh run.
void ClearStringOverflowReported();
