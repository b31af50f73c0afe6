// The handle switches by name over the special tools' hook flags: each
// setter answers the previous value, switching a handle flag on takes the
// current layer as the handle layer, the MIDI tool's flag leaves it, and
// the handle layer takes only -1 to 3; a handle is placed at the device
// point of its page position, the page offset included.
#include "stv/entrytools/handle_drawing_flags.h"

#include <gtest/gtest.h>

#include "stv/entrytools/special_tool_handles.h"
#include "support/graphics_state_guard.h"
#include "velmar/records/layers.h"
#include "velmar/view/selection_list.h"

namespace handle_drawing_flags_test {

// The flags, the handle layer and the current layer outlive a test, so both ends of the fixture
// reset them; the current layer is put back to 0 by its own call.
class HandleDrawingFlags : public ::testing::Test {
protected:
    void SetUp() override { ResetSpecialTools(); }
    void TearDown() override
    {
        ResetSpecialTools();
        SetCurrentLayer(0);
    }
};

TEST_F(HandleDrawingFlags, EachHandleFlagIsAHookFlagAndTakesTheCurrentLayerWhenSwitchedOn)
{
    struct Case {
        const char* name;
        bool (*set)(bool);
        bool (*get)();
        // A pointer to member lets one loop read a different hook field for each row, which shows
        // that the setter and the getter work on that very field and not on a copy.
        bool SpecialHandleHooks::*hook;
        bool takesLayer;
    };
    const Case cases[] = {
        {"special tool", SetSpecialToolHandleFlag, GetSpecialToolHandleFlag, &SpecialHandleHooks::note, true},
        {"MIDI tool", SetMidiToolHandleFlag, GetMidiToolHandleFlag, &SpecialHandleHooks::measure, false},
        {"accidental", SetAccidentalHandleFlag, GetAccidentalHandleFlag, &SpecialHandleHooks::accidental, true},
        {"stem", SetStemHandleFlag, GetStemHandleFlag, &SpecialHandleHooks::stem, true},
        {"custom stem", SetCustomStemHandleFlag, GetCustomStemHandleFlag, &SpecialHandleHooks::customStem, true},
        {"beam", SetBeamHandleFlag, GetBeamHandleFlag, &SpecialHandleHooks::primaryBeam, true},
        {"secondary beam", SetSecondaryBeamHandleFlag, GetSecondaryBeamHandleFlag,
         &SpecialHandleHooks::secondaryBeam, true},
        {"beam extension", SetBeamExtendHandleFlag, GetBeamExtendHandleFlag, &SpecialHandleHooks::beamExtension,
         true},
        {"beam stem", SetBeamStemHandleFlag, GetBeamStemHandleFlag, &SpecialHandleHooks::beamStem, true},
        {"dot", SetDotHandleFlag, GetDotHandleFlag, &SpecialHandleHooks::dot, true},
        {"tie", SetTieHandleFlag, GetTieHandleFlag, &SpecialHandleHooks::tie, true},
    };
    for (const Case& c : cases) {
        // Each row needs a fresh start: without the reset the MIDI row would find the layer 2 that
        // the special tool row left, instead of -1.
        ResetSpecialTools();
        SetCurrentLayer(2);
        EXPECT_FALSE(c.set(true)) << c.name;
        EXPECT_TRUE(c.get()) << c.name;
        EXPECT_TRUE(GetSpecialHandleHooks().*c.hook) << c.name;
        EXPECT_EQ(GetHandleLayer(), c.takesLayer ? 2 : -1) << c.name;
        // The current layer moves from 2 to 1 before the flag goes off, so a setter that took the
        // layer on every call would show 1 here.
        SetCurrentLayer(1);
        EXPECT_TRUE(c.set(false)) << c.name;
        EXPECT_FALSE(c.get()) << c.name;
        EXPECT_EQ(GetHandleLayer(), c.takesLayer ? 2 : -1) << c.name << ": switching off leaves the layer";
    }
}

TEST_F(HandleDrawingFlags, TheHandleLayerTakesOnlyMinusOneToThree)
{
    struct Case {
        int16_t layer;
        int16_t after;
    };
    // After the reset the layer is -1; this call answers that and leaves 3 for the first row
    // below.
    EXPECT_EQ(SetHandleLayer(3), -1);
    // The rows build on each other, so their order matters: 4 and -2 are refused and leave the 3,
    // then -1, 0 and 3 are stored in turn. A refused call still answers the layer in force.
    for (const Case& c : {Case{4, 3}, Case{-2, 3}, Case{-1, -1}, Case{0, 0}, Case{3, 3}}) {
        const int16_t before = GetHandleLayer();
        EXPECT_EQ(SetHandleLayer(c.layer), before) << c.layer;
        EXPECT_EQ(GetHandleLayer(), c.after) << c.layer;
    }
}

TEST_F(HandleDrawingFlags, TheDrawingModeAndTheHandleStaffAnswerTheirPreviousValues)
{
    EXPECT_FALSE(SetDrawingModeFlag(true));
    EXPECT_TRUE(GetDrawingModeFlag());
    EXPECT_TRUE(GetSpecialHandleHooks().armed);
    EXPECT_TRUE(SetDrawingModeFlag(false));
    // Staff 0 is the value after the reset. The -1 is stored as given, since the next call answers
    // it.
    EXPECT_EQ(SetHandleStaff(-1), 0);
    EXPECT_EQ(SetHandleStaff(5), -1);
    EXPECT_EQ(GetHandleStaff(), 5);
}

TEST_F(HandleDrawingFlags, AHandleLiesAtTheDevicePointOfItsPagePositionWithThePageOffset)
{
    const GraphicsStateGuard guard;
    GraphicsStateGuard::OneDeviceUnitPerVvpu();
    GlobalGState.SetDeviceYBase(500);
    struct Case {
        int32_t pageOffset;
        int32_t x;
        int32_t y;
        POINT device;
    };
    // The y axis is turned over from the base 500: 500 - 40 = 460 and 500 + 20 = 520. The page
    // offset is added to x alone: 100 + 36 = 136.
    for (const Case& c : {Case{0, 100, 40, {100, 460}}, Case{36, 100, -20, {136, 520}}}) {
        GlobalGState.pageXOffset = c.pageOffset;
        SELECTIONS record;
        // The key is split into two 16-bit halves, 0x0005 above and 0x0009 below.
        SetHandlePoint(0x00050009, &record, c.x, c.y);
        EXPECT_EQ(record.point.x, c.device.x) << c.pageOffset;
        EXPECT_EQ(record.point.y, c.device.y) << c.pageOffset;
        EXPECT_EQ(record.keyHigh, 5);
        EXPECT_EQ(record.keyLow, 9);
    }
}

}  // namespace handle_drawing_flags_test
