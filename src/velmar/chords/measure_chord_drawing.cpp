/*
 * Draws chord symbols and fretboards at their place in a system, and measures symbols with the
 * same code that draws them. DrawMeasureChords walks staves and chord indices, DrawChordAssignment
 * loads a chord and finds its tracker, and DrawChordAtTracker sets scale and position before a
 * report drawer frames the piece and files its report. DrawChordFeedback and DrawChordForSpacing
 * reach DrawChordSymbol and DrawChordFretboard without reports. The scales, the current font and
 * the font table are shared global state, so DrawChordSymbol and DrawChordPieces put back what
 * they change.
 */
#include "velmar/chords/measure_chord_drawing.h"

#include "velmar/reports/staff_tracker_find.h"
#include "velmar/options/chord_options.h"
#include "velmar/reports/chord_reports.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/graphics/output_progress_hook.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/graphics/stv_recorder.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_fretboard_draw.h"
#include "velmar/chords/chord_naming.h"
#include "velmar/chords/chord_position.h"
#include "velmar/chords/chord_suffix.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/update_rect_list.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/options/default_fonts.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/fontspec.h"

namespace {

// Entries of the document's font table.
constexpr int32_t kChordSymbolFontEntry = 4;
constexpr int32_t kChordAccidentalFontEntry = 5;
// The effects bit a capo adds to every font of the symbol.
constexpr uint16_t kChordCapoFontEffect = 0x0002;
// Staff attributes that hide chord symbols and fretboards.
constexpr uint16_t kChordStaffHidesSymbolsB = 0x0002;
constexpr uint16_t kChordStaffHidesFretboardsA = 0x0800;
// Symbols not centred start this far left of their position.
constexpr int32_t kChordUncentredShift = 12;
constexpr uint16_t kChordSlashCharacter = 47;

// The chord's offsets are VVPU at the staff's full size.
int32_t ChordDrawUnscale(int32_t value, int32_t percent)
{
    // At 75 percent, 36 becomes 48. The percent must not be 0; callers replace values of 0 or less
    // with 100 first.
    return RoundHalfAwayToInt32(double(value) * 100.0 / double(percent));
}

// The size of the font realised last on the current context.
int32_t ChordDrawRealisedSize()
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    const REALISEDFONTMETRICS* metrics = context ? context->GetRealizedFont() : nullptr;
    // Without a context or a realised font the size is 0, and the bass distances computed from it
    // shrink to their fixed parts.
    return metrics ? metrics->ascent : 0;
}

int32_t ChordDrawChar(uint16_t character, int32_t x, int32_t y, bool draw)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return x;
    // With draw false the character is only measured. Both cases return the pen position after it,
    // so a measuring pass and a drawing pass advance alike.
    return RoundHalfAwayToInt32(context->DrawCharColored(character, float(x), float(y), draw, 0, 0.0f));
}

bool ChordShowsBass(const ChordAssign& chord)
{
    // The bass has its own flag in altBass, tested with the same bit that showPlay uses for the
    // root. A no-chord chord shows no bass.
    return IsChordVisible(chord) && (chord.altBass & kChordShowRoot) != 0 && !(chord.capoData & kChordNoChord);
}

// Entries 4 and 5 of the font table take the capo's effects for one drawing.
class ChordCapoFonts {
public:
    // The effect is written into the shared font table, so it reaches every font set from entries
    // 4 and 5 until the destructor stores the originals back.
    explicit ChordCapoFonts(bool apply) : active(apply)
    {
        symbol.SetFromDefault(kChordSymbolFontEntry);
        accidental.SetFromDefault(kChordAccidentalFontEntry);
        if (!active)
            return;
        FONTSPEC capoSymbol = symbol;
        FONTSPEC capoAccidental = accidental;
        capoSymbol.effects |= kChordCapoFontEffect;
        capoAccidental.effects |= kChordCapoFontEffect;
        capoSymbol.StoreAsDefault(kChordSymbolFontEntry);
        capoAccidental.StoreAsDefault(kChordAccidentalFontEntry);
    }
    ~ChordCapoFonts()
    {
        if (!active)
            return;
        symbol.StoreAsDefault(kChordSymbolFontEntry);
        accidental.StoreAsDefault(kChordAccidentalFontEntry);
    }
    // Copying is barred because a copy's destructor would store the originals back while the first
    // object may still need the capo fonts.
    ChordCapoFonts(const ChordCapoFonts&) = delete;
    ChordCapoFonts& operator=(const ChordCapoFonts&) = delete;

private:
    bool active;
    FONTSPEC symbol{};
    FONTSPEC accidental{};
};

void ChordDrawPlacement(ChordPlacement* placement, int32_t x, int32_t y)
{
    if (!placement)
        return;
    placement->scales.CaptureCurrent();
    // Converts VVPU to 1/64 VVPU: 10 becomes 640. DrawChordSymbol calls this before it centres or
    // raises the symbol, so the origin is the chord's position, not the left edge of the drawn
    // text.
    placement->x = x * 64;
    placement->y = y * 64;
}

// The uniform scale the page drawer drew the tracker's system at; the
// current scale when the system is not on the tracker list.
float ChordTrackerScale(const IMTRACKER& tracker)
{
    // A listed system whose scale is 0 or less is passed over as if it were not on the list.
    if (const IMTREPORTLIST* list = GetCurrentTrackerList())
        for (const StaffSystemInfo& system : list->systems)
            if (system.system == tracker.system && system.scale > 0.0f)
                return system.scale;
    return GlobalGState.GetScale();
}

// What the two report-filing drawers share: the display-list marker and
// bounds frame around the piece, the report and the redraw rectangle.
template <typename Report, typename DrawPiece>
void DrawChordPieceWithReport(int32_t boundsKind, int32_t markerKind, const ChordAssign& chord, int16_t index,
                              int32_t trackerIndex, const IMTRACKER& tracker, ERECT* bounds,
                              STVLIST<ERECT>* redraw, DrawPiece drawPiece,
                              void (IMTREPORTLIST::*file)(int32_t, const Report&))
{
    StvRecorder recorder;
    Report report;
    report.staff = tracker.staff;
    report.measure = tracker.measure;
    report.assignmentInci = index;
    report.horizOffset = chord.horzDav;
    report.beatWords[0] = chord.posadd;
    report.beatWords[1] = chord.lineadd;
    DrawBounds frame;
    frame.Begin(boundsKind);
    {
        // The marker's scope ends before the bounds frame does, so the frame encloses the whole
        // marked piece. The piece also fills report.placement here, ahead of the filing below.
        StObjectMarker marker(markerKind, &report);
        drawPiece(&report.placement);
    }
    EndDrawBounds(frame, true);
    const ERECT drawn = frame.GetRect();
    if (bounds)
        *bounds = drawn;
    if (redraw)
        redraw->Add(drawn);
    report.SetBoundsFromFixedRect(drawn);
    IMTREPORTLIST* list = GetCurrentTrackerList();
    // By now the piece is drawn and its bounds are handed out; without a list or tracker only the
    // filing is skipped.
    if (list && list->GetTracker(trackerIndex))
        (list->*file)(trackerIndex, report);
}

bool ChordFretboardWanted(const ChordAssign& chord)
{
    // Showing hidden items overrides the chord's own fretboard flag, but neither the general
    // fretboard setting nor the no-chord state.
    return GetShowFretboards() && !(chord.capoData & kChordNoChord) &&
           ((chord.showPlay & kChordShowFretboard) != 0 || GlobalGState.ShowsHidden());
}

}  // namespace

bool IsChordVisible(const ChordAssign& chord)
{
    return GlobalGState.ShowsHidden() || (chord.capoData & kChordHidden) == 0;
}

void SetChordPieceColor(bool hidden, bool differs)
{
    // The part difference picks the colour kind while the hidden state is passed beside it, so a
    // chord can be both at once.
    SetElementColor(differs ? kElementColorPartDiffers : kElementColorChord, hidden, 0);
}

void DrawMeasureChords(const StaffSystemInfo& system, int16_t measure)
{
    if ((GetDrawFlags() & 0x0001) == 0 || measure <= 0)
        return;
    MSPEC spec;
    if (!spec.Load(measure))
        return;
    const float fontScaling = GlobalGState.GetFontScaling();
    const int16_t slots = system.staffList.CountSlots();
    for (int16_t slot = 1; slot <= slots; ++slot) {
        const int16_t staff = system.staffList.GetInstFromSlot(slot);
        if (staff <= 0 || staff == 0x7FFF)
            continue;
        GlobalGState.SetFontScaling(float(system.spec.GetStaffPercent(staff)), false);
        for (int16_t index = 0; index < kLastChordIndex; ++index) {
            // The first absent index ends the staff's chords, so assignments must be numbered from
            // 0 without gaps to be drawn.
            if (!ChordAssign::Exists(staff, measure, index))
                break;
            DrawChordAssignment(staff, measure, index);
        }
    }
    // The loop replaces the global font scaling for each staff it draws, so the value found on
    // entry goes back once at the end.
    GlobalGState.SetFontScaling(fontScaling, false);
}

void DrawChordAssignment(int16_t staff, int16_t measure, int16_t index)
{
    IMTRACKER tracker;
    const int32_t trackerIndex = FindStaffTracker(staff, measure, &tracker);
    if (trackerIndex < 0)
        return;
    ChordAssign chord;
    if (!chord.Load(staff, measure, index))
        return;
    KeySpec key;
    GetKeySigForChord(key, tracker.staff, tracker.measure, chord.horzDav);
    // The attributes are taken at the chord's own position in the measure, as the key is. Symbol
    // and fretboard are then tested apart, so a staff can show one without the other.
    const StaffSpec attributes(staff, measure, chord.horzDav);
    if ((attributes.record.flagsB & kChordStaffHidesSymbolsB) == 0)
        DrawChordAtTracker(chord, index, key, trackerIndex, tracker, nullptr, true, true, nullptr);
    if ((attributes.record.flagsA & kChordStaffHidesFretboardsA) == 0)
        DrawChordAtTracker(chord, index, key, trackerIndex, tracker, nullptr, true, false, nullptr);
}

void DrawChordAtTracker(const ChordAssign& chord, int16_t index, const KeySpec& key, int32_t trackerIndex,
                        const IMTRACKER& tracker, ERECT* bounds, bool trackerScale, bool symbol,
                        STVLIST<ERECT>* redraw)
{
    if (trackerIndex < 0)
        return;
    StGStateScales keptScales;
    StDrawContext device;
    if (trackerScale) {
        const float scale = ChordTrackerScale(tracker);
        GlobalGState.SetScale(scale, false, true);
        GlobalGState.SetFontScaling(scale, false);
    }
    int32_t percent = GetStaffPercentInSystem(tracker.system, tracker.staff);
    // Keeps the divisor in ChordDrawUnscale above 0.
    if (percent <= 0)
        percent = 100;
    // At 50 percent a position of 100, posadd 10 and fbPosadd 5 become 200, 20 and 10, which puts
    // the symbol at 220 and the fretboard at 230. The fretboard therefore follows the symbol's
    // offset and adds its own.
    const int32_t x = ChordDrawUnscale(GetChordPositionX(chord.horzDav, tracker), percent);
    const int32_t p = ChordDrawUnscale(chord.posadd, percent);
    const int32_t f = ChordDrawUnscale(chord.fbPosadd, percent);
    if (symbol)
        DrawChordSymbolWithReport(chord, x + p, index, trackerIndex, tracker, bounds, key, redraw);
    else
        DrawChordFretboardWithReport(chord, x + p + f, index, trackerIndex, tracker, bounds, key, redraw);
}

void DrawChordSymbolWithReport(const ChordAssign& chord, int32_t x, int16_t index, int32_t trackerIndex,
                               const IMTRACKER& tracker, ERECT* bounds, const KeySpec& key, STVLIST<ERECT>* redraw)
{
    DrawChordPieceWithReport<Chord_Object>(
        kDrawBoundsChordSymbol, kObjectMarkerChord, chord, index, trackerIndex, tracker, bounds, redraw,
        [&](ChordPlacement* placement) {
            const int32_t baseline = GetChordBaselineY(tracker, chord.horzDav, kChordBaselineTag);
            // Symbol and fretboard pass opposite flags to this comparison, so each piece is
            // coloured by its own link state.
            const int32_t linkState =
                ChordAssign::CompareWithParts(tracker.staff, tracker.measure, index, true, false);
            DrawChordSymbol(chord, linkState, key, baseline, x, placement);
        },
        &IMTREPORTLIST::AddChordReport);
}

void DrawChordFretboardWithReport(const ChordAssign& chord, int32_t x, int16_t index, int32_t trackerIndex,
                                  const IMTRACKER& tracker, ERECT* bounds, const KeySpec& key,
                                  STVLIST<ERECT>* redraw)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    // Tested before the shared drawer runs, because that would open a marker and add a redraw
    // rectangle even for a fretboard that is not wanted.
    if (!list || !list->GetTracker(trackerIndex) || !ChordFretboardWanted(chord))
        return;
    DrawChordPieceWithReport<Fretboard_Object>(
        kDrawBoundsFretboard, kObjectMarkerFretboard, chord, index, trackerIndex, tracker, bounds, redraw,
        [&](ChordPlacement* placement) {
            const int32_t baseline = GetChordBaselineY(tracker, chord.horzDav, kFretboardBaselineTag);
            const int32_t linkState =
                ChordAssign::CompareWithParts(tracker.staff, tracker.measure, index, false, true);
            DrawChordFretboard(chord, baseline, x, GetShowFretboards(), key, placement,
                               linkState != kChordLinkStateEqual);
        },
        &IMTREPORTLIST::AddFretboardReport);
}

bool DrawChordFeedback(int16_t staff, int16_t measure, int16_t index, UpdateRectList* drawn)
{
    IMTRACKER tracker;
    const int32_t trackerIndex = FindStaffTracker(staff, measure, &tracker);
    if (trackerIndex < 0)
        return false;
    ChordAssign chord;
    if (!chord.Load(staff, measure, index))
        return false;
    KeySpec key;
    GetKeySigForChord(key, tracker.staff, tracker.measure, chord.horzDav);
    const StaffSpec attributes(staff, measure, chord.horzDav);
    StGStateScales keptScales;
    StDrawContext device;
    // These scale and offset steps repeat those of DrawChordAtTracker and must stay in step with
    // them, or the feedback would land away from the chord's normal place.
    const float scale = ChordTrackerScale(tracker);
    GlobalGState.SetScale(scale, false, true);
    GlobalGState.SetFontScaling(scale, false);
    int32_t percent = GetStaffPercentInSystem(tracker.system, tracker.staff);
    if (percent <= 0)
        percent = 100;
    const int32_t x = ChordDrawUnscale(GetChordPositionX(chord.horzDav, tracker), percent);
    const int32_t p = ChordDrawUnscale(chord.posadd, percent);
    const int32_t f = ChordDrawUnscale(chord.fbPosadd, percent);
    // Frames one piece at a time, so the areas of the symbol and the fretboard are added to
    // `drawn` separately.
    const auto framed = [drawn](int32_t kind, auto drawPiece) {
        DrawBounds frame;
        frame.Begin(kind);
        drawPiece();
        EndDrawBounds(frame, true);
        if (drawn)
            drawn->AddRect(frame.GetRect());
    };
    if ((attributes.record.flagsB & kChordStaffHidesSymbolsB) == 0)
        framed(kDrawBoundsChordSymbol, [&] {
            const int32_t baseline = GetChordBaselineY(tracker, chord.horzDav, kChordBaselineTag);
            const int32_t linkState = ChordAssign::CompareWithParts(tracker.staff, tracker.measure, index, true, false);
            DrawChordSymbol(chord, linkState, key, baseline, x + p, nullptr);
        });
    if ((attributes.record.flagsA & kChordStaffHidesFretboardsA) == 0 && ChordFretboardWanted(chord))
        framed(kDrawBoundsFretboard, [&] {
            const int32_t baseline = GetChordBaselineY(tracker, chord.horzDav, kFretboardBaselineTag);
            const int32_t linkState = ChordAssign::CompareWithParts(tracker.staff, tracker.measure, index, false, true);
            DrawChordFretboard(chord, baseline, x + p + f, GetShowFretboards(), key, nullptr,
                               linkState != kChordLinkStateEqual);
        });
    // Also true when the staff's attributes hide both pieces; only a lacking tracker or a failed
    // load answers false.
    return true;
}

void DrawChordForSpacing(const ChordAssign& chord, int16_t staff, int16_t measure, int32_t x)
{
    KeySpec key;
    GetKeySigForChord(key, staff, measure, chord.horzDav);
    const StaffSpec attributes(staff, measure, chord.horzDav);
    // There is no tracker here and so no staff percent: the offsets are added as stored. The equal
    // link state selects the ordinary chord colour, since no part comparison is made.
    if ((attributes.record.flagsB & kChordStaffHidesSymbolsB) == 0)
        DrawChordSymbol(chord, kChordLinkStateEqual, key, 0, x + chord.posadd, nullptr);
    if ((attributes.record.flagsA & kChordStaffHidesFretboardsA) == 0 && ChordFretboardWanted(chord))
        DrawChordFretboard(chord, 0, x + chord.posadd + chord.fbPosadd, GetShowFretboards(), key, nullptr, false);
}

void DrawChordSymbol(const ChordAssign& chord, int32_t linkState, const KeySpec& key, int32_t baseline, int32_t x,
                     ChordPlacement* placement)
{
    if (OutputProgressHook)
        OutputProgressHook(kProgressItemChordSymbol, 0, 0, 0, 0);
    DrawColorGuard colour;
    FONTSPEC savedFont{};
    savedFont.SaveCurrent();
    {
        // The table entries must change before the symbol font is set from them, or it would be
        // set without the capo's effects. The enclosing block puts the table back before the
        // caller's font is restored.
        ChordCapoFonts capo(chord.IsCapoApplied());
        SetDrawFontOfKind(kChordSymbolFontEntry);
        int32_t y = baseline + chord.lineadd;
        ChordDrawPlacement(placement, x, y);
        int32_t lowest = 0;
        if (defChordAlignment != 0) {
            int32_t out = x;
            // This pass only measures: with x 100 and end 160 the symbol starts at 70. It also
            // finds the lowest suffix baseline. For a bass after a slash on the same line, the
            // slash counts towards the width but the bass does not.
            const int32_t end = DrawChordPieces(chord, linkState, key, y, x, &out, false, &lowest);
            x = x - (end - x) / 2;
        } else {
            x -= kChordUncentredShift;
        }
        const int16_t position = chord.GetBassPosition();
        if (ChordShowsBass(chord) && (position == 2 || position == 3)) {
            const int32_t s = ChordDrawRealisedSize();
            // A bass set below lifts the root and suffix to make room: by 4, by the suffix's depth
            // under the baseline, and by half or a quarter of the font size. With y 0, lowest -10
            // and size 24, position 2 gives 4 + 10 + 12 = 26 and position 3 gives 20.
            int32_t raised = y + 4;
            if (lowest != 0)
                raised += y - lowest;
            y = raised + (position == 2 ? s / 2 : s / 4);
        }
        int32_t out = x;
        DrawChordPieces(chord, linkState, key, y, x, &out, true, nullptr);
    }
    savedFont.RestoreCurrent();
}

int32_t DrawChordPieces(const ChordAssign& chord, int32_t linkState, const KeySpec& key, int32_t y, int32_t x,
                        int32_t* out, bool draw, int32_t* lowestSuffixY)
{
    int32_t lowest = 0;
    // Starts at x, so a caller reads x back when no bass follows a slash on the baseline.
    if (out)
        *out = x;
    int32_t pen = x;
    // The stored fret counts only while the capo is on; otherwise root and bass are drawn with
    // fret 0.
    const int32_t capoFret = (chord.capoData & kChordCapoOn) ? chord.GetCapoFret() : 0;
    const bool hidden = (chord.capoData & kChordHidden) != 0;
    const bool differs = linkState != kChordLinkStateEqual;
    const bool visible = IsChordVisible(chord);
    const bool noChord = (chord.capoData & kChordNoChord) != 0;

    GSTATE_SCALES scales;
    scales.CaptureCurrent();
    // The percentages multiply: a chord percent of 100, chPercent 80 and font scaling 75 give 60.
    // The scales are restored before returning, otherwise the drawing pass that follows a
    // measuring pass would apply the percentages twice.
    GlobalGState.SetFontScaling(GetChordPercent() * float(chord.chPercent) / 100.0f * GlobalGState.GetFontScaling() /
                                    100.0f,
                                false);
    if (visible && (chord.showPlay & kChordShowRoot)) {
        if (draw)
            SetChordPieceColor(hidden, differs);
        pen = DrawChordRoot(chord, y, pen, draw, capoFret, key);
    }
    // A no-chord chord can still draw its root piece but loses the suffix and, through
    // ChordShowsBass, the bass. Suffix id 0 means there is none.
    if (visible && !noChord && (chord.showPlay & kChordShowSuffix) && chord.suffix != 0) {
        if (draw)
            SetChordPieceColor(hidden, differs);
        pen = DrawChordSuffixById(uint16_t(chord.suffix), y, pen, draw, &lowest, chord.IsCapoApplied());
    }
    // Kept because a bass set below can end left of the root and suffix; the return value is the
    // larger of the two ends.
    const int32_t rootEnd = pen;
    if (ChordShowsBass(chord)) {
        if (draw)
            SetChordPieceColor(hidden, differs);
        const int32_t s = ChordDrawRealisedSize();
        switch (chord.GetBassPosition()) {
        case 2: {
            // A lowest value of 0 stands for no lowered suffix element, so the bass then hangs
            // from y itself.
            const int32_t top = lowest != 0 ? lowest : y;
            int32_t bassX = pen;
            if (pen != x) {
                // Measured from x 0, the returned pen position is the bass's width. With x 100,
                // pen 160 and width 20 the bass starts at 120, centred under the root and suffix.
                // When nothing was drawn above, pen still equals x and the bass starts there.
                const int32_t width = DrawChordBass(chord, 0, 0, false, capoFret, key);
                bassX = (x + pen - width) / 2;
            }
            pen = DrawChordBass(chord, top - (s + 8), bassX, draw, capoFret, key);
            if (draw) {
                // The dividing line lies 4 below `top` and runs to whichever ends further right,
                // the bass or the pieces above it.
                if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
                    context->Line(float(x), float(top - 4), float(pen > rootEnd ? pen : rootEnd), float(top - 4));
            }
            break;
        }
        case 3: {
            const int32_t top = lowest != 0 ? lowest : y;
            // With font size 24, d is 8: the slash sits 8 below `top` and the bass 16 below, so
            // the pieces step down to the right.
            const int32_t d = (s + 8) / 4;
            pen = ChordDrawChar(kChordSlashCharacter, pen, top - d, draw);
            pen = DrawChordBass(chord, top - 2 * d, pen, draw, capoFret, key);
            break;
        }
        default: {
            pen = ChordDrawChar(kChordSlashCharacter, pen, y, draw);
            // The bass's end goes only to `out` while pen stays just after the slash. The returned
            // end therefore leaves the bass out, and a centred symbol is centred without it.
            const int32_t bassEnd = DrawChordBass(chord, y, pen, draw, capoFret, key);
            if (out)
                *out = bassEnd;
            break;
        }
        }
    }
    scales.Restore();
    if (lowestSuffixY)
        *lowestSuffixY = lowest;
    return pen > rootEnd ? pen : rootEnd;
}

