/*
 * Sends the drawing of a layer frame either to an installed drawer or to the built-in routine, and
 * passes tuplet drawing to the current frame with the context's position keys. Two small lookups
 * supply the x origin and an entry's own size.
 */
#include "velmar/entrydraw/entry_draw_ctx.h"

#include "velmar/db/record_access_entry_detail.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/tablature_alter.h"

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
    // A drawer that wants the built-in result must call DrawFrameEntries; calling DrawFrame would
    // lead straight back to it.
    if (frameDrawer)
        frameDrawer(*this, drawFlags, position, timeSig, keySpec, ties);
    else
        DrawFrameEntries(drawFlags, position, timeSig, keySpec, ties);
}

int32_t EntryDrawXOrigin()
{
    return GlobalGState.measureOrigin;
}

// On false, size is left untouched, so callers can preset a default.
bool EntrySizePercent(const TENTRY& entry, int16_t* size)
{
    if (!(entry.flags & kEntryHasNoteDetails) || entry.entryNumber == 0)
        return false;
    int16_t words[5] = {};
    if (!LoadEntryDetailRecord(kEntrySizeDetailTag, entry.entryNumber, 0, words, nullptr))
        return false;
    *size = words[1];
    return true;
}

void EntryDrawCtx::DrawEntryTuplets(int32_t noteheadWidth, int32_t index, const BeamGroup* group, bool report)
{
    GetCurrentFrame().DrawTupletsStartingAt(systemId, staffId, measure, noteheadWidth, index, group, report);
}

void EntryDrawCtx::DrawFrameTuplets()
{
    GetCurrentFrame().DrawFrameLevelTuplets(systemId, staffId, measure);
}
