#include "stv/shell/status_bar.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "stv/shell/app_globals.h"
#include "velmar/util/platform_services.h"

HCURSOR WaitCursor = LoadCursorA(nullptr, IDC_WAIT);

namespace {

constexpr const char* kIdleMessage = "Ready";

struct StatusBar {
    char text[kStatusTextSize] = {};
    bool idle = true;
    int32_t range = 0;
    int32_t position = 0;
};

StatusBar& Bar()
{
    static StatusBar bar;
    return bar;
}

void SetText(const char* text)
{
    StatusBar& bar = Bar();
    std::snprintf(bar.text, sizeof(bar.text), "%s", text ? text : "");
    bar.idle = false;
}

}  // namespace

void SetStatusText(int stringId, ...)
{
    if (!MainWindowHandle)
        return;
    va_list args;
    va_start(args, stringId);
    const char* format = nullptr;
    char loaded[kStatusTextSize];
    if (stringId == 0) {
        format = va_arg(args, const char*);
        if (!format) {
            va_end(args);
            Bar().idle = true;
            Bar().text[0] = '\0';
            return;
        }
    } else {
        format = LoadResString(stringId, loaded, sizeof(loaded));
    }
    char text[kStatusTextSize];
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    SetText(text);
}

void SetStatusProgressRange(int32_t maximum)
{
    StatusBar& bar = Bar();
    bar.range = maximum > 0 ? maximum : 0;
    bar.position = 0;
}

void SetStatusProgressPos(int32_t position)
{
    StatusBar& bar = Bar();
    if (bar.range <= 0)
        return;
    bar.position = position < 0 ? 0 : (position > bar.range ? bar.range : position);
}

const char* GetStatusBarText()
{
    return Bar().idle ? kIdleMessage : Bar().text;
}

int32_t GetStatusProgressRange()
{
    return Bar().range;
}

int32_t GetStatusProgressPos()
{
    return Bar().position;
}

void StatusProgressState::Save()
{
    range = Bar().range;
    position = Bar().position;
    std::memcpy(text, Bar().text, sizeof(text));
    text[sizeof(text) - 1] = '\0';
    if (Bar().idle)
        text[0] = '\0';
}

void StatusProgressState::Restore() const
{
    StatusBar& bar = Bar();
    bar.range = range;
    bar.position = position;
    std::memcpy(bar.text, text, sizeof(bar.text));
    bar.text[sizeof(bar.text) - 1] = '\0';
    bar.idle = text[0] == '\0';
}
