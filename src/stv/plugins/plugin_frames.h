// Entry frames for plug-ins: the records a plug-in reads and rewrites the
// music of one staff measure and layer through, and the exports that write
// them back and reduce them. The plug-in never sees the engine's frame; its
// arrays are host-allocated below 2 GB so that the records' 32-bit address
// fields hold them.
#pragma once

#include <cstdint>

#include "stv/plugins/plugin_interface.h"
#include "velmar/plugins/host_api.h"

class TGRAF;

// Interface versions that change the records' form.
constexpr uint32_t kPlugInTupletsVersion = 0x0A010000;     // 26-byte TGF with tuplets
constexpr uint32_t kPlugInKeepsFlag04Version = 0x0F000000;  // below: entry flag 0x04000000 is cleared on save
constexpr int32_t kPlugInNoteSlots = 12;

using stvabi::EXENTRY;
using stvabi::EXNOTE;
using stvabi::TGF;
using stvabi::TupletInfo;
static_assert(kPlugInNoteSlots == stvabi::kNoteSlots);

// Counted arrays: the element count in the 4 bytes in front of the first
// element, elements zeroed. The address of the first element (0 when the
// count is not positive or no block could be had).
uint32_t NewPlugInArray(int32_t count, int32_t elementSize);
void FreePlugInArray(uint32_t address);

// The plug-in's records into the frame: entries and notes (the tuplet list
// stays empty). With `keepStoredSpellings` a note whose pitch equals its
// stored note's takes the stored spelling; a note whose pitch changed loses
// its note details either way.
void FrameFromPlugInRecords(const TGF& tgf, TGRAF* frame, bool keepStoredSpellings);
// The frame into the plug-in's records: a new entry array and, with
// `withTuplets`, a new tuplet array. False when an array could not be had.
bool PlugInRecordsFromFrame(const TGRAF& frame, TGF* tgf, bool withTuplets);

extern "C" {
// Writes the plug-in's frame into the document as its layer of the staff
// measure (tie options 3); new entries are stored there, the TGF is not
// changed. Answers 1; 0 for a null record.
STVHOST_API int16_t SX_SaveTGF(TGF* tgf, uint32_t interfaceVersion);
// Reduces the plug-in's frame to the simplest notation for the time
// signature of its staff measure and rebuilds its arrays; nothing is
// written to the document.
STVHOST_API void SX_ReduceEntries(TGF* tgf, uint32_t interfaceVersion);
}
