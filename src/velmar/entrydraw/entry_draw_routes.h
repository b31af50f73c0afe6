// The points where frame and entry drawing hand work to the drawers of an
// entry's parts (noteheads and ledger lines, rests, stems and flags,
// accidentals, articulations, lyrics) and to the entry-report store. Each
// is one small function so that the drawers are wired in one place.
//
// Every drawn entry's report becomes an ENTREPORT that goes to the tie
// collector and the tracker list's entry reports (StoreEntryReport); an
// observer may watch the reports as drawing made them. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/util/erect.h"

class ENTREPORT;
class EntryDrawCtx;
class KeySpec;
class TENTRY;
struct EntryBoundsSet;
struct ViewPosition;

// ---- Drawers of an entry's parts ----
// Noteheads, ledger lines and tablature numbers: the per-note notehead
// rectangles and their union; the left edge of the noteheads (VVPU).
int32_t RouteDrawEntryNoteheads(EntryDrawCtx& context, int32_t index, const ViewPosition& position,
                                bool collectTies, const KeySpec& keySpec, ERECT noteRects[12], ERECT* notesRect);
// The rest of a rest entry at y (VVPU).
void RouteDrawRestEntry(TENTRY& entry, int32_t y);
// Accidentals left of the noteheads.
void RouteDrawAccidentals(EntryDrawCtx& context, int32_t index, int32_t noteheadLeft, int32_t flipShift,
                          ERECT accidentalRects[12], const KeySpec& keySpec);
// The stem and flags of an entry drawn alone (flag option 4 below a quarter).
void RouteDrawUnbeamedStem(const ViewPosition& position, TENTRY& entry, int32_t beamThickness, int32_t flagOption,
                           ERECT* stemRect, ERECT* flagRect);
// The stems of a beamed entry between its notes and the beam; stems up.
bool RouteDrawBeamedStems(const ViewPosition& position, TENTRY& entry, float downBeamY, float upBeamY,
                          int32_t upOffset, int32_t downOffset, int32_t positionKind, int32_t beamThickness,
                          ERECT* stemRect);
// The articulations of an entry against its drawn rectangle, with the
// entry's report when it is already built (else null).
void RouteDrawArticulations(const ViewPosition& position, TENTRY& entry, const ERECT& entryRect,
                            EntryBoundsSet* bounds, ENTREPORT* report);
// The lyrics of an entry when its staff shows them, with the entry's report
// when it is already built (else null).
void RouteDrawLyrics(EntryDrawCtx& context, int32_t index, uint16_t drawFlags, const ViewPosition& position,
                     EntryBoundsSet* bounds, ENTREPORT* report);
// The reversed-stem piece of a beam segment (stem drawer).
void RouteDrawReversedStemPiece(const TENTRY& entry, int32_t x, int32_t fromY, int32_t toY, int32_t positionKind);

// ---- Entry reports ----
// What drawing reports of one entry.
struct EntryDrawReport {
    int16_t system = 0;
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t layer = 0;
    int32_t entryIndex = 0;
    int32_t entryNumber = 0;
    int16_t positionKind = 0;  // alone: 4 below a quarter, else 0; in a group 1 first, 2 inner, 3 last
    ERECT entryRect;           // 1/64 VVPU
    ERECT notesRect;
    ERECT stemRect;
    ERECT flagRect;
    ERECT dotsRect;
    ERECT accidentalsRect;
    bool stemUp = false;
    float percent = 100.0f;
    int32_t middleY = 0;
    int32_t refLineOffset = 0;
    bool firstOfSystem = false;
    bool hidden = false;         // the entry is not shown
    uint32_t displayObjectId = 0;  // the object id of the entry's marker; 0: none
    int16_t noteCount = 0;
};
// The ENTREPORT of a drawn entry: the drawing's report with the entry, and
// the per-note notehead, accidental and dot rectangles of `perNote` (none
// when null).
ENTREPORT MakeEntryReport(const TENTRY& entry, const EntryDrawReport& report, const EntryBoundsSet* perNote);
// An observer of the reports as drawing makes them (screen views, tests);
// null unless installed. Storing needs none.
using EntryReportSink = void (*)(EntryDrawCtx& context, const EntryDrawReport& report, bool store);
void SetEntryReportSink(EntryReportSink sink);
EntryReportSink GetEntryReportSink();
// Hands the reports on when the global drawing-option word draws entries:
// to the observer, then to the tie collector and, with `store`, into the
// context's tracker (when it has one) or the current tracker list's cell of
// the report's system, staff and measure.
void RouteDeliverEntryReport(EntryDrawCtx& context, const EntryDrawReport& report, const ENTREPORT& entryReport,
                             bool store);

// ---- Hooks of screen views and progress dialogs (null unless installed) ----
using EntryDrawnHookFn = void (*)(int32_t entryNumber, const ERECT& notesRect, const ERECT& stemRect, bool stemUp,
                                  const ERECT& flagRect);
void SetEntryDrawnHook(EntryDrawnHookFn hook);
void CallEntryDrawnHook(int32_t entryNumber, const ERECT& notesRect, const ERECT& stemRect, bool stemUp,
                        const ERECT& flagRect);
using EntryStemReportHookFn = void (*)(int32_t entryNumber, const ERECT& notesRect, const ERECT& stemRect,
                                       bool stemUp);
void SetEntryStemReportHook(EntryStemReportHookFn hook);
void CallEntryStemReportHook(int32_t entryNumber, const ERECT& notesRect, const ERECT& stemRect, bool stemUp);
