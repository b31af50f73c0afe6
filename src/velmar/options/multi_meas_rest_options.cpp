#include "velmar/options/multi_meas_rest_options.h"

#include "velmar/options/document_options.h"
#include "velmar/entry/record_array_storage.h"

MultiMeasRest DefaultMultiMeasRest;

void ResetMultiMeasRestOptions()
{
    DefaultMultiMeasRest = MultiMeasRest();
}

void LoadMultiMeasRestOptions()
{
    MultiMeasRest stored;
    if (LoadOtherArrayData(kMultiMeasRestOptionTag, kOptionRecordCmper, 0, &stored, int32_t(sizeof stored),
                           nullptr) == int32_t(sizeof stored))
        DefaultMultiMeasRest = stored;
}
