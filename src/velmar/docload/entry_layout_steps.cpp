// Installs the work that entries, layout and the document options hand up
// (velmar/entry/entry_layout_hooks.h): what was drawn, what follows the
// entries and staff lists, the progress of long edits, transcription's
// written values, the option groups kept above the options and the playback
// clock. The engine's link names this file's anchor, so every
// program and test that edits entries or layout has these steps, however it
// reaches them.
#include "velmar/entry/entry_layout_hooks.h"
#include "velmar/expressions/expression_assign_update.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/library/definition_packets.h"
#include "velmar/measures/system_slot_refresh.h"
#include "velmar/midifile/notatable_piece.h"
#include "velmar/options/layout_option_records.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/reports/entry_report_queries.h"
#include "velmar/reports/page_placement.h"
#include "velmar/reports/report_objects.h"
#include "velmar/reports/smart_shape_reports.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/text/raw_text.h"
#include "velmar/view/busy_progress.h"
#include "velmar/view/grid_and_guides.h"
#include "velmar/view/selection_list.h"

namespace {

const bool g_entryLayoutHooksInstalled = [] {
    EntryLayoutHooks& hooks = GetEntryLayoutHooks();
    hooks.tieRemoved = [](int16_t firstStaff, int32_t firstEntry, int16_t firstNoteId, int16_t secondStaff,
                          int32_t secondEntry, int16_t secondNoteId) {
        const Tie_Object report(firstStaff, firstEntry, firstNoteId, secondStaff, secondEntry, secondNoteId);
        GetMultiReportLists().Remove(report);
    };
    hooks.clearHandleSelections = [](bool eraseFirst) { ClearSelections(eraseFirst); };
    hooks.findPageObjectPlacement = FindPageObjectPlacement;
    hooks.drawnEntryVDUs = GetEntryVDUsInMeasure;
    hooks.drawnMeasureWidth = [](int16_t system, int16_t measure, int32_t* width) {
        IMTRACKER tracker;
        if (!FindNearestStaffTracker(system, measure, &tracker))
            return false;
        *width = tracker.width;
        return true;
    };
    hooks.screenPixelsPerInch = ScreenPixelsPerInch;
    hooks.updateLyricSmartShapes = UpdateLyricSmartShapes;
    hooks.updateAllExprAssigns = UpdateAllExprAssigns;
    hooks.restoreHiddenStavesInSystems = RestoreHiddenStavesInSystems;
    hooks.beginBusyProgress = [](BUSYPROGRESS& progress, const EREGION* region, int32_t total) {
        progress.Begin(region, total);
    };
    hooks.updateBusyProgress = [](BUSYPROGRESS& progress, int breakFlags, int32_t step, int staff, int measure,
                                  int layer) { return progress.Update(breakFlags, step, staff, measure, layer); };
    hooks.endBusyProgress = [](BUSYPROGRESS& progress, bool success) { progress.End(success); };
    hooks.firstNotatablePiece = FirstNotatablePiece;
    hooks.saveGridAndGuides = [] { GridAndGuides::Get().SaveToDocument(); };
    hooks.resetGridAndGuides = [] { GridAndGuides::Get().SetDefaults(); };
    hooks.loadGridAndGuides = [] { GridAndGuides::Get().LoadFromDocument(); };
    hooks.resetRawTextCache = [] { ResetRawTextCache(); };
    hooks.takeLibraryLayoutFieldsFromDocument = [] { SetLayoutOptionsSource(LoadPageLayoutOptionsForm); };
    hooks.playbackClockResolution = [] { return StvMidiBinding::StvResoMIDI(); };
    return true;
}();

}  // namespace

// Named by the engine's link (src/CMakeLists.txt), so that the linker keeps
// this file wherever the engine is linked.
extern "C" bool VelmarEntryLayoutStepsInstalled()
{
    return g_entryLayoutHooksInstalled;
}
