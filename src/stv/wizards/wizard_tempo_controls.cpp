/*
 * Moves a tempo choice between the wizard's data and the controls of a page. Show fills the
 * controls and builds the beat-unit menu, OnCommand and OnOwnerDraw serve them while the page is
 * up, and Store reads them back and drops the menu. Typing only ticks the box; the typed value
 * reaches the tempo when the field loses the focus or when the fields are read.
 */
#include "stv/wizards/wizard_tempo_controls.h"

#include "stv/ui/sc_bitmap_menu.h"
#include "stv/ui/sc_stv_property_page.h"
#include "stv/wizards/wizard_settings.h"
#include "velmar/options/beat_units.h"

namespace {

// The beat units' menu and the picture its items start with.
constexpr int32_t kBeatUnitMenu = 29100;
constexpr int32_t kBeatUnitPicture = 439;
// Characters of the tempo text that are kept; the buffers add one for the terminator.
constexpr int kTempoTextLimit = 255;

}  // namespace

WizardTempoControls::~WizardTempoControls()
{
    delete menu;
}

void WizardTempoControls::Show(SCStvPropertyPage& page, const TempoChoice& tempo)
{
    // Show may run again without a Store in between, so an earlier menu is freed first.
    delete menu;
    menu = new SCBitmapMenu(page.GetSafeHwnd(), kWizardBeatUnitButton, tempo.GetBeatUnitControlId(), kBeatUnitMenu,
                            kBeatUnitPicture);
    page.SetItemText(kWizardTempoText, tempo.text.GetText());
    if (sixteenBit)
        page.SetItemShort(kWizardTempoBeats, int16_t(tempo.beatsPerMinute));
    else
        page.SetItemLong(kWizardTempoBeats, tempo.beatsPerMinute);
    // Filling the texts must not tick the box on its own.
    page.SetItemCheck(kWizardTempoBox, tempo.on != 0);
}

// Leaves the on flag and the beat unit alone; Store adds the flag, and the unit is already set
// when it is picked.
void WizardTempoControls::ReadFields(SCStvPropertyPage& page, TempoChoice& tempo) const
{
    char text[kTempoTextLimit + 1] = "";
    page.GetItemText(kWizardTempoText, text, int(sizeof text));
    tempo.text = Tutorix::CharString(text);
    tempo.beatsPerMinute = sixteenBit ? page.GetItemShort(kWizardTempoBeats) : page.GetItemLong(kWizardTempoBeats);
}

void WizardTempoControls::Store(SCStvPropertyPage& page, TempoChoice& tempo)
{
    ReadFields(page, tempo);
    delete menu;
    // Cleared so that the destructor does not free the menu twice and OnOwnerDraw turns requests
    // away until the next Show.
    menu = nullptr;
    tempo.on = page.IsItemChecked(kWizardTempoBox) ? 1 : 0;
}

bool WizardTempoControls::OnCommand(SCStvPropertyPage& page, int id, int code, TempoChoice& tempo)
{
    if (code == BN_CLICKED && id == kWizardBeatUnitButton) {
        // Without a menu the command is 0. The box is ticked whatever the menu answers.
        const int32_t command = menu ? menu->GetSelectedCommand() : 0;
        tempo.SetBeatUnitFromIndex(BeatUnitControlIdToIndex(command));
        page.CheckItem(kWizardTempoBox);
        return true;
    }
    if ((id == kWizardTempoBeats || id == kWizardTempoText) && code == EN_CHANGE) {
        page.CheckItem(kWizardTempoBox);
        return true;
    }
    if (id == kWizardTempoText && code == EN_KILLFOCUS) {
        char text[kTempoTextLimit + 1] = "";
        page.GetItemText(kWizardTempoText, text, int(sizeof text));
        tempo.text = Tutorix::CharString(text);
        return true;
    }
    if (id == kWizardTempoBeats && code == EN_KILLFOCUS) {
        tempo.beatsPerMinute = sixteenBit ? page.GetItemShort(kWizardTempoBeats) : page.GetItemLong(kWizardTempoBeats);
        return true;
    }
    return false;
}

bool WizardTempoControls::OnOwnerDraw(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The menu's items come with item id 0.
    if (!menu || wParam != 0)
        return false;
    if (message == WM_MEASUREITEM) {
        menu->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        return true;
    }
    if (message == WM_DRAWITEM) {
        menu->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        return true;
    }
    return false;
}
