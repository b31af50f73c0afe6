/*
 * Draws the part of a smart shape that falls on one system and reports its handles. DrawSegment
 * picks the drawing member by type; glissandi, slides, bends and custom lines then meet again in
 * one shared path routine. The members put the staff's scales in force and keep the pen or font
 * they change in small objects, which bring the old state back when they go out of scope. With
 * `draw` false nothing is put on the page, but the members here that report handles still fill the
 * list and call the feedback hook. The order of the points in that list is what gives each handle
 * its meaning.
 */
#include "velmar/shapes/smart_shape_segment_drawing.h"

#include <cstring>

#include "velmar/options/smart_shape_draw_options.h"
#include "velmar/shapes/smart_shape_feedback_hooks.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/entrydraw/entry_lyrics.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/epen.h"
#include "velmar/graphics/gstate.h"
#include "velmar/shapes/custom_line_path.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/shapes/slur_drawing.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/shapes/smart_shape_placement.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/text/raw_text.h"
#include "velmar/text/text_style.h"
#include "velmar/util/tutorix/char_string.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/platform_services.h"

namespace {

constexpr int16_t kSegDrawHighestType = 39;
constexpr int16_t kSegDrawUnusedType = 24;
constexpr int32_t kSegDrawDefaultHook = 12;
// Pen width modes: word extensions scale with the font, the rest with the
// uniform scale.
constexpr uint32_t kSegDrawWordExtPenMode = kPenScalesWithFont;
constexpr uint32_t kSegDrawPenMode = kPenScalesWithUniform;
// Octave text: the parentheses of a continuation sit this much lower, the
// line starts this far after the text, and lies this far above the text's
// baseline.
constexpr int32_t kSegDrawOctaveParenDrop = 4;
constexpr int32_t kSegDrawOctaveGapAfterParen = 4;
constexpr int32_t kSegDrawOctaveGapAfterSign = 6;
constexpr int32_t kSegDrawOctaveLineRise = 16;
constexpr int32_t kSegDrawTrillFontKind = 37;
constexpr int32_t kSegDrawBendLabelRise = 8;
constexpr int32_t kSegDrawBendLabelMax = 32;  // 31 characters and the terminator

// A whole segment passes this test and the next, and a middle one passes neither. Hooks and signs
// thus appear only where the shape really starts or ends, not where a system breaks it.
bool SegDrawHoldsStart(int32_t kind)
{
    return kind == kSegmentWhole || kind == kSegmentFirst;
}

bool SegDrawHoldsEnd(int32_t kind)
{
    return kind == kSegmentWhole || kind == kSegmentLast;
}

int32_t SegDrawHookLength()
{
    // An option of 0 means the default of 12, so hooks cannot be switched off by setting it to 0.
    return SmartShapeHookLength != 0 ? SmartShapeHookLength : kSegDrawDefaultHook;
}

bool SegDrawOutputIsScreen()
{
    return (GlobalGState.GetOutputKind() & kOutputScreen) != 0;
}

bool SegDrawDiffersFromScore(const SMARTSHAPE& shape)
{
    // Answer 2 is the one that counts as no difference; other answers set the flag that goes with
    // the colour.
    return CompareSmartShapeWithScore(shape.GetLoadedId(), shape.CheckAttachFlags()) != 2;
}

// The smart-shape element colour with the shape's hidden and differs flags.
void SegDrawSetColour(const SMARTSHAPE& shape)
{
    SetElementColor(kSmartShapeElementColour, shape.IsHidden(), SegDrawDiffersFromScore(shape) ? 1 : 0);
}

// The colour is set unless a hidden shape is drawn off the screen.
void SegDrawSetColourUnlessHiddenOffScreen(const SMARTSHAPE& shape)
{
    if (!shape.IsHidden() || SegDrawOutputIsScreen())
        SegDrawSetColour(shape);
}

// The staff's scales in force for the life of the value; the scales before
// come back at its end.
class SegDrawScales {
public:
    // The second value, the vertical scale, also serves as the uniform scale and the font scale.
    // The member `kept` is constructed before this body runs, so it holds the scales from before
    // the change.
    explicit SegDrawScales(const float scales[2])
    {
        GlobalGState.SetScale(scales[1], false, true);
        GlobalGState.SetFontScaling(scales[1], false);
        GlobalGState.SetScaleXY(scales[0], scales[1], true, false);
    }

private:
    StGStateScales kept;
};

// The current font of the life of the value comes back at its end.
class SegDrawFontKeeper {
public:
    SegDrawFontKeeper() { kept.SaveCurrent(); }
    ~SegDrawFontKeeper() { kept.RestoreCurrent(); }
    // Copying is barred because a second keeper would restore the same font again at its own,
    // later end.
    SegDrawFontKeeper(const SegDrawFontKeeper&) = delete;
    SegDrawFontKeeper& operator=(const SegDrawFontKeeper&) = delete;

private:
    FONTSPEC kept{};
};

// The current pen of the life of the value comes back at its end.
class SegDrawPenKeeper {
public:
    SegDrawPenKeeper() { kept.SaveCurrent(); }
    ~SegDrawPenKeeper() { kept.RestoreCurrent(); }
    SegDrawPenKeeper(const SegDrawPenKeeper&) = delete;
    SegDrawPenKeeper& operator=(const SegDrawPenKeeper&) = delete;

private:
    EPEN kept;
};

DPOINT SegDrawPoint(int32_t x, int32_t y)
{
    return DPOINT{double(x), double(y)};
}

EPOINT SegDrawMiddle(const EPOINT& a, const EPOINT& b)
{
    // Whole-number halves, cut towards zero: 3 and 4 give 3, and -3 and -4 give -3.
    return EPOINT{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// The middle, the end, then the start.
void SegDrawStandardHandles(STVLIST<EPOINT>& handles, const EPOINT& start, const EPOINT& end)
{
    // What the caller had in the list is dropped, so one list can serve for several segments.
    handles.SetCount(0);
    handles.Add(SegDrawMiddle(start, end));
    handles.Add(end);
    handles.Add(start);
}

SmartShapeHandleList SegDrawHookHandles(const STVLIST<EPOINT>& handles)
{
    SmartShapeHandleList list;
    const EPOINT* points = handles.GetItems();
    for (int32_t i = 0; i < handles.GetCount(); ++i)
        list.push_back(SmartShapeHandle{points[i].x, points[i].y});
    return list;
}

void SegDrawCallHook(const SMARTSHAPE& shape, SmartShapeFeedbackHook hook, int16_t system, int16_t centreKey,
                     const STVLIST<EPOINT>& handles, void* hookContext)
{
    if (!hook)
        return;
    // A context passed in by the caller wins; the registered one is used when it is null.
    void* context = hookContext ? hookContext : GetSmartShapeFeedbackHooks().context;
    hook(shape.GetLoadedId(), shape.GetLeftEnd().inst, system, centreKey, SegDrawHookHandles(handles), context);
}

void SegDrawCallBendHook(const SMARTSHAPE& shape, SmartShapeBendFeedbackHook hook, int16_t system,
                         int16_t centreKey, int32_t direction, const STVLIST<EPOINT>& handles, void* hookContext)
{
    if (!hook)
        return;
    void* context = hookContext ? hookContext : GetSmartShapeFeedbackHooks().context;
    hook(shape.GetLoadedId(), shape.GetLeftEnd().inst, system, centreKey, direction, SegDrawHookHandles(handles),
         context);
}

// How a line or bracket type is drawn: dashed or not, and its hooks (+1 up
// from the line, -1 down, 0 none).
struct SegDrawLineStyle {
    bool dashed = false;
    int32_t startHook = 0;
    int32_t endHook = 0;
};

SegDrawLineStyle SegDrawLineStyleOf(int16_t type)
{
    switch (type) {
    case 6: return {true, 0, 1};
    case 7: return {true, 0, -1};
    case 10: return {true, 0, 0};
    case 12: return {false, 0, -1};
    case 13: return {false, 0, 1};
    case 18: return {false, -1, -1};
    case 19: return {false, 1, 1};
    case 22: return {true, -1, -1};
    case 23: return {true, 1, 1};
    case 30: return {false, 1, 0};
    case 31: return {false, -1, 0};
    case 32: return {true, 1, 0};
    case 33: return {true, -1, 0};
    case 34: return {false, 1, -1};
    case 35: return {false, -1, 1};
    case 36: return {true, 1, -1};
    case 37: return {true, -1, 1};
    // Numbers without a case, the word extension's included if it has none, become a plain solid
    // line without hooks.
    default: return {false, 0, 0};  // 11 and 39
    }
}

// The sign of an octave type: its character, font kind, whether it is
// below the notes (its hook points up) and whether it spans two octaves.
struct SegDrawOctaveStyle {
    uint16_t symbol = 0;
    int32_t fontKind = 0;
    bool below = false;
    bool twoOctaves = false;
};

SegDrawOctaveStyle SegDrawOctaveStyleOf(int16_t type)
{
    // DrawSegment sends only types 4, 5, 20 and 21 here, so the default case stands for 5.
    switch (type) {
    case 4: return {Octave8vbSymbol, 34, true, false};
    case 20: return {Octave15mbSymbol, 36, true, true};
    case 21: return {Octave15maSymbol, 35, false, true};
    default: return {Octave8vaSymbol, 29, false, false};  // 5
    }
}

// Width in VVPU of a text in the current font.
int32_t SegDrawTextWidth(EGraphicsContext& context, const char* text)
{
    const int32_t width64 = MeasureTextWidth64(context, text, int32_t(std::strlen(text)));
    // Rounds 64ths to whole units with halves away from zero: 95 gives 1, 96 gives 2 and -96 gives
    // -2. A plain division would cut 96 down to 1.
    return (width64 + (width64 < 0 ? -32 : 32)) / 64;
}

void SegDrawLabelText(EGraphicsContext& context, const char* text, int32_t x, int32_t y)
{
    context.DrawString(text, int32_t(std::strlen(text)), float(x), float(y));
}

// A label text in a font, centred on x.
void SegDrawCentredLabel(EGraphicsContext& context, const FONTSPEC& font, const char* text, int32_t x, int32_t y)
{
    // The font has to be in force before the width is measured, since SegDrawTextWidth uses the
    // current font. It stays in force afterwards.
    SetDrawFont(EffectiveBendLabelFont(font));
    SegDrawLabelText(context, text, x - SegDrawTextWidth(context, text) / 2, y);
}

// The style of the lyric syllable a hyphen starts at; the default style when
// the syllable or its text cannot be found.
TEXTSTYLE SegDrawHyphenStyle(const SMARTSHAPE& shape)
{
    TEXTSTYLE style;
    SsEndPt start;
    int16_t lyricNum = 0;
    uint16_t lyricTag = 0;
    shape.GetLeftEndpointEx(&start, &lyricNum, &lyricTag);
    // Walks the entry's syllables until one of the wanted kind turns up or the look-up fails. The
    // test on the index ends the loop should the 16-bit counter wrap below zero.
    for (int16_t index = 0; index >= 0; ++index) {
        LocatedLyricSyllable located{};
        if (!LocateLyricSyllable(&located, start.davOrEntry, index, lyricNum, lyricTag))
            break;
        if (located.kind != lyricTag)
            continue;
        const uint16_t number = uint16_t(located.assignment[0] & kLyricTextNumberMask);
        // The style is copied while the text is locked, and the lock is given back at once. If the
        // text cannot be locked, the default style stands.
        RawTextCacheEntry* entry = LockRawText(LyricTextTag(located.kind), number, located.assignment[1]);
        if (entry) {
            style = entry->style;
            UnlockRawText(entry);
        }
        break;
    }
    return style;
}

// The glissandi, slides, bends and custom lines: the segment's path drawn
// through the segment-path drawing, then handles and hooks.
void SegDrawPathSegment(const SMARTSHAPE& shape, int16_t system, int16_t centreKey, const SmartShapeSegment& segment,
                        int32_t kind, const float scales[2], int32_t direction, int16_t bendAmount, bool draw,
                        STVLIST<EPOINT>& handles, void* hookContext)
{
    const int16_t type = shape.shapeType;
    DrawColorGuard colour;
    SegDrawSetColourUnlessHiddenOffScreen(shape);
    SHAPEDEF path;
    // Preset to the middle of the segment, so an angled bend has a usable apex handle even when
    // the path builder leaves it alone. The other types do not pass it on.
    EPOINT apex = SegDrawMiddle(segment.start, segment.end);
    const bool angled = type == kSmartShapeBendAngled;
    if (!shape.BuildSegmentPath(path, kind, segment, scales, angled ? &apex : nullptr))
        return;
    DrawSegmentPath(path, segment.start, scales, draw ? 1 : 0, shape.IsHidden(),
                    SegDrawDiffersFromScore(shape));
    if (type == kSmartShapeBendCurved)
        shape.DrawBendLabel(bendAmount, segment.end, draw);

    // The path was given the scales as an argument and the label was drawn before this point, so
    // these scales cover the handles and the hook.
    const SegDrawScales inForce(scales);
    handles.SetCount(0);
    handles.Add(SegDrawMiddle(segment.start, segment.end));
    handles.Add(segment.end);
    if (angled)
        handles.Add(apex);
    // The start is added last for every type handled here. An angled bend has four handles with
    // the apex third, and the others have three.
    handles.Add(segment.start);
    const SmartShapeFeedbackHooks& hooks = GetSmartShapeFeedbackHooks();
    if (angled)
        SegDrawCallBendHook(shape, hooks.bendAngle, system, centreKey, direction, handles, hookContext);
    else if (type == kSmartShapeBendCurved)
        SegDrawCallBendHook(shape, hooks.bendCurve, system, centreKey, direction, handles, hookContext);
    else
        SegDrawCallHook(shape, hooks.line, system, centreKey, handles, hookContext);
}

}  // namespace

int32_t MeasureTextWidth64(EGraphicsContext& context, const char* text, int32_t length)
{
    if (!text || length <= 0)
        return 0;
    // The last argument makes the call measure instead of draw. The width is kept in 64ths so that
    // fractions survive as whole numbers: 1.5 becomes 96.
    return RoundHalfAwayToInt32(double(context.DrawString(text, length, 0.0f, 0.0f, true)) * 64.0);
}

void SMARTSHAPE::DrawSegment(int16_t system, int16_t centreKey, const SmartShapeSegment& segment, int32_t kind,
                             const float scales[2], int32_t direction, int16_t bendInterval, bool showControls,
                             bool draw, STVLIST<EPOINT>& handles, void* hookContext) const
{
    // A hidden shape off the screen is not skipped but goes on with drawing off, so its handles
    // and hook are still served.
    if (IsHidden() && !SegDrawOutputIsScreen())
        draw = false;
    // Custom shapes of their own record are not drawn on pages.
    if ((flag & kSmartShapeTypeValid) == 0)
        return;
    // Needed because the default case below would take a number outside the known types for a
    // plain line.
    if (shapeType < 0 || shapeType > kSegDrawHighestType)
        return;
    switch (shapeType) {
    case kSmartShapeSlurDown:
    case kSmartShapeSlurUp:
    case kSmartShapeDashedSlurDown:
    case kSmartShapeDashedSlurUp:
    case kSmartShapeSlurAuto:
    case kSmartShapeDashedSlurAuto: {
        // The control points must be absolute by now, as ShapeSlurSegment leaves them. Offsets
        // from the ends would bend the curve towards the page origin.
        const FBezier curve(segment.start, segment.control1, segment.control2, segment.end, 0);
        DrawSlurCurve(system, centreKey, curve, scales, showControls, draw, handles, hookContext);
        return;
    }
    case kSmartShapeDecrescendo:
    case kSmartShapeCrescendo:
        DrawHairpinSegment(system, centreKey, segment, kind, scales, draw, handles, hookContext);
        return;
    case 4:
    case 5:
    case 20:
    case 21:
        DrawOctaveSegment(system, centreKey, segment, kind, scales, draw, handles, hookContext);
        return;
    case kSmartShapeTrill:
    case 17:
        DrawTrillSegment(system, centreKey, segment, kind, scales, draw, handles, hookContext);
        return;
    case kSegDrawUnusedType:
        return;
    case kSmartShapeGlissando:
    case kSmartShapeTabSlide:
        DrawGlissandoSegment(system, centreKey, segment, kind, scales, draw, handles, hookContext);
        return;
    case kSmartShapeBendAngled:
        DrawBendAngleSegment(system, centreKey, segment, kind, scales, direction, draw, handles, hookContext);
        return;
    case kSmartShapeBendCurved:
        DrawBendCurveSegment(system, centreKey, segment, kind, scales, direction, bendInterval, draw, handles,
                             hookContext);
        return;
    case kSmartShapeCustomLine:
        DrawCustomLineSegment(system, centreKey, segment, kind, scales, draw, handles, hookContext);
        return;
    case kSmartShapeLyricHyphen:
        // A hyphen has no handles and no hook. The caller's list is not cleared here, so it keeps
        // what it held.
        DrawHyphenSegment(segment, kind, scales, draw);
        return;
    default:
        // Lines, brackets and word extensions end up here; SegDrawLineStyleOf gives them their
        // dashes and hooks.
        DrawLineSegment(system, centreKey, segment, kind, scales, draw, handles, hookContext);
        return;
    }
}

void SMARTSHAPE::DrawLineSegment(int16_t system, int16_t centreKey, const SmartShapeSegment& segment, int32_t kind,
                                 const float scales[2], bool draw, STVLIST<EPOINT>& handles,
                                 void* hookContext) const
{
    const EPOINT start = segment.start;
    EPOINT end = segment.end;
    // A level shape takes the height of its start. The changed end is also the one the handles
    // show, so they stay on the drawn line.
    if ((flag & kSmartShapeLevel) != 0)
        end.y = start.y;
    const bool wordExtension = shapeType == kSmartShapeWordExtension;
    const SegDrawLineStyle style = SegDrawLineStyleOf(shapeType);
    const SegDrawScales inForce(scales);
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    // The length is that of this segment, not of the whole extension, so one system may go without
    // a line while another has one. The handles and the hook are served either way.
    const bool tooShort = wordExtension && end.x - start.x < WordExtMinLength;

    if (draw && !tooShort && context) {
        DrawColorGuard colour;
        SegDrawSetColour(*this);
        const SegDrawPenKeeper pen;
        const uint32_t mode = wordExtension ? kSegDrawWordExtPenMode : kSegDrawPenMode;
        // Line widths are stored in 64ths of a unit: 64 gives a pen of 1.0 and 96 one of 1.5.
        const float width = float(wordExtension ? WordExtLineWidth : SmartShapeLineWidth) / 64.0f;
        context->SetPen(mode, width, 0.0f, 0.0f, 0);
        const int32_t hook = SegDrawHookLength();
        // A bracket broken over two systems gets its start hook on the first segment and its end
        // hook on the last. The sign in the style turns the length up or down.
        const int32_t startHook = SegDrawHoldsStart(kind) ? style.startHook * hook : 0;
        const int32_t endHook = SegDrawHoldsEnd(kind) ? style.endHook * hook : 0;
        if (style.dashed) {
            // The hooks of a dashed type are solid.
            if (startHook != 0)
                context->Line(float(start.x), float(start.y + startHook), float(start.x), float(start.y));
            // The dashes are on for the main line alone and are taken off again before the end
            // hook.
            context->SetPen(mode, width, float(SmartShapeDashLength), float(SmartShapeDashGap), 0);
            context->Line(float(start.x), float(start.y), float(end.x), float(end.y));
            context->SetPen(mode, width, 0.0f, 0.0f, 0);
            if (endHook != 0)
                context->Line(float(end.x), float(end.y), float(end.x), float(end.y + endHook));
        } else {
            // Hooks and line go out as one run of points. Type 34 from (100, 50) to (200, 50) with
            // a hook of 12 gives (100, 62), (100, 50), (200, 50), (200, 38).
            STVLIST<DPOINT> points;
            if (startHook != 0)
                points.Add(SegDrawPoint(start.x, start.y + startHook));
            points.Add(SegDrawPoint(start.x, start.y));
            points.Add(SegDrawPoint(end.x, end.y));
            if (endHook != 0)
                points.Add(SegDrawPoint(end.x, end.y + endHook));
            context->Polyline(points);
        }
    }

    const SmartShapeFeedbackHooks& hooks = GetSmartShapeFeedbackHooks();
    if (wordExtension) {
        // A word extension has a single handle, at its end. On a first or middle segment the list
        // is empty, and the hook is still called with it.
        handles.SetCount(0);
        if (SegDrawHoldsEnd(kind))
            handles.Add(end);
        SegDrawCallHook(*this, hooks.wordExtension, system, centreKey, handles, hookContext);
        return;
    }
    SegDrawStandardHandles(handles, start, end);
    SegDrawCallHook(*this, hooks.line, system, centreKey, handles, hookContext);
}

void SMARTSHAPE::DrawHairpinSegment(int16_t system, int16_t centreKey, const SmartShapeSegment& segment,
                                    int32_t kind, const float scales[2], bool draw, STVLIST<EPOINT>& handles,
                                    void* hookContext) const
{
    const EPOINT start = segment.start;
    EPOINT end = segment.end;
    if ((flag & kSmartShapeLevel) != 0)
        end.y = start.y;
    // For a hairpin this is no curve point: its y holds the full distance between the two lines at
    // the open side.
    const int32_t w = segment.control1.y;  // the opening width
    const bool crescendo = shapeType == kSmartShapeCrescendo;
    // A crescendo has its tip at the start and a decrescendo at the end. Naming the points by role
    // lets the drawing below serve both without another test of the type.
    const EPOINT tip = crescendo ? start : end;
    const EPOINT open = crescendo ? end : start;
    const bool holdsTip = crescendo ? SegDrawHoldsStart(kind) : SegDrawHoldsEnd(kind);
    const SegDrawScales inForce(scales);
    EGraphicsContext* context = GlobalGState.GetCurrentContext();

    if (draw && context) {
        DrawColorGuard colour;
        SegDrawSetColour(*this);
        const SegDrawPenKeeper pen;
        // A hairpin width of 0 means that the general line width is used.
        const int16_t width = HairpinLineWidth != 0 ? HairpinLineWidth : SmartShapeLineWidth;
        context->SetPen(kSegDrawPenMode, float(width) / 64.0f, 0.0f, 0.0f, 0);
        // The lines meet in a point only on the system that holds the tip. With w = 24, a tip at
        // (100, 50) and the open end at (200, 50), the points are (200, 62), (100, 50), (200, 38).
        if (holdsTip) {
            STVLIST<DPOINT> points;
            points.Add(SegDrawPoint(open.x, open.y + w / 2));
            points.Add(SegDrawPoint(tip.x, tip.y));
            points.Add(SegDrawPoint(open.x, open.y - w / 2));
            context->Polyline(points);
        } else {
            // Continued from another system: open at a third of the width.
            context->Line(float(tip.x), float(tip.y + w / 6), float(open.x), float(open.y + w / 2));
            // The lower line mirrors the upper one. With w = 24 the two start 4 above and 4 below
            // the near point, a gap of 8, and end 12 above and below the far one, a gap of 24.
            context->Line(float(tip.x), float(tip.y - w / 6), float(open.x), float(open.y - w / 2));
        }
    }

    handles.SetCount(0);
    handles.Add(SegDrawMiddle(start, end));
    handles.Add(end);
    // The upper corner of the opening is the third handle. It lies at the end of a crescendo and
    // at the start of a decrescendo.
    handles.Add(EPOINT{open.x, open.y + w / 2});
    handles.Add(start);
    SegDrawCallHook(*this, GetSmartShapeFeedbackHooks().hairpin, system, centreKey, handles, hookContext);
}

void SMARTSHAPE::DrawOctaveSegment(int16_t system, int16_t centreKey, const SmartShapeSegment& segment,
                                   int32_t kind, const float scales[2], bool draw, STVLIST<EPOINT>& handles,
                                   void* hookContext) const
{
    const int32_t x0 = segment.start.x;
    const int32_t y0 = segment.start.y;
    const int32_t x1 = segment.end.x;
    const SegDrawOctaveStyle style = SegDrawOctaveStyleOf(shapeType);
    const bool holdsStart = SegDrawHoldsStart(kind);
    DrawColorGuard colour;
    SegDrawSetColourUnlessHiddenOffScreen(*this);
    const SegDrawScales inForce(scales);
    EGraphicsContext* context = GlobalGState.GetCurrentContext();

    if (context) {
        int32_t x = x0;
        {
            // The inner block ends the life of this keeper, so the old font is back before the
            // line is drawn.
            const SegDrawFontKeeper font;
            SetDrawFontOfKind(style.fontKind);
            // The same calls draw the sign or just measure it, and x moves on past each character
            // in both cases.
            const bool measureOnly = !draw;
            if (!holdsStart)
                x = context->DrawCharColoredInt('(', x, y0 - kSegDrawOctaveParenDrop, measureOnly);
            // Without the digits option the sign is one character of its font; with it, the number
            // is put together from the digits 1 and 5, or the 8 alone.
            if (!OctaveUseDigits) {
                x = context->DrawCharColoredInt(style.symbol, x, y0, measureOnly);
            } else if (style.twoOctaves) {
                x = context->DrawCharColoredInt('1', x, y0, measureOnly);
                x = context->DrawCharColoredInt('5', x, y0, measureOnly);
            } else {
                x = context->DrawCharColoredInt('8', x, y0, measureOnly);
            }
            if (!holdsStart) {
                x = context->DrawCharColoredInt(')', x, y0 - kSegDrawOctaveParenDrop, measureOnly);
                x += kSegDrawOctaveGapAfterParen;
            } else {
                x += kSegDrawOctaveGapAfterSign;
            }
        }
        // With the baseline at 100 and a sign ending at x = 140, the line lies at 116 and starts
        // at 146. After the closing parenthesis of a continuation it would start at 144.
        const int32_t yl = y0 + kSegDrawOctaveLineRise;
        // A text wider than the segment leaves no room for the line.
        if (draw && x < x1) {
            const SegDrawPenKeeper pen;
            const float width = float(SmartShapeLineWidth) / 64.0f;
            context->SetPen(kSegDrawPenMode, width, float(SmartShapeDashLength), float(SmartShapeDashGap), 0);
            // The hook points towards the notes: up from a sign below them, down from one above.
            const int32_t hookEnd = yl + (style.below ? SegDrawHookLength() : -SegDrawHookLength());
            // With a gap the hook needs a solid pen of its own, so it is drawn separately. A gap
            // of 0 makes the line solid as well, and line and hook can go out as one run of
            // points.
            if (SmartShapeDashGap != 0) {
                context->Line(float(x), float(yl), float(x1), float(yl));
                if (SegDrawHoldsEnd(kind)) {
                    context->SetPen(kSegDrawPenMode, width, 0.0f, 0.0f, 0);
                    context->Line(float(x1), float(yl), float(x1), float(hookEnd));
                }
            } else {
                STVLIST<DPOINT> points;
                points.Add(SegDrawPoint(x, yl));
                points.Add(SegDrawPoint(x1, yl));
                if (SegDrawHoldsEnd(kind))
                    points.Add(SegDrawPoint(x1, hookEnd));
                context->Polyline(points);
            }
        }
    }

    // The handles sit on the segment's own ends, not on the raised line or behind the sign.
    SegDrawStandardHandles(handles, segment.start, segment.end);
    SegDrawCallHook(*this, GetSmartShapeFeedbackHooks().line, system, centreKey, handles, hookContext);
}

void SMARTSHAPE::DrawTrillSegment(int16_t system, int16_t centreKey, const SmartShapeSegment& segment, int32_t kind,
                                  const float scales[2], bool draw, STVLIST<EPOINT>& handles,
                                  void* hookContext) const
{
    const int32_t y0 = segment.start.y;
    const int32_t x1 = segment.end.x;
    DrawColorGuard colour;
    SegDrawSetColourUnlessHiddenOffScreen(*this);
    const SegDrawScales inForce(scales);
    EGraphicsContext* context = GlobalGState.GetCurrentContext();

    if (context) {
        const bool measureOnly = !draw;
        int32_t x = segment.start.x;
        // The sign stands only where the shape starts. Type 17 and continued segments begin with
        // the wiggle straight away.
        if (shapeType == kSmartShapeTrill && SegDrawHoldsStart(kind)) {
            const SegDrawFontKeeper font;
            SetDrawFontOfKind(kSegDrawTrillFontKind);
            x = context->DrawCharColoredInt(TrillSymbol, x, y0, measureOnly);
        }
        const SegDrawFontKeeper font;
        SetDrawFont(EffectiveTrillWiggleFont());
        // Whole characters are laid until x reaches the end, so the last may stick out. From 100
        // to 120 with an advance of 9, they start at 100, 109 and 118, and the last ends at 127.
        while (x < x1) {
            const int32_t next = context->DrawCharColoredInt(TrillWiggleSymbol, x, y0, measureOnly);
            // A character that does not advance (or moves back) would never
            // reach the end.
            if (next <= x)
                break;
            x = next;
        }
    }

    SegDrawStandardHandles(handles, segment.start, segment.end);
    SegDrawCallHook(*this, GetSmartShapeFeedbackHooks().line, system, centreKey, handles, hookContext);
}

void SMARTSHAPE::DrawHyphenSegment(const SmartShapeSegment& segment, int32_t kind, const float scales[2],
                                   bool draw) const
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!draw || !context)
        return;
    const TEXTSTYLE style = SegDrawHyphenStyle(*this);
    const SegDrawScales inForce(scales);
    const SegDrawFontKeeper font;
    SetDrawFont(style.GetFontSpec());
    // The width depends on the current font, so it is taken after the lyric's own font has been
    // set.
    const int32_t hyphenWidth = RoundHalfAwayToInt32(double(context->GetCharWidth('-')));
    // The two flags tell the run on which sides the shape goes on: a middle segment sets both, a
    // whole one neither.
    const bool continues = kind == kSegmentFirst || kind == kSegmentMiddle;
    const bool continued = kind == kSegmentLast || kind == kSegmentMiddle;
    DrawHyphenRun(style, continues, segment.start.x, segment.end.x, hyphenWidth, segment.start.y, false, continued);
}

void SMARTSHAPE::DrawGlissandoSegment(int16_t system, int16_t centreKey, const SmartShapeSegment& segment,
                                      int32_t kind, const float scales[2], bool draw, STVLIST<EPOINT>& handles,
                                      void* hookContext) const
{
    // Direction 0 and bend amount -1 are fillers; SegDrawPathSegment reads them for the bend types
    // alone.
    SegDrawPathSegment(*this, system, centreKey, segment, kind, scales, 0, -1, draw, handles, hookContext);
}

void SMARTSHAPE::DrawBendAngleSegment(int16_t system, int16_t centreKey, const SmartShapeSegment& segment,
                                      int32_t kind, const float scales[2], int32_t direction, bool draw,
                                      STVLIST<EPOINT>& handles, void* hookContext) const
{
    // The amount is -1 because only a curved bend draws a label, and DrawBendLabel does nothing
    // for a negative amount.
    SegDrawPathSegment(*this, system, centreKey, segment, kind, scales, direction, -1, draw, handles, hookContext);
}

void SMARTSHAPE::DrawBendCurveSegment(int16_t system, int16_t centreKey, const SmartShapeSegment& segment,
                                      int32_t kind, const float scales[2], int32_t direction, int16_t bendAmount,
                                      bool draw, STVLIST<EPOINT>& handles, void* hookContext) const
{
    SegDrawPathSegment(*this, system, centreKey, segment, kind, scales, direction, bendAmount, draw, handles,
                       hookContext);
}

void SMARTSHAPE::DrawCustomLineSegment(int16_t system, int16_t centreKey, const SmartShapeSegment& segment,
                                       int32_t kind, const float scales[2], bool draw, STVLIST<EPOINT>& handles,
                                       void* hookContext) const
{
    SegDrawPathSegment(*this, system, centreKey, segment, kind, scales, 0, -1, draw, handles, hookContext);
}

void SMARTSHAPE::DrawBendLabel(int16_t bendAmount, const EPOINT& end, bool draw) const
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    // Apart from 0, the quarter bend, the amount counts half steps in the label's sense: 1 gives
    // "1/2", 2 the full-bend text or "1", 3 gives "1" followed by "1/2", and 4 gives "2". A
    // negative amount has no label.
    if (!draw || !ShowBendLabels || bendAmount < 0 || !context)
        return;
    const int32_t y = end.y + kSegDrawBendLabelRise;
    if (bendAmount == 0) {
        // A quarter bend is labelled only when both ends are on one entry.
        if (GetLeftEnd().davOrEntry == GetRightEnd().davOrEntry)
            SegDrawCentredLabel(*context, BendFractionFont, "1/4", end.x, y);
    } else if (bendAmount == 1) {
        SegDrawCentredLabel(*context, BendFractionFont, "1/2", end.x, y);
    } else if (bendAmount == 2 && FullBendAsText) {
        char text[kSegDrawBendLabelMax] = {};
        LoadResString(kFullBendLabelString, text, kSegDrawBendLabelMax);
        // Closes the text even when the loaded string fills the whole buffer, because the width
        // and the drawing both rely on strlen.
        text[kSegDrawBendLabelMax - 1] = 0;
        SegDrawCentredLabel(*context, BendTextFont, text, end.x, y);
    } else {
        const Tutorix::CharString whole = Tutorix::CharString::int_to_String(bendAmount / 2);
        if (bendAmount % 2 == 0) {
            // An even amount leaves just the whole number. An amount of 2 comes here as "1" when
            // the full bend is not written as text.
            SegDrawCentredLabel(*context, BendNumberFont, whole.GetText(), end.x, y);
        } else {
            // The whole steps left of the end point, the half step from it.
            SetDrawFont(EffectiveBendLabelFont(BendNumberFont));
            // Measured while the number font is still in force, before the fraction font replaces
            // it. A width of 10 puts the number 15 left of the end point, which leaves a gap of 5
            // before the "1/2".
            const int32_t width = SegDrawTextWidth(*context, whole.GetText());
            SegDrawLabelText(*context, whole.GetText(), end.x - int32_t(1.5 * double(width)), y);
            SetDrawFont(EffectiveBendLabelFont(BendFractionFont));
            SegDrawLabelText(*context, "1/2", end.x, y);
        }
    }
    // The labels change the current font without keeping the old one, and here the zero font is
    // put in force instead. A caller that needs its own font afterwards has to keep it itself.
    FONTSPEC{0, 0, 0}.RestoreCurrent();
}
