// Audio clip records: attachments saved, moved and walked in the current
// part, counts over staves and the listed ones, the clip data record and its
// free keys, and the clip colours.
#include <gtest/gtest.h>

#include <cstring>

#include "../records/records_fixture.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/instused.h"
#include "velmar/text/audio_clip_records.h"
#include "support/packed_value.h"

namespace audio_clip_records_test {

// The reserved partner of the score's instrument list.
constexpr uint16_t kAudioClipTestListedStaves = 65400;

// Saving with 0x8000 as the incident adds a new one, so repeated calls for one measure pile up
// instead of overwriting. Save returns the incident number, and a negative result means failure.
AudioClipAssign AudioClipAt(int16_t staff, int16_t measure, int32_t position)
{
    AudioClipAssign clip;
    clip.position = position;
    clip.pass = 1;
    clip.clipDataKey = 0x00010002;
    EXPECT_GE(clip.Save(staff, measure, int16_t(0x8000)), 0);
    return clip;
}

void AudioClipListStaff(int16_t staff)
{
    INSTUSED slot;
    slot.inst = staff;
    OTHERBLOCK halves[2];
    // One slot fills two record blocks, so it is split and stored as two incidents. The first half
    // must be created first, as their order is what joins them again.
    std::memcpy(static_cast<void*>(halves), &slot, sizeof halves);
    CreateOtherRecord(kInstUsedTag, kAudioClipTestListedStaves, &halves[0]);
    CreateOtherRecord(kInstUsedTag, kAudioClipTestListedStaves, &halves[1]);
}

}  // namespace audio_clip_records_test

using namespace audio_clip_records_test;

class AudioClipRecords : public records_fixture::HookedDocumentTest {};

TEST_F(AudioClipRecords, ANewAttachmentSavedWithoutAKeyGetsANewIncident)
{
    AudioClipAssign clip;
    EXPECT_EQ(clip.staff, -1);
    EXPECT_EQ(clip.measure, -1);
    EXPECT_EQ(clip.incident, -2);
    EXPECT_EQ(clip.position, 0);
    clip.staff = 3;
    clip.measure = 10;
    clip.position = 512;
    // Without arguments Save takes staff and measure from the fields. The first clip in a measure
    // gets incident 0, and the explicit call below adds incident 1 beside it.
    EXPECT_EQ(clip.Save(), 0);
    EXPECT_EQ(clip.Save(3, 10, int16_t(0x8000)), 1);
    EXPECT_EQ(CountDetailIncidents(kAudioClipAssignTag, 3, 10), 2);
    AudioClipAssign loaded;
    ASSERT_TRUE(loaded.Load(3, 10, 0));
    EXPECT_EQ(loaded.position, 512);
    EXPECT_FALSE(loaded.Load(3, 11, 0));
}

TEST_F(AudioClipRecords, MovingAClipToAnotherMeasureDeletesTheOldIncident)
{
    AudioClipAt(3, 10, 100);
    AudioClipAssign clip;
    ASSERT_TRUE(clip.Load(3, 10, 0));
    // Changes the object in memory; the stored record stays in measure 10 until Save.
    clip.SetMeasPos(MeasPos(12, 256));
    MeasPos at;
    clip.GetMeasPos(&at);
    EXPECT_EQ(at.measure, 12);
    EXPECT_EQ(PackedValue(at.position), 256);
    // The new measure has no clip yet, so the clip becomes incident 0 there, and the old record is
    // removed in the same call.
    EXPECT_EQ(clip.Save(), 0);
    EXPECT_FALSE(DetailRecordExists(kAudioClipAssignTag, 3, 10, 0));
    AudioClipAssign moved;
    ASSERT_TRUE(moved.Load(3, 12, 0));
    EXPECT_EQ(moved.position, 256);
    // Saving where it stands writes in place and deletes nothing.
    moved.position = 300;
    EXPECT_EQ(moved.Save(), 0);
    EXPECT_EQ(CountDetailIncidents(kAudioClipAssignTag, 3, 12), 1);
    ASSERT_TRUE(moved.Load(3, 12, 0));
    EXPECT_EQ(moved.position, 300);
}

TEST_F(AudioClipRecords, WalksAndCountsGoOverTheAttachmentsInKeyOrder)
{
    AudioClipAt(2, 5, 0);
    AudioClipAt(2, 7, 0);
    AudioClipAt(4, 1, 0);
    // Measure 0 and incident -1 lie before the first key. Each call moves them on to the clip it
    // found, so they must be passed back unchanged.
    int16_t measure = 0, incident = -1;
    ASSERT_TRUE(NextAudioClipAssignOfStaff(2, &measure, &incident));
    EXPECT_EQ(measure, 5);
    ASSERT_TRUE(NextAudioClipAssignOfStaff(2, &measure, &incident));
    EXPECT_EQ(measure, 7);
    EXPECT_FALSE(NextAudioClipAssignOfStaff(2, &measure, &incident));
    int16_t staff = 0;
    measure = 0;
    incident = -1;
    int32_t all = 0;
    while (NextAudioClipAssign(&staff, &measure, &incident))
        ++all;
    EXPECT_EQ(all, 3);
    // Staff 0 counts over all staves and limit 0 means no limit, while limit 1 stops at the first
    // clip. With listedOnly the counts are 0 because no staff is listed yet.
    struct Case {
        int16_t staff;
        int32_t limit;
        bool listedOnly;
        int32_t count;
    } const cases[] = {
        {0, 0, false, 3}, {0, 1, false, 1}, {2, 0, false, 2}, {4, 0, false, 1},
        {2, 0, true, 0},  {0, 0, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountAudioClipAssigns(c.staff, c.limit, c.listedOnly), c.count)
            << c.staff << " " << c.limit << " " << c.listedOnly;
    AudioClipListStaff(2);
    EXPECT_EQ(CountAudioClipAssigns(2, 0, true), 2);
    // Staff 4 has a clip but is not listed, so 2 of the 3 are counted.
    EXPECT_EQ(CountAudioClipAssigns(0, 0, true), 2);
    // For counting, staff 0 means all staves, but here it deletes nothing: the total stays 3.
    DeleteAudioClipAssignsOfStaff(0);
    EXPECT_EQ(CountAudioClipAssigns(0, 0, false), 3);
    DeleteAudioClipAssignsOfStaff(2);
    EXPECT_EQ(CountAudioClipAssigns(0, 0, false), 1);
}

TEST_F(AudioClipRecords, ClipDataKeepsItsFourIncidentsAndGivesALength)
{
    const uint32_t key = FindFreeAudioClipDataKey();
    EXPECT_EQ(key, 1u);
    AudioClipData data;
    data.data.fileRef = 9;
    // A spare byte is set so that the comparison also shows that bytes without a use survive the
    // round trip.
    data.data.spare2[3] = 0x5A;
    data.data.start = 1000;
    data.data.end = 45100;
    data.data.rate = 44100;
    ASSERT_TRUE(data.Save(key));
    // Key 1 is in use once a record is saved under it, so the search moves on to 2.
    EXPECT_EQ(FindFreeAudioClipDataKey(), 2u);
    AudioClipData loaded;
    loaded.Clear();
    ASSERT_TRUE(loaded.Load(key));
    EXPECT_EQ(std::memcmp(&loaded.data, &data.data, sizeof data.data), 0);
    // 45100 - 1000 = 44100 samples at 44100 per second last 1000 ms.
    EXPECT_EQ(loaded.GetLengthMs(), 1000);
    loaded.data.rate = 0;
    // A rate of 0 must not be divided by; the result is the same as for 44100.
    EXPECT_EQ(loaded.GetLengthMs(), 1000);
    loaded.data.rate = 3;
    loaded.data.start = 0;
    loaded.data.end = 2;
    // 2 x 1000 / 3 = 666.67 is rounded up to 667, not cut to 666.
    EXPECT_EQ(loaded.GetLengthMs(), 667);
    DeleteAudioClipData(key, 3);
    AudioClipData partial;
    // With part of the record deleted, Load reports failure instead of passing off incomplete data
    // as a clip.
    EXPECT_FALSE(partial.Load(key));
}

TEST(AudioClipColours, TheFillTheHalfWayColourAndBlack)
{
    EXPECT_EQ(GetAudioClipColor(0), COLORREF(0x00BFD7DA));
    const COLORREF half = GetAudioClipColor(1);
    // The low byte is halved: 0xDA is 218, which gives 109.
    EXPECT_EQ(half & 0xFF, 0xDAu / 2);
    EXPECT_EQ(GetAudioClipColor(2), COLORREF(0));
    // An index below the known ones gives black, just as index 2 does.
    EXPECT_EQ(GetAudioClipColor(-1), COLORREF(0));
}
