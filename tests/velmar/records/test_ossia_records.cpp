// The records of an ossia: bounds, header and music, their accessors and
// their storage by ossia id and incident.
#include <gtest/gtest.h>

#include "records_fixture.h"
#include "velmar/db/record_access.h"
#include "velmar/records/ossia_records.h"

namespace ossia_records_test {

namespace {

// Tests that save and load records need the document this fixture sets up. The value tests use
// plain TEST because they touch only objects in memory.
class OssiaRecords : public records_fixture::HookedDocumentTest {};

}  // namespace

TEST(OssiaHeaderValues, TimeSignatureRoundTripsItsCompositeBits)
{
    struct Case {
        bool top;
        bool bottom;
        uint16_t flagBits;
    };
    const Case cases[] = {{false, false, 0}, {true, false, 0x400}, {false, true, 0x200}, {true, true, 0x600}};
    for (const Case& c : cases) {
        OssiaHeader header;
        // The barline bits are filled beforehand to show that SetTimeSig leaves them alone: with
        // both composite bits the flag becomes 0x00F0 | 0x0600 = 0x06F0.
        header.flag = 0x00F0;
        TIMESIG value;
        value.Set(3, 512, c.top, c.bottom);
        header.SetTimeSig(value);
        EXPECT_EQ(header.beats, 3);
        EXPECT_EQ(header.divBeat, 512);
        EXPECT_EQ(header.flag, uint16_t(0x00F0 | c.flagBits));
        const TIMESIG back = header.GetTimeSig();
        EXPECT_EQ(back.beats, 3);
        EXPECT_EQ(back.beatDuration, 512);
        EXPECT_EQ(back.IsCompositeTop(), c.top);
        EXPECT_EQ(back.IsCompositeBottom(), c.bottom);
    }
}

TEST(OssiaHeaderValues, StoringASimpleTimeSignatureClearsBothCompositeBits)
{
    OssiaHeader header;
    // Both composite bits start set, so the setter has to clear as well as set: 0x0610 becomes
    // 0x0010.
    header.flag = 0x0600 | 0x0010;
    TIMESIG simple;
    simple.Set(2, 1024, false, false);
    header.SetTimeSig(simple);
    EXPECT_EQ(header.flag, 0x0010);
}

TEST(OssiaHeaderValues, BarlineKindLivesInBitsFourToSeven)
{
    OssiaHeader header;
    // The kind is read in place, not shifted down: 0x0F5F gives 0x0050. Setting replaces that one
    // hex digit, so 0x1234 contributes only 0x30.
    header.flag = 0x0F5F;
    EXPECT_EQ(header.GetBarline(), 0x0050);
    header.SetBarline(0x60);
    EXPECT_EQ(header.flag, 0x0F6F);
    header.SetBarline(0x1234);  // only bits 4-7 are taken
    EXPECT_EQ(header.flag, 0x0F3F);
}

TEST(OssiaHeaderValues, OlderBarlineCodesAreUpgraded)
{
    struct Case {
        uint16_t flag;
        uint16_t upgraded;
    };
    // Bit 0x0800 marks an older code and is cleared by the upgrade, so 0x0E80 becomes 0x0640. A
    // word without that bit is left alone, which makes a second upgrade harmless.
    const Case cases[] = {
        {0x0800 | 0x00, 0x0010}, {0x0800 | 0x40, 0x0010}, {0x0800 | 0x20, 0x0020}, {0x0800 | 0x60, 0x0020},
        {0x0800 | 0x80, 0x0040}, {0x0800 | 0xA0, 0x0050}, {0x0800 | 0xE0, 0x0050},
        {0x0800 | 0x0600 | 0x80, 0x0640},  // other bits stay
        {0x0060, 0x0060},                  // already current: untouched
    };
    for (const Case& c : cases) {
        OssiaHeader header;
        header.flag = c.flag;
        header.UpgradeBarline();
        EXPECT_EQ(header.flag, c.upgraded) << std::hex << c.flag;
    }
}

TEST(OssiaMusicValues, PositioningAndEffectivePercent)
{
    OssiaMusic music;
    // Bits 5 to 7, which hold the positioning, are the only clear ones in the low byte. Storing 5
    // adds 5 << 5 = 0xA0 and gives 0xFFBF; 9 is binary 1001 and keeps only its low three bits, 1.
    music.flag = 0xFF1F;
    EXPECT_EQ(music.GetPositioning(), 0);
    music.SetPositioning(kOssiaPositionLikeMeasure);
    EXPECT_EQ(music.GetPositioning(), 5);
    EXPECT_EQ(music.flag, 0xFFBF);
    music.SetPositioning(9);  // three bits only
    EXPECT_EQ(music.GetPositioning(), 1);
    EXPECT_EQ(music.flag & 0xFF1F, 0xFF1F);

    const struct {
        int16_t percent;
        int16_t effective;
    } cases[] = {{0, 100}, {100, 100}, {75, 75}, {150, 150}};
    for (const auto& c : cases) {
        music.percent = c.percent;
        EXPECT_EQ(music.GetEffectivePercent(), c.effective);
    }
}

TEST(OssiaBoundsValues, SwapReversesEachField)
{
    OssiaBounds bounds;
    bounds.topAdd = 0x01020304;
    // The four-byte fields turn around whole: -2 is 0xFFFFFFFE and becomes 0xFEFFFFFF. The casts
    // to unsigned let the results be compared as bit patterns.
    bounds.leftAdd = -2;
    bounds.rightAdd = 0x0102;
    bounds.centerPull = 0x00FF;
    SwapOssiaBounds(&bounds);
    EXPECT_EQ(uint32_t(bounds.topAdd), 0x04030201u);
    EXPECT_EQ(uint32_t(bounds.leftAdd), 0xFEFFFFFFu);
    EXPECT_EQ(bounds.rightAdd, 0x0201);
    EXPECT_EQ(uint16_t(bounds.centerPull), 0xFF00);
    SwapOssiaBounds(nullptr);  // no crash
}

TEST_F(OssiaRecords, RecordsAreStoredPerOssiaAndStaffIncident)
{
    OssiaMusic music;
    music.percent = 80;
    music.qinst = 2;
    music.qmeasure = 9;
    // Appending answers the new incident, counted from 0 within the ossia id. The same object is
    // saved twice, so incident 1 differs only in qinst.
    EXPECT_EQ(music.Save(5, kAppendIncident), 0);
    music.qinst = 3;
    EXPECT_EQ(music.Save(5, kAppendIncident), 1);

    OssiaBounds bounds;
    // This value does not fit in 16 bits, so the load further down proves that topAdd keeps its
    // full width in storage.
    bounds.topAdd = -100000;
    bounds.centerPull = 12;
    EXPECT_EQ(bounds.Save(5, 0), 0);

    OssiaMusic loaded;
    ASSERT_TRUE(loaded.Load(5, 1));
    EXPECT_EQ(loaded.qinst, 3);
    EXPECT_EQ(loaded.qmeasure, 9);
    EXPECT_EQ(loaded.percent, 80);
    // A failed load overwrites the record, here the values of incident 1 read just before, so a
    // caller cannot count on keeping old contents.
    EXPECT_FALSE(loaded.Load(5, 2));
    EXPECT_EQ(loaded.qinst, 0) << "an absent incident leaves a zeroed record";
    EXPECT_FALSE(OssiaMusic::Exists(6));

    OssiaBounds loadedBounds;
    ASSERT_TRUE(loadedBounds.Load(5, 0));
    EXPECT_EQ(loadedBounds.topAdd, -100000);
    EXPECT_EQ(loadedBounds.centerPull, 12);
    EXPECT_EQ(OssiaBounds::CompareWithParts(5, 0), kLinkStateNothingToCompare) << "shared kind";
}

}  // namespace ossia_records_test
