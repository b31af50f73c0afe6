// What the selection-based tools share beyond their class (tool_classes.h):
// the region edits behind their keys and commands, the linked-part editing
// restriction they respect, and the notation-style metatools that
// Ctrl+Shift+6 to 9 run. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

struct EREGION;
struct STVMUSICPOINT;

// Undo texts of the region edits.
constexpr int32_t kUndoClearRegionContents = 5189;
constexpr int32_t kUndoDeleteRegionMeasures = 5188;
constexpr int32_t kUndoInsertMeasuresAtPoint = 5190;
// The dialog that asks how many measures to insert.
constexpr int32_t kInsertMeasureCountDialog = IDD_INSERT_MEASURE_COUNT;

// Clears the music of the region, measure by measure, as one undo step;
// notes become rests. False for an empty region (nothing is recorded) and
// when the edit did not close.
bool ClearRegionContents(const EREGION& region);
// Deletes the region's measures as one undo step; a refusal of the deletion
// cancels the step. False for an empty region and for a refusal.
bool DeleteRegionMeasures(const EREGION& region);
// Asks for a count (dialog 63456) and inserts that many measures before the
// point's measure as one undo step; a count of 0 or a cancelled dialog does
// nothing, a refused insertion cancels the step.
bool InsertMeasuresAtPoint(const STVMUSICPOINT& point);

// Asks for a count (dialog 5003) and appends that many measures after the
// last one, each made from the last, as one undo step (5127) under the wait
// cursor. The first new measure; 0 when cancelled or nothing was added.
constexpr int32_t kUndoInsertMeasureRecords = 5127;
int16_t InsertMeasureRecordsDialog();

// Whether the program's clip file holds a copied region to paste.
bool ProgramClipHoldsData();

// Clears the second entry-detail kind of the region, leaving the entries,
// as one undo step (5292); measures are respaced when automatic spacing is
// on and the views follow. False on a user break.
constexpr int32_t kUndoClearRegionWithFlags = 5292;
bool ClearRegionWithFlags(const EREGION& region);

// Set while the current linked part shows a staff that restricts editing:
// the notation-style keys and commands then stay off.
bool IsLinkedPartEditRestricted();
void SetLinkedPartEditRestricted(bool restricted);

#pragma pack(push, 1)
// One notation-style metatool: the style to give the region's staves (0 =
// none stored) and three option bytes. Five bytes.
struct NotationStyleMetatool {
    int16_t style = 0;
    uint8_t options[3] = {0, 0, 0};
};
#pragma pack(pop)
static_assert(sizeof(NotationStyleMetatool) == 5);

constexpr int kNotationStyleMetatoolCount = 10;  // indexed by the digit

// The stored metatools, indexed by their digit; all empty at start.
NotationStyleMetatool* GetNotationStyleMetatools();
// The built-in metatool of a digit (6 to 9 have one; any other digit gives
// an empty entry).
NotationStyleMetatool GetDefaultNotationStyleMetatool(int digit);

// Carries out a notation-style metatool on the current selection; told
// whether the built-in default stands in for an empty stored entry. The
// program installs none yet: the key is taken and nothing changes.
using NotationStyleMetatoolRunner = bool (*)(int digit, const NotationStyleMetatool& metatool, bool isDefault);
void SetNotationStyleMetatoolRunner(NotationStyleMetatoolRunner runner);
// Runs the metatool of a digit (the stored entry, or the built-in one when
// the stored entry's style is 0); the runner's answer, false without one.
bool RunNotationStyleMetatool(int digit);

// Whether some staff of the region can take the notation style (1-4, or 5
// for any pitched staff) at the start of each of its measures.
bool RegionHasNotationStyle(const EREGION& region, int16_t style);

// The notation-style change dialog for a region: true when accepted and
// applied. The program installs none yet, so the dialog counts as refused.
using NotationStyleChangeRunner = bool (*)(const EREGION& region);
void SetNotationStyleChangeRunner(NotationStyleChangeRunner runner);
bool RunNotationStyleChange(const EREGION& region);

// The multimeasure-rest settings step of 62068: it offers nothing yet and
// never accepts (three arguments: window, rest, start measure).
bool HandleUnusedKey(HWND window, void* rest, int16_t measure);
