/*
 * Forwards each part of an entry to its drawer with the arguments that drawer expects, then turns
 * the drawing's results into a report and passes it on. The part routes keep no state of their
 * own: they read the measuring switch of the graphics state and work on the entry or context they
 * are given. MakeEntryReport builds the ENTREPORT that RouteDeliverEntryReport later takes beside
 * the raw EntryDrawReport, so it has to run first. The observers are plain function pointers held
 * for the whole program and tested before each call.
 */
#include "velmar/entrydraw/entry_draw_routes.h"

#include "velmar/reports/entry_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/entry/tentry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/entrydraw/edit_handle_hooks.h"
#include "velmar/entrydraw/entry_articulations.h"
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/entrydraw/entry_lyrics.h"
#include "velmar/entrydraw/entry_noteheads.h"
#include "velmar/entrydraw/entry_rests.h"
#include "velmar/entrydraw/entry_stems.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/gstate.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/spacing/column_info.h"
#include "velmar/records/entry_flags.h"

namespace {

// One slot per observer, null until a setter fills it. Setting again replaces the earlier function
// instead of chaining to it, and setting null turns the observer off.
EntryReportSink InstalledReportSink = nullptr;
EntryDrawnHookFn InstalledEntryDrawnHook = nullptr;
EntryStemReportHookFn InstalledStemReportHook = nullptr;
// The global drawing-option bit under which reports are handed on.
constexpr uint16_t kRouteGlobalDrawEntries = 0x0200;
// The drawn-bounds frame kind of an entry's flags.
constexpr int32_t kRouteFlagBoundsKind = 23;

}  // namespace

// Noteheads draw while the graphics state draws; incoming ties follow the
// noteheads' own rule.
int32_t RouteDrawEntryNoteheads(EntryDrawCtx& context, int32_t index, const ViewPosition& position, bool,
                                const KeySpec& keySpec, ERECT noteRects[12], ERECT* notesRect)
{
    // The call is made while measuring too, with false for drawing, so the return value and
    // rectangles come from the same path in both modes.
    return DrawEntryNoteheads(context.GetCurrentFrame(), position, keySpec, index, notesRect,
                              GlobalGState.measureOnly == 0, noteRects);
}

void RouteDrawRestEntry(TENTRY& entry, int32_t y)
{
    entry.DrawRestEntry(y);
}

void RouteDrawAccidentals(EntryDrawCtx& context, int32_t index, int32_t noteheadLeft, int32_t flipShift,
                          ERECT accidentalRects[12], const KeySpec& keySpec)
{
    // Placement reads the key only.
    context.PlaceAccidentals(index, noteheadLeft, flipShift, accidentalRects, const_cast<KeySpec*>(&keySpec));
}

// The flags first (they lengthen the free ends), then the stems to them.
void RouteDrawUnbeamedStem(const ViewPosition& position, TENTRY& entry, int32_t, int32_t flagOption,
                           ERECT* stemRect, ERECT* flagRect)
{
    // With a zero flagOption nothing is written to *flagRect, so it keeps whatever the caller put
    // there. The stem below is drawn either way.
    if (flagOption != 0) {
        DrawBounds flags;
        flags.Begin(kRouteFlagBoundsKind);
        DrawEntryFlagsAndSlashes(entry, GlobalGState.measureOnly != 0);
        EndDrawBounds(flags, true);
        if (flagRect)
            *flagRect = flags.GetRect();
    }
    // The ends are read from the entry only now: converting them to float before the flag call
    // would miss any change it made to them.
    DrawEntryStems(entry, position, float(entry.stemBottomEnd), float(entry.stemTopEnd), 0, 0, flagOption, 0,
                   stemRect, nullptr);
}

// The stem ends at the beam: the position kind in the group is the beam code.
bool RouteDrawBeamedStems(const ViewPosition& position, TENTRY& entry, float downBeamY, float upBeamY,
                          int32_t upOffset, int32_t downOffset, int32_t positionKind, int32_t, ERECT* stemRect)
{
    // The returned side decides the result at the end of the function; the hook calls in between
    // do not alter it.
    const int32_t side = DrawEntryStems(entry, position, downBeamY, upBeamY, upOffset, downOffset, positionKind, 0,
                                        stemRect, nullptr);
    const EditHandleHooks& hooks = GetEditHandleHooks();
    // Handles are reported only for real drawing of a note entry with a nonzero number, since that
    // number is the key of the record lookups below.
    if (hooks.stems && !GlobalGState.measureOnly && (entry.flags & kEntryIsNote) && entry.entryNumber != 0) {
        // A beamed stem is adjusted by the stem record or by the beam-stem
        // record; each sub-tool takes the reports of its own mode.
        const int32_t x64 = (entry.xPos + EntryDrawXOrigin()) * 64;
        // The x position is scaled by 64 before the stem and beam offsets are added, so those are
        // already in 1/64 units. With xPos plus origin 15, upStemX 32 and upOffset 0, upX is 960 +
        // 32 = 992.
        const int32_t upX = x64 + entry.upStemX + upOffset;
        const int32_t downX = x64 + entry.downStemX + downOffset;
        // The cast truncates toward zero, so half is added away from zero first to round to
        // nearest: 10.6 becomes 11.1 and then 11, and -10.6 becomes -11.1 and then -11.
        const int32_t upY = int32_t(upBeamY >= 0 ? upBeamY + 0.5f : upBeamY - 0.5f);
        const int32_t downY = int32_t(downBeamY >= 0 ? downBeamY + 0.5f : downBeamY - 0.5f);
        const uint32_t number = uint32_t(entry.entryNumber);
        hooks.stems(number, upX, upY, downX, downY, EntryDetailRecordExists(kStemAdjustTag, entry.entryNumber, 0),
                    false);
        hooks.stems(number, upX, upY, downX, downY,
                    EntryDetailRecordExists(kBeamStemAdjustTag, entry.entryNumber, 0), true);
    }
    // A side of 0 leaves the direction to the entry's own stem-up flag. Otherwise 1 means up and
    // any other value gives false.
    if (side == 0)
        return (entry.flags & kEntryStemUp) != 0;
    return side == 1;
}

void RouteDrawArticulations(const ViewPosition& position, TENTRY& entry, const ERECT& entryRect, EntryBoundsSet*,
                            ENTREPORT* report)
{
    DrawEntryArticulations(position, entry, &entryRect, nullptr, report);
}

void RouteDrawLyrics(EntryDrawCtx& context, int32_t index, uint16_t drawFlags, const ViewPosition& position,
                     EntryBoundsSet* bounds, ENTREPORT* report)
{
    // An index without an entry draws no lyrics and is not treated as an error.
    const TENTRY* entry = context.GetCurrentFrame().GetEntry(index);
    if (!entry)
        return;
    DrawEntryLyricsIfShown(context.GetCurrentFrame(), position, *entry, index, (drawFlags & kEntryDrawNoTuplets) != 0,
                           nullptr, bounds ? &bounds->syllables : nullptr, report);
}

void RouteDrawReversedStemPiece(const TENTRY&, int32_t, int32_t, int32_t, int32_t)
{
}

void SetEntryReportSink(EntryReportSink sink)
{
    InstalledReportSink = sink;
}

EntryReportSink GetEntryReportSink()
{
    return InstalledReportSink;
}

ENTREPORT MakeEntryReport(const TENTRY& entry, const EntryDrawReport& report, const EntryBoundsSet* perNote)
{
    DrawnEntryReportArgs args;
    args.staff = report.staff;
    args.measure = report.measure;
    args.layer = report.layer;
    // The position kind goes in unchanged, so a grouped entry passes 1, 2 or 3 here and not just
    // the 4 of a short note drawn alone.
    args.shortNoteMark = uint32_t(report.positionKind);
    args.bounds = report.notesRect;
    args.stemRect = report.stemRect;
    args.stemExtraRect = report.flagRect;
    args.stemUp = report.stemUp;
    args.dotsBounds = report.dotsRect;
    args.accidentalsBounds = report.accidentalsRect;
    // Without per-note rectangles these three fields keep their defaults, while the united
    // rectangles set above still reach the report.
    if (perNote) {
        args.dotRects = perNote->dots;
        args.accidentalRects = perNote->accidentals;
        args.noteRects = perNote->noteheads;
    }
    args.drawScale = report.percent;
    args.drawFlag = report.firstOfSystem ? 1 : 0;
    ENTREPORT made = MakeDrawnEntryReport(entry, args);
    // The marker's object id is not among the arguments, so it is set on the finished report.
    made.displayObjectId = report.displayObjectId;
    return made;
}

void RouteDeliverEntryReport(EntryDrawCtx& context, const EntryDrawReport& report, const ENTREPORT& entryReport,
                             bool store)
{
    // The bit gates the observer and the store together. Flags of 0x0300 pass, as 0x0300 & 0x0200
    // is nonzero; 0x0100 gives 0 and nothing is handed on.
    if (!(GetDrawFlags() & kRouteGlobalDrawEntries))
        return;
    if (InstalledReportSink)
        InstalledReportSink(context, report, store);
    // Called even when store is false, because the tie collector takes the report in either case.
    StoreEntryReport(report.system, report.staff, report.measure, entryReport, store, context.trackerList,
                     context.trackerItem);
}

void SetEntryDrawnHook(EntryDrawnHookFn hook)
{
    InstalledEntryDrawnHook = hook;
}

// Unlike report delivery, this tests neither the drawing-option bit nor the measuring switch, so
// the caller decides when an entry counts as drawn.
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
