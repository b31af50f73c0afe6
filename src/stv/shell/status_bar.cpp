#include "stv/shell/status_bar.h"

#include <cstdio>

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

}  // namespace

void SetStatusBarText(const char* text)
{
    StatusBar& bar = Bar();
    if (!text) {
        bar.idle = true;
        bar.text[0] = '\0';
        return;
    }
    std::snprintf(bar.text, sizeof(bar.text), "%s", text);
    bar.idle = false;
}

const char* GetStatusBarOwnText()
{
    return Bar().idle ? "" : Bar().text;
}

const char* GetStatusBarText()
{
    return Bar().idle ? kIdleMessage : Bar().text;
}

void SetStatusBarRange(int32_t maximum)
{
    StatusBar& bar = Bar();
    bar.range = maximum > 0 ? maximum : 0;
    bar.position = 0;
}

void SetStatusBarPos(int32_t position)
{
    StatusBar& bar = Bar();
    if (bar.range <= 0)
        return;
    bar.position = position < 0 ? 0 : (position > bar.range ? bar.range : position);
}

int32_t GetStatusBarRange()
{
    return Bar().range;
}

int32_t GetStatusBarPos()
{
    return Bar().position;
}
