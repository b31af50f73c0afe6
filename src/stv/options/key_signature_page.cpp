/*
 * Moves the key signature settings between the document and the page's controls through m_block.
 * Two tables, one of switches and one of spaces, tie each control to its block member, its live
 * option and its option word, and the load, fill, read and store methods all loop over them. The
 * courtesy switch, the octave switch and the characters do not fit those rows and are handled one
 * by one. Storing updates the live options as well as the option words.
 */
#include "stv/options/key_signature_page.h"

#include "stv/options/option_page_characters.h"
#include "stv/options/option_record_words.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/options/key_signature_options.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

IMPLEMENT_DYNCREATE(SCKeySignatureOptions, SCStvOptionPropertyPage)

namespace {

constexpr int32_t kKeySigFieldUnit = 0;
// The courtesy key signature is bit 0 of a word of switches.
constexpr OptionWordAt kCourtesyWord{58, 0, 3};
constexpr uint16_t kCourtesyKeySigBit = 0x0001;

// One row serves all four loops, so a new switch needs only a row here, besides its control and
// its members. The block keeps it as 0 or 1, the draw options as a bool.
struct KeySigSwitch {
    int item;
    uint8_t SCKeySignatureOptions::Block::*field;
    bool KeySigDrawOptions::*drawn;
    OptionWordAt at;
};
constexpr KeySigSwitch kKeySigSwitches[] = {
    {kKeySigPageStartOnlyCheck, &SCKeySignatureOptions::Block::pageStartOnly, &KeySigDrawOptions::keySigPageStartOnly,
     {41, 0, 2}},
    {kKeySigCancelAtSystemStartCheck, &SCKeySignatureOptions::Block::cancelAtSystemStart,
     &KeySigDrawOptions::keyCancelAtSystemStart, {26, 0, 2}},
    {kKeySigRedisplayOnModeCheck, &SCKeySignatureOptions::Block::redisplayOnMode,
     &KeySigDrawOptions::keyRedisplayOnModeChange, {26, 0, 3}},
    {kKeySigCancelOutgoingCheck, &SCKeySignatureOptions::Block::cancelOutgoing, &KeySigDrawOptions::keyCancelOutgoing,
     {26, 0, 1}},
};

// Key signatures are drawn and spaced from the draw options; the measure
// spacing holds only the space between a key and a time signature.
struct KeySigSpace {
    int item;
    int16_t SCKeySignatureOptions::Block::*field;
    // Each row sets exactly one of drawn and spacing and leaves the other null. Loading falls back
    // on spacing when drawn is null, so a row with neither would go through a null member pointer.
    int32_t KeySigDrawOptions::*drawn;
    int16_t MeasSpacingOpts::*spacing;
    OptionWordAt at;
};
constexpr KeySigSpace kKeySigSpaces[] = {
    {kKeySigSpaceBeforeField, &SCKeySignatureOptions::Block::spaceBefore, &KeySigDrawOptions::keySpaceBefore,
     nullptr, {32, 0, 0}},
    {kKeySigSpaceAfterField, &SCKeySignatureOptions::Block::spaceAfter, &KeySigDrawOptions::keySpaceAfter,
     nullptr, {32, 0, 2}},
    {kKeySigSpaceAfterCancelField, &SCKeySignatureOptions::Block::spaceAfterCancel,
     &KeySigDrawOptions::keySpaceAfterCancel, nullptr, {32, 0, 1}},
    {kKeySigAccidentalSpaceField, &SCKeySignatureOptions::Block::accidentalSpace,
     &KeySigDrawOptions::keyAccidentalSpace, nullptr, {35, 0, 4}},
    {kKeySigSpaceBetweenKeyAndTimeField, &SCKeySignatureOptions::Block::spaceBeforeTime, nullptr,
     &MeasSpacingOpts::KeySpace4, {53, 0, 5}},
};

// Points at the live symbols, so they can be both read and assigned through the table. The
// position is also the index of the stored word: the flat, at 1, goes to {60, 0, 1}. Reordering
// the table would therefore change which word holds which character.
uint16_t* const kKeySigCharacters[kKeySignatureCharacterCount] = {
    &symKeysigNatural, &symKeysigFlat, &symKeysigSharp, &symKeysigDblFlat, &symKeysigDblSharp};

}  // namespace

SCKeySignatureOptions::SCKeySignatureOptions() : SCStvOptionPropertyPage(kKeySignaturePageTemplate, 0)
{
    LoadFromOptions();
}

BOOL SCKeySignatureOptions::OnInitDialog()
{
    const BOOL result = SCStvOptionPropertyPage::OnInitDialog();
    FillComboFromStrings(m_hWnd, kKeySigCharacterCombo, kKeySignatureCharacterNames);
    return result;
}

void SCKeySignatureOptions::LoadFromOptions()
{
    const KeySigDrawOptions& draw = GetKeySigDrawOptions();
    for (const KeySigSwitch& s : kKeySigSwitches)
        m_block.*s.field = draw.*s.drawn ? 1 : 0;
    // Only bit 0 counts: a word of 5 gives 1, a word of 4 gives 0.
    m_block.courtesy = (uint16_t(LoadOptionWord(kCourtesyWord)) & kCourtesyKeySigBit) != 0 ? 1 : 0;
    m_block.octave = GetKeySigOctaveOption() ? 1 : 0;
    // The draw options hold 32-bit values and the block 16-bit ones, so a space has to fit in 16
    // bits to come through unchanged.
    for (const KeySigSpace& s : kKeySigSpaces)
        m_block.*s.field = s.drawn ? int16_t(draw.*s.drawn) : GetMeasSpacingOpts().*s.spacing;
    for (int i = 0; i < kKeySignatureCharacterCount; ++i)
        m_block.characters[i] = *kKeySigCharacters[i];
}

void SCKeySignatureOptions::FillControls()
{
    for (const KeySigSwitch& s : kKeySigSwitches)
        SetItemCheck(s.item, m_block.*s.field != 0);
    SetItemCheck(kKeySigCourtesyCheck, m_block.courtesy != 0);
    SetItemCheck(kKeySigOctaveCheck, m_block.octave != 0);
    for (const KeySigSpace& s : kKeySigSpaces)
        SetItemMeasurementShort(s.item, m_block.*s.field, kKeySigFieldUnit);
    // The chosen entry is state of the page alone: neither LoadFromOptions nor StoreToOptions
    // touches it.
    SetComboSel(m_hWnd, kKeySigCharacterCombo, m_block.chosen);
}

void SCKeySignatureOptions::ReadControls()
{
    for (const KeySigSwitch& s : kKeySigSwitches)
        m_block.*s.field = IsItemChecked(s.item) ? 1 : 0;
    m_block.courtesy = IsItemChecked(kKeySigCourtesyCheck) ? 1 : 0;
    m_block.octave = IsItemChecked(kKeySigOctaveCheck) ? 1 : 0;
    for (const KeySigSpace& s : kKeySigSpaces)
        m_block.*s.field = GetItemMeasurementShort(s.item, kKeySigFieldUnit);
    // The characters are not read here because no control holds them; WindowProc has them changed
    // directly in the block.
    m_block.chosen = GetComboSel(m_hWnd, kKeySigCharacterCombo);
}

void SCKeySignatureOptions::StoreToOptions()
{
    KeySigDrawOptions& draw = GetKeySigDrawOptions();
    for (const KeySigSwitch& s : kKeySigSwitches) {
        draw.*s.drawn = m_block.*s.field != 0;
        StoreOptionWord(s.at, m_block.*s.field);
    }
    // The word is read first because it holds other switches that must survive. With the courtesy
    // switch on, 6 becomes 7; with it off, 7 becomes 6.
    const uint16_t switches = uint16_t(LoadOptionWord(kCourtesyWord));
    StoreOptionWord(kCourtesyWord, int16_t(m_block.courtesy ? switches | kCourtesyKeySigBit
                                                             : switches & ~kCourtesyKeySigBit));
    SetKeySigOctaveOption(m_block.octave != 0);
    SaveKeySignatureOptions();
    for (const KeySigSpace& s : kKeySigSpaces) {
        // Four of the rows go to the draw options, and the space between key and time signature
        // goes to the measure spacing. The option word is written for every row.
        if (s.drawn)
            draw.*s.drawn = m_block.*s.field;
        if (s.spacing)
            GetMeasSpacingOpts().*s.spacing = m_block.*s.field;
        StoreOptionWord(s.at, m_block.*s.field);
    }
    for (int i = 0; i < kKeySignatureCharacterCount; ++i) {
        *kKeySigCharacters[i] = m_block.characters[i];
        // The cast keeps the bits, not the number: character 0x8001 is stored as -32767, and a
        // cast back to uint16_t restores it.
        StoreOptionWord({60, 0, int(i)}, int16_t(m_block.characters[i]));
    }
}

LRESULT SCKeySignatureOptions::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == kKeySigCharacterButton && HIWORD(wParam) == BN_CLICKED) {
        // The selection is taken from the combo itself, since m_block.chosen is only as recent as
        // the last ReadControls. A new character goes into the block, and the live symbols keep
        // their values until StoreToOptions.
        if (ChooseOptionPageEntryCharacter(m_hWnd, kKeySignatureCharacterFont,
                                           GetComboSel(m_hWnd, kKeySigCharacterCombo), m_block.characters,
                                           kKeySignatureCharacterCount))
            MarkChanged();
        return 0;
    }
    return SCStvOptionPropertyPage::WindowProc(message, wParam, lParam);
}
