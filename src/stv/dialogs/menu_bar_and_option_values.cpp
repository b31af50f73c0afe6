/*
 * Grays out a window's menu bar and brings it back, holds a few option values, and converts
 * between ratios and thousandths. The mask from the disabling call has to reach the restoring call
 * while the bar still has the same items in the same places, because bits stand for positions. The
 * option values are process-wide and keep whatever was set last.
 */
#include "stv/dialogs/menu_bar_and_option_values.h"

#include <cmath>

#include "stv/vihost/plugin_manager_dialog.h"

namespace {

int16_t g_programOption440 = 2;
int16_t g_programOption441 = 0;
int32_t g_programOption442 = 0;
int32_t g_programOption443 = 0;
// Kept for the program options array, which reads both as off.
uint8_t g_programOption458 = 1;
uint8_t g_programOption459 = 1;

// lround ignores the current rounding mode: 2.5 gives 3 and -2.5 gives -3.
int32_t RoundHalfAwayFromZero(float value)
{
    return int32_t(std::lround(double(value)));
}

}  // namespace

uint32_t DisableMenuBarItems(HWND window)
{
    HMENU menu = GetMenu(window);
    if (!menu)
        return 0;
    uint32_t mask = 0;
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        const UINT state = GetMenuState(menu, UINT(position), MF_BYPOSITION);
        // Items that were already off stay out of the mask, so restoring does not switch them on.
        // With three items and the middle one grayed, the mask is binary 101, or 5.
        if (state == UINT(-1) || (state & (MF_GRAYED | MF_DISABLED)))
            continue;
        EnableMenuItem(menu, UINT(position), MF_BYPOSITION | MF_GRAYED);
        mask |= uint32_t(1) << (position % 32);
    }
    // A changed menu bar is not repainted by itself.
    DrawMenuBar(window);
    return mask;
}

void RestoreMenuBarItems(uint32_t mask, HWND window)
{
    HMENU menu = GetMenu(window);
    if (!menu)
        return;
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position)
        if (mask & (uint32_t(1) << (position % 32)))
            EnableMenuItem(menu, UINT(position), MF_BYPOSITION | MF_ENABLED);
    DrawMenuBar(window);
}

int16_t GetProgramOption440()
{
    return g_programOption440;
}

void SetProgramOption440(int16_t value)
{
    g_programOption440 = value;
}

int16_t GetProgramOption441()
{
    return g_programOption441;
}

void SetProgramOption441(int16_t value)
{
    g_programOption441 = value;
}

int32_t GetProgramOption442()
{
    // Only reading maps 2 to 0; the variable keeps the 2.
    return g_programOption442 == 2 ? 0 : g_programOption442;
}

void SetProgramOption442(int32_t value)
{
    g_programOption442 = value;
}

int32_t GetProgramOption443()
{
    return g_programOption443;
}

void SetProgramOption443(int32_t value)
{
    g_programOption443 = value;
}

void SetProgramOption458(uint8_t value)
{
    g_programOption458 = value;
}

void SetProgramOption459(uint8_t value)
{
    g_programOption459 = value;
}

bool TranscriptionPredicateStub(int32_t)
{
    return true;
}

bool SystemPairPredicateStub(int16_t, int16_t)
{
    return false;
}

int32_t ScaleToThousandths(int32_t value, int32_t factor)
{
    if (factor == 0)
        return 0;
    // For example 2 and 3 give 0.6667, then 667.
    const float quotient = float(value) / float(factor);
    return RoundHalfAwayFromZero(quotient * 1000.0f);
}

int32_t ScaleFromThousandths(int32_t value, int32_t factor)
{
    // The way back: 667 and 3 give 2001, then 2.001, rounded to 2. A factor of 0 needs no test
    // here, as the product is 0.
    const float product = float(value) * float(factor);
    return RoundHalfAwayFromZero(product / 1000.0f);
}

bool RunPluginFolderDialog(HWND parent)
{
    return RunPluginManagerDialog(parent);
}
