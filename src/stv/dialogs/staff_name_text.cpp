/*
 * Stores a non-empty name as a raw text and a block pointing at it, deleting the raw text again if
 * the block cannot be saved.
 */
#include "stv/dialogs/staff_name_text.h"

#include "velmar/db/record_access_text.h"
#include "velmar/text/text_block.h"

uint16_t CreateStaffNameText(const char* text, bool /*fullName*/)
{
    if (!text || !*text)
        return 0;
    const uint16_t textNumber = CreateText(text, kTextBlockTextTag);
    if (textNumber == 0)
        return 0;
    const uint16_t id = TEXTBLOCK(textNumber, kTextBlockTextTag).Save(0);
    if (id == 0)
        DeleteText(kTextBlockTextTag, textNumber);
    return id;
}
