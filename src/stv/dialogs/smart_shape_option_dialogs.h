// Three dialogs over the document's smart-shape options: the characters,
// fonts, sizes and default line styles of smart-shape markings (284), the
// slur curve and placement values (294) and the bend-label and tablature
// slide switches with their three fonts (57332). Each works on a copy of
// its options and writes it back on OK as one undoable edit that ends with
// the options saved. The first two show lengths in a unit of their own,
// kept for the next opening. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/options/slur_options.h"
#include "velmar/records/fontspec.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int kMarkingOptionsDialog = 284;
constexpr int kCurveOptionsDialog = 294;
constexpr int kFlagFontOptionsDialog = 57332;
// The Options menu's commands that open them.
constexpr unsigned kMarkingOptionsCommand = ID_OPTIONS_SMART_SHAPE_MARKS;
constexpr unsigned kCurveOptionsCommand = ID_OPTIONS_SMART_SHAPE_CURVES;
constexpr unsigned kFlagFontOptionsCommand = ID_OPTIONS_BEND_AND_SLIDE_OPTIONS;
constexpr int32_t kMarkingOptionsUndoId = 5521;
constexpr int32_t kCurveOptionsUndoId = 5522;
constexpr int32_t kFlagFontOptionsUndoId = 5523;
constexpr int kMarkingEntryList = 1077;
constexpr int kMarkingValueFirstString = 4100;
// The range messages of the curve options.
constexpr int kCurveAngleMessage = 9670;
constexpr int kCurveSymmetryMessage = 9615;
constexpr int kCurvePercentMessage = 9669;

enum : int {
    // Template 284.
    kMarkingEntryCombo = 5,
    kMarkingCharButton = 6,
    kMarkingFontButton = 7,
    kMarkingDigitsCheck = 8,
    kMarkingFontText = 9,
    kMarkingValueCombo = 10,
    kMarkingValueField = 11,
    kMarkingOpeningField = 14,
    kMarkingHairpinWidthField = 16,
    kMarkingFlag141iCheck = 17,
    kMarkingUnitCombo = 20,
    kMarkingLineWidthField = 22,
    kMarkingDashField = 24,
    kMarkingGapField = 26,
    kMarkingHookField = 28,
    // Template 294.
    kCurveAvoidCheck = 5,
    kCurveAngleField = 7,
    kCurveSymmetryField = 9,
    kCurveObstacleField = 12,
    kCurveAccidentalsCheck = 13,
    kCurveAccidentalMarginField = 15,
    kCurveReshapeRadio = 17,
    kCurveNoReshapeRadio = 18,
    kCurveBySpanRadio = 20,
    kCurveNotBySpanRadio = 21,
    kCurvePercentField = 22,
    kCurveControlLimitField = 24,
    kCurveEndRaiseField = 26,
    kCurveClearanceField = 28,
    kCurveStartOffsetField = 30,
    kCurveEndOffsetField = 32,
    kCurveLeftThinField = 37,
    kCurveLeftThickField = 38,
    kCurveRightThinField = 40,
    kCurveRightThickField = 41,
    kCurveTipWidthField = 43,
    kCurveSnapCheck = 44,
    kCurveSnapToleranceField = 45,
    kCurveUnitCombo = 47,
    kCurveDefaultsButton = 48,
    // Template 57332.
    kFlagFontBendLabelsCheck = 57166,
    kFlagFontTextFontButton = 57168,
    kFlagFontTextFontText = 57169,
    kFlagFontFractionFontButton = 57170,
    kFlagFontFractionFontText = 57171,
    kFlagFontRisingCheck = 57172,
    kFlagFontFullBendCheck = 57173,
    kFlagFontFallingCheck = 57174,
    kFlagFontNumberFontButton = 57175,
    kFlagFontNumberFontText = 57176,
};

// The six marking entries of template 284: their default-font entries.
constexpr int32_t kMarkingFontEntries[6] = {29, 34, 35, 36, 37, 38};
// The bend-label fonts of template 57332.
constexpr int32_t kBendLabelFontEntries[3] = {40, 41, 42};

// The curve dialog's copy: the slur options and the slur tip width.
struct CurveOptionsCopy {
    SlurOptionsData slur;
    int32_t tipWidth = 0;  // x 10000
    void Defaults();
};

bool EditMarkingOptions(HWND parent);
bool EditCurveOptions(HWND parent);
bool EditFlagFontOptions(HWND parent);

// The units of the first two dialogs, kept between openings.
int32_t GetMarkingOptionsUnit();
int32_t GetCurveOptionsUnit();
