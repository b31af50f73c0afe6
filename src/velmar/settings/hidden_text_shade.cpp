#include "velmar/settings/hidden_text_shade.h"

#include <algorithm>

#include "velmar/settings/settings_access.h"

namespace {

constexpr SettingID kSettingHiddenTextShade = MakeSettingID(kSettingsSectionSettings, 308);
constexpr int16_t kDefaultHiddenTextShade = 100;

struct ShadeSetting {
    bool loaded = false;
    int16_t percent = kDefaultHiddenTextShade;
};

ShadeSetting& Shade()
{
    static ShadeSetting shade;
    return shade;
}

void LoadOnce()
{
    if (!Shade().loaded)
        LoadHiddenTextShade();
}

}  // namespace

void LoadHiddenTextShade()
{
    Shade().loaded = true;
    Shade().percent = int16_t(GetSettingInt(kSettingHiddenTextShade, kDefaultHiddenTextShade));
}

void SaveHiddenTextShade()
{
    SetSettingInt(kSettingHiddenTextShade, Shade().percent);
}

int32_t GetHiddenTextShade()
{
    LoadOnce();
    return Shade().percent;
}

void SetHiddenTextShade(int32_t percent)
{
    LoadOnce();
    Shade().percent = int16_t(std::clamp(percent, 0, 100));
    SaveHiddenTextShade();
}
