// The keyboard-shortcut form of a key code: the character form and the
// virtual-key form of a key compare equal once normalised.
#pragma once

#include <cstdint>

// A code whose second byte is nonzero has its two low bytes swapped; any
// other code is answered as it stands.
uint32_t NormalizeKeyCode(uint32_t keyCode);
