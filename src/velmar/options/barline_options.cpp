/*
 * Keeps one set of barline options in memory and fills it from several option records. Each record
 * is read on its own and sets only its fields. LoadBarlineOptions does not reset first, so without
 * a prior ResetBarlineOptions a missing record leaves the previous values standing.
 */
#include "velmar/options/barline_options.h"

#include "velmar/options/document_options.h"
#include "velmar/db/record_access_other.h"

namespace {
BarlineOptions currentBarlineOptions;

bool LoadBarlineOptionWords(uint16_t tag, int16_t* words)
{
    return LoadOtherRecord(tag, kOptionRecordCmper, 0, words, nullptr);
}

int32_t BarlineOptionLong(int16_t high, int16_t low)
{
    // The low word goes through uint16_t so that its sign does not spread into the high half: high
    // 1 and low -32768 give 98304.
    return int32_t((uint32_t(uint16_t(high)) << 16) | uint16_t(low));
}

}  // namespace

BarlineOptions& GetBarlineOptions()
{
    return currentBarlineOptions;
}

void ResetBarlineOptions()
{
    currentBarlineOptions = BarlineOptions{};
}

void LoadBarlineOptions()
{
    BarlineOptions& options = currentBarlineOptions;
    // Not initialised, so its words may be read only after a successful load.
    int16_t w[6];
    if (LoadBarlineOptionWords(72, w))
        options.barlineThinWidth = w[4];
    if (LoadBarlineOptionWords(81, w)) {
        options.barlineThickWidth = w[2];
        options.barlineDoubleSpace = w[3];
        options.barlineFinalSpace = w[4];
    }
    if (LoadBarlineOptionWords(82, w)) {
        options.barlineDashLength = BarlineOptionLong(w[2], w[3]);
        options.barlineDashGap = BarlineOptionLong(w[4], w[5]);
    }
    if (LoadBarlineOptionWords(23, w))
        options.showBarlines = w[5] != 0;
    if (LoadBarlineOptionWords(50, w))
        options.finalBarlineAtEnd = w[4] != 0;
    if (LoadBarlineOptionWords(17, w)) {
        options.barlineThroughSystemEnds = w[4] != 0;
        options.barlineThroughAtEnd = w[5] != 0;
    }
}
