// The clean-ups that the upgrade of older documents runs on fonts and texts:
// empty text blocks (text_block_cleanup.h), tempo records out of order (here),
// duplicate font definitions and font character sets (font_table_upkeep.h).
#pragma once

#include <cstdint>

// In each measure the tempo records are kept while their first words
// increase; from the first that does not, it and every later one of the
// measure are deleted. The number deleted.
int32_t DeleteOutOfOrderTempoRecords();
// Empty text blocks and the references to them (no text-expression sweep).
void CleanUpEmptyTextBlocksAfterLoad();
// Duplicate font definitions merged, unused ones removed, the standard fonts
// looked up again.
void MergeDuplicateFontDefinitions();
// Every font definition re-measured, merged where its character set changed.
void RefreshFontCharacterSets();
