/*
 * Converts between rehearsal mark numbers and their text, and reads or writes the style word of a
 * definition. The letter styles count from 1 in cycles of 26, shown as repeated letters or as a
 * number after the letter; the parser reverses this on upper-cased text. The definition functions
 * test the category first, so the word is not taken for a style elsewhere.
 */
#include "velmar/expressions/rehearsal_mark_text.h"

#include <cctype>
#include <string>

#include "velmar/records/expression_defs.h"
#include "velmar/records/marking_category.h"
#include "velmar/text/measure_numbers.h"
#include "velmar/util/platform_services.h"

void GetRehearsalMarkText(std::string& out, int16_t style, int32_t number)
{
    // Cleared first, so the early return for a bad number or style leaves an empty text.
    out.clear();
    if (number == 0) {
        out = GetRehearsalStyleName(style);
        return;
    }
    if (number < 1 || style < 1 || style > 6)
        return;
    if (style == kRehearsalStyleNumbers) {
        out = std::to_string(number);
        return;
    }
    if (style == kRehearsalStyleMeasureNumber) {
        // The measure as its region numbers it (with its style, prefix and
        // suffix); a measure outside every region keeps its plain number.
        char buffer[256] = {};
        if (FormatDisplayedMeasureNumber(number, buffer, int(sizeof buffer), true) > 0)
            out = buffer;
        else
            out = std::to_string(number);
        return;
    }
    const bool lower = style == kRehearsalStyleLowerLetters || style == kRehearsalStyleLowerLetterNumber;
    // Number 28 has 27 % 26 = 1, the letter B, and 27 / 26 = 1, cycle 1: style 1 writes "BB" and
    // style 2 writes "B1".
    const char letter = char((lower ? 'a' : 'A') + (number - 1) % 26);
    const int32_t cycle = (number - 1) / 26;
    if (style == kRehearsalStyleLetters || style == kRehearsalStyleLowerLetters) {
        out.assign(size_t(cycle + 1 < 5 ? cycle + 1 : 5), letter);
        if (cycle > 5)
            out += '+';
    } else {
        out = letter;
        if (cycle > 0)
            out += std::to_string(cycle);
    }
}

std::string GetRehearsalStyleName(int16_t style)
{
    if (style < 0 || style > 6)
        return std::string();
    const int id = kRehearsalStyleNameString + (style == 0 ? 0 : style - 1);
    char buffer[256] = {};
    LoadResString(id, buffer, int(sizeof buffer));
    return buffer;
}

int32_t ParseRehearsalMarkText(int16_t style, const char* text)
{
    std::string cleaned;
    for (const char* p = text; p && *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // As an unsigned char, a byte of 0x80 or above stays positive, so it is not dropped as a
        // blank and is a valid argument for toupper.
        if (c > 32)
            cleaned += char(std::toupper(c));
    }
    if (cleaned.empty() || style < 1 || style > 5)
        return 1;
    const char first = cleaned[0];
    const bool letter = first >= 'A' && first <= 'Z';
    switch (style) {
    case kRehearsalStyleLetterNumber:
    case kRehearsalStyleLowerLetterNumber: {
        if (!letter)
            return 1;
        int32_t cycle = 0;
        for (size_t i = 1; i < cleaned.size() && cleaned[i] >= '0' && cleaned[i] <= '9'; ++i) {
            // Saturates instead of overflowing on a long run of digits.
            if (cycle > (INT32_MAX - 9) / 10 / 26)
                break;
            cycle = cycle * 10 + (cleaned[i] - '0');
        }
        // "C2" gives 2 * 26 + 3 = 55, and 55 is written as "C2" again.
        return cycle * 26 + (first - 'A' + 1);
    }
    case kRehearsalStyleNumbers: {
        // The leading decimal value; a text without one reads as 0.
        int64_t value = 0;
        size_t i = 0;
        const bool negative = cleaned[0] == '-';
        if (negative || cleaned[0] == '+')
            ++i;
        // The clamp sits inside the loop so that the next value * 10 fits int64_t however many
        // digits follow.
        for (; i < cleaned.size() && cleaned[i] >= '0' && cleaned[i] <= '9'; ++i) {
            value = value * 10 + (cleaned[i] - '0');
            if (value > INT32_MAX)
                value = INT32_MAX;
        }
        return int32_t(negative ? -value : value);
    }
    default: {
        if (!letter)
            return 1;
        int32_t repeats = 0;
        // "BBB" has two repeats and gives 2 + 26 * 2 = 54. Counting ends at the first different
        // character, so "BBA" reads like "BB", 28.
        for (size_t i = 1; i < cleaned.size() && cleaned[i] == first; ++i)
            ++repeats;
        return (first - 'A' + 1) + 26 * repeats;
    }
    }
}

bool IsRehearsalMarkDef(const ExprDefWords& definition)
{
    return MarkingCategory(GetExprCategoryID(definition)).GetCategoryType() == kRehearsalMarkCategoryType;
}

int16_t GetRehearsalStyle(const ExprDefWords& definition)
{
    return IsRehearsalMarkDef(definition) ? definition.categorySpecific : int16_t(0);
}

bool HasRehearsalStyle(const ExprDefWords& definition)
{
    return GetRehearsalStyle(definition) != 0;
}

bool SetRehearsalStyle(ExprDefWords& definition, int16_t style)
{
    if (!IsRehearsalMarkDef(definition))
        return false;
    definition.categorySpecific = style;
    return true;
}

std::string GetDefinitionStyleName(const ExprDefWords& definition)
{
    return IsRehearsalMarkDef(definition) ? GetRehearsalStyleName(definition.categorySpecific) : std::string();
}
