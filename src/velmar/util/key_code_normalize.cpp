#include "velmar/util/key_code_normalize.h"

uint32_t NormalizeKeyCode(uint32_t keyCode)
{
    // The key-down form's bit 16 goes; a character form keeps its low byte
    // in the high byte and is turned round.
    const uint32_t low = keyCode & 0xFFFFu;
    if ((low & 0xFF00u) == 0)
        return low;
    return ((low & 0xFFu) << 8) | (low >> 8);
}
