// Exploding music into several staves: each chord of a measure is divided
// so that its top notes go to the first destination staff and the lower
// ones to the staves below, by an even share or by digits the user gives.
// One staff without a second voice keeps its rhythm exactly (its chords are
// split note by note); anything else is read back as played notes and
// quantised afresh into each destination. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

struct EREGION;
struct STVMUSICPOINT;

constexpr int kExplodeDialogId = IDD_EXPLODE;
constexpr int kExplodeCountMessage = 7745;
constexpr int16_t kExplodeMaxStaves = 8;
// Items of the options dialog.
enum : int {
    kExplodeCountItem = 6,
    kExplodeFromTopItem = 9,
    kExplodeFromBottomItem = 10,
    kExplodeShareFirstItem = 12,  // 12-15: share kinds 0-3
    kExplodeDigitsItem = 16,
    kExplodeOneEachItem = 17,
    kExplodeSetClefsItem = 18,
    kExplodeClefDigitsItem = 19,
    kExplodeNewStavesItem = 21,
    kExplodeExistingStavesItem = 22,
    kExplodeTargetListItem = 23,
    kExplodeTargetSpinItem = 24,
};

struct ExplodeOptions {
    int16_t staffCount = 2;       // explodeStaffCount, 0..8
    bool oneEach = false;         // explodeOneEach
    int32_t shareKind = 0;        // explodeShareKind, 0..3
    bool reverse = false;         // explodeReverse
    int16_t digits[8] = {};       // explodeDigits
    bool setClefs = false;        // explodeSetClefs
    int16_t clefDigits[8] = {};   // explodeClefDigits
    int32_t target = 1;           // explodeTarget: 1 new staves, 2 existing
    int16_t targetStaff = 0;      // explodeTargetStaff
};
ExplodeOptions& GetExplodeOptions();

// The options dialog without the destination choice; true on OK.
bool RunExplodeOptionsDialog(HWND owner);
INT_PTR ExplodeOptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
// Each character c of the text sets its digit to (c - '0') mod 10; digits
// past the text keep their value.
void ReadExplodeDigits(const char* text, int16_t digits[8]);

// The region's one measure of the layer, exploded onto the staves from the
// destination's slot on. False when the quantiser state cannot be made.
bool ExplodeMeasureLayer(const EREGION& region, const STVMUSICPOINT& destination, int16_t layer, bool firstPass);
// The clef of the k-th new staff: its clef digit with the clef option on,
// else the document's default clef.
int16_t GetExplodeClef(int16_t k);
