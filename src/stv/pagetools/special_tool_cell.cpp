#include "stv/pagetools/special_tool_cell.h"

#include "velmar/entry/enote.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/util/layers.h"

namespace {

TGRAF& CurrentLayerFrame(LAYERFRAMES& frames)
{
    return frames.frames[GetCurrentLayer() & 3];
}

}  // namespace

TENTRY* SpecialToolCell::GetCurrentEntry()
{
    TGRAF& frame = CurrentLayerFrame(frames);
    if (entryIndex < 0 || entryIndex >= frame.GetEntryCount())
        return nullptr;
    return frame.GetEntry(entryIndex);
}

ENOTE* SpecialToolCell::GetCurrentNote()
{
    if (noteIndex < 0 || noteIndex >= kMaxEntryNotes)
        return nullptr;
    TENTRY* entry = GetCurrentEntry();
    return entry ? &entry->notes[noteIndex] : nullptr;
}

TENTRY* SpecialToolCell::GetLastEntry()
{
    TGRAF& frame = CurrentLayerFrame(frames);
    const int32_t count = frame.GetEntryCount();
    return count > 0 ? frame.GetEntry(count - 1) : nullptr;
}

SpecialToolCell& GetSpecialToolCell()
{
    static SpecialToolCell cell;
    return cell;
}
