#include "velmar/text/file_info_strings.h"

#include <cstring>

#include "velmar/db/record_access_text.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/text/raw_text_stream.h"
#include "velmar/util/zalib/char_string.h"

namespace {

constexpr int32_t kFileInfoDescriptionLimit = 4095;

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
    std::string plain;
    const int16_t number = GetFileInfoTextID(code);
    if (number < 0)
        return plain;
    // Each stored byte one unit, line feeds dropped; written back with a
    // line feed after every carriage return.
    RAW_TEXT_STREAM stream;
    stream.LoadRawText(kFileInfoTextTag, uint16_t(number), false);
    zaLib::CharString text;
    stream.AppendAllToString(text);
    const std::string result(text.GetText());
    // Undo the escape of the stored form: a run of n >= 2 carets stands for
    // n - 1 literal carets; a lone caret is left as it is.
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

void SaveFileInfoString(const char* text, uint16_t code, bool skipEmpty)
{
    const int16_t number = GetFileInfoTextID(code);
    if (number < 0)
        return;
    if (!text)
        text = "";
    if (skipEmpty && *text == 0)
        return;
    // Every run of carets gets one more caret after its last one.
    std::string escaped;
    for (const char* p = text; *p; ++p) {
        escaped += *p;
        if (*p == '^' && p[1] != '^')
            escaped += '^';
    }
    RAW_TEXT_STREAM stream;
    stream.SetText(escaped.c_str());
    stream.SaveStreamText(kFileInfoTextTag, uint16_t(number), nullptr);
}

void SaveFileInfoStrings(const char* title, const char* composer, const char* copyright, const char* subtitle,
                         const char* lyricist, const char* arranger, const char* description)
{
    SaveFileInfoString(title, tti_title, true);
    SaveFileInfoString(composer, tti_composer, true);
    SaveFileInfoString(subtitle, tti_subTitle, true);
    SaveFileInfoString(lyricist, tti_lyricist, true);
    SaveFileInfoString(arranger, tti_arranger, true);
    SaveFileInfoString(description, tti_description, true);
    // The copyright sign alone is what the wizard offers as a start; it is
    // no copyright text.
    if (!(copyright && static_cast<unsigned char>(copyright[0]) == 169 && copyright[1] == 0))
        SaveFileInfoString(copyright, tti_copyright, true);
}

void SetHeaderTextsFromFileInfo(DocumentFileHeader& header)
{
    // The fields go to the file whole: nothing of an earlier text may stay behind.
    std::memset(header.title, 0, sizeof(header.title));
    std::memset(header.composer, 0, sizeof(header.composer));
    std::memset(header.copyright, 0, sizeof(header.copyright));
    GetFileInfoStringStripped(tti_title, header.title, int32_t(sizeof(header.title)) - 1);
    GetFileInfoStringStripped(tti_composer, header.composer, int32_t(sizeof(header.composer)) - 1);
    GetFileInfoStringStripped(tti_copyright, header.copyright, int32_t(sizeof(header.copyright)) - 1);
    char text[kFileInfoDescriptionLimit + 1];
    GetFileInfoStringStripped(tti_description, text, kFileInfoDescriptionLimit);
    header.SetDescription(text);
}
