// Where the software synthesiser's sound bank lies: the MIDI driver's INI
// file names it, and without a name the bank beside the program is taken.
#pragma once

#include <string>

// The key SoundFontPath of section SSYNTHDRVR in "STVMIDI.INI" in the
// program folder; when missing or empty, the program folder, a backslash and
// "synthgms.sf2".
std::string GetSoftSynthSoundFontPath();
