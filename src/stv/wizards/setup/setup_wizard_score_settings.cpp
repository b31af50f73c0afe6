/*
 * Carries the meter, key, tempo, pickup and measure-count settings between their objects and the
 * page's controls. Activation fills the controls, WindowProc hands clicks and key messages to the
 * helper that owns them, and leaving the page reads the controls back and checks the ranges. A
 * meter change also updates which pickup durations are offered. Finish goes through the same check
 * as leaving.
 */
#include "stv/wizards/setup/setup_wizard_score_settings.h"

#include "stv/wizards/wizard_meter_key.h"

#include "mfc/afxwin.h"
#include "stv/dialogs/key_signature_dialog.h"
#include "stv/ui/sc_bitmap_menu.h"
#include "velmar/options/beat_units.h"
#include "velmar/util/platform_services.h"
#include "velmar/dialogs/dialog_items.h"

namespace {

// The picture of a meter button is the control id + 919; its white lets
// the button's face through.

// The pickup durations: a breve (8192) counted from id 3, so that the
// page's plain buttons 5 to 9 are a half to a 32nd and 13 to 17 their
// dotted forms.
constexpr int32_t kPickupBase = 8192;
// A button's plain duration is 8192 halved once per id step from 3: id 5 gives 2048 and id 9 gives
// 128. The dotted row starts 8 ids later, so id 13 is the dotted 2048, 3072.
constexpr int kPickupFirstPlain = 3;
constexpr int kPickupLastPlain = 9;
constexpr int kPickupFirstDotted = 11;
constexpr int kPickupLastDotted = 17;
// Further pickup controls of the page that tick the pickup box too.
constexpr int kPickupExtraFirst = 57184;
constexpr int kPickupExtraLast = 57189;

constexpr int32_t kTempoLowest = 20;
constexpr int32_t kTempoHighest = 1000;
constexpr int32_t kFewestMeasures = 1;
constexpr int32_t kMostMeasures = 1000;

}  // namespace

// The index links three arrays: entry i takes over pictureButtons[i] and fills pictures[i].
const int SetupWizardScoreSettings::kTimeSigButtons[10] = {
    kTimeSigButtonTwoTwo,    kTimeSigButtonTwoFour,    kTimeSigButtonCut,      kTimeSigButtonThreeFour,
    kTimeSigButtonFourFour,  kTimeSigButtonCommon,     kTimeSigButtonThreeEight, kTimeSigButtonSixEight,
    kTimeSigButtonNineEight, kTimeSigButtonTwelveEight,
};

SetupWizardScoreSettings::SetupWizardScoreSettings() : SCWizardPage(kSetupScoreSettingsTemplate) {}

SetupWizardScoreSettings::~SetupWizardScoreSettings()
{
    ReleaseMeterPictures(pictures);
}

BOOL SetupWizardScoreSettings::OnInitDialog()
{
    SCWizardPage::OnInitDialog();
    for (int i = 0; i < 10; ++i) {
        const int id = kTimeSigButtons[i];
        AttachMeterPicture(m_hWnd, id, pictureButtons[i], pictures[i]);
    }
    return TRUE;
}

bool SetupWizardScoreSettings::IsPickupButton(int id) const
{
    // Narrower than the ranges given to the group: ids 3, 4, 11 and 12 belong to its numbering but
    // are not taken as clicks here.
    return (id >= kPickupExtraFirst && id <= kPickupExtraLast) || (id >= 5 && id <= 9) || (id >= 13 && id <= 17);
}

BOOL SetupWizardScoreSettings::OnSetActive()
{
    // Must come first: it resolves the default meter, whose measure duration limits the pickup
    // buttons below.
    ShowMeterAndKey(*this, timeSig, key);

    pickupGroup.Init(m_hWnd, 0, kPickupBase, kPickupFirstPlain, kPickupLastPlain, kPickupFirstDotted,
                     kPickupLastDotted, true);
    pickupGroup.SetDuration(pickup.duration);
    pickupGroup.EnableShorterThan(timeSig.GetMeasureDuration());
    SetItemCheck(kScorePickupBox, pickup.on != 0);

    tempoControls.Show(*this, tempo);

    SetItemShort(kScoreMeasureCount, measureCount);
    SetItemCheck(kScoreHiddenOption, hiddenOption != 0);
    // Hidden but still ticked or cleared above, because OnKillActive reads the value back from
    // this control.
    HideItem(kScoreHiddenOption);
    return SCWizardPage::OnSetActive();
}

void SetupWizardScoreSettings::OnTimeSigControl(int control)
{
    // A declined edit clears the box again; the steps below still run.
    if (control == kTimeSigOtherBox && !timeSig.EditOtherTimeSignature())
        UncheckItem(kTimeSigOtherBox);
    PushMeterButton(m_hWnd, control);
    timeSig.SetPresetFromButton(control);
    // A preset replaces both the meter and its displayed form. For the other box they stay as
    // EditOtherTimeSignature left them.
    if (control != kTimeSigOtherBox) {
        timeSig.timeSig.SetPreset(int16_t(timeSig.preset));
        timeSig.displayed = timeSig.timeSig;
    }
    // The limit follows the new meter: a 3/8 measure lasts 1536, so a half note of 2048 is no
    // longer shorter than it.
    pickupGroup.EnableShorterThan(timeSig.GetMeasureDuration());
}

BOOL SetupWizardScoreSettings::OnKillActive()
{
    pickup.on = IsItemChecked(kScorePickupBox) ? 1 : 0;
    pickup.duration = pickupGroup.GetDuration();
    tempoControls.Store(*this, tempo);
    bool mayLeave = true;
    // The tempo range matters only while the tempo mark is on; both limits are allowed values.
    if (tempo.on && (tempo.beatsPerMinute < kTempoLowest || tempo.beatsPerMinute > kTempoHighest)) {
        StvMessageBox(m_hWnd, MB_ICONINFORMATION, kTempoOutOfRangeMessage, int(kTempoLowest), int(kTempoHighest));
        FocusItem(kScoreTempoBeats);
        mayLeave = false;
    }
    const uint16_t typed = GetItemUShort(kScoreMeasureCount);
    // Values above 32767 turn negative here, so 40000 becomes -25536 and fails the lower limit.
    measureCount = int16_t(typed);
    if (measureCount < kFewestMeasures || measureCount > kMostMeasures) {
        StvMessageBox(m_hWnd, MB_ICONINFORMATION, kMeasureCountOutOfRangeMessage, int(kFewestMeasures),
                      int(kMostMeasures));
        mayLeave = false;
    }
    hiddenOption = IsItemChecked(kScoreHiddenOption) ? 1 : 0;
    // Refused only now, so both range messages can appear in one attempt and the settings objects
    // already hold the entered values.
    if (!mayLeave)
        return FALSE;
    return SCWizardPage::OnKillActive();
}

BOOL SetupWizardScoreSettings::OnWizardFinish()
{
    // FALSE keeps the wizard open, with the message already shown by OnKillActive.
    if (!OnKillActive())
        return FALSE;
    return SCWizardPage::OnWizardFinish();
}

LRESULT SetupWizardScoreSettings::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (OnKeyMessage(*this, key, message, wParam, lParam))
        return 0;
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        // The range test relies on the twelve-eight button having the lowest preset id and the cut
        // button the highest.
        if (code == BN_CLICKED && ((id >= kTimeSigButtonTwelveEight && id <= kTimeSigButtonCut) ||
                                   id == kTimeSigOtherBox)) {
            OnTimeSigControl(id);
            return 0;
        }
        if (tempoControls.OnCommand(*this, id, code, tempo))
            return 0;
        if (code == BN_CLICKED && IsPickupButton(id)) {
            // The extra pickup controls may lie outside the radio group, yet a click on them still
            // ticks the pickup box.
            if (pickupGroup.IsGroupButton(id))
                pickupGroup.OnButtonClicked();
            CheckItem(kScorePickupBox);
            return 0;
        }
        break;
    }
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
        if (tempoControls.OnOwnerDraw(message, wParam, lParam))
            return TRUE;
        break;
    default:
        break;
    }
    return SCWizardPage::WindowProc(message, wParam, lParam);
}
