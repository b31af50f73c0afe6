/*
 * One dialog procedure serves both marking templates; the layout in CharacterMarkingData tells it
 * at which byte offset each field lies, so no offset but the font's is fixed here. A launcher
 * fills the layout and the fonts, RunCharacterMarking copies the record in, and Init turns it into
 * control states. Font and character choices go into the copy at once, while offsets, count and
 * switches are read from the controls on OK. After a change of a check box, EnableParts must run,
 * since it derives what is enabled from the boxes and not from the record.
 */
#include "stv/dialogs/character_marking_dialogs.h"

#include <cstring>

#include "stv/dialogs/symbol_grids.h"
#include "stv/ui/dialog_check_boxes.h"
#include "stv/ui/font_dialog_fields.h"
#include "velmar/options/default_fonts.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

namespace {

constexpr int32_t kMarkingDefaultFontEntry = 19;
constexpr int32_t kMarkingAltSeedFontEntry = 24;

// State of one run, handed to the procedure as user data. The record is a private copy;
// defaultFont is shown while the own-font bit is clear, and seedFont is what an own font starts
// from when none is stored.
struct CharacterMarkingData {
    HWND dialog = nullptr;
    uint8_t record[kCharacterMarkingRecordBytes] = {};
    CharacterMarkingLayout layout{};
    uint16_t defaultCharacter = 0;
    FONTSPEC defaultFont{0, 0, 0};
    FONTSPEC seedFont{0, 0, 0};
};

// Goes through memcpy because the record is a plain byte array read at offsets chosen at run time,
// which a cast to int16_t would not be entitled to.
int16_t Word(const CharacterMarkingData& d, int32_t offset)
{
    int16_t value = 0;
    std::memcpy(&value, d.record + offset, sizeof value);
    return value;
}

void SetWord(CharacterMarkingData& d, int32_t offset, int16_t value)
{
    std::memcpy(d.record + offset, &value, sizeof value);
}

uint16_t Flags(const CharacterMarkingData& d)
{
    return uint16_t(Word(d, d.layout.flags));
}

// Changes one bit and keeps the rest of the word: with flags 0x0002, setting bit 0x0001 gives
// 0x0003, and clearing it again gives 0x0002.
void SetFlag(CharacterMarkingData& d, uint16_t bit, bool on)
{
    const uint16_t flags = on ? uint16_t(Flags(d) | bit) : uint16_t(Flags(d) & ~bit);
    SetWord(d, d.layout.flags, int16_t(flags));
}

FONTSPEC OwnFont(const CharacterMarkingData& d)
{
    FONTSPEC font{0, 0, 0};
    std::memcpy(&font, d.record + kCharacterMarkingFontOffset, sizeof font);
    return font;
}

void SetOwnFont(CharacterMarkingData& d, const FONTSPEC& font)
{
    std::memcpy(d.record + kCharacterMarkingFontOffset, &font, sizeof font);
}

// An all-zero font stands for "no own font stored", which is when the seed font is brought in.
bool IsZeroFont(const FONTSPEC& font)
{
    return font.fontId == 0 && font.size == 0 && font.effects == 0;
}

// Follows the flag bit, not the font bytes, so SetFlag has to come before this wherever the choice
// has just changed.
FONTSPEC FontInUse(const CharacterMarkingData& d)
{
    return (Flags(d) & kMarkingOwnFont) ? OwnFont(d) : d.defaultFont;
}

void EnableParts(HWND dialog)
{
    const bool own = !IsDlgItemChecked(dialog, kMarkingDefaultFontCheck);
    EnableDlgItemIf(dialog, kMarkingOwnFontButton, own);
    EnableDlgItemIf(dialog, kMarkingFontDescription, own);
    const bool second = IsDlgItemChecked(dialog, kMarkingSecondOffsetCheck);
    EnableDlgItemIf(dialog, kMarkingSecondOffsetLabel, second);
    EnableDlgItemIf(dialog, kMarkingSecondOffsetField, second);
    const bool ownCharacter = !IsDlgItemChecked(dialog, kMarkingDefaultCharCheck);
    EnableDlgItemIf(dialog, kMarkingCharacterField, ownCharacter);
    EnableDlgItemIf(dialog, kMarkingCharacterButton, ownCharacter);
}

void Init(CharacterMarkingData& d)
{
    HWND dialog = d.dialog;
    SetDlgItemMeasurementShort(dialog, kMarkingFirstOffsetField, Word(d, d.layout.firstOffset), 0);
    SetDlgItemMeasurementShort(dialog, kMarkingSecondOffsetField, Word(d, d.layout.secondOffset), 0);
    SetDlgItemShort(dialog, kMarkingCountField, Word(d, d.layout.count));
    SetDlgItemChecked(dialog, kMarkingDefaultFontCheck, IsZeroFont(OwnFont(d)));
    SetDlgItemChecked(dialog, kMarkingSecondOffsetCheck, (Flags(d) & kMarkingSecondOffset) != 0);
    SetDlgItemFontDescription(dialog, kMarkingFontDescription, FontInUse(d), true, true);
    const uint16_t character = uint16_t(Word(d, d.layout.character));
    SetDlgItemChecked(dialog, kMarkingDefaultCharCheck, character == 0);
    SetDlgItemCharWord(dialog, kMarkingCharacterField, character == 0 ? d.defaultCharacter : character);
    // Comes last because it reads the three check boxes set above.
    EnableParts(dialog);
}

INT_PTR CharacterMarkingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* d = static_cast<CharacterMarkingData*>(userData);
    if (message == WM_INITDIALOG) {
        d->dialog = dialog;
        Init(*d);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: {
        SetWord(*d, d->layout.firstOffset, GetDlgItemMeasurementShort(dialog, kMarkingFirstOffsetField, 0));
        SetWord(*d, d->layout.secondOffset, GetDlgItemMeasurementShort(dialog, kMarkingSecondOffsetField, 0));
        const int32_t count = GetDlgItemLong(dialog, kMarkingCountField);
        // Compared as 32 bits before it is narrowed, so 65537 is refused rather than stored as 1.
        // The offsets stored above sit in the copy, and the dialog stays open with the focus on
        // the count.
        if (count <= 0 || count > kCharacterMarkingMaxCount) {
            SetFocus(GetDlgItem(dialog, kMarkingCountField));
            MessageBeep(MB_OK);
            return TRUE;
        }
        SetWord(*d, d->layout.count, int16_t(count));
        SetFlag(*d, kMarkingOwnFont, !IsDlgItemChecked(dialog, kMarkingDefaultFontCheck));
        SetFlag(*d, kMarkingSecondOffset, IsDlgItemChecked(dialog, kMarkingSecondOffsetCheck));
        // Zero means "follow the default character", so the character itself is stored just when
        // the box is clear.
        SetWord(*d, d->layout.character,
                IsDlgItemChecked(dialog, kMarkingDefaultCharCheck)
                    ? 0
                    : int16_t(GetDlgItemCharWord(dialog, kMarkingCharacterField)));
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    case kMarkingSecondOffsetCheck:
    case kMarkingDefaultCharCheck:
        EnableParts(dialog);
        return TRUE;
    // Clearing the box for a marking without an own font gives it the seed font. Ticking it clears
    // the bit but leaves the font bytes, so clearing it again in the same run brings the same font
    // back.
    case kMarkingDefaultFontCheck:
        SetFlag(*d, kMarkingOwnFont, !IsDlgItemChecked(dialog, kMarkingDefaultFontCheck));
        if ((Flags(*d) & kMarkingOwnFont) && IsZeroFont(OwnFont(*d)))
            SetOwnFont(*d, d->seedFont);
        SetDlgItemFontDescription(dialog, kMarkingFontDescription, FontInUse(*d), true, true);
        EnableParts(dialog);
        return TRUE;
    case kMarkingOwnFontButton: {
        FONTSPEC font = IsZeroFont(OwnFont(*d)) ? d->seedFont : OwnFont(*d);
        // A cancelled font dialog changes nothing. A chosen font also switches the marking to its
        // own font, so the flag, the box and the description have to move together.
        if (RunFontDialogFontSpec(dialog, &font, nullptr, true, true)) {
            SetOwnFont(*d, font);
            SetFlag(*d, kMarkingOwnFont, true);
            SetDlgItemChecked(dialog, kMarkingDefaultFontCheck, false);
            SetDlgItemFontDescription(dialog, kMarkingFontDescription, font, true, true);
            EnableParts(dialog);
        }
        return TRUE;
    }
    case kMarkingCharacterButton: {
        // The symbol dialog works on one byte, so just the low eight bits of the field's word go
        // in. It shows the font in use, so the grid matches what the marking will look like.
        uint8_t character = uint8_t(GetDlgItemCharWord(dialog, kMarkingCharacterField));
        if (DoSymbolSelectDialog(dialog, &character, FontInUse(*d))) {
            // The default character chosen: the marking keeps following it.
            const bool isDefault = character == d->defaultCharacter;
            SetWord(*d, d->layout.character, isDefault ? 0 : int16_t(character));
            SetDlgItemChecked(dialog, kMarkingDefaultCharCheck, isDefault);
            SetDlgItemCharWord(dialog, kMarkingCharacterField, character);
            EnableParts(dialog);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

FONTSPEC DefaultTableFont(int32_t entry)
{
    FONTSPEC font{0, 0, 0};
    GetDefaultFontSpec(entry, &font.fontId, &font.size, &font.effects);
    return font;
}

// Returns false for a null record before a dialog is opened, and leaves the caller's bytes as they
// were on Cancel.
bool RunCharacterMarking(HWND parent, int templateId, uint8_t* record, CharacterMarkingData& d)
{
    if (!record)
        return false;
    std::memcpy(d.record, record, sizeof d.record);
    if (!RunDialogBoxBool(templateId, CharacterMarkingProc, parent, &d, nullptr))
        return false;
    std::memcpy(record, d.record, sizeof d.record);
    return true;
}

}  // namespace

// Default and seed are the same table font here, so an own font starts out looking like the
// default one.
bool EditCharacterMarking(HWND parent, uint8_t* record, uint16_t defaultCharacter)
{
    CharacterMarkingData d;
    d.layout = kCharacterMarkingLayout;
    d.defaultCharacter = defaultCharacter;
    d.defaultFont = DefaultTableFont(kMarkingDefaultFontEntry);
    d.seedFont = d.defaultFont;
    return RunCharacterMarking(parent, kCharacterMarkingDialog, record, d);
}

// Takes the default font from the caller but seeds an own font from the font table, so clearing
// the default-font box can change the font shown.
bool EditCharacterMarkingAlt(HWND parent, uint8_t* record, uint16_t defaultCharacter, const FONTSPEC& defaultFont)
{
    CharacterMarkingData d;
    d.layout = kCharacterMarkingAltLayout;
    d.defaultCharacter = defaultCharacter;
    d.defaultFont = defaultFont;
    d.seedFont = DefaultTableFont(kMarkingAltSeedFontEntry);
    return RunCharacterMarking(parent, kCharacterMarkingAltDialog, record, d);
}
