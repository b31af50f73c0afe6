// The modulators' sources and curves, the default set and how a zone's
// list is composed from the instrument's and the preset's modulators.
#include <gtest/gtest.h>

#include "auvex/channel_copy.h"
#include "auvex/sf_modulators.h"

namespace test_sf_modulators {

using sf_modulators::SourceValue;

TEST(SfModulators, SourcesGiveTheirCurvesValues)
{
    ChannelCopy ch;
    ch.controllers[1] = 64;
    ch.controllers[10] = 0;
    ch.controllers[20] = 127;
    ch.bend = -8192;
    ch.bendRange = 1270;
    struct Case {
        uint16_t source;
        int32_t velocity;
        double value;
    };
    const Case cases[] = {
        {0x0502, 127, 0.0},         // velocity, negative concave: full is no attenuation
        {0x0502, 64, 0.12401},      // 119 cB of 960
        {0x0502, 0, 1.0},
        {0x0102, 0, 1.0},           // velocity, negative linear
        {0x0102, 64, 0.5},
        {0x0081, 0, 0.5},           // CC 1 at 64, linear
        {0x028A, 0, -1.0},          // CC 10 at 0, bipolar
        {0x0C81, 0, 1.0},           // CC 1 at 64 through the switch
        {0x0E8A, 0, -1.0},          // CC 10 at 0, bipolar switch
        {0x0894, 0, 1.0},           // CC 20 at 127, convex
        {0x020E, 0, -1.0},          // the pitch wheel at its lowest
        {0x0010, 0, 0.1},           // the bend sensitivity: 12.7 of 127 semitones
        {0x0003, 0, 0.0},           // key 0
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SourceValue(c.source, ch, 0, c.velocity, 0.0), c.value, 1e-4) << std::hex << c.source;
    // No controller: what the caller asks for (0 as a source, 1 as an
    // amount source).
    EXPECT_EQ(SourceValue(0, ch, 60, 100, 1.0), 1.0);
}

TEST(SfModulators, OnlyEvaluableModulatorsJoinAList)
{
    struct Case {
        uint16_t source, destination, amountSource, transform;
        bool usable;
    };
    const Case cases[] = {
        {0x0081, 8, 0, 0, true},
        {0x0081, 8, 0, 2, true},       // absolute value
        {0x0081, 8, 0, 1, false},      // no such transform
        {0x0081, 0x8002, 0, 0, false}, // linked to another modulator
        {0x0087, 53, 0, 0, false},     // the sample number is not a sound parameter
        {0x00A0, 8, 0, 0, false},      // CC 32, an LSB
        {0x0006, 8, 0, 0, false},      // no general source 6
        {0x1081, 8, 0, 0, false},      // no curve type 4
        {0x0081, 8, 0x0086, 0, false}, // data entry as the amount source
    };
    for (const Case& c : cases)
        EXPECT_EQ(sf_modulators::IsUsable(c.source, c.destination, c.amountSource, c.transform), c.usable)
            << std::hex << c.source << " " << c.destination;
}

TEST(SfModulators, TheInstrumentSupersedesDefaultsAndThePresetAdds)
{
    ModulatorList instrument;
    sf_modulators::Supersede(instrument, ZoneModulator{0x0587, 48, 0, 0, 480});   // CC 7: half the default
    sf_modulators::Supersede(instrument, ZoneModulator{0x0082, 8, 0, 0, -3000});  // breath to cut-off
    ModulatorList preset;
    sf_modulators::AddRelative(preset, ZoneModulator{0x0587, 48, 0, 0, 100});
    sf_modulators::AddRelative(preset, ZoneModulator{0x0081, 5, 0, 0, 20});
    const ModulatorList list = sf_modulators::Compose(instrument, preset);
    EXPECT_EQ(list.count, 12);
    ChannelCopy ch;
    ch.controllers[7] = 0;
    ch.controllers[2] = 127;
    ch.controllers[1] = 64;
    double sums[sf_modulators::kTargets];
    sf_modulators::Sum(list, ch, 60, 127, sums);
    EXPECT_NEAR(sums[48], 580.0, 1e-6);
    EXPECT_NEAR(sums[8], -3000.0 * 127.0 / 128.0, 1e-6);
    EXPECT_NEAR(sums[5], 10.0, 1e-6);
    EXPECT_NEAR(sums[6], 25.0, 1e-6);
    EXPECT_TRUE(sf_modulators::ReadsController(list, 2));
    EXPECT_FALSE(sf_modulators::ReadsController(list, 4));
}

}  // namespace test_sf_modulators
