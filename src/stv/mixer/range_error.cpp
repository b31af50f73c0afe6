/*
 * Turns both limits into text first, so that one resource format serves numbers and times alike,
 * then shows the filled-in message over the owner window.
 */
#include "stv/mixer/range_error.h"

#include <cstdio>

#include "velmar/util/format_time_text.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

void ShowRangeError(HWND owner, int32_t minimum, int32_t maximum, int labelId)
{
    char low[64] = {};
    char high[64] = {};
    if (labelId == kRangeTimeLabelString) {
        FormatTimeText(minimum, low, sizeof low, 2);
        FormatTimeText(maximum, high, sizeof high, 2);
    } else {
        std::snprintf(low, sizeof low, "%d", minimum);
        std::snprintf(high, sizeof high, "%d", maximum);
    }
    char format[128] = {};
    LoadResString(kRangeMessageString, format, sizeof format);
    char label[64] = {};
    LoadResString(labelId != 0 ? labelId : kRangeValueLabelString, label, sizeof label);
    char message[256] = {};
    // The loaded text is itself the format: its placeholders must be for strings, at most three,
    // filled in the order label, low, high. A message beyond 255 characters is cut.
    std::snprintf(message, sizeof message, format, label, low, high);
    StvMessageBox(owner, MB_ICONEXCLAMATION, 0, message);
}
