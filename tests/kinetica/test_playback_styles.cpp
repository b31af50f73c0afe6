#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kinetica/fake_sx_host.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/run/interpretation_run.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/settings/playback_styles.h"
#include "win32/winuser.h"

namespace test_playback_styles {

namespace kn = kinetica;

const uint32_t kStyleTag = kn::Tag4('O', 3, 'k', 'n');
const uint32_t kSwingTag = kn::Tag4('o', 't', '3', '6');

std::vector<uint8_t> StoredRecord()
{
    return fake_sx_host::GetRecord(kStyleTag, fake_sx_host::OtherKey(1, 0));
}

void PutRecord(const kn::PlaybackStyleRecord& record)
{
    fake_sx_host::PutRecord(kStyleTag, fake_sx_host::OtherKey(1, 0),
                            std::vector<uint8_t>(record.bytes, record.bytes + sizeof record.bytes));
}

kn::PlaybackStyleRecord RecordOf(const std::vector<uint8_t>& bytes)
{
    kn::PlaybackStyleRecord record;
    std::memcpy(record.bytes, bytes.data(), bytes.size() < sizeof record.bytes ? bytes.size() : sizeof record.bytes);
    return record;
}

int32_t g_loads = 0;
bool CountLoad()
{
    ++g_loads;
    return true;
}

class PlaybackStyles : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake_sx_host::Reset(1, 2);
        kn::State().style = kn::PlaybackStyleRecord{};
        StvSetAsyncKeyState(VK_ESCAPE, FALSE);
        g_loads = 0;
    }
    void TearDown() override { kn::SetPassHook(kn::Pass::LoadScore, nullptr); }
};

TEST_F(PlaybackStyles, TheBuiltInStylesCarryTheirValues)
{
    struct Case {
        int16_t style;
        uint32_t options;
        int16_t feel, accents, rubato, fourth, styleWord, swing, mood;
    };
    const Case cases[] = {
        {2, 0x4F9882FC, 45, 25, 10, 60, 2, 0, 5},   {5, 0x0A8580F8, 25, 70, 5, 60, 5, -1, 15},
        {7, 0x6F9880FC, 25, 25, 5, 50, 18, 0, 5},   {13, 0x0A8A80F8, 50, 50, 5, 60, 13, 768, 8},
        {15, 0, 0, 0, 0, 0, 0, 0, 0},               {18, 0x2F9880FC, 25, 25, 5, 60, 18, 0, 5},
        {19, 0x8A8280FC, 10, 80, 3, 70, 19, -1, 3},
    };
    for (const Case& c : cases) {
        const kn::PlaybackStyleRecord r = kn::StylePreset(c.style);
        EXPECT_EQ(r.Options(), c.options) << c.style;
        EXPECT_EQ(r.RhythmicFeel(), c.feel) << c.style;
        EXPECT_EQ(r.RhythmicAccents(), c.accents) << c.style;
        EXPECT_EQ(r.Rubato(), c.rubato) << c.style;
        EXPECT_EQ(r.FourthValue(), c.fourth) << c.style;
        EXPECT_EQ(r.Style(), c.styleWord) << c.style;
        EXPECT_EQ(r.Swing(), c.swing) << c.style;
        EXPECT_EQ(r.Mood(), c.mood) << c.style;
        EXPECT_EQ(r.Word(18), 0) << c.style;
        EXPECT_EQ(r.Word(30), c.style == 7 ? 15 : 0) << c.style;
        EXPECT_EQ(r.Word(34), c.style == 7 ? 1 : 0) << c.style;
    }
}

TEST_F(PlaybackStyles, ADocumentWithoutARecordGetsTheStandardRecordInEitherMode)
{
    for (int32_t mode : {0, 1}) {
        fake_sx_host::Reset(1, 2);
        EXPECT_TRUE(kn::SelectPlaybackStyle(mode)) << mode;
        const std::vector<uint8_t> stored = StoredRecord();
        ASSERT_EQ(stored.size(), 36u) << mode;
        const kn::PlaybackStyleRecord standard = kn::StylePreset(kn::kStyleStandard);
        EXPECT_EQ(std::memcmp(stored.data(), standard.bytes, 36), 0) << mode;
        EXPECT_EQ(kn::CurrentStyle().Style(), 18) << mode;
        EXPECT_EQ(kn::CurrentStyle().Options(), 0x2F9880FCu) << mode;
        EXPECT_EQ(fake_sx_host::CountLog("create"), 1) << mode;
    }
}

TEST_F(PlaybackStyles, ARecordNamingOnlyItsStyleIsAppliedWithThePresetInBothModes)
{
    for (int32_t mode : {0, 1}) {
        fake_sx_host::PutStyleRecord(10, 0);
        EXPECT_TRUE(kn::SelectPlaybackStyle(mode)) << mode;
        const kn::PlaybackStyleRecord& r = kn::CurrentStyle();
        EXPECT_EQ(r.Options(), 0x2F9282FCu) << mode;
        EXPECT_EQ(r.RhythmicFeel(), 45) << mode;
        EXPECT_EQ(r.Rubato(), 4) << mode;
        EXPECT_EQ(r.Swing(), 0) << mode;
        EXPECT_EQ(r.Style(), 10) << mode;
        // Selecting never rewrites the document's record.
        EXPECT_EQ(RecordOf(StoredRecord()).Options(), 0u) << mode;
    }
}

TEST_F(PlaybackStyles, ACustomRecordKeepsItsValuesAndInModeOneAnswersThatItCarriesThem)
{
    kn::PlaybackStyleRecord custom;
    custom.SetOptions(0x00001234);
    custom.SetRhythmicFeel(33);
    custom.SetMood(41);
    custom.SetSwing(1280);
    custom.SetStyle(kn::kStyleCustom);
    PutRecord(custom);
    EXPECT_TRUE(kn::SelectPlaybackStyle(0));
    EXPECT_EQ(std::memcmp(kn::CurrentStyle().bytes, custom.bytes, 36), 0);
    kn::State().style = kn::PlaybackStyleRecord{};
    EXPECT_FALSE(kn::SelectPlaybackStyle(1));
    EXPECT_EQ(std::memcmp(kn::CurrentStyle().bytes, custom.bytes, 36), 0);
    EXPECT_EQ(fake_sx_host::CountLog("create"), 0);
}

TEST_F(PlaybackStyles, StylesZeroAndOnePlayTheStandardPreset)
{
    for (int16_t style : {int16_t(0), int16_t(1)}) {
        for (int32_t mode : {0, 1}) {
            fake_sx_host::PutStyleRecord(style, 0);
            EXPECT_TRUE(kn::SelectPlaybackStyle(mode));
            EXPECT_EQ(kn::CurrentStyle().Style(), 18) << style << ":" << mode;
            EXPECT_EQ(kn::StoredStyleNumber(), style) << style << ":" << mode;
        }
    }
}

TEST_F(PlaybackStyles, AStoredStyleOutsideThePresetTablePlaysTheStandardStyle)
{
    for (int16_t style : {int16_t(20), int16_t(255), int16_t(-3), int16_t(32767)}) {
        fake_sx_host::PutStyleRecord(style, 0);
        EXPECT_TRUE(kn::SelectPlaybackStyle(0)) << style;
        EXPECT_EQ(kn::CurrentStyle().Style(), 18) << style;
        EXPECT_EQ(kn::CurrentStyle().Options(), 0x2F9880FCu) << style;
        EXPECT_EQ(kn::StylePreset(style).Style(), 18) << style;
    }
}

TEST_F(PlaybackStyles, StyleFifteenLoadsTheEmptyPresetAndTheRunInterpretsNothing)
{
    kn::SetPassHook(kn::Pass::LoadScore, CountLoad);
    fake_sx_host::PutStyleRecord(15, 0);
    EXPECT_TRUE(kn::ApplyCurrentStyle());
    EXPECT_EQ(kn::CurrentStyle().Style(), 0);
    EXPECT_EQ(kn::CurrentStyle().Options(), 0u);
    EXPECT_EQ(g_loads, 0);
    EXPECT_EQ(fake_sx_host::CountLog("dialog:"), 0);

    fake_sx_host::PutStyleRecord(18, 0);
    EXPECT_TRUE(kn::ApplyCurrentStyle());
    EXPECT_EQ(g_loads, 1);
}

TEST_F(PlaybackStyles, CustomSettingsEqualToAPresetAreStoredAsThatStyle)
{
    kn::PlaybackStyleRecord rock = kn::StylePreset(6);
    rock.SetStyle(kn::kStyleCustom);
    ASSERT_TRUE(kn::StoreCustomStyle(rock));
    std::vector<uint8_t> stored = StoredRecord();
    ASSERT_EQ(stored.size(), 36u);
    for (int32_t offset = 20; offset < 36; offset += 2) {
        EXPECT_EQ(RecordOf(stored).Word(offset), int16_t(0x8000)) << offset;
    }
    EXPECT_EQ(RecordOf(stored).Style(), 9);
    EXPECT_TRUE(kn::AdoptMatchingPreset(rock));
    EXPECT_EQ(rock.Style(), 6);
    EXPECT_EQ(RecordOf(StoredRecord()).Style(), 6);

    // One percent off any preset stays custom.
    kn::PlaybackStyleRecord own = kn::StylePreset(6);
    own.SetRhythmicFeel(11);
    own.SetStyle(kn::kStyleCustom);
    ASSERT_TRUE(kn::StoreCustomStyle(own));
    EXPECT_FALSE(kn::AdoptMatchingPreset(own));
    EXPECT_EQ(RecordOf(StoredRecord()).Style(), 9);
}

TEST_F(PlaybackStyles, CustomJazzSettingsSwingADocumentWithoutSwingOnly)
{
    auto documentSwing = [] {
        const std::vector<uint8_t> r = fake_sx_host::GetRecord(kSwingTag, fake_sx_host::OtherKey(-2, 0));
        int16_t word = 0;
        if (r.size() >= 2) {
            std::memcpy(&word, r.data(), 2);
        }
        return word;
    };
    kn::PlaybackStyleRecord jazz = kn::StylePreset(kn::kStyleJazz);
    jazz.SetStyle(kn::kStyleCustom);
    ASSERT_TRUE(kn::StoreCustomStyle(jazz));
    ASSERT_TRUE(kn::AdoptMatchingPreset(jazz));
    EXPECT_TRUE(kn::SettleAdoptedStyleSwing(jazz));
    EXPECT_EQ(documentSwing(), 1024);

    std::vector<uint8_t> light(12, 0);
    const int16_t v = 768;
    std::memcpy(light.data(), &v, 2);
    fake_sx_host::PutRecord(kSwingTag, fake_sx_host::OtherKey(-2, 0), light);
    EXPECT_FALSE(kn::SettleAdoptedStyleSwing(jazz));
    EXPECT_EQ(documentSwing(), 768);

    fake_sx_host::PutRecord(kSwingTag, fake_sx_host::OtherKey(-2, 0), std::vector<uint8_t>(12, 0));
    EXPECT_FALSE(kn::SettleAdoptedStyleSwing(kn::StylePreset(6)));
    EXPECT_EQ(documentSwing(), 0);
}

TEST_F(PlaybackStyles, AFailedStoreIsReported)
{
    fake_sx_host::Get().failingSaves.push_back(kStyleTag);
    kn::PlaybackStyleRecord record = kn::StylePreset(4);
    EXPECT_FALSE(kn::StoreCustomStyle(record));
}

TEST_F(PlaybackStyles, TheStyleListPositionOfAStyle)
{
    const int16_t cases[][2] = {{1, 1}, {0, 1}, {18, 2}, {4, 3}, {13, 16}, {9, 17}, {7, 1}, {15, 1}, {25, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(kn::StyleListPosition(c[0]), c[1]) << c[0];
    }
    kn::State().style = kn::StylePreset(19);
    EXPECT_EQ(kn::StyleListPosition(-1), 7);
    EXPECT_EQ(kn::StyleAtListPosition(0), 1);
    EXPECT_EQ(kn::StyleAtListPosition(16), 9);
}

TEST_F(PlaybackStyles, ARunWritesTheStyleSwingAsTheDocumentsAndKeepsItForMinusOne)
{
    fake_sx_host::PutStyleRecord(13, 0);  // Samba: light swing
    EXPECT_TRUE(kn::ApplyCurrentStyle());
    std::vector<uint8_t> swing = fake_sx_host::GetRecord(kSwingTag, fake_sx_host::OtherKey(-2, 0));
    ASSERT_EQ(swing.size(), 12u);
    int16_t word = 0;
    std::memcpy(&word, swing.data(), 2);
    EXPECT_EQ(word, 768);

    // Jazz leaves the document's swing to the document.
    std::vector<uint8_t> heavy(12, 0);
    const int16_t v = 1280;
    std::memcpy(heavy.data(), &v, 2);
    fake_sx_host::PutRecord(kSwingTag, fake_sx_host::OtherKey(-2, 0), heavy);
    fake_sx_host::PutStyleRecord(5, 0);
    EXPECT_TRUE(kn::ApplyCurrentStyle());
    swing = fake_sx_host::GetRecord(kSwingTag, fake_sx_host::OtherKey(-2, 0));
    std::memcpy(&word, swing.data(), 2);
    EXPECT_EQ(word, 1280);
    EXPECT_EQ(kn::CurrentStyle().Swing(), 1280) << "the run took the document's swing";
}

}  // namespace test_playback_styles
