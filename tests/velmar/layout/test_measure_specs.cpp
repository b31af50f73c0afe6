/*
 * Exercises the measure record from loading and saving to time signatures, repeats, spacing and
 * deletion. An MSPEC works on its own copy of a record: Load fills it, the setters change it, and
 * the stored measure follows only on Save or SaveAsMeasure. Setters that affect playback are
 * checked through a serial number read before and after the call. A composite time signature keeps
 * a list id where a plain one keeps its beats, so the tests on copying and comparing also deal
 * with the separately stored lists.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "layout_document.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/playback/playback_data_change.h"
#include "velmar/records/composite_time_sig.h"
#include "support/measure_growth.h"

namespace measure_specs_test {

namespace {

class MeasureSpecs : public LayoutDocument {
protected:
    // Appends `count` measures made by the measure tools' reset.
    void AddMeasures(int count)
    {
        // The call takes the wanted total, not the number to add, so the current count goes in
        // first. A failure here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(AppendMeasuresAsEditsTo(GetMeasureCount() + count, DefaultMeasureSpec()));
    }
};

}  // namespace

TEST_F(MeasureSpecs, LoadingMeasureZeroFailsAndLeavesANewRecord)
{
    AddMeasures(2);
    MSPEC spec;
    // A marker value: reading 0 after the failed load shows that the record was replaced. That new
    // record has width 0, unlike the 600 that ResetToDefaults gives.
    spec.record.measpace = 123;
    EXPECT_FALSE(spec.Load(0));
    EXPECT_EQ(spec.measure, 0);
    EXPECT_EQ(spec.record.newflag, 0x00F0);
    EXPECT_EQ(spec.record.measpace, 0);
    EXPECT_FALSE(spec.Load(3));
    EXPECT_TRUE(spec.Load(2));
    EXPECT_EQ(spec.measure, 2);
}

TEST_F(MeasureSpecs, SaveStoresOnlyExistingMeasuresAndSaveAsMeasureGrowsTheList)
{
    AddMeasures(3);
    MSPEC spec;
    spec.ResetToDefaults();
    spec.record.measpace = 444;
    // Save writes to the number held in the spec. Measure 4 is one past the end, so the call is
    // refused and the list stays at three.
    spec.measure = 4;
    EXPECT_FALSE(spec.Save());
    EXPECT_EQ(GetMeasureCount(), 3);

    const uint32_t before = GetPlaybackDataSerial();
    EXPECT_TRUE(spec.SaveAsMeasure(4));
    EXPECT_NE(GetPlaybackDataSerial(), before);
    EXPECT_EQ(GetMeasureCount(), 4);
    MSPEC loaded;
    ASSERT_TRUE(loaded.Load(4));
    EXPECT_EQ(loaded.record.measpace, 444);

    // A measure past the end gets new records in between.
    EXPECT_TRUE(spec.SaveAsMeasure(7));
    // Saving as 7 with four measures present adds 5 and 6 as new records and puts the spec's data
    // in 7. Measure 0 is refused, since numbering starts at 1.
    EXPECT_EQ(GetMeasureCount(), 7);
    ASSERT_TRUE(loaded.Load(5));
    EXPECT_EQ(loaded.record.newflag, 0x00F0);
    EXPECT_FALSE(spec.SaveAsMeasure(0));
}

TEST_F(MeasureSpecs, ResetGivesTheRecordOfANewMeasure)
{
    MSPEC spec;
    spec.record.measpace = 1;
    spec.record.key = 3;
    // With all bits set beforehand, a 0 in the table proves that the reset cleared that bit, and a
    // bit still set proves that it was left alone.
    spec.record.auxflag = 0xFFFF;
    spec.record.meflag = 0xFFFF;
    spec.record.newflag = 0xFFFF;
    spec.record.customBarShape = 9;
    spec.record.frontSpaceExtra = 5;
    spec.record.backSpaceExtra = 6;
    spec.ResetToDefaults();

    TIMESIG time;
    spec.GetTimeSig(&time);
    TIMESIG shown;
    spec.GetDisplayTimeSig(&shown);
    struct Case {
        const char* what;
        int32_t value;
        int32_t expected;
    } const cases[] = {
        {"width", spec.record.measpace, 600},
        {"positioning mode", spec.GetPositioningMode(), 4},
        {"beats", time.beats, 4},
        {"beat duration", time.beatDuration, 1024},
        {"composite time", time.flags & (kTimeSigCompositeTop | kTimeSigCompositeBottom), 0},
        {"displayed beats", shown.beats, 4},
        {"displayed beat duration", shown.beatDuration, 1024},
        {"barline kind", spec.GetBarlineKind(), 1},
        {"left barline kind", spec.GetLeftBarlineKind(), 15},
        {"key", spec.record.key, 0},
        {"key display mode", spec.GetKeyDisplayMode(), kSigDisplayDefault},
        {"time display mode", spec.GetTimeDisplayMode(), kSigDisplayDefault},
        {"backward repeat", spec.HasBackwardRepeat(), 0},
        {"backward repeat mirror", spec.record.auxflag & kAuxflagBackwardRepeat, 0},
        {"forward repeat", spec.HasForwardRepeat(), 0},
        {"new system", spec.record.meflag & kMeflagNewSystem, 0},
        {"new page", spec.record.newflag & 0x0800, 0},
        {"displayed time used", spec.record.newflag & kNewflagDisplayUsed, 0},
        {"full names", spec.record.auxflag & kAuxflagFullStaffNames, 0},
        {"custom barline", spec.record.customBarShape, 0},
        {"front extra", spec.record.frontSpaceExtra, 0},
        {"back extra", spec.record.backSpaceExtra, 0},
        // Bits the reset does not name are carried.
        {"not counted (carried)", spec.record.meflag & 0x1000, 0x1000},
        {"chords (carried)", spec.record.newflag & kNewflagChords, kNewflagChords},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.what;
}

TEST_F(MeasureSpecs, RepeatsTellPlaybackOnlyWhenTheyChange)
{
    // One spec goes through all the rows, so each row starts from the state the previous one left
    // and their order matters. A backward repeat is kept in both meflag and auxflag, a forward one
    // in meflag alone; clearing the backward repeat must leave the forward bit standing.
    MSPEC spec;
    spec.ResetToDefaults();
    struct Case {
        bool backward;
        bool on;
        uint16_t meflag;
        uint16_t auxflag;
        bool signals;
    } const cases[] = {
        {true, true, kMeflagBackwardRepeat, kAuxflagBackwardRepeat, true},
        {true, true, kMeflagBackwardRepeat, kAuxflagBackwardRepeat, false},
        {false, true, kMeflagBackwardRepeat | kMeflagForwardRepeat, kAuxflagBackwardRepeat, true},
        {false, true, kMeflagBackwardRepeat | kMeflagForwardRepeat, kAuxflagBackwardRepeat, false},
        {true, false, kMeflagForwardRepeat, 0, true},
        {false, false, 0, 0, true},
        {false, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        // Read again for each row, so that a signal from an earlier row does not count for this
        // one.
        const uint32_t before = GetPlaybackDataSerial();
        if (c.backward)
            spec.SetBackwardRepeat(c.on);
        else
            spec.SetForwardRepeat(c.on);
        const uint16_t repeats = kMeflagBackwardRepeat | kMeflagForwardRepeat;
        EXPECT_EQ(spec.record.meflag & repeats, c.meflag);
        EXPECT_EQ(spec.record.auxflag & kAuxflagBackwardRepeat, c.auxflag);
        EXPECT_EQ(GetPlaybackDataSerial() != before, c.signals) << (c.backward ? "backward " : "forward ") << c.on;
    }
}

TEST_F(MeasureSpecs, SettingTheSameTimeSignatureTellsPlaybackNothing)
{
    MSPEC spec;
    spec.ResetToDefaults();
    TIMESIG value;
    // Equal to what ResetToDefaults sets, so storing it is no change.
    value.Set(4, 1024, false, false);
    uint32_t before = GetPlaybackDataSerial();
    spec.SetTimeSig(value);
    EXPECT_EQ(GetPlaybackDataSerial(), before);
    value.Set(3, 1024, false, false);
    spec.SetTimeSig(value);
    EXPECT_NE(GetPlaybackDataSerial(), before);
    before = GetPlaybackDataSerial();
    // The numbers stay 3 and 1024 and only the composite flag differs, which still has to count as
    // a change.
    value.Set(3, 1024, true, false);
    spec.SetTimeSig(value);
    EXPECT_NE(GetPlaybackDataSerial(), before);
}

TEST_F(MeasureSpecs, ALinkedPartWithoutOwnValuesReadsTheDefaultWidthAndMode)
{
    AddMeasures(1);
    MSPEC score;
    ASSERT_TRUE(score.Load(1));
    // Width 250 and mode 1 differ from the defaults 600 and 4, so the part's values below show
    // that it does not inherit the score's. The key is stored once for both.
    score.record.measpace = 250;
    score.SetPositioningMode(1);
    score.record.key = 2;
    ASSERT_TRUE(score.Save());

    // Load takes the part from this variable, not from an argument. It is not local to the test,
    // so it is put back to 0 at the end.
    CurrentPartID = 1;
    MSPEC part;
    ASSERT_TRUE(part.Load(1));
    EXPECT_EQ(part.record.measpace, 600);
    EXPECT_EQ(part.GetPositioningMode(), 4);
    EXPECT_EQ(part.record.key, 2);  // shared with the score
    CurrentPartID = 0;
}

TEST_F(MeasureSpecs, TheDisplayedSymbolHoldsOnlyWithoutCompositeParts)
{
    struct Case {
        uint16_t newflag;
        bool symbol;
    } const cases[] = {
        {kNewflagDisplayAbbreviated, true},
        {kNewflagDisplayAbbreviated | kNewflagDisplayTop, false},
        {kNewflagDisplayAbbreviated | kNewflagDisplayBottom, false},
        {0, false},
    };
    for (const Case& c : cases) {
        MSPEC spec;
        // The abbreviation bit alone gives the symbol; a composite bit for either the top or the
        // bottom suppresses it.
        spec.record.newflag = c.newflag;
        TIMESIG shown;
        spec.GetDisplayTimeSig(&shown);
        EXPECT_EQ((shown.flags & kTimeSigSymbol) != 0, c.symbol) << std::hex << c.newflag;
    }
}

TEST_F(MeasureSpecs, TheActualTimeSignatureFollowsTheDocumentsAbbreviationRule)
{
    // The common time switch applies to 4 beats of 1024 and the cut time switch to 2 beats of
    // 2048. Both last 4096, so length alone can't decide. The second and fourth rows turn on the
    // wrong switch for their signature, and 3 beats of 1024 get no symbol even with both on.
    struct Case {
        int16_t beats;
        int16_t duration;
        bool common;
        bool cut;
        bool symbol;
    } const cases[] = {
        {4, 1024, true, false, true}, {4, 1024, false, true, false}, {2, 2048, false, true, true},
        {2, 2048, true, false, false}, {3, 1024, true, true, false},
    };
    for (const Case& c : cases) {
        // Both switches are set in each row before GetTimeSig, which works out the symbol at the
        // time of reading.
        AbbreviateCommonTime = c.common;
        AbbreviateCutTime = c.cut;
        MSPEC spec;
        spec.record.beats = c.beats;
        spec.record.divBeat = c.duration;
        TIMESIG time;
        spec.GetTimeSig(&time);
        EXPECT_EQ((time.flags & kTimeSigSymbol) != 0, c.symbol) << c.beats << "/" << c.duration;
    }
}

TEST_F(MeasureSpecs, FrontAndBackSpaceAddTheMeasuresExtraSpace)
{
    AddMeasures(1);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(1));
    spec.record.frontSpaceExtra = 12;
    spec.record.backSpaceExtra = -4;
    // The options look the measure up by number, so the extra space has to be stored before it can
    // count.
    ASSERT_TRUE(spec.Save());
    MeasSpacingOpts& options = GetMeasSpacingOpts();
    options.SetFrontSpace(24);
    options.SetBackSpace(10);
    // The extra is signed: 24 + 12 = 36 in front, and 10 - 4 = 6 behind.
    EXPECT_EQ(options.GetFrontSpaceOfMeasure(1), 36);
    EXPECT_EQ(options.GetBackSpaceOfMeasure(1), 6);
    // A missing measure adds nothing.
    EXPECT_EQ(options.GetFrontSpaceOfMeasure(9), 24);
}

TEST_F(MeasureSpecs, CopiedDataOwnsItsCompositeLists)
{
    AddMeasures(2);
    const OTHERBLOCK group{};
    ASSERT_TRUE(SaveOtherRecord(kCompositeTimeUpperTag, 5, 0, &group));
    MSPEC source;
    ASSERT_TRUE(source.Load(1));
    TIMESIG composite;
    // With the composite top flag set, 5 is the id of the list stored above, not a number of
    // beats.
    composite.Set(5, 1024, true, false);
    source.SetTimeSig(composite);
    ASSERT_TRUE(source.Save());

    MSPEC copy;
    ASSERT_TRUE(copy.Load(2));
    copy.CopyDataFrom(source);
    TIMESIG copied;
    copy.GetTimeSig(&copied);
    ASSERT_TRUE(copied.IsCompositeTop());
    // The copy must get a list under a new id. If it shared list 5, deleting the copy's composites
    // would take away the source's list too.
    EXPECT_NE(copied.beats, 5);
    EXPECT_TRUE(OtherRecordExists(kCompositeTimeUpperTag, uint16_t(copied.beats), 0));

    copy.DeleteTimeSigComposites();
    // Here copied still holds the id from before the deletion. It must be used before GetTimeSig
    // refreshes it, when the beats fall back to a plain 4.
    EXPECT_FALSE(OtherRecordExists(kCompositeTimeUpperTag, uint16_t(copied.beats), 0));
    EXPECT_TRUE(OtherRecordExists(kCompositeTimeUpperTag, 5, 0));
    copy.GetTimeSig(&copied);
    EXPECT_EQ(copied.beats, 4);
    EXPECT_FALSE(copied.IsCompositeTop());
}

TEST_F(MeasureSpecs, TimeSignaturesCompareCompositeListsByContent)
{
    // Each call adds one element, so the order of the beats becomes the order of the list. The
    // lambda must return void, because ASSERT_GE leaves it with a bare return.
    const auto store = [](uint16_t id, std::initializer_list<int16_t> beats) {
        for (int16_t main : beats) {
            const int16_t element[6] = {main, 0, 0};
            ASSERT_GE(CreateOtherRecord(kCompositeTimeUpperTag, id, element), 0);
        }
    };
    store(5, {3, 2});
    store(6, {3, 2});
    store(7, {2, 3});
    struct Case {
        const char* name;
        TIMESIG first, second;
        bool equal;
    };
    const auto sig = [](int16_t beats, int16_t duration, bool top, uint16_t more = 0) {
        TIMESIG value;
        value.Set(beats, duration, top, false);
        // Added after Set, so that the extra bits are not lost if Set writes the flags.
        value.flags |= more;
        return value;
    };
    // Lists 5 and 6 both hold 3, 2 and compare equal although their ids differ. List 7 holds 2, 3:
    // the sum is the same, but the order counts. In the last row both sides carry the number 5,
    // once as a list id and once as beats, so the flag must tell them apart.
    const Case cases[] = {
        {"same plain value", sig(3, 1024, false), sig(3, 1024, false), true},
        {"other beats", sig(3, 1024, false), sig(4, 1024, false), false},
        {"symbol against none", sig(4, 1024, false, kTimeSigSymbol), sig(4, 1024, false), false},
        {"display value bits are not compared", sig(4, 1024, false, 0x100), sig(4, 1024, false), true},
        {"lists with the same groups", sig(5, 1024, true), sig(6, 1024, true), true},
        {"lists in another order", sig(5, 1024, true), sig(7, 1024, true), false},
        {"composite against plain", sig(5, 1024, true), sig(5, 1024, false), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.first.IsEqual(c.second), c.equal);
        EXPECT_EQ(c.first.NotEqual(c.second), !c.equal);
    }
}

TEST_F(MeasureSpecs, DeletingAMeasureMovesTheLaterOnesDown)
{
    AddMeasures(3);
    MSPEC third;
    ASSERT_TRUE(third.Load(3));
    // Key 5 marks the third measure so that it can be recognised under its new number. The valid
    // range is 1 to the count, so 0 and 4 delete nothing; removing measure 1 then turns 3 into 2.
    third.record.key = 5;
    ASSERT_TRUE(third.Save());
    EXPECT_FALSE(DeleteMeasureSpec(0));
    EXPECT_FALSE(DeleteMeasureSpec(4));
    EXPECT_TRUE(DeleteMeasureSpec(1));
    EXPECT_EQ(GetMeasureCount(), 2);
    ASSERT_TRUE(third.Load(2));
    EXPECT_EQ(third.record.key, 5);
}

TEST_F(MeasureSpecs, ARepeatBackBracketNeedsBothBits)
{
    AddMeasures(3);
    // Entry m - 1 belongs to measure m: both bits, then each bit alone. Measure 4 doesn't exist
    // and must give false.
    const uint16_t meflags[] = {kMeflagBackwardRepeat | kMeflagRepeatEnding, kMeflagBackwardRepeat,
                                kMeflagRepeatEnding};
    for (int m = 1; m <= 3; ++m) {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(m));
        spec.record.meflag = meflags[m - 1];
        ASSERT_TRUE(spec.Save());
    }
    EXPECT_TRUE(MeasureHasRepeatBackBracket(1));
    EXPECT_FALSE(MeasureHasRepeatBackBracket(2));
    EXPECT_FALSE(MeasureHasRepeatBackBracket(3));
    EXPECT_FALSE(MeasureHasRepeatBackBracket(4));
}

// A plain TEST, so the fixture opens no document. ResetToDefaults still works, as it fills only
// the spec's own record, while calls that need the stored list report false, null or 0.
TEST(MeasureSpecsWithoutDocument, EveryOperationFailsQuietly)
{
    MSPEC spec;
    spec.ResetToDefaults();
    EXPECT_FALSE(spec.Load(1));
    EXPECT_FALSE(spec.SaveAsMeasure(1));
    // Append reports failure as 0, which can't be mistaken for a measure because numbers start at
    // 1.
    EXPECT_EQ(spec.Append(), 0);
    EXPECT_EQ(GetMeasureSpecRecord(1), nullptr);
    EXPECT_FALSE(IsValidMeasure(1));
    EXPECT_EQ(GetMeasureCount(), 0);
}

}  // namespace measure_specs_test
