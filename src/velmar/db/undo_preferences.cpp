/*
 * Keeps both undo preferences in the program settings with no copy here, so each setter reads the
 * old value before overwriting it.
 */
#include "velmar/db/undo_preferences.h"

#include "velmar/settings/settings_access.h"

namespace {
constexpr SettingID kSettingUndoPastSave = MakeSettingID(kSettingsSectionSettings, 318);
constexpr SettingID kSettingMaxUndoLevels = MakeSettingID(kSettingsSectionSettings, 322);
}  // namespace

bool SetUndoPastSavePref(bool undoPastSave)
{
    const bool previous = GetSettingBool(kSettingUndoPastSave, true);
    SetSettingBool(kSettingUndoPastSave, undoPastSave);
    return previous;
}

int32_t SetMaxUndoLevelsPref(int32_t levels)
{
    // On a fresh setting, storing 5 answers 0; storing 8 next answers 5.
    const int32_t previous = GetSettingInt(kSettingMaxUndoLevels, 0);
    SetSettingInt(kSettingMaxUndoLevels, levels);
    return previous;
}

bool GetUndoPastSavePref()
{
    // This default must match the setter's, or the two disagree while nothing is stored.
    return GetSettingBool(kSettingUndoPastSave, true);
}

int32_t GetMaxUndoLevelsPref()
{
    return GetSettingInt(kSettingMaxUndoLevels, 0);
}
