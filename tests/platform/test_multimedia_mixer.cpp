// The audio mixer on the sound cards' simple mixers.
#include "win32/mmsystem.h"

#include <gtest/gtest.h>

namespace multimedia_mixer_test {

TEST(MultimediaMixer, BadHandlesAndArgumentsAreRefused)
{
    // With no skip in this test, these refusals must hold with and without a sound card, so bad
    // arguments are reported ahead of a missing driver.
    EXPECT_EQ(mixerOpen(nullptr, 0, 0, 0, 0), MMRESULT(MMSYSERR_INVALPARAM));
    EXPECT_EQ(mixerClose(nullptr), MMRESULT(MMSYSERR_INVALHANDLE));
    MIXERLINEA line{};
    // The size is filled in so that the made-up handle is what gets refused, not the structure.
    line.cbStruct = sizeof line;
    EXPECT_EQ(mixerGetLineInfoA(reinterpret_cast<HMIXEROBJ>(0x1234), &line, MIXER_OBJECTF_HMIXER),
              MMRESULT(MMSYSERR_INVALHANDLE));
    EXPECT_EQ(mixerGetLineInfoA(nullptr, nullptr, 0), MMRESULT(MMSYSERR_INVALPARAM));
    MIXERCONTROLDETAILS details{};
    EXPECT_EQ(mixerGetControlDetailsA(nullptr, &details, 0), MMRESULT(MMSYSERR_INVALPARAM));
}

TEST(MultimediaMixer, WithoutASoundCardThereIsNoDriver)
{
    if (mixerGetNumDevs() != 0)
        GTEST_SKIP() << "this machine has a sound card";
    // A non-null start value lets the check below prove that a failed open clears the handle.
    HMIXER mixer = reinterpret_cast<HMIXER>(0x1);
    EXPECT_EQ(mixerOpen(&mixer, 0, 0, 0, 0), MMRESULT(MMSYSERR_NODRIVER));
    EXPECT_EQ(mixer, nullptr);
    MIXERLINEA line{};
    line.cbStruct = sizeof line;
    line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
    // MIXER_OBJECTF_MIXER makes the object argument a device index, so nullptr here means device
    // 0, not a missing handle.
    EXPECT_EQ(mixerGetLineInfoA(nullptr, &line, MIXER_OBJECTF_MIXER | MIXER_GETLINEINFOF_COMPONENTTYPE),
              MMRESULT(MMSYSERR_NODRIVER));
}

TEST(MultimediaMixer, EachCardHasSpeakersAndARecordingInput)
{
    if (mixerGetNumDevs() == 0)
        GTEST_SKIP() << "no sound card";
    HMIXER mixer = nullptr;
    ASSERT_EQ(mixerOpen(&mixer, 0, 0, 0, 0), MMRESULT(MMSYSERR_NOERROR));
    MIXERLINEA line{};
    line.cbStruct = sizeof line;
    line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
    EXPECT_EQ(mixerGetLineInfoA(reinterpret_cast<HMIXEROBJ>(mixer), &line,
                                MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE),
              MMRESULT(MMSYSERR_NOERROR));
    // Destinations count from zero, so the recording input is expected as the second one.
    EXPECT_EQ(line.dwDestination, 1u);
    HMIXER beyond = nullptr;
    // Valid device ids end at the count minus one, so the count itself is the first bad id: with
    // one card, id 1.
    EXPECT_EQ(mixerOpen(&beyond, mixerGetNumDevs(), 0, 0, 0), MMRESULT(MMSYSERR_BADDEVICEID));
    EXPECT_EQ(mixerClose(mixer), MMRESULT(MMSYSERR_NOERROR));
}

}  // namespace multimedia_mixer_test
