#include "stv/ui/font_dialog_fields.h"

#include "velmar/util/fontspec.h"

namespace {
FontDialogChooser g_fontDialogChooser = nullptr;
}

void SetFontDialogChooser(FontDialogChooser chooser)
{
    g_fontDialogChooser = chooser;
}

bool RunFontDialogFields(HWND parent, int16_t* fontId, int16_t* size, uint16_t* effects, int32_t titleId,
                         int32_t flags)
{
    (void)titleId;
    if (!g_fontDialogChooser || !fontId || !size || !effects)
        return false;
    int16_t chosenFont = *fontId;
    int16_t chosenSize = *size;
    uint16_t chosenEffects = *effects;
    if (!g_fontDialogChooser(parent, &chosenFont, &chosenSize, &chosenEffects, flags))
        return false;
    *fontId = chosenFont;
    *size = chosenSize;
    *effects = chosenEffects;
    return true;
}

bool RunFontDialogFontSpec(HWND parent, FONTSPEC* font, const char* sampleText, int32_t titleId, int32_t flags)
{
    (void)sampleText;
    if (!font)
        return false;
    return RunFontDialogFields(parent, &font->fontId, &font->size, &font->effects, titleId, flags);
}
