// A styled stream's fonts set from a marking category: the font kind of each
// run resolved (text or music) and the category's text, music and number
// fonts applied by kind. Kept with the marking categories, which stand above
// the texts.
#include <cstring>

#include "velmar/records/marking_category.h"
#include "velmar/records/font_table.h"
#include "velmar/text/music_font_names.h"
#include "velmar/text/styled_text_stream.h"

namespace {

// A font name that is a music font's text companion and is set as text.
constexpr const char* kEditTextCompanionFontName = "BoplineText";

void EditSetFontPart(TEXTSTYLE& style, const FONTSPEC& font)
{
    style.font = font.fontId;
    style.size = font.size;
    style.efx = font.effects;
    style.UpdateDBCSCache();
}

}  // namespace

void STYLED_TEXT_STREAM::ResolveCategoryFontKinds(int16_t categoryId)
{
    const MarkingCategory category(categoryId);
    for (int32_t i = 0; i < styles.GetCount(); ++i) {
        TEXTSTYLE& style = styles.GetItems()[i].style;
        if (style.fontKind != 0)
            continue;
        char name[256] = {};
        FontNumToName(style.font, name, int32_t(sizeof name), nullptr);
        const bool music = category.HasMusicFont() && IsKnownMusicFont(name) &&
                           std::strcmp(name, kEditTextCompanionFontName) != 0;
        style.fontKind = music ? 2 : 1;
    }
    ApplyCategoryFonts(categoryId);
}

void STYLED_TEXT_STREAM::ApplyCategoryFonts(int16_t categoryId)
{
    const MarkingCategory category(categoryId);
    if (category.GetCategoryType() == kMarkingCategoryMiscellaneous)
        return;
    for (int32_t i = 0; i < styles.GetCount(); ++i) {
        TEXTSTYLE& style = styles.GetItems()[i].style;
        switch (style.fontKind) {
        case 1:
            EditSetFontPart(style, category.GetTextFont());
            break;
        case 2:
            if (category.HasMusicFont()) {
                EditSetFontPart(style, category.GetMusicFont());
            } else {
                style.fontKind = 1;
                EditSetFontPart(style, category.GetTextFont());
            }
            break;
        case 3:
            if (category.HasNumberFont()) {
                EditSetFontPart(style, category.GetNumberFont());
            } else {
                style.fontKind = 1;
                EditSetFontPart(style, category.GetTextFont());
            }
            break;
        default:
            break;
        }
    }
}
