// The beams of a beamed group and the beam marks of its entries.
#include "velmar/entrydraw/entry_beams.h"

#include <algorithm>
#include <cstring>

#include "velmar/options/entry_draw_options.h"
#include "velmar/options/stem_beam_options.h"
#include "velmar/view/view_position.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entrydraw/edit_handle_hooks.h"
#include "velmar/entry/beam_group.h"
#include "velmar/records/duration_dots.h"
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/entrydraw/entry_draw_routes.h"
#include "velmar/entrydraw/entry_frame_options.h"
#include "velmar/entrydraw/stem_flags.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/spacing/column_info.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/interpolate.h"

namespace {

// Replaced as a whole by SetBeamDrawHooks. Any member may be null, so each call is guarded by a
// test of its pointer.
BeamDrawHooks BeamHooks;

constexpr int32_t kBeamBoundsKind = 10;
constexpr uint16_t kBeamNeutralTag = 10835;
// Bits of a beam extension's `beams` word.
constexpr uint16_t kBeamExtPrimary = 0x0200;
constexpr uint16_t kBeamExtSecondaries = 0x0800;
// Time signature flags of a composite meter.
constexpr uint16_t kBeamCompositeTimeSig = 0x00C0;
// One byte per level: byte 0 belongs to threshold 256, byte 1 to 128, and so on down to byte 8 for
// threshold 1.
constexpr int32_t kBeamSecondaryBreakBytes = 10;

double BeamRatio()
{
    return EntrySizeRatio();
}

// Where the stem of the entry stands for a direction (1/64 VVPU from its x)
// and the end kind of a beam piece there.
int32_t BeamStemOffset(const TENTRY& e, bool up, int32_t* kind)
{
    // The end kind follows the side the stem really stands on, not its direction. An up-stem
    // placed at the down-stem side yields downStemX together with kBeamEndDownStem.
    if (up) {
        const bool other = (e.flags & kEntryUpStemAtDownSide) != 0;
        *kind = other ? kBeamEndDownStem : kBeamEndUpStem;
        return other ? e.downStemX : e.upStemX;
    }
    const bool other = (e.flags & kEntryDownStemAtUpSide) != 0;
    *kind = other ? kBeamEndUpStem : kBeamEndDownStem;
    return other ? e.upStemX : e.downStemX;
}

bool BeamIsGrace(const TENTRY& e)
{
    return (e.flags & kEntryGraceNote) != 0;
}

// Gates the drawing of beams, hooks and split-stem flags. The marks a beam segment leaves in
// beamBits are set whatever this returns, while a hook leaves its mark only when this is true.
bool BeamDrawsOn(const TENTRY& e)
{
    return (e.staffFlags & kStaffFlagsDrawStems) && e.notationKind != kBeamlessNotationKind;
}

// The bit of beam level `threshold` in each byte of beamBits.
uint16_t BeamLevelBit(int32_t threshold)
{
    // Each direction has one byte in beamBits, so a count outside 1 to 8 gives 0 and marks
    // nothing. A count of 3 gives 0x04; callers shift it left by 8 for the link from the previous
    // entry.
    const int32_t n = BeamCountOf(threshold);
    return n >= 1 && n <= 8 ? uint16_t(1u << (n - 1)) : 0;
}

// The extension of the group's first entry: left and right (VVPU, scaled to
// the measure as drawn) and the beams word; false without one.
struct BeamExtension {
    int32_t left = 0;
    int32_t right = 0;
    // Tested against kBeamExtPrimary, kBeamExtSecondaries and, for secondary level k,
    // kBeamExtPrimary >> k.
    uint16_t beams = 0;
};

bool LoadBeamExtension(const TENTRY& first, bool up, const ViewPosition& position, int32_t contentWidth,
                       BeamExtension* out)
{
    if (!(first.flags & kEntryHasBeamExtension) || first.entryNumber == 0)
        return false;
    int16_t words[5] = {};
    if (!LoadEntryDetailRecord(up ? kBeamExtensionUpTag : kBeamExtensionDownTag, first.entryNumber, 0, words,
                               nullptr))
        return false;
    double scale = 1.0;
    MSPEC spec;
    // The stored offsets grow and shrink with the measure: with a measpace of 400 and a
    // contentWidth of 600, a stored 10 becomes 15. A zero on either side leaves the scale at 1 and
    // avoids a division by zero.
    if (contentWidth > 0 && spec.Load(position.measure) && spec.record.measpace != 0)
        scale = double(contentWidth) / double(spec.record.measpace);
    out->left = RoundHalfAwayToInt32(words[0] * scale);
    out->right = RoundHalfAwayToInt32(words[1] * scale);
    out->beams = uint16_t(words[2]);
    return true;
}

// The entry's secondary alteration for a level, when it was made for the
// current slope style.
bool LoadSecondaryAlteration(const TENTRY& e, bool up, int32_t threshold, BeamMods* out)
{
    if (!(e.flags & kEntryHasStemAlterations) || e.entryNumber == 0)
        return false;
    // The first load that fails ends the search, so records behind a gap in the numbering are not
    // reached. The first record for the level decides: if its mode differs from the current slope
    // style, no later record is tried.
    for (int16_t n = 0; n < 64; ++n) {
        BeamMods mods;
        if (!LoadBeamAlteration(up ? kSecondaryAlterUpTag : kSecondaryAlterDownTag, e.entryNumber, n, &mods))
            return false;
        if (mods.secondaryBeamDav != threshold)
            continue;
        if (mods.mode != DocStemBeamOptions.beamSlopeStyle)
            return false;
        *out = mods;
        return true;
    }
    return false;
}

// A line (1/64 VVPU origin) with an alteration applied.
void BeamApplyAlteration(const BeamMods& mods, BeamLine& line, int32_t& levelY)
{
    // Changes are made in place, so callers pass a copy of the group's line. The end adjustments
    // go into run and rise unscaled, while the start adjustments are multiplied by 64 to match x
    // and levelY.
    line.run = int16_t(line.run + mods.endHorizAdjust);
    // The slope is rise over run, so an adjustment that cancels the run exactly must not leave 0
    // behind.
    if (line.run == 0)
        line.run = 1;
    line.rise = int16_t(line.rise + mods.endVertAdjust);
    line.x += 64 * mods.startHorizAdjust;
    levelY += 64 * mods.startVertAdjust;
}

// Whether a higher level (threshold lt) continues into the segment from the
// entry before it.
bool BeamLevelContinuesFromPrevious(const LTGRAF& frame, int32_t segStart, int32_t first, int32_t lt)
{
    if (segStart == first)
        return false;
    // The bound of 2 * lt is the one CarriesBeamLevel uses, so the previous entry is judged by the
    // same duration rule as the members of a segment.
    const int32_t prev = frame.PrevEntryIndex(segStart);
    const TENTRY* p = prev >= 0 ? frame.GetEntry(prev) : nullptr;
    if (!p || p->notatedDuration >= 2 * lt)
        return false;
    return !HasSecondaryBreak(*frame.GetEntry(segStart), lt);
}

bool BeamLevelContinuesToNext(const LTGRAF& frame, int32_t next, int32_t lt)
{
    const TENTRY* n = frame.GetEntry(next);
    return n && n->notatedDuration <= lt && !HasSecondaryBreak(*n, lt);
}

// The hook direction of a single entry by rhythm: true to the right.
bool BeamHookRightByRhythm(const LTGRAF& frame, int32_t index, int32_t first, int32_t last, int32_t threshold,
                           const TIMESIG& timeSig)
{
    const TENTRY& e = *frame.GetEntry(index);
    const int32_t prev = index > first ? frame.PrevEntryIndex(index) : -1;
    const int32_t next = index < last ? frame.NextEntryIndex(index) : -1;
    const TENTRY* p = prev >= first ? frame.GetEntry(prev) : nullptr;
    const TENTRY* n = next >= 0 && next <= last ? frame.GetEntry(next) : nullptr;
    if (!n)
        return false;
    if (!p)
        return true;
    // A break before this entry cuts the level off on the left, so the hook turns right; a break
    // before the next entry cuts it off on the right.
    if (HasSecondaryBreak(e, threshold))
        return true;
    if (HasSecondaryBreak(*n, threshold))
        return false;
    // In a composite meter a neighbour exactly three times as long attracts the hook, as with 768
    // before 256. Otherwise it points at the longer neighbour, and to the left when both are
    // equally long.
    if (timeSig.flags & kBeamCompositeTimeSig) {
        if (p->notatedDuration == 3 * e.notatedDuration)
            return false;
        if (n->notatedDuration == 3 * e.notatedDuration)
            return true;
        return p->notatedDuration < n->notatedDuration;
    }
    const int32_t beat = timeSig.beatDuration;
    if (beat <= 0)
        return true;
    // Finds the coarsest grid to try. A beat of 1536 with one dot gives 1536 / 3 = 512; an
    // undotted beat of 1024 gives 1024 / 1 = 1024.
    const int32_t d = CountDurationDots(beat);
    int32_t g = beat / ((1 << (d + 1)) - 1);
    const int32_t here = e.elapsed % beat;
    const int32_t there = n->elapsed % beat;
    // Halves the grid until this entry or the next one falls on it, and this entry wins a tie.
    // With a beat of 1024, an entry at 256 followed by one at 512 matches nothing at 1024; at 512
    // the next entry matches, so the hook goes left. An entry at 512 followed by one at 768
    // matches at 512 itself, so its hook goes right.
    while (g > 0) {
        if (here % g == 0)
            return true;
        if (there % g == 0)
            return false;
        g /= 2;
    }
    return true;
}

}  // namespace

// A beam's handle line on the page (VVPU) from a measure-relative line and
// stem x values in 1/64 VVPU.
BeamHandleInfo BeamHandleOf(int32_t entryNumber, const BeamLine& line, int32_t xs64, int32_t xe64, bool up,
                            int32_t thickness, bool altered)
{
    // Added to the x values only, after they are rounded to VVPU; y is converted without an
    // origin.
    const int32_t origin = EntryDrawXOrigin();
    BeamHandleInfo info;
    info.entry = uint32_t(entryNumber);
    info.run = line.run != 0 ? line.run : 1;
    info.rise = line.rise;
    info.x0 = RoundHalfAwayToInt32(double(line.x) / 64.0) + origin;
    info.y0 = RoundHalfAwayToInt32(double(line.y) / 64.0);
    info.firstX = RoundHalfAwayToInt32(double(xs64) / 64.0) + origin;
    info.lastX = RoundHalfAwayToInt32(double(xe64) / 64.0) + origin;
    info.stemUp = up;
    info.thickness = thickness;
    info.altered = altered;
    return info;
}

// Takes a copy of the set, so the caller's object need not stay alive. Passing a default
// BeamDrawHooks removes every hook.
void SetBeamDrawHooks(const BeamDrawHooks& hooks)
{
    BeamHooks = hooks;
}

void DrawBeamSegment(int32_t run, int32_t rise, float x0, float y0, float xStart, float xEnd, float thickness,
                     float stemWidth, int32_t startKind, int32_t endKind)
{
    if (DocStemBeamOptions.stemLength == 0 && DocStemBeamOptions.shortStemLength == 0)
        return;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    // The heights are found while xStart and xEnd are still measure-relative, like x0. Adding the
    // origin first would move both ends along the slope and change y on every beam that is not
    // level.
    const float ys = InterpolateF(run, rise, x0, y0, xStart);
    const float ye = InterpolateF(run, rise, x0, y0, xEnd);
    const float origin = float(EntryDrawXOrigin());
    context->Beam(origin + xStart, ys, origin + xEnd, ye, thickness, stemWidth, startKind, endKind);
}

// The stem x is returned even when draw is false, because DrawBeamGroup passes it on to the
// brokenBeam hook in both cases.
int32_t DrawRightBeamHook(const BeamLine& line, int32_t levelY, int32_t entryX, bool up, int32_t thickness,
                          float stemWidth, uint32_t flags, int32_t upStemX, int32_t downStemX, int32_t length,
                          bool draw)
{
    // Has to pick the same side as BeamStemOffset, otherwise the hook would start away from the
    // stem that the beams of the group use.
    const bool upSide = (up && !(flags & kEntryUpStemAtDownSide)) || (!up && (flags & kEntryDownStemAtUpSide));
    const int32_t x = entryX + (upSide ? upStemX : downStemX);
    // Positions and thickness go from 1/64 VVPU to VVPU here; stemWidth already arrives in VVPU.
    // The free end takes the fixed kind kBeamEndDownStem.
    if (draw)
        DrawBeamSegment(line.run, line.rise, float(line.x) / 64.0f, float(levelY) / 64.0f, float(x) / 64.0f,
                        float(x + length) / 64.0f, float(thickness) / 64.0f, stemWidth,
                        upSide ? kBeamEndUpStem : kBeamEndDownStem, kBeamEndDownStem);
    return x;
}

// Mirrors DrawRightBeamHook: the piece runs from x - length up to the stem, so the stem's side
// sets the end kind and the free start is fixed at kBeamEndUpStem.
int32_t DrawLeftBeamHook(const BeamLine& line, int32_t levelY, int32_t entryX, bool up, int32_t thickness,
                         float stemWidth, uint32_t flags, int32_t upStemX, int32_t downStemX, int32_t length,
                         bool draw)
{
    const bool downSide = (!up && !(flags & kEntryDownStemAtUpSide)) || (up && (flags & kEntryUpStemAtDownSide));
    const int32_t x = entryX + (downSide ? downStemX : upStemX);
    if (draw)
        DrawBeamSegment(line.run, line.rise, float(line.x) / 64.0f, float(levelY) / 64.0f,
                        float(x - length) / 64.0f, float(x) / 64.0f, float(thickness) / 64.0f, stemWidth,
                        kBeamEndUpStem, downSide ? kBeamEndDownStem : kBeamEndUpStem);
    return x;
}

bool CarriesBeamLevel(const TENTRY& entry, int32_t threshold)
{
    const bool note = (entry.flags & kEntryIsNote) || (DocStemBeamOptions.beamingFlags & kBeamingRestsCarryBeams);
    // For threshold 256 the duration must be below 512: 256 and 384 carry the level, 512 does not.
    return entry.notatedDuration < 2 * threshold && note && (entry.layoutFlags & kEntryShown);
}

bool HasSecondaryBreak(const TENTRY& entry, int32_t threshold)
{
    if (threshold <= 0 || !(entry.flags & kEntryHasSecondaryBreaks) || entry.entryNumber == 0)
        return false;
    uint8_t breaks[kBeamSecondaryBreakBytes] = {};
    if (!LoadEntryDetailRecord(kSecondaryBreakTag, entry.entryNumber, 0, breaks, nullptr))
        return false;
    // Turns the threshold into a byte index by halving from 256. Threshold 64 passes 256 and 128
    // and stops at k = 2, and 256 >> 2 is 64 again. A value that is no such power of two, such as
    // 100, fails that check, and so does 512, so the primary beam is not broken here.
    int32_t k = 0;
    for (int32_t t = 256; t > threshold && k < kBeamSecondaryBreakBytes; t /= 2)
        ++k;
    if (k >= kBeamSecondaryBreakBytes || (256 >> k) != threshold)
        return false;
    return breaks[k] != 0;
}

// Draws the primary beam, then takes the secondary levels one by one from the longest threshold to
// the shortest. That order matters, since a hook at threshold t reads the marks that the pass for
// 2 * t left in beamBits. Within a level the entries are cut into segments; a segment of several
// entries becomes a beam, and a single entry normally becomes a hook.
void DrawBeamGroup(LTGRAF& frame, const ViewPosition& position, int32_t contentWidth, int32_t first, int32_t last,
                   const BeamGroup& group, bool graceGroup, const TIMESIG& timeSig)
{
    // Comes before the scale and entry tests, so a tool hears of the group even when nothing is
    // drawn for it.
    if (BeamHooks.groupStart)
        BeamHooks.groupStart(2, position.page, position.systemId, position.staffId, position.measure);
    if (GlobalGState.viewScale == 0.0f)
        return;
    TENTRY* firstEntry = frame.GetEntry(first);
    TENTRY* lastEntry = frame.GetEntry(last);
    if (!firstEntry || !lastEntry)
        return;
    const double r = BeamRatio();
    const bool up = group.stemUp != 0;
    const BeamLine& line = up ? group.upBeam : group.downBeam;
    // A negative width on the line means that the document's beam thickness applies, scaled by the
    // entry size.
    const int32_t thickness = line.width >= 0 ? line.width : ScaleBySizeRatio(DocStemBeamOptions.beamThickness, r);
    const float stemWidth = float(ScaleBySizeRatio(DocStemBeamOptions.stemLineWidth, r)) / 64.0f;
    DrawBounds bounds;
    // Begun only after the early returns; from here on every path reaches EndDrawBounds at the
    // bottom.
    bounds.Begin(kBeamBoundsKind);

    int32_t startKind = 0;
    int32_t endKind = 0;
    int32_t xs = firstEntry->xPos * 64 + BeamStemOffset(*firstEntry, up, &startKind);
    int32_t xe = lastEntry->xPos * 64 + BeamStemOffset(*lastEntry, up, &endKind);
    // Called before the extension is applied, so the tool gets the plain stem positions of the
    // first and last entry.
    if (BeamHooks.primaryHandle) {
        uint16_t tag = kBeamNeutralTag;
        if (up && group.upAltered)
            tag = kBeamAlterUpTag;
        else if (!up && group.downAltered)
            tag = kBeamAlterDownTag;
        BeamHooks.primaryHandle(first, firstEntry->entryNumber, line, xs, xe, up, thickness, tag);
    }
    BeamExtension extension;
    if (LoadBeamExtension(*firstEntry, up, position, contentWidth, &extension)) {
        // Both offsets are signed and simply added, so a negative left moves the start to the left
        // and a positive right moves the end to the right.
        if (extension.beams & kBeamExtPrimary) {
            xs += 64 * extension.left;
            xe += 64 * extension.right;
        }
        // Clearing the word turns off the level bits tested further down. The primary beam has
        // already taken its offsets by now.
        if (!(extension.beams & kBeamExtSecondaries))
            extension.beams = 0;
        if (GetEditHandleHooks().beamExtension && !GlobalGState.measureOnly)
            GetEditHandleHooks().beamExtension(
                BeamHandleOf(firstEntry->entryNumber, line, xs, xe, up, 0, false));
    }
    if (BeamDrawsOn(*firstEntry))
        DrawBeamSegment(line.run, line.rise, float(line.x) / 64.0f, float(line.y) / 64.0f, float(xs) / 64.0f,
                        float(xe) / 64.0f, float(thickness) / 64.0f, stemWidth, startKind, endKind);

    const int32_t spacing = ScaleBySizeRatio(DocStemBeamOptions.beamSpacing, r);
    const int32_t hookLength = RoundHalfAwayToInt32(64.0 * DocFrameDrawOptions.brokenBeamLength * r);
    // beamCount includes the primary beam: a count of 3 runs k = 1 and 2, with thresholds 256 and
    // 128. At k = 10 the threshold would have been shifted down to 0.
    for (int32_t k = 1; k < group.beamCount && k < 10; ++k) {
        const int32_t t = kPrimaryBeamThreshold >> k;
        if (t <= 0)
            break;
        const uint16_t bit = BeamLevelBit(t);
        const uint16_t extBit = uint16_t(kBeamExtPrimary >> k);
        // Levels are stacked from the primary line in steps of the spacing. With a spacing of 20,
        // level k = 2 lies 2560 (1/64 VVPU) under line.y for up-stems and the same amount over it
        // for down-stems.
        const int32_t levelY0 = line.y + (up ? -64 * spacing * k : 64 * spacing * k);
        int32_t i = first;
        int32_t segmentIndex = 0;
        while (i >= 0 && i <= last) {
            // a. The next entry that carries the level.
            while (i >= 0 && i <= last) {
                const TENTRY* e = frame.GetEntry(i);
                // In an ordinary group a grace note cannot start a segment; in a grace group it
                // can.
                if (e && CarriesBeamLevel(*e, t) && (graceGroup || !BeamIsGrace(*e)))
                    break;
                i = frame.NextEntryIndex(i);
            }
            if (i < 0 || i > last)
                break;
            // b. The segment.
            const int32_t segStart = i;
            int32_t cur = i;
            int32_t steps = 0;
            bool hardStop = false;
            while (true) {
                const TENTRY* c = frame.GetEntry(cur);
                // Grace notes pass whatever their duration, so one standing between two main notes
                // does not split the beam.
                if (!(c->notatedDuration < 2 * t || BeamIsGrace(*c)))
                    break;
                const int32_t next = frame.NextEntryIndex(cur);
                const TENTRY* n = next >= 0 && next <= last ? frame.GetEntry(next) : nullptr;
                if (!n) {
                    hardStop = true;
                    break;
                }
                // Unless rests carry beams, a rest ends the segment before it, and cur stays on
                // the last member.
                if (!(n->flags & kEntryIsNote) && !(DocStemBeamOptions.beamingFlags & kBeamingRestsCarryBeams)) {
                    hardStop = true;
                    break;
                }
                if (!(n->layoutFlags & kEntryShown))
                    break;
                // The break lies before the next entry, so that entry is left to start a segment
                // of its own.
                if (HasSecondaryBreak(*n, t)) {
                    hardStop = true;
                    break;
                }
                cur = next;
                ++steps;
            }
            int32_t segEnd = segStart;
            // After a hard stop cur is itself the last member. When the duration test ended the
            // walk, cur is one entry too far: with t = 256 and durations 256, 256, 512 it stands
            // on the third entry, and its predecessor closes the segment.
            if (steps > 0)
                segEnd = hardStop ? cur : frame.PrevEntryIndex(cur);
            // Trailing grace notes were let through by the walk and are dropped again, so the beam
            // ends on a main entry.
            if (!graceGroup)
                while (segEnd > segStart && BeamIsGrace(*frame.GetEntry(segEnd)))
                    segEnd = frame.PrevEntryIndex(segEnd);
            if (segEnd < segStart)
                segEnd = segStart;

            // c. Reversed stems.
            int32_t levelY = levelY0;
            const uint32_t reversedBit = up ? kEntryUpStemAtDownSide : kEntryDownStemAtUpSide;
            // Stays true when the segment holds nothing but grace notes, which are skipped below.
            // That is why the test after the loop asks for anyReversed as well.
            bool allReversed = true;
            bool anyReversed = false;
            for (int32_t j = segStart; j >= 0 && j <= segEnd; j = frame.NextEntryIndex(j)) {
                const TENTRY* e = frame.GetEntry(j);
                if (BeamIsGrace(*e))
                    continue;
                if (e->flags & reversedBit)
                    anyReversed = true;
                else
                    allReversed = false;
            }
            if (allReversed && anyReversed) {
                // When every main stem is reversed, the level moves to the other side of the
                // primary beam, and p is its slot there. It starts at 1 and grows for each longer
                // level that does not come in from the previous entry. With t = 128, p is 1 if
                // level 256 continues into the segment and 2 if it does not.
                int32_t p = 1;
                for (int32_t lt = 2 * t; lt < kPrimaryBeamThreshold; lt *= 2) {
                    if (BeamLevelContinuesFromPrevious(frame, segStart, first, lt))
                        break;
                    ++p;
                }
                const int32_t next = segEnd < last ? frame.NextEntryIndex(segEnd) : -1;
                if (next >= 0 && next <= last) {
                    int32_t q = 1;
                    for (int32_t lt = 2 * t; lt < kPrimaryBeamThreshold; lt *= 2) {
                        if (BeamLevelContinuesToNext(frame, next, lt))
                            break;
                        ++q;
                    }
                    // The same count is made towards the following entry, and the slot nearer to
                    // the primary beam wins.
                    p = std::min(p, q);
                }
                // The sign is the opposite of levelY0, which puts the level across the primary
                // line.
                levelY = line.y + (up ? 64 * spacing * p : -64 * spacing * p);
            } else if (anyReversed) {
                // With only some stems reversed the level keeps its place, and each reversed stem
                // gets an extra piece from this level to the primary line plus the lift.
                const int32_t lift = ScaleBySizeRatio(DocEntryDrawOptions.defStemLift, r);
                for (int32_t j = segStart; j >= 0 && j <= segEnd; j = frame.NextEntryIndex(j)) {
                    const TENTRY* e = frame.GetEntry(j);
                    if (BeamIsGrace(*e) || !(e->flags & reversedBit))
                        continue;
                    TENTRY copy(*e);
                    // Cleared on a copy, so the piece is drawn without the entry's stem
                    // alterations while the frame's entry keeps its flag.
                    copy.flags &= ~uint32_t(kEntryHasStemAlterations);
                    const int32_t x = e->xPos * 64 + (up ? e->downStemX : e->upStemX);
                    const int32_t to = line.YAt(x) + (up ? lift : -lift);
                    // Tells the start (1), middle (2) and end (3) of the segment apart; a segment
                    // of one entry counts as a start.
                    const int32_t kind = j == segStart ? 1 : (j == segEnd ? 3 : 2);
                    RouteDrawReversedStemPiece(copy, x, Interpolate(line.run, line.rise, line.x, levelY, x), to,
                                              kind);
                }
            }

            TENTRY* s = frame.GetEntry(segStart);
            const bool extended = extension.beams & extBit;
            // A single entry at either end of the group becomes a beam piece instead of a hook
            // when the extension covers this level and has a nonzero offset.
            const bool extendedEnd = extended && (extension.left != 0 || extension.right != 0) &&
                                     (segStart == first || segStart == last);
            if (segEnd != segStart || extendedEnd) {
                // d. A beam over the segment.
                TENTRY* e = frame.GetEntry(segEnd);
                int32_t sk = 0;
                int32_t ek = 0;
                int32_t sx = s->xPos * 64 + BeamStemOffset(*s, up, &sk);
                int32_t ex = e->xPos * 64 + BeamStemOffset(*e, up, &ek);
                BeamLine segLine = line;
                int32_t segY = levelY;
                BeamMods mods;
                // Applied to copies, so the group's line stays as it was for later segments and
                // levels.
                if (LoadSecondaryAlteration(*s, up, t, &mods))
                    BeamApplyAlteration(mods, segLine, segY);
                if (extended && segStart == first)
                    sx += 64 * extension.left;
                if (extended && segEnd == last)
                    ex += 64 * extension.right;
                if (BeamDrawsOn(*s))
                    DrawBeamSegment(segLine.run, segLine.rise, float(segLine.x) / 64.0f, float(segY) / 64.0f,
                                    float(sx) / 64.0f, float(ex) / 64.0f, float(thickness) / 64.0f, stemWidth, sk,
                                    ek);
                // The handle takes the level's own y in place of the primary line's, and its x
                // values include the extensions. Nothing is reported in a measuring pass.
                if (GetEditHandleHooks().secondaryBeam && !GlobalGState.measureOnly) {
                    BeamLine levelLine = segLine;
                    levelLine.y = segY;
                    GetEditHandleHooks().secondaryBeam(BeamHandleOf(s->entryNumber, levelLine, sx, ex, up, 0, false),
                                                       int16_t(t), int16_t(segmentIndex));
                }
                // Counts beam pieces only, from 0 on each level; hooks do not advance it, so the
                // index given to secondaryBeam has no gaps.
                ++segmentIndex;
                // The low byte links to the next entry and the high byte to the previous one.
                // Three entries with bit 0x02 receive 0x0002, 0x0202 and 0x0200. The bits are
                // added with OR, so marks of other levels survive.
                for (int32_t j = segStart; j >= 0 && j <= segEnd; j = frame.NextEntryIndex(j)) {
                    TENTRY* m = frame.GetEntry(j);
                    if (j != segEnd)
                        m->beamBits = uint16_t(m->beamBits | bit);
                    if (j != segStart)
                        m->beamBits = uint16_t(m->beamBits | (bit << 8));
                }
            } else {
                // e. A hook.
                bool right = true;
                bool fromDetail = false;
                int16_t words[5] = {};
                if ((s->flags & kEntryHasStemAlterations) && s->entryNumber != 0 &&
                    LoadEntryDetailRecord(kBrokenBeamTag, s->entryNumber, 0, words, nullptr)) {
                    // A set bit for this threshold in the third word turns the hook left, a clear
                    // bit turns it right. The detail overrides both position and rhythm.
                    right = (uint16_t(words[2]) & uint16_t(t)) == 0;
                    fromDetail = true;
                } else if (segStart == first) {
                    right = true;
                } else if (segStart == last) {
                    right = false;
                } else {
                    // An inner hook stays under the next longer beam: left if that beam only comes
                    // from the previous entry, right if it only goes on or is absent. Rhythm
                    // decides when it runs both ways. At k = 1 these are the primary beam's marks,
                    // which this function reads but does not set.
                    const uint16_t prevBit = BeamLevelBit(2 * t);
                    const bool from = (s->beamBits & (prevBit << 8)) != 0;
                    const bool to = (s->beamBits & prevBit) != 0;
                    if (!(from && to))
                        right = !from;
                    else
                        right = BeamHookRightByRhythm(frame, segStart, first, last, t, timeSig);
                }
                BeamLine hookLine = line;
                int32_t hookY = levelY;
                BeamMods mods;
                if (LoadSecondaryAlteration(*s, up, t, &mods))
                    BeamApplyAlteration(mods, hookLine, hookY);
                const bool draw = BeamDrawsOn(*s);
                const int32_t x = right ? DrawRightBeamHook(hookLine, hookY, s->xPos * 64, up, thickness, stemWidth,
                                                            s->flags, s->upStemX, s->downStemX, hookLength, draw)
                                        : DrawLeftBeamHook(hookLine, hookY, s->xPos * 64, up, thickness, stemWidth,
                                                           s->flags, s->upStemX, s->downStemX, hookLength, draw);
                // A hook marks only the side it points to, and only when it is drawn.
                if (draw)
                    s->beamBits = uint16_t(s->beamBits | (right ? bit : uint16_t(bit << 8)));
                // Called whether or not the hook was drawn; fromDetail tells the tool that the
                // direction came from the entry's record.
                if (BeamHooks.brokenBeam)
                    BeamHooks.brokenBeam(s->entryNumber, t, fromDetail, x, right);
            }
            // f.
            i = frame.NextEntryIndex(segEnd);
        }
    }
    EndDrawBounds(bounds, true);
}

void DrawSplitEntryFlags(const TENTRY& entry, const BeamGroup& flipped, bool draw)
{
    if (!(entry.flags & kEntryIsNote) || !(entry.layoutFlags & kEntryShown) || !BeamDrawsOn(entry))
        return;
    if (DocStemBeamOptions.stemLength == 0 && DocStemBeamOptions.shortStemLength == 0)
        return;
    // The caller passes the group already flipped, so stemUp here is the direction of the flag
    // side.
    const bool up = flipped.stemUp != 0;
    int32_t kind = 0;
    const int32_t x = entry.xPos * 64 + BeamStemOffset(entry, up, &kind);
    const BeamLine& line = up ? flipped.upBeam : flipped.downBeam;
    // The flag's height comes from the flipped beam line at the stem's x, taken before the origin
    // is added, as in DrawBeamSegment.
    const float y = float(Vvpu64ToVvpu(line.YAt(x)));
    const float entryX = float(entry.xPos + EntryDrawXOrigin());
    if (up)
        DrawStemFlags(entry.notatedDuration, draw, entryX, y, float(entry.upStemX) / 64.0f);
    else
        DrawStemFlagsDown(entry.notatedDuration, draw, entryX, y, float(entry.downStemX) / 64.0f);
}
