/*
 * Keeps one text in a fixed record; the readers first ask its length with a null buffer, and zero
 * counts as no text.
 */
#include "velmar/docfile/worksheet_data.h"

#include <cstring>
#include <vector>

#include "velmar/db/record_array_storage.h"

bool DocumentHasWorksheetData()
{
    return LoadOtherString(kWorksheetRecordTag, kWorksheetRecordCmper, 0, nullptr, 0, nullptr) > 0;
}

Tutorix::CharString GetWorksheetDataText()
{
    const uint32_t length = LoadOtherString(kWorksheetRecordTag, kWorksheetRecordCmper, 0, nullptr, 0, nullptr);
    if (length == 0)
        return Tutorix::CharString();
    // The extra byte leaves room for the terminating zero.
    std::vector<char> text(size_t(length) + 1, '\0');
    LoadOtherString(kWorksheetRecordTag, kWorksheetRecordCmper, 0, text.data(), length + 1, nullptr);
    return Tutorix::CharString(text.data());
}

void SetWorksheetDataText(const char* text)
{
    const char* stored = text ? text : "";
    // The count includes the terminating zero: "abc" stores 4 bytes.
    SaveOtherArrayData(kWorksheetRecordTag, kWorksheetRecordCmper, 0, stored, int32_t(std::strlen(stored)) + 1,
                       true);
}
