// What a plug-in asks about the score and how it moves the view: the
// current selection, staff-list slots, layers, key and time signatures, the
// MIDI key of a note, redrawing and scrolling, and the chord analysis that
// answers nothing yet.
#pragma once

#include <cstdint>

#include "stv/plugins/plugin_interface.h"
#include "velmar/plugins/host_api.h"
#include "velmar/util/music_point.h"

class KeySpec;

// Interface version from which the chord analysis is offered.
constexpr uint32_t kPlugInChordAnalysisVersion = 0x0B000000;
// The number of layers a plug-in can address.
constexpr int32_t kPlugInLayerCount = 4;

// The key the note conversions keep between calls; null before the first.
const KeySpec* GetPlugInKeptKey();
// Frees the kept key; the next conversion builds it again.
void ReleasePlugInKeptKey();

extern "C" {
// The selection and the whole document as plug-in regions, with the main
// window's handle as a 32-bit word; 1 when a document is current and the
// selection is not empty. Without a current document nothing is written.
STVHOST_API int16_t SX_GetCurERegions(uint32_t* window, STVREGION* selection, STVREGION* wholeDocument,
                                      uint32_t interfaceVersion);
// Makes the region the current selection (anchored, in the current part);
// nothing is redrawn.
STVHOST_API void SX_SetCurERegion(const STVREGION* region, uint32_t interfaceVersion);
// Reloads the document options and redraws the document's views, with the
// beat chart and the instrument list rebuilt.
STVHOST_API void SX_RedrawMusic(uint32_t ignored, uint32_t interfaceVersion);
STVHOST_API int16_t SX_GetShowLayer(int16_t layer, uint32_t interfaceVersion);
STVHOST_API int32_t SX_GetMaxLayers(uint32_t interfaceVersion);
// The staff in a 1-based slot of the staff list; 0 when the slot holds none
// or no notated staff.
STVHOST_API int16_t SX_SlotToInst(int16_t slot, int16_t iuList, uint32_t interfaceVersion);
// The 1-based slot of the staff in the list; 0 when absent.
STVHOST_API int16_t SX_InstToSlot(int16_t staff, int16_t iuList, uint32_t interfaceVersion);
// The key code in effect (staff 0: the measure's own); with `transposed`
// the key a transposing staff shows. `words` (two, may be null) get the
// displacement shift and the chromatic flag of the transposed key.
STVHOST_API int16_t SX_GetKeySig(int16_t measure, int16_t staff, int16_t transposed, int16_t* words,
                                 uint32_t interfaceVersion);
// The measure's length in VDU by the time signature in effect for the staff
// (0: the measure's own); 0 for a measure that does not exist.
STVHOST_API int32_t SX_GetMeasureDuration(int16_t staff, int16_t measure, uint32_t interfaceVersion);
// The MIDI key the note sounds in the key; 0 for a null note.
STVHOST_API int16_t SX_NoteToMidi(const stvabi::EXNOTE* note, uint16_t keyCode, uint32_t interfaceVersion);
// Brings the measure (of the staff, when positive) into view; measures
// outside the document do nothing.
STVHOST_API void SX_ScrollTo(int16_t measure, int16_t staff, uint32_t interfaceVersion);
// Analyses nothing: the outputs are left alone and 0 is answered.
STVHOST_API int16_t SX_AnalyzeChord(const STVREGION* region, void* chord, int16_t* flag, uint32_t interfaceVersion);
}
