// Small modal prompts that each answer one number (a four-way choice, a
// per-mille factor, a count of whole units), the remaining-amount rule
// that knows an unlimited total, and an entry to the last-tempo dialog. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kFourWayChoiceDialogId = IDD_FOUR_WAY_CHOICE;
constexpr int32_t kPermilleDialogId = IDD_PERMILLE;
constexpr int32_t kUnitCountDialogId = IDD_UNIT_COUNT;
constexpr int32_t kPermilleInitialFactor = 200;
constexpr int32_t kPermilleMaxFactor = 1000;
// A total of this value has no limit.
constexpr int32_t kUnlimitedAmount = 0x7FFFFFFF;

// The new choice, 1, 2, 3 or 0; Cancel keeps the current one.
int32_t RunFourWayChoiceDialog(HWND owner, int32_t current);
// The value times the typed thousandths (at most 1000; 200 at first), 0 on
// Cancel. The product is taken in 64 bits, so large values do not wrap.
int32_t RunPermilleDialog(HWND owner, int32_t value);
// A whole multiple of the unit: the typed count of units, or on Cancel the
// value rounded toward zero to a multiple. A unit below 1 has no multiples:
// the value comes back unchanged and nothing is asked.
int32_t RunUnitCountDialog(HWND owner, int32_t value, int32_t unit);
// The last-tempo dialog of real-time transcription for the owner: 1 on OK,
// 0 on Cancel.
int32_t OpenLastTempoDialog(HWND owner);
// 0 when nothing remains, the unlimited total stays unlimited, else the rest.
int32_t RemainingAmount(int32_t total, int32_t used);
