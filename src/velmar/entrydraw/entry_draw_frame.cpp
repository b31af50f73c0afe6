// Drawing one layer frame: units (an entry alone, a beamed group, a grace
// run), the stems and reports of a group's entries, its beams, launched
// voice-2 entries and, last, the frame's tuplets.
#include <algorithm>
#include <optional>
#include <vector>

#include "velmar/options/entry_draw_options.h"
#include "velmar/options/stem_beam_options.h"
#include "velmar/reports/entry_report.h"
#include "velmar/view/view_position.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/beam_group.h"
#include "velmar/entrydraw/edit_handle_hooks.h"
#include "velmar/entrydraw/entry_beams.h"
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/entrydraw/entry_draw_routes.h"
#include "velmar/entrydraw/entry_frame_options.h"
#include "velmar/entrydraw/entry_widths.h"
#include "velmar/entrydraw/tie_collector.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/spacing/column_info.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/interpolate.h"
#include "velmar/records/entry_flags.h"

namespace {

// beamingFlags bits read by the grouping and the group drawing.
constexpr uint16_t kFrameBeamRests = 0x0001;
// When this bit is set, DrawGroupEntries leaves the rests of a group at the height they came with
// instead of moving them clear of the beam.
constexpr uint16_t kFrameRestsStayInBeams = 0x0020;
// With this bit a rest inside a group goes through the stem drawing like a note; without it the
// stem rectangle of a rest stays empty.
constexpr uint16_t kFrameStemsForAllEntries = 0x0040;
// Matters for rests with more than one beam: the clearance is then measured from a line shifted
// towards the rest by one beam spacing per beam.
constexpr uint16_t kFrameRestsCarryBeams = 0x0100;
// Entry flags read here.
constexpr uint32_t kFrameRestPlacedBits = 0x41000000;
// One of the two bits in kFrameRestPlacedBits. A rest with just this bit is moved clear of the
// beam, a rest with the other bit stays, and a rest with neither moves if its layout flags ask for
// it.
constexpr uint32_t kFrameRestAtDefault = 0x01000000;
// DrawGroupEntries clears this bit for the normal pass over an entry and sets it again before a
// second, redraw-only pass.
constexpr uint32_t kFrameStaffRedrawBit = 0x4000;
// Durations at or above this value end a beamed group, so 512 can be beamed and 1024 cannot.
constexpr int32_t kFrameBeamableDuration = 1024;
constexpr int32_t kFrameTablature = 1;
// A view position with this staff id takes the colour kind below instead of the colour of its
// layer.
constexpr int16_t kFrameAllStaves = 0x7FFF;
constexpr int32_t kFrameColorAllStaves = 23;
constexpr int32_t kFrameUnitBoundsKind = 9;
constexpr int32_t kFrameStemBoundsKind = 17;
constexpr uint16_t kFrameStemAlterTag = 1023;

bool FrameIsRest(const TENTRY& e)
{
    return !(e.flags & kEntryIsNote);
}

bool FrameIsGrace(const TENTRY& e)
{
    return (e.flags & kEntryGraceNote) != 0;
}

bool FrameIsShown(const TENTRY& e)
{
    return (e.layoutFlags & kEntryShown) != 0;
}

// The usable measure width that beam extensions scale to.
int32_t FrameContentWidth(const ViewPosition& position)
{
    // Passed to DrawBeamGroup for the group's own beam and for the flipped beam of split entries,
    // so both scale their extensions to the same width.
    return position.contentWidth;
}

// The grace size of a group by its first entry's notation.
int16_t FrameGracePercent(const TENTRY& first)
{
    // The first entry decides for the whole run, so a run is scaled with one percentage even if
    // later entries had another notation kind.
    return first.notationKind == kFrameTablature ? DocFrameDrawOptions.tabGraceNoteSize
                                                 : DocEntryDrawOptions.graceNoteSize;
}

// What the group drawing keeps over its entries.
struct FrameGroupState {
    // Frame indexes of the first and last entry that carry their own stem sides; -1 means none was
    // met. They bound the second beam drawn on the opposite side.
    int32_t firstSplit = -1;
    int32_t lastSplit = -1;
};

// Moves a rest of a beamed group clear of the beam. E is the staff space
// unit (VVPU); with E <= 0 the rest stays where it is.
void FrameMoveRestClearOfBeam(TENTRY& e, const BeamGroup& group, int32_t E)
{
    if (E <= 0)
        return;
    // Everything down to the final SetNoteY works in VVPU with y growing upwards, so a rest below
    // an up-stem beam has a positive distance D to it.
    const double r = EntrySizeRatio();
    const int32_t R = BeamCountOf(e.notatedDuration);
    const int32_t S = ScaleBySizeRatio(DocStemBeamOptions.beamSpacing, r);
    const bool stacked = (DocStemBeamOptions.beamingFlags & kFrameRestsCarryBeams) && R > 1;
    const int32_t restY = e.staffRefY + e.noteY[0];
    int32_t newY = restY;
    if ((e.flags & kEntryStemUp) || (e.flags & kEntryBothStems)) {
        // The beam is sampled where this entry's stem would meet it. Stem offsets are in 1/64
        // VVPU, so xPos is multiplied by 64 before the offset is added, and the result is
        // converted back.
        const int32_t offset = (e.flags & kEntryUpStemAtDownSide) ? e.downStemX : e.upStemX;
        const BeamLine& line = group.upBeam;
        int32_t beamY = Vvpu64ToVvpu(Interpolate(line.run, line.rise, line.x, line.y, e.xPos * 64 + offset));
        if (stacked)
            beamY -= R * S;
        const int32_t D = beamY - restY;
        if (D < 2 * E) {
            // Rounds the shortfall up to whole staff spaces so that the rest keeps its place
            // relative to the staff lines. With E 24 and D 30 the shortfall is 18, and (48 - 30 +
            // 23) / 24 * 24 moves the rest by 24.
            const int32_t move = (2 * E - D + E - 1) / E * E;
            // The rest goes down and in no case ends above the middle, even if the beam itself
            // lies far above the staff.
            newY = std::min(restY - move, e.middleY);
        }
    }
    // The mirrored case: the beam is below, the distance is measured upwards and the rest may not
    // end below the middle.
    if (!(e.flags & kEntryStemUp) || (e.flags & kEntryBothStems)) {
        const int32_t offset = (e.flags & kEntryDownStemAtUpSide) ? e.upStemX : e.downStemX;
        const BeamLine& line = group.downBeam;
        int32_t beamY = Vvpu64ToVvpu(Interpolate(line.run, line.rise, line.x, line.y, e.xPos * 64 + offset));
        if (stacked)
            beamY += R * S;
        // Up to three beams ask for two spaces of clearance, more beams for one less than their
        // number: R 4 gives 3 spaces, R 5 gives 4.
        const int32_t V = R > 3 ? R - 1 : 2;
        const int32_t D = restY - beamY;
        if (D < V * E) {
            const int32_t move = (V * E - D + E - 1) / E * E;
            newY = std::max(restY + move, e.middleY);
        }
    }
    if (newY == restY)
        return;
    // The move counted in half staff spaces. A move of -24 with E 24 gives -2, so the step passed
    // below is noteStep + 12. The y is passed relative to staffRefY, which is how noteY is stored.
    const int32_t delta = ((newY - restY) * 2) / E;
    e.SetNoteY(0, newY - e.staffRefY, int16_t((e.noteStep[0] + 10) - delta));
}

// The stem of a beamed entry: beam y at both stem sides, the entry's stem
// alteration applied; stems up.
bool FrameDrawEntryStem(const ViewPosition& position, TENTRY& e, const BeamGroup& group, int32_t positionKind,
                        ERECT* stemRect)
{
    // Runs after DrawEntry, which has already added the entry's stem adjustments to upStemX and
    // downStemX of a note. Both beam lines are evaluated regardless of the entry's direction,
    // because the stem routine takes both ends.
    const double r = EntrySizeRatio();
    // The two side flags swap the offsets: a down stem may stand at the up-stem side of the
    // notehead and an up stem at the down-stem side.
    const int32_t downX = e.xPos * 64 + ((e.flags & kEntryDownStemAtUpSide) ? e.upStemX : e.downStemX);
    const int32_t upX = e.xPos * 64 + ((e.flags & kEntryUpStemAtDownSide) ? e.downStemX : e.upStemX);
    // Group lines are kept in 1/64 VVPU. They are divided by 64 as floats so that the stem end
    // keeps the fraction of a sloping beam.
    float downY = InterpolateF(group.downBeam.run, group.downBeam.rise, float(group.downBeam.x) / 64.0f,
                               float(group.downBeam.y) / 64.0f, float(downX) / 64.0f);
    float upY = InterpolateF(group.upBeam.run, group.upBeam.rise, float(group.upBeam.x) / 64.0f,
                             float(group.upBeam.y) / 64.0f, float(upX) / 64.0f);
    const BeamLine& own = (e.flags & kEntryStemUp) ? group.upBeam : group.downBeam;
    // A negative width means that the beam line has none of its own; the document's thickness,
    // scaled to the current entry size, is used then.
    const int32_t thickness = own.width >= 0 ? own.width : ScaleBySizeRatio(DocStemBeamOptions.beamThickness, r);
    int32_t upOffset = 0;
    int32_t downOffset = 0;
    int16_t words[5] = {};
    // The record is looked up just for entries that are flagged for it and have a number;
    // otherwise the offsets stay 0 and the beam heights unchanged.
    if ((e.flags & kEntryHasStemAlterations) && e.entryNumber != 0 &&
        LoadEntryDetailRecord(kFrameStemAlterTag, e.entryNumber, 0, words, nullptr)) {
        upY += float(words[0]);
        downY += float(words[1]);
        // The fifth word packs two signed bytes, up stem high and down stem low, in whole VVPU.
        // 0x02FF gives 2 * 64 = 128 for the up stem and -1 * 64 = -64 for the down stem.
        upOffset = int32_t(int8_t(uint16_t(words[4]) >> 8)) * 64;
        downOffset = int32_t(int8_t(uint16_t(words[4]) & 0xFF)) * 64;
    }
    return RouteDrawBeamedStems(position, e, downY, upY, upOffset, downOffset, positionKind, thickness, stemRect);
}

}  // namespace

// Returns the index of the last entry that is beamed together with start, or start itself when it
// stands alone. It walks forward as far as beaming could reach, then trims entries from the back
// that may not end a group.
int32_t LTGRAF::FindBeamGroupEnd(int32_t start, bool* graceGroup) const
{
    bool grace = false;
    // Preset to false, so every early return reports a plain group. A caller that gets start back
    // must test the entry itself for being a grace note, as DrawGroupAt does.
    if (graceGroup)
        *graceGroup = false;
    const TENTRY* s = GetEntry(start);
    const uint16_t bf = DocStemBeamOptions.beamingFlags;
    // A hidden entry, one without this staff flag, or a rest while rests are not beamed cannot
    // open a group.
    if (!s || !FrameIsShown(*s) || !(s->staffFlags & 0x2) || (FrameIsRest(*s) && !(bf & kFrameBeamRests)))
        return start;
    grace = FrameIsGrace(*s);
    int32_t end = start;
    for (int32_t a = start; a >= 0;) {
        const TENTRY* e = GetEntry(a);
        if (!e || e->notatedDuration >= kFrameBeamableDuration)
            break;
        // A beam break separates an entry from the one before it, so on start it is ignored and on
        // a later entry it ends the walk.
        if (a != start && (e->flags & kEntryBeamBreak))
            break;
        // A grace run ends at the first normal entry. The reverse does not hold: a normal group
        // runs on across grace notes, which DrawGroupEntries later draws as runs of their own.
        if (grace && !FrameIsGrace(*e))
            break;
        end = a;
        a = NextEntryIndex(a);
    }
    // When rests may be beamed, a stretch without a single normal note must not become a group, so
    // it collapses to its first entry.
    if ((bf & kFrameBeamRests) && !grace) {
        bool onlyRestsAndGraces = true;
        for (int32_t i = start; i <= end; ++i) {
            const TENTRY* e = GetEntry(i);
            if (e && !FrameIsRest(*e) && !FrameIsGrace(*e))
                onlyRestsAndGraces = false;
        }
        if (onlyRestsAndGraces)
            end = start;
    }
    // For example, with rests not beamed, two eighths, a short grace note and an eighth rest at 0
    // to 3 make the walk end at 3; the rest and then the grace note are dropped and the group ends
    // at 1. Hidden entries are trimmed here but may stay inside a group.
    while (true) {
        const TENTRY* e = GetEntry(end);
        if (!e)
            return start;
        const bool trim = (!(bf & kFrameBeamRests) && FrameIsRest(*e)) || (!grace && FrameIsGrace(*e)) ||
                          !FrameIsShown(*e);
        if (!trim)
            break;
        if (end <= start)
            return start;
        end = PrevEntryIndex(end);
        if (end < 0)
            return start;
    }
    if (graceGroup)
        *graceGroup = grace;
    return end;
}

namespace {

// Just the existence of this record counts here; its contents are not read.
constexpr uint16_t kFrameSecondaryBreakTag = 1061;
// The broken-beam direction detail: the third word's bits send the stubs
// of their levels back (left).
constexpr uint16_t kFrameBrokenBeamTag = 1024;

// Builds the description of one entry for the editing hooks. Detail records are consulted only if
// the entry's flags announce them and it has a number.
ToggleEntry FrameToggleEntry(const TENTRY& e)
{
    ToggleEntry t;
    t.entry = uint32_t(e.entryNumber);
    t.inUse = e.entryNumber != 0;
    t.x = e.xPos + EntryDrawXOrigin();
    // Goes through 16 unsigned bits, so a stored value with the top bit set does not arrive as a
    // negative duration.
    t.duration = int32_t(uint16_t(e.notatedDuration));
    t.flags = e.flags;
    t.position = e.elapsed;
    t.hasBeamBreak = (e.flags & kEntryHasSecondaryBreaks) && e.entryNumber != 0 &&
                     EntryDetailRecordExists(kFrameSecondaryBreakTag, e.entryNumber, 0);
    int16_t words[5] = {};
    t.hasStub = (e.flags & kEntryHasStemAlterations) && e.entryNumber != 0 &&
                LoadEntryDetailRecord(kFrameBrokenBeamTag, e.entryNumber, 0, words, nullptr);
    t.stubDown = t.hasStub && words[2] != 0;
    return t;
}

// The frame's entries go to the editing tools' per-entry and toggle calls
// once it is drawn (never while measuring).
void ReportFrameEntries(TGRAF& frame)
{
    // Leaves before anything is built if no hook is installed, if this is a measuring pass or if
    // the hook owner says it is not interested. A missing wanted callback counts as interested.
    const EditHandleHooks& hooks = GetEditHandleHooks();
    if ((!hooks.toggles && !hooks.perEntry) || GlobalGState.measureOnly || (hooks.wanted && !hooks.wanted()))
        return;
    const int32_t n = frame.GetEntryCount();
    if (n <= 0)
        return;
    std::vector<ToggleEntry> entries;
    entries.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        const TENTRY* e = frame.GetEntry(i);
        if (!e)
            break;
        entries.push_back(FrameToggleEntry(*e));
        // Called as each entry is added, with x in 1/64 VVPU, while the toggles hook gets the
        // complete array once after the loop.
        if (hooks.perEntry)
            hooks.perEntry(entries.back(), (e->xPos + EntryDrawXOrigin()) * 64);
    }
    if (hooks.toggles && !entries.empty())
        hooks.toggles(entries.data(), int32_t(entries.size()));
}

}  // namespace

// Draws the current frame unit by unit, then does the work that needs all entries finished: hook
// reports, collected ties and tuplets, in that order. The colour found on entry is put back at the
// end.
void EntryDrawCtx::DrawFrameEntries(uint16_t drawFlags, const ViewPosition& position, const TIMESIG& timeSig,
                                    const KeySpec& keySpec, TieCollector* ties)
{
    // A measuring caller's collector is current while the entries hand it
    // their ties; the scope puts the previous one back on every path.
    std::optional<StCurrentTieCollector> tieScope;
    if (ties)
        tieScope.emplace(ties);
    TGRAF& frame = GetCurrentFrame();
    const int32_t n = frame.GetEntryCount();
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    COLORREF keptColour = 0;
    if (context)
        context->GetColor(&keptColour);
    SetElementColor(position.staffId == kFrameAllStaves ? kFrameColorAllStaves : position.layer, false, 0);
    GlyphWidthCache cache;
    // DrawGroupAt returns the start of the next unit, so a beamed group is passed in one step. A
    // negative index ends the loop.
    for (int32_t i = 0; i >= 0 && i < n;)
        i = DrawGroupAt(i, drawFlags, position, timeSig, keySpec, cache);
    ReportFrameEntries(frame);
    // Must come after the last unit, because entries hand over their ties while being drawn, and
    // before the scope is reset.
    if (ties)
        ties->DrawAllTies();
    // The earlier collector is current again before the tuplets are drawn.
    tieScope.reset();
    DrawFrameTuplets();
    if (context)
        context->SetColor(keptColour);
}

// Draws the unit that starts at index and returns the index of the next unit, or -1 if there is no
// entry. Font, scaling and bounds frame are opened and closed here, so a unit leaves no size
// behind for its successor.
int32_t EntryDrawCtx::DrawGroupAt(int32_t index, uint16_t drawFlags, const ViewPosition& position,
                                  const TIMESIG& timeSig, const KeySpec& keySpec, GlyphWidthCache& cache)
{
    TGRAF& frame = GetCurrentFrame();
    const TENTRY* start = frame.GetEntry(index);
    if (!start)
        return -1;
    bool grace = false;
    const int32_t end = frame.FindBeamGroupEnd(index, &grace);
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    const FONTSPEC keptFont = context ? context->fontState.font : FONTSPEC{0, 0, 0};
    DrawBounds unit;
    unit.Begin(kFrameUnitBoundsKind);
    const float keptScaling = GlobalGState.GetFontScaling();
    float percent = 100.0f;
    int16_t size = 100;
    if (EntrySizePercent(*start, &size) && size > 0) {
        percent = float(size);
        // Set from viewScale and not from the scaling in force, so an entry size of 75 gives 75
        // percent of the view and does not multiply with an outer size.
        GlobalGState.SetFontScaling(GlobalGState.viewScale * percent / 100.0f, true);
    }
    // Widths are calculated after the scaling is set, so that they belong to the size in which the
    // unit is drawn.
    frame.CalcEntryWidthsRange(index, end, &keySpec, cache);
    if (index == end) {
        // Asks the entry and not the grace result, which is false whenever FindBeamGroupEnd
        // returned early.
        if (FrameIsGrace(*frame.GetEntry(index)))
            DrawGraceGroup(index, index, drawFlags, position, timeSig, keySpec, cache, percent);
        else
            DrawEntry(index, true, drawFlags, position, timeSig, keySpec, cache, nullptr, percent, nullptr);
    } else if (grace) {
        DrawGraceGroup(index, end, drawFlags, position, timeSig, keySpec, cache, percent);
    } else {
        DrawGroup(index, end, false, drawFlags, position, timeSig, keySpec, cache, percent);
    }
    GlobalGState.SetFontScaling(keptScaling, true);
    if (context)
        SetDrawFont(keptFont);
    EndDrawBounds(unit, true);
    return frame.NextEntryIndex(end);
}

// Prepares a beamed group: links its entries through beamBits, computes the beam lines once and
// hands them to DrawGroupEntries. Grace runs come here too, with graceGroup set.
void EntryDrawCtx::DrawGroup(int32_t first, int32_t last, bool graceGroup, uint16_t drawFlags,
                             const ViewPosition& position, const TIMESIG& timeSig, const KeySpec& keySpec,
                             GlyphWidthCache& cache, float percent)
{
    TGRAF& frame = GetCurrentFrame();
    // In a group from 4 to 6, entry 4 gets just the bit to the next, 5 gets both and 6 just the
    // bit from the previous. A grace run of several entries inside the group gets its bits
    // rewritten when it is drawn by itself.
    for (int32_t i = first; i <= last; ++i) {
        TENTRY* e = frame.GetEntry(i);
        if (!e)
            continue;
        uint16_t bits = 0;
        if (i != last)
            bits |= kBeamBitsToNext;
        if (i != first)
            bits |= kBeamBitsFromPrevious;
        e->beamBits = bits;
    }
    BeamGroup group;
    group.Compute(frame, first, last, graceGroup, &keySpec);
    DrawGroupEntries(first, last, graceGroup, drawFlags, position, group, timeSig, keySpec, cache, percent);
}

// Draws a run of grace notes, alone or inside a normal group, at the grace size, and restores the
// scaling it found.
void EntryDrawCtx::DrawGraceGroup(int32_t first, int32_t last, uint16_t drawFlags, const ViewPosition& position,
                                  const TIMESIG& timeSig, const KeySpec& keySpec, GlyphWidthCache& cache,
                                  float percent)
{
    TGRAF& frame = GetCurrentFrame();
    const TENTRY* e = frame.GetEntry(first);
    if (!e)
        return;
    const int16_t gracePercent = FrameGracePercent(*e);
    const float keptScaling = GlobalGState.GetFontScaling();
    // Multiplies the scaling in force, unlike DrawGroupAt, so grace notes shrink along with the
    // unit they belong to. Grace size 60 in a unit of 75 percent gives a unitPercent of 45.
    GlobalGState.SetFontScaling(keptScaling * gracePercent / 100.0f, true);
    // The caller measured these entries at the size of the surrounding unit, so the widths have to
    // be calculated again at grace size.
    frame.CalcEntryWidthsRange(first, last, &keySpec, cache);
    const float unitPercent = gracePercent * percent / 100.0f;
    if (first == last)
        DrawEntry(first, true, drawFlags, position, timeSig, keySpec, cache, nullptr, unitPercent, nullptr);
    else
        DrawGroup(first, last, true, drawFlags, position, timeSig, keySpec, cache, unitPercent);
    GlobalGState.SetFontScaling(keptScaling, true);
}

// Walks the group and, per entry, settles direction and rest height, draws the entry, then its
// stem, articulations and report. Beams follow after the walk. The order matters: each step reads
// flags, positions or rectangles left by the one before.
void EntryDrawCtx::DrawGroupEntries(int32_t first, int32_t last, bool graceGroup, uint16_t drawFlags,
                                    const ViewPosition& position, BeamGroup& group, const TIMESIG& timeSig,
                                    const KeySpec& keySpec, GlyphWidthCache& cache, float percent)
{
    TGRAF& frame = GetCurrentFrame();
    const uint16_t bf = DocStemBeamOptions.beamingFlags;
    const bool drawing = (GetDrawFlags() & kGlobalDrawEntries) != 0;
    FrameGroupState state;
    for (int32_t index = first; index >= 0 && index <= last;) {
        TENTRY* e = frame.GetEntry(index);
        if (!e)
            break;
        const int32_t E = RoundHalfAwayToInt32(double(e->staffSpace) / 64.0);
        // The whole run of neighbouring grace notes is taken out and drawn as its own unit, and
        // the walk goes on after it. In a grace group this is skipped, otherwise the run would
        // call itself again.
        if (!graceGroup && FrameIsGrace(*e)) {
            int32_t runEnd = index;
            for (int32_t next = frame.NextEntryIndex(runEnd); next >= 0 && next <= last;
                 next = frame.NextEntryIndex(runEnd)) {
                if (!FrameIsGrace(*frame.GetEntry(next)))
                    break;
                runEnd = next;
            }
            DrawGraceGroup(index, runEnd, drawFlags, position, timeSig, keySpec, cache, percent);
            index = frame.NextEntryIndex(runEnd);
            continue;
        }
        // a. The group's direction.
        if (!(e->flags & kEntryStemSides)) {
            // DrawEntry works out the direction just for entries drawn alone, so a group member
            // must get it here, before the rest is moved and the stem drawn. Entries with their
            // own stem sides keep theirs.
            if (group.stemUp)
                e->flags |= kEntryStemUp;
            else
                e->flags &= ~kEntryStemUp;
        }
        // b. Rests in beams.
        if (!(bf & kFrameRestsStayInBeams) && FrameIsRest(*e)) {
            const uint32_t placed = e->flags & kFrameRestPlacedBits;
            if (placed == kFrameRestAtDefault || (placed == 0 && (e->layoutFlags & kEntryRestClearsBeam)))
                FrameMoveRestClearOfBeam(*e, group, E);
        }
        // c. - h. The entry, its stem and its report.
        {
            // Lives until the report is delivered, since the report carries its object id.
            StObjectMarker marker(kObjectMarkerEntry, uint32_t(0));
            EntryBoundsSet bounds;
            bool redraw = false;
            if ((e->staffFlags & kFrameStaffRedrawBit) && e->notationKind != kFrameTablature) {
                e->staffFlags &= ~kFrameStaffRedrawBit;
                redraw = true;
            }
            // Articulations are held back here because they need the rectangle that includes the
            // stem; they are drawn further down with the caller's original flags.
            DrawEntry(index, false, uint16_t(drawFlags & ~kEntryDrawArticulations), position, timeSig, keySpec,
                      cache, &group, percent, &bounds);
            e = frame.GetEntry(index);

            // FinishGroupEntry.
            if (e->flags & kEntryStemSides) {
                if (state.firstSplit < 0)
                    state.firstSplit = index;
                state.lastSplit = index;
            }
            // An entry that is neither shown nor greyed gets no stem or report from the group.
            if (e->layoutFlags & (kEntryShown | kEntryShownGreyed)) {
                // 1 is the first entry of the group, 2 an inner one and 3 the last. Entries drawn
                // alone report 0 or 4 instead.
                const int16_t positionKind = index == first ? 1 : (index == last ? 3 : 2);
                bool stemUp = (e->flags & kEntryStemUp) != 0;
                ERECT stemRect;
                ERECT drawnRect;
                if (!FrameIsRest(*e) || (bf & kFrameStemsForAllEntries)) {
                    DrawBounds stemFrame;
                    stemFrame.Begin(kFrameStemBoundsKind);
                    if (drawing && FrameIsShown(*e))
                        stemUp = FrameDrawEntryStem(position, *e, group, positionKind, &stemRect);
                    EndDrawBounds(stemFrame, true);
                    drawnRect = stemFrame.GetRect();
                    ERECT stored(e->bounds[0], e->bounds[1], e->bounds[2], e->bounds[3]);
                    // DrawEntry stored the notehead rectangle on the entry; the stem is added to
                    // it. An empty rectangle on either side leaves the stored bounds as they are.
                    if (!stored.IsEmpty() && !drawnRect.IsEmpty()) {
                        stored = UniteRects(stored, drawnRect);
                        e->bounds[0] = stored.left;
                        e->bounds[1] = stored.top;
                        e->bounds[2] = stored.right;
                        e->bounds[3] = stored.bottom;
                    }
                }
                ERECT entryRect = UniteRects(bounds.whole, drawnRect);
                // A measuring pass may produce nothing to unite, so the entry is represented by
                // its own point in 1/64 VVPU.
                if (!drawing && IsEmptyRect(entryRect)) {
                    const int32_t x = e->xPos * 64;
                    const int32_t y = (e->staffRefY + e->noteY[0]) * 64;
                    entryRect = ERECT(x, y, x, y);
                }
                CallEntryStemReportHook(e->entryNumber, bounds.notehead, stemRect, stemUp);
                EntryDrawReport report;
                report.system = systemId;
                report.staff = staffId;
                report.measure = measure;
                report.layer = currentLayer;
                report.entryIndex = index;
                report.entryNumber = e->entryNumber;
                report.positionKind = positionKind;
                report.entryRect = entryRect;
                report.notesRect = bounds.notehead;
                report.stemRect = stemRect;
                report.dotsRect = bounds.dotBounds;
                report.accidentalsRect = bounds.accidentalBounds;
                report.stemUp = stemUp;
                report.percent = percent;
                report.middleY = e->middleY;
                report.refLineOffset = e->refLineOffset;
                report.firstOfSystem = frame.EntryBeginsSystem(systemId, measure, index);
                report.hidden = !FrameIsShown(*e);
                report.displayObjectId = marker.GetObjectId();
                report.noteCount = e->noteCount;
                // Made before the articulations, which receive it, and delivered after them.
                ENTREPORT entryReport = MakeEntryReport(*e, report, &bounds);
                if (drawFlags & kEntryDrawArticulations)
                    RouteDrawArticulations(position, *e, entryRect, &bounds, &entryReport);
                RouteDeliverEntryReport(*this, report, entryReport, !(drawFlags & kEntryDrawNoStore));
            }
            if (redraw) {
                // The second pass gets no bounds set, so the rectangles already reported stay as
                // they were.
                e->staffFlags |= kFrameStaffRedrawBit;
                DrawEntry(index, false, kEntryDrawRedrawOnly, position, timeSig, keySpec, cache, &group, percent,
                          nullptr);
            }
        }
        e = frame.GetEntry(index);
        // Voice-2 entries are drawn after the launching entry's marker is closed and outside its
        // report.
        if (e && (e->flags & kEntryLaunchesVoice2))
            DrawLaunchedVoice2(index, drawFlags, position, keySpec, timeSig, cache);
        index = frame.NextEntryIndex(index);
    }
    if (!drawing)
        return;
    // Beams come last because by now every member has its final direction and the split range is
    // known.
    DrawBeamGroup(frame, position, FrameContentWidth(position), first, last, group, graceGroup, timeSig);
    // Entries with their own stem sides also need a beam on the other side. In an up-stem group
    // with splits at 3 and 5, a copy of the group turned to stem down is drawn from 3 to 5; a
    // single split entry gets flags instead.
    if (state.firstSplit >= 0) {
        BeamGroup flipped = group;
        flipped.stemUp = group.stemUp ? 0 : 1;
        if (state.firstSplit == state.lastSplit)
            DrawSplitEntryFlags(*frame.GetEntry(state.firstSplit), flipped, true);
        else
            DrawBeamGroup(frame, position, FrameContentWidth(position), state.firstSplit, state.lastSplit, flipped,
                          graceGroup, timeSig);
    }
}

// Draws the voice-2 entries stored directly after the launching entry at index. Nothing happens if
// the next entry is not in voice 2.
void EntryDrawCtx::DrawLaunchedVoice2(int32_t index, uint16_t drawFlags, const ViewPosition& position,
                                      const KeySpec& keySpec, const TIMESIG& timeSig, GlyphWidthCache& cache)
{
    TGRAF& frame = GetCurrentFrame();
    const TENTRY* after = frame.GetEntry(index + 1);
    if (!after || !(after->flags & kEntryInVoice2))
        return;
    // The run ends at the first entry reached (by voice-1 steps) that does
    // not launch a voice-2 run of its own.
    const int32_t count = frame.GetEntryCount();
    int32_t stop = count;
    // If entry 2 launches, 3 and 4 are voice 2 and 5 launches nothing, the walk steps from 2 to 5
    // and stops there, so 3 and 4 are drawn.
    for (int32_t a = index; a >= 0; a = frame.NextEntryIndex(a)) {
        const TENTRY* e = frame.GetEntry(a);
        const TENTRY* next = frame.GetEntry(a + 1);
        if (!e || !(e->flags & kEntryLaunchesVoice2) || a >= count - 1 || !next ||
            !(next->flags & kEntryInVoice2)) {
            stop = a;
            break;
        }
    }
    const float keptScaling = GlobalGState.GetFontScaling();
    // Back to the plain view scale, so the size of the launching entry does not carry over; each
    // unit then sets its own size in DrawGroupAt.
    GlobalGState.SetFontScaling(GlobalGState.viewScale, true);
    for (int32_t i = index + 1; i >= 0 && i < stop;)
        i = DrawGroupAt(i, drawFlags, position, timeSig, keySpec, cache);
    GlobalGState.SetFontScaling(keptScaling, true);
}
