// Measuring one entry as drawing would draw it, through the measurer that
// entry drawing installs.
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/spacing/column_info.h"

namespace {

EntryMeasurer InstalledMeasurer = nullptr;

}  // namespace

void SetEntryMeasurer(EntryMeasurer measurer)
{
    InstalledMeasurer = measurer;
}

bool EntryDrawCtx::DrawEntry(int32_t index, bool, uint16_t drawFlags, const ViewPosition&, const TIMESIG&,
                             const KeySpec&, float sizePercent, EntryBoundsSet* out)
{
    out->Clear();
    if (!InstalledMeasurer)
        return false;
    return InstalledMeasurer(*this, index, drawFlags, sizePercent, out);
}
