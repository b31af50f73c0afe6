/*
 * Runs three wizard pages that set the meter and key, an optional pickup, and a tempo with a music
 * font. OnSetActive fills the controls from the page's settings members, and WindowProc handles
 * the clicks. The pickup pages copy their controls back in OnKillActive, which finishing also runs
 * first, while the meter and key page changes its settings as messages arrive. The tempo page
 * derives from the pickup page and hands on what it doesn't handle, so both sets of controls work
 * together.
 */
#include "stv/wizards/exercise_pages.h"

#include "stv/wizards/wizard_meter_key.h"

#include "mfc/afxwin.h"
#include "stv/dialogs/key_signature_dialog.h"
#include "stv/ui/sc_bitmap_menu.h"
#include "velmar/options/beat_units.h"
#include "velmar/settings/program_files.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/graphics/font_helpers.h"
#include "velmar/util/platform_services.h"
#include "zalib/za_file.h"
#include "resources/resource_ids.h"

namespace {

// The picture of a meter button is the control id + 919.
constexpr int kExerciseToolboxDisplay = 2;

// The pickup durations: a breve counted from id 3, so that the page's plain
// buttons 5 to 9 are a half to a 32nd and 13 to 17 their dotted forms, as
// on the set-up wizard's page.
constexpr int32_t kExercisePickupBase = 8192;
// Plain and dotted ids lie eight apart, and each step up halves the duration: id 5 is 8192 / 4 =
// 2048, a half, and id 13 is the same half with a dot.
constexpr int kExercisePickupFirstPlain = 3;
constexpr int kExercisePickupLastPlain = 9;
constexpr int kExercisePickupFirstDotted = 11;
constexpr int kExercisePickupLastDotted = 17;
constexpr int kExercisePickupExtraFirst = 57184;
constexpr int kExercisePickupExtraLast = 57189;

constexpr int32_t kExerciseTempoLowest = 20;
constexpr int32_t kExerciseTempoHighest = 1000;
constexpr int kExerciseTempoMessage = IDS_EXERCISE_TEMPO_MESSAGE;

MusicFontCheck exerciseFontCheck = nullptr;

}  // namespace

// Null brings back the page's own test. The answer may itself be null, and can be passed in again
// to undo the change.
MusicFontCheck SetMusicFontCheck(MusicFontCheck check)
{
    const MusicFontCheck before = exerciseFontCheck;
    exerciseFontCheck = check;
    return before;
}

// ---- Time signature and key -------------------------------------------------

WizardTimeAndKeySigPage::WizardTimeAndKeySigPage(UINT templateId) : SCWizardPage(templateId) {}

WizardTimeAndKeySigPage::~WizardTimeAndKeySigPage()
{
    ReleaseMeterPictures(pictures);
}

BOOL WizardTimeAndKeySigPage::OnInitDialog()
{
    SCWizardPage::OnInitDialog();
    // Buttons and pictures share one index, the id less kFirstMeterButton, so 63585 uses entry 3
    // of both arrays. The ids must stay consecutive.
    for (int id = kFirstMeterButton; id <= kLastMeterButton; ++id) {
        COXBitmapButton& button = pictureButtons[id - kFirstMeterButton];
        if (AttachMeterPicture(m_hWnd, id, button, pictures[id - kFirstMeterButton]))
            button.SetStyleEx(kExerciseToolboxDisplay, TRUE);
    }
    return TRUE;
}

BOOL WizardTimeAndKeySigPage::OnSetActive()
{
    ShowMeterAndKey(*this, timeSig, key);
    return SCWizardPage::OnSetActive();
}

LRESULT WizardTimeAndKeySigPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        const int id = LOWORD(wParam);
        if (id >= kFirstMeterButton && id <= kLastMeterButton) {
            PushMeterButton(m_hWnd, id);
            // The order matters: the button sets the preset, SetPreset turns that preset into the
            // meter, and displayed is copied from the result. Copied earlier, it would hold the
            // meter from before the click.
            timeSig.SetPresetFromButton(id);
            timeSig.timeSig.SetPreset(int16_t(timeSig.preset));
            timeSig.displayed = timeSig.timeSig;
            return 0;
        }
    }
    if (OnKeyMessage(*this, key, message, wParam, lParam))
        return 0;
    return SCWizardPage::WindowProc(message, wParam, lParam);
}

// ---- Pickup measure ---------------------------------------------------------

WizardPickupMeasurePage::WizardPickupMeasurePage(UINT templateId) : SCWizardPage(templateId) {}

WizardPickupMeasurePage::~WizardPickupMeasurePage() = default;

// Ids 3, 4, 11 and 12 lie inside the ranges given to pickupGroup.Init but are left out here, so
// clicks on them pass to the base page.
bool WizardPickupMeasurePage::IsPickupButton(int id)
{
    return (id >= kExercisePickupExtraFirst && id <= kExercisePickupExtraLast) || (id >= 5 && id <= 9) || (id >= 13 && id <= 17);
}

BOOL WizardPickupMeasurePage::OnSetActive()
{
    SetItemCheck(kExercisePickupBox, pickup.on != 0);
    pickupGroup.Init(m_hWnd, 0, kExercisePickupBase, kExercisePickupFirstPlain, kExercisePickupLastPlain, kExercisePickupFirstDotted,
                     kExercisePickupLastDotted, true);
    pickupGroup.SetDuration(pickup.duration);
    pickupGroup.EnableShorterThan(GetPickupLimit());
    return SCWizardPage::OnSetActive();
}

BOOL WizardPickupMeasurePage::OnKillActive()
{
    pickup.on = IsItemChecked(kExercisePickupBox) ? 1 : 0;
    // With no duration on offer no button is checked; the pickup keeps the
    // duration it had instead of becoming empty.
    const int32_t chosen = pickupGroup.GetDuration();
    if (chosen > 0)
        pickup.duration = chosen;
    return SCWizardPage::OnKillActive();
}

BOOL WizardPickupMeasurePage::OnWizardFinish()
{
    // Through the virtual call, so that a derived page's own leaving runs.
    if (!OnKillActive())
        return FALSE;
    return SCWizardPage::OnWizardFinish();
}

LRESULT WizardPickupMeasurePage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && IsPickupButton(LOWORD(wParam))) {
        // Choosing a duration also ticks the pickup box, since OnKillActive reads the box alone to
        // set pickup.on. The group hears only of ids it recognises.
        if (pickupGroup.IsGroupButton(LOWORD(wParam)))
            pickupGroup.OnButtonClicked();
        CheckItem(kExercisePickupBox);
        return 0;
    }
    return SCWizardPage::WindowProc(message, wParam, lParam);
}

// ---- Pickup, tempo and font -------------------------------------------------

WizardPickupTempoFontPage::WizardPickupTempoFontPage(UINT templateId) : WizardPickupMeasurePage(templateId) {}

WizardPickupTempoFontPage::~WizardPickupTempoFontPage() = default;

bool WizardPickupTempoFontPage::IsMusicFontUsable(int nameId, int templateId)
{
    char templateName[260] = "";
    LoadResString(templateId, templateName, int(sizeof templateName));
    if (!templateName[0])
        return false;
    zaLib::zaFile file("");
    OpenFileWithOptions(file, templateName, kFontTemplateFolder, true, false);
    if (!file.IsFile())
        return false;
    char face[64] = "";
    LoadResString(nameId, face, int(sizeof face));
    return face[0] && DoesFontExist(face, kMusicFontCharset);
}

bool WizardPickupTempoFontPage::CheckMusicFonts()
{
    // Both fonts are tested before a control changes, because the choice depends on the pair. If
    // only the second is usable, fontChoice becomes 1; if neither is, the choice stays and its
    // radio button is still checked.
    const MusicFontCheck usable = exerciseFontCheck ? exerciseFontCheck : &IsMusicFontUsable;
    const bool first = usable(kFirstMusicFontName, kFirstMusicFontTemplate);
    const bool second = usable(kSecondMusicFontName, kSecondMusicFontTemplate);
    if (!first)
        EnableItem(kExerciseFirstFontRadio, false);
    if (!second)
        EnableItem(kExerciseSecondFontRadio, false);
    if (!first && second)
        fontChoice = 1;
    UncheckItem(kExerciseFirstFontRadio);
    UncheckItem(kExerciseSecondFontRadio);
    CheckItem(fontChoice == 1 ? kExerciseSecondFontRadio : kExerciseFirstFontRadio);
    return first && second;
}

void WizardPickupTempoFontPage::ShowFontItem(bool second)
{
    ShowItemIf(kExerciseFirstFontItem, !second);
    ShowItemIf(kExerciseSecondFontItem, second);
}

BOOL WizardPickupTempoFontPage::OnSetActive()
{
    tempoControls.Show(*this, tempo);
    // May change fontChoice, so it has to run before the matching font item is shown.
    CheckMusicFonts();
    ShowFontItem(fontChoice == 1);
    return WizardPickupMeasurePage::OnSetActive();
}

BOOL WizardPickupTempoFontPage::OnKillActive()
{
    tempoControls.Store(*this, tempo);
    fontChoice = IsItemChecked(kExerciseSecondFontRadio) ? 1 : 0;
    return WizardPickupMeasurePage::OnKillActive();
}

BOOL WizardPickupTempoFontPage::OnWizardFinish()
{
    // Stores the controls first, so that IsValid judges what the user has just typed. A valid
    // tempo goes on to the pickup page's finish, which calls OnKillActive once more.
    OnKillActive();
    if (tempo.IsValid())
        return WizardPickupMeasurePage::OnWizardFinish();
    StvMessageBox(m_hWnd, MB_ICONINFORMATION, kExerciseTempoMessage, int(kExerciseTempoLowest), int(kExerciseTempoHighest));
    FocusItem(kExerciseTempoBeats);
    return FALSE;
}

LRESULT WizardPickupTempoFontPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        // A click only swaps the font item shown; fontChoice is read from the radio buttons in
        // OnKillActive.
        if (code == BN_CLICKED && id == kExerciseFirstFontRadio) {
            ShowFontItem(false);
            return 0;
        }
        if (code == BN_CLICKED && id == kExerciseSecondFontRadio) {
            ShowFontItem(true);
            return 0;
        }
        if (tempoControls.OnCommand(*this, id, code, tempo))
            return 0;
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
    return WizardPickupMeasurePage::WindowProc(message, wParam, lParam);
}
