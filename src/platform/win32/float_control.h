// The processor's floating-point control word. Code that hands control to a
// foreign runtime inside the process sets the word that runtime expects
// first; the word is the x87 unit's own (precision, rounding and exception
// masks in their hardware bits).
#pragma once

#include "win32/wintypes.h"

extern "C" {

// x87 bits: exception masks 0x003F, precision 0x0300 (0x0200 = 53 bits),
// rounding 0x0C00 (0 = to the nearest value).
#define STV_X87_MASK_ALL 0x003F
#define STV_X87_PRECISION_53 0x0200
#define STV_X87_ROUND_NEAREST 0x0000

// Replaces the bits of the x87 control word that `mask` selects by those of
// `value` and answers the word now in force; a mask of 0 only reads it. On a
// processor without an x87 unit nothing changes and 0 is answered.
STVPLATFORM_API unsigned int _control87(unsigned int value, unsigned int mask);

}  // extern "C"
