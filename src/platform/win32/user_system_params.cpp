// System parameters: the metrics and fonts of window frames and menus.
#include "win32/winuser.h"

#include "win32/gdi_internal.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// The size without the last field, which older callers ask with.
constexpr UINT kShortMetricsSize = sizeof(NONCLIENTMETRICSA) - sizeof(int);
constexpr int kDpi = 96;
constexpr int kUiFontPoints = 9;
constexpr const char* kUiFontRequest = "sans-serif";
constexpr const char* kUiFontFallback = "DejaVu Sans";

// The family fontconfig gives for the request, asked once per process.
const std::string& UiFontFamily()
{
    static std::string family;
    static std::once_flag once;
    std::call_once(once, [] {
        family = kUiFontFallback;
        if (FcInit() != FcTrue)
            return;
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kUiFontRequest));
        if (!pattern)
            return;
        FcPattern* match = stvgdi::MatchFontPattern(pattern);
        if (!match)
            return;
        FcChar8* name = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name && *name)
            family = reinterpret_cast<const char*>(name);
        FcPatternDestroy(match);
    });
    return family;
}

LOGFONTA UiFont()
{
    LOGFONTA font{};
    font.lfHeight = -(kUiFontPoints * kDpi + 36) / 72;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    const std::string& family = UiFontFamily();
    std::memcpy(font.lfFaceName, family.data(), std::min<size_t>(family.size(), LF_FACESIZE - 1));
    return font;
}

}  // namespace

extern "C" {

BOOL WINAPI SystemParametersInfoA(UINT action, UINT param, LPVOID data, UINT)
{
    if (action != SPI_GETNONCLIENTMETRICS || !data)
        return FALSE;
    auto* out = static_cast<NONCLIENTMETRICSA*>(data);
    const UINT size = out->cbSize;
    if ((size != sizeof(NONCLIENTMETRICSA) && size != kShortMetricsSize) || param != size)
        return FALSE;
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = size;
    metrics.iBorderWidth = 1;
    metrics.iScrollWidth = 17;
    metrics.iScrollHeight = 17;
    metrics.iCaptionWidth = 22;
    metrics.iCaptionHeight = 22;
    metrics.iSmCaptionWidth = 22;
    metrics.iSmCaptionHeight = 22;
    metrics.iMenuWidth = 19;
    metrics.iMenuHeight = 19;
    metrics.lfCaptionFont = UiFont();
    metrics.lfSmCaptionFont = metrics.lfCaptionFont;
    metrics.lfMenuFont = metrics.lfCaptionFont;
    metrics.lfStatusFont = metrics.lfCaptionFont;
    metrics.lfMessageFont = metrics.lfCaptionFont;
    std::memcpy(out, &metrics, size);
    return TRUE;
}

}  // extern "C"
