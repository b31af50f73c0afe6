#include "velmar/measures/measure_insertion.h"

#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/entry/measure_item_moves.h"
#include "velmar/entry/region_clearing.h"
#include "velmar/layout/mspec.h"
#include "velmar/services/view_services.h"

namespace {

// The layout flag of the music window refresh after measure records change.

}  // namespace

bool InsertMeasures(int16_t count, int16_t position, bool updateLayout)
{
    if (count < 1 || position < 1)
        return false;
    const int16_t callerPart = int16_t(CurrentPartID);
    SetCurrentPartID(0, false);
    bool ok = false;
    if (MeasSpecListMgr* mgr = GetDocumentList().GetMeasSpecListMgr()) {
        const int32_t last = mgr->CountMeasureSpecs();
        const int32_t at = position > last + 1 ? last + 1 : position;
        // The template: the measure before the insertion point, else the
        // first measure; a document without measures takes the default.
        MeasSpecData templ;
        const bool haveTemplate = mgr->LoadMeasure(at > 1 ? at - 1 : 1, &templ);
        int16_t inserted = 0;
        while (inserted < count && mgr->InsertMeasure(at, haveTemplate ? &templ : nullptr, true))
            ++inserted;
        ok = inserted == count;
        // The records keyed by the measures that moved up follow them, from
        // the last measure down so that none is overwritten before it moved;
        // the new measures keep none of the measure-level records left behind.
        for (int32_t m = last; m >= at && inserted > 0; --m) {
            MoveMeasureLevelItems(int16_t(m), int16_t(m + inserted));
            MoveMeasureStaffItems(int16_t(m), int16_t(m + inserted));
        }
        for (int32_t m = at; m < at + inserted && at <= last; ++m)
            ClearMeasureLevelItems(int16_t(m), false, true);
        if (updateLayout)
            RefreshViewAfterChange(kRefreshLayout);
    }
    SetCurrentPartID(callerPart, false);
    return ok;
}
