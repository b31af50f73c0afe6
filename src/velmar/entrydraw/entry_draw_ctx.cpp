#include "velmar/entrydraw/entry_draw_ctx.h"

namespace {

EntryFrameDrawer frameDrawer = nullptr;

}  // namespace

void SetEntryFrameDrawer(EntryFrameDrawer drawer)
{
    frameDrawer = drawer;
}

void EntryDrawCtx::DrawFrame(uint16_t drawFlags, const ViewPosition& position, const TIMESIG& timeSig,
                             const KeySpec& keySpec, TieCollector* ties)
{
    if (frameDrawer)
        frameDrawer(*this, drawFlags, position, timeSig, keySpec, ties);
}
