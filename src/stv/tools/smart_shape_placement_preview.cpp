/*
 * Draws the example notes of a list row and the shape between them, and hands back where the
 * shape's ends landed. DrawPlacementPreview picks the example, fills a frame with its notes and
 * lets entry drawing draw them, while a report sink copies their reports into the layout. PpEnd
 * turns each report and its style row into one end, and the shape is drawn between the two. The
 * sink finds the layout through the pointer PpFilling, so it is set before the frame is drawn and
 * cleared afterwards. Graphics state, colours, draw flags and the sink are global, so they are
 * kept first and put back.
 */
#include "stv/tools/smart_shape_placement_preview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "stv/tools/smart_shape_placement_dialog.h"
#include "stv/tools/smart_shape_placement_state.h"
#include "stv/tools/smart_shape_tool.h"
#include "velmar/records/enote.h"
#include "velmar/entry/entry_reduction.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/entrydraw/entry_draw_routes.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/records/timesig.h"
#include "velmar/options/default_font_table.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/shapes/slur_drawing.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/shapes/smart_shape_attach.h"
#include "velmar/shapes/smart_shape_placement.h"
#include "velmar/options/default_fonts.h"
#include "velmar/util/engine_math.h"
#include "velmar/view/view_position.h"
#include "win32/wingdi.h"

namespace {

// The example rows of each kind, as the situation pictures show them.
constexpr PlacementExampleNote Q(int16_t pitch, uint32_t flags = 0, int16_t duration = 1024, int16_t alteration = 0,
                                 bool tab = false)
{
    return PlacementExampleNote{duration, pitch, alteration, flags, tab};
}
constexpr PlacementExampleNote E(int16_t pitch, uint32_t flags = 0)
{
    return Q(pitch, flags, 512);
}
constexpr PlacementExampleNote Tab(int16_t pitch, int16_t duration)
{
    return Q(pitch, 0, duration, 0, true);
}

// Added to a note's entry flags by PpBuildFrame; the two values differ only in the lowest bit.
constexpr uint32_t kGraceAccented = 0x800101;
constexpr uint32_t kGracePlain = 0x800100;

// Indexed by the list row minus one. The same row number picks the style pair, so the order here
// must follow the pairs, and the length must agree with the row count in GetPlacementExample.
const PlacementExample kSlurExamples[15] = {
    {2, {Q(7), Q(7)}, false},          {2, {Q(5), Q(5)}, false},
    {2, {Q(1), Q(1)}, false},          {2, {Q(1), Q(1)}, false},
    {2, {Q(11), Q(11)}, false},        {2, {E(1), Q(1)}, false},
    {2, {E(1), Q(1)}, false},          {2, {E(11), Q(11)}, false},
    {2, {E(1), E(1)}, false},          {2, {E(11), E(11)}, false},
    {2, {E(7, kGraceAccented), Q(7)}, false}, {2, {E(5, kGraceAccented), Q(5)}, false},
    {2, {E(8, kGracePlain), Q(8)}, false},    {2, {Tab(5, 4096), Tab(5, 4096)}, false},
    {2, {Tab(0, 1024), Tab(0, 1024)}, false},
};
// Rows 5 to 8 keep one pitch and differ only in the first note's alteration; the last row has two
// equal notes.
const PlacementExample kTabSlideExamples[9] = {
    {2, {Q(4), Q(6)}, true},           {2, {Q(5), Q(7)}, true},
    {2, {Q(6), Q(4)}, true},           {2, {Q(7), Q(5)}, true},
    {2, {Q(6, 0, 1024, -1), Q(6)}, true}, {2, {Q(7, 0, 1024, -1), Q(7)}, true},
    {2, {Q(6, 0, 1024, 1), Q(6)}, true},  {2, {Q(7, 0, 1024, 1), Q(7)}, true},
    {2, {Q(5), Q(5)}, true},
};
const PlacementExample kGlissandoExamples[1] = {
    {2, {Q(4), Q(8)}, true},
};
// A count of -1 still gives two notes but makes their bend markings count down. A count of 1 gives
// a single note, whose report serves both ends of the shape.
const PlacementExample kBendCurveExamples[6] = {
    {2, {Tab(5, 4096), Tab(5, 4096)}, true},  {2, {Tab(5, 4096), Tab(5, 4096)}, true},
    {-1, {Tab(5, 4096), Tab(5, 4096)}, true}, {-1, {Tab(5, 4096), Tab(5, 4096)}, true},
    {1, {Tab(5, 4096)}, true},                {1, {Tab(5, 4096)}, true},
};

// Entry numbers that mark where an example note stands.
constexpr int32_t kFirstNoteEntry = 1;
constexpr int32_t kLastNoteEntry = 2;
constexpr int32_t kMiddleNoteEntry = 3;
// A number of its own lets the sink recognise a lone note and fill both report slots from it.
constexpr int32_t kOnlyNoteEntry = 4;
// The staff as the examples are drawn on it (VVPU at 100 %).
constexpr int32_t kStaffSpace = 24;
// Half a staff space, 12 VVPU, for each pitch step.
constexpr int32_t kStepHeight = kStaffSpace / 2;
// The pitch whose vertical offset from the staff's top line is 0.
constexpr int16_t kTopLinePitch = 10;
constexpr int32_t kNotesAboveMiddle = 48;
constexpr double kBendLift = 1.7;
// Shrinks the bend-curve preview: 400 * 0.68 gives a scale of 272.
constexpr double kBendFactor = 0.68;
// A grace note's pair spans the notehead 1.5 times and this much more.
constexpr int32_t kGraceSpanExtra = 48;
// The shape's control height: a third of its chord, within these bounds.
constexpr int32_t kMinControl = 24;
constexpr int32_t kMaxControl = 48;
constexpr int32_t kSmartShapeColourKind = 12;
// The notehead of the preview when the font cannot be measured.
constexpr int32_t kFallbackHeadWidth = 24;

// The shape type each kind draws.
int16_t PreviewShapeType(int32_t kind)
{
    switch (kind) {
    case kStylePairTabSlide: return kSmartShapeTabSlide;
    case kStylePairGlissando: return kSmartShapeGlissando;
    case kStylePairBendCurve: return kSmartShapeBendCurved;
    default: return kSmartShapeSlurAuto;
    }
}

// The reference points into the state, and the context is the one SetDrawContext built last for
// this kind, so the state must have run it for the selected row.
const SSDRAWCONTEXT& PreviewContext(const SmartShapePlacementState& state)
{
    switch (state.kind) {
    case kStylePairTabSlide: return state.tabSlideContext;
    case kStylePairGlissando: return state.glissandoContext;
    case kStylePairBendCurve: return state.bendCurveContext;
    default: return state.slurContext;
    }
}

// The layout being filled while the notes are drawn.
PlacementPreviewLayout* PpFilling = nullptr;

// Runs for entries drawn while the sink is installed and sorts their reports by the entry numbers
// given out in PpBuildFrame, not by position. The entry itself is fetched from the frame because
// the report is converted together with it.
void PpCatchReport(EntryDrawCtx& context, const EntryDrawReport& report, bool)
{
    if (!PpFilling)
        return;
    const TENTRY* entry = context.GetCurrentFrame().GetEntry(report.entryIndex);
    if (!entry)
        return;
    const ENTREPORT made = MakeEntryReport(*entry, report, nullptr);
    if (report.entryNumber == kFirstNoteEntry || report.entryNumber == kOnlyNoteEntry) {
        PpFilling->reports[0] = made;
        PpFilling->reported[0] = true;
    }
    if (report.entryNumber == kLastNoteEntry || report.entryNumber == kOnlyNoteEntry) {
        PpFilling->reports[1] = made;
        PpFilling->reported[1] = true;
    }
}

// The document font tablature numbers are drawn in.
constexpr int32_t kTablatureFontKind = 28;
constexpr int32_t kTablatureNotation = 1;

// A slot not yet given a size would draw the numbers at size 0, which
// wrecks the scaling of everything drawn after them: the slot's own serif
// default stands in.
constexpr int16_t kTablatureFallbackSize = 11;
FONTSPEC PpTablatureFont()
{
    const FONTSPEC font = DefaultFonts[kTablatureFontKind];
    if (font.size > 0)
        return font;
    return FONTSPEC{SerifFont, kTablatureFallbackSize, 0};
}

// The entries of the example, each at its x (VVPU from the measure origin).
void PpBuildFrame(TGRAF& frame, const PlacementExample& example, const int32_t* xs, int32_t staffTop)
{
    const int32_t notes = PlacementExampleNoteCount(example);
    frame.SetEntryCount(notes);
    int32_t elapsed = 0;
    for (int32_t n = 0; n < notes; ++n) {
        const PlacementExampleNote& note = example.notes[n];
        TENTRY* e = frame.GetEntry(n);
        // These numbers are how PpCatchReport later tells the first, last and only note apart.
        if (notes == 1)
            e->entryNumber = kOnlyNoteEntry;
        else
            e->entryNumber = n == 0 ? kFirstNoteEntry : (n == notes - 1 ? kLastNoteEntry : kMiddleNoteEntry);
        e->flags = kEntryValid | kEntryIsNote | note.flags;
        // Sets a beam break on each whole quarter. Of two eighths the second starts at 512 and
        // gets no break, so the pair can be beamed; two quarters start at 0 and 1024 and both get
        // one.
        if (elapsed % 1024 == 0)
            e->flags |= kEntryBeamBreak;
        const bool grace = (note.flags & kEntryGraceNote) != 0;
        e->notatedDuration = note.duration;
        // A grace note keeps its notated length but takes no time, so the main note after it also
        // starts at elapsed 0.
        e->actualDuration = grace ? 0 : note.duration;
        e->elapsed = elapsed;
        if (!grace)
            elapsed += note.duration;
        e->xPos = int16_t(xs[n]);
        e->staffRefY = staffTop;
        // Y grows upwards, so the middle line lies two spaces below the top line.
        e->middleY = staffTop - 2 * kStaffSpace;
        e->font = DefaultFonts[0];
        e->noteCount = 1;
        // Measured from the top line: pitch 7 gives (7 - 10) * 12 = -36, below it, and pitch 11
        // gives 12, above it.
        e->noteY[0] = (note.pitch - kTopLinePitch) * kStepHeight;
        e->notes[0].pitchWord = DisplacementToPitchWord(note.pitch, note.alteration);
        e->notes[0].noteWord = kNoteInUse | (uint32_t(1) << 16);
        if (note.tablature) {
            // A fret number on a string instead of a notehead, its stem
            // held up.
            e->font = PpTablatureFont();
            e->flags |= kEntryFrozenStem | kEntryStemUp;
            e->notationKind = kTablatureNotation;
            // String and fret are written only once the tablature storage exists and has room for
            // one note.
            if (e->EnsureTabNotes() && e->GetTabNoteCapacity() > 0) {
                e->tabNotes[0].string = 1;
                e->tabNotes[0].fret = uint16_t(PlacementExampleFret(note));
            }
        }
    }
}

// The end of the shape on an example note's report: the pair's style row's
// attach point on the note, moved by the row's offsets.
bool PpEnd(const SSDRAWCONTEXT& context, const STYLE_PAIR& pair, const ENTREPORT& report, int32_t end,
           const float scales[2], EPOINT* out)
{
    SSCONNECTION connection;
    context.GetEndConnection(connection, int16_t(end));
    const int32_t index = pair.GetStyleIndex(end);
    // The style row decides the attach point when the pair has a valid index; otherwise the
    // context's own connection does, and no offsets are added.
    const SSCONNECTROW* style = pair.IsValidIndex(index) ? pair.GetStyle(index) : nullptr;
    SmartShapeAttachPoint point;
    const int32_t code = style ? style->pointCode : connection.pointCode;
    // When the attach point cannot be found on the note, the top left corner of its report box
    // stands in. An empty box leaves nothing to attach to, and the end fails.
    if (!point.LocateOnEntry(code, report, 0, nullptr, -1, -1, -1, 100.0f)) {
        const ERECT box = report.GetRectCopy();
        if (box.IsEmpty())
            return false;
        point.x = box.left / 64;
        point.y = box.top / 64;
    }
    // The reports were made at the preview's scale.
    point.Unscale(scales);
    // Added after the unscaling because the offsets are in page units; added earlier, they would
    // be shrunk together with the point.
    out->x = point.x + (style ? style->x : 0);
    out->y = point.y + (style ? style->y : 0);
    return true;
}

}  // namespace

// The cap matches the size of the notes array, so callers may index it with anything below the
// result.
int32_t PlacementExampleNoteCount(const PlacementExample& example)
{
    return example.count < 0 ? 2 : std::min<int32_t>(example.count, 2);
}

// Held at 0 because the result is stored in an unsigned 16-bit field, where -1 would turn into
// 65535.
int32_t PlacementExampleFret(const PlacementExampleNote& note)
{
    return std::max<int32_t>(0, note.pitch);
}

// Notes that are not tablature, indexes outside the example and other kinds get the default
// marking of kind 0.
PlacementBendMarking GetPlacementBendMarking(int32_t kind, const STYLE_PAIR& pair, const PlacementExample& example,
                                             int32_t note)
{
    PlacementBendMarking marking;
    const int32_t notes = PlacementExampleNoteCount(example);
    if (kind != kStylePairBendCurve || note < 0 || note >= notes || note >= 2 || !example.notes[note].tablature)
        return marking;
    const int32_t endStyle = pair.GetStyleIndex(1);
    const bool bendsUp = endStyle == 5 || endStyle == 7 || pair.GetStyleIndex(0) == 4;
    marking.kind = bendsUp ? 1 : 4;
    // With an example count of -1 the two notes are numbered 2, 1; with a count of 2 they would be
    // 1, 2.
    marking.count = example.count < 0 ? notes - note : note + 1;
    return marking;
}

// Rows count from 1, as in the list. The pointer leads into a constant table and stays valid for
// the whole run. The row counts written here must be changed along with the tables.
const PlacementExample* GetPlacementExample(int32_t kind, int32_t row)
{
    const PlacementExample* table = nullptr;
    int32_t rows = 0;
    switch (kind) {
    case kStylePairSlur: table = kSlurExamples; rows = 15; break;
    case kStylePairTabSlide: table = kTabSlideExamples; rows = 9; break;
    case kStylePairGlissando: table = kGlissandoExamples; rows = 1; break;
    case kStylePairBendCurve: table = kBendCurveExamples; rows = 6; break;
    default: break;
    }
    return table && row >= 1 && row <= rows ? &table[row - 1] : nullptr;
}

// The result says only that a preview was drawn. Whether the shape was drawn as well is told by
// the layout's ends flag, which stays false when a note's report or an end is missing.
bool DrawPlacementPreview(const SmartShapePlacementState& state, HDC dc, int32_t width, int32_t height,
                          PlacementPreviewLayout* layout)
{
    PlacementPreviewLayout found;
    const RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const STYLE_PAIR* pair = state.Pair();
    const PlacementExample* example = GetPlacementExample(state.kind, state.selectedRow);
    // Written before the early returns so that the caller does not keep the ends of an earlier
    // drawing.
    if (layout)
        *layout = found;
    if (!pair || !example || width <= 0 || height <= 0)
        return false;

    // Smart shapes are drawn in black whatever the document's colours.
    COLORREF colours[kElementColorCount] = {};
    // The whole table is kept because one entry is overwritten next; both exits below put it back.
    GetElementColorTable(colours, kElementColorCount);
    SetElementColorTableEntry(kSmartShapeColourKind, RGB(0, 0, 0));

    const double factor = state.kind == kStylePairBendCurve ? kBendFactor : 1.0;
    const auto scale = float(kPlacementPreviewScale * factor);
    // On failure only the colours have been changed so far, so only they are restored.
    if (!GlobalGState.BeginOutputToDC(dc, scale, kOutputScreen, false)) {
        SetElementColorTable(colours, kElementColorCount);
        return false;
    }
    const float keptFontScaling = GlobalGState.GetFontScaling();
    const int32_t keptOrigin = GlobalGState.measureOrigin;
    // The preview has its own origin: the control's top left corner,
    // whatever page the music view showed last.
    const int32_t keptX = GlobalGState.GetHardDisplacementX();
    const int32_t keptY = GlobalGState.GetHardDisplacementY();
    const int32_t keptBase = GlobalGState.GetDeviceYBase();
    GlobalGState.SetHardDisplacement(0, 0);
    GlobalGState.SetDeviceYBase(0);
    GlobalGState.SetFontScaling(scale, true);
    SetDrawFontOfKind(0);
    // These conversions depend on the scale and origin set just above. From here on the layout is
    // reckoned in VVPU.
    const int32_t clientWidth = GlobalGState.DevToVvpuX(width);
    const int32_t clientHeight = GlobalGState.DevToVvpuY(height);

    // Across the width: a grace pair close together in the middle, else
    // margins of 15 % (wider for the smaller bend curves) and the notes
    // spread evenly between them.
    // The document's notehead in the music font of notes (entry 24).
    EGraphicsContext* drawing = GlobalGState.GetCurrentContext();
    const float measured = drawing ? drawing->GetCachedSymbolWidth() : 0.0f;
    // A missing context or an unmeasurable font gives a width of 0, which would collapse the grace
    // span and the minimum width below.
    const int32_t head = measured > 0.0f ? RoundHalfAwayToInt32(measured) : kFallbackHeadWidth;
    const int32_t notes = PlacementExampleNoteCount(*example);
    int32_t margin = 0;
    int32_t usable = 0;
    if (example->notes[0].flags & kEntryGraceNote) {
        // With a head of 24 the span is 36 + 48 = 84; in a client width of 400 the margin is then
        // 158 on each side.
        usable = head * 3 / 2 + kGraceSpanExtra;
        margin = (clientWidth - usable) / 2;
    } else {
        // For a client width of 1000 the margin is 150 at factor 1 and 220 at factor 0.68.
        margin = int32_t(clientWidth * 15 / (100.0 * factor));
        // Never narrower than one notehead, so the spacing computed from it cannot turn negative
        // in a very small window.
        usable = std::max(head, clientWidth - 2 * margin);
    }
    int32_t xs[2] = {0, 0};
    // With a margin of 150, a usable width of 700 and a head of 24, two notes stand at 150 and
    // 826, so the second head ends at 850, right at the margin.
    for (int32_t n = 0; n < notes && n < 2; ++n)
        xs[n] = margin + PlacementPreviewNoteX(usable, head, notes, n);

    // Up and down: the staff's top line a little above the middle (y up,
    // 0 at the top edge).
    const double lift = state.kind == kStylePairBendCurve ? kNotesAboveMiddle * kBendLift : kNotesAboveMiddle;
    // For a client height of 400 the top line is at -200 + 48 = -152, or at -118 for bend curves,
    // whose lift is 81.6.
    const int32_t staffTop = int32_t(-clientHeight / 2 + lift);
    if (example->staff)
        DrawStaffSegment(staffTop, 0, clientWidth);

    for (int32_t n = 0; n < notes && n < 2; ++n)
        found.bends[n] = GetPlacementBendMarking(state.kind, *pair, *example, n);

    // From here until the pointer is cleared, reports of drawn entries go into the local layout.
    PpFilling = &found;
    const EntryReportSink keptSink = GetEntryReportSink();
    SetEntryReportSink(PpCatchReport);
    // Entry drawing is switched on for the preview whatever the current draw flags say; the old
    // flags come back afterwards.
    const uint16_t keptDrawFlags = SetDrawFlags(uint16_t(GetDrawFlags() | kGlobalDrawEntries));
    {
        TIMESIG timeSig;
        TIMESIG::SetDefault(&timeSig);
        const KeySpec keySpec(0);
        EntryDrawCtx context;
        PpBuildFrame(context.GetCurrentFrame(), *example, xs, staffTop);
        // The note positions are counted from the client's left edge, so the measure origin must
        // be 0 while the frame is drawn.
        GlobalGState.measureOrigin = 0;
        context.DrawFrame(kEntryDrawNoStore, ViewPosition(), timeSig, keySpec, nullptr);
    }
    SetDrawFlags(keptDrawFlags);
    SetEntryReportSink(keptSink);
    // The layout is a local variable, so the pointer must not outlive this call.
    PpFilling = nullptr;

    // The shape between the ends the pair places on the two reports.
    EPOINT start{0, 0};
    EPOINT end{0, 0};
    const SSDRAWCONTEXT& context = PreviewContext(state);
    const float scales[2] = {scale, scale};
    if (found.reported[0] && found.reported[1] && PpEnd(context, *pair, found.reports[0], 0, scales, &start) &&
        PpEnd(context, *pair, found.reports[1], 1, scales, &end)) {
        // A lone note supplies both reports, so the end may fall on or left of the start. It is
        // then pushed right by a quarter of the client width, but at least one notehead, to leave
        // a visible curve.
        if (notes == 1 && end.x <= start.x)
            end.x = start.x + std::max(head, clientWidth / 4);
        const int16_t type = PreviewShapeType(state.kind);
        int16_t lineStyle = 0;
        GetDefaultLineStyleForKind(type, &lineStyle);
        const SMARTSHAPE shape(type, lineStyle);
        SmartShapeSegment segment;
        segment.start = start;
        segment.end = end;
        // A chord of 90 gives 30; a chord of 30 would give 10 and is raised to 24, and one of 300
        // is cut to 48.
        int32_t control = std::clamp<int32_t>(std::abs(end.x - start.x) / 3, kMinControl, kMaxControl);
        // Y grows upwards, so a negative height curves the shape downwards.
        if (context.direction == -1)
            control = -control;
        const int32_t inset = (end.x - start.x) / 4;
        // Slurs take control points as positions, a quarter of the chord in from each end: for
        // ends at 100 and 200 they lie at x 125 and 175. Other shapes get only the height, with x
        // 0.
        if (SMARTSHAPE::IsSlurType(type)) {
            segment.control1 = EPOINT{start.x + inset, start.y + control};
            segment.control2 = EPOINT{end.x - inset, end.y + control};
        } else {
            segment.control1 = EPOINT{0, control};
            segment.control2 = EPOINT{0, control};
        }
        STVLIST<EPOINT> handles;
        shape.DrawSegment(0, 0, segment, kSegmentWhole, scales, context.direction, -1, false, true, handles,
                          nullptr);
        // Set again so that the conversions below use the preview's scale, whatever shape drawing
        // left behind.
        GlobalGState.SetScale(scale, true, true);
        GlobalGState.SetFontScaling(scale, true);
        found.ends = true;
        // Page y runs upwards and window y downwards, hence the changed sign.
        found.start = POINT{GlobalGState.VvpuToDevX(start.x), -GlobalGState.VvpuToDevY(start.y)};
        found.end = POINT{GlobalGState.VvpuToDevX(end.x), -GlobalGState.VvpuToDevY(end.y)};
    }
    // Everything taken over above is handed back; otherwise the next drawing of the music would
    // use the preview's origin and font scaling.
    GlobalGState.measureOrigin = keptOrigin;
    GlobalGState.SetFontScaling(keptFontScaling, true);
    GlobalGState.SetHardDisplacement(keptX, keptY);
    GlobalGState.SetDeviceYBase(keptBase);
    GlobalGState.EndOutput();
    SetElementColorTable(colours, kElementColorCount);
    if (layout)
        *layout = found;
    return true;
}
