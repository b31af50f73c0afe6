// The small reads and writes of a staff's record: notation info, rest and
// dot steps, line spacing, lines, stems, flags and the transposition word.
#include "velmar/records/marking_category.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/alternate_notation.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/staff_flags.h"

namespace {

// Where each notation-info option lives: word (by its field), bit, and
// whether the bit is stored inverted.
enum class NotationWordOf { kNotation, kFlagsD, kFlagsB, kFlagsA };
struct NotationOptionBit {
    NotationWordOf word;
    uint16_t bit;
    bool inverted;
};
// Entry n - 1 describes option n, so the order must follow the option numbers. For the last two
// entries a clear bit means the option is on.
const NotationOptionBit kNotationOptionBits[kStaffAttrOptionCount] = {
    {NotationWordOf::kNotation, 0x0800, false},  // 1
    {NotationWordOf::kNotation, 0x1000, false},  // 2
    {NotationWordOf::kNotation, 0x0100, false},  // 3
    {NotationWordOf::kNotation, 0x0200, false},  // 4
    {NotationWordOf::kNotation, 0x0400, false},  // 5
    {NotationWordOf::kNotation, 0x8000, false},  // 6
    {NotationWordOf::kNotation, 0x2000, false},  // 7
    {NotationWordOf::kNotation, 0x4000, false},  // 8
    {NotationWordOf::kFlagsD, 0x0001, false},    // 9
    {NotationWordOf::kFlagsD, 0x0002, false},    // 10
    {NotationWordOf::kFlagsD, 0x0004, false},    // 11
    {NotationWordOf::kFlagsB, 0x0002, true},     // 12
    {NotationWordOf::kFlagsA, 0x0800, true},     // 13
};
// The options NotationWordEqual compares: 1-11.
constexpr int32_t kNotationWordOptions = 11;

uint16_t& NotationWordRef(StaffRecord& record, NotationWordOf word)
{
    switch (word) {
    case NotationWordOf::kNotation:
        return record.notationWord;
    case NotationWordOf::kFlagsD:
        return record.flagsD;
    case NotationWordOf::kFlagsB:
        return record.flagsB;
    case NotationWordOf::kFlagsA:
    default:
        return record.flagsA;
    }
}

uint16_t NotationWordValue(const StaffRecord& record, NotationWordOf word)
{
    // The reference is only read here, so casting const away changes nothing in the record.
    return NotationWordRef(const_cast<StaffRecord&>(record), word);
}

uint16_t StaffWordWithBits(uint16_t word, bool on, uint16_t bits)
{
    return on ? uint16_t(word | bits) : uint16_t(word & ~bits);
}

// Replaces one byte and keeps the other. The cast through uint8_t stops a negative step from
// spreading sign bits: -6 in the low byte of 0xFCFC gives 0xFCFA, not 0xFFFA.
uint16_t StaffWordWithByte(uint16_t word, bool high, int8_t value)
{
    return high ? uint16_t((word & 0x00FFu) | (uint16_t(uint8_t(value)) << 8))
                : uint16_t((word & 0xFF00u) | uint8_t(value));
}

int8_t StaffWordByte(uint16_t word, bool high)
{
    return int8_t(uint8_t(high ? word >> 8 : word & 0xFFu));
}

// Reads six bits as two's complement, -32 to 31: 0x3E is 62, which becomes -2. The caller must
// mask off higher bits first.
int32_t TranspositionSixBitValue(uint16_t bits)
{
    return (bits & 0x20u) != 0 ? int32_t(bits) - 64 : int32_t(bits);
}

constexpr uint16_t kStaffCustomLinesFlag = 0x0001;
constexpr int32_t kLargestLineSpacing = 32766;  // VVPU
constexpr uint16_t kTranspositionNonStandard = 0x2000;
constexpr uint16_t kTranspositionStandardFlag = 0x4000;

}  // namespace

// ---- Notation info ----

StaffAttrMask StaffSpec::GetNotationInfo() const
{
    StaffAttrMask info;
    info.kind = int32_t(record.notationWord & 0x000Fu);
    info.layer = int16_t((record.notationWord >> 4) & 0x000Fu);
    for (int32_t n = 1; n <= kStaffAttrOptionCount; ++n) {
        const NotationOptionBit& where = kNotationOptionBits[n - 1];
        const bool set = (NotationWordValue(record, where.word) & where.bit) != 0;
        // Comparing with `inverted` flips the stored bit where needed: option 12 with its flag B
        // bit clear gives false != true, so 1.
        info.SetOption(n, uint8_t(set != where.inverted ? 1 : 0));
    }
    return info;
}

void StaffSpec::GetNotationInfo(AltNotationInfo* out) const
{
    if (out)
        *out = GetNotationInfo().ToAltNotationInfo();
}

void StaffSpec::SetNotationInfo(const StaffAttrMask& info)
{
    // Sets kind and layer in the low byte: 0xE700 with kind 2 and layer 3 becomes 0xE732. The high
    // byte holds option bits, which the loop below writes one by one.
    record.notationWord =
        uint16_t((record.notationWord & 0xFF00u) | (uint16_t(info.kind) & 0x000Fu) | ((uint16_t(info.layer) & 0x000Fu) << 4));
    for (int32_t n = 1; n <= kStaffAttrOptionCount; ++n) {
        const NotationOptionBit& where = kNotationOptionBits[n - 1];
        uint16_t& word = NotationWordRef(record, where.word);
        // The same inversion as in reading, so both directions agree: turning option 13 on clears
        // bit 0x0800 of flag word A.
        word = StaffWordWithBits(word, (info.GetOption(n) != 0) != where.inverted, where.bit);
    }
}

void StaffSpec::SetNotationInfo(const AltNotationInfo& info)
{
    SetNotationInfo(StaffAttrMask::FromAltNotationInfo(info));
}

bool StaffSpec::NotationWordEqual(const StaffSpec& other) const
{
    // Options 12 and 13, kept in flag words B and A, are left out of the comparison.
    return NotationInfoEqual(GetNotationInfo(), other.GetNotationInfo(), kNotationWordOptions);
}

void StaffSpec::SetNotationInfoOldLayout(const StaffAttrMask& info)
{
    // Only the notation word is rewritten; options held in the flag words keep their values.
    record.notationWord = WriteOldNotationWord(record.notationWord, info);
}

void StaffSpec::SetNotationStyleFlags(int16_t style)
{
    // All three bits are cleared first, so at most one is set afterwards. A style other than 2, 3
    // or 4 leaves none set, which reads back as style 1.
    record.flagsA = uint16_t(record.flagsA & ~(kStaffFlagPercussion | kStaffFlagTablature | kStaffFlagNoteShapes));
    if (style == kPercussionStyle)
        record.flagsA |= kStaffFlagPercussion;
    else if (style == 3)
        record.flagsA |= kStaffFlagNoteShapes;
    else if (style == kTablatureStyle)
        record.flagsA |= kStaffFlagTablature;
}

bool StaffSpec::UsesStaffListForCategory(int16_t category, int16_t layer) const
{
    bool uses = (record.notationWord & 0x8000u) != 0;
    // A layer other than the alternate-notation one goes by option 11 instead of option 6; a
    // negative layer stays with option 6. With notation word 0x8030, layer 3 gives true, while
    // layer 2 depends on flag D bit 0x0004.
    if (layer >= 0 && layer != int16_t((record.notationWord >> 4) & 0x000Fu))
        uses = (record.flagsD & 0x0004u) != 0;
    // The category can turn a no into a yes, but not the reverse.
    return uses || MarkingCategory(category).UsesStaffList();
}

// ---- Steps, spacing, flags ----

void StaffSpec::SetHalfRestStep(int8_t v)
{
    record.restStepsShort = StaffWordWithByte(record.restStepsShort, false, v);
}

void StaffSpec::SetQuarterRestStep(int8_t v)
{
    record.restStepsShort = StaffWordWithByte(record.restStepsShort, true, v);
}

void StaffSpec::SetLowerDotStep(int8_t v)
{
    record.repeatDotSteps = StaffWordWithByte(record.repeatDotSteps, false, v);
}

void StaffSpec::SetUpperDotStep(int8_t v)
{
    record.repeatDotSteps = StaffWordWithByte(record.repeatDotSteps, true, v);
}

void StaffSpec::SetLineSpacingVvpu(int32_t n)
{
    // Odd values go up to the next even one: 23 becomes 24, stored as 1536. Zero and negative
    // values end up as 2.
    int32_t even = (n + 1) / 2 * 2;
    if (even < 4)
        even = 2;
    record.lineSpacing = even * 64;
}

int32_t QuantiseLineSpacing(int32_t spacing64)
{
    // Rounds to whole VVPU before making the value even: 1500 / 64 is 23.4, so 23, then 24.
    int32_t n = RoundHalfAwayToInt32(double(spacing64) / 64.0);
    // A stored spacing far beyond any page reads as the largest even one,
    // so that line positions computed from it stay within 32 bits.
    if (n > kLargestLineSpacing)
        return kLargestLineSpacing;
    n = (n + 1) / 2 * 2;
    return n < 2 ? 2 : n;
}

int32_t ScalePercentRounded(int32_t value, int32_t percent)
{
    // Working in double keeps a large product from overflowing 32 bits. Halves move away from
    // zero: 5 at 50 percent gives 3, and -5 gives -3.
    return RoundHalfAwayToInt32(double(value) * double(percent) / 100.0);
}

void StaffSpec::ResetDisplayFlags()
{
    constexpr uint16_t kShownNotationBits = 0xF700;
    constexpr uint16_t kShownFlagDBits = 0x0007;
    // The whole word is replaced, so kind and layer drop to 0 and option 1 goes off, while options
    // 2 to 8 go on. Flag word D below only gains the bits of options 9 to 11 and keeps its others.
    record.notationWord = kShownNotationBits;
    record.flagsD = uint16_t(record.flagsD | kShownFlagDBits);
}

int32_t StaffSpec::GetLineSpacing() const
{
    // The answer is in whole VVPU, even and at least 2, not in the record's 1/64 units: 1536 gives
    // 24.
    return QuantiseLineSpacing(record.lineSpacing);
}

void StaffSpec::SetFlagsA(bool on, uint16_t bits)
{
    record.flagsA = StaffWordWithBits(record.flagsA, on, bits);
}

void StaffSpec::SetFlagsB(bool on, uint16_t bits)
{
    record.flagsB = StaffWordWithBits(record.flagsB, on, bits);
}

void StaffSpec::SetFlagsC(bool on, uint16_t bits)
{
    record.flagsC = StaffWordWithBits(record.flagsC, on, bits);
}

void StaffSpec::SetNotationOption12(bool on)
{
    // The bit is stored in the negative, so switching the option on clears it.
    SetFlagsB(!on, kStaffBNotationS10Off);
}

void StaffSpec::SetNotationOption13(bool on)
{
    SetFlagsA(!on, kStaffANotationS11Off);
}

void StaffSpec::SetFlagB0008Inverted(bool on)
{
    SetFlagsB(!on, kStaffBNoClefs);
}

FONTSPEC StaffSpec::GetFontSpec() const
{
    FONTSPEC font{};
    font.fontId = record.fontId;
    font.size = int16_t(record.fontSizeEffects >> 8);
    font.effects = uint16_t(record.fontSizeEffects & 0x00FFu);
    return font;
}

void StaffSpec::SetFontSpec(const FONTSPEC& font)
{
    record.fontId = font.fontId;
    // Size and effects share one word, so only the low eight bits of each survive: size 12 with
    // effects 1 is stored as 0x0C01.
    record.fontSizeEffects = uint16_t((uint16_t(font.size) << 8) | (font.effects & 0x00FFu));
}

// ---- Lines ----

void StaffSpec::SetLineCount(int16_t n)
{
    // With this bit clear the high word is read as a line count; left set, the new count would be
    // taken for mask bits.
    record.lineWordLow = uint16_t(record.lineWordLow & ~kStaffCustomLinesFlag);
    record.lineWordHigh = n;
}

uint32_t StaffSpec::GetCustomLineMask() const
{
    const uint32_t word = uint32_t(record.lineWordLow) | (uint32_t(uint16_t(record.lineWordHigh)) << 16);
    return word >> 5;
}

void StaffSpec::SetCustomLineMask(uint32_t mask)
{
    // The mask starts at bit 5 and spans both words. A single line at position 11 gives 0x10001:
    // the low word holds only the custom flag and the high word is 1.
    const uint32_t word = (mask << 5) | kStaffCustomLinesFlag;
    record.lineWordLow = uint16_t(word & 0xFFFFu);
    record.lineWordHigh = int16_t(uint16_t(word >> 16));
}

bool StaffSpec::HasCustomLine(int32_t position) const
{
    // The range test must come before the shift, which is undefined for negative or too large
    // positions. The answer has meaning only for custom lines: a standard count of 5 would read as
    // positions 11 and 13.
    return position >= 0 && position < kMaxCustomStaffLines && (GetCustomLineMask() & (1u << position)) != 0;
}

void StaffSpec::SetCustomLine(int32_t position, bool on)
{
    if (position < 0 || position >= kMaxCustomStaffLines)
        return;
    // On a staff with standard lines the high word is a count, not a mask, so the mask starts
    // empty. Setting or clearing one position therefore switches the staff to custom lines and
    // drops the standard ones.
    const uint32_t mask = IsCustomLines() ? GetCustomLineMask() : 0u;
    SetCustomLineMask(on ? (mask | (1u << position)) : (mask & ~(1u << position)));
}

int32_t StaffSpec::CountStaffLines() const
{
    int32_t count = 0;
    if (IsCustomLines()) {
        const uint32_t mask = GetCustomLineMask();
        for (int32_t p = 0; p < kMaxCustomStaffLines; ++p)
            if ((mask & (1u << p)) != 0)
                ++count;
    } else {
        count = record.lineWordHigh;
    }
    return count > kMaxCountedStaffLines ? kMaxCountedStaffLines : count;
}

int16_t StaffSpec::GetRestPosition(int32_t duration) const
{
    if (duration >= 8192)
        return StaffWordByte(record.restStepsLong, false);
    if (duration >= 4096)
        return StaffWordByte(record.restStepsLong, true);
    // Tested before the half-rest case, so that the last return covers 2048 to 4095: a dotted half
    // of 3072 takes the half step, a dotted quarter of 1536 the quarter step.
    if (duration < 2048)
        return StaffWordByte(record.restStepsShort, true);
    return StaffWordByte(record.restStepsShort, false);
}

void StaffSpec::SetStemMode(int16_t mode)
{
    // Both direction bits go first, so modes 2 and 3 cannot be set together; any other mode leaves
    // them clear and reads as 1.
    record.flagsC = uint16_t(record.flagsC & ~kStaffCStemModeMask);
    if (mode == 2)
        record.flagsC |= kStaffCStemsUp;
    else if (mode == 3)
        record.flagsC |= kStaffCStemsDown;
}

// ---- Transposition word ----

uint16_t TranspositionWord::UpdateStandardFlag(uint16_t word)
{
    // The first number is matched against bits 0-5 of the word, the second against bits 6-11, both
    // signed.
    static const int8_t kStandard[][2] = {{1, 4}, {2, 1}, {2, 8}, {3, 5}, {3, 12}, {3, -2}, {-3, 2}, {-2, -1}, {-1, 3}};
    bool standard = false;
    // A word with bit 0x2000 set skips the table and counts as not standard, whatever its two
    // values.
    if ((word & kTranspositionNonStandard) == 0) {
        const int32_t a = TranspositionSixBitValue(uint16_t(word & 0x3Fu));
        const int32_t b = TranspositionSixBitValue(uint16_t((word >> 6) & 0x3Fu));
        for (const auto& pair : kStandard)
            standard = standard || (pair[0] == a && pair[1] == b);
    }
    // The flag is set when the pair is not in the table, and its earlier value does not matter.
    // 0x0042 holds (2, 1) and stays as it is; 0x0041 holds (1, 1) and becomes 0x4041.
    return standard ? uint16_t(word & ~kTranspositionStandardFlag) : uint16_t(word | kTranspositionStandardFlag);
}
