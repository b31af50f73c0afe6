// The numbering style, time format and justification of a measure-number
// region: the raw base, first symbol and flag bits mapped to a style code and
// back. Both
// region layouts keep the same fields under the same names.
#include "velmar/records/meas_num_region.h"

namespace {

// Style bits 4-7 of the flag word.
constexpr uint16_t kNsStyleTime = 0x0010;
constexpr uint16_t kNsStyleRepeated = 0x0020;
constexpr uint16_t kNsStyleCounted = 0x0040;
constexpr uint16_t kNsStylePlain = 0x0080;
constexpr uint16_t kNsStyleMask = 0x00F0;
constexpr uint16_t kNsLetterFlags = kNsStyleRepeated | kNsStyleCounted | kNsStylePlain;
// Time format fields.
constexpr uint16_t kNsTimeExtraOption = 0x0020;
// Shares its bit with kNsStyleCounted, as the extra option does with kNsStyleRepeated;
// kNsStyleTime decides which reading applies.
constexpr uint16_t kNsTimeFourthChoice = 0x0040;
constexpr int kNsTimeChoiceShift = 8;
constexpr uint16_t kNsTimeChoiceMask = 0x0F00;

// The time bit is tested first, so base and first symbol count only without it.
int32_t RegionStyleOf(int16_t base, int16_t symbol, uint16_t flag)
{
    if (flag & kNsStyleTime)
        return 6;
    // Numerals need the plain bit alone among the three: flag 0x0080 with '0' gives 1, while
    // 0x00A0 gives 7.
    if (base == 10)
        return symbol == '0' && (flag & kNsLetterFlags) == kNsStylePlain ? 1 : 7;
    if (base == 26 && !(flag & kNsStylePlain) && (flag & (kNsStyleRepeated | kNsStyleCounted))) {
        // Repeated wins when both letter bits are set: 0x0060 with 'A' gives 3, with 'a' gives 2.
        const int32_t upper = (flag & kNsStyleRepeated) ? 3 : 5;
        if (symbol == 'A')
            return upper;
        if (symbol == 'a')
            return upper - 1;
    }
    return 7;
}

template <class Region>
void RegionSetStyleOf(Region& region, int32_t code)
{
    struct Letters {
        int16_t symbol;
        uint16_t flag;
    };
    // Ordered by code - 2, matching the codes RegionStyleOf answers: code 4 takes entry 2, 'a'
    // with the counted bit.
    static const Letters letters[] = {{'a', kNsStyleRepeated}, {'A', kNsStyleRepeated}, {'a', kNsStyleCounted},
                                      {'A', kNsStyleCounted}};
    if (code >= 2 && code <= 5) {
        region.base = 26;
        region.startChar = letters[code - 2].symbol;
        region.flag = uint16_t((region.flag & ~kNsStyleMask) | letters[code - 2].flag);
    } else if (code == 6) {
        // Bits 0x20 and 0x40 stay, since they now hold the time options. Coming from a letter
        // style they still carry its bits, so SetTimeNumberFormat has to follow to give them their
        // time values.
        region.base = 10;
        region.startChar = '0';
        region.flag = uint16_t(region.flag | kNsStyleTime);
    } else if (code == 7) {
        region.flag = uint16_t(region.flag & ~kNsStyleTime);
    } else {
        // Codes outside 2 to 7 all end here as plain numerals, zero and negatives included.
        region.base = 10;
        region.startChar = '0';
        region.flag = uint16_t((region.flag & ~kNsStyleMask) | kNsStylePlain);
    }
}

template <class Region>
int32_t RegionTimeFormatOf(const Region& region, bool* extraOption)
{
    if (extraOption)
        *extraOption = (region.flag & kNsTimeExtraOption) != 0;
    if (region.flag & kNsTimeFourthChoice)
        return 4;
    // 0x0200 reads as 2; 0x0700 holds 7 and is capped to 3.
    const int32_t choice = (region.flag2 & kNsTimeChoiceMask) >> kNsTimeChoiceShift;
    return choice >= 4 ? 3 : choice;
}

// Meant for a region already in the time style: on repeated capitals (flag 0x0020), choice 0
// without the option clears that bit and the style then reads as 7.
template <class Region>
void RegionSetTimeFormatOf(Region& region, int32_t choice, bool extraOption)
{
    region.flag = uint16_t(extraOption ? region.flag | kNsTimeExtraOption : region.flag & ~kNsTimeExtraOption);
    if (choice == 4) {
        // The choice bits in flag2 keep their old value, which the reader ignores while this bit
        // is set.
        region.flag = uint16_t(region.flag | kNsTimeFourthChoice);
        return;
    }
    region.flag = uint16_t(region.flag & ~kNsTimeFourthChoice);
    // Masking after the shift keeps the choice inside bits 8-11, so the page-view and scroll-view
    // hiding bits in the same word survive. Choice 2 stores 0x0200.
    region.flag2 = uint16_t((region.flag2 & ~kNsTimeChoiceMask) | ((uint16_t(choice) << kNsTimeChoiceShift) & kNsTimeChoiceMask));
}

}  // namespace

int32_t MeasNumbRegion::GetNumberingStyle() const
{
    return RegionStyleOf(base, startChar, flag);
}

void MeasNumbRegion::SetNumberingStyle(int32_t code)
{
    RegionSetStyleOf(*this, code);
}

int32_t MeasNumbRegion::GetTimeNumberFormat(bool* extraOption) const
{
    return RegionTimeFormatOf(*this, extraOption);
}

void MeasNumbRegion::SetTimeNumberFormat(int32_t choice, bool extraOption)
{
    RegionSetTimeFormatOf(*this, choice, extraOption);
}

int32_t MeasNumbRegion::GetJustification() const
{
    const bool low = (flag & kMeasNumbJustifyLow) != 0;
    const bool high = (flag & kMeasNumbJustifyHigh) != 0;
    return low && high ? 3 : low ? 2 : high ? 1 : 0;
}

void MeasNumbRegion::SetJustification(int32_t kind)
{
    constexpr uint16_t both = kMeasNumbJustifyLow | kMeasNumbJustifyHigh;
    switch (kind) {
    case 0: flag = uint16_t(flag & ~both); break;
    case 1: flag = uint16_t((flag & ~both) | kMeasNumbJustifyHigh); break;
    case 2: flag = uint16_t((flag & ~both) | kMeasNumbJustifyLow); break;
    // Kind 3 lands here too, so handing back what GetJustification read leaves a region with both
    // bits as it was.
    default: break;
    }
}

int32_t MeasNumbRegion_Pre2010::GetNumberingStyle() const
{
    return RegionStyleOf(base, startChar, flag);
}

void MeasNumbRegion_Pre2010::SetNumberingStyle(int32_t code)
{
    RegionSetStyleOf(*this, code);
}

int32_t MeasNumbRegion_Pre2010::GetTimeNumberFormat(bool* extraOption) const
{
    return RegionTimeFormatOf(*this, extraOption);
}

void MeasNumbRegion_Pre2010::SetTimeNumberFormat(int32_t choice, bool extraOption)
{
    RegionSetTimeFormatOf(*this, choice, extraOption);
}
