// Enharmonic respelling: the other spelling of the same sounding pitch.
#pragma once

#include "velmar/records/enote.h"

class KeySpec;

// Rewrites the note's pitch word to the spelling on the neighbouring letter
// that sounds the same in the key: upward from a sharp or natural spelling,
// downward from a flat one (F sharp becomes G flat, B flat becomes A sharp,
// E becomes F flat). The note word is kept; nothing for null.
void EnharmonicRespellNote(ENOTE* note, const KeySpec& keySpec);
