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

HandleSize& Size()
{
    static HandleSize size;
    if (!size.loaded) {
        size.loaded = true;
        int32_t dpiX = 96;
        int32_t dpiY = 96;
        if (HDC screen = GetDC(nullptr)) {
            dpiX = GetDeviceCaps(screen, LOGPIXELSX);
            dpiY = GetDeviceCaps(screen, LOGPIXELSY);
            ReleaseDC(nullptr, screen);
        }
        size.width = GetSettingInt(kSettingHandleWidth, std::max(dpiX / 10, kLeastHandleSize));
        size.height = GetSettingInt(kSettingHandleHeight, std::max(dpiY / 10, kLeastHandleSize));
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
    HandleSize& size = Size();
    if (size.width != width)
        SetSettingInt(kSettingHandleWidth, width);
    if (size.height != height)
        SetSettingInt(kSettingHandleHeight, height);
    size.width = width;
    size.height = height;
}
