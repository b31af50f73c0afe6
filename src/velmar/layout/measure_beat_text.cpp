/*
 * Converts typed positions to a measure and tick offset, and measure numbers to labels.
 */
#include "velmar/layout/measure_beat_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/util/bounded_copy.h"

void ParseMeasureBeat(const char* text, int16_t* measure, int32_t* position)
{
    if (!text || !measure || !position)
        return;
    const auto bars = std::count(text, text + std::strlen(text), '|');
    // sscanf leaves unmatched fields alone, so these starting values are the answers for missing
    // parts.
    int16_t number = *measure;
    int beat = 0;
    int ticks = 0;
    if (bars == 0) {
        std::sscanf(text, "%hd", &number);
        beat = 1;
    } else if (bars == 1) {
        std::sscanf(text, "%hd|%d", &number, &beat);
    } else {
        std::sscanf(text, "%hd|%d|%d", &number, &beat, &ticks);
    }
    *measure = number;
    if (number < 1) {
        *position = 0;
        return;
    }
    // A measure that does not exist reads as an empty record, whose beats
    // have no length: the position is then the ticks alone.
    MSPEC spec;
    spec.Load(number);
    TIMESIG timeSig;
    spec.GetTimeSig(&timeSig);
    // Beats are typed from 1 but looked up from 0: "5|3|100" gives the start of beat index 2 plus
    // 100. With "5|" beat stays 0 and the position is not written.
    if (beat > 0)
        *position = timeSig.GetVduOfBeat(beat - 1) + ticks;
}

void FormatMeasureLabel(int32_t /*staff*/, int32_t measure, char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return;
    // The cast to 16 bits limits the text to six characters, so it fits.
    char text[16];
    std::snprintf(text, sizeof(text), "%2d", int(int16_t(measure)));
    CopyStringBounded(buffer, size_t(size), text, std::strlen(text));
}
