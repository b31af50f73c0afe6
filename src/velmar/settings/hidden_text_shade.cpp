#include "velmar/settings/hidden_text_shade.h"

#include <algorithm>

#include "velmar/settings/settings_access.h"

namespace {

constexpr SettingID kSettingHiddenTextShade = MakeSettingID(kSettingsSectionSettings, 308);
constexpr int32_t kDefaultHiddenTextShade = 100;

struct ShadeSetting {
    bool loaded = false;
    int32_t percent = kDefaultHiddenTextShade;
};

ShadeSetting& Shade()
{
    static ShadeSetting shade;
    if (!shade.loaded) {
        shade.loaded = true;
        shade.percent = std::clamp(GetSettingInt(kSettingHiddenTextShade, kDefaultHiddenTextShade), 0, 100);
    }
    return shade;
}

}  // namespace

int32_t GetHiddenTextShade()
{
    return Shade().percent;
}

void SetHiddenTextShade(int32_t percent)
{
    Shade().percent = std::clamp(percent, 0, 100);
    SetSettingInt(kSettingHiddenTextShade, Shade().percent);
}
