/*
 * Checks how a run's working values are derived from a preference set, a playback style and the
 * document's option records, and how the run's services hand them on. ComputeWorkingSettings is
 * called with a preference set and returns its result, so two tests need nothing else. The others
 * first fill the global state or the fake host's records, then call DeriveWorkingSettings and read
 * the results from the globals or the services. The harmonics test is the exception: it calls an
 * installed pass hook directly after changing the style.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kinetica/fake_sx_host.h"
#include "kinetica/model_building.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/run/interpretation_run.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/settings/playback_styles.h"
#include "kinetica/settings/preference_sets.h"
#include "kinetica/settings/working_settings.h"

namespace test_working_settings {

namespace kn = kinetica;

// One word of a document-option record 'ot' + two characters.
void PutOptionWord(char a, char b, int32_t word, int16_t value)
{
    const uint32_t tag = kn::Tag4('o', 't', a, b);
    // The stored record is read first so that words set earlier survive. It is then brought to 12
    // bytes, with zeros for what is missing, so `word` must lie between 0 and 5. Word 4, for
    // example, occupies bytes 8 and 9.
    std::vector<uint8_t> record = fake_sx_host::GetRecord(tag, fake_sx_host::OtherKey(-2, 0));
    record.resize(12);
    std::memcpy(record.data() + 2 * word, &value, 2);
    fake_sx_host::PutRecord(tag, fake_sx_host::OtherKey(-2, 0), record);
}

class WorkingSettings : public ::testing::Test {
protected:
    // The inputs are globals that outlive a test, so each test starts from an empty fake host,
    // default preferences and the standard style. Tests then set just the inputs that they are
    // about.
    void SetUp() override
    {
        fake_sx_host::Reset(1, 2);
        kn::RunSet() = kn::PrefSet{};
        kn::State().style = kn::StylePreset(kn::kStyleStandard);
        kn::State().preferences = kn::RunPreferences{};
        kn::State().engineOnlyHost = false;
        kn::Model().graceLead = 0;
        kn::Model().runFlags = 0;
    }
    void TearDown() override
    {
        kn::State().engineOnlyHost = false;
        kn::Model().runFlags = 0;
        kn::Model().graceLead = 0;
    }
};

TEST_F(WorkingSettings, PitchBendSpansFollowTheBendRange)
{
    struct Case {
        int16_t range;
        int32_t perHalfTone, span115, span65, span46, span21, half;
    };
    // The expected values fit 8191 divided by the range, rounded down: 12 gives 682, and 682 times
    // 11.5 is 7843. The spans 65, 46 and 21 stop at 8191, as range 1 shows, but span 115 goes on
    // to 94196. Ranges of 0 and below give 1 per half tone instead of a division by zero.
    const Case cases[] = {
        {12, 682, 7843, 4433, 3137, 1432, 341},
        {1, 8191, 94196, 8191, 8191, 8191, 4095},
        {2, 4095, 47092, 8191, 8191, 8191, 2047},
        {0, 1, 11, 6, 4, 2, 0},
        {-4, 1, 11, 6, 4, 2, 0},
    };
    for (const Case& c : cases) {
        kn::PrefSettings prefs;
        prefs.pitchBendRange = c.range;
        const kn::WorkingSettings w = kn::ComputeWorkingSettings(prefs);
        EXPECT_EQ(w.bendPerHalfTone, c.perHalfTone) << c.range;
        EXPECT_EQ(w.bendSpan115, c.span115) << c.range;
        EXPECT_EQ(w.bendSpan65, c.span65) << c.range;
        EXPECT_EQ(w.bendSpan46, c.span46) << c.range;
        EXPECT_EQ(w.bendSpan21, c.span21) << c.range;
        EXPECT_EQ(w.bendHalf, c.half) << c.range;
    }
}

TEST_F(WorkingSettings, SpeedsFermataAndEmphasisComeFromThePreferenceSet)
{
    kn::PrefSettings prefs;  // 1300 trill, 1200 tremolo, 160 fermata, 40 and 50 emphasis
    kn::WorkingSettings w = kn::ComputeWorkingSettings(prefs);
    // Speeds and emphasis come out at six tenths of the preference: 1300 gives 780, 1200 gives
    // 720, and 40 and 50 give 24 and 30. The fermata's 160 is divided by ten.
    EXPECT_EQ(w.trillNotesPerMinute, 780);
    EXPECT_EQ(w.trillNotesPerMinuteSlow, 639);
    EXPECT_EQ(w.tremoloNotesPerMinute, 720);
    EXPECT_EQ(w.fermataMinTenths, 16);
    EXPECT_EQ(w.autoExpressionLevel, 24);
    EXPECT_EQ(w.hairpinPairLevel, 30);

    // The division by ten drops the remainder, so 25 gives 2, and the result is never below 1: 9
    // and 0 would give 0, and -30 would give -3.
    const int16_t fermatas[][2] = {{5, 1}, {0, 1}, {9, 1}, {10, 1}, {25, 2}, {-30, 1}};
    for (const auto& f : fermatas) {
        prefs.fermataMinDuration = f[0];
        EXPECT_EQ(kn::ComputeWorkingSettings(prefs).fermataMinTenths, f[1]) << f[0];
    }
}

TEST_F(WorkingSettings, AStyleSwingOfMinusOneTakesTheDocumentsAndOthersStay)
{
    PutOptionWord('3', '6', 0, 1280);
    // Only -1 hands the choice to the document, whose record holds 1280. A swing of 0 is a real
    // setting and has to stay 0.
    const int16_t cases[][2] = {{-1, 1280}, {0, 0}, {768, 768}};
    for (const auto& c : cases) {
        kn::State().style.SetSwing(c[0]);
        kn::DeriveWorkingSettings();
        EXPECT_EQ(kn::CurrentStyle().Swing(), c[1]) << c[0];
        EXPECT_EQ(kn::RunSwing(), c[1]) << c[0];
    }
}

TEST_F(WorkingSettings, TheGraceLeadAndItsRunFlagComeFromThePlaybackOptions)
{
    PutOptionWord('2', '7', 4, 96);
    PutOptionWord('4', '4', 4, 1);
    kn::DeriveWorkingSettings();
    EXPECT_EQ(kn::Model().graceLead, 96);
    EXPECT_EQ(kn::Model().runFlags & kn::kRunFlagAllGracesLead, kn::kRunFlagAllGracesLead);

    // The second derivation starts with the flag still set from the first. It must clear the bit
    // and not merely leave it unset.
    PutOptionWord('4', '4', 4, 0);
    kn::DeriveWorkingSettings();
    EXPECT_EQ(kn::Model().runFlags & kn::kRunFlagAllGracesLead, 0);
}

TEST_F(WorkingSettings, AnEngineOnlyHostNeverShowsMessagesDuringTheRun)
{
    // The first derivation is the control: the bit is clear with default preferences, so its
    // appearance afterwards comes from engineOnlyHost alone.
    kn::DeriveWorkingSettings();
    EXPECT_EQ(kn::State().preferences.listOptions & kn::kNeverShowMessages, 0u);
    kn::State().engineOnlyHost = true;
    kn::DeriveWorkingSettings();
    EXPECT_NE(kn::State().preferences.listOptions & kn::kNeverShowMessages, 0u);
}

TEST_F(WorkingSettings, TheServicesTakeTheStyleThePreferenceSetAndTheWorkingValues)
{
    kn::State().style = kn::StylePreset(11);  // Viennese Waltz
    kn::RunSet().settings.startStopMode = 3;
    // Values that differ from the defaults show that the services read this set: 100 becomes 60
    // and 1000 becomes 600. The hairpin level and the tremolo speed are left alone and keep 30 and
    // 720.
    kn::RunSet().settings.autoExpressionEmphasis = 100;
    kn::RunSet().settings.trillMinSpeed = 1000;
    kn::RunSet().settings.optionBits = 0;
    kn::DeriveWorkingSettings();
    const kn::CurveSettings curves = kn::RunCurveSettings();
    EXPECT_EQ(curves.rhythmicFeel, 55);
    EXPECT_EQ(curves.mood, 10);
    EXPECT_EQ(curves.swing, 0);
    EXPECT_TRUE(curves.viennaWaltzFeel);
    EXPECT_EQ(curves.startStopMode, 3);
    EXPECT_EQ(curves.autoExpressionLevel, 60);
    EXPECT_EQ(curves.hairpinPairLevel, 30);
    kn::OrnamentSpeeds speeds = kn::RunOrnamentSpeeds();
    EXPECT_EQ(speeds.trillSpeed, 600);
    EXPECT_EQ(speeds.tremoloSpeed, 720);
    EXPECT_FALSE(speeds.humanise);
    EXPECT_EQ(kn::RunStyleOptions(), 0x3F9282FCu);

    // Style and option bits are both switched and derived again, so the waltz feel must go away
    // and the humanising must appear; neither may keep its value from the first derivation.
    kn::State().style = kn::StylePreset(18);
    kn::RunSet().settings.optionBits = kn::kPrefHumaniseRolls;
    kn::DeriveWorkingSettings();
    EXPECT_FALSE(kn::RunCurveSettings().viennaWaltzFeel);
    EXPECT_TRUE(kn::RunOrnamentSpeeds().humanise);
}

TEST_F(WorkingSettings, TheHarmonicsPassOfARunFollowsTheStyleInEffect)
{
    // The hook exists once the services are installed, so this comes before the lookup. The last
    // line of the test takes the hook out again, so that later tests don't run it.
    kn::InstallRunServices();
    const kn::PassHook harmonics = kn::GetPassHook(kn::Pass::StringHarmonics);
    ASSERT_NE(harmonics, nullptr);
    const struct {
        int16_t style;
        int16_t keyOffset;
    } cases[] = {{18, 12}, {6, 0}};  // Standard plays harmonics as they sound, Rock as written
    for (const auto& c : cases) {
        model_building::ModelBuilder build(1, 1);
        build.Cell(1, 1).staff.instrumentBits = 'S';  // a harp
        const int32_t note = build.Note(1, 0, 4096, 55);
        kn::Model().notes.items[size_t(note)].articulationCodes[0] = 76;
        // The style changes between the passes with no new derivation or installation, so the hook
        // has to read the style when it is called. The same note is then raised by 12 half tones
        // under style 18 and by none under style 6.
        kn::State().style = kn::StylePreset(c.style);
        EXPECT_TRUE(harmonics());
        EXPECT_EQ(kn::Model().notes.items[size_t(note)].keyOffset, c.keyOffset) << c.style;
    }
    kn::SetPassHook(kn::Pass::StringHarmonics, nullptr);
}

}  // namespace test_working_settings
