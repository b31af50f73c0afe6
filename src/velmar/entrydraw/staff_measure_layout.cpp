// One layer of a staff measure laid out as drawing would lay it out, without
// drawing: what column spacing and the layer collision pass measure.
#include "velmar/options/beaming_option_word.h"
#include "velmar/view/view_position.h"
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/layout/cursor_staff_pos.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/measuredraw/staff_spec_ranges.h"
#include "velmar/records/alternate_notation.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/entry_flags.h"

namespace {

constexpr float kMeasuringScale = 100.0f;
constexpr int16_t kPositionByChart = 2;
// Entry flag bits that the beaming option drops before measuring.
constexpr uint32_t kBeamFlagsKept = ~uint32_t(kEntryDownStemAtUpSide | kEntryUpStemAtDownSide);

// An empty list also answers true, since no range in it is visible.
bool HiddenInEveryRange(const StaffSpecRangeList& ranges)
{
    for (int32_t i = 0; i < ranges.GetCount(); ++i)
        if (!ranges.GetItems()[i].spec.IsStaffHidden())
            return false;
    return true;
}

// The drawing state a measurement changes, put back when it ends. The
// measure origin is not put back: it is left at 0.
class MeasuringState {
public:
    // Members are initialised in declaration order, so the device exists before the old state is
    // read. SetCursorStaffVPos sets the cursor position to 0, and its answer is kept as the value
    // to put back.
    MeasuringState()
        : exactGlyphBounds(GlobalGState.exactGlyphBounds),
          scale(GlobalGState.GetScale()),
          fontScaling(GlobalGState.GetFontScaling()),
          secondScale(GlobalGState.secondScale),
          cursor(SetCursorStaffVPos(0))
    {
        GlobalGState.exactGlyphBounds = 1;
        GlobalGState.SetScale(kMeasuringScale, false, true);
        GlobalGState.SetFontScaling(kMeasuringScale, false);
        GlobalGState.secondScale = kMeasuringScale;
        GlobalGState.measureOrigin = 0;
    }
    ~MeasuringState()
    {
        // The destructor body runs before the members are destroyed, so the device still exists
        // while the state is put back.
        GlobalGState.SetScale(scale, true, true);
        GlobalGState.SetFontScaling(fontScaling, true);
        GlobalGState.secondScale = secondScale;
        SetCursorStaffVPos(cursor);
        GlobalGState.exactGlyphBounds = exactGlyphBounds;
    }
    MeasuringState(const MeasuringState&) = delete;
    MeasuringState& operator=(const MeasuringState&) = delete;

private:
    StDrawContext device;
    uint8_t exactGlyphBounds;
    float scale;
    float fontScaling;
    float secondScale;
    int32_t cursor;
};

// Makes a layer current for one range and puts the previous one back.
class CurrentLayerFor {
public:
    explicit CurrentLayerFor(int16_t layer) : previous(GetCurrentLayer()) { SetCurrentLayer(layer); }
    ~CurrentLayerFor() { SetCurrentLayer(previous); }
    CurrentLayerFor(const CurrentLayerFor&) = delete;
    CurrentLayerFor& operator=(const CurrentLayerFor&) = delete;

private:
    int16_t previous;
};

}  // namespace

// Builds the ranges from the staff spec at the start of the measure and hands them to
// MeasureStaffRanges. The widths of all frames are computed first, so they are renewed even when a
// true answer from AddFromStaffSpec ends the work here with false.
bool EntryDrawCtx::MeasureStaffMeasure(uint16_t staff, uint16_t measure, int16_t layer, uint16_t drawFlags,
                                       const MSPEC& spec, const KeySpec& keySpec, const TIMESIG& timeSig,
                                       uint16_t interval, uint8_t chromatic, int32_t /*reserved*/,
                                       uint8_t singleLayer)
{
    // Widths of every layer: column spacing compares the layers' entries.
    for (TGRAF& frame : frames)
        frame.CalcEntryWidths(&keySpec);
    const StaffSpec atStart(int16_t(staff), int16_t(measure), 0);
    StaffSpecRangeList ranges;
    if (ranges.AddFromStaffSpec(atStart, int16_t(measure)))
        return false;
    return MeasureStaffRanges(ranges, staff, measure, layer, drawFlags, spec, keySpec, timeSig, interval, chromatic,
                              singleLayer);
}

// Runs the layout steps on one layer range by range, each under that range's staff spec, then
// passes the layer once to DrawFrame under the measuring state. True means that DrawFrame ran;
// false means that no range was visible, the layer was out of bounds, or a range took an alternate
// notation.
bool EntryDrawCtx::MeasureStaffRanges(const StaffSpecRangeList& ranges, uint16_t staff, uint16_t measure,
                                      int16_t layer, uint16_t drawFlags, const MSPEC& spec, const KeySpec& keySpec,
                                      const TIMESIG& timeSig, uint16_t interval, uint8_t chromatic,
                                      uint8_t singleLayer)
{
    if (ranges.GetCount() == 0 || HiddenInEveryRange(ranges) || layer < 0 || layer >= kLayerCount)
        return false;
    ViewPosition position;
    position.Clear();
    position.staffId = uint16_t(staff);
    position.measure = uint16_t(measure);
    position.layer = layer;

    const GFHOLD holder(staff, measure);
    bool altApplied = false;
    {
        // Lives until the end of this block, which takes in the DrawFrame call, so the old state
        // is back before the method returns.
        MeasuringState measuring;
        LayerPrefs prefs[kLayerCount];
        LoadAllLayerPrefs(prefs);
        TGRAF& frame = frames[layer];
        const int32_t front = GetMeasSpacingOpts().GetFrontSpaceOfMSPEC(spec.record);
        const int32_t back = GetMeasSpacingOpts().GetBackSpaceOfMSPEC(spec.record);
        // A measure width of 600 with 40 in front and 30 behind leaves 530 for the music.
        const int32_t musicWidth = spec.record.measpace - front - back;
        for (int32_t r = 0; r < ranges.GetCount(); ++r) {
            const StaffSpecRange& range = ranges.GetItems()[r];
            const StaffSpec& s = range.spec;
            const int32_t from = range.from;
            const int32_t to = range.to;
            // Note shapes, the percussion map and the invalidation below come before the hidden
            // test, so they are done for hidden ranges too.
            const bool shapes = s.PrepareNoteShapes();
            s.PreparePercussionMap();
            const int16_t style = s.GetNotationStyle();
            if (style == kPercussionStyle)
                frame.InvalidateEntriesInRange(from, to);
            // Lives for one pass of the loop, so the continue below also puts the previous layer
            // back.
            const CurrentLayerFor current(layer);
            GlobalGState.measureOrigin = 0;
            // A hidden range only has its cached layout cleared; the visible ranges of the same
            // layer are still laid out.
            if (s.IsStaffHidden()) {
                frame.ClearCachedLayoutInRange(from, to);
                continue;
            }
            frame.ResetAutoFlagsInRange(from, to);
            frame.ApplyStaffFontInRange(s, from, to);
            if (shapes)
                frame.MarkEntriesForRelayout(from, to);
            // The same key is passed twice, and accidentals are worked out again only when the
            // transposition answers true.
            if (frame.TransposeRange(from, to, int16_t(interval), chromatic != 0, &keySpec, &keySpec, false, true))
                frame.CalcAccidentals(&keySpec);
            frame.ApplyClef(s, holder, from, to);
            if (style == kTablatureStyle)
                frame.PrepareEntriesForLayout(s, &keySpec, int16_t(measure), from, to);
            frame.ApplyStaffSpecToEntries(int16_t(measure), s, 0, from, to);
            frame.ApplyLayerSettings(uint16_t(staff), uint16_t(measure), layer, from, to, s, holder, prefs, &keySpec,
                                     singleLayer == 0);
            frame.ApplyFrameOptions(uint16_t(holder.frames[layer]), uint16_t(staff), uint16_t(measure), &timeSig,
                                    &keySpec, false);
            // Clears the two stem-side bits and keeps all others. Unlike the steps around it, this
            // call is given no range.
            if (GetBeamingOptionWord() & kBeamingClearEntryBeamFlags)
                frame.MaskEntryFlags(kBeamFlagsKept, 0xFFFF);
            AltNotationInfo info;
            s.GetNotationInfo(&info);
            // One range with alternate notation is enough to keep the whole layer from DrawFrame,
            // though the remaining ranges still go through the loop.
            if (frame.ApplyAltNotation(nullptr, from, to, info, int16_t(staff), int16_t(measure), layer, spec, s,
                                       &keySpec, timeSig) != 0)
                altApplied = true;
            frame.CalcEntryLayouts(0, 0, int16_t(staff), int16_t(measure), s, &keySpec, 0, from, to);
            // Entry layouts are computed with the origin at 0 and positions with the origin at the
            // front space, which is why each pass starts by setting it to 0 again.
            GlobalGState.measureOrigin = front;
            frame.PositionEntries(musicWidth, musicWidth, timeSig, 0, kPositionByChart, int16_t(measure), front, back,
                                  false);
        }
        GlobalGState.measureOrigin = 0;
        if (!altApplied)
            DrawFrame(drawFlags, position, timeSig, keySpec, nullptr);
    }
    return !altApplied;
}
