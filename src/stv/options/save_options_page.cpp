#include "stv/options/save_options_page.h"

#include <algorithm>
#include <cmath>

#include "stv/ui/music_view_services.h"
#include "stv/options/program_options.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/settings/settings_access.h"

IMPLEMENT_DYNCREATE(SCSaveOptionsPage, SCStvOptionPropertyPage)

void RestartAutoSaveWhenOn()
{
    if (!AutoSaveOn)
        return;
    AutoSaveIntervalSeconds = ClampAutoSaveInterval(AutoSaveIntervalSeconds);
    StopAutoSaveTimer();
    StartAutoSaveTimer();
}

SCSaveOptionsPage::SCSaveOptionsPage() : SCStvOptionPropertyPage(kSaveOptionsPageTemplate, 0)
{
    LoadFromOptions();
}

SCSaveOptionsPage::~SCSaveOptionsPage()
{
    // Showing the page stopped the timer; a page that goes without OK or
    // Cancel must not leave auto-save silently off.
    if (AutoSaveOn && !AutoSaveTimerRunning)
        RestartAutoSaveWhenOn();
}

void SCSaveOptionsPage::LoadFromOptions()
{
    m_record.autoSaveOn = AutoSaveOn ? 1 : 0;
    m_record.backupOnSave = GetProgramOptionValue(kOptionBackupOnSave) != 0 ? 1 : 0;
    m_record.savePrefs = GetSettingBool(kSettingSavePrefs, true) ? 1 : 0;
    m_record.intervalSeconds = AutoSaveIntervalSeconds;
    m_record.furtherSwitch = GetProgramOptionValue(kOptionSaveOptionsSwitch) != 0 ? 1 : 0;
}

void SCSaveOptionsPage::FillControls()
{
    SetItemDouble(kSaveIntervalField, double(m_record.intervalSeconds) / 60.0, 2);
    // No pass may start while the interval is being changed.
    if (m_record.autoSaveOn)
        StopAutoSaveTimer();
    SetItemCheck(kSaveAutoSaveCheck, m_record.autoSaveOn != 0);
    SetItemCheck(kSaveBackupCheck, m_record.backupOnSave != 0);
    SetItemCheck(kSavePrefsCheck, m_record.savePrefs != 0);
    SetItemCheck(kSaveFurtherSwitchCheck, m_record.furtherSwitch != 0);
}

void SCSaveOptionsPage::ReadControls()
{
    m_record.autoSaveOn = IsItemChecked(kSaveAutoSaveCheck) ? 1 : 0;
    const double seconds = GetItemDouble(kSaveIntervalField) * 60.0;
    // Truncated to whole seconds; anything below 61 is the shortest interval,
    // anything the options cannot hold the longest.
    int32_t whole = kAutoSaveMaximumSeconds;
    if (std::isfinite(seconds) && seconds < double(kAutoSaveMaximumSeconds))
        whole = int32_t(std::trunc(seconds));
    if (whole < 61)
        whole = kAutoSaveMinimumSeconds;
    m_record.intervalSeconds = whole;
    m_record.backupOnSave = IsItemChecked(kSaveBackupCheck) ? 1 : 0;
    m_record.savePrefs = IsItemChecked(kSavePrefsCheck) ? 1 : 0;
    m_record.furtherSwitch = IsItemChecked(kSaveFurtherSwitchCheck) ? 1 : 0;
}

void SCSaveOptionsPage::StoreToOptions()
{
    AutoSaveOn = m_record.autoSaveOn != 0;
    AutoSaveIntervalSeconds = std::min(m_record.intervalSeconds, kAutoSaveMaximumSeconds);
    SetProgramOptionValue(kOptionBackupOnSave, m_record.backupOnSave);
    SetSettingBool(kSettingSavePrefs, m_record.savePrefs != 0);
    SetProgramOptionValue(kOptionSaveOptionsSwitch, m_record.furtherSwitch);
}

void SCSaveOptionsPage::OnOK()
{
    SCStvOptionPropertyPage::OnOK();
    RestartAutoSaveWhenOn();
}

void SCSaveOptionsPage::OnCancel()
{
    // Only the timer this page stopped; a running one keeps its due tick.
    if (!AutoSaveTimerRunning)
        RestartAutoSaveWhenOn();
    SCStvOptionPropertyPage::OnCancel();
}
