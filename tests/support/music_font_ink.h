// The ink box of each one-byte character of a music font file, as the
// annotation of that font stores it: how far the ink lies inside (negative)
// or outside (positive) the cell that text drawing assumes, the cell being
// the font's Windows ascent and descent high and its advance wide. Values
// are 1/64 VVPU at 96 points (384 VVPU to the em).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <string>

#include "velmar/graphics/font_annotation.h"

namespace music_font_ink {

// Fills entries[256] from the font file; false when it cannot be read. A
// code without a glyph, or with an empty one, keeps an empty entry.
inline bool ComputeAnnotationEntries(const std::string& fontFile, FontCharAnnotation* entries)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    bool ok = FT_New_Face(library, fontFile.c_str(), 0, &face) == 0;
    if (ok) {
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        const bool useOs2 = os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0;
        const double ascent = useOs2 ? os2->usWinAscent : face->ascender;
        const double descent = useOs2 ? os2->usWinDescent : -face->descender;
        const double scale = 384.0 * 64.0 / face->units_per_EM;
        const bool symbol = FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0;
        const auto units = [scale](double v) { return int32_t(std::lround(v * scale)); };
        for (uint32_t code = 0; code < uint32_t(kFontAnnotationEntryCount); ++code) {
            entries[code] = FontCharAnnotation{};
            const FT_UInt glyph = FT_Get_Char_Index(face, symbol ? 0xF000 + code : code);
            if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0 ||
                face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_points == 0)
                continue;
            FT_BBox box;
            FT_Outline_Get_CBox(&face->glyph->outline, &box);
            const double advance = double(face->glyph->metrics.horiAdvance);
            entries[code].topAdjust = units(double(box.yMax) - ascent);
            entries[code].bottomAdjust = units(double(box.yMin) + descent);
            entries[code].rightAdjust = units(double(box.xMax) - advance);
            entries[code].leftAdjust = units(double(box.xMin));
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return ok;
}

}  // namespace music_font_ink
