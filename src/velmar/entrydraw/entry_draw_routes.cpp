#include "velmar/entrydraw/entry_draw_routes.h"

#include "velmar/entry/tentry.h"
#include "velmar/measuredraw/page_drawer.h"

namespace {

EntryReportSink InstalledReportSink = nullptr;
EntryDrawnHookFn InstalledEntryDrawnHook = nullptr;
EntryStemReportHookFn InstalledStemReportHook = nullptr;
// The global drawing-option bit under which reports are handed on.
constexpr uint16_t kRouteGlobalDrawEntries = 0x0200;

}  // namespace

int32_t RouteDrawEntryNoteheads(EntryDrawCtx&, int32_t, bool, const KeySpec&, ERECT[12], ERECT*)
{
    return 0;
}

void RouteDrawRestEntry(TENTRY&, int32_t)
{
}

void RouteDrawAccidentals(EntryDrawCtx&, int32_t, int32_t, int32_t, ERECT[12], const KeySpec&)
{
}

void RouteDrawUnbeamedStem(const ViewPosition&, TENTRY&, int32_t, int32_t, ERECT*, ERECT*)
{
}

bool RouteDrawBeamedStems(const ViewPosition&, TENTRY& entry, float, float, int32_t, int32_t, int32_t, int32_t,
                          ERECT*)
{
    return (entry.flags & 0x1) != 0;
}

void RouteDrawArticulations(const ViewPosition&, TENTRY&, const ERECT&, EntryBoundsSet*)
{
}

void RouteDrawLyrics(EntryDrawCtx&, int32_t, uint16_t, const ViewPosition&, EntryBoundsSet*)
{
}

void RouteDrawReversedStemPiece(const TENTRY&, int32_t, int32_t, int32_t, int32_t)
{
}

TieCollector* RouteBeginFrameTies(TieCollector*)
{
    return nullptr;
}

void RouteEndFrameTies(TieCollector*, TieCollector*)
{
}

void SetEntryReportSink(EntryReportSink sink)
{
    InstalledReportSink = sink;
}

void RouteDeliverEntryReport(EntryDrawCtx& context, const EntryDrawReport& report, bool store)
{
    if (!(GetDrawFlags() & kRouteGlobalDrawEntries))
        return;
    if (InstalledReportSink)
        InstalledReportSink(context, report, store);
}

void SetEntryDrawnHook(EntryDrawnHookFn hook)
{
    InstalledEntryDrawnHook = hook;
}

void CallEntryDrawnHook(int32_t entryNumber, const ERECT& notesRect, const ERECT& stemRect, bool stemUp,
                        const ERECT& flagRect)
{
    if (InstalledEntryDrawnHook)
        InstalledEntryDrawnHook(entryNumber, notesRect, stemRect, stemUp, flagRect);
}

void SetEntryStemReportHook(EntryStemReportHookFn hook)
{
    InstalledStemReportHook = hook;
}

void CallEntryStemReportHook(int32_t entryNumber, const ERECT& notesRect, const ERECT& stemRect, bool stemUp)
{
    if (InstalledStemReportHook)
        InstalledStemReportHook(entryNumber, notesRect, stemRect, stemUp);
}
