// The handles of the special tools. The tools do not compute them: entry
// drawing reports every stem, beam, note head, accidental and dot it places
// through the hooks below, and each hook refreshes or appends the matching
// items of the current selection list. A hook does nothing unless the hooks
// are armed and its own flag is on, so they are live only while the special
// tools redraw their cell (or the MIDI tool draws its view).
// UI thread only.
#pragma once

#include <cstdint>

#include "velmar/records/enote.h"
#include "velmar/entrydraw/edit_handle_hooks.h"
#include "velmar/entrydraw/tie_collector.h"
#include "velmar/view/selection_list.h"
#include "resources/resource_ids.h"

struct IMTRACKER;

constexpr int32_t kSpecialToolsToolId = STID_SpecialTools;
constexpr int32_t kFirstSpecialSubToolId = STID_SpecialNotePosition;
constexpr int32_t kLastSpecialSubToolId = STID_SpecialBeamStemAdjustment;

// Item kinds of the handles: the detail tag of the record the handle edits
// when it exists, else a placeholder of a letter and an asterisk.
enum : int16_t {
    kSpecialNoteAltered = 1058,
    kSpecialNotePlain = 0x2A4E,
    kSpecialAccidentalAltered = 1007,
    kSpecialAccidentalPlain = 0x2A41,
    kSpecialStemAltered = 1066,
    kSpecialBeamStemAltered = 1023,
    kSpecialStemPlain = 0x2A74,
    kSpecialBeamStart = 0x2A53,
    kSpecialBeamEnd = 0x2A45,
    kSpecialBeamDownAltered = 1025,
    kSpecialBeamUpAltered = 1026,
    kSpecialDot = 1037,
    kSpecialMeasure = 176,
    kSpecialTieEndSide = 1070,
    kSpecialTieStartSide = 1071,
};

// The number of handles of one tie: start, contour height, end and the two
// inner control points.
constexpr int32_t kTieHandleCount = 5;
// Bits of a tie handle's flags word (extra key word 0; the handle index in
// the high byte).
enum : int16_t {
    kTieHandleEndSide = 0x1,
    kTieHandleBendsUp = 0x2,
    kTieHandleOwnContour = 0x4,
};

// The beam level word of a primary beam's handles.
constexpr int16_t kPrimaryBeamLevel = 512;
// The marker word of beam-extension handles.
constexpr int16_t kBeamExtensionMarker = 2;

// The hook flags: armed plus one per kind of handle, the edited layer (-1
// all layers) and the note filter (0 every note, -1 adopt the first note's
// context pair).
struct SpecialHandleHooks {
    bool armed = false;
    bool note = false;
    bool measure = false;
    bool accidental = false;
    bool stem = false;
    bool customStem = false;
    bool primaryBeam = false;
    bool secondaryBeam = false;
    bool beamExtension = false;
    bool beamStem = false;
    bool dot = false;
    bool tie = false;
    int16_t editedLayer = -1;
    int32_t noteFilter = 0;
    uint16_t filterContext[2] = {0, 0};
};
SpecialHandleHooks& GetSpecialHandleHooks();
// Sets one per-kind flag; turning one on (the measure flag excepted) also
// makes the current layer the edited one.
void SetSpecialHandleFlag(bool SpecialHandleHooks::*flag, bool on);

// The per-entry callback of the flip-stub sub-tool: one entry of the group
// layout and its x in 1/64 VVPU.
typedef void (*SpecialEntryCallback)(const ToggleEntry& entry, int32_t x64);

// The special tools' module state.
struct SpecialToolsState {
    int32_t currentTool = 0;  // 33300-33317, 0 when none
    int16_t editedStaff = -1;
    int16_t editedMeasure = -1;
    int32_t trackerIndex = -1;
    int32_t editedCellWidth = 0;
    bool toggleMode = false;
    SpecialEntryCallback perEntry = nullptr;
    uint16_t refreshSuspension = 0;
    uint16_t refreshDepth = 0;
};
SpecialToolsState& GetSpecialToolsState();
// Puts state and hook flags back to their start values.
void ResetSpecialTools();

// The tracker of the edited cell: false while no index is stored; the stored
// index when its tracker still shows the edited staff and measure, else the
// tracker found again (its index stored). When none is found the edited
// cell is forgotten and the answer is false.
bool GetSpecialToolsTracker(IMTRACKER* out);

// Clears every hook flag, the toggle mode and the per-entry callback; then,
// with arm and a tracker for the edited cell, sets what the current
// sub-tool needs.
void ArmSpecialToolHandles(bool arm);

// The note of a note handle and what its drawing passed.
class NoteSelectStuff : public SELAUXDATA {
public:
    SELAUXDATA* Clone() const override { return new NoteSelectStuff(*this); }
    bool AssignFrom(const SELAUXDATA& other) override;
    int16_t GetNoteIndex() const { return int16_t((note.noteWord >> 16) & 0x1F); }
    // The kept note and, when asked, the entry flag kept with it.
    bool GetNoteSlot(ENOTE* slot, uint32_t* flag) const
    {
        if (slot)
            *slot = note;
        if (flag)
            *flag = entryFlags;
        return true;
    }
    ENOTE note{0, 0};
    uint32_t entryFlags = 0;
    int32_t duration = 0;
    int32_t layoutValues[2] = {0, 0};
    uint8_t alterationFlags[2] = {0, 0};
};

// The accidental of an accidental handle as laid out.
class AcciSelectStuff : public SELAUXDATA {
public:
    SELAUXDATA* Clone() const override { return new AcciSelectStuff(*this); }
    bool AssignFrom(const SELAUXDATA& other) override;
    int16_t noteIndex = 0;
    int16_t offsetX = 0;
    int16_t offsetY = 0;
    int16_t layoutWords[2] = {0, 0};
    uint8_t flags[2] = {0, 0};
};

// The note of a dot handle; first = the handle of the first dot (moves the
// dots), else the last dot's (changes their spacing).
class DotSelectStuff : public SELAUXDATA {
public:
    SELAUXDATA* Clone() const override { return new DotSelectStuff(*this); }
    bool AssignFrom(const SELAUXDATA& other) override;
    int16_t GetNoteIndex() const { return int16_t((note.noteWord >> 16) & 0x1F); }
    ENOTE note{0, 0};
    uint8_t first = 0;
};

void AddNoteHandle(const NoteHandleInfo& info);
// The offsets and flags land in the aux data; `altered` chooses kind 1007.
void AddAccidentalHandle(uint32_t entry, int16_t noteIndex, int32_t x, int32_t y, int16_t offsetX, int16_t offsetY,
                         bool altered, uint8_t flag0, uint8_t flag1);
// The two stem ends: x in 1/64 VVPU, y in VVPU.
void AddStemHandles(uint32_t entry, int32_t firstX64, int32_t firstY, int32_t secondX64, int32_t secondY,
                    bool altered, bool beamStemMode);
void AddCustomStemHandle(uint32_t entry, int32_t x64, int32_t y64, int16_t tag, uint8_t flag);
void AddBeamHandles(const BeamHandleInfo& info);
// One secondary beam of the level (duration) and index; the two x are taken
// in ascending order.
void AddSecondaryBeamHandles(const BeamHandleInfo& info, int16_t level, int16_t index);
void AddBeamExtensionHandles(const BeamHandleInfo& info);
// One handle per dotted note, two when the entry has two or more dots.
void AddDotHandles(uint32_t entry, const ENOTE& note, int32_t dotCount, int32_t firstX, int32_t lastX, int32_t y);
// Measure handles (any layer): always appended.
void AddMeasureHandles(int16_t staff, int16_t measure, int16_t system, int32_t leftX, int32_t rightX);

// The measure handle's aux data: the caller's value and the measure's left
// and right x in device units.
class MEASURESELECTION : public SELAUXDATA {
public:
    SELAUXDATA* Clone() const override { return new MEASURESELECTION(*this); }
    bool AssignFrom(const SELAUXDATA& other) override;
    int32_t value = 0;
    int32_t leftX = 0;
    int32_t rightX = 0;
};

// Toggle handle kinds and the codes of the sub-tools that use them.
enum : int16_t {
    kSpecialToggleAbove = 0x4849,
    kSpecialToggleBelow = 0x4C4F,
};
enum : int32_t {
    kToggleEntryPosition = 25968,
    kToggleFreezeStem = 26226,
    kToggleReverseStem = 29302,
    kToggleSecondaryBreak = 29538,
    kToggleDoubleStem = 29555,
};

// The toggle code of the current sub-tool; 0 when it uses none.
int32_t GetSpecialToggleCode();
// The above/below toggles of the entries of one drawn frame: only with the
// edited layer drawn, the toggle mode on and a tracker for the edited cell.
void AddToggleHandles(const ToggleEntry* entries, int32_t count);

// The tie of a tie handle as drawn: its default start and end offsets, the
// two part modes, whether the start and end offsets came from the tie's
// alteration, and the two control points (fraction of the span in 1/2048,
// height, flags).
class TIE_SEL_AUX_INFO : public SELAUXDATA {
public:
    SELAUXDATA* Clone() const override { return new TIE_SEL_AUX_INFO(*this); }
    bool AssignFrom(const SELAUXDATA& other) override;
    int16_t startOffset[2] = {0, 0};
    int16_t endOffset[2] = {0, 0};
    int16_t modes[2] = {0, 0};
    uint8_t offsetInUse[2] = {0, 0};
    int16_t controlPoints[2][3] = {{0, 0, 0}, {0, 0, 0}};
};

// The tie hooks: whether the tie handles want the ties of the layer, and
// the five handles of one drawn tie.
bool IsTieHandleLayer(int16_t layer);
void AddTieHandles(const TieHandleInfo& info);

// The flip-stub sub-tool's per-entry callback: an above and a below handle
// at the entry's x, marked by the entry's stub.
void AddFlipStubHandles(const ToggleEntry& entry, int32_t x64);

// The hooks of entry, beam, tie and page drawing go to the handle hooks of
// this file (each still does nothing unless armed); Remove takes them away.
void InstallSpecialToolHooks();
void RemoveSpecialToolHooks();
