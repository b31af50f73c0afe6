// The lyrics of a document as one plain 8-bit text: a lyric block's
// characters without its style commands, all blocks (verses, choruses,
// sections in ascending number, each followed by a blank line) or the
// first block of one kind from a number on, optionally without hyphens and
// underscores, and the text written to a file that replaces an existing
// one only once it is whole.
#pragma once

#include <cstdint>
#include <string>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

// The text tags of the three lyric kinds.
constexpr uint16_t kVerseTextTag = 2001;
constexpr uint16_t kChorusTextTag = 2002;
constexpr uint16_t kSectionTextTag = 2003;
// Number of BuildLyricsExportText meaning every block of every kind.
constexpr int32_t kAllLyricBlocks = -1;
// The Save dialog's file kind of a lyric export.
constexpr int32_t kLyricExportFileKind = 158;
// "The lyrics could not be written to ...".
constexpr int kLyricExportFailedMessage = IDS_LYRIC_EXPORT_FAILED_MESSAGE;

// The characters of one stored block with its caret commands applied: one
// byte per character (the low byte), two (low, high) for a double-byte
// code, a line feed added after every carriage return. Empty when the
// block does not exist.
std::string GetLyricBlockText(uint16_t tag, uint16_t number);
// Number kAllLyricBlocks: every block of the three kinds, each followed by
// "\n\n". Otherwise the first block of the tag numbered above `number`.
std::string BuildLyricsExportText(uint16_t tag, int32_t number);
void StripHyphensAndUnderscores(std::string& text);
// Blanks and control bytes (32 and below) removed at both ends; letters
// above 127 stay.
void TrimExportText(std::string& text);

// The choice the export dialog makes: item 1 all blocks, 2 verses, 3
// choruses, 4 sections (0 counts as verses); the block number typed (for
// a single kind); whether hyphens and underscores go.
struct LyricExportChoice {
    int32_t item = 1;
    int16_t number = 1;
    bool stripHyphens = true;
};
// The text the dialog shows for the choice.
std::string MakeLyricExportText(const LyricExportChoice& choice);

// Writes exactly the bytes of the text to the file: through a new file
// beside it that takes its name in one rename, so that a failure leaves an
// existing file as it was. 0 or the engine error code.
int32_t WriteLyricExportFile(const char* path, const std::string& text);
// Asks for the file name (Save dialog of the file kind) and writes the
// text; a failure is shown in a message naming the file. True when the file
// was written, false when cancelled or failed.
bool SaveLyricExportText(HWND owner, const std::string& text);
