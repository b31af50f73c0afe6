// The document options that the placing of entries in a measure reads: the
// character whose width centres a lone whole rest, and whether manual entry
// offsets stand per 600 units of content width. The spacing of grace notes
// before their note is the spacing options' GraceNoteSpacing.
//
// So far: the values hold the defaults of a new document until the
// option pages that store them arrive. UI thread only.
#pragma once

#include <cstdint>

constexpr uint16_t kDefaultWholeRestCharacter = 183;
// The entry of the document's font table whose font measures the whole rest.
constexpr int32_t kWholeRestFontEntry = 22;

extern uint16_t WholeRestCharacter;
// The character of a whole-measure rest (183), apart from the rest set.
constexpr uint16_t kDefaultMeasureRestCharacter = 183;
extern uint16_t MeasureRestCharacter;
// Non-zero: manual offsets are scaled by content width / 600 (off).
extern uint8_t ScaleManualOffsets;

// All back to their defaults.
void ResetEntryPositionOptions();
