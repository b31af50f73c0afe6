// A piece of the option steps of the document upgrade that the smart-shape
// step shares.
#pragma once

// Entry 0 of the lyric placement options (option array 69): word 1 from
// word 5 of option 44, word 2 from word 5 of option 43.
void SetLyricExtensionPlacementDefault();
