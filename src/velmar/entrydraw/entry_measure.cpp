// Measuring one entry as drawing would draw it: through an installed
// measurer when there is one, else through the entry drawer itself.
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/entrydraw/entry_widths.h"
#include "velmar/spacing/column_info.h"

namespace {

EntryMeasurer InstalledMeasurer = nullptr;

}  // namespace

void SetEntryMeasurer(EntryMeasurer measurer)
{
    InstalledMeasurer = measurer;
}

bool EntryDrawCtx::DrawEntry(int32_t index, bool alone, uint16_t drawFlags, const ViewPosition& position,
                             const TIMESIG& timeSig, const KeySpec& keySpec, float sizePercent, EntryBoundsSet* out)
{
    out->Clear();
    if (InstalledMeasurer)
        return InstalledMeasurer(*this, index, drawFlags, sizePercent, out);
    if (!GetCurrentFrame().GetEntry(index))
        return false;
    GlyphWidthCache cache;
    DrawEntry(index, alone, drawFlags, position, timeSig, keySpec, cache, nullptr, sizePercent, out);
    return true;
}
