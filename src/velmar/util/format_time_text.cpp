#include "velmar/util/format_time_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

int FormatTimeText(int32_t milliseconds, char* text, int size, int32_t formatKind)
{
    if (!text || size < 1)
        return 0;
    const int32_t time = milliseconds < 0 ? 0 : milliseconds;
    const int32_t totalSeconds = time / 1000;
    const int32_t hours = totalSeconds / 3600;
    const int32_t minutes = totalSeconds / 60 % 60;
    const int32_t seconds = totalSeconds % 60;
    char out[64] = "";
    switch (formatKind) {
    case 0:
        std::snprintf(out, sizeof out, "%3d:%02d", int(totalSeconds / 60), int(seconds));
        break;
    case 1:
        std::snprintf(out, sizeof out, "%02d:%02d:%02d", int(hours), int(minutes), int(seconds));
        break;
    default:
        std::snprintf(out, sizeof out, "%02d:%02d:%02d.%03d", int(hours), int(minutes), int(seconds),
                      int(time % 1000));
        break;
    }
    const size_t length = std::min(std::strlen(out), size_t(size - 1));
    std::memcpy(text, out, length);
    text[length] = '\0';
    return int(length);
}
