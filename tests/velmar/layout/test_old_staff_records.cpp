// Staff records and styles of the older layouts: the 72-byte staff record and
// 132-byte style, the oldest 36-byte record and 96-byte style, laying an
// older style over an older staff, and byte order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "layout_document.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/old_staff_spec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/records/text_block.h"
#include "velmar/layout/staff_style_assign.h"
#include "support/packed_value.h"

namespace old_staff_records_test {

namespace {

// The staff and style numbers differ, so a key that was moved to the style can be told from one
// that still names the staff.
constexpr int16_t kStaff = 3;
constexpr uint16_t kStyle = 4;

// Repeat dot positions are two signed bytes packed in one word, the upper dot in the high byte.
// 0xFDFB gives 0xFD here, which is -3.
int8_t UpperDotOf(uint16_t steps)
{
    return int8_t(steps >> 8);
}

// The low byte is read as signed as well: 0xFDFB gives 0xFB, which is -5.
int8_t LowerDotOf(uint16_t steps)
{
    return int8_t(steps & 0xFF);
}

class OldStaffRecords : public LayoutDocument {
protected:
    // The first 36 bytes of a staff record as the oldest layout stored them.
    static void StoreOldest(int16_t staff, const StaffRecord& record)
    {
        // Only the leading 36 bytes are handed over, three incidences of 12 bytes, so fields of
        // the record beyond them don't reach the store.
        SaveOtherArrayData(kStaffRecordTag, uint16_t(staff), 0, &record, 36, true);
    }
    // The size is worked out from the number of 12-byte incidences, so it comes in steps of 12: 72
    // is six of them, 84 seven and 132 eleven. A missing record counts as 0 if it has no
    // incidences.
    static int32_t StoredBytes(uint16_t tag, uint16_t cmper)
    {
        return int32_t(CountOtherIncidents(tag, cmper)) * 12;
    }
    // A 144-byte buffer in the oldest style layout.
    static void StoreOldestStyle(uint16_t id, const StaffRecord& staffPart, uint32_t masks, uint16_t flags,
                                 const char* name, int32_t bytes = 96)
    {
        // The staff part fills bytes 0 to 35, the two masks share the four bytes at 36, the flags
        // lie at 46 and the name takes 48 to 95. Bytes 40 to 45 and all from 96 on stay zero.
        uint8_t raw[144] = {};
        std::memcpy(raw, &staffPart, 36);
        std::memcpy(raw + 36, &masks, 4);
        std::memcpy(raw + 46, &flags, 2);
        // A name of 48 characters or more fills its space with no terminating null, which the test
        // of the cut name relies on. Shorter names are padded with zeros.
        std::strncpy(reinterpret_cast<char*>(raw + 48), name, 48);
        SaveOtherArrayData(kStaffStyleRecordTag, id, 0, raw, bytes, true);
    }
    // An assignment takes two incidences: the style number opens the first and the range opens the
    // second. Assignment n therefore starts at incidence 2n, and the range has to fit in 12 bytes.
    // A failed ASSERT leaves only this helper, not the test that called it.
    static void Assign(int16_t staff, int16_t n, uint16_t style, const MeasRange& range)
    {
        uint8_t stored[24] = {};
        std::memcpy(stored, &style, sizeof style);
        std::memcpy(stored + 12, &range, sizeof range);
        ASSERT_TRUE(SaveOtherRecords(kStaffStyleAssignTag, uint16_t(staff), int16_t(2 * n), 2, stored));
    }
};

// ---- The 72-byte staff record ----

TEST_F(OldStaffRecords, StaffRecordIsReadAndWrittenAsSeventyTwoBytes)
{
    OldStaffSpec spec;
    spec.record.clefWord = 7;
    spec.record.tabMetrics[5] = 99;
    // A current record in the way: saving leaves only six incidences.
    ASSERT_TRUE(StaffSpec().record.Save(kStaff));
    // Seven incidences have to be there first. Otherwise the 72 bytes counted below would not show
    // that saving removes a surplus incidence as well as overwriting the first six.
    ASSERT_EQ(StoredBytes(kStaffRecordTag, kStaff), 84);
    ASSERT_TRUE(spec.SaveStaff(kStaff));
    EXPECT_EQ(StoredBytes(kStaffRecordTag, kStaff), 72);

    OldStaffSpec loaded;
    ASSERT_TRUE(loaded.LoadStaff(kStaff));
    EXPECT_EQ(loaded.record.clefWord, 7);
    EXPECT_EQ(loaded.record.tabMetrics[5], 99);
    // Loading a staff also points its lookup keys at the staff itself; a style laid on later may
    // redirect them.
    EXPECT_EQ(loaded.staffId, kStaff);
    EXPECT_EQ(loaded.noteShapeKey.id, kStaff);
    EXPECT_EQ(loaded.abbrevNamePosKey.tag, kStaffAbbrevNamePosTag);

    OldStaffSpec missing;
    missing.record.clefWord = 9;
    // A failed load doesn't leave the caller's values in place. The 9 is gone, and the 5 in
    // lineWordHigh shows that the record was reset to its defaults and not to zeros.
    EXPECT_FALSE(missing.LoadRaw(kStaff + 1));
    EXPECT_EQ(missing.record.clefWord, 0);
    EXPECT_EQ(missing.record.lineWordHigh, 5);
}

// The older record has no flagsD and no such reserved words, so the copy must leave those of the
// target as they are. Callers that want defaults there have to set them separately. The ids, keys
// and count of applied styles travel with the record.
TEST_F(OldStaffRecords, CopyingToTheCurrentLayoutKeepsFlagWordD)
{
    OldStaffSpec old;
    old.record.flagsB = 0x1234;
    old.staffId = 8;
    old.percussionKey = {kStylePercussionTag, 2};
    old.stylesApplied = 1;
    StaffSpec current;
    current.record.flagsD = 0x0003;
    current.record.reserved[4] = 0x55;
    old.CopyToStaffSpec(current);
    EXPECT_EQ(current.record.flagsB, 0x1234);
    EXPECT_EQ(current.record.flagsD, 0x0003);
    EXPECT_EQ(current.record.reserved[4], 0x55);
    EXPECT_EQ(current.staffId, 8);
    EXPECT_EQ(current.percussionKey.id, 2);
    EXPECT_EQ(current.stylesApplied, 1);

    OldStaffSpec back;
    back.CopyFromStaffSpec(current);
    // The whole record is compared, so a field dropped in either direction shows up unless it
    // holds the same value in a fresh record.
    EXPECT_EQ(std::memcmp(&back.record, &old.record, sizeof old.record), 0);
    EXPECT_EQ(back.percussionKey.tag, kStylePercussionTag);
}

TEST_F(OldStaffRecords, UpgradedNotationWordMovesTheOptionsAndTakesFlagWordDDefaults)
{
    OldStaffSpec old;
    old.record.notationWord = 0x0F31;
    StaffAttrMask info;
    old.GetNotationInfo(&info);
    StaffSpec current;
    old.CopyToStaffSpec(current);
    // The notation info is set after the copy so that the converted options are what remains in
    // the record. Within 0x1F00 the old word holds 0x0F00 and the new one 0x1B00: bit 10 is
    // cleared and bit 12 set, so the word can't simply be carried over. FlagsD gets 0x001F
    // although the older record has nothing to supply it.
    current.SetNotationInfo(info);
    EXPECT_EQ(current.record.notationWord & 0x1F00, 0x1B00);
    EXPECT_EQ(current.record.flagsD, 0x001F);
}

TEST_F(OldStaffRecords, NonStaffSlotDefaultsClearTheOlderHideFlag)
{
    OldStaffSpec spec;
    spec.record.flagsB = 0x0004;
    spec.record.flagsC = 0xC000;
    // A slot kind other than 0 changes selected bits of the record in hand: 0x0004 goes out of
    // flagsB while 0x0438 is set there, and the 0xC000 the caller put in flagsC survives.
    spec.SetDefaultsForSlotKind(1);
    EXPECT_EQ(spec.record.flagsB & 0x0004, 0);
    EXPECT_EQ(spec.record.flagsB & 0x0438, 0x0438);
    EXPECT_EQ(spec.record.flagsC & 0xC000, 0xC000);
    EXPECT_NE(spec.record.flagsA & 0x0002, 0);
    // The custom lines are bits 7 and 19 of the mask.
    EXPECT_EQ(spec.ToStaffSpec().GetCustomLineMask(), 0x80080u);

    // Kind 0 is a full reset: the record equals a new one byte for byte, whatever the call before
    // left in it.
    spec.SetDefaultsForSlotKind(0);
    const OldStaffRecord defaults;
    EXPECT_EQ(std::memcmp(&spec.record, &defaults, sizeof spec.record), 0);
}

TEST_F(OldStaffRecords, PlaceholderStaffIsSavedInTheOlderLayout)
{
    OldStaffSpec spec;
    // The call stores the record itself, so no save follows, and the one read back comes from the
    // document.
    ASSERT_TRUE(spec.InitPlaceholderStaff());
    EXPECT_EQ(StoredBytes(kStaffRecordTag, kPlaceholderStaffId), 72);
    const OldStaffSpec stored(kPlaceholderStaffId);
    EXPECT_EQ(stored.ToStaffSpec().CountStaffLines(), 1);
    EXPECT_EQ(stored.ToStaffSpec().GetStemMode(), 2);
}

TEST_F(OldStaffRecords, DeletingAnOlderRecordTakesItsNames)
{
    OldStaffSpec spec;
    // The record holds only the id of the name's text block, so the text has to exist before the
    // staff is saved. Id 0 would mean that no text was made and the later check would prove
    // nothing.
    spec.record.fullNameId = CreateStaffNameText("Oboe", true);
    ASSERT_NE(spec.record.fullNameId, 0);
    ASSERT_TRUE(spec.SaveStaff(kStaff));
    EXPECT_TRUE(DeleteOldStaffRecord(kStaff));
    EXPECT_FALSE(StaffExists(kStaff));
    EXPECT_FALSE(TextBlockExists(spec.record.fullNameId));
    EXPECT_FALSE(DeleteOldStaffRecord(kPlaceholderStaffId));
}

TEST_F(OldStaffRecords, StylesAssignedAtAPointAreLaidOnInTheOlderLayout)
{
    OldStaffSpec staff;
    // This bit has to be in the stored record. A staff without it is taken to have no assignments,
    // and its valid range is then the whole score.
    staff.record.flagsA = 0x1000;  // has assignments
    ASSERT_TRUE(staff.SaveStaff(kStaff));
    OldStaffSpec style;
    style.ResetAsStaffStyle();
    // Bit 0x0040 of maskA lets the clef word through when the style is laid on; without it the 4
    // below would not reach the staff.
    style.style.maskA = 0x0040;
    style.record.clefWord = 4;
    ASSERT_TRUE(style.SaveStaffStyle(kStyle));
    Assign(kStaff, 0, kStyle, MeasRange{MeasPos(3, 0), MeasPos(5, kEndOfMeasure)});

    // Building from a staff, a measure and a position loads the staff and lays on the styles in
    // force there. Measure 4 lies in 3 to 5, so the clef is 4, and the valid range is that of the
    // assignment.
    const OldStaffSpec inside(kStaff, 4, 0);
    EXPECT_EQ(inside.record.clefWord & 0xFF, 4);
    EXPECT_EQ(inside.stylesApplied, 1);
    EXPECT_EQ(inside.validRange, (MeasRange{MeasPos(3, 0), MeasPos(5, kEndOfMeasure)}));
    const OldStaffSpec before(kStaff, 2, 0);
    EXPECT_EQ(before.record.clefWord & 0xFF, 0);
    // The range also ends where the result would change: the style begins at measure 3, so the
    // plain staff holds only to the end of measure 2.
    EXPECT_EQ(before.validRange.end, MeasPos(2, kEndOfMeasure));

    OldStaffSpec moving(kStaff, 2, 0);
    // Measure 4 is past the end of the range held, so the update has to work the staff out again
    // and picks up the style.
    EXPECT_TRUE(moving.UpdateAtPoint(4, 0));
    EXPECT_EQ(moving.record.clefWord & 0xFF, 4);
}

// Point (0, 0) names no place in the score. With assignments present, a range over the whole score
// is cleared and a partial one is kept. All three calls answer true, so the answer doesn't tell
// whether the range was changed.
TEST_F(OldStaffRecords, UpdatingToTheNullPointClearsOnlyAWholeScoreOrZeroRange)
{
    OldStaffSpec spec;
    spec.record.flagsA = 0x1000;
    const MeasRange whole{MeasPos(1, 0), MeasPos(kLastMeasure, kEndOfMeasure)};
    const MeasRange part{MeasPos(3, 0), MeasPos(4, 0)};
    spec.validRange = whole;
    EXPECT_TRUE(spec.UpdateAtPoint(0, 0));
    EXPECT_EQ(spec.validRange, MeasRange{});
    spec.validRange = part;
    EXPECT_TRUE(spec.UpdateAtPoint(0, 0));
    EXPECT_EQ(spec.validRange, part);
    // Without assignments the range is the whole score.
    spec.record.flagsA = 0;
    EXPECT_TRUE(spec.UpdateAtPoint(0, 0));
    EXPECT_EQ(spec.validRange, whole);
}

// ---- The oldest 36-byte record ----

TEST_F(OldStaffRecords, OldestRecordTakesItsTablatureOffsetFromTheHighByte)
{
    // The offset is the high byte taken as signed, times 256: 0x02 gives 512, 0xFF is -1 and gives
    // -256, and 0x80 is -128 and gives -32768. The low byte plays no part on a staff that isn't
    // tablature, so 0x0040 gives 0.
    const struct {
        uint16_t word2;
        int32_t offset;
    } cases[] = {{0x0200, 512}, {0xFF00, -256}, {0x0040, 0}, {0x8000, -32768}};
    for (const auto& c : cases) {
        StaffRecord oldest;
        oldest.tabBytes = c.word2;
        StoreOldest(kStaff, oldest);
        StaffSpec spec;
        // The upgrade reads the old record, converts it and saves the result over it in the
        // current layout, 84 bytes. Each case must therefore store a 36-byte record afresh.
        spec.UpgradeFromOldestRecord(kStaff);
        const StaffSpec stored(kStaff);
        EXPECT_EQ(stored.record.tabOffset, c.offset) << std::hex << c.word2;
        EXPECT_EQ(stored.record.tabBytes, 0);
        EXPECT_EQ(stored.record.fretInstId, 0);
        EXPECT_EQ(stored.record.flagsC, 0x241F);
        EXPECT_EQ(stored.record.lineSpacing, 1536);
        EXPECT_EQ(StoredBytes(kStaffRecordTag, kStaff), 84);
    }
}

TEST_F(OldStaffRecords, OldestCustomStaffMovesItsRepeatDotsToTheMiddleLines)
{
    const struct {
        int32_t first;
        int32_t last;
        int8_t upper;
        int8_t lower;
    } cases[] = {{9, 13, 1, -1}, {11, 15, -3, -5}, {11, 12, -1, -3}, {11, 11, 1, -1}, {0, 26, -3, -5}};
    for (const auto& c : cases) {
        StaffSpec spec;
        uint32_t mask = 0;
        for (int32_t p = c.first; p <= c.last; ++p)
            mask |= 1u << p;
        spec.SetCustomLineMask(mask);
        // With -1 the record already in hand is converted, not one from the document; the line
        // mask set just above would otherwise have no effect.
        spec.UpgradeFromOldestRecord(-1);
        EXPECT_EQ(UpperDotOf(spec.record.repeatDotSteps), c.upper) << c.first << ".." << c.last;
        EXPECT_EQ(LowerDotOf(spec.record.repeatDotSteps), c.lower) << c.first << ".." << c.last;
    }
    StaffSpec standard;
    // The zero makes sure that 0xFDFB, steps -3 and -5, is written by the upgrade and isn't just
    // the value of a new record.
    standard.record.repeatDotSteps = 0;
    standard.UpgradeFromOldestRecord(-1);
    EXPECT_EQ(standard.record.repeatDotSteps, 0xFDFB);
}

TEST_F(OldStaffRecords, OldestTablatureStaffNamesAOneStringInstrumentOfItsPitch)
{
    // The first word of this option decides bit 0x0800 of flagsC on a converted tablature staff:
    // set for 1, clear for 0. It is read at each upgrade, so it has to be stored before the call.
    int16_t option20[6] = {1, 0, 0, 0, 0, 0};
    ASSERT_TRUE(SaveOtherRecord(20, 0xFFFE, 0, option20));
    StaffRecord oldest;
    oldest.flagsA = 0x0200;
    // On a tablature staff the low byte is the pitch of the staff's single string. 64 is E4, which
    // also becomes the instrument's name.
    oldest.tabBytes = 64;
    StoreOldest(kStaff, oldest);
    StoreOldest(kStaff + 1, oldest);

    OldStaffSpec first;
    first.UpgradeFromOldestRecord(kStaff);
    EXPECT_EQ(StoredBytes(kStaffRecordTag, kStaff), 72);
    const OldStaffSpec stored(kStaff);
    ASSERT_NE(stored.record.fretInstId, 0);
    const FretInstrument instrument(stored.record.fretInstId);
    EXPECT_EQ(instrument.rec.noOfStrings, 1);
    EXPECT_EQ(instrument.rec.noOfFrets, 20);
    EXPECT_EQ(instrument.GetStringPitch(1), 64);
    EXPECT_STREQ(instrument.rec.name, "E4");
    // The plain staff converted earlier gets 0x241F, which contains all five of these bits;
    // tablature has to come out without them.
    EXPECT_EQ(stored.record.flagsC & (0x0010 | 0x0002 | 0x0008 | 0x2000 | 0x0001), 0);
    EXPECT_NE(stored.record.flagsC & 0x0800, 0);

    // The second staff of that pitch finds the same instrument.
    option20[0] = 0;
    ASSERT_TRUE(SaveOtherRecord(20, 0xFFFE, 0, option20));
    OldStaffSpec second;
    second.UpgradeFromOldestRecord(kStaff + 1);
    const OldStaffSpec other(kStaff + 1);
    // Instruments are matched by what they hold, so staves of equal pitch share one id and don't
    // add a copy each. The changed option affects the staff's flags only.
    EXPECT_EQ(other.record.fretInstId, stored.record.fretInstId);
    EXPECT_EQ(other.record.flagsC & 0x0800, 0);
}

// A missing record isn't refused: zeros are converted and saved. The clef word 5 in hand is
// dropped, and lineWordHigh is 0, not the default 5 that a failed LoadRaw leaves. Values the
// conversion itself supplies, such as the spacing 1536, are still filled in.
TEST_F(OldStaffRecords, MissingOldestRecordIsConvertedFromZeros)
{
    StaffSpec spec;
    spec.record.clefWord = 5;
    spec.UpgradeFromOldestRecord(kStaff);
    const StaffSpec stored(kStaff);
    EXPECT_EQ(stored.record.clefWord, 0);
    EXPECT_EQ(stored.record.lineWordHigh, 0);
    EXPECT_EQ(stored.record.lineSpacing, 1536);
    EXPECT_EQ(stored.record.repeatDotSteps, 0xFDFB);
}

// ---- The oldest 96-byte style ----

TEST_F(OldStaffRecords, OldestStyleMasksFlagsAndNameMoveToTheirPlaces)
{
    StaffRecord staffPart;
    staffPart.clefWord = 3;
    // The low half of the 32-bit mask becomes maskA and the high half maskB, of which only the
    // bits in 0x1FFF are kept. All ones therefore give 0xFFFF and 0x1FFF, while maskC, which has
    // no source, is 0.
    StoreOldestStyle(kStyle, staffPart, 0xFFFFFFFFu, 0x0001, "Oldest style name");
    StaffStyleRecord style;
    ASSERT_TRUE(style.UpgradeFromOldest(kStyle));
    EXPECT_EQ(style.maskA, 0xFFFF);
    EXPECT_EQ(style.maskB, 0x1FFF);
    EXPECT_EQ(style.maskC, 0);
    EXPECT_EQ(style.styleFlags, 0x0001);
    char name[64] = {};
    style.GetStyleName(name, sizeof name);
    EXPECT_STREQ(name, "Oldest style name");
    EXPECT_EQ(style.record.clefWord, 3);
    // The staff part inside the style goes through the same conversion as a staff record, so it
    // ends with the same spacing and flags.
    EXPECT_EQ(style.record.lineSpacing, 1536);
    EXPECT_EQ(style.record.flagsC, 0x241F);
    EXPECT_EQ(style.record.flagsD, 0x001F);
}

TEST_F(OldStaffRecords, OldestStyleNameIsCutToFortySevenCharacters)
{
    // 48 characters leave no room for a null in the stored name. The upgrade keeps 47 and ends the
    // string; the reading buffer holds 64, so the cut isn't made there.
    const std::string longName(48, 'n');
    StoreOldestStyle(kStyle, StaffRecord(), 0, 0, longName.c_str());
    StaffStyleRecord style;
    ASSERT_TRUE(style.UpgradeFromOldest(kStyle));
    char name[64] = {};
    style.GetStyleName(name, sizeof name);
    EXPECT_EQ(std::string(name), std::string(47, 'n'));
}

TEST_F(OldStaffRecords, StyleMarkedAsConvertedIsLeftAlone)
{
    StaffStyleRecord current;
    current.maskA = 0x0040;
    current.record.lineSpacing = 1600;
    current.SetStyleName(std::string(47, 'x').append("7").c_str());
    ASSERT_TRUE(current.Save(kStyle));
    StaffStyleRecord style;
    // False means that nothing was converted, but the record has still been loaded: the new style
    // now holds the stored mask and spacing. A conversion would have put 1536 in place of 1600.
    EXPECT_FALSE(style.UpgradeFromOldest(kStyle));
    EXPECT_EQ(style.maskA, 0x0040);
    EXPECT_EQ(style.record.lineSpacing, 1600);

    OldStaffSpec older;
    older.ResetAsStaffStyle();
    older.style.maskA = 0x0040;
    older.SetStyleName(std::string(47, 'x').append("7").c_str());
    ASSERT_TRUE(older.SaveStaffStyle(kStyle + 1));
    OldStaffSpec read;
    // The older layout keeps to the same rule: the call answers false and leaves the stored style
    // in hand, unconverted.
    EXPECT_FALSE(read.UpgradeOldestStyle(kStyle + 1));
    EXPECT_EQ(PackedValue(read.style.maskA), 0x0040);
}

TEST_F(OldStaffRecords, OldestStyleInTheOlderLayoutTakesTheSameFields)
{
    StaffRecord staffPart;
    staffPart.flagsA = 0x0200;  // tablature
    // Both bytes count on tablature: the high byte 0x01 gives the offset 1 x 256 = 256, and the
    // low byte 0x40 gives the string's pitch, 64.
    staffPart.tabBytes = 0x0140;
    StoreOldestStyle(kStyle, staffPart, 0x80011234u, 0x0005, "Tab", 96);
    OldStaffSpec style;
    ASSERT_TRUE(style.UpgradeOldestStyle(kStyle));
    // 0x80011234 splits into 0x1234 and 0x8001; the top bit lies outside 0x1FFF and is dropped,
    // which leaves 0x0001.
    EXPECT_EQ(PackedValue(style.style.maskA), 0x1234);
    EXPECT_EQ(PackedValue(style.style.maskB), 0x0001);
    EXPECT_EQ(PackedValue(style.style.styleFlags), 0x0005);
    EXPECT_STREQ(style.style.name, "Tab");
    EXPECT_EQ(style.record.tabOffset, 256);
    EXPECT_NE(style.record.fretInstId, 0);
    EXPECT_EQ(FretInstrument(style.record.fretInstId).GetStringPitch(1), 0x40);
}

// ---- The 132-byte style ----

TEST_F(OldStaffRecords, LoadingDerivesTheStyleFlagsOnce)
{
    OldStaffSpec style;
    style.ResetAsStaffStyle();
    style.style.maskB = 0x1000;
    style.style.styleFlags = 0x0000;
    ASSERT_TRUE(style.SaveStaffStyle(kStyle));
    EXPECT_EQ(StoredBytes(kStaffStyleRecordTag, kStyle), 132);

    OldStaffSpec loaded;
    ASSERT_TRUE(loaded.LoadStaffStyle(kStyle));
    // The stored flags were 0, so the 0x0007 is worked out while loading. The caller sees it
    // without having saved anything.
    EXPECT_EQ(PackedValue(loaded.style.styleFlags), 0x0007);
    ASSERT_TRUE(loaded.SaveStaffStyle(kStyle));
    // The mask is emptied before the second save, so the next load meets flags that are already
    // set and no 0x1000 in maskB. The 0x0007 must come back unchanged.
    loaded.style.maskB = 0;
    ASSERT_TRUE(loaded.SaveStaffStyle(kStyle));
    OldStaffSpec again;
    ASSERT_TRUE(again.LoadStaffStyle(kStyle));
    EXPECT_EQ(PackedValue(again.style.styleFlags), 0x0007);

    // A shorter record (the oldest layout) is not an older style.
    StoreOldestStyle(kStyle + 1, StaffRecord(), 0, 0, "Oldest");
    OldStaffSpec wrong;
    // 96 bytes are eight incidences, not the eleven of this layout. Such a record has to go
    // through UpgradeOldestStyle instead.
    EXPECT_FALSE(wrong.LoadStaffStyle(kStyle + 1));
}

TEST_F(OldStaffRecords, CopyingAStyleToTheCurrentLayoutKeepsBothParts)
{
    OldStaffSpec old;
    old.ResetAsStaffStyle();
    old.style.maskA = 0x0080;
    old.style.maskC = 0x0020;
    old.record.lineSpacing = 2048;
    old.SetStyleName("Wide");
    StaffStyleRecord current;
    // As with a plain staff, the target's own flagsD has to outlast the copy, because the older
    // style can't supply it.
    current.record.flagsD = 0x0001;
    old.CopyToStaffSpec(current);
    EXPECT_EQ(current.maskA, 0x0080);
    EXPECT_EQ(current.maskC, 0x0020);
    EXPECT_EQ(current.record.lineSpacing, 2048);
    EXPECT_EQ(current.record.flagsD, 0x0001);
    EXPECT_STREQ(current.name, "Wide");
    OldStaffSpec back;
    back.CopyFromStaffStyle(current);
    EXPECT_EQ(PackedValue(back.style.maskC), 0x0020);
    EXPECT_STREQ(back.style.name, "Wide");
}

TEST_F(OldStaffRecords, FlagFourModesSetTheBitAndTheOverride)
{
    // Both bits start set, so a mode that clears one is visible. Mode 0 clears the flag and keeps
    // the override, mode 2 drops the override and leaves the flag alone, and modes 1 and 3 end
    // with both set.
    const struct {
        int16_t mode;
        uint16_t flagA;
        uint16_t maskC;
    } cases[] = {{0, 0x0000, 0x0020}, {1, 0x0004, 0x0020}, {2, 0x0004, 0x0000}, {3, 0x0004, 0x0020}};
    for (const auto& c : cases) {
        OldStaffSpec style;
        style.record.flagsA = 0x0004;
        style.style.maskC = 0x0020;
        style.SetFlag4Mode(c.mode);
        EXPECT_EQ(style.record.flagsA & 0x0004, c.flagA) << c.mode;
        EXPECT_EQ(style.style.maskC & 0x0020, c.maskC) << c.mode;
    }
}

TEST_F(OldStaffRecords, NotationInfoOfAStyleTravelsWithItsOverrideBit)
{
    OldStaffSpec style;
    StaffAttrMask info;
    info.kind = 3;
    style.SetNotationInfoOldLayoutEx(true, info);
    StaffAttrMask read;
    // The variable starts false and is true before the second read, so each expected answer has to
    // be written by the call and can't be left over.
    bool overridden = false;
    style.GetNotationInfoEx(&read, &overridden);
    EXPECT_TRUE(overridden);
    EXPECT_EQ(read.kind, 3);
    style.SetNotationInfoOldLayoutEx(false, info);
    style.GetNotationInfoEx(&read, &overridden);
    EXPECT_FALSE(overridden);
}

// ---- Laying an older style over an older staff ----

TEST_F(OldStaffRecords, StyleLineSpacingIsAppliedQuantised)
{
    // The applied spacing is a multiple of 128 and at least 128. 1500 becomes 12 x 128 = 1536;
    // 1600, halfway between 1536 and 1664, goes up to 1664; 0 and 50 both end at the minimum.
    const struct {
        int32_t spacing;
        int32_t applied;
    } cases[] = {{1500, 1536}, {1600, 1664}, {0, 128}, {50, 128}};
    for (const auto& c : cases) {
        OldStaffSpec style;
        style.ResetAsStaffStyle();
        style.style.maskA = 0x0080;
        style.record.lineSpacing = c.spacing;
        OldStaffSpec target;
        style.ApplyStaffStyle(kStyle, target, kStaffVersionWord);
        EXPECT_EQ(target.record.lineSpacing, c.applied) << c.spacing;
    }
}

TEST_F(OldStaffRecords, StyleWithoutMasksChangesNothing)
{
    OldStaffSpec style;
    style.ResetAsStaffStyle();
    // A pattern in every byte of the style's staff part makes any field that is copied without its
    // mask bit show in the comparison. The masks lie outside this part and stay as the reset left
    // them.
    std::memset(static_cast<void*>(&style.record), 0xA5, sizeof style.record);
    OldStaffSpec target;
    target.record.clefWord = 2;
    const OldStaffSpec before = target;
    style.ApplyStaffStyle(kStyle, target, kStaffVersionWord);
    EXPECT_EQ(std::memcmp(&target.record, &before.record, sizeof target.record), 0);
    EXPECT_EQ(target.noteShapeKey.tag, before.noteShapeKey.tag);
}

TEST_F(OldStaffRecords, OlderLayoutBitsFollowTheirOwnRules)
{
    OldStaffSpec style;
    style.ResetAsStaffStyle();
    style.style.maskB = 0x0100 | 0x1000;
    style.style.maskC = 0x0020;
    style.record.flagsB = 0x0004;
    style.record.flagsA = 0x0004;
    style.record.flagsC = 0xC000;  // hide mode 4 in the current layout's bits
    style.record.notationWord = 0x0F31;
    OldStaffSpec target;
    // Bits 13 and 14 belong to the target and the rest comes from the style: 0x6000 with 0x0F31
    // gives 0x6F31. Upgrading to the current layout would rearrange the options instead.
    target.record.notationWord = 0x6000;
    style.ApplyStaffStyle(kStyle, target, kStaffVersionWord);
    EXPECT_NE(target.record.flagsB & 0x0004, 0);
    EXPECT_NE(target.record.flagsA & 0x0004, 0);
    // The hide-mode bits are not the older layout's: they stay.
    EXPECT_EQ(target.record.flagsC & 0xC000, 0);
    // The older notation word is copied as it stands, bits 13-14 kept.
    EXPECT_EQ(target.record.notationWord, 0x6F31);
}

TEST_F(OldStaffRecords, MaskABit0800IsAppliedOnlyForOlderVersions)
{
    OldStaffSpec style;
    style.ResetAsStaffStyle();
    style.style.maskA = 0x0800;
    style.record.flagsB = 0x0800;
    OldStaffSpec current;
    // The version word is a limit: at 0x0E000220 the mask bit is ignored, and one lower, at
    // 0x0E00021F, it is applied. Passing the wrong version therefore changes the result silently.
    style.ApplyStaffStyle(kStyle, current, 0x0E000220);
    EXPECT_EQ(current.record.flagsB & 0x0800, 0);
    OldStaffSpec older;
    style.ApplyStaffStyle(kStyle, older, 0x0E00021F);
    EXPECT_NE(older.record.flagsB & 0x0800, 0);
}

TEST_F(OldStaffRecords, StyleNotationStyleRedirectsTheStaffKeys)
{
    OldStaffSpec style;
    style.ResetAsStaffStyle();
    style.style.maskA = 0x0004;
    style.style.maskB = 0x0400;
    style.record.flagsA = 0x2000;
    OldStaffSpec target(kStaff);
    // The style was not saved; its number is passed in because the redirected keys must name it.
    // Afterwards the percussion data is looked up under style 4, no longer under staff 3.
    style.ApplyStaffStyle(kStyle, target, kStaffVersionWord);
    EXPECT_EQ(target.GetNotationStyle(), kPercussionStyle);
    EXPECT_EQ(target.percussionKey.tag, kStylePercussionTag);
    EXPECT_EQ(target.percussionKey.id, kStyle);
    EXPECT_EQ(target.fullNamePosKey.tag, kStyleFullNamePosTag);
}

// ---- Byte order ----

TEST_F(OldStaffRecords, SwappingTwiceGivesTheRecordBack)
{
    OldStaffSpec style;
    style.ResetAsStaffStyle();
    style.record.flagsA = 0x1234;
    style.record.lineSpacing = 0x01020304;
    style.record.tabMetrics[5] = -2;
    style.style.maskB = 0x00FF;
    style.SetStyleName("Name");
    const OldStaffSpec original = style;
    // Each field is swapped by its own width, two bytes for 0x1234 and four for 0x01020304. The
    // name is a row of single characters and must not be touched.
    style.SwapStyleBytes();
    EXPECT_EQ(style.record.flagsA, 0x3412);
    EXPECT_EQ(style.record.lineSpacing, 0x04030201);
    EXPECT_EQ(PackedValue(style.style.maskB), 0xFF00);
    EXPECT_STREQ(style.style.name, "Name");
    style.SwapStyleBytes();
    EXPECT_EQ(std::memcmp(&style.record, &original.record, sizeof style.record), 0);
    EXPECT_EQ(std::memcmp(&style.style, &original.style, sizeof style.style), 0);
}

TEST_F(OldStaffRecords, StoredAssignmentSwapsItsWordsAndRange)
{
    StaffStyleAssignRec assignment;
    assignment.styleId = 0x0102;
    // All bytes differ, so a swap of the wrong width, or one that runs across two fields, can't
    // give the expected values. Start and end keep their places in the range.
    assignment.range = MeasRange{MeasPos(0x0304, 0x05060708), MeasPos(0x090A, 0x0B0C0D0E)};
    assignment.SwapBytes();
    EXPECT_EQ(assignment.styleId, 0x0201);
    EXPECT_EQ(assignment.range.start.measure, 0x0403);
    EXPECT_EQ(PackedValue(assignment.range.start.position), 0x08070605);
    EXPECT_EQ(assignment.range.end.position, 0x0E0D0C0B);
}

}  // namespace

}  // namespace old_staff_records_test
