// The Preferences sheet: the program's preference pages in one list sheet.
// They write the program settings and options directly (no undo step) when
// OK or Apply is pressed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>
#include "resources/resource_ids.h"

class SCStvOptionPropertyPage;

constexpr int32_t kPreferencesTitle = IDS_PREFERENCES_TITLE;

// The pages in their list order, each loaded from the settings in force.
std::vector<std::unique_ptr<SCStvOptionPropertyPage>> MakePreferencePages();

// Runs the sheet modally over the main window. True when it closed with OK.
bool RunPreferencesSheet();
