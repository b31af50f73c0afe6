// The Edit and tool menu commands of the selection tools over the current
// selection region: the command table (undo texts, internal plug-in slots,
// whether the region transform runs), the enabling of the plug-in commands,
// the confirmation asked before working on part of a measure, the two
// warning settings, the measure tool's active flag and the emptying of the
// current selection.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

struct EREGION;
struct ItemSelectionFlags;

constexpr int32_t kPartialMeasuresDialog = IDD_PARTIAL_MEASURES;
constexpr int kPartialMeasuresDontAskItem = 6;
constexpr int32_t kRegionTransformDefaultUndoText = IDS_REGION_TRANSFORM_DEFAULT_UNDO_TEXT;

// The undo text of internal plug-in slot 8 run on its own.
constexpr int32_t kUndoInternalPlugin8 = 62510;
// Undo texts the dialogs of the table choose.
constexpr int32_t kUndoLayerMover = 5196;
constexpr int32_t kUndoTransposeDiatonic = 5183;
constexpr int32_t kUndoTransposeChromatic = 5184;

// What a command does before the transform (or instead of it).
enum class RegionPreStep : uint8_t {
    None,
    ClearSelection,       // the selection's music cleared in its own step
    PercussionNotation,   // the percussion notation change
    StaffNotation,        // the staff-notation change
    LayerMover,           // dialog 61137 fills the two arrays; Cancel runs nothing
    Transposition,        // dialog 61138 fills the transposition; Cancel runs nothing
    FillShortMeasures,    // short measures of the current layer padded
};

// One row of the command table, and the command's working block.
struct RegionCommandPlan {
    int32_t undoText = kRegionTransformDefaultUndoText;  // of the transform step
    bool transform = false;       // the region transform runs (after the plug-in, when there is one)
    bool playback = false;        // playback-dependent redraw after the transform
    bool closingPass = false;     // the transform's closing pass over the whole region
    int32_t pluginSlot = 0;       // 0 none
    int32_t pluginItem = 0;
    int32_t pluginUndoText = 0;
    bool known = false;           // a row of the table (else nothing runs)
    RegionPreStep preStep = RegionPreStep::None;
    // Filled by the dialogs: the layer mover's destinations and choices
    // (its confirmation sets the dialog flag), the transposition.
    bool dialogFlag = false;
    int16_t layerMap[4] = {0, 1, 2, 3};
    uint8_t layerChoice[4] = {0, 0, 0, 0};
    bool transposition = false;
    int16_t diatonic = 0;
    int16_t chromatic = 0;
    uint8_t transposeFlag = 0;
};
RegionCommandPlan GetRegionCommandPlan(int32_t command);

// The item-selection block a command's plan hands the transform: Init
// defaults, spacing by durations with the music-spacing settings (12106),
// the closing pass (12122), the transposition switched on with its values.
void PrepareRegionTransformBlock(const RegionCommandPlan& plan, ItemSelectionFlags& block);

// Applies the block's item settings measure by measure over the region
// (the transfer pass with its progress; with the dialog flag the layers of
// `layerMap` move, or with option 0 are copied). False for an empty region
// and on a user break or a refusal.
bool ApplyRegionTransform(const EREGION& region, ItemSelectionFlags& block, bool dialogFlag, uint8_t option,
                          const int16_t* layerMap, const uint8_t* layerChoice);

// The transform the commands run over the selection: by default
// ApplyRegionTransform on the plan's block; tests put their own in and
// null puts the default back. True when it succeeded.
using RegionTransform = bool (*)(const EREGION& region, const RegionCommandPlan& plan);
void SetRegionTransform(RegionTransform transform);

// The transform option byte dialog 61137 shows and gives back (set: the
// layers move, clear: they are copied).
uint8_t GetRegionTransformOption();
void SetRegionTransformOption(uint8_t option);

// The notation changes of commands 35430 and 62045 over a region; the
// program installs none yet, so both commands leave the music alone.
using RegionNotationChange = bool (*)(const EREGION& region);
void SetPercussionNotationChange(RegionNotationChange change);
void SetStaffNotationChange(RegionNotationChange change);

// Runs one command on the current selection inside its undo steps.
void RunRegionEditCommand(int32_t command);
// Enables each plug-in command whose slot holds a plug-in (and, but for
// 62073, while the selection is not empty and there are measures).
void EnableRegionPluginCommands(HMENU menu);

// True for whole measures; otherwise asks (while "FullMeasWarning" is on):
// OK answers true and, with "do not ask again" ticked, turns the setting
// off; Cancel answers false.
bool ConfirmWholeMeasures(HWND window, const EREGION* region);
bool GetFullMeasWarning();
void SetFullMeasWarning(bool on);
bool GetStyleConflictWarning();
void SetStyleConflictWarning(bool on);

// The current selection becomes the empty region of the current part.
void ResetCurrentSelection();

bool IsMeasureToolActive();
void SetMeasureToolActive(bool active);
