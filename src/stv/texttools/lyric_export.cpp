/*
 * Turns stored lyric blocks into one byte string and saves it. MakeLyricExportText maps the
 * dialog's choice to a tag and a start number, BuildLyricsExportText walks the stored blocks from
 * there, and GetLyricBlockText converts each one. Saving is separate and takes any text, so the
 * caller may pass an edited one.
 */
#include "stv/texttools/lyric_export.h"

#include <algorithm>

#include "velmar/db/record_access_text.h"
#include "velmar/docfile/replacing_write.h"
#include "velmar/text/styled_text_stream.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/tutorix/char_string.h"
#include "velmar/util/velmarfile.h"

namespace {

constexpr UINT kWarningBoxType = 48;
constexpr uint16_t kLastSingleByteCode = 255;
constexpr uint16_t kFirstHighSingleByteCode = 65280;

}  // namespace

std::string GetLyricBlockText(uint16_t tag, uint16_t number)
{
    std::string out;
    STYLED_TEXT_STREAM stream;
    if (stream.LoadRawText(tag, number, false) <= 0)
        return out;
    // Two bytes per unit is the most the loop adds: a double-byte code gives two, and so does a
    // carriage return with its line feed.
    out.reserve(size_t(stream.GetLength()) * 2);
    for (int32_t i = 0; i < stream.GetLength(); ++i) {
        const uint16_t code = stream.UnitAt(i);
        out.push_back(char(code & 0xFF));
        // Codes from 256 to 65279 give a second byte, so 0x1234 is written as 0x34, 0x12. From
        // 65280 (0xFF00) on only the low byte is kept, so 0xFF41 becomes 0x41.
        if (code > kLastSingleByteCode && code < kFirstHighSingleByteCode)
            out.push_back(char(code >> 8));
        if (code == '\r')
            out.push_back('\n');
    }
    return out;
}

std::string BuildLyricsExportText(uint16_t tag, int32_t number)
{
    std::string text;
    if (number == kAllLyricBlocks) {
        for (uint16_t kind : {kVerseTextTag, kChorusTextTag, kSectionTextTag}) {
            // The step starts below the first block at 0 and answers 0 after the last, so gaps in
            // the numbering are skipped.
            for (uint16_t n = StepTextNumber(kind, 0, true); n != 0; n = StepTextNumber(kind, n, true)) {
                text += GetLyricBlockText(kind, n);
                text += "\n\n";
            }
        }
        return text;
    }
    const uint16_t n = StepTextNumber(tag, uint16_t(std::max(number, int32_t(0))), true);
    if (n != 0)
        text = GetLyricBlockText(tag, n);
    return text;
}

void StripHyphensAndUnderscores(std::string& text)
{
    std::erase_if(text, [](char c) { return c == '-' || c == '_'; });
}

void TrimExportText(std::string& text)
{
    Tutorix::CharString trimmed(text.c_str());
    trimmed.Trim();
    text.assign(trimmed.GetText(), size_t(trimmed.GetLength()));
}

std::string MakeLyricExportText(const LyricExportChoice& choice)
{
    uint16_t tag = kVerseTextTag;
    // The search takes the first block above this number, hence one less than typed: 3 becomes 2
    // and finds block 3, or the next higher one if 3 does not exist.
    int32_t number = choice.number - 1;
    if (choice.item == 1)
        number = kAllLyricBlocks;
    else if (choice.item == 3)
        tag = kChorusTextTag;
    else if (choice.item == 4)
        tag = kSectionTextTag;
    // A block number of 0 with a single kind reads as every block, as the
    // number before the first one does.
    if (number < 0)
        number = kAllLyricBlocks;
    std::string text = BuildLyricsExportText(tag, number);
    if (choice.stripHyphens)
        StripHyphensAndUnderscores(text);
    // Trimming comes after the stripping because a removed hyphen can bare a blank: "- la" becomes
    // " la" and then "la".
    TrimExportText(text);
    return text;
}

int32_t WriteLyricExportFile(const char* path, const std::string& text)
{
    return WriteFileReplacing(path, "lyr", kLyricExportFileKind, [&text](VELMARFILE& file) {
        // An empty text skips the write and reports 0, which counts as success.
        return text.empty() ? 0 : file.Write(text.data(), int32_t(text.size()));
    });
}

bool SaveLyricExportText(HWND owner, const std::string& text)
{
    VELMARFILE file;
    if (!DoSaveFileDialog(owner, &file, kLyricExportFileKind, 1))
        return false;
    const int32_t status = WriteLyricExportFile(file.GetPath(), text);
    if (status != 0) {
        StvMessageBox(owner, kWarningBoxType, kLyricExportFailedMessage, file.GetPath(), int(status));
        return false;
    }
    return true;
}
