// One layer of a staff measure laid out as drawing would, for spacing.
#include <gtest/gtest.h>

#include <vector>

#include "measures_document.h"
#include "velmar/options/beaming_option_word.h"
#include "velmar/reports/layer_frames.h"
#include "velmar/view/view_position.h"
#include "velmar/records/entryrec.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/cursor_staff_pos.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/records/timesig.h"
#include "velmar/measuredraw/staff_spec_ranges.h"
#include "velmar/entry/layer_frame.h"

namespace staff_measure_layout_test {

namespace {

constexpr uint16_t kStaff = 3;
constexpr uint16_t kStaffRecordTag = 231;

// What the measuring pass saw of the drawing state.
struct DrawSeen {
    int calls = 0;
    uint16_t drawFlags = 0;
    int16_t staff = 0, measure = 0, layer = 0;
    float scale = 0, fontScaling = 0, secondScale = 0;
    uint8_t exact = 0;
    // These start at -1 because the test expects both to be 0 during measuring: a callback that
    // never ran can't pass for one that saw 0.
    int32_t origin = -1, cursor = -1;
};
// Shared with the callback, which is a plain function and has no fixture to write to. SetUp resets
// it, so counts don't carry over between tests.
DrawSeen seen;

// Stands in for the entry drawer and draws nothing. It copies the arguments and the global drawing
// state at the moment of the call, the only time the temporary values can be seen: Measure has put
// most of them back by the time it returns.
void RecordDraw(EntryDrawCtx&, uint16_t drawFlags, const ViewPosition& position, const TIMESIG&, const KeySpec&,
                TieCollector*)
{
    ++seen.calls;
    seen.drawFlags = drawFlags;
    seen.staff = int16_t(position.staffId);
    seen.measure = position.measure;
    seen.layer = position.layer;
    seen.scale = GlobalGState.GetScale();
    seen.fontScaling = GlobalGState.GetFontScaling();
    seen.secondScale = GlobalGState.secondScale;
    seen.exact = GlobalGState.exactGlyphBounds;
    seen.origin = GlobalGState.measureOrigin;
    seen.cursor = GetCursorStaffVPos();
}

// A staff measure 430 wide with a front space of 20 and a back space of 10:
// music 400 wide. Layer 0 of the set holds four quarter notes.
class StaffMeasureLayout : public MeasuresDocument {
protected:
    void SetUp() override
    {
        MeasuresDocument::SetUp();
        GetMeasSpacingOpts().SetFrontSpace(20);
        GetMeasSpacingOpts().SetBackSpace(10);
        // Four beats of 1024 in a width of 430. Less the spaces of 20 and 10 that leaves 400, so
        // each quarter note gets 100.
        AppendMeasure(4, 1024, 430, 4);
        seen = DrawSeen();
        SetEntryFrameDrawer(&RecordDraw);
        for (int32_t i = 0; i < 4; ++i) {
            TENTRY entry;
            // The 0x18 bits are the beam flags that the beaming cases at the end expect to find
            // kept or cleared.
            entry.flags = kEntryValid | kEntryIsNote | 0x18;
            entry.elapsed = i * 1024;
            entry.actualDuration = 1024;
            entry.notatedDuration = 1024;
            // No layout in these tests yields -1, so an entry that still holds it was never
            // positioned.
            entry.xPos = -1;
            context.frames[0].AppendEntryCopy(entry);
        }
        ASSERT_TRUE(context.frames[0].SetEntryCount(4));
        context.currentLayer = 0;
        // A drawing state that differs from what measuring uses.
        GlobalGState.SetScale(250.0f, true, true);
        GlobalGState.SetFontScaling(150.0f, true);
        GlobalGState.secondScale = 80.0f;
        // Not restored like the rest: a staff measure that was laid out leaves 0 here, and one
        // that was skipped leaves the 55.
        GlobalGState.measureOrigin = 55;
        GlobalGState.exactGlyphBounds = 0;
        SetCursorStaffVPos(77);
        // The global current layer differs on purpose from the context's layer 0, so a change that
        // isn't undone shows up.
        SetCurrentLayer(2);
    }
    // The drawer, the options and the drawing state are global and outlive the fixture. Without
    // this, later tests would call RecordDraw or start from a scale of 250.
    void TearDown() override
    {
        SetEntryFrameDrawer(nullptr);
        SetBeamingOptionWord(0);
        SetCurrentLayer(0);
        SetCursorStaffVPos(0);
        GlobalGState.SetScale(100.0f, true, true);
        GlobalGState.SetFontScaling(100.0f, true);
        GlobalGState.secondScale = 100.0f;
        GlobalGState.measureOrigin = 0;
        GetMeasSpacingOpts() = MeasSpacingOpts{};
        MeasuresDocument::TearDown();
    }

    // Call this before Measure, which names the same staff. Fields other than the two given keep
    // the record's defaults.
    static void StoreStaff(uint16_t notationWord, uint16_t flagsC)
    {
        StaffRecord record;
        record.notationWord = notationWord;
        record.flagsC = flagsC;
        SaveOtherArrayData(kStaffRecordTag, kStaff, 0, &record, int32_t(sizeof record), true);
    }

    bool Measure(int16_t layer = 0)
    {
        MSPEC spec;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so can't be
        // used in a function returning bool.
        EXPECT_TRUE(spec.Load(1));
        TIMESIG timeSig;
        timeSig.Set(4, 1024, false, false);
        const KeySpec key;
        return context.MeasureStaffMeasure(kStaff, 1, layer, kDrawFlagsColumnSpacing, spec, key, timeSig, 0, 0, 0, 1);
    }

    std::vector<int16_t> XPositions()
    {
        std::vector<int16_t> out;
        for (int32_t i = 0; i < 4; ++i)
            out.push_back(context.frames[0].GetEntry(i)->xPos);
        return out;
    }

    // Compares with the odd values from SetUp. The measure origin is left out because its final
    // value depends on whether the layer was laid out.
    void ExpectDrawingStateRestored()
    {
        EXPECT_FLOAT_EQ(GlobalGState.GetScale(), 250.0f);
        EXPECT_FLOAT_EQ(GlobalGState.GetFontScaling(), 150.0f);
        EXPECT_FLOAT_EQ(GlobalGState.secondScale, 80.0f);
        EXPECT_EQ(GlobalGState.exactGlyphBounds, 0);
        EXPECT_EQ(GetCursorStaffVPos(), 77);
        EXPECT_EQ(GetCurrentLayer(), 2);
    }

    LAYERFRAMES context;
};

// The cases below vary the two low hex digits: the last is the alternate notation, the one before
// it picks the layer. 0xE703 puts notation 3 on layer 0, while 0xE713 puts it on another layer and
// leaves layer 0 ordinary.
constexpr uint16_t kDefaultNotation = 0xE700;
constexpr uint16_t kDefaultFlagsC = 0x241F;
constexpr uint16_t kHiddenAlways = 0xC000;  // hide mode 4

// The result and the positions are separate because they can disagree: with alternate notation 3
// or 4 the entries are positioned, yet nothing is drawn and the result is false.
struct LayoutCase {
    const char* name;
    uint16_t notationWord;
    uint16_t flagsC;
    bool result;
    int draws;
    bool positioned;
};

class StaffMeasureLayoutCases : public StaffMeasureLayout, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(StaffMeasureLayoutCases, LaysTheLayerOutAndMeasuresOrdinaryNotationOnly)
{
    const LayoutCase& c = GetParam();
    StoreStaff(c.notationWord, c.flagsC);
    EXPECT_EQ(Measure(), c.result);
    EXPECT_EQ(seen.calls, c.draws);
    if (c.positioned)
        EXPECT_EQ(XPositions(), (std::vector<int16_t>{0, 100, 200, 300}));
    else
        EXPECT_EQ(XPositions(), (std::vector<int16_t>{-1, -1, -1, -1}));
    EXPECT_EQ(GlobalGState.measureOrigin, c.positioned ? 0 : 55) << "left at 0 once laid out";
    ExpectDrawingStateRestored();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaffMeasureLayoutCases,
    ::testing::Values(LayoutCase{"OrdinaryNotation", kDefaultNotation, kDefaultFlagsC, true, 1, true},
                      LayoutCase{"HiddenInEveryRange", kDefaultNotation, kDefaultFlagsC | kHiddenAlways, false, 0,
                                 false},
                      LayoutCase{"AltNotation3OnTheLayer", 0xE703, kDefaultFlagsC, false, 0, true},
                      LayoutCase{"AltNotation4OnTheLayer", 0xE704, kDefaultFlagsC, false, 0, true},
                      LayoutCase{"AltNotation3OnAnotherLayer", 0xE713, kDefaultFlagsC, true, 1, true},
                      LayoutCase{"AltNotation1OnTheLayerStillMeasured", 0xE701, kDefaultFlagsC, true, 1, true}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// Each value seen here differs from what SetUp left: scales of 250, 150 and 80 become 100, exact
// bounds go from 0 to 1, and origin 55 and cursor 77 become 0.
TEST_F(StaffMeasureLayout, TheMeasuringPassRunsAtFullSizeWithTheOriginAtZero)
{
    StoreStaff(kDefaultNotation, kDefaultFlagsC);
    ASSERT_TRUE(Measure());
    EXPECT_EQ(seen.drawFlags, kDrawFlagsColumnSpacing);
    EXPECT_EQ(seen.staff, int16_t(kStaff));
    EXPECT_EQ(seen.measure, 1);
    EXPECT_EQ(seen.layer, 0);
    EXPECT_FLOAT_EQ(seen.scale, 100.0f);
    EXPECT_FLOAT_EQ(seen.fontScaling, 100.0f);
    EXPECT_FLOAT_EQ(seen.secondScale, 100.0f);
    EXPECT_EQ(seen.exact, 1);
    EXPECT_EQ(seen.origin, 0);
    EXPECT_EQ(seen.cursor, 0);
}

TEST_F(StaffMeasureLayout, AStaffHiddenInPartOfTheMeasureClearsOnlyThatPartsCachedLayout)
{
    // The staff's look comes from the ranges themselves, so no staff record is stored first.
    StaffSpecRangeList ranges;
    StaffSpecRange shown;
    shown.from = 0;
    // Range ends are inclusive. The entries at 0 and 1024 fall in the shown part, those at 2048
    // and 3072 in the hidden one.
    shown.to = 2047;
    StaffSpecRange hidden;
    hidden.spec.record.flagsC = kDefaultFlagsC | kHiddenAlways;
    hidden.from = 2048;
    hidden.to = 0x7FFFFFFF;
    ranges.Add(shown);
    ranges.Add(hidden);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(1));
    TIMESIG timeSig;
    timeSig.Set(4, 1024, false, false);
    const KeySpec key;
    EXPECT_TRUE(context.MeasureStaffRanges(ranges, kStaff, 1, 0, kDrawFlagsCollisions, spec, key, timeSig, 0, 0, 1));
    const uint16_t expected[] = {0x1D, 0x1D, 0, 0};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(context.frames[0].GetEntry(i)->layoutFlags, expected[i]) << i;
    // Two ranges but one drawing pass, since the hidden range is not measured.
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.drawFlags, kDrawFlagsCollisions);
}

struct BeamCase {
    uint16_t beamingWord;
    uint32_t flagBits;
};

class StaffMeasureBeaming : public StaffMeasureLayout, public ::testing::WithParamInterface<BeamCase> {};

TEST_P(StaffMeasureBeaming, TheBeamingOptionClearsTheEntriesBeamFlags)
{
    StoreStaff(kDefaultNotation, kDefaultFlagsC);
    SetBeamingOptionWord(GetParam().beamingWord);
    ASSERT_TRUE(Measure());
    EXPECT_EQ(context.frames[0].GetEntry(0)->flags & 0x18u, GetParam().flagBits);
}

// Only the clearing option removes the bits. The third case shows that another beaming option
// being set is not enough.
INSTANTIATE_TEST_SUITE_P(Cases, StaffMeasureBeaming,
                         ::testing::Values(BeamCase{0, 0x18}, BeamCase{kBeamingClearEntryBeamFlags, 0},
                                           BeamCase{kBeamingFourEighthsInFourFour, 0x18}));

}  // namespace

}  // namespace staff_measure_layout_test
