/*
 * Edits seven measurements and seven notehead characters, with two tables tying each array index
 * to its option word. LoadFromOptions fills m_values and m_characters, FillControls and
 * ReadControls pass the measurements to and from the window, and StoreToOptions writes everything
 * back, changed or not. The characters have no fields of their own: the button's chooser gets
 * their array directly, for the entry last picked in the combo.
 */
#include "stv/options/alt_notation_page.h"

#include "stv/options/option_page_characters.h"
#include "stv/options/option_record_words.h"
#include "velmar/options/entry_draw_options.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

IMPLEMENT_DYNCREATE(SCAltNotOptionsPage, SCStvOptionPropertyPage)

namespace {

constexpr int32_t kAltNotationFieldUnit = 0;

// Ties one field to its option word and, for some values, to a member of DocEntryDrawOptions.
struct AltNotationValue {
    int item;
    OptionWordAt at;
    // The copy entry drawing reads, where it keeps one.
    int16_t EntryDrawOptions::*drawn;
};
// A row's position is its index in m_values, so load, fill, read and store all depend on this one
// order. A nullptr in the last column means the option word is the value's one source here.
const AltNotationValue kAltNotationValues[kAltNotationValueCount] = {
    {kAltNotationLiftShortField, {57, 0, 5}, &EntryDrawOptions::quartSlashLift},
    {kAltNotationLiftQuarterField, {36, 0, 1}, nullptr},
    {kAltNotationLiftHalfField, {36, 0, 2}, nullptr},
    {kAltNotationLiftWholeField, {36, 0, 3}, nullptr},
    {kAltNotationShortStemField, {57, 0, 4}, &EntryDrawOptions::slashStemOffset},
    {kAltNotationHalfStemField, {57, 0, 3}, &EntryDrawOptions::halfSlashStemOffset},
    {kAltNotationSpacingField, {60, 0, 5}, nullptr},
};

// The positions jump from {56, 0, 4} to {57, 0, 0}, so they can't be worked out from the index.
// The order has to match the names in the combo.
const OptionWordAt kAltNotationCharacters[kAltNotationCharacterCount] = {
    {56, 0, 0}, {56, 0, 1}, {56, 0, 2}, {56, 0, 3}, {56, 0, 4}, {57, 0, 0}, {57, 0, 1},
};

// Kept outside the page object, so a page created later starts with the same entry.
int g_rememberedAltNotationCharacter = 0;

}  // namespace

int SCAltNotOptionsPage::GetRememberedCharacter() { return g_rememberedAltNotationCharacter; }
void SCAltNotOptionsPage::SetRememberedCharacter(int entry) { g_rememberedAltNotationCharacter = entry; }

SCAltNotOptionsPage::SCAltNotOptionsPage() : SCStvOptionPropertyPage(kAltNotationPageTemplate, 0)
{
    LoadFromOptions();
}

void SCAltNotOptionsPage::LoadFromOptions()
{
    for (int i = 0; i < kAltNotationValueCount; ++i) {
        const AltNotationValue& v = kAltNotationValues[i];
        // The drawing copy wins where there is one: row 0 reads quartSlashLift, while row 1 has no
        // member and reads word {36, 0, 1}.
        m_values[i] = v.drawn ? DocEntryDrawOptions.*v.drawn : LoadOptionWord(v.at);
    }
    for (int i = 0; i < kAltNotationCharacterCount; ++i)
        m_characters[i] = uint16_t(LoadOptionWord(kAltNotationCharacters[i]));
}

void SCAltNotOptionsPage::FillControls()
{
    FillComboFromStrings(m_hWnd, kAltNotationCharacterCombo, kAltNotationCharacterNames);
    SetComboSel(m_hWnd, kAltNotationCharacterCombo, g_rememberedAltNotationCharacter);
    for (int i = 0; i < kAltNotationValueCount; ++i)
        SetItemMeasurementShort(kAltNotationValues[i].item, m_values[i], kAltNotationFieldUnit);
}

void SCAltNotOptionsPage::ReadControls()
{
    // Leaves m_characters alone, as they already hold what was chosen.
    for (int i = 0; i < kAltNotationValueCount; ++i)
        m_values[i] = GetItemMeasurementShort(kAltNotationValues[i].item, kAltNotationFieldUnit);
}

void SCAltNotOptionsPage::StoreToOptions()
{
    for (int i = 0; i < kAltNotationValueCount; ++i) {
        const AltNotationValue& v = kAltNotationValues[i];
        // Both places get the value. Were the drawing copy left out, LoadFromOptions would bring
        // back the old number for these rows.
        if (v.drawn)
            DocEntryDrawOptions.*v.drawn = m_values[i];
        StoreOptionWord(v.at, m_values[i]);
    }
    // The cast to int16_t keeps the 16 bits, and the cast to uint16_t on loading restores them:
    // 0xF000 is stored as -4096 and comes back as 0xF000.
    for (int i = 0; i < kAltNotationCharacterCount; ++i)
        StoreOptionWord(kAltNotationCharacters[i], int16_t(m_characters[i]));
}

void SCAltNotOptionsPage::ChooseCharacter()
{
    if (ChooseOptionPageEntryCharacter(m_hWnd, kAltNotationCharacterFont, g_rememberedAltNotationCharacter,
                                       m_characters, kAltNotationCharacterCount))
        MarkChanged();
}

LRESULT SCAltNotOptionsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        if (LOWORD(wParam) == kAltNotationCharacterCombo && HIWORD(wParam) == CBN_SELCHANGE) {
            // Only redirects the button to another character, so nothing is marked changed.
            g_rememberedAltNotationCharacter = GetComboSel(m_hWnd, kAltNotationCharacterCombo);
            return 0;
        }
        if (LOWORD(wParam) == kAltNotationCharacterButton && HIWORD(wParam) == BN_CLICKED) {
            ChooseCharacter();
            return 0;
        }
    }
    return SCStvOptionPropertyPage::WindowProc(message, wParam, lParam);
}
