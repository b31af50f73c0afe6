// Measuring and drawing the text of a formatted block style run by style
// run: each run in its style's font with its tracking, baseline shift and
// superscript; accidental inserts in their own font, size, raise and
// spacing; tabs as spaces and returns as a space width.
#include <algorithm>
#include <cmath>

#include "velmar/options/accidental_insert_settings.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/text/formatted_text_block.h"
#include "velmar/options/text_options.h"
#include "velmar/util/eangle.h"
#include "velmar/util/engine_math.h"

namespace {

// Size of the buffer for a tab's spaces; DrawCharacters cuts the document's tab width to it.
constexpr int32_t kTextRunMaxTabSpaces = 256;

// nearest(numerator / denominator), halves away from zero.
int32_t TextRunNearest(double value)
{
    return RoundHalfAwayToInt32(value);
}

// Makes the font current; the metrics as (ascent, height), 0 without a
// context or a realised font.
void TextRunUseFont(int16_t font, int16_t size, uint16_t effects, int32_t* ascent, int32_t* height)
{
    *ascent = 0;
    *height = 0;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    FONTSPEC ignored{};
    // Nothing here puts the earlier font back: the run's font has to stay current for the
    // measuring or drawing that follows.
    ignored.SwitchFont(font, size, effects);
    const REALISEDFONTMETRICS* metrics = context->GetRealizedFont();
    if (metrics && context->fontState.IsRealisedKeyCurrent()) {
        *ascent = metrics->ascent;
        *height = metrics->height;
    }
}

// The font of a run: the style's, or for an accidental its settings entry's.
void TextRunFontOf(const TEXTSTYLE_LISTELEM& element, int32_t kind, int32_t* ascent, int32_t* height)
{
    const TEXTSTYLE& style = element.style;
    if (kind == 1) {
        const AccidentalInsertSettings& entry = GetAccidentalInsertEntry(element.insert.code);
        // The size follows the text around it: size 11 at 50 percent gives 5.5, rounded to 6.
        TextRunUseFont(int16_t(entry.fontID), int16_t(TextRunNearest(double(style.size) * entry.sizePercent / 100.0)),
                       entry.effects, ascent, height);
    } else {
        TextRunUseFont(style.font, style.size, style.efx, ascent, height);
    }
}

int32_t TextRunTrack(const TEXTSTYLE& style)
{
    // The same sum as in FitSegment: tracking 100 at size 10 gives 256, or 4 VVPU, for each
    // character.
    return TextRunNearest(double(style.tracking) * 64.0 * style.size / 250.0);
}

// What a walk over the runs carries.
struct TextRunWalk : TextPieceContext {
    FORMATTED_TEXT_BLOCK* block = nullptr;
    int32_t width = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    // Set by the first run measured; while it is false, MeasureRange knows that no run came and
    // takes the heights from a style instead.
    bool any = false;
    // In 64ths of a VVPU, as are width, penX and penY; ascent and descent are whole VVPU.
    int32_t extraPerBlank = 0;
    int32_t extraPerChar = 0;
    int32_t penX = 0;
    int32_t penY = 0;
};

bool TextRunMeasurePiece(int32_t, int32_t, TextPieceHost*, int32_t start, int32_t end,
                         const TEXTSTYLE_LISTELEM& element, TextPieceContext* context)
{
    // The context comes back as its base type, so only a TextRunWalk may be passed along with this
    // function.
    TextRunWalk* walk = static_cast<TextRunWalk*>(context);
    int32_t ascent = 0, descent = 0;
    walk->width += walk->block->MeasureRun(start, end, element, walk->extraPerBlank, walk->extraPerChar, &ascent,
                                           &descent);
    // A superscript can make a descent negative, and a maximum with the starting 0 would lose
    // that.
    walk->ascent = walk->any ? std::max(walk->ascent, ascent) : ascent;
    walk->descent = walk->any ? std::max(walk->descent, descent) : descent;
    walk->any = true;
    return true;
}

bool TextRunDrawPiece(int32_t, int32_t, TextPieceHost*, int32_t start, int32_t end,
                      const TEXTSTYLE_LISTELEM& element, TextPieceContext* context)
{
    TextRunWalk* walk = static_cast<TextRunWalk*>(context);
    // Each run starts where the one before it ended.
    walk->penX = walk->block->DrawRun(start, end, element, walk->penX, walk->penY, walk->extraPerBlank,
                                      walk->extraPerChar, walk->boxFlag != 0, &walk->insertRect);
    return true;
}

}  // namespace

int32_t FORMATTED_TEXT_BLOCK::MeasureRange(int32_t start, int32_t end, int32_t extraPerBlank, int32_t extraPerChar,
                                           int32_t* ascent, int32_t* descent)
{
    TextRunWalk walk;
    walk.block = this;
    walk.extraPerBlank = extraPerBlank;
    walk.extraPerChar = extraPerChar;
    if (start < end)
        ForEachPiece(0, 0, start, end, false, TextRunMeasurePiece, &walk, this);
    if (!walk.any) {
        // An empty range (or a text without runs): the style at start.
        TEXTSTYLE_LISTELEM element;
        if (!GetStyleElemAt(start, &element)) {
            element = TEXTSTYLE_LISTELEM();
            element.style = defaultStyle;
        }
        // A run of no length sets the heights and returns 0, so an empty line still gets the
        // height of its style. BreakLines, NextLine and AddFinalLine rely on this.
        MeasureRun(start, start, element, 0, 0, &walk.ascent, &walk.descent);
    }
    if (ascent)
        *ascent = walk.ascent;
    if (descent)
        *descent = walk.descent;
    return walk.width;
}

int32_t FORMATTED_TEXT_BLOCK::DrawRange(int32_t start, int32_t end, int32_t penX, int32_t penY,
                                        int32_t extraPerBlank, int32_t extraPerChar)
{
    if (start >= end)
        return penX;
    TextRunWalk walk;
    walk.block = this;
    walk.extraPerBlank = extraPerBlank;
    walk.extraPerChar = extraPerChar;
    walk.penX = penX;
    walk.penY = penY;
    ForEachPiece(0, 0, start, end, true, TextRunDrawPiece, &walk, this);
    return walk.penX;
}

int32_t FORMATTED_TEXT_BLOCK::MeasureRun(int32_t runStart, int32_t runEnd, const TEXTSTYLE_LISTELEM& element,
                                         int32_t extraPerBlank, int32_t extraPerChar, int32_t* ascent,
                                         int32_t* descent)
{
    const TEXTSTYLE& style = element.style;
    int32_t fontAscent = 0, height = 0;
    // The heights are those of the style's font even for an accidental, whose own font serves for
    // the width alone, so a larger accidental does not move the baseline.
    TextRunUseFont(style.font, style.size, style.efx, &fontAscent, &height);
    // A superscript adds to the ascent what it takes from the descent: ascent 12, height 16 and
    // superscript 5 give 17 and -1, still 16 together. baselineShiftVVPU is not counted, though
    // DrawRun moves the text by it.
    if (ascent)
        *ascent = fontAscent + style.superscript;
    if (descent)
        *descent = height - fontAscent - style.superscript;
    const int32_t kind = element.GetInsertKind();
    // Returns only after the heights are set, since MeasureRange needs them for an empty range.
    if (runEnd <= runStart || kind == 2)
        return 0;
    if (kind == 1)
        TextRunFontOf(element, kind, &fontAscent, &height);
    const int32_t track = TextRunTrack(style);
    const int32_t end = std::min(runEnd, GetCount());
    const int32_t start = std::max(runStart, int32_t(0));
    if (start >= end)
        return 0;
    // The pen starts at 0, so the pen that comes back is the width.
    int32_t width = DrawCharacters(GetItems() + start, end - start, 0, 0, track + extraPerChar, extraPerBlank, true,
                                   false, 0, nullptr);
    if (kind == 1) {
        const AccidentalInsertSettings& entry = GetAccidentalInsertEntry(element.insert.code);
        // Both spaces are in 1/1000 em: 100 at size 12 is 307.2, rounded to 307. Each is rounded
        // by itself, as in DrawRun, which keeps the measured width in step with the drawn one.
        width += TextRunNearest(double(style.size) * 256.0 * entry.spaceBefore / 1000.0) +
                 TextRunNearest(double(style.size) * 256.0 * entry.spaceAfter / 1000.0);
    }
    return width;
}

int32_t FORMATTED_TEXT_BLOCK::DrawRun(int32_t runStart, int32_t runEnd, const TEXTSTYLE_LISTELEM& element,
                                      int32_t penX, int32_t baselineY, int32_t extraPerBlank, int32_t extraPerChar,
                                      bool boxFlag, ERECT* outRect)
{
    if (runEnd <= runStart)
        return penX;
    DrawColorGuard keptColour;
    const TEXTSTYLE& style = element.style;
    const int32_t kind = element.GetInsertKind();
    int32_t ascent = 0, height = 0;
    // This kind draws nothing and leaves the pen alone, in step with the zero width from
    // MeasureRun.
    if (kind == 2) {
        TextRunUseFont(style.font, style.size, style.efx, &ascent, &height);
        SetDrawColor(COLORREF(defaultStyle.color));
        return penX;
    }
    TextRunFontOf(element, kind, &ascent, &height);
    SetDrawColor(COLORREF(defaultStyle.color));
    extraPerChar += TextRunTrack(style);
    // Shift and superscript are whole VVPU: 2 and 3 raise the text by 5 * 64 = 320.
    int32_t y = (style.baselineShiftVVPU + style.superscript) * 64 + baselineY;
    const AccidentalInsertSettings* entry = kind == 1 ? &GetAccidentalInsertEntry(element.insert.code) : nullptr;
    if (entry) {
        // raise is in hundredths of an em, unlike the spaces: 10 at size 12 lifts the accidental
        // by 307.
        y += TextRunNearest(double(style.size) * 256.0 * entry->raise / 100.0);
        penX += TextRunNearest(double(style.size) * 256.0 * entry->spaceBefore / 1000.0);
    }
    // Taken after spaceBefore, so the box leaves that space out; penX is read after spaceAfter and
    // takes that one in.
    const int32_t startX = penX;
    const int32_t end = std::min(runEnd, GetCount());
    const int32_t start = std::max(runStart, int32_t(0));
    if (start < end)
        penX = DrawCharacters(GetItems() + start, end - start, penX, y, extraPerChar, extraPerBlank, false, false, 0,
                              nullptr);
    if (entry)
        penX += TextRunNearest(double(style.size) * 256.0 * entry->spaceAfter / 1000.0);
    if (boxInserts) {
        const int32_t top = VvpuFrom64(y) + ascent;
        const ERECT rect(VvpuFrom64(startX), top, VvpuFrom64(penX), top - height);
        // With boxFlag the rectangle is handed back instead of drawn, and a later run of the same
        // walk overwrites it.
        if (boxFlag) {
            if (outRect)
                *outRect = rect;
        } else if (element.kind == kStyleElemInsert || element.kind == kStyleElemEnvelope) {
            DrawInsertBox(runStart, runEnd, rect);
        }
    }
    return penX;
}

void FORMATTED_TEXT_BLOCK::DrawInsertBox(int32_t start, int32_t end, const ERECT& rect)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    bool atEnd = false;
    // An insert of several runs gets one box, drawn in pieces: for an insert from 4 to 10 with
    // runs 4 to 7 and 7 to 10, the first draws the left side, the second the right, and both their
    // part of the top and bottom.
    const int32_t first = SnapOutOfInsert(start, -1, &atEnd);
    const int32_t last = SnapOutOfInsert(end, 1, &atEnd);
    // One device unit in from the right and out at the bottom.
    const float unitX = GlobalGState.DevToVvpuXf(1.0f);
    const float unitY = GlobalGState.DevToVvpuYf(1.0f);
    const float left = float(rect.left);
    const float right = float(rect.right) - unitX;
    const float top = float(rect.top);
    const float bottom = float(rect.bottom) - unitY;
    const EPEN saved = context->pen;
    context->SetPen(1, -1.0f, 0.0f, 0.0f, 50);
    if (start == first)
        context->Line(left, top, left, bottom);
    context->Line(left, top, right, top);
    context->Line(left, bottom, right, bottom);
    if (end == last)
        context->Line(right, top, right, bottom);
    context->pen = saved;
}

int32_t FORMATTED_TEXT_BLOCK::DrawCharacters(const uint16_t* chars, int32_t count, int32_t penX, int32_t penY,
                                             int32_t extraPerChar, int32_t extraPerBlank, bool measureOnly,
                                             bool hitMode, int32_t hitX, int32_t* hitIndex)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    // -1 stands for no hit, and is also the answer without a context or characters.
    int32_t result = -1;
    bool settled = false;
    if (!context || !chars || count <= 0) {
        if (hitIndex && hitMode)
            *hitIndex = result;
        return penX;
    }
    const EANGLE angle = EANGLE::FromRaw(rotation);
    // Draws or measures units [first, first + n) at the pen.
    const auto flush = [&](const uint16_t* units, int32_t n, int32_t firstIndex) {
        if (n <= 0)
            return;
        int32_t hit = -1;
        // DrawStringW returns the pen's end, DrawRotatedStringW gives an advance to be added. In
        // both cases penX stays on the unrotated line.
        if (rotation == 0) {
            const float end = context->DrawStringW(reinterpret_cast<const WCHAR*>(units), n, float(penX) / 64.0f,
                                                   float(penY) / 64.0f, measureOnly, 0, float(extraPerChar) / 64.0f,
                                                   float(extraPerBlank) / 64.0f, hitMode, float(hitX) / 64.0f,
                                                   hitMode ? &hit : nullptr);
            penX = TextRunNearest(double(end) * 64.0);
        } else {
            POINT at{penX, penY};
            const POINT centre{rotationOrigin.x * 64, rotationOrigin.y * 64};
            // Only this copy is turned about the origin, so the next stretch starts from an
            // unrotated pen again.
            angle.RotatePoint64(&at, centre, 1);
            float advance = 0.0f;
            context->DrawRotatedStringW(reinterpret_cast<const WCHAR*>(units), n,
                                        DPOINT{double(at.x) / 64.0, double(at.y) / 64.0}, rotation, !measureOnly, 0,
                                        &advance, float(extraPerChar) / 64.0f, float(extraPerBlank) / 64.0f,
                                        hitMode, float(hitX) / 64.0f, hitMode ? &hit : nullptr);
            penX += TextRunNearest(double(advance) * 64.0);
        }
        // A run hit before its end settles the index; a run passed over
        // only gives the index after it until a later run is hit.
        if (hitMode && hit >= 0 && !settled) {
            // hit counts within the stretch: for 4 units from index 5 a hit of 2 gives 7 and
            // settles it, while a hit of 4 gives 9 and leaves it open.
            result = firstIndex + hit;
            settled = hit < n;
        }
    };
    // Start of the printable stretch still to be flushed, -1 for none. Units under 32 cut the text
    // into stretches.
    int32_t pending = -1;
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t c = chars[i];
        if (c >= 32) {
            if (pending < 0)
                pending = i;
            continue;
        }
        if (pending >= 0) {
            flush(chars + pending, i - pending, pending);
            pending = -1;
        }
        if (c == 9) {
            // A negative tab width counts as 0, and the upper limit keeps the spaces inside
            // blanks.
            const int32_t spaces =
                std::min(std::max(int32_t(DocumentTextCaretOptions.tabWidthInSpaces), int32_t(0)),
                         kTextRunMaxTabSpaces);
            uint16_t blanks[kTextRunMaxTabSpaces];
            std::fill(blanks, blanks + spaces, uint16_t(' '));
            // flush counts its index in spaces, which is no index into the text, so it is replaced
            // below unless an earlier hit settled it. For a tab from 640 to 1280 a target at 900
            // gives i, one at 1000 gives i + 1.
            const int32_t before = penX;
            const bool wasSettled = settled;
            flush(blanks, spaces, i);
            if (hitMode && !wasSettled) {
                // Within the tab: its own index in the first half, after it
                // otherwise; passed over: after it.
                result = settled && (hitX - before) * 2 < (penX - before) ? i : i + 1;
            }
        } else if (c == 13) {
            // A return is as wide as a space in unrotated text and has no width in rotated text.
            // The other units under 32, the tab aside, take no width at all.
            if (rotation == 0)
                penX += context->CharWidthVVPU64(' ');
        }
    }
    // The loop flushes a stretch only when a unit under 32 ends it, so the last one is left over.
    if (pending >= 0)
        flush(chars + pending, count - pending, pending);
    // A target past every character (returns and tabs included) falls
    // after them all.
    if (hitMode && !settled && result >= 0)
        result = count;
    // Still -1 if no stretch reported a hit and no tab came, as for returns alone.
    if (hitIndex && hitMode)
        *hitIndex = result;
    return penX;
}
