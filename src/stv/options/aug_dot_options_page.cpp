/*
 * Edits six members of DocEntryDrawOptions through copies in the page. LoadFromOptions takes the
 * copies, FillControls and ReadControls exchange all but the character with the window, and
 * StoreToOptions puts them back. The character is changed by the button's handler in WindowProc,
 * so until the store a new choice exists in m_character alone.
 */
#include "stv/options/aug_dot_options_page.h"

#include "stv/options/option_page_characters.h"
#include "velmar/options/entry_draw_options.h"
#include "win32/winuser.h"

IMPLEMENT_DYNCREATE(SCAugDotOptionsPage, SCStvOptionPropertyPage)

namespace {

constexpr int32_t kAugDotFieldUnit = 0;

}  // namespace

SCAugDotOptionsPage::SCAugDotOptionsPage() : SCStvOptionPropertyPage(kAugDotOptionsPageTemplate, 0)
{
    LoadFromOptions();
}

void SCAugDotOptionsPage::LoadFromOptions()
{
    // The names differ on the two sides, so this mapping and the one in StoreToOptions must mirror
    // each other: m_firstSpace, for one, goes with restDotSpace.
    const EntryDrawOptions& o = DocEntryDrawOptions;
    m_firstSpace = o.restDotSpace;
    m_between = o.dotSpace;
    m_restLift = o.restDotVertAdjust;
    m_afterFlag = o.flagDotSpace;
    m_switch = o.dotSwitch;
    m_character = o.symDot;
}

void SCAugDotOptionsPage::FillControls()
{
    SetItemMeasurementShort(kAugDotFirstSpaceField, m_firstSpace, kAugDotFieldUnit);
    SetItemMeasurementShort(kAugDotBetweenField, m_between, kAugDotFieldUnit);
    SetItemMeasurementShort(kAugDotRestLiftField, m_restLift, kAugDotFieldUnit);
    SetItemMeasurementShort(kAugDotAfterFlagField, m_afterFlag, kAugDotFieldUnit);
    SetItemCheck(kAugDotSwitchCheck, m_switch != 0);
}

void SCAugDotOptionsPage::ReadControls()
{
    m_firstSpace = GetItemMeasurementShort(kAugDotFirstSpaceField, kAugDotFieldUnit);
    m_between = GetItemMeasurementShort(kAugDotBetweenField, kAugDotFieldUnit);
    m_restLift = GetItemMeasurementShort(kAugDotRestLiftField, kAugDotFieldUnit);
    m_afterFlag = GetItemMeasurementShort(kAugDotAfterFlagField, kAugDotFieldUnit);
    // Any nonzero switch shows as checked, and reading the box back reduces it to 1 or 0.
    m_switch = IsItemChecked(kAugDotSwitchCheck) ? 1 : 0;
}

void SCAugDotOptionsPage::StoreToOptions()
{
    // Assigns single members, so the other draw options, some of which other pages edit, keep
    // their values.
    EntryDrawOptions& o = DocEntryDrawOptions;
    o.restDotSpace = m_firstSpace;
    o.dotSpace = m_between;
    o.restDotVertAdjust = m_restLift;
    o.flagDotSpace = m_afterFlag;
    o.dotSwitch = m_switch;
    o.symDot = m_character;
}

LRESULT SCAugDotOptionsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == kAugDotCharacterButton && HIWORD(wParam) == BN_CLICKED) {
        // The chooser works on a local copy. Cancelling, or choosing the same character again,
        // leaves both m_character and the changed mark as they were.
        uint16_t character = m_character;
        if (ChooseOptionPageCharacter(m_hWnd, kAugDotCharacterFont, &character) && character != m_character) {
            m_character = character;
            MarkChanged();
        }
        // The click counts as handled even when nothing was chosen.
        return 0;
    }
    return SCStvOptionPropertyPage::WindowProc(message, wParam, lParam);
}
