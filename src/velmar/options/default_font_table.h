// The document's default fonts: one FONTSPEC per kind of item, loaded from and
// stored with the document options of each document. What each entry is for
// belongs to the items that read it; entry 0 is the music font.
#pragma once

#include <cstdint>

#include "velmar/records/fontspec.h"

constexpr int32_t kDefaultFontCount = 45;
// Whether an index names an entry of the default-font table.
inline bool IsDefaultFontEntry(int32_t entry)
{
    return entry >= 0 && entry < kDefaultFontCount;
}

extern FONTSPEC DefaultFonts[kDefaultFontCount];
