// The status line of the engine's tests: the engine's progress services keep
// their text and bar here, as the application's status bar keeps them, so a
// test reads what a long operation showed. Including this header installs
// it for the whole test executable.
#pragma once

#include <cstdint>
#include <cstdio>

#include "velmar/services/progress_services.h"
#include "win32/winuser.h"

namespace status_line_fake {

struct Line {
    char text[kStatusTextSize] = {};
    bool idle = true;
    int32_t range = 0;
    int32_t position = 0;
};

inline Line& TheLine()
{
    static Line line;
    return line;
}

inline const ProgressServices kServices = {
    [](const char* text) {
        Line& line = TheLine();
        line.idle = text == nullptr;
        std::snprintf(line.text, sizeof(line.text), "%s", text ? text : "");
    },
    []() -> const char* { return TheLine().idle ? "" : TheLine().text; },
    [](int32_t maximum) {
        TheLine().range = maximum > 0 ? maximum : 0;
        TheLine().position = 0;
    },
    [](int32_t position) {
        Line& line = TheLine();
        if (line.range > 0)
            line.position = position < 0 ? 0 : (position > line.range ? line.range : position);
    },
    []() { return TheLine().range; },
    []() { return TheLine().position; },
    [](int16_t phase) {
        SetCursor(WaitCursor);
        return phase;
    },
};

inline const bool installed = (SetProgressServices(&kServices), true);

}  // namespace status_line_fake

// The text shown: "Ready" while idle.
inline const char* GetStatusBarText()
{
    return status_line_fake::TheLine().idle ? "Ready" : status_line_fake::TheLine().text;
}
