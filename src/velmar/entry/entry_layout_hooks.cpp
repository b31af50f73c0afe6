/*
 * Forwards calls from entry and layout code to function pointers in one shared table, so callers
 * need no null test of their own. Each wrapper looks the table up again on every call, so a hook
 * installed or replaced later takes effect from the next call. Where a result is due and the hook
 * is empty, the wrapper gives a fixed fallback that callers must be able to live with. The table
 * is read without a lock.
 */
#include "velmar/entry/entry_layout_hooks.h"

namespace {

// The playback clock's rate when no driver answers.
constexpr uint32_t kClockResolutionWithoutDriver = 1000;

}  // namespace

// Hands out a mutable reference to the one table: whoever installs hooks writes through it, while
// the wrappers below bind it as const and only read.
EntryLayoutHooks& GetEntryLayoutHooks()
{
    // Built on first use: the installer runs from a static initialiser, in
    // whatever order the program starts them.
    static EntryLayoutHooks hooks;
    return hooks;
}

// The arguments are plain integers, so two of them swapped would still compile; keep the order
// staff, entry, note id for each end.
void RemoveTieReport(int16_t firstStaff, int32_t firstEntry, int16_t firstNoteId, int16_t secondStaff,
                     int32_t secondEntry, int16_t secondNoteId)
{
    const EntryLayoutHooks& hooks = GetEntryLayoutHooks();
    if (hooks.tieRemoved)
        hooks.tieRemoved(firstStaff, firstEntry, firstNoteId, secondStaff, secondEntry, secondNoteId);
}

void ClearHandleSelections(bool eraseFirst)
{
    const EntryLayoutHooks& hooks = GetEntryLayoutHooks();
    if (hooks.clearHandleSelections)
        hooks.clearHandleSelections(eraseFirst);
}

bool FindPagePlacement(int16_t page, int32_t* x, int32_t* y)
{
    const EntryLayoutHooks& hooks = GetEntryLayoutHooks();
    // Without the hook x and y are never written, so a caller must test the result before reading
    // them.
    return hooks.findPageObjectPlacement ? hooks.findPageObjectPlacement(page, x, y) : false;
}

bool UpdateLyricExtensionsAndHyphens(bool wordExtensions, bool hyphens, uint16_t staff, bool force,
                                     bool reportNewExtensions)
{
    const EntryLayoutHooks& hooks = GetEntryLayoutHooks();
    return hooks.updateLyricSmartShapes
               ? hooks.updateLyricSmartShapes(wordExtensions, hyphens, staff, force, reportNewExtensions)
               : false;
}

void UpdateExpressionCopiesForStaffLists()
{
    const EntryLayoutHooks& hooks = GetEntryLayoutHooks();
    if (hooks.updateAllExprAssigns)
        hooks.updateAllExprAssigns();
}

int32_t RestoreHiddenStavesOfSystems(int16_t firstSystem, int16_t lastSystem, bool force, int16_t firstSlot,
                                     int16_t lastSlot)
{
    const EntryLayoutHooks& hooks = GetEntryLayoutHooks();
    return hooks.restoreHiddenStavesInSystems
               ? hooks.restoreHiddenStavesInSystems(firstSystem, lastSystem, force, firstSlot, lastSlot)
               : 0;
}

bool GetDrawnEntryVDUs(const STVMUSICPOINT& point, STVLIST<int32_t>& out, int16_t layerFilter)
{
    const EntryLayoutHooks& hooks = GetEntryLayoutHooks();
    return hooks.drawnEntryVDUs ? hooks.drawnEntryVDUs(point, out, layerFilter) : false;
}

bool GetDrawnMeasureWidth(int16_t system, int16_t measure, int32_t* width)
{
    const EntryLayoutHooks& hooks = GetEntryLayoutHooks();
    // The width stays as the caller left it when the hook is empty.
    return hooks.drawnMeasureWidth ? hooks.drawnMeasureWidth(system, measure, width) : false;
}

int32_t GetScreenPixelsPerInch()
{
    const EntryLayoutHooks& hooks = GetEntryLayoutHooks();
    // The 0 must be tested for before it is used as a divisor.
    return hooks.screenPixelsPerInch ? hooks.screenPixelsPerInch() : 0;
}

void BeginBusyProgress(BUSYPROGRESS* progress, const EREGION* region, int32_t total)
{
    const EntryLayoutHooks& hooks = GetEntryLayoutHooks();
    // The null test comes before the dereference because the hook takes a reference; region is
    // passed on as it is, null included.
    if (progress && hooks.beginBusyProgress)
        hooks.beginBusyProgress(*progress, region, total);
}

bool UpdateBusyProgress(BUSYPROGRESS* progress, int breakFlags, int32_t step, int staff, int measure, int layer)
{
    const EntryLayoutHooks& hooks = GetEntryLayoutHooks();
    // True means carry on: false here would look like the user breaking off and stop an operation
    // that merely has no display.
    if (!progress || !hooks.updateBusyProgress)
        return true;
    return hooks.updateBusyProgress(*progress, breakFlags, step, staff, measure, layer);
}

void EndBusyProgress(BUSYPROGRESS* progress, bool success)
{
    const EntryLayoutHooks& hooks = GetEntryLayoutHooks();
    if (progress && hooks.endBusyProgress)
        hooks.endBusyProgress(*progress, success);
}

int32_t NotatablePieceOfSpan(int32_t start, int32_t end, int32_t limit, const TIMESIG& timeSig, bool dots,
                             int restMode)
{
    const EntryLayoutHooks& hooks = GetEntryLayoutHooks();
    // With 0, ReduceEntriesPass splits nothing, since it needs 0 < piece < total: a span of 1536
    // stays whole, where an answer of 1024 would leave 512 for the next piece.
    return hooks.firstNotatablePiece ? hooks.firstNotatablePiece(start, end, limit, timeSig, dots, restMode) : 0;
}

void SaveGridAndGuidesOptions()
{
    const EntryLayoutHooks& hooks = GetEntryLayoutHooks();
    if (hooks.saveGridAndGuides)
        hooks.saveGridAndGuides();
}

void ResetGridAndGuidesOptions()
{
    const EntryLayoutHooks& hooks = GetEntryLayoutHooks();
    if (hooks.resetGridAndGuides)
        hooks.resetGridAndGuides();
}

void LoadGridAndGuidesOptions()
{
    const EntryLayoutHooks& hooks = GetEntryLayoutHooks();
    if (hooks.loadGridAndGuides)
        hooks.loadGridAndGuides();
}

void ResetRawTextPositions()
{
    const EntryLayoutHooks& hooks = GetEntryLayoutHooks();
    if (hooks.resetRawTextCache)
        hooks.resetRawTextCache();
}

void TakeLibraryLayoutFieldsFromDocument()
{
    const EntryLayoutHooks& hooks = GetEntryLayoutHooks();
    if (hooks.takeLibraryLayoutFieldsFromDocument)
        hooks.takeLibraryLayoutFieldsFromDocument();
}

uint32_t PlaybackClockResolution()
{
    const EntryLayoutHooks& hooks = GetEntryLayoutHooks();
    // The fallback replaces only an empty hook; a 0 answered by an installed one is returned
    // unchanged.
    return hooks.playbackClockResolution ? hooks.playbackClockResolution() : kClockResolutionWithoutDriver;
}
