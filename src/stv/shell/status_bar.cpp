/*
 * Holds one message and one progress range in memory and asks the main frame to refresh after each
 * accepted change. The setters write this shared record first, so the frame finds the new values
 * when it asks. A range must be set before a position counts, and while it is above 0
 * GetStatusPrompt returns no text.
 */
#include "stv/shell/status_bar.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "mfc/afxwin.h"
#include "stv/shell/main_frame.h"
#include "velmar/plugins/stv_plugin.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/tutorix/char_string.h"
#include "win32/winuser.h"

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

// The frame's status bar shows what the services hold.
void ShowOnFrame()
{
    // The cast gives null when there is no main window or it is another kind; the record keeps its
    // values.
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        frame->RefreshStatusBar();
}

}  // namespace

void SetStatusBarText(const char* text)
{
    StatusBar& bar = Bar();
    if (!text) {
        bar.idle = true;
        bar.text[0] = '\0';
    } else {
        std::snprintf(bar.text, sizeof(bar.text), "%s", text);
        // An empty but non-null text also ends idle, so GetStatusBarText then returns "" instead
        // of "Ready".
        bar.idle = false;
    }
    ShowOnFrame();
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
    ShowOnFrame();
}

void SetStatusBarPos(int32_t position)
{
    StatusBar& bar = Bar();
    if (bar.range <= 0)
        return;
    // With a range of 50, position 70 becomes 50 and -3 becomes 0.
    bar.position = position < 0 ? 0 : (position > bar.range ? bar.range : position);
    ShowOnFrame();
}

int32_t GetStatusBarRange()
{
    return Bar().range;
}

int32_t GetStatusBarPos()
{
    return Bar().position;
}

void GetStatusText(char* buffer, int16_t size)
{
    if (!buffer || size <= 0)
        return;
    buffer[0] = '\0';
    // Without a main window the buffer stays empty, even if a message is held.
    if (!MainWindowHandle)
        return;
    std::snprintf(buffer, size_t(size), "%s", GetStatusBarOwnText());
}

void SetStatusTextFromResource(int stringId)
{
    char text[kStatusTextSize] = {};
    if (LoadStringA(AfxGetResourceHandle(), UINT(stringId), text, sizeof text) <= 0)
        return;
    if (char* lineBreak = std::strchr(text, '\n'))
        *lineBreak = '\0';
    SetStatusBarText(text);
}

std::string GetStatusPrompt(unsigned id)
{
    if (GetStatusBarRange() > 0)
        return "";
    // Own text must be tested before the resource string, which would otherwise hide it.
    if (id == kIdleMessageId && GetStatusBarOwnText()[0])
        return GetStatusBarOwnText();
    // A plug-in's command is prompted with its menu text.
    Tutorix::CharString plugInText;
    if (GetPlugInCommandTextGlobal(int32_t(id), plugInText))
        return plugInText.GetText();
    char text[kStatusTextSize] = {};
    if (LoadStringA(AfxGetResourceHandle(), UINT(id), text, sizeof text) <= 0)
        return id == kIdleMessageId ? kIdleMessage : "";
    std::string prompt = text;
    const size_t lineBreak = prompt.find('\n');
    if (lineBreak != std::string::npos)
        prompt.resize(lineBreak);
    return prompt;
}
