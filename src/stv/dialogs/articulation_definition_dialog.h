// The articulation definition dialog (template 108): the main and the
// flipped symbol (a character of a font or a shape) with their common font,
// the positioning mode and offsets, flags, stacking and a playback effect.
// A spin control steps through the document's definitions, saving the one on
// screen at each step; two previews show the symbols. On save a change of
// the stacking mode or of horizontal centring is carried over to every
// assignment of the definition. The offsets dialog (template 150) edits four
// positioning offsets as measurements. UI thread only; works on the current
// document and part.
#pragma once

#include <cstdint>

#include "velmar/records/articulation_def.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kArticDefinitionDialog = IDD_ARTIC_DEFINITION;
constexpr int32_t kArticOffsetsDialog = IDD_ARTIC_OFFSETS;

// Items of dialog 108.
enum : int {
    kArticIdItem = 5,
    kArticSpinItem = 6,
    kArticMainSelectItem = 7,
    kArticMainPreviewItem = 8,
    kArticMainShapeRadio = 9,
    kArticMainCharRadio = 10,
    kArticFlippedSelectItem = 11,
    kArticFlippedPreviewItem = 12,
    kArticFlippedShapeRadio = 13,
    kArticFlippedCharRadio = 14,
    kArticFontItem = 15,
    kArticFlipAboveCombo = 18,
    kArticFlipBelowCombo = 20,
    kArticStackingCheck = 21,
    kArticStackingCombo = 22,
    kArticPlaybackCombo = 24,
    kArticPlaybackFirstValue = 26,
    kArticPlaybackFirstPercent = 27,
    kArticPlaybackSecondValue = 29,
    kArticPlaybackSecondPercent = 30,
    kArticPlaybackPercentCheck = 31,
    kArticCentreInSpaceCheck = 33,
    kArticOutsideStaffCheck = 34,
    kArticFromTopNoteCheck = 35,
    kArticCentreHorizontallyCheck = 36,
    kArticPositioningCombo = 38,
    kArticDistanceItem = 40,
    kArticOffsetsButton = 41,
    kArticReportedCheck = 42,
    kArticScreenOnlyCheck = 43,
};
// The first string of each combo's entries (resource library).
constexpr int kArticFlipChoiceStrings = IDS_ARTIC_FLIP_CHOICE_FIRST;      // 2 entries, combos 18 and 20
constexpr int kArticPositioningStrings = IDS_ARTIC_POSITIONING_FIRST;     // 6 entries, combo 38
constexpr int kArticStackingStrings = IDS_ARTIC_STACKING_FIRST;        // 2 entries, combo 22
constexpr int kArticPlaybackStrings = IDS_ARTIC_PLAYBACK_FIRST;        // 4 entries, combo 24
// The shape selection's kind for articulation shapes.
constexpr int32_t kArticShapeSelectKind = 7035;

// Stacking modes (bits 0x0060 of the definition's flags).
constexpr uint16_t kArticStackingOff = 0x0000;
constexpr uint16_t kArticStackingMode1 = 0x0040;
constexpr uint16_t kArticStackingMode2 = 0x0060;
// Flags the dialog sets beside those named in articulation_def.h.
constexpr uint16_t kArticDefCentredHorizontally = 0x0010;
constexpr uint16_t kArticDefChangesPlayback = 0x0040;  // flag2
constexpr uint16_t kArticDefAmountPercent = 0x0008;    // flag2, effect 4
constexpr uint16_t kArticDefStartPercent = 0x0010;     // flag2, effect 2
constexpr uint16_t kArticDefDurationPercent = 0x0020;  // flag2, effect 3
// The distance of a new definition and the character of its symbols.
constexpr int16_t kArticDefaultDistance = 24;
constexpr uint8_t kArticDefaultCharacter = 0x3E;
// The default-font entry new definitions take their font from.
constexpr int32_t kArticDefaultFontEntry = 0;

struct ArticDialogContext;

// What a preview control shows: the dialog's context and its item.
struct ArticPreviewData {
    ArticDialogContext* context = nullptr;
    int item = 0;
};

struct ArticDialogContext {
    HWND dialog = nullptr;
    int16_t defId = 0;
    ArticDef def;
    ArticDef loaded;
    int16_t playbackKind = 1;  // 1 none, 2 start, 3 duration, 4 amount
    ArticPreviewData previews[2];
};

// Runs dialog 108 on definition *defId (0: a new one under the first
// unused id); on OK the id on screen at the end is written back.
bool RunArticulationDefinitionDialog(HWND parent, int16_t* defId);
INT_PTR ArticulationDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
INT_PTR ArticPreviewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* data);

void LoadDefinitionIntoDialog(ArticDialogContext& context);
void SaveDefinitionFromDialog(ArticDialogContext& context);
void UpdateArticulationEnables(ArticDialogContext& context);
void ShowPlaybackControls(ArticDialogContext& context);
void ReadPlaybackControls(ArticDialogContext& context);
void ShowPercentMarks(HWND dialog);
int16_t GuessPlaybackKind(const ArticDef& def);
// Combo 38's positions 1 to 6 and the positioning bits of the flags.
void SetPositioningMode(ArticDef& def, int mode);
int GetPositioningMode(const ArticDef& def);
uint16_t GetStackingMode(const ArticDef& def);

// Dialog 150: the four offsets as 16-bit measurements in the current unit
// in items 3 to 6; OK stores them back, Cancel leaves them.
bool RunArticulationOffsetsDialog(HWND parent, int16_t* offsetA, int16_t* offsetB, int16_t* offsetC, int16_t* offsetD);
