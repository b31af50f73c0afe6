#include "velmar/expressions/rehearsal_mark_text.h"

#include <string>

#include "velmar/text/measure_numbers.h"

void GetMeasureNumberText(std::string& out, int16_t style, int32_t number)
{
    out.clear();
    if (number < 1 || style < 1 || style > 6)
        return;
    if (style == 5) {
        out = std::to_string(number);
        return;
    }
    if (style == 6) {
        char buffer[256] = {};
        if (FormatDisplayedMeasureNumber(number, buffer, int(sizeof buffer), true) > 0)
            out = buffer;
        else
            out = std::to_string(number);
        return;
    }
    const bool lower = style == 3 || style == 4;
    const char letter = char((lower ? 'a' : 'A') + (number - 1) % 26);
    const int32_t cycle = (number - 1) / 26;
    if (style == 1 || style == 3) {
        out.assign(size_t(cycle + 1 < 5 ? cycle + 1 : 5), letter);
        if (cycle > 5)
            out += '+';
    } else {
        out = letter;
        if (cycle > 0)
            out += std::to_string(cycle);
    }
}
