// The Edit and tool menu commands of the selection tools over the current
// selection region: the command table (undo texts, internal plug-in slots,
// whether the region transform runs), the enabling of the plug-in commands,
// the confirmation asked before working on part of a measure, the two
// warning settings, the measure tool's active flag and the emptying of the
// current selection.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

struct EREGION;

constexpr int32_t kPartialMeasuresDialog = 63605;
constexpr int kPartialMeasuresDontAskItem = 6;
constexpr int32_t kRegionTransformDefaultUndoText = 5186;

// One row of the command table.
struct RegionCommandPlan {
    int32_t undoText = kRegionTransformDefaultUndoText;  // of the transform step
    bool transform = false;       // the region transform runs (after the plug-in, when there is one)
    bool playback = false;        // playback-dependent redraw after the transform
    bool closingPass = false;     // the transform's closing pass over the whole region
    int32_t pluginSlot = 0;       // 0 none
    int32_t pluginItem = 0;
    int32_t pluginUndoText = 0;
    bool known = false;           // a row of the table (else nothing runs)
};
RegionCommandPlan GetRegionCommandPlan(int32_t command);

// The region transform the commands run over the selection; installed by
// the selection tools (none: every transform fails and its step is
// cancelled). True when it succeeded.
using RegionTransform = bool (*)(const EREGION& region, const RegionCommandPlan& plan);
void SetRegionTransform(RegionTransform transform);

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
