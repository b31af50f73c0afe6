// The question asked before notes are pasted into tablature staves: the
// lowest fret their strings and frets may use. UI thread only.
#pragma once

#include <cstdint>
#include "resources/resource_ids.h"

class CWnd;

constexpr uint32_t kTablatureFretDialogId = IDD_TABLATURE_FRET;
constexpr int kTablatureFretAutomatic = 4;
constexpr int kTablatureFretLowest = 5;
constexpr int kTablatureFretEdit = 6;

// Asks for the lowest fret before a paste into tablature: -1 automatic, else
// the fret typed. True on OK, the answer then the next call's start value.
bool AskTablatureFret(CWnd* parent, int16_t* value);
// The start value of the next AskTablatureFret (0 at program start).
int16_t GetRememberedTablatureFret();
void SetRememberedTablatureFret(int16_t value);
