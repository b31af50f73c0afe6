// The duration dialog: one note value in VDU (0 to 8192) edited in a field.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

constexpr int32_t kDurationDialogId = 264;
constexpr int kDurationField = 6;
constexpr int32_t kLongestDialogDuration = 8192;

// The new duration on OK (held to 0 .. 8192), 0 on Cancel.
int32_t DoDurationDialog(HWND parent, int32_t duration);
