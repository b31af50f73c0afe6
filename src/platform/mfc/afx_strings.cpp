// String formatting of the framework's string class.
#include <cstdio>
#include <stdexcept>

#include "mfc/afxwin.h"

void FormatCStringV(std::string& text, const char* format, va_list args)
{
    if (!format)
        throw std::invalid_argument("FormatCString: no format");
    // Measure first, then format into a string of that length.
    va_list measure;
    // Formatting uses up an argument list, so measuring needs its own copy.
    va_copy(measure, args);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
        throw std::invalid_argument("FormatCString: bad format");
    // One byte more for the terminator vsnprintf writes; the resize below drops it again.
    std::string formatted(size_t(length) + 1, '\0');
    std::vsnprintf(formatted.data(), formatted.size(), format, args);
#pragma GCC diagnostic pop
    formatted.resize(size_t(length));
    // Text changes only here, so it keeps its value when an exception is thrown, and the arguments
    // may point into it.
    text.swap(formatted);
}

void FormatCString(std::string& text, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    try {
        FormatCStringV(text, format, args);
    } catch (...) {
        // The list must be ended on the throwing path too.
        va_end(args);
        throw;
    }
    va_end(args);
}
