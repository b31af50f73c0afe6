/*
 * Keeps the selection handle size in one function-local object, filled on first use from two
 * settings or else from the screen resolution. The getters read that object, SetHandleSize updates
 * the settings and the object together, and InitHandleSize forces a new read.
 */
#include "velmar/view/handle_size.h"

#include <algorithm>

#include "velmar/settings/settings_access.h"
#include "win32/wingdi.h"

namespace {

constexpr SettingID kSettingHandleWidth = MakeSettingID(kSettingsSectionSettings, 107);
constexpr SettingID kSettingHandleHeight = MakeSettingID(kSettingsSectionSettings, 108);
constexpr int32_t kLeastHandleSize = 4;

struct HandleSize {
    bool loaded = false;
    int32_t width = kLeastHandleSize;
    int32_t height = kLeastHandleSize;
};

HandleSize& Size(bool reload = false)
{
    static HandleSize size;
    if (!size.loaded || reload) {
        size.loaded = true;
        int32_t dpiX = 96;
        int32_t dpiY = 96;
        if (HDC screen = GetDC(nullptr)) {
            dpiX = GetDeviceCaps(screen, LOGPIXELSX);
            dpiY = GetDeviceCaps(screen, LOGPIXELSY);
            ReleaseDC(nullptr, screen);
        }
        // A key holding 0 counts as missing.
        const int32_t width = GetSettingInt(kSettingHandleWidth, 0);
        const int32_t height = GetSettingInt(kSettingHandleHeight, 0);
        // The minimum applies to the derived size: 96 dpi gives 9, while 30 dpi would give 3 and
        // is raised to 4. A stored nonzero value is used as it stands.
        size.width = width != 0 ? width : std::max(dpiX / 10, kLeastHandleSize);
        size.height = height != 0 ? height : std::max(dpiY / 10, kLeastHandleSize);
    }
    return size;
}

}  // namespace

int32_t GetHandleWidth()
{
    return Size().width;
}

int32_t GetHandleHeight()
{
    return Size().height;
}

void SetHandleSize(int32_t width, int32_t height)
{
    // The comparison needs the old size, so the cache is overwritten last. A derived size passed
    // back unchanged is not stored and goes on following the screen.
    HandleSize& size = Size();
    if (size.width != width)
        SetSettingInt(kSettingHandleWidth, width);
    if (size.height != height)
        SetSettingInt(kSettingHandleHeight, height);
    size.width = width;
    size.height = height;
}

void GetHandleSize(int32_t* width, int32_t* height)
{
    if (width)
        *width = GetHandleWidth();
    if (height)
        *height = GetHandleHeight();
}

void InitHandleSize()
{
    const HandleSize read = Size(true);
    SetHandleSize(read.width, read.height);
}
