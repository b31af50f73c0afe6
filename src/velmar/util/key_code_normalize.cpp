#include "velmar/util/key_code_normalize.h"

uint32_t NormalizeKeyCode(uint32_t keyCode)
{
    if ((keyCode & 0xFF00u) == 0)
        return keyCode;
    return (keyCode & 0xFFFF0000u) | ((keyCode & 0xFFu) << 8) | ((keyCode >> 8) & 0xFFu);
}
