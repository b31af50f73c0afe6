// The worksheet record of a document: other record 297, cmper 1, holding the
// worksheet's settings as one zero-terminated 8-bit text spread over its
// incidents. The binary container carries that text in a block of its own.
//
// Only the record's accessors are here; the settings object that reads and
// writes the text, and the worksheet flag among the document options, join
// them when the worksheet options are built.
#pragma once

#include <cstdint>

#include "velmar/util/tutorix/char_string.h"

constexpr uint16_t kWorksheetRecordTag = 297;
constexpr uint16_t kWorksheetRecordCmper = 1;

// True when the current document's worksheet record holds a text of at least
// one character.
bool DocumentHasWorksheetData();
// The worksheet record's text; empty when the record is absent.
Tutorix::CharString GetWorksheetDataText();
// Stores the text with its terminating zero, replacing every incident of the
// record (an empty or null text leaves one zero byte).
void SetWorksheetDataText(const char* text);

// The names the document readers and writers know these by.
inline Tutorix::CharString LoadWorksheetText()
{
    return GetWorksheetDataText();
}
inline void SaveWorksheetText(const char* text)
{
    SetWorksheetDataText(text);
}
