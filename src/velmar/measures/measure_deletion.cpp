#include "velmar/measures/measure_deletion.h"

#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/layout/mspec.h"
#include "velmar/util/eregion.h"
#include "velmar/services/view_services.h"

namespace {


}  // namespace

bool DeleteMeasuresWithProgress(const EREGION& region)
{
    if (region.IsVelmarRegionEmpty() || !region.IsValid())
        return false;
    MeasSpecListMgr* mgr = GetMeasSpecListMgr();
    if (!mgr)
        return false;
    int32_t first = region.GetStartMeas();
    int32_t last = region.GetEndMeas();
    const int32_t count = mgr->CountMeasureSpecs();
    if (last > count)
        last = count;
    // A measure only partly selected stays.
    if (region.GetStartVDU() > 0)
        ++first;
    if (last >= first && region.GetEndMeas() <= count && region.GetEndVDU() < kEndOfMeasure)
        --last;
    if (first < 1)
        first = 1;
    if (last < first)
        return false;
    const int16_t callerPart = int16_t(CurrentPartID);
    SetCurrentPartID(0, false);
    bool deleted = false;
    for (int32_t m = last; m >= first; --m)
        deleted = mgr->DeleteMeasure(m, true) || deleted;
    SetCurrentPartID(callerPart, false);
    if (deleted)
        RefreshViewAfterChange(kRefreshLayout);
    return deleted;
}
