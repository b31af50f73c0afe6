#include "velmar/util/parse_hex_byte.h"

#include "velmar/util/char_text.h"

const char* ParseHexByte(const char* text, uint8_t* byte, HexParseStatus* status, int32_t maxDigits)
{
    uint8_t unusedByte;
    HexParseStatus unusedStatus;
    byte = byte ? byte : &unusedByte;
    status = status ? status : &unusedStatus;
    *byte = 0;
    status->status = 0;
    if (!text)
        return nullptr;

    int32_t index = 0;
    while (text[index] == ' ')
        ++index;
    status->digitsStart = index;
    status->errorPosition = index;
    if (!text[index])
        return nullptr;

    unsigned value = 0;
    for (int32_t digits = 0; text[index] && text[index] != ' ';) {
        const int digit = CharText::HexDigitValue(static_cast<unsigned char>(text[index]));
        if (digit < 0) {
            status->status = -1;
            status->errorPosition = index + 1;
            return text;
        }
        value = (value * 16 + unsigned(digit)) & 0xFF;
        ++index;
        if (++digits == maxDigits)
            break;
    }
    *byte = uint8_t(value);
    return text + index;
}
