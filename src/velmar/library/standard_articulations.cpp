#include "velmar/library/standard_articulations.h"

#include "velmar/records/articulation_def.h"
#include "velmar/options/default_fonts.h"

namespace {

// The music font's characters of each symbol.
constexpr uint8_t kDotSymbol = 46;
constexpr uint8_t kAccentSymbol = 62;
constexpr uint8_t kTenutoSymbol = 45;
constexpr uint8_t kMarcatoSymbol = 94;

// A staccato plays for half its value, an accent and a marcato louder.
constexpr int16_t kStaccatoDurationPercent = 50;
constexpr int16_t kAccentVelocity = 20;
constexpr int16_t kMarcatoVelocity = 30;
// How far from the notehead a symbol stands: three quarters of a staff space (VVPU).
constexpr int16_t kClearance = 18;

ArticDef Symbol(uint8_t symbol, uint16_t sizeFont)
{
    ArticDef def;
    def.efxSymbolMain = symbol;
    def.efxSymbolFlipped = symbol;
    def.sizeFontMain = sizeFont;
    def.sizeFontFlipped = sizeFont;
    // Beside the notehead, away from the stem, centred on it, as engravers
    // place them.
    def.flag = kArticDefAutoPlace | kArticDefCentreOnNotehead;
    def.defVertPos = kClearance;
    return def;
}

void PlaysLouder(ArticDef& def, int16_t velocity)
{
    def.flag2 |= kArticPlays;
    def.ampTopNote = def.ampBotNote = velocity;
}

}  // namespace

int32_t AddStandardArticulationsIfNone()
{
    uint16_t any = 0;
    if (NextArticDefId(any) || ArticDefExists(1))
        return 0;
    int16_t font = 0;
    int16_t size = 0;
    uint16_t effects = 0;
    GetDefaultFontSpec(0, &font, &size, &effects);
    const uint16_t sizeFont = uint16_t((uint16_t(font) & 0xFFu) | ((uint16_t(size) & 0xFFu) << 8));

    ArticDef staccato = Symbol(kDotSymbol, sizeFont);
    staccato.flag2 |= kArticPlays | kArticPlaysDurationPercent | kArticPlaysStartPercent |
                      kArticPlaysVelocityPercent;
    staccato.durTopNote = staccato.durBotNote = kStaccatoDurationPercent;
    staccato.startTopNote = staccato.startBotNote = 100;
    staccato.ampTopNote = staccato.ampBotNote = 100;
    ArticDef accent = Symbol(kAccentSymbol, sizeFont);
    accent.flag |= kArticDefOutsideStaff;
    PlaysLouder(accent, kAccentVelocity);
    ArticDef tenuto = Symbol(kTenutoSymbol, sizeFont);
    ArticDef marcato = Symbol(kMarcatoSymbol, sizeFont);
    marcato.flag = kArticDefAutoPlace | kArticDefCentreOnNotehead | 2 | kArticDefOutsideStaff;  // always above
    PlaysLouder(marcato, kMarcatoVelocity);

    const ArticDef* set[] = {&staccato, &accent, &tenuto, &marcato};
    int32_t stored = 0;
    for (const ArticDef* def : set) {
        if (!def->Save(uint16_t(kStandardStaccato + stored)))
            return 0;
        ++stored;
    }
    return stored;
}
