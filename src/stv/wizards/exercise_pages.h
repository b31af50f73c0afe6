// The exercise wizard's pages for the musical frame of the exercises: the
// time signature and key, the pickup measure, and the pickup extended by a
// tempo marking and the choice between the two music fonts. They keep the
// choices in the wizard's settings objects, which the finish step reads.
#pragma once

#include <cstdint>

#include "mfc/oxbitmapbutton.h"
#include "stv/parts/duration_radio_group.h"
#include "stv/wizards/wizard_page.h"
#include "stv/wizards/wizard_settings.h"
#include "stv/wizards/wizard_tempo_controls.h"
#include "resources/resource_ids.h"

class SCBitmapMenu;

// The page templates of the exercise wizard.
constexpr UINT kExerciseMeterKeyTemplate = IDD_EXERCISE_METER_KEY;
constexpr UINT kExercisePickupTemplate = IDD_EXERCISE_PICKUP;
constexpr UINT kExerciseTempoFontTemplate = IDD_EXERCISE_TEMPO_FONT;

enum : int {
    kExerciseKeyModeCombo = 63569,
    kExercisePickupBox = 1164,
    kExerciseTempoBox = kWizardTempoBox,
    kExerciseBeatUnitButton = kWizardBeatUnitButton,
    kExerciseTempoText = kWizardTempoText,
    kExerciseTempoBeats = kWizardTempoBeats,
    kExerciseFirstFontRadio = 57181,
    kExerciseSecondFontRadio = 57180,
    kExerciseFirstFontItem = 57183,
    kExerciseSecondFontItem = 57182,
};

// The two music fonts: names and default template files (program strings).
constexpr int kFirstMusicFontName = 2107;
constexpr int kSecondMusicFontName = 2108;
constexpr int kFirstMusicFontTemplate = 2142;
constexpr int kSecondMusicFontTemplate = 2144;
// The folder of the default template files.
constexpr int32_t kFontTemplateFolder = 15;
// The character-set word a music font is looked for with.
constexpr uint16_t kMusicFontCharset = 8194;

// Whether a music font can be used (its name and template strings); the
// page asks WizardPickupTempoFontPage::IsMusicFontUsable unless another
// check is set, as tests set one for fonts a machine lacks. Set answers the
// check before.
using MusicFontCheck = bool (*)(int nameId, int templateId);
MusicFontCheck SetMusicFontCheck(MusicFontCheck check);

class WizardTimeAndKeySigPage : public SCWizardPage {
public:
    explicit WizardTimeAndKeySigPage(UINT templateId = kExerciseMeterKeyTemplate);
    ~WizardTimeAndKeySigPage() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

    // The ten meter buttons, 63582 to 63591.
    static constexpr int kFirstMeterButton = kTimeSigButtonTwelveEight;
    static constexpr int kLastMeterButton = kTimeSigButtonCut;

    TimeSignatureChoice timeSig;
    KeySignatureChooser key;
    COXBitmapButton pictureButtons[10];

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The buttons show these pictures but do not own them.
    HBITMAP pictures[10] = {};
};

class WizardPickupMeasurePage : public SCWizardPage {
public:
    explicit WizardPickupMeasurePage(UINT templateId = kExercisePickupTemplate);
    ~WizardPickupMeasurePage() override;

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnWizardFinish() override;

    // The longest pickup the page offers (shorter durations only). The
    // exercise wizard has no meter of its own at this point, so none.
    virtual int32_t GetPickupLimit() const { return 0; }

    PickupChoice pickup;
    DurationRadioGroup pickupGroup;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    static bool IsPickupButton(int id);
};

class WizardPickupTempoFontPage : public WizardPickupMeasurePage {
public:
    explicit WizardPickupTempoFontPage(UINT templateId = kExerciseTempoFontTemplate);
    ~WizardPickupTempoFontPage() override;

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnWizardFinish() override;

    // True when both music fonts can be used; an unusable one's radio
    // button is disabled, and with only the second usable it is chosen.
    bool CheckMusicFonts();
    // The template string of the chosen font.
    int GetFontTemplateId() const { return fontChoice == 1 ? kSecondMusicFontTemplate : kFirstMusicFontTemplate; }
    // Its default template file is in the template folder and its family
    // is installed.
    static bool IsMusicFontUsable(int nameId, int templateId);

    TempoChoice tempo;
    uint8_t fontChoice = 0;
    WizardTempoControls tempoControls{true};

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowFontItem(bool second);
};
