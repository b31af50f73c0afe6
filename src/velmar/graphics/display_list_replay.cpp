// Replay, offsetting and logging of a display list.
#include "velmar/graphics/diagnostic_switches.h"
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/egraphics_context_hard.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/page_lines.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/util/platform_services.h"

namespace {

// Borrowed pointer that nothing here deletes. Null stands for the screen context, so a caller that
// sets its own context must set null again before that context is destroyed, or the next replay
// would use a dead object.
EGraphicsContextHard* g_replayContext = nullptr;

}  // namespace

// Takes effect with the next replay: a Replay binds its context reference once, when it is
// constructed, and keeps it until it ends.
void SetDisplayListReplayContext(EGraphicsContextHard* context)
{
    g_replayContext = context;
}

EGraphicsContextHard* GetDisplayListReplayContext()
{
    return g_replayContext ? g_replayContext : &ScreenGraphicsContext;
}

// What one replay needs and what it puts back at its end: the scales, pen,
// device colour, font and displacement in force before it, and the list's
// state.
struct DISPLIST::Replay {
    Replay(DISPLIST& list, float replayScale, bool fixed, COLORREF fixedColour, bool paper)
        : owner(list), context(*GetDisplayListReplayContext()), scale(replayScale), fixedColour(fixed),
          colour(fixedColour), drawPaper(paper)
    {
        // Everything is read before the first change, since the destructor can only put back what
        // was captured here. The state changes to playing before any record runs, and the saved
        // state may well be recording, which then resumes by itself after the replay.
        savedHorizontal = GlobalGState.GetHorizontalScale();
        savedVertical = GlobalGState.GetVerticalScale();
        savedUniform = GlobalGState.GetScale();
        savedFontScaling = GlobalGState.GetFontScaling();
        savedPen.SaveCurrent();
        context.GetColor(&savedColour);
        savedFont = context.fontState;
        baseX = GlobalGState.GetHardDisplacementX();
        baseY = GlobalGState.GetHardDisplacementY();
        savedState = owner.state;
        owner.state = kDisplayListPlaying;
        owner.RebuildIndexes();
        logging = IsDisplayListLogging();
        if (fixedColour)
            context.DeviceSetColor(colour);
    }

    ~Replay()
    {
        // The uniform scale goes back before the horizontal and vertical pair, the same order as
        // in ApplyScales, so the pair has the last word whatever SetScale does to it.
        context.fontState = savedFont;
        GlobalGState.SetHardDisplacement(baseX, baseY);
        context.DeviceSetColor(savedColour);
        savedPen.RestoreCurrent();
        GlobalGState.SetScale(savedUniform, false, true);
        GlobalGState.SetFontScaling(savedFontScaling, false);
        GlobalGState.SetScaleXY(savedHorizontal, savedVertical, false, false);
        // Last: while the scales are put back the list is not recording.
        owner.state = savedState;
    }

    // A recorded scale value at the replay scale.
    float Scaled(float recorded) const
    {
        // Keeps the proportion between a recorded value and the scale the recording was made at: a
        // value of 80 recorded at 100 and replayed at 50 gives 50 * 80 / 100 = 40. A recording
        // scale of zero or less would make the division meaningless, so the recorded value is then
        // used unchanged.
        return owner.recordingScale > 0.0f ? scale * recorded / owner.recordingScale : recorded;
    }

    void ApplyScales(float horizontal, float vertical, float uniform) const
    {
        GlobalGState.SetScale(Scaled(uniform), false, true);
        GlobalGState.SetScaleXY(Scaled(horizontal), Scaled(vertical), false, false);
    }

    // Writes the five key fields straight into the context's font state and leaves its other
    // fields alone. Nothing is put back after a text record, because the next one brings its own
    // key and the destructor restores the whole state.
    void TakeFontKey(const DLFONTKEY& key)
    {
        context.fontState.font.fontId = key.fontId;
        context.fontState.font.size = key.size;
        context.fontState.font.effects = key.effects;
        context.fontState.pointSize = key.pointSize;
        context.fontState.angle = key.angle;
    }

    // A drawing record (1 to 16) on the device.
    void Draw(const DLDATA& r)
    {
        // Records that carry a pen make it the current one first, and it stays current afterwards.
        // A new record type whose look depends on a pen must therefore restore its own, or it is
        // drawn with the pen of whichever record came before.
        switch (r.type) {
        case kDLLine: {
            const auto& line = static_cast<const DLDATA_LINE&>(r);
            line.pen.RestoreCurrent();
            context.DeviceLine(line.x1, line.y1, line.x2, line.y2, line.endMode);
            break;
        }
        case kDLDrawChar: {
            const auto& ch = static_cast<const DLDATA_DRAWCHAR&>(r);
            TakeFontKey(ch.fontKey);
            // Alignment width and mode apply to upright characters only; a turned character goes
            // through the metrics call, which takes its position as doubles and has no alignment
            // arguments.
            if (ch.angle == 0)
                context.DeviceChar(ch.character, ch.x, ch.y, ch.alignWidth, ch.alignMode, false);
            else
                context.DeviceCharMetrics(ch.character, DPOINT{double(ch.x), double(ch.y)}, ch.angle, false);
            break;
        }
        case kDLPolyline: {
            const auto& poly = static_cast<const DLDATA_POLYLINE&>(r);
            poly.pen.RestoreCurrent();
            context.DevicePolyline(poly.points, false);
            break;
        }
        case kDLPolygon: {
            const auto& poly = static_cast<const DLDATA_POLYGON&>(r);
            poly.pen.RestoreCurrent();
            context.DevicePolygon(poly.points, poly.IsFilled(), poly.shade, poly.IsWinding(), false);
            break;
        }
        case kDLPolyCurve: {
            const auto& path = static_cast<const DLDATA_POLYCURVE&>(r);
            path.pen.RestoreCurrent();
            context.DevicePolyCurve(path.curve, path.IsClosed(), path.IsFilled(), path.shade, nullptr);
            break;
        }
        case kDLSlur: {
            const auto& slur = static_cast<const DLDATA_SLUR&>(r);
            slur.pen.RestoreCurrent();
            context.DeviceSlur(slur.slur);
            break;
        }
        case kDLEllipse: {
            const auto& e = static_cast<const DLDATA_ELLIPSE&>(r);
            e.pen.RestoreCurrent();
            context.DeviceEllipse(e.x, e.y, e.width, e.height, e.fill != 0, e.shade);
            break;
        }
        case kDLRectangle: {
            const auto& rect = static_cast<const DLDATA_RECTANGLE&>(r);
            rect.pen.RestoreCurrent();
            context.DeviceRectangle(rect.rect, rect.fill != 0, rect.shade);
            break;
        }
        case kDLBeam: {
            const auto& b = static_cast<const DLDATA_BEAM&>(r);
            context.DeviceBeam(b.x1, b.y1, b.x2, b.y2, b.startMode, b.endMode, b.thickness, b.extension);
            break;
        }
        case kDLCurveTo:
        case kDLBezier: {
            const auto& c = static_cast<const DLDATA_CURVE&>(r);
            c.pen.RestoreCurrent();
            // Both types share one record layout, so only the type number tells which device call
            // is meant.
            if (r.type == kDLCurveTo)
                context.DeviceCurveTo(c.points);
            else
                context.DeviceBezier(c.points);
            break;
        }
        case kDLDrawString: {
            const auto& s = static_cast<const DLDATA_DRAWSTRING&>(r);
            TakeFontKey(s.fontKey);
            context.DeviceString(s.text.GetItems(), s.text.GetCount(), s.x, s.y, s.angle, false, s.encoding,
                                 nullptr, s.letterSpacing, s.wordSpacing, false, 0.0f, nullptr, false, false);
            break;
        }
        case kDLXGraphic: {
            const auto& g = static_cast<const DLDATA_XGRAPHIC&>(r);
            // Without a graphic group the record is passed over silently and the replay goes on.
            if (GraphicGroup* group = GetGraphicGroup())
                group->DrawById(g.graphic, g.word1, g.word2, g.x, g.y, g.width, g.height);
            break;
        }
        case kDLIcon: {
            const auto& icon = static_cast<const DLDATA_ICON&>(r);
            context.DeviceIcon(icon.x, icon.y, icon.iconId);
            break;
        }
        case kDLDrawPaper:
            if (drawPaper) {
                const auto& paper = static_cast<const DLDATA_DRAWPAPER&>(r);
                context.DevicePaper(paper.area, paper.page);
            }
            break;
        // Type 16 counts as a drawing type but has no record class, so it would end here and draw
        // nothing.
        default:
            break;
        }
    }

    // A state record: scales, displacement (relative to the replay's base),
    // colour and clips.
    void Apply(const DLDATA& r)
    {
        switch (r.type) {
        case kDLScaleXY: {
            const auto& s = static_cast<const DLDATA_SCALE_XY&>(r);
            ApplyScales(s.horizontal, s.vertical, s.uniform);
            break;
        }
        case kDLFontScaling:
            // The font scaling is converted like the other scales, so text keeps its proportion to
            // the rest when the list is replayed at another scale.
            GlobalGState.SetFontScaling(Scaled(static_cast<const DLDATA_FONT_SCALING&>(r).scaling), false);
            break;
        case kDLSetHardDisps: {
            const auto& d = static_cast<const DLDATA_SETHARDISPS&>(r);
            // Each record replaces the displacement and does not add to the last one: with a base
            // of 200, a recorded 15 gives 215 and a following 20 gives 220, not 235.
            GlobalGState.SetHardDisplacement(baseX + d.x, baseY + d.y);
            break;
        }
        case kDLColor:
            // With a fixed colour the recorded colour changes are ignored, as are the marker
            // colours in PlayMarkerRange.
            if (!fixedColour)
                context.DeviceSetColor(static_cast<const DLDATA_COLOR&>(r).color);
            break;
        case kDLClipSet:
            context.DeviceClipSet(static_cast<const DLDATA_CLIP_SET&>(r).rect);
            break;
        case kDLClipRestore:
            context.DeviceClipRestore();
            break;
        // A marker end met outside any bracket also arrives here, being neither a marker nor a
        // drawing type, and is ignored.
        default:
            break;
        }
    }

    void Log(const DLDATA& r, int32_t index) const
    {
        // The switch is read once when the replay starts, so turning logging on or off halfway has
        // no effect until the next replay.
        if (logging)
            r.LogPrint(index);
    }

    DISPLIST& owner;
    EGraphicsContextHard& context;
    float scale;
    bool fixedColour;
    COLORREF colour;
    bool drawPaper;
    bool logging = false;
    // The displacement in force before the replay. It serves both as the origin for the recorded
    // displacements and as the value to put back.
    int32_t baseX = 0;
    int32_t baseY = 0;
    int32_t savedState = kDisplayListIdle;
    float savedHorizontal = 100.0f;
    float savedVertical = 100.0f;
    float savedUniform = 100.0f;
    float savedFontScaling = 100.0f;
    EPEN savedPen;
    COLORREF savedColour = 0;
    CONTEXTFONTSTATE savedFont;
};

namespace {

// The mode inside a bracket: a selected object is drawn wholly in mode 1
// and not at all in mode 2.
int32_t RangeMode(int32_t mode, bool selected)
{
    if (selected && mode == kPlaySelected)
        return kPlayAll;
    if (selected && mode == kPlayUnselected)
        return kPlayNothing;
    // An unselected bracket passes its mode on unchanged, so a selected object nested in it is
    // still judged for itself. Once the mode has become kPlayAll or kPlayNothing, neither test
    // above matches any more and all nested brackets inherit it.
    return mode;
}

}  // namespace

// Walks the top level of the list and hands each bracket to PlayMarkerRange. Records outside any
// bracket cannot be selected, so they are drawn in kPlayAll and kPlayUnselected and left out in
// the other two modes.
bool DISPLIST::PlayDisplayList(float scale, int32_t mode, bool fixedColour, COLORREF colour, bool drawPaper)
{
    // A list without storage answers before any graphics state has been touched.
    if (!records.GetItems())
        return false;
    // Declared before the Replay and so destroyed after it: the restoring in the Replay's
    // destructor still runs under this guard.
    StDrawContext guard;
    Replay replay(*this, scale, fixedColour, colour, drawPaper);
    if (replay.logging)
        DebugPrintf("\nStart DISPLIST::PlayDisplayList():\n");
    bool drawn = false;
    for (int32_t i = 0; i < records.GetCount(); ++i) {
        const DLDATA* r = At(i);
        if (!r)
            continue;
        replay.Log(*r, i);
        const int32_t t = r->type;
        if (IsDisplayListMarkerType(t)) {
            // The answer is the index of the bracket's end record, which the loop's increment then
            // steps past. An unclosed bracket answers the record count, which ends the loop.
            i = PlayMarkerRange(replay, mode, i);
            // A bracket counts as drawn whatever the mode let through inside it, so true means
            // that the walk reached something drawable, not that the device changed.
            drawn = true;
        } else if (IsDisplayListDrawingType(t)) {
            if (mode == kPlaySelected || mode == kPlayNothing)
                continue;
            drawn = true;
            replay.Draw(*r);
        } else {
            // State records are applied in every mode, even where drawings are skipped, because
            // later records rely on the scale, displacement, colour and clip they leave behind.
            replay.Apply(*r);
        }
    }
    if (replay.logging)
        DebugPrintf("\nEnd DISPLIST::PlayDisplayList()\n");
    return drawn;
}

// Plays one bracket and calls itself for the nested ones, so the recursion is as deep as the
// nesting. markerIndex must be the index of a marker record: the pointer is used without a null
// test.
int32_t DISPLIST::PlayMarkerRange(Replay& replay, int32_t mode, int32_t markerIndex)
{
    const auto* marker = static_cast<const DLDATA_MARKER_OBJECT*>(At(markerIndex));
    const bool selected = marker->selected != 0;
    const int32_t rangeMode = RangeMode(mode, selected);
    if (!replay.fixedColour)
        replay.context.DeviceSetColor(marker->color);
    // The marker's scales, like its colour, are not put back at the bracket's end. What follows a
    // nested bracket plays with the values left there until another marker or state record changes
    // them.
    replay.ApplyScales(marker->horizontalScale, marker->verticalScale, marker->uniformScale);

    // Example: in kPlaySelected an unselected measure keeps that mode and draws nothing of its
    // own, while a selected note inside it gets kPlayAll from RangeMode and is drawn in full.
    const bool draws = rangeMode == kPlaySelected   ? selected
                       : rangeMode == kPlayUnselected ? !selected
                                                      : rangeMode != kPlayNothing;
    int32_t position = markerIndex + 1;
    for (; position < records.GetCount(); ++position) {
        const DLDATA* r = At(position);
        if (!r)
            continue;
        replay.Log(*r, position);
        const int32_t t = r->type;
        if (t == kDLMarkerEnd)
            return position;
        if (IsDisplayListMarkerType(t))
            position = PlayMarkerRange(replay, rangeMode, position);
        else if (IsDisplayListDrawingType(t)) {
            if (draws)
                replay.Draw(*r);
        } else {
            replay.Apply(*r);
        }
    }
    // No end record was found: the bracket reaches to the end of the list, and the count stops
    // every enclosing loop as well.
    return records.GetCount();
}

// Finds the first marker with the id and plays its bracket in full. The answer is the record count
// whether or not the object was found, so it does not tell success.
int32_t DISPLIST::PlayObject(float scale, uint32_t objectId, bool fixedColour, COLORREF colour)
{
    if (!records.GetItems())
        return records.GetCount();
    StDrawContext guard;
    Replay replay(*this, scale, fixedColour, colour, false);
    int32_t found = -1;
    for (int32_t i = 0; i < records.GetCount() && found < 0; ++i) {
        DLDATA* r = At(i);
        if (!r)
            continue;
        if (IsDisplayListMarkerType(r->type) && r->objectId == objectId) {
            // The mark stays set after the call, so later passes that look at the selection treat
            // this object as selected.
            r->selected = 1;
            // Ends the search loop through its condition, so state records after the marker are
            // applied only by PlayMarkerRange.
            found = i;
        } else if (r->type >= kDLScaleXY && r->type <= kDLClipRestore) {
            // The marker restores only its colour and scales. Displacement, font scaling and clips
            // come from the records before it, so types 18 to 23 on the way are applied while
            // nothing is drawn.
            replay.Apply(*r);
        }
    }
    if (found >= 0)
        PlayMarkerRange(replay, kPlayAll, found);
    return records.GetCount();
}

bool DISPLIST::OffsetSelectedObjects(int32_t dx, int32_t dy, const COLORREF* colourHolder)
{
    // Zero offsets end the call before the colour is looked at, so this method cannot be used to
    // recolour without moving.
    if (dx == 0 && dy == 0)
        return false;
    const float dxPage = GlobalGState.DevToVvpuXf(float(dx));
    // Device y grows downwards and page y upwards, hence the sign: a dy of 10 is converted as -10.
    // The conversion uses the scales in force now, so they must be the intended ones when the call
    // is made.
    const float dyPage = GlobalGState.DevToVvpuYf(float(-dy));
    // Each outermost bracket is walked once: a selected object nested in an
    // unselected one moves once, not once per enclosing bracket.
    for (int32_t i = 0; i < records.GetCount(); ++i) {
        const DLDATA* r = At(i);
        if (r && IsDisplayListMarkerType(r->type))
            i = OffsetBracket(i, dxPage, dyPage, dx, dy, colourHolder, true);
    }
    // Also true when no object was selected and nothing moved.
    return true;
}

bool DISPLIST::OffsetAllObjects(int32_t dx, int32_t dy, const COLORREF* colourHolder)
{
    if (dx == 0 && dy == 0)
        return false;
    const float dxPage = GlobalGState.DevToVvpuXf(float(dx));
    const float dyPage = GlobalGState.DevToVvpuYf(float(-dy));
    // Outermost brackets only: nested objects move with their bracket, once.
    for (int32_t i = 0; i < records.GetCount(); ++i) {
        const DLDATA* r = At(i);
        // Drawing records outside any bracket are not moved here either, since only markers lead
        // into OffsetBracket.
        if (r && IsDisplayListMarkerType(r->type))
            i = OffsetBracket(i, dxPage, dyPage, dx, dy, colourHolder, false);
    }
    return true;
}

bool DISPLIST::OffsetObject(uint32_t objectId, int32_t dx, int32_t dy, const COLORREF* colourHolder)
{
    if (dx == 0 && dy == 0)
        return false;
    ObjInfo info;
    // An unknown id changes nothing, as the bracket is only touched once its first index is known.
    if (!GetObjectInfo(objectId, &info))
        return false;
    OffsetBracket(info.first, GlobalGState.DevToVvpuXf(float(dx)), GlobalGState.DevToVvpuYf(float(-dy)), dx, dy,
                  colourHolder, true);
    return true;
}

namespace {

void OffsetPoints(STVLIST<DPOINT>& points, float dx, float dy)
{
    for (int32_t i = 0; i < points.GetCount(); ++i) {
        points.GetItems()[i].x += dx;
        points.GetItems()[i].y += dy;
    }
}

int32_t Truncated(int32_t value, float delta)
{
    // The cast cuts towards zero and does not round: 10 moved by 0.6 stays 10, while 10 moved by
    // -0.6 becomes 9. Offsets below one unit can therefore vanish on integer coordinates.
    return int32_t(float(value) + delta);
}

}  // namespace

// Moves the records of one bracket in place and answers the index of its end record, or the record
// count when it is not closed, so that the caller's loop continues behind it. Both forms of the
// offset are passed down because most records hold page coordinates and the paper area holds
// device units.
int32_t DISPLIST::OffsetBracket(int32_t markerIndex, float dxPage, float dyPage, int32_t dx, int32_t dy,
                                const COLORREF* colourHolder, bool selectedOnly)
{
    const DLDATA* marker = At(markerIndex);
    // Records of an unselected bracket stay; nested brackets are still
    // walked, selected-only unless this one is selected.
    const bool skip = selectedOnly && !(marker && marker->selected);
    // Belongs to this call, so every bracket has its own: the first colour record of each moved
    // bracket takes the new colour and later ones in the same bracket keep theirs.
    bool colourTaken = false;
    for (int32_t position = markerIndex + 1; position < records.GetCount(); ++position) {
        DLDATA* r = At(position);
        if (!r)
            continue;
        if (r->type == kDLMarkerEnd)
            return position;
        if (IsDisplayListMarkerType(r->type)) {
            // Passing skip on as selectedOnly makes a moved bracket carry all its nested ones
            // along. In an unselected measure skip is true, so a selected note inside moves and
            // its unselected neighbour stays.
            position = OffsetBracket(position, dxPage, dyPage, dx, dy, colourHolder, skip);
            continue;
        }
        if (skip)
            continue;
        switch (r->type) {
        case kDLLine: {
            auto& line = static_cast<DLDATA_LINE&>(*r);
            line.x1 += dxPage, line.x2 += dxPage, line.y1 += dyPage, line.y2 += dyPage;
            break;
        }
        case kDLBeam: {
            auto& beam = static_cast<DLDATA_BEAM&>(*r);
            beam.x1 += dxPage, beam.x2 += dxPage, beam.y1 += dyPage, beam.y2 += dyPage;
            break;
        }
        case kDLDrawChar: {
            auto& ch = static_cast<DLDATA_DRAWCHAR&>(*r);
            ch.x += dxPage, ch.y += dyPage;
            break;
        }
        case kDLDrawString: {
            auto& s = static_cast<DLDATA_DRAWSTRING&>(*r);
            s.x += dxPage, s.y += dyPage;
            break;
        }
        case kDLPolyline:
            OffsetPoints(static_cast<DLDATA_POLYLINE&>(*r).points, dxPage, dyPage);
            break;
        case kDLPolygon:
            OffsetPoints(static_cast<DLDATA_POLYGON&>(*r).points, dxPage, dyPage);
            break;
        case kDLPolyCurve:
            static_cast<DLDATA_POLYCURVE&>(*r).curve.Offset(dxPage, dyPage);
            break;
        case kDLSlur:
            static_cast<DLDATA_SLUR&>(*r).slur.Offset(dxPage, dyPage);
            break;
        case kDLEllipse: {
            auto& e = static_cast<DLDATA_ELLIPSE&>(*r);
            e.x += dxPage, e.y += dyPage;
            break;
        }
        case kDLRectangle: {
            FRECT& rect = static_cast<DLDATA_RECTANGLE&>(*r).rect;
            // All four edges move by the same amounts, so the size is unchanged.
            rect.left += dxPage, rect.right += dxPage, rect.top += dyPage, rect.bottom += dyPage;
            break;
        }
        case kDLCurveTo:
        case kDLBezier:
            for (DPOINT& p : static_cast<DLDATA_CURVE&>(*r).points)
                p.x += dxPage, p.y += dyPage;
            break;
        case kDLXGraphic: {
            auto& g = static_cast<DLDATA_XGRAPHIC&>(*r);
            // Graphics and icons hold integer positions, so their offset goes through Truncated,
            // unlike the float coordinates above.
            g.x = Truncated(g.x, dxPage), g.y = Truncated(g.y, dyPage);
            break;
        }
        case kDLIcon: {
            auto& icon = static_cast<DLDATA_ICON&>(*r);
            icon.x = Truncated(icon.x, dxPage), icon.y = Truncated(icon.y, dyPage);
            break;
        }
        case kDLDrawPaper: {
            RECT& area = static_cast<DLDATA_DRAWPAPER&>(*r).area;
            // The area is in device units, so it takes the unconverted offsets, and dy keeps its
            // sign because device y already grows downwards.
            area.left += dx, area.right += dx, area.top += dy, area.bottom += dy;
            break;
        }
        case kDLClipSet: {
            ERECT& rect = static_cast<DLDATA_CLIP_SET&>(*r).rect;
            rect.left = Truncated(rect.left, dxPage), rect.right = Truncated(rect.right, dxPage);
            rect.top = Truncated(rect.top, dyPage), rect.bottom = Truncated(rect.bottom, dyPage);
            break;
        }
        case kDLColor:
            if (colourHolder && !colourTaken) {
                static_cast<DLDATA_COLOR&>(*r).color = *colourHolder;
                colourTaken = true;
            }
            break;
        default:
            break;
        }
    }
    return records.GetCount();
}

// Prints the whole list without asking the logging switch. Empty slots are passed over but still
// counted, so the printed index is the record's real position in the list.
void DISPLIST::LogDisplayList(const char* title) const
{
    DebugPrintf("\nBegin Display List Log: %s\n", title ? title : "");
    for (int32_t i = 0; i < records.GetCount(); ++i)
        if (const DLDATA* r = At(i))
            r->LogPrint(i);
    DebugPrintf("\nEnd Display List Log\n");
}
