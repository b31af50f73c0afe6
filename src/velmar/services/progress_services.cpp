/*
 * Passes status text, progress and busy cursor steps to the installed table, or to defaults that
 * show no text and report 0. SetStatusText formats its message before handing it on, while the
 * other setters forward their value unchanged. StatusProgressState reads the same table to save
 * the display and later put it back.
 */
#include "velmar/services/progress_services.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

HCURSOR WaitCursor = LoadCursorA(nullptr, IDC_WAIT);

namespace {

const ProgressServices kHeadlessProgress = {
    [](const char*) {},
    []() { return ""; },
    [](int32_t) {},
    [](int32_t) {},
    []() { return int32_t(0); },
    []() { return int32_t(0); },
    [](int16_t phase) {
        SetCursor(WaitCursor);
        // The phase comes back unchanged, as the plain wait cursor has no animation to advance.
        return phase;
    },
};

const ProgressServices* g_progress = &kHeadlessProgress;

}  // namespace

void SetProgressServices(const ProgressServices* services)
{
    g_progress = services ? services : &kHeadlessProgress;
}

const ProgressServices& GetProgressServices()
{
    return *g_progress;
}

void SetStatusText(int stringId, ...)
{
    if (!MainWindowHandle)
        return;
    va_list args;
    va_start(args, stringId);
    const char* format = nullptr;
    // Declared outside the branch because `format` may point into it until the text is formatted
    // below.
    char loaded[kStatusTextSize];
    if (stringId == 0) {
        format = va_arg(args, const char*);
        if (!format) {
            va_end(args);
            g_progress->setStatusText(nullptr);
            return;
        }
    } else {
        format = LoadResString(stringId, loaded, sizeof(loaded));
    }
    char text[kStatusTextSize];
    // Text beyond 255 characters is cut off, with the terminator kept.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    g_progress->setStatusText(text);
}

void SetStatusProgressRange(int32_t maximum)
{
    g_progress->setProgressRange(maximum);
}

void SetStatusProgressPos(int32_t position)
{
    g_progress->setProgressPos(position);
}

int32_t GetStatusProgressRange()
{
    return g_progress->getProgressRange();
}

int32_t GetStatusProgressPos()
{
    return g_progress->getProgressPos();
}

int16_t GetStatusProgressPercent()
{
    const int32_t range = GetStatusProgressRange();
    const int32_t position = GetStatusProgressPos();
    // Avoids dividing by zero. With a range, position 1 of 8 is 12.5 and gives 13.
    if (range == 0)
        return int16_t(position);
    return int16_t(std::lround(double(position) * 100.0 / double(range)));
}

int16_t StepBusyCursor(int16_t phase)
{
    return g_progress->stepBusyCursor(phase);
}

// Copies the text into its own buffer, so later status changes cannot alter what was saved.
void StatusProgressState::Save()
{
    range = g_progress->getProgressRange();
    position = g_progress->getProgressPos();
    std::snprintf(text, sizeof(text), "%s", g_progress->getStatusText());
}

void StatusProgressState::Restore() const
{
    // The range goes first, since setting it resets the position to 0. An empty saved text is
    // passed as null to bring back the idle message.
    g_progress->setProgressRange(range);
    g_progress->setProgressPos(position);
    g_progress->setStatusText(text[0] ? text : nullptr);
}
