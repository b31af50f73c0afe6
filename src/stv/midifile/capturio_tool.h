// The Capturio tool's procedure: how its clicks in the score window start a
// real-time transcription run (capturio_tool.cpp).
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

struct TM_MOUSECLICK_DATA;

// A click on a staff measure: that staff becomes the record target (unless
// the run records by channel), its measure the current one, and a run
// starts there. False when the click hit no notated staff measure; true
// while a run is already going (the click is taken, nothing else happens).
bool StartCapturioRunAtClick(const TM_MOUSECLICK_DATA& click);
bool CapturioToolProc(int32_t message, LPARAM data);
