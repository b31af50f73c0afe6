// The codes of caret commands and the insert record one insert command fills.
// A named command decodes to two ASCII letters, the first in the high byte
// (CaretCode); a block command to its raw-text kind 2001-2007; an older
// one-byte command to its byte value 129-168; 0 means no command.
#pragma once

#include <cstdint>

#include "velmar/db/caret_text_block.h"

constexpr int16_t TextCaretCode(char first, char second)
{
    return int16_t(CaretCode(first, second));
}

// Style commands.
constexpr int16_t tts_font = TextCaretCode('f', 'o');
constexpr int16_t tts_fontTxt = TextCaretCode('t', 'x');
constexpr int16_t tts_fontMus = TextCaretCode('m', 'u');
constexpr int16_t tts_fontNum = TextCaretCode('n', 'u');
constexpr int16_t tts_size = TextCaretCode('s', 'i');
constexpr int16_t tts_efx = TextCaretCode('e', 'f');
constexpr int16_t tts_nfx = TextCaretCode('n', 'x');
constexpr int16_t tts_baseline = TextCaretCode('b', 'a');
constexpr int16_t tts_color = TextCaretCode('c', 'o');
constexpr int16_t tts_tracking = TextCaretCode('t', 'r');
constexpr int16_t tts_superscript = TextCaretCode('s', 'u');
constexpr int16_t tts_url = TextCaretCode('u', 'r');

// Insert commands.
constexpr int16_t tti_abrvStaffName = TextCaretCode('a', 's');
constexpr int16_t tti_arranger = TextCaretCode('a', 'r');
constexpr int16_t tti_composer = TextCaretCode('c', 'm');
constexpr int16_t tti_copyright = TextCaretCode('c', 'p');
constexpr int16_t tti_date = TextCaretCode('d', 'a');
constexpr int16_t tti_description = TextCaretCode('d', 'c');
constexpr int16_t tti_dbFlat = TextCaretCode('d', 'f');
constexpr int16_t tti_dbSharp = TextCaretCode('d', 's');
constexpr int16_t tti_fileDate = TextCaretCode('d', 'e');
constexpr int16_t tti_fileName = TextCaretCode('f', 'i');
constexpr int16_t tti_flat = TextCaretCode('f', 'l');
constexpr int16_t tti_lyricist = TextCaretCode('l', 's');
constexpr int16_t tti_natural = TextCaretCode('n', 'a');
constexpr int16_t tti_page = TextCaretCode('p', 'a');
constexpr int16_t tti_exprRehearsalMark = TextCaretCode('i', 'r');
constexpr int16_t tti_sharp = TextCaretCode('s', 'h');
constexpr int16_t tti_staffName = TextCaretCode('s', 't');
constexpr int16_t tti_subTitle = TextCaretCode('s', 'b');
constexpr int16_t tti_time = TextCaretCode('t', 'i');
constexpr int16_t tti_title = TextCaretCode('t', 'l');
// Inserts without a name of their own.
constexpr int16_t kCaretCodePassCount = TextCaretCode('p', 't');
constexpr int16_t kCaretCodeTotalPages = TextCaretCode('t', 'p');
constexpr int16_t kCaretCodeCy = TextCaretCode('c', 'y');
constexpr int16_t kCaretCodeIv = TextCaretCode('i', 'v');
constexpr int16_t kCaretCodeIc = TextCaretCode('i', 'c');
constexpr int16_t kCaretCodeIp = TextCaretCode('i', 'p');
constexpr int16_t kCaretCodePn = TextCaretCode('p', 'n');
// Words that decode but change nothing.
constexpr int16_t kCaretCodeGr = TextCaretCode('g', 'r');
constexpr int16_t kCaretCodeGp = TextCaretCode('g', 'p');
constexpr int16_t kCaretCodeSp = TextCaretCode('s', 'p');

// The record of one insert command.
struct TEXTINSERT {
    int16_t code = 0;
    int32_t dateFormat = 0;  // 0, 1 or 2
    uint8_t timeFormat = 0;  // 0 or 1
    int16_t pageArg = 0;
    int16_t staffArg = 0;
    int32_t ptArg = 0;

    // Equal codes and, by the code, the one argument that matters to it.
    bool IsEqual(const TEXTINSERT& other) const;
};
