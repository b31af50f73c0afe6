// The tempo tool: a click on a staff measure opens the tempo changes of
// that measure, where its tempo marks are added and changed (for it, or
// for the measures the dialog is given).
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

struct TM_MOUSECLICK_DATA;

// False when the click hit no staff measure.
bool EditTemposAtClick(const TM_MOUSECLICK_DATA& click);
bool TempoToolProc(int32_t message, LPARAM data);
