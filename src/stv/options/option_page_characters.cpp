/*
 * Lets the user pick a character in the font of one default-font entry and hands it back as a
 * value of one byte. The entry variant runs the same choice on a copy and reports true just for a
 * real change.
 */
#include "stv/options/option_page_characters.h"

#include "stv/dialogs/symbol_select.h"
#include "stv/options/sc_stv_option_property_page.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/smart_shape_option_tables.h"

bool ChooseOptionPageCharacter(HWND page, int32_t fontEntry, uint16_t* character)
{
    if (!character || fontEntry < 0 || fontEntry >= kDefaultFontCount)
        return false;
    const SmartShapeOptionTables* snapshot = GetOptionPageSnapshot();
    const FONTSPEC font = snapshot ? snapshot->fonts[fontEntry] : DefaultFonts[fontEntry];
    // The dialog offers the characters of one byte.
    uint32_t chosen = *character & 0xFFu;
    // A value of 0x2041 enters the dialog as 0x41; on cancel the caller keeps 0x2041 in full.
    if (!DoSymbolSelectDialogFont(page, &chosen, font.fontId, font.size, font.effects))
        return false;
    *character = uint16_t(chosen & 0xFFu);
    return true;
}

bool ChooseOptionPageEntryCharacter(HWND page, int32_t fontEntry, int entry, uint16_t* characters, int count)
{
    if (!characters || entry < 1 || entry > count)
        return false;
    uint16_t character = characters[entry - 1];
    // Choosing the character already there counts as no change.
    if (!ChooseOptionPageCharacter(page, fontEntry, &character) || character == characters[entry - 1])
        return false;
    characters[entry - 1] = character;
    return true;
}
