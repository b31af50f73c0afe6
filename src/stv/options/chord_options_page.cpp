/*
 * Moves the chord symbol options between the document's global settings, a private block and the
 * dialog's controls. The constructor loads the block, FillControls shows it, ReadControls takes
 * the typed values back into it, and StoreToOptions writes it to the globals. The accidental
 * characters differ: the button changes them directly in the block, at the entry the combo last
 * selected. That entry lives outside the page object, so a page made later starts on it.
 */
#include "stv/options/chord_options_page.h"

#include <cmath>

#include "stv/options/option_page_characters.h"
#include "velmar/options/chord_options.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

IMPLEMENT_DYNCREATE(SCChordOptionsPage, SCStvOptionPropertyPage)

namespace {

constexpr int32_t kChordFieldUnit = 0;
constexpr int16_t kChordFloatDecimals = 6;
// A size typed as (nearly) zero keeps the one before.
constexpr float kChordFloatIgnored = 1.1920929e-7f;

int g_rememberedChordCharacter = 0;

// Entry i belongs to characters[i] of the block when loading and storing, so both must keep the
// same order.
uint16_t* const kChordCharacters[5] = {&symChordNatural, &symChordFlat, &symChordSharp, &symChordDflat,
                                       &symChordDsharp};

}  // namespace

int SCChordOptionsPage::GetRememberedCharacter() { return g_rememberedChordCharacter; }
void SCChordOptionsPage::SetRememberedCharacter(int entry) { g_rememberedChordCharacter = entry; }

SCChordOptionsPage::SCChordOptionsPage() : SCStvOptionPropertyPage(kChordOptionsPageTemplate, 0) { LoadFromOptions(); }

void SCChordOptionsPage::LoadFromOptions()
{
    m_block.sharpLift = sharpLift;
    m_block.flatLift = flatLift;
    m_block.naturalLift = naturalLift;
    m_block.chordPercent = GetChordPercent();
    m_block.fretboardPercent = GetFretboardPercent();
    for (int i = 0; i < 5; ++i)
        m_block.characters[i] = *kChordCharacters[i];
}

void SCChordOptionsPage::FillControls()
{
    SetItemMeasurementShort(kChordSharpLiftField, m_block.sharpLift, kChordFieldUnit);
    SetItemMeasurementShort(kChordFlatLiftField, m_block.flatLift, kChordFieldUnit);
    SetItemMeasurementShort(kChordNaturalLiftField, m_block.naturalLift, kChordFieldUnit);
    SetItemFloat(kChordPercentField, m_block.chordPercent, kChordFloatDecimals);
    SetItemFloat(kChordFretboardPercentField, m_block.fretboardPercent, kChordFloatDecimals);
    FillComboFromStrings(m_hWnd, kChordCharacterCombo, kChordCharacterNames);
    SetComboSel(m_hWnd, kChordCharacterCombo, g_rememberedChordCharacter);
}

// The characters are not read here because ChooseCharacter has already put them in the block.
void SCChordOptionsPage::ReadControls()
{
    m_block.sharpLift = GetItemMeasurementShort(kChordSharpLiftField, kChordFieldUnit);
    m_block.flatLift = GetItemMeasurementShort(kChordFlatLiftField, kChordFieldUnit);
    m_block.naturalLift = GetItemMeasurementShort(kChordNaturalLiftField, kChordFieldUnit);
    const float chord = GetItemFloat(kChordPercentField);
    // A typed 0 leaves the block's value alone, so a size of 75 stays 75. The test uses the
    // absolute value, so 0.5 or -3 passes and is left to the range limit of the setter.
    if (std::fabs(chord) > kChordFloatIgnored)
        m_block.chordPercent = chord;
    const float fretboard = GetItemFloat(kChordFretboardPercentField);
    if (std::fabs(fretboard) > kChordFloatIgnored)
        m_block.fretboardPercent = fretboard;
}

void SCChordOptionsPage::StoreToOptions()
{
    sharpLift = m_block.sharpLift;
    flatLift = m_block.flatLift;
    naturalLift = m_block.naturalLift;
    // The setters keep the sizes within 10 to 1000 percent; the page's edit
    // is its own undo step.
    SetChordPercent(m_block.chordPercent);
    SetFretboardPercent(false, m_block.fretboardPercent);
    for (int i = 0; i < 5; ++i)
        *kChordCharacters[i] = m_block.characters[i];
}

void SCChordOptionsPage::ChooseCharacter()
{
    // The chooser works on the block's array, so a new character reaches the document only through
    // StoreToOptions. The page counts as changed only when the call reports success.
    if (ChooseOptionPageEntryCharacter(m_hWnd, kChordCharacterFont, g_rememberedChordCharacter, m_block.characters, 5))
        MarkChanged();
}

LRESULT SCChordOptionsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        // Choosing another entry only moves the button's target. No option changes, so the page is
        // not marked as changed.
        if (LOWORD(wParam) == kChordCharacterCombo && HIWORD(wParam) == CBN_SELCHANGE) {
            g_rememberedChordCharacter = GetComboSel(m_hWnd, kChordCharacterCombo);
            return 0;
        }
        if (LOWORD(wParam) == kChordCharacterButton && HIWORD(wParam) == BN_CLICKED) {
            ChooseCharacter();
            return 0;
        }
    }
    return SCStvOptionPropertyPage::WindowProc(message, wParam, lParam);
}
