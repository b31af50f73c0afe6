// The set-up wizard's score-settings page: a meter from ten picture buttons,
// a key, a tempo marking, a pickup and the number of measures. The page
// shows and reads the wizard's settings objects; finishing the wizard
// applies them.
#pragma once

#include <cstdint>

#include "mfc/oxbitmapbutton.h"
#include "stv/parts/duration_radio_group.h"
#include "stv/wizards/wizard_page.h"
#include "stv/wizards/wizard_settings.h"
#include "stv/wizards/wizard_tempo_controls.h"
#include "resources/resource_ids.h"

class SCBitmapMenu;

constexpr UINT kSetupScoreSettingsTemplate = IDD_SETUP_SCORE_SETTINGS;

enum : int {
    kScoreKeyModeCombo = 63569,
    kScorePickupBox = 1164,
    kScoreTempoBox = kWizardTempoBox,
    kScoreBeatUnitButton = kWizardBeatUnitButton,
    kScoreTempoText = kWizardTempoText,
    kScoreTempoBeats = kWizardTempoBeats,
    kScoreMeasureCount = 63574,
    kScoreHiddenOption = 50251,
};
constexpr int kTempoOutOfRangeMessage = IDS_EXERCISE_TEMPO_MESSAGE;
constexpr int kMeasureCountOutOfRangeMessage = 9770;
constexpr int16_t kSetupDefaultMeasureCount = 31;

class SetupWizardScoreSettings : public SCWizardPage {
public:
    SetupWizardScoreSettings();
    ~SetupWizardScoreSettings() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnWizardFinish() override;

    // The ten meter buttons in the order of their pictures.
    static const int kTimeSigButtons[10];

    TimeSignatureChoice timeSig;
    KeySignatureChooser key;
    TempoChoice tempo;
    PickupChoice pickup;
    int16_t measureCount = kSetupDefaultMeasureCount;
    uint8_t hiddenOption = 0;
    COXBitmapButton pictureButtons[11];
    // The ten meter pictures, owned by the page.
    HBITMAP pictures[10] = {};
    DurationRadioGroup pickupGroup;
    WizardTempoControls tempoControls{false};

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnTimeSigControl(int control);
    bool IsPickupButton(int id) const;
};
