// The keyboard-shortcut form of a key code: the character form and the
// virtual-key form of a key compare equal once normalised.
#pragma once

#include <cstdint>

// Bit 16 (the key-down form) is cleared and the low 16 bits kept; when
// their high byte is not 0 the two bytes are swapped.
uint32_t NormalizeKeyCode(uint32_t keyCode);
