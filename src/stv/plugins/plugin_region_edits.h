// The region edits of plug-ins: rebeaming and rebarring, inserting and
// deleting measures, the layout, the note mover with the plug-in's own note
// selection, MIDI controller and tempo records, long edits with a progress
// display, and undo steps the plug-in brackets itself.
#pragma once

#include <cstdint>

#include "stv/plugins/plugin_interface.h"
#include "velmar/util/music_point.h"
#include "velmar/plugins/host_api.h"
#include "resources/resource_ids.h"

class MassEditSession;
struct EREGION;

// The plug-in's 20-byte region as the program's region, neither edge
// anchored; nothing past its 20 bytes is read.
EREGION PlugInRegion(const STVREGION& region);

// Interface version from which plug-ins insert and delete measures.
constexpr uint32_t kPlugInMeasureEditsVersion = 0x0B000000;
// The undo step a plug-in's cancelled long edit leaves open.
constexpr int32_t kPlugInRestartedUndoName = IDS_PLUG_IN_UNDO_NAME;
// A note item of the plug-in's note selection.
constexpr int16_t kPlugInNoteSelectionKind = 10830;
// Bit of the layer and note index words: every layer, every note.
constexpr uint16_t kPlugInEveryOne = 0x8000;

// The plug-in's note selection (null before the first SX_SelectNote and
// after the note mover used it).
class SelectionList;
SelectionList* GetPlugInNoteSelection();

extern "C" {
// Rebeams the region to the time signature given (three 16-bit words) or,
// with null, each measure's own.
STVHOST_API int16_t SX_RebeamRegion(const STVREGION* region, const int16_t* beamTimeSig,
                                    uint32_t interfaceVersion);
// Rebars the region with the stop flags and three flags: rebeam, fill empty
// measures, recalculate accidentals. The only-active-layer view is off
// while it runs.
STVHOST_API int16_t SX_RebarRegion(const STVREGION* region, int16_t option, int16_t rebeam,
                                   int16_t fillEmpty, int16_t accidentals, uint32_t interfaceVersion);
// Inserts `count` measures before `position` (0: after the last one).
STVHOST_API int16_t SX_InsertMeasures(int16_t position, int16_t count, int16_t updateLayout,
                                      uint32_t interfaceVersion);
// Deletes `count` measures from `first` over every staff.
STVHOST_API int16_t SX_DeleteMeasures(int16_t first, int16_t count, int16_t updateLayout, uint32_t interfaceVersion);
// Updates the layout from the measure; with `force` the pass the measure
// locks would skip is run too.
STVHOST_API void SX_UpdateLayout(int16_t firstMeasure, int16_t force, uint32_t interfaceVersion);
// The note mover between two cells (IU list, slot, measure): modes 1-8 of
// the page tools' mover, for one layer or (bit 0x8000) all four.
STVHOST_API void SX_NoteMover(const stvabi::MusicPoint* source, const stvabi::MusicPoint* destination, int16_t mode,
                              int16_t layer, int16_t allNotes, uint32_t interfaceVersion);
// Adds the entry's note (bit 0x8000: every note) to the plug-in's note
// selection; null empties the selection.
STVHOST_API void SX_SelectNote(const stvabi::EXENTRY* entry, int16_t noteIndex, uint32_t interfaceVersion);
// A long edit with a progress display over `total` steps (or the region's
// 4 x measures x slots).
STVHOST_API MassEditSession* SX_StartMassEdit(const STVREGION* region, int16_t total,
                                              uint32_t interfaceVersion);
// Ends the display and frees the session; a cancelled one undoes the
// plug-in's edits so far and leaves a fresh undo step open.
STVHOST_API void SX_EndMassEdit(MassEditSession* session, int16_t cancelled, uint32_t interfaceVersion);
// One progress step; 0 once the user broke off.
STVHOST_API int16_t SX_MassEditProgress(MassEditSession* session, int16_t steps, int16_t staff, uint16_t measure,
                                        int16_t layer, uint32_t interfaceVersion);
// One undo level named by the plug-in, its end and its cancellation.
STVHOST_API int16_t SX_StartStavioEdit(const char* undoText, uint32_t interfaceVersion);
STVHOST_API int16_t SX_EndStavioEdit(uint32_t interfaceVersion);
STVHOST_API int16_t SX_CancelStavioEdit(uint32_t interfaceVersion);
// Every MIDI controller record of the cell.
STVHOST_API int16_t SX_DeleteMidiExpressions(int16_t measure, int16_t staff, uint32_t interfaceVersion);
// The measure's tempo records, or with 0 every one of the document.
STVHOST_API int16_t SX_DeleteTempoRecords(int16_t measure, uint32_t interfaceVersion);
}
