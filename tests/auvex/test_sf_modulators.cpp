// The modulators' sources and curves, the default set and how a zone's
// list is composed from the instrument's and the preset's modulators.
#include <algorithm>
#include <vector>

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
        {0x000A, 0, 0.5},           // key 0's polyphonic pressure, 64
        {0x007F, 0, 0.0},           // the link source, fed by no modulator
    };
    ch.keyPressure[0] = 64;
    ch.keyPressure[1] = 127;
    for (const Case& c : cases)
        EXPECT_NEAR(SourceValue(c.source, ch, 0, c.velocity, 0.0), c.value, 1e-4) << std::hex << c.source;
    // Each key reads its own pressure.
    EXPECT_NEAR(SourceValue(0x000A, ch, 1, 0, 0.0), 127.0 / 128.0, 1e-9);
    EXPECT_EQ(SourceValue(0x000A, ch, 2, 0, 0.0), 0.0);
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
        {0x0081, 0x8002, 0, 0, true},  // linked to another modulator
        {0x007F, 8, 0, 0, true},       // fed by linked modulators
        {0x0081, 8, 0x007F, 0, false}, // the link as the amount source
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

// Linked modulators: a modulator whose destination names another of its
// zone adds its output, over the span of an amount, to that one's link
// source; the fed modulator then scales and sends the sum.
TEST(SfModulators, LinkedModulatorsFeedTheSourceOfTheModulatorTheyName)
{
    ChannelCopy ch;
    ch.controllers[1] = 64;   // 0.5 as a linear source
    ch.controllers[2] = 127;  // 127/128
    double sums[sf_modulators::kTargets];
    struct Case {
        const char* what;
        std::vector<SfModulator> zone;
        double cutoff;  // generator 8's sum
    };
    const Case cases[] = {
        {"one feed: half the span of CC 1 at 64, times 1000",
         {{0x007F, 8, 1000, 0, 0}, {0x0081, 0x8000, 16384, 0, 0}}, 1000.0 * 0.5 * 0.5},
        {"two feeds add", {{0x0081, 0x8002, 16384, 0, 0}, {0x0082, 0x8002, 8192, 0, 0}, {0x007F, 8, 1000, 0, 0}},
         1000.0 * (0.25 + 0.25 * 127.0 / 128.0)},
        {"the sum of the feeds is held to the source's range",
         {{0x0082, 0x8002, 32767, 0, 0}, {0x0082, 0x8002, 32767, 0x0082, 0}, {0x007F, 8, 1000, 0, 0}}, 1000.0},
        {"a chain of two links", {{0x0081, 0x8001, 32767, 0, 0}, {0x007F, 0x8002, 16384, 0, 0}, {0x007F, 8, 1000, 0, 0}},
         1000.0 * 0.5 * (32767.0 / 32768.0) * 0.5},
        {"a link to a modulator with another source feeds nothing", {{0x0081, 0x8001, 16384, 0, 0}, {0x0082, 8, 100, 0, 0}},
         100.0 * 127.0 / 128.0},
        {"a link past the zone's modulators feeds nothing", {{0x0081, 0x8005, 16384, 0, 0}, {0x007F, 8, 1000, 0, 0}}, 0.0},
        {"a loop of links feeds nothing", {{0x007F, 0x8001, 32767, 0, 0}, {0x007F, 0x8000, 32767, 0, 0}}, 0.0},
        {"a modulator linked to itself feeds nothing", {{0x0081, 0x8000, 16384, 0, 0}}, 0.0},
    };
    for (const Case& c : cases) {
        const ModulatorList zone = sf_modulators::FromStoredZone(c.zone.data(), int32_t(c.zone.size()));
        ModulatorList none;
        sf_modulators::Sum(sf_modulators::Compose(zone, none), ch, 60, 127, sums);
        EXPECT_NEAR(sums[8], c.cutoff, 1e-6) << c.what;
        // Nothing else moves but vibrato, which the default CC 1 deepens.
        for (int32_t g = 0; g < sf_modulators::kTargets; ++g) {
            if (g != 8 && g != 6) {
                EXPECT_EQ(sums[g], 0.0) << c.what << ": generator " << g;
            }
        }
    }
}

// The links keep pointing at the modulator they name when the zone's list
// is merged into the defaults, a global zone's list or the instrument's.
TEST(SfModulators, LinksFollowTheirModulatorsThroughTheLevels)
{
    ChannelCopy ch;
    ch.controllers[1] = 64;
    ch.controllers[2] = 127;
    double sums[sf_modulators::kTargets];
    // The instrument's global zone has a fed modulator and its feed; the
    // local zone supersedes the fed one (twice the amount) and adds a feed
    // of its own to it.
    const SfModulator global[] = {{0x0081, 0x8001, 16384, 0, 0}, {0x007F, 8, 1000, 0, 0}};
    const SfModulator local[] = {{0x007F, 8, 2000, 0, 0}, {0x0082, 0x8000, 8192, 0, 0}};
    ModulatorList instrument = sf_modulators::FromStoredZone(global, 2);
    sf_modulators::MergeList(instrument, sf_modulators::FromStoredZone(local, 2), false);
    // The preset adds to the fed modulator's amount and feeds it too.
    const SfModulator preset[] = {{0x007F, 8, 1000, 0, 0}, {0x0081, 0x8000, 16384, 0, 0}};
    const ModulatorList list = sf_modulators::Compose(instrument, sf_modulators::FromStoredZone(preset, 2));
    sf_modulators::Sum(list, ch, 60, 127, sums);
    // The preset's amount adds to the fed modulator's (2000 + 1000); the
    // instrument's CC 1 feed, the preset's CC 1 feed (a link of its own
    // zone) and the local CC 2 feed all reach it.
    const double fed = std::min(1.0, 0.25 + 0.25 + 0.25 * 127.0 / 128.0);
    EXPECT_NEAR(sums[8], 3000.0 * fed, 1e-6);
}

}  // namespace test_sf_modulators
