// Preparing the layer frames of a staff measure: the staff's attribute
// ranges in the measure, the several-layers hints, the measure rest and the
// repeat signs of alternate notation, and the shift of entries on a staff
// drawn at another size.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "../layout/layout_document.h"
#include "velmar/options/default_font_table.h"
#include "velmar/view/view_position.h"
#include "support/recorded_drawing.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/records/timesig.h"
#include "velmar/measuredraw/layer_frame_prep.h"
#include "velmar/measuredraw/staff_spec_ranges.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/meas_spec_data.h"
#include "velmar/records/layers.h"
#include "velmar/layout/staff_style_assign.h"

namespace layer_frame_prep_test {

constexpr int16_t kPrepStaff = 2;
// Set in the staff's A flags by SetUp, for the staff that PrepAssign gives its style assignments.
constexpr uint16_t kPrepHasAssignments = 0x1000;

// Both ends belong to the range: one stored as 0 to 2047 is followed by one that starts at 2048.
MeasRange PrepRange(int16_t m1, int32_t p1, int16_t m2, int32_t p2)
{
    return MeasRange{MeasPos(m1, p1), MeasPos(m2, p2)};
}

// Assignment n of the staff: style over a range.
void PrepAssign(int16_t n, uint16_t style, const MeasRange& range)
{
    // The style number goes to byte 0 and the range to byte 12; every other byte stays zero. The
    // ASSERT below leaves only this helper when saving fails, and the calling test runs on.
    uint8_t stored[24] = {};
    std::memcpy(stored, &style, sizeof style);
    std::memcpy(stored + 12, &range, sizeof range);
    // Assignment n is stored from index 2 * n, so numbers 0 and 1 go to indexes 0 and 2 and do not
    // overwrite each other.
    ASSERT_TRUE(SaveOtherRecords(kStaffStyleAssignTag, uint16_t(kPrepStaff), int16_t(2 * n), 2, stored));
}

// A one-note entry as long as one beat of the measures SetUp stores (1024). Only its start varies,
// so a test places entries by elapsed time alone.
TENTRY PrepEntry(int32_t elapsed)
{
    TENTRY entry;
    entry.flags = kEntryValid | kEntryIsNote;
    entry.elapsed = elapsed;
    entry.actualDuration = 1024;
    entry.notatedDuration = 1024;
    entry.SetNoteCount(1);
    entry.notes[0] = {0, kNoteInUse | (1u << 16)};
    return entry;
}

}  // namespace layer_frame_prep_test

using namespace layer_frame_prep_test;

// Holds a staff with the assignments flag, a hiding style stored as number 1 and six measures. The
// members serve as the storage that the prepared arguments point to, so one fixture can run
// several preparations in turn.
class LayerFramePrep : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        StaffSpec staff;
        staff.SetFlagsA(true, kPrepHasAssignments);
        ASSERT_TRUE(staff.record.Save(kPrepStaff));
        StaffStyleRecord hide;
        hide.maskB = 0x0100;
        // The hide mode is set on a spec made from the style, and the resulting flags word is
        // copied back, so the stored style holds the bits just as SetHideMode writes them.
        StaffSpec hidden = hide.AsSpec();
        hidden.SetHideMode(4);
        hide.record.flagsC = hidden.record.flagsC;
        ASSERT_TRUE(hide.Save(1));
        // Four beats of 1024 make each measure 4096 long, so 2048 starts its second half. The
        // tests use measures up to 5.
        for (int i = 0; i < 6; ++i) {
            MeasSpecData measure;
            measure.beats = 4;
            measure.divBeat = 1024;
            measure.measpace = 400;
            ASSERT_GT(measure.Append(), 0);
        }
    }
    void TearDown() override
    {
        // One test turns this setting on, and it is not a member of the fixture, so it has to be
        // put back here for the tests that follow.
        SetShowActiveLayerOnly(false);
        LayoutDocument::TearDown();
    }

    // Prepares the context's frames for measure 1 over the ranges given.
    LayerFramePrepArgs Prepare(EntryDrawCtx& context, const StaffSpecRangeList& ranges, LTGRAF& scratch,
                               KeySpec& key, TIMESIG& timeSig)
    {
        // The position and the holder start anew on every call, as some tests prepare several
        // times in a loop. The returned arguments still point to the caller's scratch frame, key
        // and time signature and to members of this fixture, so they must not outlive them.
        position.Clear();
        position.staffId = kPrepStaff;
        position.measure = 1;
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(spec.Load(1));
        holder = GFHOLD();
        LayerFramePrepArgs args;
        args.scratch = &scratch;
        args.keySpec = &key;
        args.timeSig = &timeSig;
        args.shown = shown;
        args.position = &position;
        args.ranges = &ranges;
        args.spec = &spec;
        args.holder = &holder;
        args.layerPrefs = prefs;
        args.unscaledFontScale = 0.0f;  // widths are measured elsewhere
        context.PrepareLayerFrames(args);
        return args;
    }

    // Builds a range by hand, so a test can choose the notation of each part of the measure
    // without storing styles. The rest of the spec keeps its default values.
    static StaffSpecRange RangeWithNotation(uint16_t notationWord, int32_t from, int32_t to)
    {
        StaffSpecRange range;
        range.spec.record.notationWord = notationWord;
        range.from = from;
        range.to = to;
        return range;
    }

    ViewPosition position{};
    MSPEC spec;
    GFHOLD holder;
    LayerPrefs prefs[kLayerCount]{};
    // Every layer is shown unless a test clears entries before it calls Prepare.
    uint8_t shown[kLayerCount] = {1, 1, 1, 1};
};

TEST_F(LayerFramePrep, RangesFollowTheStaffStylesInsideTheMeasure)
{
    // Measure 3 is hidden in its first half and measure 5 throughout, while measure 2 has no
    // assignment.
    PrepAssign(0, 1, PrepRange(3, 0, 3, 2047));
    PrepAssign(1, 1, PrepRange(5, 0, 5, kEndOfMeasure));
    struct Case {
        int16_t measure;
        bool hiddenThroughout;
        std::vector<int32_t> bounds;  // from, to of each range
        std::vector<bool> hidden;
    };
    const Case cases[] = {
        {2, false, {0, kEndOfMeasure}, {false}},
        {3, false, {0, 2047, 2048, kEndOfMeasure}, {true, false}},
        {5, true, {0, kEndOfMeasure}, {true}},
    };
    for (const Case& c : cases) {
        StaffSpecRangeList ranges;
        // The result is true only when the whole measure is hidden: measure 3, hidden from 0 to
        // 2047 and visible from 2048 on, gives false.
        EXPECT_EQ(ranges.AddForStaff(kPrepStaff, c.measure), c.hiddenThroughout) << c.measure;
        std::vector<int32_t> bounds;
        std::vector<bool> hidden;
        for (int32_t i = 0; i < ranges.GetCount(); ++i) {
            bounds.push_back(ranges.GetItems()[i].from);
            bounds.push_back(ranges.GetItems()[i].to);
            hidden.push_back(ranges.GetItems()[i].spec.IsStaffHidden());
        }
        // Comparing whole lists also catches a wrong number of ranges, with no index past the end.
        EXPECT_EQ(bounds, c.bounds) << c.measure;
        EXPECT_EQ(hidden, c.hidden) << c.measure;
    }
}

TEST_F(LayerFramePrep, ADamagedStyleAssignmentEndsTheWalkWithoutOverlappingRanges)
{
    // An assignment that ends before it starts.
    PrepAssign(0, 1, PrepRange(3, 2000, 3, 100));
    StaffSpecRangeList ranges;
    ranges.AddForStaff(kPrepStaff, 3);
    ASSERT_GE(ranges.GetCount(), 1);
    // How the damaged style is applied is left open. What must hold is that the walk ends with few
    // ranges, that the first starts at 0 and that each starts after the end of the one before.
    EXPECT_LE(ranges.GetCount(), 3);
    EXPECT_EQ(ranges.GetItems()[0].from, 0);
    for (int32_t i = 1; i < ranges.GetCount(); ++i)
        EXPECT_GT(ranges.GetItems()[i].from, ranges.GetItems()[i - 1].to) << i;
}

TEST(LayerFramePrepFlags, SeveralLayersHintsFollowTheCountedLayers)
{
    struct Case {
        int16_t counted, only;
        bool expected[kLayerCount];
    };
    // A layer's hint tells of entries in other layers. With layer 2 alone counted, its own flag
    // stays false and the other three are true; with two counted, every layer has another beside
    // it. The second number matters only for a count of one and is -1 otherwise.
    const Case cases[] = {
        {0, -1, {false, false, false, false}},
        {1, 2, {true, true, false, true}},
        {2, -1, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        bool out[kLayerCount] = {};
        ComputeSeveralLayersFlags(c.counted, c.only, out);
        for (int16_t k = 0; k < kLayerCount; ++k)
            EXPECT_EQ(out[k], c.expected[k]) << c.counted << " " << k;
    }
    // Starts from mixed flags, to show that a clear flag becomes set and a set one stays set.
    uint8_t flags[kLayerCount] = {0, 1, 0, 0};
    SetAllLayersShown(3, 4, flags);
    for (uint8_t flag : flags)
        EXPECT_EQ(flag, 1);
}

TEST_F(LayerFramePrep, BlankNotationAnywhereClearsTheMeasureRestAndRepeatsReplaceTheirLayer)
{
    struct Case {
        uint16_t secondNotation;
        uint8_t drawRest;
        int16_t altKind, altLayer;
    };
    // The second half of the measure: normal, blank, a one-measure repeat on
    // layer 1 (the second layer).
    for (const Case c : {Case{0xE700, 1, 0, 0}, Case{0xE706, 0, 0, 0}, Case{0xE713, 1, 3, 1}}) {
        StaffSpecRangeList ranges;
        // The first half stays normal in each case, so a drawRest of 0 shows that one blank range
        // is enough to clear the rest for the measure.
        ranges.Add(RangeWithNotation(0xE700, 0, 2047));
        ranges.Add(RangeWithNotation(c.secondNotation, 2048, kEndOfMeasure));
        EntryDrawCtx context;
        LTGRAF scratch;
        KeySpec key(0);
        TIMESIG timeSig;
        const LayerFramePrepArgs args = Prepare(context, ranges, scratch, key, timeSig);
        EXPECT_EQ(args.drawRest, c.drawRest) << std::hex << c.secondNotation;
        EXPECT_EQ(args.altKind, c.altKind) << std::hex << c.secondNotation;
        EXPECT_EQ(args.altLayer, c.altLayer) << std::hex << c.secondNotation;
        EXPECT_EQ(timeSig.beats, 4);
    }
}

TEST_F(LayerFramePrep, TwoLayersWithEntriesHintEveryLayerAndOneHintsTheOthers)
{
    struct Case {
        std::vector<int16_t> layersWithEntries;
        bool expected[kLayerCount];
    };
    const Case cases[] = {
        {{0, 1}, {true, true, true, true}},
        {{2}, {true, true, false, true}},
        {{}, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        // A new context for each case, or entries appended for an earlier one would be counted
        // again.
        EntryDrawCtx context;
        for (int16_t layer : c.layersWithEntries)
            context.frames[layer].AppendEntryCopy(PrepEntry(0));
        StaffSpecRangeList ranges;
        ranges.Add(RangeWithNotation(0xE700, 0, kEndOfMeasure));
        LTGRAF scratch;
        KeySpec key(0);
        TIMESIG timeSig;
        const LayerFramePrepArgs args = Prepare(context, ranges, scratch, key, timeSig);
        for (int16_t k = 0; k < kLayerCount; ++k)
            EXPECT_EQ(args.severalLayers[k], c.expected[k]) << c.layersWithEntries.size() << " " << k;
    }
}

TEST_F(LayerFramePrep, WithOnlyTheCurrentLayerShownTheOthersAreCountedFromTheirStoredFrames)
{
    // Layer 1's frame in the context has entries, but with only the current
    // layer shown the count reads the stored frames, and layer 1 has none.
    SetShowActiveLayerOnly(true);
    SetCurrentLayer(0);
    // Prepare hands this member array on, so it must be changed before the call.
    shown[1] = shown[2] = shown[3] = 0;
    EntryDrawCtx context;
    context.frames[0].AppendEntryCopy(PrepEntry(0));
    context.frames[1].AppendEntryCopy(PrepEntry(0));
    StaffSpecRangeList ranges;
    ranges.Add(RangeWithNotation(0xE700, 0, kEndOfMeasure));
    LTGRAF scratch;
    KeySpec key(0);
    TIMESIG timeSig;
    const LayerFramePrepArgs args = Prepare(context, ranges, scratch, key, timeSig);
    // One layer counted, layer 0, gives this pattern. Had layer 1's frame in the context been
    // counted too, the count would be two and the first flag true.
    const bool expected[kLayerCount] = {false, true, true, true};
    for (int16_t k = 0; k < kLayerCount; ++k)
        EXPECT_EQ(args.severalLayers[k], expected[k]) << k;
}

TEST_F(LayerFramePrep, AMeasureWalkReportsARepeatSignThatReplacesTheLayer)
{
    StaffStyleRecord repeat;
    // Saved as style 2, since SetUp has already stored the hiding style as 1.
    repeat.maskB = 0x1000;
    repeat.record.notationWord = 0xE703;  // one-measure repeat on layer 0
    ASSERT_TRUE(repeat.Save(2));
    // The styled part starts at 1024, between the two entries appended below at 0 and 2048.
    PrepAssign(0, 2, PrepRange(4, 1024, 4, kEndOfMeasure));
    struct Case {
        int16_t measure, layer;
        bool result;
    };
    // False means that the repeat sign takes the layer's place: only layer 0 of measure 4. Layer 1
    // there is not the sign's layer, and measure 2 has no assignment.
    for (const Case c : {Case{4, 0, false}, Case{4, 1, true}, Case{2, 0, true}}) {
        MSPEC measureSpec;
        ASSERT_TRUE(measureSpec.Load(c.measure));
        TIMESIG timeSig;
        timeSig.Set(4, 1024, false, false);
        const KeySpec key(0);
        LTGRAF frame;
        frame.AppendEntryCopy(PrepEntry(0));
        frame.AppendEntryCopy(PrepEntry(2048));
        EXPECT_EQ(frame.ApplyAltNotationAtMeasure(kPrepStaff, c.measure, c.layer, measureSpec, &key, timeSig),
                  c.result)
            << c.measure << " " << c.layer;
        // Only the styled part of the measure changes: the entry before it
        // keeps its display bits.
        EXPECT_EQ(frame.GetEntry(0)->layoutFlags, TENTRY().layoutFlags) << c.measure << " " << c.layer;
    }
}

TEST_F(LayerFramePrep, AnEmptyRangeListLeavesKeyAndTimeSignatureAlone)
{
    StaffSpecRangeList ranges;
    EntryDrawCtx context;
    LTGRAF scratch;
    KeySpec key(3);
    TIMESIG timeSig;
    // Seven beats differ from the four stored in measure 1, so a signature loaded from the measure
    // would show.
    timeSig.Set(7, 512, false, false);
    const LayerFramePrepArgs args = Prepare(context, ranges, scratch, key, timeSig);
    EXPECT_EQ(key.keyCode, 3);
    EXPECT_EQ(timeSig.beats, 7);
    EXPECT_EQ(args.drawRest, 1);
}

// Gives the shift a drawing surface and a defined music font, so that the reference width it
// measures is not zero.
class LayerFrameFontShift : public LayoutDocument {
protected:
    static constexpr int16_t kShiftFont = 40;
    void SetUp() override
    {
        LayoutDocument::SetUp();
        surface = std::make_unique<MusicSurface>(600, 400, kShiftFont);
        ASSERT_TRUE(surface->DefineMusicFont());
        ASSERT_TRUE(surface->BeginOutput(0, 390));
        // The default font table is shared by the whole program, so the entry replaced here is
        // kept for TearDown.
        saved = DefaultFonts[24];
        DefaultFonts[24] = FONTSPEC{kShiftFont, 24, 0};
    }
    void TearDown() override
    {
        DefaultFonts[24] = saved;
        // Output ends before the surface is destroyed, and both come before the document is taken
        // down.
        surface->EndOutput();
        surface.reset();
        LayoutDocument::TearDown();
    }

    std::unique_ptr<MusicSurface> surface;
    FONTSPEC saved{};
};

TEST_F(LayerFrameFontShift, EntriesMoveByHalfTheReferenceWidthDifferenceOnlyAtAnotherSize)
{
    TENTRY entries[3];
    for (int i = 0; i < 3; ++i) {
        entries[i].flags = kEntryValid;
        entries[i].xPos = int16_t(100 * i);
    }
    entries[2].flags = 0;  // not in the frame: the walk stops there
    // A difference of 0.004 percent counts as the same size, so nothing moves.
    AdjustEntriesForFontScale(entries, 3, 100.0f, 100.004f);
    EXPECT_EQ(entries[0].xPos, 0);
    // The scaling is read before the call and compared after it: measuring at another size must
    // leave the graphics state as it was.
    const float scaling = GlobalGState.GetFontScaling();
    AdjustEntriesForFontScale(entries, 3, 100.0f, 80.0f);
    EXPECT_FLOAT_EQ(GlobalGState.GetFontScaling(), scaling);
    EXPECT_GT(entries[0].xPos, 0);
    // Both valid entries move right by the same amount, whatever their position. The exact
    // distance depends on the font and is not checked.
    EXPECT_EQ(entries[1].xPos - 100, entries[0].xPos);
    EXPECT_EQ(entries[2].xPos, 200);
}
