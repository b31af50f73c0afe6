/*
 * Checks TimeCodeValue, which converts between milliseconds, hour-minute-second-frame labels, the
 * four data bytes of an offset event and text. The rate kind has to be set before converting,
 * because it decides both the real frame rate and how frames are labelled; InitFromParts does this
 * and also marks the value valid. The last tests store a start offset in the document's playback
 * options and check that FromMilliseconds adds it when its second argument is true.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "../db/record_access_document.h"
#include "velmar/options/playback_document_options.h"
#include "velmar/db/record_access_other.h"
#include "velmar/options/playback_options.h"
#include "velmar/options/time_code.h"

namespace time_code_test {

struct TimeCodeLabel {
    int hours, minutes, seconds, frames;
};

// InitFromParts comes first because FromMilliseconds takes the rate kind from the value and leaves
// validity as it was. Passing false keeps the document's start offset out of the result.
TimeCodeValue TimeCodeFromMilliseconds(int32_t milliseconds, int32_t rateKind)
{
    TimeCodeValue value;
    value.InitFromParts(0, 0, 0, 0, rateKind);
    value.FromMilliseconds(milliseconds, false);
    return value;
}

std::string TimeCodeText(const TimeCodeValue& value, bool withHours)
{
    char buffer[32] = {};
    value.Format(buffer, sizeof buffer, withHours);
    return buffer;
}

TEST(TimeCodeValueFromMilliseconds, LabelsFollowTheFrameRateAndDropFrameCounting)
{
    struct Case {
        int32_t milliseconds;
        int32_t rateKind;
        TimeCodeLabel expected;
    };
    // Milliseconds become a frame count at the real rate, rounded, and the count is then labelled
    // at the nominal rate. 61000 ms at 29.97 are 1828.17, so 1828 frames: without dropping that is
    // 60 seconds and 28 frames, while drop frame counting adds the two skipped labels, and 1830
    // reads 1:01:00. After ten minutes 17982 frames plus 9 x 2 skipped labels make 18000.
    const Case cases[] = {
        {3600000, kTimeCode30, {1, 0, 0, 0}},
        {60000, kTimeCode2997Drop, {0, 0, 59, 28}},  // 1798 frames, inside the first minute
        {60000, kTimeCode2997, {0, 0, 59, 28}},
        {61000, kTimeCode2997Drop, {0, 1, 1, 0}},    // labels 00 and 01 of minute 1 skipped
        {61000, kTimeCode2997, {0, 1, 0, 28}},
        {600000, kTimeCode2997Drop, {0, 10, 0, 0}},  // the tenth minute keeps its first labels
        {-1000, kTimeCode25, {23, 59, 59, 1}},       // -24.5 frames truncate to -24, then wrap
        {0, kTimeCode24, {0, 0, 0, 0}},
        {1500, kTimeCode24, {0, 0, 1, 12}},
        {1020, kTimeCode25, {0, 0, 1, 1}},           // 25.5 frames round up to 26
        {86400000, kTimeCode25, {0, 0, 0, 0}},       // a whole day wraps to midnight
        {86399960, kTimeCode25, {23, 59, 59, 24}},
        {1000, 9, {0, 0, 1, 0}},                     // unknown kinds count at 30
        {10000, kTimeCode2994, {0, 0, 9, 29}},       // 299.4 frames
    };
    for (const Case& c : cases) {
        const TimeCodeValue value = TimeCodeFromMilliseconds(c.milliseconds, c.rateKind);
        EXPECT_EQ(value.hours, c.expected.hours) << c.milliseconds << " ms, kind " << c.rateKind;
        EXPECT_EQ(value.minutes, c.expected.minutes) << c.milliseconds << " ms, kind " << c.rateKind;
        EXPECT_EQ(value.seconds, c.expected.seconds) << c.milliseconds << " ms, kind " << c.rateKind;
        EXPECT_EQ(value.frames, c.expected.frames) << c.milliseconds << " ms, kind " << c.rateKind;
    }
}

TEST(TimeCodeValueFromMilliseconds, DropFrameLabelsNeverNameTheSkippedFrames)
{
    // Every frame of the first hour: minutes not divisible by ten never show
    // frames 00 and 01 at second 0, and the labels always advance.
    TimeCodeValue value;
    value.InitFromParts(0, 0, 0, 0, kTimeCode2997Drop);
    int64_t previous = -1;
    // A frame lasts about 33.37 ms, so steps of 33 ms pass over none. Some frames are met twice,
    // which is why the label may equal the previous one but not fall below it.
    for (int32_t ms = 0; ms < 3600000; ms += 33) {
        value.FromMilliseconds(ms, false);
        if (value.seconds == 0 && value.minutes % 10 != 0) {
            ASSERT_GE(value.frames, 2) << ms;
        }
        // Labels are numbered at the nominal 30 frames, skipped ones included, so the number jumps
        // by two where labels are dropped and still rises.
        const int64_t label = ((int64_t(value.hours) * 60 + value.minutes) * 60 + value.seconds) * 30 + value.frames;
        ASSERT_GE(label, previous) << ms;
        previous = label;
    }
}

// Rounding can reach the next day: 86399999 ms at 25 frames are 2159999.975, which rounds to
// 2160000, a full day. The wrap therefore has to come after the rounding, or the hours would read
// 24.
TEST(TimeCodeValueFromMilliseconds, TheLastFramesOfADayStayWithinTwentyFourHours)
{
    for (int32_t kind : {kTimeCode24, kTimeCode25, kTimeCode2997Drop, kTimeCode30, kTimeCode2997, kTimeCode2994}) {
        const TimeCodeValue value = TimeCodeFromMilliseconds(86400000 - 1, kind);
        EXPECT_LT(value.hours, 24) << kind;
        EXPECT_LT(value.frames, value.NominalFrames()) << kind;
    }
    // The 32-bit edges wrap without overflowing.
    EXPECT_LT(TimeCodeFromMilliseconds(INT32_MAX, kTimeCode2997Drop).hours, 24);
    EXPECT_LT(TimeCodeFromMilliseconds(INT32_MIN, kTimeCode2997Drop).hours, 24);
}

// Converting fills in the label but does not make a value valid. The seconds read 2, yet
// ToMilliseconds answers 0, because it looks at validity first.
TEST(TimeCodeValueFromMilliseconds, KeepsValidityAndRateKind)
{
    TimeCodeValue unset;
    unset.rateKind = kTimeCode25;
    unset.FromMilliseconds(2000, false);
    EXPECT_FALSE(unset.IsValid());
    EXPECT_EQ(unset.rateKind, kTimeCode25);
    EXPECT_EQ(unset.seconds, 2);
    EXPECT_EQ(unset.ToMilliseconds(), 0);
}

// Hours, minutes and seconds count as real time and only the frames are divided by the frame rate,
// rounded to the nearest millisecond: 0:01:02:03 at 25 is 62000 + 3 x 40 = 62120.
TEST(TimeCodeValueToMilliseconds, AddsTheFramesAtTheRealFrameRate)
{
    struct Case {
        TimeCodeLabel label;
        int32_t rateKind;
        int32_t expected;
    };
    const Case cases[] = {
        {{1, 0, 0, 0}, kTimeCode30, 3600000},
        {{0, 1, 2, 3}, kTimeCode25, 62120},
        {{0, 0, 0, 1}, kTimeCode24, 42},        // 41.67
        {{0, 0, 0, 1}, kTimeCode2997Drop, 33},  // 33.37
        {{0, 0, 0, 29}, kTimeCode2997, 968},    // 967.63
        {{0, 0, 0, 3}, kTimeCode24, 125},       // exactly 125
        {{0, 0, 0, 12}, kTimeCode24, 500},
        {{23, 59, 59, 24}, kTimeCode25, 86399960},
    };
    for (const Case& c : cases) {
        TimeCodeValue value;
        value.InitFromParts(uint8_t(c.label.hours), uint8_t(c.label.minutes), uint8_t(c.label.seconds),
                            uint8_t(c.label.frames), c.rateKind);
        EXPECT_EQ(value.ToMilliseconds(), c.expected) << c.label.frames << " frames, kind " << c.rateKind;
    }
}

// Writing the fields directly leaves the value invalid, so the 2 hours and 5 seconds are ignored.
TEST(TimeCodeValueToMilliseconds, AValueNeverSetIsZero)
{
    TimeCodeValue value;
    value.hours = 2;
    value.seconds = 5;
    EXPECT_FALSE(value.IsValid());
    EXPECT_EQ(value.ToMilliseconds(), 0);
}

TEST(TimeCodeValueParts, InitFromPartsSetsEveryFieldAndValidity)
{
    TimeCodeValue value;
    // The four parts differ from one another, so two swapped fields would be noticed.
    value.InitFromParts(3, 4, 5, 6, kTimeCode2997);
    EXPECT_EQ(value.hours, 3);
    EXPECT_EQ(value.minutes, 4);
    EXPECT_EQ(value.seconds, 5);
    EXPECT_EQ(value.frames, 6);
    EXPECT_EQ(value.rateKind, kTimeCode2997);
    EXPECT_EQ(value.valid, kTimeCodeValid);
    EXPECT_TRUE(value.IsValid());
}

TEST(TimeCodeValueRates, TheTableOfFrameRates)
{
    struct Case {
        int32_t rateKind;
        double fps;
        int nominal;
        int code;
    };
    // Kinds outside 0 to 5 count as 30 frames. Six kinds share four codes: kind 4 has the code of
    // kind 3, and kind 5 that of kind 2, so a code alone can't give back the kind it came from.
    const Case cases[] = {
        {0, 24.0, 24, 0},       {1, 25.0, 25, 1},  {2, 29.97, 30, 2}, {3, 30.0, 30, 3},
        {4, 29.97, 30, 3},      {5, 29.94003, 30, 2}, {6, 30.0, 30, 3}, {-1, 30.0, 30, 3},
    };
    for (const Case& c : cases) {
        TimeCodeValue value;
        value.rateKind = c.rateKind;
        EXPECT_DOUBLE_EQ(value.FramesPerSecond(), c.fps) << c.rateKind;
        EXPECT_EQ(value.NominalFrames(), c.nominal) << c.rateKind;
        EXPECT_EQ(value.RateCode(), c.code) << c.rateKind;
    }
}

TEST(TimeCodeValueOffsetEvent, TheHoursByteCarriesTheRateCode)
{
    TimeCodeValue value;
    // The low five bits hold the hours and the two above them the rate code: 0x61 is 3 x 32 + 1,
    // hence code 3 and hour 1.
    value.InitFromOffsetEvent(0x61, 2, 3, 4);
    EXPECT_TRUE(value.IsValid());
    EXPECT_EQ(value.hours, 1);
    EXPECT_EQ(value.rateKind, kTimeCode30);
    EXPECT_EQ(value.RateCode(), 3);
    EXPECT_EQ(value.minutes, 2);
    EXPECT_EQ(value.seconds, 3);
    EXPECT_EQ(value.frames, 4);

    // Bit 7 is no part of the rate code.
    value.InitFromOffsetEvent(0xB7, 0, 0, 0);
    // 0xB7 without bit 7 is 0x37, or 1 x 32 + 23. Taking the top three bits as the code would give
    // 5 instead of 1.
    EXPECT_EQ(value.hours, 23);
    EXPECT_EQ(value.rateKind, kTimeCode25);
}

TEST(TimeCodeValueOffsetEvent, WritesTheRateCodeOfEachKind)
{
    struct Case {
        int32_t rateKind;
        uint8_t hoursByte;
    };
    // The hour is 5 throughout, so the bytes differ by the code times 32: code 2 gives 0x40 + 5 =
    // 0x45.
    const Case cases[] = {
        {kTimeCode24, 0x05},       {kTimeCode25, 0x25}, {kTimeCode2997Drop, 0x45}, {kTimeCode30, 0x65},
        {kTimeCode2997, 0x65},     {kTimeCode2994, 0x45},
    };
    for (const Case& c : cases) {
        TimeCodeValue value;
        value.InitFromParts(5, 6, 7, 8, c.rateKind);
        uint8_t data[4] = {};
        value.ToOffsetEvent(data);
        EXPECT_EQ(data[0], c.hoursByte) << c.rateKind;
        EXPECT_EQ(data[1], 6);
        EXPECT_EQ(data[2], 7);
        EXPECT_EQ(data[3], 8);

        // Read back, the event gives the same label at the kind of its code.
        TimeCodeValue back;
        back.InitFromOffsetEvent(data[0], data[1], data[2], data[3]);
        EXPECT_EQ(back.hours, 5);
        // Compares codes and not kinds, because kTimeCode2997 is written with code 3 and comes
        // back as kTimeCode30.
        EXPECT_EQ(back.RateCode(), value.RateCode());
    }
}

// The hours are written without a leading zero, the other parts with two digits. Without hours the
// text starts at the minutes, even when the hours are not zero.
TEST(TimeCodeValueFormat, WithAndWithoutHours)
{
    TimeCodeValue value;
    value.InitFromParts(0, 1, 2, 3, kTimeCode30);
    EXPECT_EQ(TimeCodeText(value, false), "01:02:03");
    EXPECT_EQ(TimeCodeText(value, true), "0:01:02:03");
    value.InitFromParts(12, 0, 59, 29, kTimeCode30);
    EXPECT_EQ(TimeCodeText(value, true), "12:00:59:29");
}

TEST(TimeCodeValueFormat, ShortOrMissingBuffersAreSafe)
{
    TimeCodeValue value;
    value.InitFromParts(1, 2, 3, 4, kTimeCode30);
    char small[5];
    // Filled with a visible character, so the comparison below also proves the terminator: of
    // 1:02:03:04 four characters fit into five bytes, and the fifth must be the zero.
    std::memset(small, 'x', sizeof small);
    value.Format(small, sizeof small, true);
    EXPECT_STREQ(small, "1:02");
    value.Format(nullptr, 10, true);
    // With a size of 0 there is no room even for a terminator, so the first byte has to stay as it
    // is.
    char untouched[2] = {'y', 'y'};
    value.Format(untouched, 0, true);
    EXPECT_EQ(untouched[0], 'y');
}

// Puts a start offset into the document's playback options record, from which
// GetTimeCodeStartOffset reads it.
class TimeCodeStartDocument : public RecordAccessDocument {
protected:
    void SaveTimeCodeStart(int32_t milliseconds)
    {
        // The 32-bit offset fills the first two words; the other four stay zero.
        int16_t words[6] = {};
        std::memcpy(words, &milliseconds, sizeof milliseconds);  // low word first
        ASSERT_TRUE(SaveOtherRecord(kPlaybackOptionsTag, 0, 0, words));
    }
};

TEST_F(TimeCodeStartDocument, TheStartOffsetIsZeroWithoutPlaybackOptions)
{
    EXPECT_EQ(GetTimeCodeStartOffset(), 0);
    const TimeCodeValue value = [] {
        TimeCodeValue v;
        // The nines are a stale label that the conversion has to replace completely. With no
        // record stored, asking for the offset adds 0.
        v.InitFromParts(9, 9, 9, 9, kTimeCode25);
        v.FromMilliseconds(1000, true);
        return v;
    }();
    EXPECT_EQ(value.hours, 0);
    EXPECT_EQ(value.seconds, 1);
}

TEST_F(TimeCodeStartDocument, TheStartOffsetIsAddedOnlyOnRequest)
{
    SaveTimeCodeStart(3600000);  // the score starts at one hour
    EXPECT_EQ(GetTimeCodeStartOffset(), 3600000);

    TimeCodeValue value;
    value.InitFromParts(0, 0, 0, 0, kTimeCode25);
    value.FromMilliseconds(61000, true);
    EXPECT_EQ(value.hours, 1);
    EXPECT_EQ(value.minutes, 1);
    EXPECT_EQ(value.seconds, 1);
    EXPECT_EQ(value.frames, 0);

    // The same value is converted again without the offset: the hour goes back to 0, so nothing of
    // the earlier result is carried over.
    value.FromMilliseconds(61000, false);
    EXPECT_EQ(value.hours, 0);
    EXPECT_EQ(value.minutes, 1);
}

// Offset and time add up to twice INT32_MAX. The sum needs 64 bits, since in 32 bits it would wrap
// to -2 and land just before midnight.
TEST_F(TimeCodeStartDocument, AStartOffsetNearTheThirtyTwoBitEdgeWrapsWithinTheDay)
{
    SaveTimeCodeStart(INT32_MAX);
    TimeCodeValue value;
    value.InitFromParts(0, 0, 0, 0, kTimeCode30);
    value.FromMilliseconds(INT32_MAX, true);
    // 4294967294 ms is 49 days, 17:02:47.294: the day wraps to 17:02:47, frame 9.
    EXPECT_EQ(value.hours, 17);
    EXPECT_EQ(value.minutes, 2);
    EXPECT_EQ(value.seconds, 47);
    EXPECT_EQ(value.frames, 9);
}

}  // namespace time_code_test
