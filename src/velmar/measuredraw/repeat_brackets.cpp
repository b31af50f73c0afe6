#include "velmar/measuredraw/repeat_brackets.h"

#include "stv/options/repeat_bar_options.h"
#include "velmar/entry/separates.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/measuredraw/repeat_ending_text.h"
#include "velmar/records/repeat_records.h"
#include "velmar/text/measure_number_placement.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/stvlist.h"

namespace {

constexpr int32_t kRepeatBracketColour = 10;
constexpr int32_t kRepeatEndingFontKind = 6;
constexpr int32_t kRepeatBracketRefLeft = 0;
constexpr int32_t kRepeatBracketRefRight = 1;
// The text position options are given 24 VVPU from where the text starts.
constexpr int32_t kRepeatEndingTextBase = 24;

// Pen, colour and font that a bracket changes, put back when it ends.
class RepeatBracketState {
public:
    RepeatBracketState(EGraphicsContext* context, bool hidden) : context(context)
    {
        pen.SaveCurrent();
        context->GetColor(&colour);
        font = context->fontState.font;
        context->SetPen(kPenScalesWithUniform, float(GetRepeatEndingOptions().endingLineWidth) / 64.0f, 0.0f,
                        kPenGapSolid, 0);
        SetElementColor(kRepeatBracketColour, hidden, 0);
    }
    ~RepeatBracketState()
    {
        SetDrawFont(font);
        context->SetColor(colour);
        pen.RestoreCurrent();
    }
    RepeatBracketState(const RepeatBracketState&) = delete;
    RepeatBracketState& operator=(const RepeatBracketState&) = delete;

private:
    EGraphicsContext* context;
    EPEN pen;
    COLORREF colour = 0;
    FONTSPEC font{0, 0, 0};
};

int32_t RepeatBracketScaleX(int32_t x, const RepeatItemPlace& place)
{
    return RoundHalfAwayToInt32(double(x) * place.horizontalPercent / 100.0);
}

void RepeatBracketPolyline(EGraphicsContext* context, std::initializer_list<DPOINT> points)
{
    STVLIST<DPOINT> list;
    for (const DPOINT& p : points)
        list.Add(p);
    context->Polyline(list);
}

}  // namespace

bool DrawRepeatEnding(const RepeatItemPlace& place)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context || place.staff == 0)
        return false;
    RepeatEndingStart ending;
    if (!ending.Load(uint16_t(place.measure)))
        return false;
    const RepeatEndingOptions& options = GetRepeatEndingOptions();
    bool hidden = ending.IsHidden();
    int32_t x1 = ending.GetPos() + options.bracketLeftInset;
    int32_t x2 = ending.GetPos2() - options.bracketRightInset;
    int32_t y1 = ending.GetLine() + options.endingBracketHeight - options.endingLeftHookLength;
    int32_t y2 = ending.GetLine2() + options.endingBracketHeight;
    int32_t y3 = ending.GetEndLine() + options.endingBracketHeight - options.endingRightHookLength;
    int32_t tx = ending.GetTextPos() + options.endingTextX - kRepeatEndingTextBase;
    int32_t ty = ending.GetTextLine() + options.endingTextY - kRepeatEndingTextBase;
    if (ending.TestFlag1()) {
        SEPARATES_RepeatEndingLine line;
        if (line.FindOrInitForStaff(uint16_t(place.measure), place.staff, -1) >= 0) {
            hidden = hidden || (line.words[1] & 1) != 0;
            x1 += line.words[2];
            y1 += line.words[3];
            x2 += line.words[4];
            y2 += line.words[5];
        }
        SEPARATES_RepeatEndingText text;
        if (text.FindOrInitForStaff(uint16_t(place.measure), place.staff, -1) >= 0) {
            tx += text.words[2];
            ty += text.words[3];
            y3 += text.words[5];
        }
    }
    if (hidden && !GlobalGState.ShowsHidden())
        return false;
    if (place.split &&
        !ItemInDrawnPiece(place.measure, x1, x2, place.pieceStart, place.pieceEnd, kRepeatBracketRefLeft))
        return false;
    StObjectMarker marker(kObjectMarkerRepeatBracket, 0u);
    RepeatBracketState kept(context, hidden);
    x1 = RepeatBracketScaleX(x1, place) + place.leftX;
    x2 = RepeatBracketScaleX(x2, place) + place.rightX;
    tx = RepeatBracketScaleX(tx, place);
    y1 += place.staffTop;
    y2 += place.staffTop;
    y3 += place.staffTop;
    RepeatBracketPolyline(context, {DPOINT{double(x1), double(y1)}, DPOINT{double(x1), double(y2)},
                                    DPOINT{double(x2), double(y2)}, DPOINT{double(x2), double(y3)}});
    SetDrawFontOfKind(kRepeatEndingFontKind);
    DrawRepeatEndingText(x1 + tx, y1 + ty, uint16_t(place.measure), options.endingNumberPeriod, false);
    return true;
}

bool DrawRepeatBackBracket(const RepeatItemPlace& place)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context || place.staff == 0)
        return false;
    RepeatBack back;
    if (!back.Load(uint16_t(place.measure)))
        return false;
    const RepeatEndingOptions& options = GetRepeatEndingOptions();
    bool hidden = back.IsHidden();
    int32_t hookX = back.GetPos1() - options.bracketRightInset;
    int32_t leftEnd = back.GetPos2() + options.bracketLeftInset;
    int32_t hookBottom = back.GetLine1() + options.endingBracketHeight - options.endingLeftHookLength;
    int32_t top = back.GetLine2() + options.endingBracketHeight;
    if (back.TestFlag1()) {
        SEPARATES_RepeatBack own;
        if (own.FindOrInitForStaff(uint16_t(place.measure), place.staff, -1) >= 0) {
            hidden = hidden || (own.words[1] & 1) != 0;
            hookX += own.words[2];
            hookBottom += own.words[3];
            leftEnd += own.words[4];
            top += own.words[5];
        }
    }
    if (hidden && !GlobalGState.ShowsHidden())
        return false;
    if (place.split &&
        !ItemInDrawnPiece(place.measure, leftEnd, hookX, place.pieceStart, place.pieceEnd, kRepeatBracketRefRight))
        return false;
    StObjectMarker marker(kObjectMarkerRepeatBracket, 0u);
    RepeatBracketState kept(context, hidden);
    hookX = RepeatBracketScaleX(hookX, place) + place.rightX;
    leftEnd = RepeatBracketScaleX(leftEnd, place) + place.leftX;
    hookBottom += place.staffTop;
    top += place.staffTop;
    RepeatBracketPolyline(context, {DPOINT{double(hookX), double(hookBottom)}, DPOINT{double(hookX), double(top)},
                                    DPOINT{double(leftEnd), double(top)}});
    return true;
}
