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
// count is not positive, above 32767 or no block could be had).
uint32_t NewPlugInArray(int32_t count, int32_t elementSize);
// Frees a counted array; nothing for 0 or an address that is no live array.
void FreePlugInArray(uint32_t address);
// The element count of a counted array of elements of that size: 0 for
// address 0, -1 for an address that is no live array of the host (or whose
// stored count does not fit its block).
int32_t PlugInArrayCount(uint32_t address, int32_t elementSize);
// The record is one the host can read: its entry array is 0 or a live
// counted array holding at least `numEntries` records, each with at most 12
// notes and a position and duration that are not negative and reach no
// further than 0x00FFFFFF VDU, and its tuplet array (26-byte form) 0 or live.
bool PlugInRecordsTrusted(const TGF& tgf, bool withTuplets);

// The plug-in's records into the frame: entries and notes (the tuplet list
// stays empty). With `keepStoredSpellings` a note whose pitch equals its
// stored note's takes the stored spelling; a note whose pitch changed loses
// its note details either way.
void FrameFromPlugInRecords(const TGF& tgf, TGRAF* frame, bool keepStoredSpellings);
// The frame into the plug-in's records: a new entry array and, with
// `withTuplets`, a new tuplet array. False when an array could not be had.
bool PlugInRecordsFromFrame(const TGRAF& frame, TGF* tgf, bool withTuplets);

extern "C" {
// A new frame of the layer of the staff at (IU list, 1-based slot) and
// measure, with flagged (hidden) frames when asked; 26 bytes from
// kPlugInTupletsVersion, else 20. Null when the records cannot be built.
STVHOST_API TGF* SX_LoadTGF(int16_t iuList, int16_t slot, int16_t measure, int16_t layer, int16_t includeFlagged,
                            uint32_t interfaceVersion);
// Frees the record and its arrays; answers 0, null included.
STVHOST_API int16_t SX_FreeTGF(TGF* tgf, uint32_t interfaceVersion);
// Makes room for `count` blank entries at `position` (0..numEntries); the
// document is not touched. 0 for a position or count out of range or an
// array beyond 32767 entries.
STVHOST_API int16_t SX_InsertEXENTRY(TGF* tgf, int16_t position, int16_t count, uint32_t interfaceVersion);
// Takes `count` entries from `first` out of the frame (stopping at the last
// one); stored entries are deleted from the document with their details.
// 0 when first is out of range.
STVHOST_API int16_t SX_DeleteEXENTRY(TGF* tgf, int16_t first, int16_t count, uint32_t interfaceVersion);
// The largest elapsed position plus actual duration over the entries (VDU).
STVHOST_API int32_t SX_GetTGFDuration(TGF* tgf, uint32_t interfaceVersion);
// Writes the plug-in's frame into the document as its layer of the staff
// measure (tie options 3); new entries are stored there, the TGF is not
// changed. Answers 1; 0 for a null record or one the host cannot trust.
STVHOST_API int16_t SX_SaveTGF(TGF* tgf, uint32_t interfaceVersion);
// Reduces the plug-in's frame to the simplest notation for the time
// signature of its staff measure and rebuilds its arrays; nothing is
// written to the document.
STVHOST_API void SX_ReduceEntries(TGF* tgf, uint32_t interfaceVersion);
}
