/*
 * Draws rests for staff measures without entries by filling a temporary TENTRY and handing it to
 * rest drawing. A single measure gets one centred rest; a multimeasure rest is loaded from its
 * record and becomes a row of symbols or a stretched shape, and either branch leaves the span over
 * which the count is then centred. Both paths change the context's font and rely on
 * MeasureRestFontKeeper to restore it. Entry positions are relative to the measure origin, while
 * the shape and the number take positions that include it.
 */
#include "velmar/measuredraw/measure_rests.h"

#include "velmar/options/entry_position_options.h"
#include "velmar/options/music_char_options.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/entry/tentry.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/records/staff_spec.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/text/number_drawing.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/entry_flags.h"

namespace {

// Font kinds of the document's font table.
constexpr int32_t kMeasureRestFontKind = 22;
constexpr int32_t kMeasureRestNumberFontKind = 12;
// The entry flag of an entry that belongs to its frame.
constexpr int32_t kMeasureRestWhole = 4096;
constexpr int32_t kMeasureRestDoubleWhole = 8192;
// The bar shape is 288 VVPU long at 100 % in a measure of 360.
constexpr double kMeasureRestBarLength = 288.0;
constexpr double kMeasureRestBarMeasure = 360.0;
// Symbols advance by the record's spacing plus this.
constexpr int32_t kMeasureRestSymbolAdvance = 12;

// Puts back the font of the current context however the drawing leaves.
class MeasureRestFontKeeper {
public:
    // Without a graphics context there is no font to save; the zero font is a filler that the
    // destructor does not apply.
    MeasureRestFontKeeper()
        : context(GlobalGState.GetCurrentContext()), font(context ? context->fontState.font : FONTSPEC{0, 0, 0})
    {
    }
    ~MeasureRestFontKeeper()
    {
        if (context)
            SetDrawFont(font);
    }
    // Not copyable, since a second keeper would set the saved font a second time at its own end.
    MeasureRestFontKeeper(const MeasureRestFontKeeper&) = delete;
    MeasureRestFontKeeper& operator=(const MeasureRestFontKeeper&) = delete;

    // Public so that the drawing functions can test for a context and measure characters with the
    // same one.
    EGraphicsContext* context;

private:
    // Has to stay declared after context: members are initialised in declaration order, and the
    // initialiser of this one reads context.
    FONTSPEC font;
};

// Measured in the font that is current in the context, so the font must be chosen first. Without a
// context the width is 0 and centring puts the left edge at the middle.
int32_t MeasureRestCharWidth(EGraphicsContext* context, uint16_t character)
{
    return context ? RoundHalfAwayToInt32(double(context->GetCharWidth(character))) : 0;
}

// A rest entry of the duration at x, in its frame, on a staff of the spacing.
void MeasureRestPrepareEntry(TENTRY& entry, int32_t duration, int32_t x, int32_t lineSpace)
{
    // The field has 16 bits; the longest duration in the rest table, 16384, still fits.
    entry.notatedDuration = int16_t(duration);
    entry.xPos = int16_t(x);
    entry.flags |= kEntryValid;
    // Kept in 64ths of the line spacing's unit: a spacing of 24 is stored as 1536.
    entry.staffSpace = lineSpace * 64;
}

}  // namespace

int32_t RestCharToDuration(uint16_t character)
{
    const MusicCharsPrefs& p = GetMusicCharsPrefs();
    const struct {
        uint16_t character;
        int32_t duration;
    } order[] = {{p.symWRest, 4096}, {p.symDwRest, 8192}, {p.symLongaRest, 16384}, {p.symHRest, 2048},
                 {p.symQRest, 1024}, {p.symERest, 512},   {p.symSRest, 256},       {p.symTRest, 128},
                 {p.symSxRest, 64},  {p.symOteRest, 32}};
    // The first match wins, so a rest set that uses one character for both whole and half rests
    // gives 4096.
    for (const auto& rest : order) {
        if (rest.character == character)
            return rest.duration;
    }
    return kMeasureRestWhole;
}

void DrawMeasureRestEntry(TENTRY& entry, int32_t y)
{
    entry.DrawRestEntry(y);
}

void DrawMeasureRest(const StaffSpec& staffSpec, int32_t front, int32_t back, int32_t contentWidth, int32_t staffY,
                     bool hasPickup)
{
    MeasureRestFontKeeper kept;
    if (kept.context)
        SetDrawFontOfKind(kMeasureRestFontKind);
    const int32_t width = MeasureRestCharWidth(kept.context, MeasureRestCharacter);
    // Measured from the measure origin. With front 20, back 30, content 300 and a character 40
    // wide, x is (350 - 40) / 2 = 155.
    const int32_t x = (front + back + contentWidth - width) / 2;
    // Without a pickup stored the rest stands for the whole measure.
    const int32_t pickup = hasPickup ? GetPickupValue(1) : 0;
    // A pickup of zero or less counts as none, so the duration then comes from the character.
    const int32_t duration = pickup > 0 ? pickup : RestCharToDuration(MeasureRestCharacter);
    const int32_t lineSpace = staffSpec.GetLineSpacing();
    TENTRY entry;
    MeasureRestPrepareEntry(entry, duration, x, lineSpace);
    const int32_t step = staffSpec.GetRestPosition(duration);
    // Rest steps are half line spaces and y falls going down the staff: step -4 at a spacing of 24
    // lies 48 below the top line.
    DrawMeasureRestEntry(entry, staffY + step * lineSpace / 2);
}

void DrawMultiMeasRest(int16_t measure, int32_t left, float hStretch, int32_t right, float unscaledScale, float scale,
                       int32_t staffY, int32_t lineSpace)
{
    MultiMeasRest rest;
    // A damaged or missing record gives no run of measures: nothing to draw
    // rather than a bar with a negative count.
    if (!rest.Load(measure))
        return;
    // endMeasure is the first measure after the rest: a rest at 5 with its end at 9 covers 4
    // measures.
    const int32_t count = rest.endMeasure - measure;
    if (count <= 0)
        return;
    MeasureRestFontKeeper kept;
    const int32_t origin = GlobalGState.measureOrigin;
    int32_t centre = origin + (right - left) / 2;
    const int32_t midY = staffY - 2 * lineSpace;
    int32_t spanStart = centre;
    int32_t spanEnd = centre;

    if (rest.UsesSymbols(count)) {
        if (kept.context)
            SetDrawFontOfKind(kMeasureRestFontKind);
        const MusicCharsPrefs& p = GetMusicCharsPrefs();
        const int32_t wLong = MeasureRestCharWidth(kept.context, p.symDwRest);
        const int32_t wWhole = MeasureRestCharWidth(kept.context, p.symWRest);
        const int32_t spacing = rest.GetSymbolSpacing();
        // Splits the count as the loop below will draw it: 7 gives one four, one two and one
        // single, so three symbols.
        const int32_t fours = count / 4;
        const int32_t twos = (count & 2) ? 1 : 0;
        const int32_t ones = (count & 1) ? 1 : 0;
        const int32_t symbols = fours + twos + ones;
        // The gaps lie between symbols, hence one fewer than there are symbols. For 7 measures
        // with spacing 24, long width 12 and whole width 18, the total is 48 + 24 + 18 = 90 and
        // the row starts 45 left of the centre.
        const int32_t total = (symbols - 1) * spacing + (fours + twos) * wLong + ones * wWhole;
        int32_t x = centre - total / 2;
        spanStart = x;
        spanEnd = x + total;
        TENTRY entry;
        MeasureRestPrepareEntry(entry, kMeasureRestDoubleWhole, 0, lineSpace);
        for (int32_t remaining = count; remaining > 0;) {
            // x includes the measure origin, but an entry's position is relative to it.
            entry.xPos = int16_t(x - origin);
            if (remaining >= 4) {
                entry.notatedDuration = int16_t(kMeasureRestDoubleWhole);
                DrawMeasureRestEntry(entry, midY);
                // Four measures are two double whole rests at the same x, the second one line
                // space below the first.
                DrawMeasureRestEntry(entry, staffY - 3 * lineSpace);
                remaining -= 4;
            } else if (remaining >= 2) {
                entry.notatedDuration = int16_t(kMeasureRestDoubleWhole);
                DrawMeasureRestEntry(entry, midY);
                remaining -= 2;
            } else {
                entry.notatedDuration = int16_t(kMeasureRestWhole);
                DrawMeasureRestEntry(entry, midY);
                remaining -= 1;
            }
            // The advance is the same after each symbol, whatever its width.
            x += spacing + kMeasureRestSymbolAdvance;
        }
    } else {
        // Converts lengths from the scale before the staff's size to the current one: 100 against
        // 50 gives 2, which offsets the staff's reduction. A zero scale leaves lengths unchanged
        // instead of dividing by zero.
        const double toScale = scale != 0.0f ? double(unscaledScale) / double(scale) : 1.0;
        int32_t len = RoundHalfAwayToInt32(double(hStretch) * kMeasureRestBarLength / 100.0);
        len = RoundHalfAwayToInt32(double(len) * rest.measureWidth / kMeasureRestBarMeasure);
        // A positive start adjustment shortens the bar and a positive end adjustment lengthens it.
        // Moving the centre by half of each keeps the other end in place: with length 288 and a
        // start adjustment of 20 at factor 1, the length becomes 268 and the centre moves 10, so
        // the left end moves by 20 and the right end stays.
        len = len - rest.barStartAdjust + rest.barEndAdjust;
        len = RoundHalfAwayToInt32(double(len) * toScale);
        // Turns the length back into the percentage the shape is stretched by: 144 gives 50.
        const float horizontal = float(double(len) * 100.0 / kMeasureRestBarLength);
        centre += RoundHalfAwayToInt32(double(rest.barStartAdjust) * toScale) / 2;
        centre += RoundHalfAwayToInt32(double(rest.barEndAdjust) * toScale) / 2;
        spanStart = centre - len / 2;
        spanEnd = centre + len / 2;
        DrawShapeAtScale(nullptr, centre, midY, uint16_t(rest.shapeId), nullptr, 1, horizontal, 100.0f);
    }

    if (count >= rest.numberThreshold && kept.context) {
        SetDrawFontOfKind(kMeasureRestNumberFontKind);
        // The first call supplies the width that the second needs to centre the number over the
        // span.
        const int32_t width = DrawNumber(count, 0, 0, true);
        DrawNumber(count, rest.numberHorzOffset + (spanStart + spanEnd - width) / 2, staffY - rest.numberOffset,
                   false);
    }
}
