/*
 * Keeps one in-memory set of multimeasure rest defaults and moves it to and from its option
 * record. Loading does not reset first, so a reset must come before it when another document's
 * values may still be held.
 */
#include "velmar/options/multi_meas_rest_options.h"

#include <cstring>

#include "velmar/options/document_options.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"

MultiMeasRest DefaultMultiMeasRest;

void ResetMultiMeasRestOptions()
{
    DefaultMultiMeasRest = MultiMeasRest();
}

void LoadMultiMeasRestOptions()
{
    // Read into a local, so that a short record cannot overwrite part of the global.
    MultiMeasRest stored;
    if (LoadOtherArrayData(kMultiMeasRestOptionTag, kOptionRecordCmper, 0, &stored, int32_t(sizeof stored),
                           nullptr) == int32_t(sizeof stored))
        DefaultMultiMeasRest = stored;
}

void SaveMultiMeasRestOptions(bool create)
{
    // A record this layout cannot read (an older, shorter one) is left as
    // stored rather than replaced by values it never held.
    MultiMeasRest stored;
    const bool exists = OtherRecordExists(kMultiMeasRestOptionTag, kOptionRecordCmper, 0);
    const bool readable = exists && LoadOtherArrayData(kMultiMeasRestOptionTag, kOptionRecordCmper, 0, &stored,
                                                       int32_t(sizeof stored), nullptr) == int32_t(sizeof stored);
    const MultiMeasRest standard;
    const bool changed = std::memcmp(&standard, &DefaultMultiMeasRest, sizeof standard) != 0;
    if (readable || (!exists && (changed || create)))
        SaveOptionBlock(kMultiMeasRestOptionTag, kOptionRecordCmper, &DefaultMultiMeasRest,
                        int32_t(sizeof DefaultMultiMeasRest));
    // Runs after the store: a threshold of 0 is written as 0, then held as 1, which a later save
    // would write.
    if (DefaultMultiMeasRest.numberThreshold < 1)
        DefaultMultiMeasRest.numberThreshold = 1;
}
