/*
 * Edits the accidental options through a working copy, m_block, and keeps a second copy, m_loaded,
 * to tell what changed. LoadFromOptions fills both from option words, globals and the measure
 * spacing options; FillControls and ReadControls move the numbers and the check between m_block
 * and the window. Characters bypass ReadControls, since ChooseCharacter hands their array straight
 * to the chooser. StoreToOptions writes back the differences and then makes m_block the new base
 * for comparison.
 */
#include "stv/options/accidentals_page.h"

#include "stv/options/option_page_characters.h"
#include "stv/options/option_record_words.h"
#include "velmar/entry/note_alter.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/options/key_signature_options.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

IMPLEMENT_DYNCREATE(SCAccidentalsPage, SCStvOptionPropertyPage)

namespace {

constexpr int32_t kAccidentalFieldUnit = 0;
constexpr OptionWordAt kFirstColumnWord{73, 0, 3};
constexpr OptionWordAt kFurtherColumnWord{73, 0, 4};
constexpr OptionWordAt kGlyphSpaceWord{35, 0, 5};
constexpr OptionWordAt kSharedColumnWord{35, 0, 3};
constexpr OptionWordAt kOctaveRuleWord{36, 0, 0};
// A column space stored as 0 reads as this.
constexpr int16_t kDefaultColumnSpace = 8;

// Pairs the global that holds a character in memory with the option word that stores it, so that
// loading and storing can run over one table. The row number is also the index into
// Block::characters, so rows, names and block must keep one order. Word positions don't follow
// that order: the double flat ends in 3 and the double sharp after it in 2.
struct AccidentalCharacter {
    uint16_t* global;
    OptionWordAt at;
};
// In the order of the combo's entries.
const AccidentalCharacter kAccidentalCharacters[kAccidentalCharacterCount] = {
    {&symNatural, {20, 0, 5}},   {&symFlat, {21, 0, 0}},      {&symSharp, {21, 0, 1}},
    {&symDblFlat, {21, 0, 3}},   {&symDblSharp, {21, 0, 2}},  {&symPNatural, {52, 0, 0}},
    {&symPFlat, {52, 0, 1}},     {&symPSharp, {52, 0, 2}},    {&symPDblFlat, {52, 0, 4}},
    {&symPDblSharp, {52, 0, 3}},
};

// Shared by all instances of the page, so the choice outlives any one of them.
int g_rememberedAccidentalCharacter = 0;

// Hides the difference between a stored 0 and a stored 8. Because both copies in the page get the
// 8, an untouched field compares equal and the 0 stays in the document.
int16_t ColumnSpace(OptionWordAt at)
{
    const int16_t stored = LoadOptionWord(at);
    return stored != 0 ? stored : kDefaultColumnSpace;
}

}  // namespace

int SCAccidentalsPage::GetRememberedCharacter() { return g_rememberedAccidentalCharacter; }
void SCAccidentalsPage::SetRememberedCharacter(int entry) { g_rememberedAccidentalCharacter = entry; }

SCAccidentalsPage::SCAccidentalsPage() : SCStvOptionPropertyPage(kAccidentalsPageTemplate, 0) { LoadFromOptions(); }

void SCAccidentalsPage::LoadFromOptions()
{
    m_block.firstColumnSpace = ColumnSpace(kFirstColumnWord);
    m_block.furtherColumnSpace = ColumnSpace(kFurtherColumnWord);
    // Read from the global, not from kGlyphSpaceWord; StoreToOptions has to keep the two in step.
    m_block.glyphSpace = AccidentalGlyphSpacing;
    m_block.sharedColumnSteps = LoadOptionWord(kSharedColumnWord);
    for (int i = 0; i < kAccidentalCharacterCount; ++i)
        m_block.characters[i] = *kAccidentalCharacters[i].global;
    m_block.frontReach = GetMeasSpacingOpts().GetThirdSpace();
    // Any nonzero word becomes 1, so the rule can be compared as a plain 0 or 1.
    m_block.octaveRule = LoadOptionWord(kOctaveRuleWord) != 0 ? 1 : 0;
    m_loaded = m_block;
}

void SCAccidentalsPage::FillControls()
{
    FillComboFromStrings(m_hWnd, kAccidentalCharacterCombo, kAccidentalCharacterNames);
    SetComboSel(m_hWnd, kAccidentalCharacterCombo, g_rememberedAccidentalCharacter);
    SetItemMeasurementShort(kAccidentalFirstColumnField, m_block.firstColumnSpace, kAccidentalFieldUnit);
    SetItemMeasurementShort(kAccidentalFurtherColumnField, m_block.furtherColumnSpace, kAccidentalFieldUnit);
    SetItemMeasurementShort(kAccidentalGlyphSpaceField, m_block.glyphSpace, kAccidentalFieldUnit);
    SetItemShort(kAccidentalSharedColumnSteps, m_block.sharedColumnSteps);
    // The field shows the reach as a distance to the left of the notes.
    SetItemMeasurementShort(kAccidentalFrontReachField, int16_t(-m_block.frontReach), kAccidentalFieldUnit);
    SetItemCheck(kAccidentalOctaveRuleCheck, m_block.octaveRule != 0);
}

void SCAccidentalsPage::ReadControls()
{
    m_block.firstColumnSpace = GetItemMeasurementShort(kAccidentalFirstColumnField, kAccidentalFieldUnit);
    m_block.furtherColumnSpace = GetItemMeasurementShort(kAccidentalFurtherColumnField, kAccidentalFieldUnit);
    m_block.glyphSpace = GetItemMeasurementShort(kAccidentalGlyphSpaceField, kAccidentalFieldUnit);
    m_block.sharedColumnSteps = GetItemShort(kAccidentalSharedColumnSteps);
    // Undoes the sign change made in FillControls: a reach of -12 shows as 12 and is read back as
    // -12.
    m_block.frontReach = int16_t(-GetItemMeasurementShort(kAccidentalFrontReachField, kAccidentalFieldUnit));
    m_block.octaveRule = IsItemChecked(kAccidentalOctaveRuleCheck) ? 1 : 0;
}

// Walks the stored accidental alterations and zeroes their offsets. The question comes at the
// first record with an offset, before anything is altered, so a No leaves every record as it was.
// With no such record the user isn't asked and the result is true.
bool SCAccidentalsPage::ClearAdjustmentsForNewRule()
{
    bool asked = false;
    int32_t entry = 0;
    // Starts one before index 0, as the walk steps forward from the position it is given.
    int16_t index = -1;
    while (NextAccidentalAlteration(&entry, &index)) {
        ACCIALTER record;
        // A record that fails to load, or has no offset, neither raises the question nor is
        // written.
        if (!record.LoadIndex(entry, index) || (record.vertPos == 0 && record.horizPos == 0))
            continue;
        if (!asked) {
            asked = true;
            if (StvMessageBox(m_hWnd, MB_YESNO | MB_ICONEXCLAMATION, kAccidentalAdjustmentsQuestion) != IDYES)
                return false;
        }
        record.vertPos = 0;
        record.horizPos = 0;
        // With its offsets gone a record may hold nothing but defaults, and is then removed; one
        // with other settings is saved.
        if (record.IsDefault()) {
            // The later records move down into this index: the walk goes on
            // from the same place.
            ACCIALTER::DeleteIndex(entry, index);
            // After deleting index 2 the former 3 sits at 2, so the walk must resume from 1 or it
            // would pass over that record.
            --index;
        } else {
            record.SaveAtIndex(entry, index);
        }
    }
    return true;
}

void SCAccidentalsPage::StoreToOptions()
{
    // Leaves the option word alone when the value equals the loaded one.
    const auto store = [](OptionWordAt at, int16_t value, int16_t loaded) {
        if (value != loaded)
            StoreOptionWord(at, value);
    };
    store(kFirstColumnWord, m_block.firstColumnSpace, m_loaded.firstColumnSpace);
    store(kFurtherColumnWord, m_block.furtherColumnSpace, m_loaded.furtherColumnSpace);
    // The global is set whether or not the value changed; the option word is written only on a
    // change.
    AccidentalGlyphSpacing = m_block.glyphSpace;
    store(kGlyphSpaceWord, m_block.glyphSpace, m_loaded.glyphSpace);
    store(kSharedColumnWord, m_block.sharedColumnSteps, m_loaded.sharedColumnSteps);
    for (int i = 0; i < kAccidentalCharacterCount; ++i) {
        *kAccidentalCharacters[i].global = m_block.characters[i];
        // The casts to int16_t keep all 16 bits, so characters above 0x7FFF compare and store
        // correctly.
        store(kAccidentalCharacters[i].at, int16_t(m_block.characters[i]), int16_t(m_loaded.characters[i]));
    }
    if (m_block.frontReach != m_loaded.frontReach)
        GetMeasSpacingOpts().SetThirdSpace(m_block.frontReach);
    // Compares with the document's present word instead of m_loaded, so the question depends on
    // what is stored at this moment.
    const uint8_t stored = LoadOptionWord(kOctaveRuleWord) != 0 ? 1 : 0;
    if (m_block.octaveRule != stored) {
        // The rule is written after the adjustments are cleared. On a No, m_block takes the stored
        // rule back, and the copy into m_loaded below then matches the document; the other values
        // stay stored.
        if (ClearAdjustmentsForNewRule())
            StoreOptionWord(kOctaveRuleWord, m_block.octaveRule);
        else
            m_block.octaveRule = stored;
    }
    // An Apply followed by more changes compares with what is now stored.
    m_loaded = m_block;
}

void SCAccidentalsPage::ChooseCharacter()
{
    // The chooser works on the entry last picked in the combo, and the page is marked changed only
    // when it reports success.
    if (ChooseOptionPageEntryCharacter(m_hWnd, kAccidentalCharacterFont, g_rememberedAccidentalCharacter,
                                       m_block.characters, kAccidentalCharacterCount))
        MarkChanged();
}

LRESULT SCAccidentalsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        if (LOWORD(wParam) == kAccidentalCharacterCombo && HIWORD(wParam) == CBN_SELCHANGE) {
            // Picking another entry changes which character the button edits, not an option, so
            // the page isn't marked changed.
            g_rememberedAccidentalCharacter = GetComboSel(m_hWnd, kAccidentalCharacterCombo);
            return 0;
        }
        if (LOWORD(wParam) == kAccidentalCharacterButton && HIWORD(wParam) == BN_CLICKED) {
            ChooseCharacter();
            return 0;
        }
    }
    return SCStvOptionPropertyPage::WindowProc(message, wParam, lParam);
}
