/*
 * Keeps the working table of default slur shapes, restores it from the factory rows and exchanges
 * it with an option record as one block. Loading goes through a local copy that replaces the
 * working table only after the size has matched, so a failed load leaves the old rows in place.
 */
#include "velmar/options/slur_span_table.h"

#include <algorithm>
#include <iterator>

#include "velmar/options/document_options.h"
#include "velmar/db/record_array_storage.h"

const SlurSpanRow DefaultSlurShapeBySpanTable[kSlurSpanRows] = {
    {36, 614, 16}, {288, 512, 60}, {864, 410, 72}, {1152, 369, 80}};

// Repeats the default rows so that the table is usable before a reset or load; both lists have to
// be changed together.
SlurSpanRow SlurShapeBySpanTable[kSlurSpanRows] = {
    {36, 614, 16}, {288, 512, 60}, {864, 410, 72}, {1152, 369, 80}};

namespace {

constexpr int16_t kSlurSpanLongestSpan = 1152;

}  // namespace

void ResetSlurShapeBySpanTable()
{
    std::copy(std::begin(DefaultSlurShapeBySpanTable), std::end(DefaultSlurShapeBySpanTable),
              SlurShapeBySpanTable);
}

bool LoadSlurShapeBySpanTable()
{
    SlurSpanRow stored[kSlurSpanRows];
    if (LoadOtherArrayData(kSlurSpanTableTag, kOptionRecordCmper, 0, stored, kSlurSpanTableBytes, nullptr) !=
        kSlurSpanTableBytes)
        return false;
    // Documents from before the fourth row existed store it as zeros.
    if (stored[3] == SlurSpanRow()) {
        // Inset and height come from the third row: with the factory values there, the fourth row
        // becomes {1152, 410, 72}.
        stored[3] = stored[2];
        stored[3].span = kSlurSpanLongestSpan;
    }
    std::copy(std::begin(stored), std::end(stored), SlurShapeBySpanTable);
    return true;
}

bool SaveSlurShapeBySpanTable()
{
    return SaveOtherArrayData(kSlurSpanTableTag, kOptionRecordCmper, 0, SlurShapeBySpanTable, kSlurSpanTableBytes,
                              true) > 0;
}
