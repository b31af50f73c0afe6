/*
 * Works out how many flags a duration needs and how far the stem must grow to carry them, then
 * draws or measures the flag characters. Up and down stems share DrawStemFlagsOfSide, where the
 * sign picks the glyph set and the stacking direction. The new stem end is settled before any
 * glyph is handled, so the answer is the same with or without a graphics context.
 */
#include "velmar/entrydraw/stem_flags.h"

#include <cmath>

#include "velmar/options/music_char_options.h"
#include "velmar/options/stem_beam_options.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/fontspec.h"

namespace {

// The default-font table entry of the flag characters.
constexpr int32_t kStemFlagFontEntry = 18;
constexpr int32_t kStemFlagQuarter = 1024;

// One flag character with its adjustments (1/64 VVPU).
struct StemFlagGlyph {
    uint16_t character;
    int16_t hadj;
    int16_t vadj;
};

// The glyphs of one stem direction.
struct StemFlagGlyphs {
    StemFlagGlyph first;
    StemFlagGlyph further;
    StemFlagGlyph twoFlags;
    StemFlagGlyph straight;
};

StemFlagGlyphs StemFlagUpGlyphs(const MusicCharsPrefs& p)
{
    return {{p.symFlgUp, p.flgUpHadj, p.flgUpVadj},
            {p.symFlg2Up, p.flg2UpHadj, p.flg2UpVadj},
            {p.symFlg16Up, p.flg16UpHadj, p.flg16UpVadj},
            {p.symFlgStUp, p.flgStUpHadj, p.flgStUpVadj}};
}

StemFlagGlyphs StemFlagDownGlyphs(const MusicCharsPrefs& p)
{
    return {{p.symFlgDn, p.flgDnHadj, p.flgDnVadj},
            {p.symFlg2Dn, p.flg2DnHadj, p.flg2DnVadj},
            {p.symFlg16Dn, p.flg16DnHadj, p.flg16DnVadj},
            {p.symFlgStDn, p.flgStDnHadj, p.flgStDnVadj}};
}

// Makes the flag font current and puts the previous font back at the end.
class StemFlagFontScope {
public:
    // With a null context no font is changed, and the destructor then restores none.
    explicit StemFlagFontScope(EGraphicsContext* context) : context(context)
    {
        if (!context)
            return;
        kept = context->fontState.font;
        FONTSPEC font{0, 0, 0};
        font.SetFromDefault(kStemFlagFontEntry);
        SetDrawFont(font);
    }
    ~StemFlagFontScope()
    {
        if (context)
            SetDrawFont(kept);
    }
    StemFlagFontScope(const StemFlagFontScope&) = delete;
    StemFlagFontScope& operator=(const StemFlagFontScope&) = delete;

private:
    EGraphicsContext* context;
    FONTSPEC kept{0, 0, 0};
};

// Both directions: `sign` is +1 for an up stem (flags stack upwards from the
// end) and -1 for a down stem.
float DrawStemFlagsOfSide(int32_t duration, bool draw, float x, float stemEndY, float size, int32_t sign)
{
    int32_t n = 0;
    // Counts the halvings: 1024 or longer gives 0, 768 gives 1, 256 gives 2 and 64 gives 4. A
    // duration of 0 or less gives no flags.
    for (int32_t b = kStemFlagQuarter; duration > 0 && b > duration; b /= 2)
        ++n;
    if (n == 0)
        return stemEndY;
    const MusicCharsPrefs& prefs = GetMusicCharsPrefs();
    const StemFlagGlyphs glyphs = sign > 0 ? StemFlagUpGlyphs(prefs) : StemFlagDownGlyphs(prefs);
    const bool straight = prefs.straightFlags != 0;
    const GState& gs = GlobalGState;
    // Spacings are multiplied by the ratio of the two scales: a separation of 20 with scale 50 and
    // second scale 100 becomes 10. A second scale near 0 cannot be divided by, so the ratio is
    // then 1.
    const double r = std::fabs(gs.secondScale) > kGraphicsFloatTolerance ? double(gs.GetScale()) / gs.secondScale : 1.0;
    const int32_t flagSpacing = RoundHalfAwayToInt32(double(prefs.uFlagSepar) * r);
    const int32_t straightSpacing = RoundHalfAwayToInt32(double(DocStemBeamOptions.beamSpacing) * r);
    const int32_t spacing = straight ? straightSpacing : flagSpacing;

    // The first flag needs no extra length, nor does the second when one glyph shows both or a
    // straight flag goes to the other side. Four flags with a two-flag glyph and a spacing of 18
    // move an up stem's end by 36.
    int32_t extra = n - 1;
    if (extra >= 1 && (glyphs.twoFlags.character != 0 || straight))
        --extra;
    const float end = stemEndY + float(sign * extra * spacing);

    EGraphicsContext* context = gs.GetCurrentContext();
    if (!context)
        return end;
    const StemFlagFontScope font(context);
    const auto drawGlyph = [&](const StemFlagGlyph& glyph, float y) {
        context->DrawMusicChar(glyph.character, x, y, sign > 0, size, float(glyph.hadj) / 64.0f,
                               float(glyph.vadj) / 64.0f, !draw);
    };

    float y = stemEndY;
    StemFlagGlyph glyph = glyphs.first;
    if (straight) {
        glyph = glyphs.straight;
    } else if (n > 1 && glyphs.twoFlags.character != 0) {
        glyph = glyphs.twoFlags;
        --n;  // the glyph shows two flags
    }
    drawGlyph(glyph, y);
    --n;
    if (n <= 0)
        return end;
    if (straight) {
        // The second straight flag goes to the other side of the first, the
        // rest stack on from the first.
        drawGlyph(glyph, y - float(sign * straightSpacing));
        --n;
        for (; n > 0; --n) {
            y += float(sign * straightSpacing);
            drawGlyph(glyph, y);
        }
        return end;
    }
    // Only reached with flags left over, so the extra gap is added once, between the two-flag
    // glyph and the regular spacing of the rest.
    if (glyphs.twoFlags.character != 0)
        y += float(sign * RoundHalfAwayToInt32(double(prefs.uFlagExtra) * r));
    glyph = glyphs.further;
    for (; n > 0; --n) {
        y += float(sign * flagSpacing);
        drawGlyph(glyph, y);
    }
    return end;
}

}  // namespace

float DrawStemFlags(int32_t duration, bool draw, float x, float stemEndY, float size)
{
    return DrawStemFlagsOfSide(duration, draw, x, stemEndY, size, 1);
}

float DrawStemFlagsDown(int32_t duration, bool draw, float x, float stemEndY, float size)
{
    return DrawStemFlagsOfSide(duration, draw, x, stemEndY, size, -1);
}
