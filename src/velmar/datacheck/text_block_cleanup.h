// Text block clean-up: deleting blocks whose text has no visible character
// together with the references to them, or clearing references to blocks
// that no longer exist.
#pragma once

#include <cstdint>

void CleanUpTextBlocks(bool deleteEmpty, bool includeTextExprs);
void DeleteEmptyTextBlocks(bool includeTextExprs);
void ClearMissingTextBlockRefs(bool includeTextExprs);
// Characters of the block's text without caret commands; 0 for id 0 or a
// block whose text cannot be loaded.
int32_t CountTextBlockChars(int16_t blockId);
// Characters of a caret text without its formatting commands; an insert
// command (of the file information, a page number, an accidental ...)
// counts as one, as it prints text.
int32_t CountVisibleCharacters(const char* text);
