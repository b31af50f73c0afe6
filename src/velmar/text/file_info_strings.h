// The seven file-information texts of a document (title, composer, copyright,
// description, lyricist, arranger, subtitle). Each is kept as a text of tag
// 2007 under a fixed number and holds plain text: a line break is a carriage
// return alone, and every run of carets is stored one caret longer so that
// no caret in it reads as a command.
#pragma once

#include <cstdint>
#include <string>

#include "velmar/records/caret_codes.h"

class DocumentFileHeader;

// The items are named by their insert command codes (caret_codes.h).

// The text tag of the file-information texts.
constexpr uint16_t kFileInfoTextTag = 2007;

// The text number of an item; -1 for any other code.
int16_t GetFileInfoTextID(uint16_t code);
// The resource string of an item's default text; 0 for any other code.
int32_t GetDefaultFileInfoTextID(uint16_t code);
// The item's plain string: a line feed after every carriage return, every
// run of two or more carets one caret shorter. Empty when nothing is stored.
std::string GetFileInfoString(uint16_t code);
// GetFileInfoString cut to its first `maxLength` bytes, written with a
// terminator into `buffer`, which holds maxLength + 1 bytes. Answers the
// length written; 0 (and nothing written) without a buffer or for a negative
// length.
int32_t GetFileInfoStringStripped(uint16_t code, char* buffer, int32_t maxLength);
// Stores the string as the item: line feeds dropped, every run of carets
// one caret longer. With skipEmpty an empty string leaves the stored text.
// Nothing is written when the stored text is already equal, or when none is
// stored yet and the new one has at most one byte. The code must be one of
// the seven items.
void SaveFileInfoString(const char* text, uint16_t code, bool skipEmpty);
// The seven at once, as the new-document wizard fills them: each skipped
// when empty, and a copyright that is the copyright sign alone not stored.
void SaveFileInfoStrings(const char* title, const char* composer, const char* copyright, const char* subtitle,
                         const char* lyricist, const char* arranger, const char* description);
// The header's title, composer, copyright and description from the current
// document's file-information texts, cut to their fields (63, 31, 63
// characters) and the description to 4,095 characters.
void SetHeaderTextsFromFileInfo(DocumentFileHeader& header);
