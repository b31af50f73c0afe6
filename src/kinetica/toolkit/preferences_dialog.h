// The preferences: seven pages of one working preference set, which set of
// the list is current, whether the working set travels with the active
// document or is locked, and the two options of the whole list. "Save and
// Close" stores everything and writes the preference-set file; "Cancel"
// reads the file back and drops every edit.
#pragma once

#include <cstdint>

#include "kinetica/settings/preference_sets.h"
#include "kinetica/toolkit/plugin_dialog.h"

namespace kinetica {

constexpr int32_t kPreferencesTemplate = 109;
constexpr int32_t kPageNamesString = 300;
constexpr int32_t kPageCount = 7;

// Control ids of the frame and of the set management.
constexpr int32_t kPageList = 1141;
constexpr int32_t kPreferencesHelp = 1109;
constexpr int32_t kPreferencesAbout = 1110;
constexpr int32_t kCurrentSetCombo = 1302;
constexpr int32_t kSetNameEdit = 1304;
constexpr int32_t kAttachBox = 1305;
constexpr int32_t kAttachedFileName = 1306;
constexpr int32_t kDuplicateSet = 1307;
constexpr int32_t kDefaultSet = 1308;
constexpr int32_t kDeleteSet = 1309;
constexpr int32_t kLockBox = 1310;
constexpr int32_t kImportSets = 1311;
constexpr int32_t kAllowAdjustmentsBox = 1119;
constexpr int32_t kNeverShowMessagesBox = 1121;

// Controls of the pages.
constexpr int32_t kHairpinTypeCombo = 1152;
constexpr int32_t kHairpinCurveCombo = 1154;
constexpr int32_t kHairpinPairSlider = 1090;
constexpr int32_t kAutoExpressionSlider = 1092;
constexpr int32_t kBaseVolumeSlider = 1094;
constexpr int32_t kDynamicApproachCombo = 1159;
constexpr int32_t kOptimizeAttacksBox = 1112;
constexpr int32_t kAttackBaseEdit = 1105;
constexpr int32_t kContinuousDataCombo = 1114;
constexpr int32_t kVelocityCombo = 1115;
constexpr int32_t kStartStopCombo = 1122;
constexpr int32_t kTempoCombo = 1117;
constexpr int32_t kAnticipationEdit = 1101;
constexpr int32_t kGlissandoTypeCombo = 1156;
constexpr int32_t kGlissandoCurveCombo = 1160;
constexpr int32_t kPitchBendRangeCombo = 1171;
constexpr int32_t kTrillSpeedEdit = 1213;
constexpr int32_t kTremoloSpeedEdit = 1216;
constexpr int32_t kFermataDurationEdit = 1165;
constexpr int32_t kKontaktSlotsBox = 1275;
// The first and last control of all pages together.
constexpr int32_t kFirstPageControl = 1166;
constexpr int32_t kLastPageControl = 1260;

// A page's first and last control, its template and help topic.
struct PreferencePage {
    int32_t first;
    int32_t last;
    int32_t templateId;
    const char* helpTopic;
};
const PreferencePage& PreferencePageAt(int32_t page);

// Runs the dialog over the parent unless it is open already.
void ShowKineticaPreferences(HWND parent);
// The same as the invocation's dialog hook.
bool RunKineticaPreferences(HWND parent);
PluginDialog& PreferencesDialog();
// The set the open dialog edits.
PrefSet& WorkingPrefSet();
// The page shown, 0 to 6.
int32_t ShownPreferencePage();
void ShowPreferencePage(int32_t page);

// The working set into the controls and back. A speed is stored as its
// absolute value times 100 within 400 ... 3000, a fermata duration within
// 0 ... 1000.
void ShowPreferenceValues();
void StorePreferenceValues();
int16_t StoredSpeed(double notesPerSecond);
int16_t StoredDuration(double seconds);
// Enabling by the lock, the choices the pages depend on and the set list.
void RefreshPreferenceEnabling();

}  // namespace kinetica
