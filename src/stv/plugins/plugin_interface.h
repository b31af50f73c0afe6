// The byte layouts that cross between the program and the libraries it loads
// as plug-ins: entry frames with their entries and note slots, regions of
// music and the menu-item record of Enumerate. Header-only and free of the
// engine, so that a plug-in library built from this tree includes nothing
// else of the program; the program's own records of the same layouts are
// checked against these where the program builds its entry frames.
#pragma once

#include <cstddef>
#include <cstdint>

namespace stvabi {

constexpr int32_t kNoteSlots = 12;

#pragma pack(push, 1)
// One note slot of an entry.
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
    EXNOTE notes[kNoteSlots];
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

// The entry frame of one layer of one staff measure: 26 bytes from
// interface version 0x0A010000 on, else only the first 20.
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

// A point of music and a region of two of them (the program's STVREGION).
struct MusicPoint {
    uint16_t iuList = 0;
    int16_t slot = 0;
    int16_t measure = 0;
    int32_t position = 0;
};
static_assert(sizeof(MusicPoint) == 10);

struct STVREGION {
    MusicPoint start;
    MusicPoint end;
};
static_assert(sizeof(STVREGION) == 20);

// The record a plug-in fills in Enumerate (206 bytes; the program's
// StvPlugInMenuItemRecord).
struct MenuItemRecord {
    char name[64];
    char menuText[64];
    char undoText[64];
    int16_t needsSelection;
    int16_t askMenuStatus;
    int16_t runWord1;
    int16_t runWord2;
    int16_t reserved;
    int32_t itemFlags;
};
static_assert(sizeof(MenuItemRecord) == 206);
static_assert(offsetof(MenuItemRecord, needsSelection) == 192);
#pragma pack(pop)

}  // namespace stvabi
