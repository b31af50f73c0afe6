// The small dialogs behind the region edit commands of the selection tools:
// the layer mover that fills the transform's two arrays of four values,
// the transposition interval, and the nudge options (the arrow-key step and
// the inversion of the Shift constraint). UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kLayerMoverDialog = IDD_LAYER_MOVER;
constexpr int32_t kTranspositionDialog = IDD_TRANSPOSITION;
constexpr int32_t kNudgeOptionsDialog = IDD_NUDGE_OPTIONS;
// The Edit menu's command that opens dialog 350.
constexpr uint32_t kNudgeOptionsCommand = ID_EDIT_NUDGE_OPTIONS;
constexpr int32_t kNoLayerChosenMessage = 9762;
constexpr int32_t kLayerMoveConflictMessage = 9767;

// Check boxes 6, 8, 10, 12 choose layers 1-4; combos 7, 9, 11, 13 give
// their destinations; radio 14 moves, 15 copies.
constexpr int kLayerMoverFirstCheck = 6;
constexpr int kLayerMoverMoveRadio = 14;
constexpr int kLayerMoverCopyRadio = 15;

// Radios 6 up / 7 down, 8 diatonic / 9 chromatic; combo 11 the diatonic
// step, 12 the chromatic interval (item 27 other);
// check 16 the option flag; the octaves are kept beside the step.
constexpr int kTransposeUpRadio = 6;
constexpr int kTransposeDownRadio = 7;
constexpr int kTransposeDiatonicRadio = 8;
constexpr int kTransposeChromaticRadio = 9;
constexpr int kTransposeDiatonicCombo = 11;
constexpr int kTransposeChromaticCombo = 12;
constexpr int kTransposeOptionCheck = 16;
constexpr int32_t kChromaticOtherItem = 27;

constexpr int kNudgeStepField = 6;
constexpr int kNudgeInvertCheck = 8;

// Dialog 61137: on OK `layerMap` holds each layer's destination (0-3; a
// layer not chosen keeps its own), `layerChoice` the four check states and
// `option` whether the layers move (else they are copied). No layer chosen
// is told and the dialog stays; a move that would lose music is asked
// about first. Cancel leaves everything as it was and answers false.
bool AskRegionTransformValues(HWND window, int16_t layerMap[4], uint8_t layerChoice[4], uint8_t* option);

// The chromatic interval table: the id of (steps, alteration), 27 when it
// is not in the table; and the steps and alteration of an id (0 and 0 for
// an unknown id).
int32_t ChromaticIntervalId(int16_t steps, int16_t alteration);
int16_t ChromaticIntervalFromId(int32_t id, int16_t* alteration);

// Dialog 57340: field 6 the interval as a signed 1-based number (steps + 1
// up, steps - 1 down), field 8 the alteration (items 7 and 8 disabled
// without one). On OK a number n gives steps n - 1 for n >= 0, n + 1 below.
constexpr int32_t kOtherIntervalDialog = IDD_OTHER_INTERVAL;
constexpr int kOtherIntervalField = 6;
constexpr int kOtherAlterationLabel = 7;
constexpr int kOtherAlterationField = 8;
bool OtherIntervalDialog(HWND parent, int16_t* steps, int16_t* alteration);

// Dialog 61138 on the remembered mode, interval and flag: on OK they are
// remembered and the answer is true. In every case the outputs come from
// the remembered settings: the diatonic value in diatonic mode (else 0),
// the chromatic value in chromatic mode (else 0), the flag when asked for.
bool AskTranspositionOptions(HWND window, int16_t* diatonic, int16_t* chromatic, uint8_t* flag);
// Seeds the remembered settings (diatonic mode with the diatonic value,
// else chromatic mode with the chromatic value).
void SetRememberedTransposition(bool diatonicMode, int16_t interval, uint8_t flag);
uint8_t GetRememberedTranspositionFlag();

// The program options of the arrow-key nudge (1/64 VVPU) and of the Shift
// constraint's inversion; dialog 350 edits them, true on OK.
int32_t GetNudgeStep();
void SetNudgeStep(int32_t step64);
bool GetInvertShiftConstraint();
void SetInvertShiftConstraint(bool inverted);
bool RunNudgeOptionsDialog(HWND owner);
