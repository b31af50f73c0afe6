// The block of document options that follow the music font: the default
// fonts, the clef definitions, and the flag, rest, stem and dot values.
// Dialogs that show music characters take their fonts from one such copy.
#pragma once

#include <cstdint>

#include "velmar/options/clef_definitions.h"
#include "velmar/options/default_font_table.h"
#include "velmar/records/fontspec.h"

#pragma pack(push, 2)
struct SmartShapeOptionTables {
    // Every record zeroed.
    SmartShapeOptionTables();

    FONTSPEC fonts[kDefaultFontCount];
    ClefDef clefs[kClefDefinitionCount];
    // The flag offsets and characters, rest, stem, key and dot values.
    uint16_t values[39];
};
#pragma pack(pop)
static_assert(sizeof(SmartShapeOptionTables) == 672);

// Fills the block from the current document's options. The document keeps
// no flag, rest, stem or dot values of its own yet: they come out 0.
void GetSmartShapeOptions(SmartShapeOptionTables* block);
// The block's fonts and clef definitions become the current document's
// options (the values the document does not keep stay where they are).
void SetSmartShapeOptions(const SmartShapeOptionTables* block);
