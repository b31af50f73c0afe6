/*
 * Copies the flag characters, offsets and spacings between the document's option words and
 * m_block, and shows the offsets of one flag kind at a time. The remembered kinds count from 1
 * while the arrays count from 0, so each access subtracts 1. The one pair of offset fields belongs
 * to the kind in g_flagOffsetKind, which is why the fields must be read into the block before that
 * number changes.
 */
#include "stv/options/flags_page.h"

#include "stv/options/option_page_characters.h"
#include "stv/options/option_record_words.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

IMPLEMENT_DYNCREATE(SCFlagsPage, SCStvOptionPropertyPage)

namespace {

constexpr int32_t kFlagFieldUnit = 0;
constexpr OptionWordAt kFirstSpacingWord{90, 0, 0};
constexpr OptionWordAt kSecondSpacingWord{90, 0, 1};
constexpr OptionWordAt kFlagSwitchWord{19, 0, 2};

// Tells where one flag kind keeps its character and its two offsets. The words follow no single
// pattern across the kinds, hence a table. A row's position is also the index into the arrays of
// m_block, so the rows must stay in the order of the kind names.
struct FlagKindWords {
    OptionWordAt character;
    OptionWordAt firstOffset;
    OptionWordAt secondOffset;
};
// Up and down flag, further flag up and down, double flag up and down, the
// straight flags up and down.
constexpr FlagKindWords kFlagKinds[kFlagKindCount] = {
    {{21, 0, 5}, {87, 0, 0}, {88, 0, 0}}, {{22, 0, 0}, {87, 0, 1}, {88, 0, 1}},
    {{24, 0, 1}, {87, 0, 2}, {88, 0, 2}}, {{24, 0, 2}, {87, 0, 3}, {88, 0, 3}},
    {{19, 0, 0}, {87, 0, 4}, {88, 0, 4}}, {{19, 0, 1}, {87, 0, 5}, {88, 0, 5}},
    {{89, 0, 0}, {89, 0, 2}, {89, 0, 4}}, {{89, 0, 1}, {89, 0, 3}, {89, 0, 5}},
};

// Both change as soon as a combo changes and not on OK, so a Cancel does not bring the earlier
// kinds back.
int g_flagCharacterKind = 1;
int g_flagOffsetKind = 1;

// Accepts 1 to 8. A 0, a 9 or the -1 of an empty combo is refused, which keeps kind - 1 inside the
// arrays.
bool IsFlagKind(int kind) { return kind >= 1 && kind <= kFlagKindCount; }

}  // namespace

int SCFlagsPage::GetRememberedCharacterKind() { return g_flagCharacterKind; }
int SCFlagsPage::GetRememberedOffsetKind() { return g_flagOffsetKind; }
// Stores the numbers unchecked; the offset kind is tested where it is used, in ShowOffsets and
// ReadOffsets.
void SCFlagsPage::SetRememberedKinds(int character, int offsets)
{
    g_flagCharacterKind = character;
    g_flagOffsetKind = offsets;
}

SCFlagsPage::SCFlagsPage() : SCStvOptionPropertyPage(kFlagsPageTemplate, 0) { LoadFromOptions(); }

void SCFlagsPage::LoadFromOptions()
{
    m_block.firstSpacing = LoadOptionWord(kFirstSpacingWord);
    m_block.secondSpacing = LoadOptionWord(kSecondSpacingWord);
    // Reduced to 0 or 1 because WindowProc compares it with a value of that form.
    m_block.flagSwitch = LoadOptionWord(kFlagSwitchWord) != 0 ? 1 : 0;
    for (int i = 0; i < kFlagKindCount; ++i) {
        // The option words are signed, the characters are not: a stored -4096 becomes 61440 here,
        // and the cast in StoreToOptions turns it back into -4096.
        m_block.characters[i] = uint16_t(LoadOptionWord(kFlagKinds[i].character));
        m_block.firstOffsets[i] = LoadOptionWord(kFlagKinds[i].firstOffset);
        m_block.secondOffsets[i] = LoadOptionWord(kFlagKinds[i].secondOffset);
    }
}

void SCFlagsPage::ShowOffsets()
{
    if (!IsFlagKind(g_flagOffsetKind))
        return;
    // Offsets are in 1/64 VVPU and need the Fixed helpers: a stored 96 means 1.5 VVPU. The
    // spacings are whole VVPU and use the plain ones, so the two sorts must not be mixed.
    SetItemMeasurementFixedShort(kFlagFirstOffsetField, m_block.firstOffsets[g_flagOffsetKind - 1], kFlagFieldUnit);
    SetItemMeasurementFixedShort(kFlagSecondOffsetField, m_block.secondOffsets[g_flagOffsetKind - 1], kFlagFieldUnit);
}

void SCFlagsPage::ReadOffsets()
{
    if (!IsFlagKind(g_flagOffsetKind))
        return;
    m_block.firstOffsets[g_flagOffsetKind - 1] = GetItemMeasurementFixedShort(kFlagFirstOffsetField, kFlagFieldUnit);
    m_block.secondOffsets[g_flagOffsetKind - 1] = GetItemMeasurementFixedShort(kFlagSecondOffsetField, kFlagFieldUnit);
}

void SCFlagsPage::FillControls()
{
    FillComboFromStrings(m_hWnd, kFlagCharacterCombo, kFlagKindNames);
    FillComboFromStrings(m_hWnd, kFlagOffsetCombo, kFlagKindNames);
    SetComboSel(m_hWnd, kFlagCharacterCombo, g_flagCharacterKind);
    SetComboSel(m_hWnd, kFlagOffsetCombo, g_flagOffsetKind);
    ShowOffsets();
    SetItemMeasurementShort(kFlagFirstSpacingField, m_block.firstSpacing, kFlagFieldUnit);
    SetItemMeasurementShort(kFlagSecondSpacingField, m_block.secondSpacing, kFlagFieldUnit);
    CheckRadio(kFlagSwitchOffRadio, kFlagSwitchOnRadio, m_block.flagSwitch ? kFlagSwitchOnRadio : kFlagSwitchOffRadio);
}

void SCFlagsPage::ReadControls()
{
    // Only the kind on show has its offsets in the fields. Those of the others were put into the
    // block by SwitchOffsetKind when the user left them.
    ReadOffsets();
    m_block.firstSpacing = GetItemMeasurementShort(kFlagFirstSpacingField, kFlagFieldUnit);
    m_block.secondSpacing = GetItemMeasurementShort(kFlagSecondSpacingField, kFlagFieldUnit);
    m_block.flagSwitch = IsItemChecked(kFlagSwitchOnRadio) ? 1 : 0;
}

void SCFlagsPage::StoreToOptions()
{
    StoreOptionWord(kFirstSpacingWord, m_block.firstSpacing);
    StoreOptionWord(kSecondSpacingWord, m_block.secondSpacing);
    StoreOptionWord(kFlagSwitchWord, m_block.flagSwitch);
    // All kinds are written, whether or not they were shown.
    for (int i = 0; i < kFlagKindCount; ++i) {
        StoreOptionWord(kFlagKinds[i].character, int16_t(m_block.characters[i]));
        StoreOptionWord(kFlagKinds[i].firstOffset, m_block.firstOffsets[i]);
        StoreOptionWord(kFlagKinds[i].secondOffset, m_block.secondOffsets[i]);
    }
}

// Going from kind 1 to kind 3 reads the fields into index 0, sets the remembered kind to 3 and
// shows index 2. With the kind set first, the old offsets would land in index 2.
void SCFlagsPage::SwitchOffsetKind()
{
    const int chosen = GetComboSel(m_hWnd, kFlagOffsetCombo);
    if (chosen == g_flagOffsetKind)
        return;
    // What was typed for the old kind stays with it; showing the new kind's
    // offsets is no change.
    ReadOffsets();
    g_flagOffsetKind = chosen;
    const uint8_t initialised = m_initialised;
    m_initialised = 0;
    ShowOffsets();
    // The earlier value is put back instead of a plain 1, so a switch made before the page is set
    // up leaves it unset.
    m_initialised = initialised;
}

LRESULT SCFlagsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        const int item = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (item == kFlagOffsetCombo && code == CBN_SELCHANGE) {
            SwitchOffsetKind();
            return 0;
        }
        // This choice only decides which character the button will edit, so it does not mark the
        // page as changed.
        if (item == kFlagCharacterCombo && code == CBN_SELCHANGE) {
            g_flagCharacterKind = GetComboSel(m_hWnd, kFlagCharacterCombo);
            return 0;
        }
        if (item == kFlagCharacterButton && code == BN_CLICKED) {
            // ReadControls reads no characters, so this is the one place on the page where they
            // are edited.
            if (ChooseOptionPageEntryCharacter(m_hWnd, kFlagCharacterFont, g_flagCharacterKind, m_block.characters,
                                               kFlagKindCount))
                MarkChanged();
            return 0;
        }
        if ((item == kFlagSwitchOffRadio || item == kFlagSwitchOnRadio) && code == BN_CLICKED) {
            // Kept from the framework, which would mark every radio click:
            // only a real change of the switch counts.
            const uint8_t on = IsItemChecked(kFlagSwitchOnRadio) ? 1 : 0;
            if (on != m_block.flagSwitch)
                MarkChanged();
            return 0;
        }
    }
    return SCStvOptionPropertyPage::WindowProc(message, wParam, lParam);
}
