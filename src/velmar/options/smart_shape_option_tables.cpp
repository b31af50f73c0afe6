/*
 * Copies the document's default fonts and clef definitions into a block and back; a null block is
 * ignored in both directions.
 */
#include "velmar/options/smart_shape_option_tables.h"

#include <cstring>

SmartShapeOptionTables::SmartShapeOptionTables()
{
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

// `values` is not touched, so its zeros come from the constructor; a reused block keeps what it
// held.
void GetSmartShapeOptions(SmartShapeOptionTables* block)
{
    if (!block)
        return;
    std::memcpy(block->fonts, DefaultFonts, sizeof block->fonts);
    std::memcpy(static_cast<void*>(block->clefs), ClefDefData, sizeof block->clefs);
}

void SetSmartShapeOptions(const SmartShapeOptionTables* block)
{
    if (!block)
        return;
    std::memcpy(DefaultFonts, block->fonts, sizeof block->fonts);
    std::memcpy(static_cast<void*>(ClefDefData), block->clefs, sizeof block->clefs);
}
