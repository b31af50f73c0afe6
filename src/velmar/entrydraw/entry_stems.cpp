/*
 * Draws the stems of note entries, the short stems of rests under a beam, the stem flags and the
 * slash of grace notes. DrawEntryStems sends each stem of a note through a drawn-bounds frame to
 * DrawOneStem, where a custom shape or DrawStemLine takes over; rests draw their stemlet directly.
 * DrawEntryFlagsAndSlashes is a separate path that works from the stem ends held in the entry and
 * writes moved ends back to it. Note starts and side positions are kept in 1/64 VVPU until
 * DrawOneStem is called, while stem ends are VVPU throughout.
 */
#include "velmar/entrydraw/entry_stems.h"

#include "velmar/options/entry_draw_options.h"
#include "velmar/options/music_char_options.h"
#include "velmar/options/stem_beam_options.h"
#include "velmar/graphics/output_progress_hook.h"
#include "velmar/view/view_position.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/beam_group.h"
#include "velmar/entrydraw/edit_handle_hooks.h"
#include "velmar/entrydraw/entry_draw_scopes.h"
#include "velmar/entrydraw/entry_note_scans.h"
#include "velmar/entrydraw/stem_flags.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/engine_math.h"

namespace {

// Staff flags read here.
constexpr uint32_t kStemsStaffDrawsStems = 0x0001;
constexpr uint32_t kStemsStaffFixedAttach = 0x0080;
constexpr uint32_t kStemsStaffAttachOffsets = 0x0400;
// Notation kinds.
constexpr int32_t kStemsSlashNoteheads = 2;
constexpr int32_t kStemsBeatSlashes = 3;
// Beam codes of a stem that meets no beam.
constexpr int32_t kStemsNoBeam = 0;
constexpr int32_t kStemsNoBeamToo = 4;
// Direction codes of the stem line.
constexpr int32_t kStemsLineUp = 4;
constexpr int32_t kStemsLineDown = 3;
constexpr int32_t kStemsProgressKind = 3;
constexpr int32_t kStemsHalf = 2048;
constexpr int32_t kStemsWhole = 4096;
constexpr int32_t kStemsEighth = 512;
// One staff space in VVPU at full size.
constexpr int32_t kStemsSpace = 24;

bool StemsMeetBeam(int32_t beamCode)
{
    return beamCode != kStemsNoBeam && beamCode != kStemsNoBeamToo;
}

int32_t StemsNotatedVdu(const TENTRY& entry)
{
    // Read as signed, 0x8000 would be negative and count as shorter than a half: it would get the
    // slash shift of short notes, and a rest stemlet would grow by a spacing at each step of its
    // loop.
    return int32_t(uint16_t(entry.notatedDuration));
}

// Font scaling over the uniform scale: the ratio document distances of
// stems are drawn at.
double StemsSizeRatio()
{
    const GState& gs = GlobalGState;
    return gs.GetScale() != 0.0f ? double(gs.fontScaling) / double(gs.GetScale()) : 1.0;
}

bool StemsScalesDiffer()
{
    const GState& gs = GlobalGState;
    // Compared as whole percents, so 0.752 and 0.748 both count as 75 and the distances stay
    // unscaled.
    return RoundHalfAwayToInt32(double(gs.fontScaling) * 100.0) != RoundHalfAwayToInt32(double(gs.GetScale()) * 100.0);
}

bool StemsShown(const TENTRY& entry)
{
    const StemBeamOptions& o = DocStemBeamOptions;
    // Two stem lengths of 0 switch off not only the stems but, through this same test, rest
    // stemlets, flags and grace slashes.
    return (entry.staffFlags & kStemsStaffDrawsStems) && (o.stemLength != 0 || o.shortStemLength != 0) &&
           entry.notationKind != kStemsBeatSlashes;
}

// Which stems a note entry shows.
struct StemsSet {
    bool up;
    bool down;
};

// A note entry shows at least one stem: both for a split stem or kEntryBothStems, else up or down
// by kEntryStemUp.
StemsSet StemsOf(const TENTRY& entry)
{
    const uint32_t f = entry.flags;
    if (f & kEntrySplitStem)
        return {true, true};
    return {(f & kEntryStemUp) != 0 || (f & kEntryBothStems) != 0,
            (f & kEntryStemUp) == 0 || (f & kEntryBothStems) != 0};
}

// Where the stem of a side stands, 1/64 VVPU relative to the entry's x.
int32_t StemsSideX(const TENTRY& entry, bool upSide, int32_t upXOffset, int32_t downXOffset)
{
    // upSide is the side of the notehead, not the direction: an up stem at the down side is placed
    // with downStemX and downXOffset.
    return upSide ? entry.upStemX + upXOffset : entry.downStemX + downXOffset;
}

// The slash-notehead stems start a little nearer the notehead's end.
int32_t StemsSlashShift64(const TENTRY& entry)
{
    if (entry.notationKind != kStemsSlashNoteheads)
        return 0;
    const int32_t d = StemsNotatedVdu(entry);
    const EntryDrawOptions& o = DocEntryDrawOptions;
    // A range, not an exact value, so a dotted half of 3072 still takes the half offset; 4096 and
    // longer get none.
    if (d >= kStemsHalf && d < kStemsWhole)
        return o.halfSlashStemOffset * 64;
    if (d < kStemsHalf)
        return o.slashStemOffset * 64;
    return 0;
}

// Draws one stem in a drawn-bounds frame of its own; its rectangle.
ERECT StemsDrawFramed(const TENTRY& entry, int32_t start64, float end, int32_t x64, bool upSide, int32_t beamCode)
{
    DrawBounds frame;
    frame.Begin(kDrawBoundsStem);
    DrawOneStem(entry, float(start64) / 64.0f, end, float(x64) / 64.0f, upSide, beamCode);
    EndDrawBounds(frame, true);
    return frame.GetRect();
}

int32_t StemsNoteEntry(const TENTRY& entry, float downEnd, float upEnd, int32_t upXOffset, int32_t downXOffset,
                       int32_t beamCode, ERECT* primary, ERECT* secondary)
{
    const uint32_t f = entry.flags;
    const StemsSet shown = StemsOf(entry);
    const bool split = (f & kEntrySplitStem) != 0;
    const bool attach = (entry.staffFlags & kStemsStaffAttachOffsets) != 0;
    const bool upReversed = (f & kEntryUpStemAtDownSide) != 0;
    const bool downReversed = (f & kEntryDownStemAtUpSide) != 0;
    const int32_t shift = StemsSlashShift64(entry);
    const int32_t entryX64 = (entry.xPos + GlobalGState.measureOrigin) * 64;

    ERECT upRect;
    ERECT downRect;
    int32_t answer = 0;
    if (shown.up) {
        // An up stem normally starts at the lowest note and runs past the whole chord or part. At
        // the down side, or with staff attach offsets, it starts at the highest note instead.
        const bool fromTop = upReversed || attach;
        const StemNoteScan scan = split ? (fromTop ? StemNoteScan::UpperPartTop : StemNoteScan::UpperPartBottom)
                                        : (fromTop ? StemNoteScan::Top : StemNoteScan::Bottom);
        int32_t note = 0;
        // The scan answers whole VVPU, so it is brought to 1/64 before the shift is applied. The
        // minus here and the plus for the down stem mirror one option value.
        int32_t start = ScanStemNote(entry, scan, &note) * 64 - shift;
        const bool side = !upReversed;
        const int32_t x = entryX64 + StemsSideX(entry, side, upXOffset, downXOffset);
        // note is the index the scan just found, so the offset belongs to the notehead the stem
        // starts at.
        start += GlyphStemOffset(entry, note, side);
        upRect = StemsDrawFramed(entry, start, upEnd, x, side, beamCode);
        answer = side ? 1 : 0;
    }
    if (shown.down) {
        const bool fromBottom = downReversed || attach;
        const StemNoteScan scan = split ? (fromBottom ? StemNoteScan::LowerPartBottom : StemNoteScan::LowerPartTop)
                                        : (fromBottom ? StemNoteScan::Bottom : StemNoteScan::Top);
        int32_t note = 0;
        int32_t start = ScanStemNote(entry, scan, &note) * 64 + shift;
        const bool side = downReversed;
        const int32_t x = entryX64 + StemsSideX(entry, side, upXOffset, downXOffset);
        start += GlyphStemOffset(entry, note, side);
        downRect = StemsDrawFramed(entry, start, downEnd, x, side, beamCode);
        // With two stems this overwrites the up stem's answer: an unreversed pair returns 0, the
        // side of the down stem.
        answer = side ? 1 : 0;
    }
    // With two stems kEntryStemUp picks the primary one; a single stem is always primary.
    const bool upIsPrimary = shown.up && (!shown.down || (f & kEntryStemUp) != 0);
    if (primary)
        *primary = upIsPrimary ? upRect : downRect;
    if (secondary)
        *secondary = upIsPrimary ? downRect : upRect;
    return answer;
}

// The short stem of a rest under a beam: one beam spacing per beam beyond
// the first, plus the stemlet length (1/64 VVPU).
int32_t StemsRestStemletLength(const TENTRY& entry, int32_t restExtra)
{
    const double r = StemsSizeRatio();
    int32_t length = (entry.flags & kEntryStemUp) ? restExtra : 0;
    const int32_t spacing = RoundHalfAwayToInt32(double(DocStemBeamOptions.beamSpacing) * r) * 64;
    const int32_t duration = StemsNotatedVdu(entry);
    // One spacing per halving below an eighth: 512 adds nothing, 256 adds one, 128 two, and a
    // dotted 384 one, as 256 no longer lies above it.
    for (int32_t b = kStemsEighth; b > 0 && b > duration; b /= 2)
        length += spacing;
    length += RoundHalfAwayToInt32(double(DocEntryDrawOptions.restStemletLength) * 64.0 * r);
    return length;
}

int32_t StemsRest(const TENTRY& entry, float downEnd, float upEnd, int32_t upXOffset, int32_t downXOffset,
                  int32_t beamCode, int32_t restExtra, ERECT* primary)
{
    // Without a beam there is nothing to hang from. DrawEntryStems has already emptied the
    // rectangle, so the early returns need not touch it.
    if (!StemsMeetBeam(beamCode))
        return 0;
    const int32_t length = StemsRestStemletLength(entry, restExtra);
    if (length == 0)
        return 0;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return 0;
    const bool up = (entry.flags & kEntryStemUp) != 0;
    const int32_t entryX64 = (entry.xPos + GlobalGState.measureOrigin) * 64;
    DrawBounds frame;
    frame.Begin(kDrawBoundsStem);
    EPEN kept;
    kept.SaveCurrent();
    context->SetPen(kPenScalesWithFont, float(DocStemBeamOptions.stemLineWidth) / 64.0f, 0.0f, kPenGapSolid, 0);
    if (up) {
        const float x = float(entryX64 + entry.upStemX + upXOffset) / 64.0f;
        // The stemlet starts its length below the beam end and runs up to it, so the beam fixes
        // its position and not the rest's y.
        context->Stem(x, upEnd - float(length) / 64.0f, upEnd, kStemsLineUp);
    } else {
        const float x = float(entryX64 + entry.downStemX + downXOffset) / 64.0f;
        // This side rounds the length to whole VVPU while the up side keeps the fraction: 2700
        // gives 42 here and 42.1875 there.
        const int32_t lengthVvpu = length >= 0 ? (length + 32) / 64 : (length - 32) / 64;
        context->Stem(x, float(lengthVvpu) + downEnd, downEnd, kStemsLineDown);
    }
    kept.RestoreCurrent();
    EndDrawBounds(frame, true);
    if (primary)
        *primary = frame.GetRect();
    return up ? 1 : 0;
}

}  // namespace

int32_t DrawEntryStems(const TENTRY& entry, const ViewPosition& position, float downEnd, float upEnd,
                       int32_t upXOffset, int32_t downXOffset, int32_t beamCode, int32_t restExtra, ERECT* primary,
                       ERECT* secondary)
{
    // Emptied before any test, so that every early return leaves the caller empty rectangles and
    // not old values.
    if (primary)
        primary->SetEmpty();
    if (secondary)
        secondary->SetEmpty();
    if (!StemsShown(entry))
        return 0;
    if (OutputProgressHook)
        OutputProgressHook(kStemsProgressKind, position.page, position.systemId, position.staffId, position.measure);
    if (entry.flags & kEntryIsNote)
        return StemsNoteEntry(entry, downEnd, upEnd, upXOffset, downXOffset, beamCode, primary, secondary);
    return StemsRest(entry, downEnd, upEnd, upXOffset, downXOffset, beamCode, restExtra, primary);
}

int32_t DrawOneStem(const TENTRY& entry, float start, float end, float x, bool upSide, int32_t beamCode)
{
    if (entry.staffFlags & kStemsStaffAttachOffsets) {
        const int32_t attach = entry.staffMetrics[upSide ? kStaffMetricStemAttachUp : kStaffMetricStemAttachDown];
        start += float(attach) / 64.0f;
        // With this flag too, the start passed in is dropped and the staff metrics alone give it:
        // 6400 + 128 is 6528, or 102 VVPU. The flag has no effect without
        // kStemsStaffAttachOffsets.
        if (entry.staffFlags & kStemsStaffFixedAttach) {
            const int32_t fixed = entry.staffMetrics[upSide ? kStaffMetricStemEndUp : kStaffMetricStemEndDown];
            start = float(fixed + attach) / 64.0f;
        }
    }
    if (entry.flags & kEntryHasStemAlterations) {
        // A custom shape replaces the stem; a shape that does not load
        // leaves the stem out all the same.
        CustomUpStem up;
        CustomDownStem down;
        // Only the record of the drawn side is looked up; without one the ordinary line below is
        // drawn even though the flag is set.
        const bool custom = upSide ? up.LoadForEntry(entry.entryNumber, 0) : down.LoadForEntry(entry.entryNumber, 0);
        if (custom) {
            const uint16_t shape = upSide ? up.shapeID : down.shapeID;
            const int32_t dx = upSide ? up.horizAdjust : down.horizAdjust;
            const int32_t dy = upSide ? up.vertAdjust : down.vertAdjust;
            if (shape == 0 || !ShapeHeaderExists(shape))
                return 0;
            // Rounding comes before the factor 64, so the handle and the shape share one position.
            // The hook is not called while measuring.
            if (GetEditHandleHooks().customStem && !GlobalGState.measureOnly) {
                const int32_t px = RoundHalfAwayToInt32(double(x)) + dx;
                const int32_t py = RoundHalfAwayToInt32(double(start)) + dy;
                GetEditHandleHooks().customStem(uint32_t(entry.entryNumber), px * 64, py * 64,
                                                int16_t(upSide ? kCustomUpStemTag : kCustomDownStemTag),
                                                uint8_t(upSide ? 1 : 0));
            }
            DrawShapeAtScale(nullptr, RoundHalfAwayToInt32(double(x)) + dx, RoundHalfAwayToInt32(double(start)) + dy,
                        shape, nullptr, GlobalGState.measureOnly ? 0 : 1, 100.0f, 100.0f);
            return 1;
        }
        // Detail 1066 lengthens the stem at its free end, which the caller's
        // stem ends already hold: it is not added again here.
    }
    DrawStemLine(upSide, beamCode, start, end, x);
    return 1;
}

void DrawStemLine(bool upSide, int32_t beamCode, float start, float end, float x)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    EPEN kept;
    kept.SaveCurrent();
    context->SetPen(kPenScalesWithFont, float(DocStemBeamOptions.stemLineWidth) / 64.0f, 0.0f, kPenGapSolid, 0);
    int32_t lift = DocEntryDrawOptions.defStemLift;
    int32_t trim = DocStemBeamOptions.beamThickness;
    if (StemsScalesDiffer()) {
        const double r = StemsSizeRatio();
        lift = RoundHalfAwayToInt32(double(lift) * r);
        trim = RoundHalfAwayToInt32(double(trim) * r);
    }
    // The lift moves the start toward the free end, up for an up stem and down for a down stem; a
    // value of 64 is 1 VVPU.
    start += upSide ? float(lift) / 64.0f : -float(lift) / 64.0f;
    if (StemsMeetBeam(beamCode)) {
        if (!upSide) {
            // Taken before end is changed. With a thickness of 768 and an end of 100 the bounds of
            // a down stem grow to 88, the full beam thickness, while the line itself stops at 94.
            const float reach = end - float(trim) / 64.0f;
            GrowDrawBounds(reach, x, reach, x);
        }
        // Dividing by 128 turns 1/64 into VVPU and halves the thickness at once, so the stem stops
        // halfway through it, whichever way it points.
        end -= float(trim) / 128.0f;
    }
    context->Stem(x, start, end, upSide ? kStemsLineUp : kStemsLineDown);
    kept.RestoreCurrent();
}

bool HasCustomStem(int32_t entryNumber, uint32_t entryFlags, bool upSide)
{
    // The flag spares the record lookup. The answer rests on the record alone, so a custom stem
    // whose shape does not exist still counts and gets no flags or grace slash.
    if (!(entryFlags & kEntryHasStemAlterations))
        return false;
    if (upSide) {
        CustomUpStem record;
        return record.LoadForEntry(entryNumber, 0);
    }
    CustomDownStem record;
    return record.LoadForEntry(entryNumber, 0);
}

int32_t GlyphStemOffset(const TENTRY& entry, int32_t noteIndex, bool upSide)
{
    if (!GetMusicCharsPrefs().stemConnectionsOn || !entry.noteLayouts)
        return 0;
    if (noteIndex < 0 || noteIndex >= entry.GetNoteLayoutCapacity())
        return 0;
    // Slot 0 holds the up-stem side and slot 1 the down-stem side, in 1/64 VVPU, as callers add
    // the value to a start in that unit.
    return entry.noteLayouts[noteIndex].stemConnect[upSide ? 0 : 1];
}

// The entry is changed here: unreversed ends are replaced by those the flag calls answer, so a
// second call without fresh ends in between starts from the moved ones.
void DrawEntryFlagsAndSlashes(TENTRY& entry, bool measureOnly)
{
    if (!StemsShown(entry) || !(entry.flags & kEntryIsNote))
        return;
    const EntryDrawMeasureScope measuring(!measureOnly);
    const uint32_t f = entry.flags;
    const StemsSet shown = StemsOf(entry);
    const bool grace = (f & kEntryGraceNote) != 0;
    const bool slash = (entry.flags2 & kEntryFlags2GraceSlash) != 0;
    const int32_t duration = StemsNotatedVdu(entry);
    const float x = float(entry.xPos + GlobalGState.measureOrigin);
    if (shown.up) {
        const bool reversed = (f & kEntryUpStemAtDownSide) != 0;
        const int32_t stemX = reversed ? entry.downStemX : entry.upStemX;
        if (!HasCustomStem(entry.entryNumber, f, true)) {
            // The slash is placed from the stem end as it stands before the flags; drawn after the
            // assignment below, it would move with them.
            if (grace)
                DrawGraceSlash(entry.xPos, float(entry.stemTopEnd), stemX, true, slash);
            const float end = DrawStemFlags(duration, !measureOnly, x, float(entry.stemTopEnd), float(stemX) / 64.0f);
            if (!reversed)
                entry.stemTopEnd = RoundHalfAwayToInt32(double(end));
        }
    }
    if (shown.down) {
        // A down stem standing at the up-stem side keeps its own free end:
        // its flags hang from the bottom end, not from the up stem's.
        const bool reversed = (f & kEntryDownStemAtUpSide) != 0;
        const int32_t stemX = reversed ? entry.upStemX : entry.downStemX;
        if (!HasCustomStem(entry.entryNumber, f, false)) {
            if (grace)
                DrawGraceSlash(entry.xPos, float(entry.stemBottomEnd), stemX, false, slash);
            const float end =
                DrawStemFlagsDown(duration, !measureOnly, x, float(entry.stemBottomEnd), float(stemX) / 64.0f);
            if (!reversed)
                entry.stemBottomEnd = RoundHalfAwayToInt32(double(end));
        }
    }
}

void DrawGraceSlash(int32_t posX, float end, int32_t stemXOffset, bool upSide, bool slash)
{
    const EntryDrawOptions& o = DocEntryDrawOptions;
    if (!o.slashGraceNotes && !slash)
        return;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    EPEN kept;
    kept.SaveCurrent();
    context->SetPen(kPenScalesWithFont, float(o.graceSlashWidth) / 64.0f, 0.0f, kPenGapSolid, 0);
    const int32_t s = RoundHalfAwayToInt32(double(kStemsSpace) * StemsSizeRatio());
    // With a ratio of 1, s is 24 and the line runs from 12 left of the stem to 36 right of it.
    const int32_t x1 = RoundHalfAwayToInt32(double(stemXOffset) / 64.0) + posX - s / 2;
    const int32_t x2 = x1 + 2 * s;
    const double size = double(o.graceNoteSize);
    float y1 = 0.0f;
    float y2 = 0.0f;
    if (upSide) {
        // The distances are shares of the grace note size: with size 60 the line rises from 29
        // below the stem end to 11 below it, rounded from 28.8 and 10.8.
        y1 = end - float(RoundHalfAwayToInt32(size * 48.0 / 100.0));
        y2 = end - float(RoundHalfAwayToInt32(size * 18.0 / 100.0));
    } else {
        // The down stem reverses the slope and uses larger distances: size 60 gives 36 above the
        // end on the left and 18 on the right.
        y1 = end + float(RoundHalfAwayToInt32(size * 60.0 / 100.0));
        y2 = end + float(RoundHalfAwayToInt32(size * 30.0 / 100.0));
    }
    const float origin = float(GlobalGState.measureOrigin);
    context->Line(origin + float(x1), y1, origin + float(x2), y2);
    kept.RestoreCurrent();
}
