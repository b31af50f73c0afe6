// What entry and page drawing tell the editing tools about the points they
// have just laid out: note heads, accidentals, stem ends, custom stems,
// secondary beams and beam extensions, dots, the measures of a page, the
// entries of a drawn frame and every entry of a group layout. The
// application installs the calls (the special tools' handle hooks); each
// one is null otherwise, and drawing then pays one test per point.
// Positions are page points in VVPU unless a field says 1/64 VVPU.
// The primary beam and the ties have hooks of their own beside their
// drawing (`BeamDrawHooks`, `SetTieHandleHooks`).
// UI thread only.
#pragma once

#include <cstdint>

#include "velmar/records/enote.h"

// One note head as drawn.
struct NoteHandleInfo {
    uint32_t entry = 0;
    ENOTE note{0, 0};
    int32_t x = 0;  // VVPU
    int32_t y = 0;
    uint32_t entryFlags = 0;
    int32_t duration = 0;
    int32_t layoutValues[2] = {0, 0};
    bool altered = false;  // the note has an alteration record
    uint8_t alterationFlags[2] = {0, 0};
    uint16_t context[2] = {0, 0};  // the note filter's context pair
};

// A beam line through (x0, y0) with rise over run, the first and last
// stem's x, the stem direction (true up), the thickness taken off the
// line's y, whether the entry has a primary-beam alteration.
struct BeamHandleInfo {
    uint32_t entry = 0;
    int32_t run = 1;
    int32_t rise = 0;
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t firstX = 0;
    int32_t lastX = 0;
    bool stemUp = false;
    int32_t thickness = 0;
    bool altered = false;
};

// One entry of a drawn frame as the toggle handles need it.
struct ToggleEntry {
    uint32_t entry = 0;
    bool inUse = true;          // the walk stops at the first entry not in use
    int32_t x = 0;              // VVPU
    int32_t duration = 0;       // VDU
    uint32_t flags = 0;
    int32_t position = 0;       // the entry's 32-bit position word
    bool hasBeamBreak = false;  // a secondary beam break detail record exists
    bool hasStub = false;       // the entry carries a stem stub
    bool stubDown = false;      // ... flipped down
};

struct EditHandleHooks {
    // Whether any report is wanted now; drawing skips gathering the frame's
    // entries for the calls below while it answers false.
    bool (*wanted)() = nullptr;
    void (*note)(const NoteHandleInfo& info) = nullptr;
    void (*accidental)(uint32_t entry, int16_t noteIndex, int32_t x, int32_t y, int16_t offsetX, int16_t offsetY,
                       bool altered, uint8_t flag0, uint8_t flag1) = nullptr;
    // The two stem ends (first: the up stem's free end, second: the down
    // stem's): x in 1/64 VVPU, y in VVPU.
    void (*stems)(uint32_t entry, int32_t firstX64, int32_t firstY, int32_t secondX64, int32_t secondY, bool altered,
                  bool beamStemMode) = nullptr;
    void (*customStem)(uint32_t entry, int32_t x64, int32_t y64, int16_t tag, uint8_t flag) = nullptr;
    void (*secondaryBeam)(const BeamHandleInfo& info, int16_t level, int16_t index) = nullptr;
    void (*beamExtension)(const BeamHandleInfo& info) = nullptr;
    void (*dots)(uint32_t entry, const ENOTE& note, int32_t dotCount, int32_t firstX, int32_t lastX,
                 int32_t y) = nullptr;
    void (*measure)(int16_t staff, int16_t measure, int16_t system, int32_t leftX, int32_t rightX) = nullptr;
    void (*toggles)(const ToggleEntry* entries, int32_t count) = nullptr;
    // Every entry of a group layout: the entry, its x in 1/64 VVPU.
    void (*perEntry)(const ToggleEntry& entry, int32_t x64) = nullptr;
};

// Installs the calls (a default-constructed table removes them all).
void SetEditHandleHooks(const EditHandleHooks& hooks);
const EditHandleHooks& GetEditHandleHooks();
