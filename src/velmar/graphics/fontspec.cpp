/*
 * Moves a font specification between the default font table, a file and the current graphics
 * context. Table entries out of range are ignored in both directions. A switch keeps the previous
 * font in the object itself, so that one object can later put it back through Apply.
 */
#include "velmar/records/fontspec.h"

#include "velmar/options/default_font_table.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/util/velmarfile.h"

void FONTSPEC::SetFromDefault(int32_t entry)
{
    if (IsDefaultFontEntry(entry))
        *this = DefaultFonts[entry];
}

void FONTSPEC::LoadDefault(int32_t entry)
{
    SetFromDefault(entry);
}

void FONTSPEC::StoreAsDefault(int32_t entry) const
{
    if (IsDefaultFontEntry(entry))
        DefaultFonts[entry] = *this;
}

int32_t FONTSPEC::Read(VELMARFILE& file)
{
    // The field order is the file format and must match Write. The first error stops the reading,
    // and fields already read keep their new values.
    int32_t error = file.Read(&fontId, sizeof fontId);
    if (error == 0)
        error = file.Read(&size, sizeof size);
    if (error == 0)
        error = file.Read(&effects, sizeof effects);
    return error;
}

int32_t FONTSPEC::Write(VELMARFILE& file) const
{
    int32_t error = file.Write(&fontId, sizeof fontId);
    if (error == 0)
        error = file.Write(&size, sizeof size);
    if (error == 0)
        error = file.Write(&effects, sizeof effects);
    return error;
}

void FONTSPEC::SwitchFont(int16_t font, int16_t pointSize, uint16_t fontEffects)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    *this = context->fontState.font;
    // The old font was saved just above; the arguments are copies, so overwriting this object
    // cannot change them.
    context->fontState.SetFont(FONTSPEC{font, pointSize, fontEffects});
    context->RealizeFont();
}

void FONTSPEC::Apply() const
{
    RestoreCurrent();
}
