/*
 * Hands each text operation to the document list, which applies it to the current document, after
 * settling null and length arguments; no state is kept here.
 */
#include "velmar/db/record_access_text.h"

#include <cstring>
#include <vector>

#include "velmar/db/edoc_list.h"

uint16_t StepTextNumber(uint16_t tag, uint16_t number, bool forward)
{
    return GetDocumentList().StepTextNumber(tag, number, forward);
}

const char* GetTextData(uint16_t tag, uint16_t number)
{
    return GetDocumentList().GetTextData(tag, number);
}

bool SaveTextBytes(uint16_t tag, uint16_t number, const void* bytes, int32_t length)
{
    // Checked before the size is computed, since a negative length would become a huge size_t;
    // null bytes pass only with length 0.
    if (length < 0 || (!bytes && length > 0))
        return false;
    // The list receives no length, so a terminator is added: 3 bytes make a 4-byte buffer, and
    // length 0 gives an empty text.
    std::vector<char> text(size_t(length) + 1, '\0');
    if (length > 0)
        std::memcpy(text.data(), bytes, size_t(length));
    return GetDocumentList().SaveText(tag, number, text.data());
}

bool SaveText(uint16_t tag, uint16_t number, const char* text)
{
    return GetDocumentList().SaveText(tag, number, text ? text : "");
}

bool SaveTextsFromTaggedBlock(const char* text)
{
    // Unlike in SaveText, a null pointer fails here and never reaches the list.
    return text ? GetDocumentList().SaveTaggedBlock(text) : false;
}

bool DeleteText(uint16_t tag, uint16_t number)
{
    return GetDocumentList().DeleteText(tag, number);
}

uint16_t DuplicateText(uint16_t tag, uint16_t number)
{
    return GetDocumentList().DuplicateText(tag, number);
}

uint16_t CreateText(const char* text, uint16_t tag)
{
    return GetDocumentList().CreateText(text ? text : "", tag);
}

bool TextExists(uint16_t tag, uint16_t number)
{
    return GetDocumentList().TextExists(tag, number);
}

bool TextsEqual(uint16_t tag, uint16_t number, uint16_t otherNumber)
{
    return GetDocumentList().TextsEqual(tag, number, otherNumber);
}

uint16_t GetFreeTextNumber(uint16_t tag)
{
    return GetDocumentList().GetFreeTextNumber(tag);
}
