/*
 * Turns measures into the number texts their regions show, and reads such texts back into
 * measures. Formatting counts the numbered measures since the region's start, applies offset and
 * style, and adds prefix and suffix; ParseWithRegion undoes these steps in reverse, so both
 * directions must change together. Decorated texts are checked by reading them back, and one that
 * could mean several measures is rewritten as "#measure" or "region:text", forms that the parser
 * accepts. Zero stands for no text when formatting and for no measure when parsing.
 */
#include "velmar/text/measure_numbers.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "velmar/graphics/drawing_hooks.h"
#include "velmar/records/measure_position.h"
#include "velmar/records/mspec.h"
#include "velmar/options/playback_options.h"
#include "velmar/text/playback_time_span.h"
#include "velmar/options/time_code.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/records/measure_number_indiv_pos.h"

namespace {

// One setting for the whole program; the formatters below take their `displayed` choice as an
// argument and do not read it.
bool g_useDisplayedMeasureNumbers = false;

// Digits of one number text.
constexpr int kMaxDigits = 63;
// Bits 8-11 of the region's last word: the precision of an elapsed time.
constexpr int kTimePrecisionShift = 8;
constexpr unsigned kTimePrecisionMask = 0x0F;

int WriteNumber(const char* format, int measure, char* buffer, int size)
{
    std::snprintf(buffer, size_t(size), format, measure);
    // Measures what is in the buffer, because snprintf answers the untruncated length. The size
    // must be at least 1, or there is no terminator to find.
    return int(std::strlen(buffer));
}

// Appends up to `count` bytes of `text` (stopping at a terminator) into what
// is left of the buffer.
void AppendBounded(char* buffer, int size, int& length, const char* text, int count)
{
    // One byte is kept for the terminator, so text that does not fit is cut off without a report.
    for (int i = 0; i < count && text[i] != '\0' && length < size - 1; ++i)
        buffer[length++] = text[i];
    buffer[length] = '\0';
}

bool MeasureShowsNumber(int measure)
{
    MSPEC spec;
    spec.Load(measure);
    return (spec.record.meflag & kMeflagNotNumbered) == 0;
}

// The list entry of a measure; an empty list maps the measure to itself and
// a measure outside the list has no entry (-1).
int MeasureListEntry(const STVLIST<int16_t>* list, int measure)
{
    if (!list || list->GetCount() == 0)
        return measure;
    if (measure < 1 || measure > list->GetCount())
        return -1;
    // Measures count from 1, list items from 0.
    return list->GetItems()[measure - 1];
}

// Bits of the region's flag for elapsed times.
constexpr uint16_t kTimeWithHours = kMeasNumbStyleRepeated;
// These two bits choose a digit style in ordinary regions. FormatMeasureNumberText tests
// kMeasNumbPassedOver first, so the two readings do not meet.
constexpr uint16_t kTimeAsTimeCode = kMeasNumbStyleBijective;

unsigned TimePrecision(const MeasNumbRegion& region)
{
    const unsigned precision = (unsigned(region.flag2) >> kTimePrecisionShift) & kTimePrecisionMask;
    // Capped at 3, the last index of kDivisors.
    return precision > 3 ? 3 : precision;
}

// Where no elapsed time is known, the text shows the shape of one.
const char* TimePlaceholder(const MeasNumbRegion& region)
{
    const bool hours = (region.flag & kTimeWithHours) != 0;
    if (region.flag & kTimeAsTimeCode)
        return hours ? ":::" : "::";
    if (TimePrecision(region) >= 1)
        return hours ? "::." : ":.";
    return hours ? "::" : ":";
}

// An elapsed time as the region shows it: time code (hh:mm:ss:ff or
// mm:ss:ff), or minutes and seconds (hours first when asked) with 0 to 3
// decimals of a second.
void FormatElapsedTime(const MeasNumbRegion& region, int32_t ms, char* out, size_t size)
{
    const bool negative = ms < 0;
    // Widened before negating, since the lowest int32_t has no positive counterpart in 32 bits.
    // The sign is printed separately.
    const long long value = negative ? -(long long)ms : ms;
    const long long totalSeconds = value / 1000;
    const long long hours = totalSeconds / 3600;
    // Without hours the minutes run on past 59: 3725000 ms shows as "62:05", and with hours as
    // "1:02:05".
    const long long minutes = (region.flag & kTimeWithHours) ? (totalSeconds / 60) % 60 : totalSeconds / 60;
    const long long seconds = totalSeconds % 60;
    const char* sign = negative ? "-" : "";
    if (region.flag & kTimeAsTimeCode) {
        // Time code counts frames at the document's frame rate (drop-frame
        // counting included), so the label matches the playback counter.
        PlaybackOptions options;
        options.Load();
        TimeCodeValue code;
        code.rateKind = int32_t(options.frameRateKind & 0x000F);
        // Negating the lowest int32_t gives one more than INT32_MAX, so the value is capped before
        // it is narrowed again.
        code.FromMilliseconds(int32_t(value > INT32_MAX ? INT32_MAX : value), false);
        char label[32];
        code.Format(label, sizeof label, (region.flag & kTimeWithHours) != 0);
        std::snprintf(out, size, "%s%s", sign, label);
        return;
    }
    char fraction[8] = "";
    const unsigned precision = TimePrecision(region);
    if (precision > 0) {
        static const int kDivisors[] = {1, 100, 10, 1};
        // Decimals are cut, not rounded: 1999 ms at precision 1 ends in ".9". Leading zeros are
        // kept, so 1005 ms at precision 3 ends in ".005".
        std::snprintf(fraction, sizeof fraction, ".%0*lld", int(precision), (value % 1000) / kDivisors[precision]);
    }
    if (region.flag & kTimeWithHours)
        std::snprintf(out, size, "%s%lld:%02lld:%02lld%s", sign, hours, minutes, seconds, fraction);
    else
        std::snprintf(out, size, "%s%lld:%02lld%s", sign, minutes, seconds, fraction);
}

// The elapsed times of every pass of the measure, one line each.
void AppendElapsedTimes(const MeasNumbRegion& region, int measure, char* buffer, int size, int& length)
{
    // While playback is being prepared no play count or time is asked for: the text is a single
    // placeholder.
    int passes = IsPlaybackPreparing() ? 1 : DrawnPlayCount(MeasPos(int16_t(measure), 0));
    if (passes < 1)
        passes = 1;
    for (int pass = 1; pass <= passes; ++pass) {
        // The carriage return parts the passes into lines, which the drawing code lays out as a
        // text block.
        if (pass > 1)
            AppendBounded(buffer, size, length, "\r", 1);
        int32_t ms = 0;
        MeasPos position;
        position.measure = int16_t(measure);
        position.position = 0;
        // A pass whose time cannot be found still gets its line, so the number of lines matches
        // the passes.
        if (!IsPlaybackPreparing() && DrawnPlaybackTimeAtMeasPos(position, int16_t(pass), &ms)) {
            char text[40];
            FormatElapsedTime(region, ms, text, sizeof text);
            AppendBounded(buffer, size, length, text, int(sizeof text));
        } else {
            AppendBounded(buffer, size, length, TimePlaceholder(region), kMaxDigits);
        }
    }
}

// The texts read back are bounded; longer ones are no measure.
constexpr size_t kMaxParsedText = 128;

// The digits of n under the region's numbering style, most significant
// first, at most kMaxDigits.
int FormatDigits(const MeasNumbRegion& region, int n, char* digits)
{
    // The base must be above zero for the two special styles, which divide by it untested;
    // FormatMeasureNumberText has already returned for other bases.
    const int base = region.base;
    int count = 0;
    if (region.flag & kMeasNumbStyleRepeated) {
        // With base 26 from 'A', n = 27 gives 27 / 26 + 1 = 2 times the character at 27 % 26 = 1,
        // so "BB".
        const int times = n / base + 1;
        const char c = char(region.startChar + n % base);
        while (count < times && count < kMaxDigits)
            digits[count++] = c;
        return count;
    }
    char reversed[kMaxDigits];
    if (region.flag & kMeasNumbStyleBijective) {
        // Letters without a zero digit: taking one off before each division makes n = 25 "Z" and n
        // = 26 "AA" with base 26 from 'A'.
        long long value = (long long)n + 1;
        while (value != 0 && count < kMaxDigits) {
            value -= 1;
            reversed[count++] = char(region.startChar + int(value % base));
            value /= base;
        }
    } else if (base > 0) {
        // An n of 0 yields no digits, which leaves just prefix and suffix.
        long long value = n;
        while (value != 0 && count < kMaxDigits) {
            reversed[count++] = char(region.startChar + int(value % base));
            value /= base;
        }
    }
    // The divisions deliver the lowest digit first, so the order is turned round here.
    for (int i = 0; i < count; ++i)
        digits[i] = reversed[count - 1 - i];
    return count;
}

}  // namespace

bool GetUseDisplayedMeasureNumbers()
{
    return g_useDisplayedMeasureNumbers;
}

void SetUseDisplayedMeasureNumbers(bool use)
{
    g_useDisplayedMeasureNumbers = use;
}

// Answers the text's length, or 0 with an empty buffer for a measure that carries no number. A
// measure list, when given, decides this in place of the measure's own flag.
int FormatMeasureNumberText(const MeasNumbRegion& region, int measure, char* buffer, int size, bool decorate,
                            const STVLIST<int16_t>* measureList, int regionIndex)
{
    if (!buffer || size < 1)
        return 0;
    buffer[0] = '\0';
    if (measureList) {
        if (MeasureListEntry(measureList, measure) < 0)
            return 0;
    } else if (measure != 0 && !MeasureShowsNumber(measure)) {
        return 0;
    }
    int length = 0;
    // Such a region has no numbering of its own, so the plain measure is written without affixes.
    // This also keeps a zero base away from the divisions in FormatDigits.
    if (region.base <= 0) {
        length = WriteNumber("%d", measure, buffer, size);
        return decorate ? DecorateMeasureNumberText(buffer, length, size, measure, regionIndex, measureList) : length;
    }

    AppendBounded(buffer, size, length, region.prefix, kMeasNumbAffixSize);
    int n = 0;
    if (measureList) {
        // Counting starts at the region's first measure that has a list entry. With entries 1, 2,
        // 5, 6 and a start of 1, measure 3 gives 5 - 1 = 4.
        int first = region.startMeas;
        while (first < measure && MeasureListEntry(measureList, first) < 0)
            ++first;
        n = MeasureListEntry(measureList, measure) - MeasureListEntry(measureList, first);
    } else {
        // Counts the numbered measures before this one: from a start of 1 with measure 3
        // unnumbered, measure 5 counts 1, 2 and 4, so n = 3, shown as 4 when numbering is from
        // one.
        for (int m = region.startMeas; m < measure; ++m)
            if (MeasureShowsNumber(m))
                ++n;
    }
    n += region.offset;
    if (region.flag & kMeasNumbStyleFromOne)
        ++n;
    // A negative offset can lead below zero; the size is shown without a sign, so 3 with offset
    // -10 appears as 7.
    if (n < 0)
        n = -n;

    if (region.flag & kMeasNumbPassedOver) {
        AppendElapsedTimes(region, measure, buffer, size, length);
    } else {
        char digits[kMaxDigits];
        const int count = FormatDigits(region, n, digits);
        AppendBounded(buffer, size, length, digits, count);
    }
    AppendBounded(buffer, size, length, region.suffix, kMeasNumbAffixSize);
    return decorate ? DecorateMeasureNumberText(buffer, length, size, measure, regionIndex, measureList) : length;
}

int FormatMeasureNumberText(const MeasNumbRegion& region, int measure, char* buffer, int size)
{
    // The region index is read just when decorating, so its value has no effect here.
    return FormatMeasureNumberText(region, measure, buffer, size, false, nullptr, 0x8000);
}

// Reads the text back to see whether it is unique, and rewrites the buffer in place if not. The
// answer is the new length.
int DecorateMeasureNumberText(char* buffer, int length, int size, int measure, int regionIndex,
                              const STVLIST<int16_t>* measureList)
{
    if (!buffer || size < 1 || length <= 0)
        return length;
    bool ambiguous = false;
    ParseDisplayedMeasureNumber(buffer, measureList, &ambiguous);
    if (!ambiguous)
        return length;
    // The 0x8000 bit says that no region index is known, so the measure itself is written after
    // '#'.
    if (regionIndex & 0x8000)
        return WriteNumber("#%d", measure, buffer, size);
    // A copy is needed because snprintf must not read from the buffer it writes. The index is
    // written from 1, and ParseDisplayedMeasureNumber takes that one off again.
    const std::string text(buffer, size_t(length));
    std::snprintf(buffer, size_t(size), "%d:%s", regionIndex + 1, text.c_str());
    return int(std::strlen(buffer));
}

int FormatDisplayedMeasureNumber(int measure, char* buffer, int size, bool decorate, bool allRegions)
{
    if (!buffer || size < 1)
        return 0;
    MeasNumbRegion region;
    const int index = region.FindForMeasure(measure, allRegions);
    // A measure outside all regions shows its plain number, which some region may use as well, so
    // it can still need decorating.
    if (index < 0) {
        const int length = WriteNumber("%d", measure, buffer, size);
        return decorate ? DecorateMeasureNumberText(buffer, length, size, measure, 0x8000, nullptr) : length;
    }
    return FormatMeasureNumberText(region, measure, buffer, size, decorate, nullptr, index);
}

int FormatDisplayedMeasureNumber(int measure, char* buffer, int size, bool allRegions)
{
    return FormatDisplayedMeasureNumber(measure, buffer, size, false, allRegions);
}

int FormatMeasureNumber(int measure, char* buffer, int size, bool displayed)
{
    if (!buffer || size < 1)
        return 0;
    if (!displayed)
        return WriteNumber("%d", measure, buffer, size);
    // Comes back empty for a measure left out of the numbering; the '#' form below then gives it a
    // label that can be read back.
    const int length = FormatDisplayedMeasureNumber(measure, buffer, size, true, false);
    if (length > 0)
        return length;
    return WriteNumber("#%d", measure, buffer, size);
}

// ---- Reading numbers back -------------------------------------------------------------

int ParseWithRegion(const char* text, const MeasNumbRegion& region, const STVLIST<int16_t>* measureList)
{
    // Strips the affixes, turns the digits into a count, takes off the from-one step and the
    // offset, and finds the measure with that count. Every mismatch answers 0.
    if (!text || region.base <= 0)
        return 0;
    const size_t length = std::strlen(text);
    // An affix may fill its array without a terminator, so its length is bounded by the array
    // size.
    const size_t prefixLength = strnlen(region.prefix, kMeasNumbAffixSize);
    const size_t suffixLength = strnlen(region.suffix, kMeasNumbAffixSize);
    // At least one digit must remain, on which the unsigned subtraction for `count` and the reads
    // of digits[0] rely.
    if (length < prefixLength + suffixLength + 1)
        return 0;
    if (std::memcmp(text, region.prefix, prefixLength) != 0 ||
        std::memcmp(text + length - suffixLength, region.suffix, suffixLength) != 0)
        return 0;
    const char* digits = text + prefixLength;
    const size_t count = length - prefixLength - suffixLength;
    const int base = region.base;
    long long value = 0;
    for (size_t i = 0; i < count; ++i) {
        // Compared as unsigned bytes, so a start character above 0x7F also gives digits from 0
        // upwards.
        const int digit = int(uint8_t(digits[i])) - int(uint8_t(char(region.startChar)));
        if (digit < 0 || digit >= base)
            return 0;
    }
    if (region.flag & kMeasNumbStyleRepeated) {
        for (size_t i = 1; i < count; ++i)
            if (digits[i] != digits[0])
                return 0;
        // Undoes the repeated style: "BB" with base 26 from 'A' is 26 * 1 + 1 = 27.
        value = (long long)base * (long long)(count - 1) + (uint8_t(digits[0]) - uint8_t(char(region.startChar)));
    } else {
        for (size_t i = 0; i < count; ++i) {
            value = value * base + (uint8_t(digits[i]) - uint8_t(char(region.startChar)));
            // Each letter counts one more than its digit, and the surplus comes off after the
            // loop: "AA" goes 1, then 27, and ends as 26.
            if (region.flag & kMeasNumbStyleBijective)
                value += 1;
            // Tested after each digit, before the next multiplication can make a long text
            // overflow.
            if (value > 0x7FFFFFFF)
                return 0;
        }
        if (region.flag & kMeasNumbStyleBijective)
            value -= 1;
    }
    if (region.flag & kMeasNumbStyleFromOne)
        value -= 1;
    value -= region.offset;
    // endMeas is the first measure behind the region, and no count can reach the region's length.
    if (value < 0 || value >= (long long)region.endMeas - region.startMeas)
        return 0;
    long long measure = region.startMeas + value;
    if (!measureList) {
        // Measures left out of the numbering are not counted, as when the
        // text was made: the measure that shows the count.
        long long counted = -1;
        measure = region.startMeas;
        for (; measure < region.endMeas; ++measure) {
            // The count rises just for numbered measures. With measure 3 unnumbered and value 3,
            // measures 1, 2, 4 and 5 count 0 to 3, so the answer is 5.
            if (MeasureShowsNumber(int(measure)) && ++counted == value)
                break;
        }
    }
    // A walk that finds no match ends at endMeas and is turned away here.
    if (measure < region.startMeas || measure >= region.endMeas)
        return 0;
    if (!measureList || measureList->GetCount() == 0)
        return int(measure);
    // The listed measure whose count it is.
    for (int32_t i = 0; i < measureList->GetCount(); ++i)
        if (measureList->GetItems()[i] == measure)
            return int(i + 1);
    return 0;
}

// Accepts "#12" for the measure itself, "2:12" for region 2, and otherwise tries the regions in
// order. Answers the first match, or 0.
int ParseDisplayedMeasureNumber(const char* text, const STVLIST<int16_t>* measureList, bool* ambiguous)
{
    if (ambiguous)
        *ambiguous = false;
    if (!text)
        return 0;
    // Tested first and taken as written, with no region or measure list involved.
    if (text[0] == '#')
        return std::atoi(text + 1);
    // A text this long is no measure number; it is not worth a report.
    if (strnlen(text, kMaxParsedText) >= kMaxParsedText)
        return 0;
    if (const char* colon = std::strchr(text, ':')) {
        // Just the part before the colon is converted. Region numbers start at 1, so a missing or
        // unreadable one gives 0 and is refused.
        const int regionNumber = std::atoi(std::string(text, size_t(colon - text)).c_str());
        MeasNumbRegion region;
        if (regionNumber > 0 && region.Load(regionNumber - 1))
            return ParseWithRegion(colon + 1, region, measureList);
        return 0;
    }
    int first = 0;
    MeasNumbRegion region;
    // The walk ends at the first region index that does not load.
    for (int32_t i = 0; region.Load(i); ++i) {
        // Elapsed times cannot be traced back to a measure by counting digits.
        if (region.flag & kMeasNumbPassedOver)
            continue;
        const int measure = ParseWithRegion(text, region, measureList);
        if (measure <= 0)
            continue;
        // A caller that does not ask about ambiguity gets the first region's reading at once,
        // without the later checks.
        if (!ambiguous)
            return measure;
        // A second region that reads the text makes it ambiguous, even if both lead to the same
        // measure.
        if (first != 0) {
            *ambiguous = true;
            return first;
        }
        first = measure;
    }
    if (first != 0 && ambiguous) {
        // One region reads it; so does a plain measure number outside
        // every region.
        MeasNumbRegion plain;
        // A stand-alone decimal region starting at measure 1 is built so that ParseWithRegion can
        // read plain numbers too.
        plain.Clear();
        plain.startMeas = 1;
        plain.endMeas = 0x7FFF;
        plain.startChar = '0';
        plain.base = 10;
        plain.offset = 0;
        plain.flag = 0x82;
        const int measure = ParseWithRegion(text, plain, measureList);
        MeasNumbRegion holder;
        // The plain reading competes just when that measure lies outside the regions, because
        // there the plain number is its label. If a region reads "12" as measure 20 and measure 12
        // has no region, the text is ambiguous.
        if (measure > 0 && holder.FindForMeasure(measure, false) < 0)
            *ambiguous = true;
    }
    return first;
}

int ParseMeasureNumber(const char* text, bool displayed)
{
    if (!text)
        return 0;
    if (displayed) {
        // Passes no ambiguity flag, so the first region that can read the text decides.
        const int measure = ParseDisplayedMeasureNumber(text, nullptr, nullptr);
        if (measure != 0)
            return measure;
    }
    // Also reached when no region reads the text. atoi stops at the first character that is not a
    // digit, so "12a" gives 12 and text without leading digits gives 0.
    return std::atoi(text);
}
