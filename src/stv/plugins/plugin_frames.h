// Entry frames for plug-ins: the records a plug-in reads and rewrites the
// music of one staff measure and layer through, and the exports that write
// them back and reduce them. The plug-in never sees the engine's frame; its
// arrays are host-allocated below 2 GB so that the records' 32-bit address
// fields hold them.
#pragma once

#include <cstdint>

#include "velmar/plugins/host_api.h"

class TGRAF;

// Interface versions that change the records' form.
constexpr uint32_t kPlugInTupletsVersion = 0x0A010000;     // 26-byte TGF with tuplets
constexpr uint32_t kPlugInKeepsFlag04Version = 0x0F000000;  // below: entry flag 0x04000000 is cleared on save
constexpr int32_t kPlugInNoteSlots = 12;

#pragma pack(push, 1)
// One note slot.
struct EXNOTE {
    int16_t tcd = 0;         // displacement from the key's tonal centre
    int16_t alteration = 0;
    int16_t noteID = 0;      // 1-30, 31 a rest's slot
    uint32_t flag = 0;       // the engine's note word; bit 31 = slot in use
};
static_assert(sizeof(EXNOTE) == 10);

// One entry (note, chord or rest).
struct EXENTRY {
    int32_t entnum = 0;  // 0 = not stored yet
    int16_t dura = 0;
    int16_t orgposi = 0;
    uint32_t ef = 0;
    uint16_t xef = 0;
    int16_t numNotes = 0;
    EXNOTE notes[kPlugInNoteSlots];
    int32_t elldur = 0;
    int32_t actdur = 0;
    int16_t clef = 0;
};
static_assert(sizeof(EXENTRY) == 146);

// One tuplet of the frame (26-byte TGF only).
struct TupletInfo {
    int16_t stoff = 0;
    int16_t enoff = 0;
    int16_t logInci = 0;
    int32_t tupPeriod = 0;
    uint8_t tpDef[30] = {};
};
static_assert(sizeof(TupletInfo) == 40);

// The frame: 26 bytes from kPlugInTupletsVersion on, else only the first 20.
struct TGF {
    int16_t iuList = 0;
    int16_t staffSlot = 0;
    int16_t inst = 0;
    int16_t meas = 0;
    int16_t layer = 0;
    int16_t isMirror = 0;
    int16_t frame = 0;
    uint32_t pent = 0;  // counted EXENTRY array, or 0
    int16_t numEntries = 0;
    uint32_t ptp = 0;   // counted TupletInfo array, or 0
    int16_t numTuplets = 0;
};
static_assert(sizeof(TGF) == 26);
#pragma pack(pop)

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
