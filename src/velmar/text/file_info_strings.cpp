#include "velmar/text/file_info_strings.h"

#include <cstring>

#include "velmar/db/record_access_text.h"

namespace {

struct FileInfoItem {
    uint16_t code;
    int16_t textNumber;
    int32_t defaultTextId;
};

constexpr FileInfoItem kFileInfoItems[] = {
    {tti_title, 1, 7760},    {tti_composer, 2, 7761}, {tti_copyright, 3, 7762}, {tti_description, 4, 7764},
    {tti_lyricist, 5, 7772}, {tti_arranger, 6, 7773}, {tti_subTitle, 7, 7774},
};

const FileInfoItem* FindItem(uint16_t code)
{
    for (const FileInfoItem& item : kFileInfoItems)
        if (item.code == code)
            return &item;
    return nullptr;
}

}  // namespace

int16_t GetFileInfoTextID(uint16_t code)
{
    const FileInfoItem* item = FindItem(code);
    return item ? item->textNumber : int16_t(-1);
}

int32_t GetDefaultFileInfoTextID(uint16_t code)
{
    const FileInfoItem* item = FindItem(code);
    return item ? item->defaultTextId : 0;
}

std::string GetFileInfoString(uint16_t code)
{
    std::string result;
    const int16_t number = GetFileInfoTextID(code);
    if (number < 0)
        return result;
    const char* stored = GetTextData(kFileInfoTextTag, uint16_t(number));
    if (!stored)
        return result;
    // Line feeds are never part of a stored text; a carriage return is shown
    // as a full line break.
    for (const char* at = stored; *at; ++at) {
        if (*at == '\n')
            continue;
        result += *at;
        if (*at == '\r')
            result += '\n';
    }
    // Undo the escape of the stored form: a run of n >= 2 carets stands for
    // n - 1 literal carets; a lone caret is left as it is.
    std::string plain;
    plain.reserve(result.size());
    for (size_t i = 0; i < result.size();) {
        if (result[i] != '^') {
            plain += result[i++];
            continue;
        }
        size_t run = 0;
        while (i + run < result.size() && result[i + run] == '^')
            ++run;
        plain.append(run >= 2 ? run - 1 : run, '^');
        i += run;
    }
    return plain;
}

int32_t GetFileInfoStringStripped(uint16_t code, char* buffer, int32_t maxLength)
{
    if (!buffer || maxLength < 0)
        return 0;
    const std::string text = GetFileInfoString(code);
    const size_t length = text.size() < size_t(maxLength) ? text.size() : size_t(maxLength);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return int32_t(length);
}
