// Measure numbers read back: displayed texts parsed to measures under the
// document's regions, ambiguous texts decorated with their region, measure
// lists, long typed texts, and numbers drawn with a decimal fraction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "../records/records_fixture.h"
#include "support/recorded_drawing.h"
#include "support/screen_surface.h"
#include "velmar/playback/repeat_play_list.h"
#include "velmar/playback/time_map_store.h"
#include "velmar/records/repeat_records.h"
#include "velmar/records/mspec.h"
#include "velmar/db/record_access_other.h"
#include "velmar/graphics/dldata.h"
#include "velmar/options/playback_options.h"
#include "velmar/playback/playback_time_map.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/text/measure_number_drawing.h"
#include "velmar/text/measure_numbers.h"
#include "velmar/text/number_drawing.h"
#include "velmar/options/text_options.h"
#include "velmar/util/bounded_copy.h"

namespace measure_number_texts_test {

// Checks that measures and their displayed numbers convert into each other under numbering
// regions, and that times, fractions and enclosures come out as expected. Cases build a region
// here, and either pass it straight to the formatter and parser or save it in a numbered slot,
// where the document-wide functions find it. A region holds its start measure but not its end, and
// 0x7FFF, the largest int16_t, leaves it open. A parse result of 0 means that no measure fits.
// Options, flags and cached times outlive a test, so the cases that change them put them back or
// clear them.
MeasNumbRegion MeasureTextsRegion(int16_t start, int16_t end, int16_t base, char startChar, uint16_t flag)
{
    MeasNumbRegion r;
    // The defaults fill the fields that have no parameter. They go first, since after the
    // assignments they would overwrite them.
    r.SetDefaults();
    r.startMeas = start;
    r.endMeas = end;
    r.base = base;
    r.startChar = startChar;
    r.flag = flag;
    r.offset = 0;
    return r;
}

// Formats with decoration on, so a number that would be ambiguous carries its region in front, as
// in "2:2". Undecorated texts have to be asked for separately.
std::string MeasureTextOf(int measure)
{
    char text[64];
    FormatDisplayedMeasureNumber(measure, text, int(sizeof text), true, false);
    return text;
}


}  // namespace measure_number_texts_test

using namespace measure_number_texts_test;

class MeasureNumberTexts : public records_fixture::HookedDocumentTest {};

TEST_F(MeasureNumberTexts, LettersReadBackToTheirMeasures)
{
    records_fixture::AddMeasures(40);
    // With base 26 from 'A' both styles agree up to 27 and part at 28. The bijective style counts
    // on in two places, 28 = 1 * 26 + 2, which is "AB". The repeated style starts a new round
    // after Z and doubles its letters, so 28 is the second letter twice, "BB".
    struct Case {
        uint16_t flag;
        int measure;
        const char* text;
    } const cases[] = {
        {kMeasNumbStyleBijective, 1, "A"},  {kMeasNumbStyleBijective, 26, "Z"},
        {kMeasNumbStyleBijective, 27, "AA"}, {kMeasNumbStyleBijective, 28, "AB"},
        {kMeasNumbStyleRepeated, 27, "AA"},  {kMeasNumbStyleRepeated, 28, "BB"},
        {kMeasNumbStyleRepeated, 3, "C"},
    };
    for (const Case& c : cases) {
        const MeasNumbRegion r = MeasureTextsRegion(1, 0x7FFF, 26, 'A', c.flag);
        // Saving to slot 0 replaces the region of the case before, so one region at a time is in
        // force and no text can fit two.
        ASSERT_TRUE(r.Save(0));
        EXPECT_EQ(MeasureTextOf(c.measure), c.text) << c.flag << " " << c.measure;
        // This parser is handed the region, while the next one has to find it in the document;
        // both must lead back to the same measure.
        EXPECT_EQ(ParseWithRegion(c.text, r, nullptr), c.measure) << c.text;
        EXPECT_EQ(ParseDisplayedMeasureNumber(c.text, nullptr, nullptr), c.measure) << c.text;
    }
    const MeasNumbRegion repeated = MeasureTextsRegion(1, 0x7FFF, 26, 'A', kMeasNumbStyleRepeated);
    // Repeated letters must all be the same; characters outside the base fit nothing.
    EXPECT_EQ(ParseWithRegion("AB", repeated, nullptr), 0);
    // The base allows 26 characters from 'A' on. Lower-case a lies 32 codes after 'A' and is
    // therefore outside.
    EXPECT_EQ(ParseWithRegion("a", repeated, nullptr), 0);
    EXPECT_EQ(ParseWithRegion("", repeated, nullptr), 0);
}

TEST_F(MeasureNumberTexts, PrefixSuffixOffsetAndRangeDecideWhatFits)
{
    records_fixture::AddMeasures(30);
    // The region holds measures 5 to 19. With the offset of 10, measure 5 shows 5 - 5 + 1 + 10 =
    // 11, and 19 shows 25. So "m26." would be measure 20, the excluded end, and "m10." the one
    // before the start. Prefix, suffix and at least one digit must all be there.
    MeasNumbRegion r = MeasureTextsRegion(5, 20, 10, '0', kMeasNumbStyleFromOne);
    ASSERT_TRUE(r.SetPrefix("m"));
    ASSERT_TRUE(r.SetSuffix("."));
    r.offset = 10;
    struct Case {
        const char* text;
        int measure;
    } const cases[] = {
        {"m11.", 5}, {"m12.", 6}, {"m25.", 19}, {"m26.", 0}, {"m10.", 0}, {"11.", 0}, {"m11", 0}, {"m.", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseWithRegion(c.text, r, nullptr), c.measure) << c.text;
    char text[32];
    // This region was never saved: formatting, like the parsing above, works from the region
    // passed in.
    FormatMeasureNumberText(r, 6, text, int(sizeof text));
    EXPECT_STREQ(text, "m12.");
}

TEST_F(MeasureNumberTexts, AnUnnumberedMeasureCountsOneLessAfterIt)
{
    // Measure 3 is the one left out of the numbering. Measure 4 therefore shows "3", and "3" leads
    // back to 4.
    records_fixture::AddMeasures(8, 3);
    ASSERT_TRUE(MeasureTextsRegion(1, 0x7FFF, 10, '0', kMeasNumbStyleFromOne).Save(0));
    EXPECT_EQ(MeasureTextOf(4), "3");
    EXPECT_EQ(ParseDisplayedMeasureNumber("3", nullptr, nullptr), 4);
    // The second argument decides how a bare number is read: as a displayed one, where 3 names
    // measure 4, or as a position. A leading # asks for the position even when displayed numbers
    // are wanted.
    EXPECT_EQ(ParseMeasureNumber("3", true), 4);
    EXPECT_EQ(ParseMeasureNumber("3", false), 3);
    EXPECT_EQ(ParseMeasureNumber("#3", true), 3);
}

TEST_F(MeasureNumberTexts, EqualTextsOfTwoRegionsCarryTheSecondRegionsNumber)
{
    records_fixture::AddMeasures(30);
    // The 10 that ends this region also starts the next one, yet measure 10 belongs to the second
    // alone. Slots 0 and 1 appear in texts as regions 1 and 2.
    ASSERT_TRUE(MeasureTextsRegion(1, 10, 10, '0', kMeasNumbStyleFromOne).Save(0));
    ASSERT_TRUE(MeasureTextsRegion(10, 30, 10, '0', kMeasNumbStyleFromOne).Save(1));
    // Measure 11 is the second of region 2, as measure 2 is of region 1.
    EXPECT_EQ(MeasureTextOf(11), "2:2");
    EXPECT_EQ(MeasureTextOf(2), "1:2");
    bool ambiguous = false;
    // A bare "2" fits measure 2 and measure 11. The earlier region wins, and the flag tells the
    // caller that there was another choice.
    EXPECT_EQ(ParseDisplayedMeasureNumber("2", nullptr, &ambiguous), 2);
    EXPECT_TRUE(ambiguous);
    EXPECT_EQ(ParseDisplayedMeasureNumber("2:2", nullptr, nullptr), 11);
    EXPECT_EQ(ParseDisplayedMeasureNumber("1:2", nullptr, nullptr), 2);
    // The number before the colon must name a region in the document. There is no third one, so
    // the text names no measure.
    EXPECT_EQ(ParseDisplayedMeasureNumber("3:2", nullptr, nullptr), 0);
    // Without decoration the plain text stays.
    char text[16];
    FormatDisplayedMeasureNumber(11, text, int(sizeof text), false);
    EXPECT_STREQ(text, "2");
    // The status texts use the decorated form.
    FormatMeasureNumber(11, text, int(sizeof text), true);
    EXPECT_STREQ(text, "2:2");
}

TEST_F(MeasureNumberTexts, ATextOneRegionReadsButThatIsAlsoAnotherMeasureIsAmbiguous)
{
    records_fixture::AddMeasures(30);
    // Measures 1-3 read 5-7; measure 5, outside the region, reads "5" too.
    MeasNumbRegion shifted = MeasureTextsRegion(1, 4, 10, '0', kMeasNumbStyleFromOne);
    // The offset makes measure 1 show 1 + 4 = 5. Measures from 4 on lie in no region and show
    // their own position.
    shifted.offset = 4;
    ASSERT_TRUE(shifted.Save(0));
    bool ambiguous = false;
    // The region's reading goes before the plain one: "5" gives measure 1 and not measure 5, with
    // the clash reported through the flag.
    EXPECT_EQ(ParseDisplayedMeasureNumber("5", nullptr, &ambiguous), 1);
    EXPECT_TRUE(ambiguous);
    EXPECT_EQ(ParseDisplayedMeasureNumber("6", nullptr, &ambiguous), 2);
    EXPECT_TRUE(ambiguous);
    // Measure 1 shows "5", which names measure 5 too: its region's number
    // goes in front.
    EXPECT_EQ(MeasureTextOf(1), "1:5");
}

TEST_F(MeasureNumberTexts, AMeasureListSaysWhichMeasuresCountAndWhere)
{
    records_fixture::AddMeasures(10);
    const MeasNumbRegion r = MeasureTextsRegion(1, 0x7FFF, 10, '0', kMeasNumbStyleFromOne);
    // Entry n - 1 says what measure n counts as, and -1 leaves it out. Measure 2 has no number, so
    // formatting it returns 0, and measure 3 shows "2". Parsing searches the other way: 2 stands
    // in the third entry, which gives measure 3, while 9 stands in none.
    STVLIST<int16_t> list;
    for (const int16_t entry : {int16_t(1), int16_t(-1), int16_t(2), int16_t(3)})
        list.Add(entry);
    char text[16];
    EXPECT_EQ(FormatMeasureNumberText(r, 2, text, int(sizeof text), false, &list, 0), 0);
    FormatMeasureNumberText(r, 3, text, int(sizeof text), false, &list, 0);
    EXPECT_STREQ(text, "2");
    EXPECT_EQ(ParseWithRegion("2", r, &list), 3);
    EXPECT_EQ(ParseWithRegion("9", r, &list), 0);
    // An empty list maps every measure to itself.
    STVLIST<int16_t> empty;
    FormatMeasureNumberText(r, 7, text, int(sizeof text), false, &empty, 0);
    EXPECT_STREQ(text, "7");
    EXPECT_EQ(ParseWithRegion("7", r, &empty), 7);
}

TEST_F(MeasureNumberTexts, ATypedTextOfAHundredTwentyEightBytesIsNoMeasureAndNoReport)
{
    records_fixture::AddMeasures(5);
    ASSERT_TRUE(MeasureTextsRegion(1, 0x7FFF, 10, '0', kMeasNumbStyleFromOne).Save(0));
    // The report outlives the calls that raise it, so one left from earlier would fail the check
    // below.
    ClearStringOverflowReported();
    const std::string longText(128, '1');
    EXPECT_EQ(ParseDisplayedMeasureNumber(longText.c_str(), nullptr, nullptr), 0);
    // 127 digits and the terminating zero make exactly 128 bytes, one digit less than the text
    // before. The length may pass here, but the number is far beyond the range of a measure, so
    // the result is still 0.
    EXPECT_EQ(ParseDisplayedMeasureNumber(longText.substr(0, 127).c_str(), nullptr, nullptr), 0);
    EXPECT_FALSE(IsStringOverflowReported());
    EXPECT_EQ(ParseDisplayedMeasureNumber("3", nullptr, nullptr), 3);
}

TEST_F(MeasureNumberTexts, ElapsedTimeNumbersShowOneLinePerPass)
{
    records_fixture::AddMeasures(4);
    // Measure 2 repeats until its third pass.
    MSPEC spec;
    ASSERT_TRUE(spec.Load(2));
    // Measure 2 both opens and closes the repeat, so it alone is played again. The bits are added
    // to the flags already there, which keeps the rest of the record as loaded.
    spec.record.meflag = uint16_t(spec.record.meflag | kMeflagForwardRepeat | kMeflagBackwardRepeat);
    ASSERT_TRUE(spec.Save());
    RepeatBack back;
    back.SetFlagField10to11(kRepeatTriggerBelowPass);
    back.SetActuate(3);
    ASSERT_TRUE(back.Save(2));
    // Play counts depend on the repeat just saved, so counts worked out before it must not be
    // used.
    InvalidatePlayCounts();
    // The measure starts a whole-piece silent play caches.
    TimeMap& map = GetTimeMap();
    map.ClearCaches();
    // Times are in milliseconds, one for each measure and pass. The three passes of measure 2, at
    // 2000, 4000 and 6000, become the lines "0:02", "0:04" and "0:06", with a carriage return
    // between them.
    RecordMeasureTime(MeasPos(1, 0), 1, 0);
    RecordMeasureTime(MeasPos(2, 0), 1, 2000);
    RecordMeasureTime(MeasPos(2, 0), 2, 4000);
    RecordMeasureTime(MeasPos(2, 0), 3, 6000);
    // With kMeasNumbPassedOver set, the style bits choose the form of a time instead of letters or
    // digits: none gives minutes and seconds, the repeated style adds hours, and the bijective one
    // counts frames.
    MeasNumbRegion r = MeasureTextsRegion(1, 0x7FFF, 10, '0', kMeasNumbPassedOver);
    char text[64];
    FormatMeasureNumberText(r, 2, text, int(sizeof text));
    EXPECT_STREQ(text, "0:02\r0:04\r0:06");
    FormatMeasureNumberText(r, 1, text, int(sizeof text));
    EXPECT_STREQ(text, "0:00");
    // Hours; a precision of two decimals.
    r.flag = uint16_t(kMeasNumbPassedOver | kMeasNumbStyleRepeated);
    // The number of decimals is kept from bit 8 of flag2 upwards, so 2 << 8 asks for two.
    r.flag2 = uint16_t(2 << 8);
    FormatMeasureNumberText(r, 1, text, int(sizeof text));
    EXPECT_STREQ(text, "0:00:00.00");
    // The map outlives this test; times left in it would show up in the numbers of a later one.
    map.ClearCaches();
}

TEST_F(MeasureNumberTexts, TimeCodeNumbersCountFramesAtTheDocumentsFrameRate)
{
    records_fixture::AddMeasures(2);
    InvalidatePlayCounts();
    TimeMap& map = GetTimeMap();
    map.ClearCaches();
    RecordMeasureTime(MeasPos(1, 0), 1, 0);
    // 61600 milliseconds are one minute, one second and 600 milliseconds, hence "01:01" before the
    // frames. At 24 frames a second, 0.6 * 24 = 14.4 shows as 14.
    RecordMeasureTime(MeasPos(2, 0), 1, 61600);
    const MeasNumbRegion r =
        MeasureTextsRegion(1, 0x7FFF, 10, '0', uint16_t(kMeasNumbPassedOver | kMeasNumbStyleBijective));
    struct Case {
        uint16_t rateKind;
        const char* text;
    };
    // 61.6 seconds: the 0.6 second is 14 frames at 24, 15 at 25, 18 at 30.
    for (const Case& c : {Case{0, "01:01:14"}, Case{1, "01:01:15"}, Case{3, "01:01:18"}}) {
        // Only the frame rate changes from case to case; the region and the recorded times stay.
        // The text can follow only if formatting looks the rate up again.
        int16_t words[6] = {};
        words[4] = int16_t(c.rateKind);  // the frame-rate word
        ASSERT_TRUE(SaveOtherRecord(kPlaybackOptionsTag, 0, 0, words));
        char text[64];
        FormatMeasureNumberText(r, 2, text, int(sizeof text));
        EXPECT_STREQ(text, c.text) << "rate kind " << c.rateKind;
    }
    map.ClearCaches();
}

TEST(NumberWithFraction, WholeDivisorsMoveTheWholeNumberAndDecimalsFollow)
{
    ScreenSurface surface(300, 100, 31021);
    ASSERT_TRUE(surface.DefineFont());
    ASSERT_TRUE(surface.BeginOutput(10, 50));
    FONTSPEC font{31021, 12, 0};
    font.Apply();
    // Expected widths come from the context that also draws the numbers, with the font applied
    // above, so they follow the font and need no fixed values.
    const auto width = [](const char* text) {
        return int32_t(std::lround(GlobalGState.GetCurrentContext()->DrawString(text, int32_t(std::strlen(text)),
                                                                                 0.0f, 0.0f, true)));
    };
    // 1 and 3/2: "2" then ".5".
    const int32_t x = DrawNumberWithFraction(1, 3, 2, 0, 0, true);
    EXPECT_NEAR(x, width("2") + width(".5"), 1);
    // No remainder: the whole number alone; a divisor of 0: nothing.
    EXPECT_EQ(DrawNumberWithFraction(4, 0, 3, 0, 0, true), width("4"));
    // With a divisor of 0 there is no value to draw, and the starting x of 7 comes back unchanged.
    EXPECT_EQ(DrawNumberWithFraction(4, 1, 0, 7, 0, true), 7);
    // Decimal places: at most the document's number.
    const int16_t kept = DocumentTextCaretOptions.decimalPlaces;
    DocumentTextCaretOptions.decimalPlaces = 2;
    EXPECT_NEAR(DrawNumberWithFraction(0, 1, 3, 0, 0, true), width("0") + width(".33"), 1);
    // With no decimal places the point goes too: 1/3 is drawn as a bare "0".
    DocumentTextCaretOptions.decimalPlaces = 0;
    EXPECT_EQ(DrawNumberWithFraction(0, 1, 3, 0, 0, true), width("0"));
    DocumentTextCaretOptions.decimalPlaces = kept;
}

TEST(MeasureNumberDrawing, AHiddenNumberShowsOnlyWhileHiddenItemsAreShown)
{
    ScreenSurface surface(300, 100, 31022);
    ASSERT_TRUE(surface.DefineFont());
    ASSERT_TRUE(surface.BeginOutput(10, 50));
    MeasNumbRegion r = MeasureTextsRegion(1, 0x7FFF, 0, '0', 0);
    // Both halves get the same font, so the outcome does not depend on whether the score or the
    // part half is used.
    r.scoreData.multipleFont = FONTSPEC{31022, 12, 0};
    r.partData.multipleFont = r.scoreData.multipleFont;
    const uint16_t kept = GlobalGState.flagWord;
    GlobalGState.flagWord = 0;
    {
        RecordedDrawing recorded;
        // The function returns the x behind the number. Getting the starting 20 back means that a
        // hidden number takes up no room, besides drawing no string.
        EXPECT_EQ(DrawMeasureNumber(r, 1, 12, false, false, false, true, 20, 0, true, false, false, false, 0, false,
                                    nullptr, nullptr),
                  20);
        EXPECT_EQ(recorded.CountOf(kDLDrawString), 0);
    }
    GlobalGState.flagWord = kGStateShowHidden;
    {
        // A second recording in its own block counts just the drawing made with the flag set,
        // apart from the one above.
        RecordedDrawing recorded;
        EXPECT_GT(DrawMeasureNumber(r, 1, 12, false, false, false, true, 20, 0, true, false, false, false, 0, false,
                                    nullptr, nullptr),
                  20);
        EXPECT_EQ(recorded.CountOf(kDLDrawString), 1);
    }
    GlobalGState.flagWord = kept;
}

TEST(MeasureNumberDrawing, TheRegionsEnclosureIsDrawnOnlyWhenEnabledAndTheDocumentsOneIsHandedBack)
{
    ScreenSurface surface(300, 100, 31023);
    ASSERT_TRUE(surface.DefineFont());
    ASSERT_TRUE(surface.BeginOutput(10, 50));
    MeasNumbRegion r = MeasureTextsRegion(1, 0x7FFF, 0, '0', 0);
    // Both halves get an enclosure with a shape, but nothing enables it yet; that takes the 0x1000
    // bit set further down.
    for (MeasNumbRegionHalf* half : {&r.scoreData, &r.partData}) {
        half->multipleFont = FONTSPEC{31023, 12, 0};
        half->multipleEnclosure.Init();
        half->multipleEnclosure.SetShapeKind(2);
    }
    const auto opsDrawn = [&](Enclosure* out) {
        RecordedDrawing recorded;
        DrawMeasureNumber(r, 1, 12, false, false, false, true, 20, 0, false, false, false, false, 0, false, out,
                          nullptr);
        return recorded.Count();
    };
    // The baseline is taken with the shape already set, so whatever is drawn on top of it later
    // comes from the enabling bit alone.
    const int32_t plain = opsDrawn(nullptr);
    r.scoreData.flags = uint16_t(r.scoreData.flags | 0x1000);
    r.partData.flags = uint16_t(r.partData.flags | 0x1000);
    EXPECT_GT(opsDrawn(nullptr), plain);
    // Measuring draws no enclosure.
    {
        RecordedDrawing recorded;
        DrawMeasureNumber(r, 1, 12, false, false, false, true, 20, 0, false, false, false, true, 0, false, nullptr,
                          nullptr);
        // No operation at all is recorded: measuring leaves out the number as well as its
        // enclosure.
        EXPECT_EQ(recorded.Count(), 0);
    }
    Enclosure out;
    // Asking for the enclosure to be handed back does not stop the region's own from being drawn.
    EXPECT_GT(opsDrawn(&out), plain);
    EXPECT_NE(out.GetShapeKind(), 1);  // the default enclosure, not none
}
