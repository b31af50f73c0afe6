// The work that entries, layout and the document options hand to the layers
// above them: what was drawn (the reports and the selection an edit makes
// stale, the drawn entries and measure widths, the screen's resolution), the
// lyric extensions and expression copies that follow the entries and staff
// lists, the hidden staves of the systems, the progress of long edits, the
// written values of a span as transcription cuts them, the option groups
// kept above the options and the playback clock. Entries and layout stay
// below drawing and playback; the engine's top
// layer installs these from one file (docload/entry_layout_steps.cpp),
// which the engine's link names, so every program and test that links the
// engine has them. A hook left empty does nothing (or answers as noted).
// UI thread only.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"

struct BUSYPROGRESS;
struct EREGION;
struct STVMUSICPOINT;
struct TIMESIG;

struct EntryLayoutHooks {
    // ---- What was drawn ---------------------------------------------------
    // A tie between two notes (staff, entry number, note id at each end) is
    // gone: its drawn report goes, so the mouse no longer finds it.
    void (*tieRemoved)(int16_t firstStaff, int32_t firstEntry, int16_t firstNoteId, int16_t secondStaff,
                       int32_t secondEntry, int16_t secondNoteId) = nullptr;
    // The items selected with handles are dropped (see ClearSelections).
    void (*clearHandleSelections)(bool eraseFirst) = nullptr;
    // The placement of a page from the drawn page objects; false, outputs
    // untouched, when none is known.
    bool (*findPageObjectPlacement)(int16_t page, int32_t* x, int32_t* y) = nullptr;
    // See GetEntryVDUsInMeasure; false, nothing appended, without it.
    bool (*drawnEntryVDUs)(const STVMUSICPOINT& point, STVLIST<int32_t>& out, int16_t layerFilter) = nullptr;
    // The width on screen of the staff measure nearest to the system's
    // measure (justification may have stretched it); false when none is drawn.
    bool (*drawnMeasureWidth)(int16_t system, int16_t measure, int32_t* width) = nullptr;
    // The screen's logical pixels per inch (vertical); 0 when unknown.
    int32_t (*screenPixelsPerInch)() = nullptr;

    // ---- What follows the entries and staves --------------------------------
    // See UpdateLyricSmartShapes; false when nothing was done.
    bool (*updateLyricSmartShapes)(bool wordExtensions, bool hyphens, uint16_t staff, bool force,
                                   bool reportNewExtensions) = nullptr;
    // See UpdateAllExprAssigns.
    void (*updateAllExprAssigns)() = nullptr;
    // See RestoreHiddenStavesInSystems; 0 when nothing was visited.
    int32_t (*restoreHiddenStavesInSystems)(int16_t firstSystem, int16_t lastSystem, bool force, int16_t firstSlot,
                                            int16_t lastSlot) = nullptr;

    // ---- Long edits and transcription ---------------------------------------
    // What a long operation shows while it runs (see BUSYPROGRESS); Update
    // answers false when the user broke off.
    void (*beginBusyProgress)(BUSYPROGRESS& progress, const EREGION* region, int32_t total) = nullptr;
    bool (*updateBusyProgress)(BUSYPROGRESS& progress, int breakFlags, int32_t step, int staff, int measure,
                               int layer) = nullptr;
    void (*endBusyProgress)(BUSYPROGRESS& progress, bool success) = nullptr;
    // See FirstNotatablePiece (it reads the quantiser's beat grid).
    int32_t (*firstNotatablePiece)(int32_t start, int32_t end, int32_t limit, const TIMESIG& timeSig, bool dots,
                                   int restMode) = nullptr;

    // ---- Option groups kept above the options ---------------------------------
    // The grid and guides: stored with the options, back to a new
    // document's, read from the document.
    void (*saveGridAndGuides)() = nullptr;
    void (*resetGridAndGuides)() = nullptr;
    void (*loadGridAndGuides)() = nullptr;
    // Cached positions inside texts belong to the document that was current.
    void (*resetRawTextCache)() = nullptr;
    // Layout packets of older library files take the fields their files
    // lack from the current document's page layout options.
    void (*takeLibraryLayoutFieldsFromDocument)() = nullptr;

    // ---- Playback ---------------------------------------------------------------
    // The playback clock's ticks per second (the loaded MIDI driver's).
    uint32_t (*playbackClockResolution)() = nullptr;
};

// The installed hooks.
EntryLayoutHooks& GetEntryLayoutHooks();

// The hooks called; each does nothing without its hook.
void RemoveTieReport(int16_t firstStaff, int32_t firstEntry, int16_t firstNoteId, int16_t secondStaff,
                     int32_t secondEntry, int16_t secondNoteId);
void ClearHandleSelections(bool eraseFirst);
bool FindPagePlacement(int16_t page, int32_t* x, int32_t* y);
bool GetDrawnEntryVDUs(const STVMUSICPOINT& point, STVLIST<int32_t>& out, int16_t layerFilter);
bool GetDrawnMeasureWidth(int16_t system, int16_t measure, int32_t* width);
int32_t GetScreenPixelsPerInch();
// Each does nothing for a null progress; Update then answers true.
void BeginBusyProgress(BUSYPROGRESS* progress, const EREGION* region, int32_t total);
bool UpdateBusyProgress(BUSYPROGRESS* progress, int breakFlags, int32_t step, int staff, int measure, int layer);
void EndBusyProgress(BUSYPROGRESS* progress, bool success);
// 0 (nothing notatable) without the hook.
int32_t NotatablePieceOfSpan(int32_t start, int32_t end, int32_t limit, const TIMESIG& timeSig, bool dots,
                             int restMode);
void SaveGridAndGuidesOptions();
void ResetGridAndGuidesOptions();
void LoadGridAndGuidesOptions();
void ResetRawTextPositions();
void TakeLibraryLayoutFieldsFromDocument();
bool UpdateLyricExtensionsAndHyphens(bool wordExtensions, bool hyphens, uint16_t staff, bool force,
                                     bool reportNewExtensions);
void UpdateExpressionCopiesForStaffLists();
int32_t RestoreHiddenStavesOfSystems(int16_t firstSystem, int16_t lastSystem, bool force, int16_t firstSlot,
                                     int16_t lastSlot);
// Without a hook: 1000 ticks a second, the rate without a driver.
uint32_t PlaybackClockResolution();
