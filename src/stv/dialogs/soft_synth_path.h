// Where the software synthesiser's SoundFont bank lies. The MIDI driver's
// INI file "STVMIDI.INI" in the user's data folder names it (key
// SoundFontPath of section SSYNTHDRVR, as the driver's own set-up writes
// it); without a name the bank beside the program, "synthgms.sf2", is
// taken. Every query reads the INI file again, so the program and the
// driver always agree. UI thread only.
#pragma once

#include "velmar/util/zalib/char_string.h"
#include "resources/resource_ids.h"

// The MIDI menu's command that runs the chooser.
constexpr unsigned kSoundFontCommand = ID_MIDI_SOUNDFONT;
constexpr const char* kSoundFontIniFile = "STVMIDI.INI";
constexpr const char* kSoundFontIniSection = "SSYNTHDRVR";
constexpr const char* kSoundFontIniKey = "SoundFontPath";
constexpr const char* kDefaultSoundFontName = "synthgms.sf2";
// The INI value is read into this many bytes (the terminator among them).
constexpr int kSoundFontPathBuffer = 1024;

// The path of the last query (or the chooser's pick).
extern zaLib::CharString CurrentSoundFontPath;

// The bank the program ships: the program folder and "synthgms.sf2".
zaLib::CharString DefaultSoundFontPath();
// Reads the INI value into CurrentSoundFontPath; no file, no key or an
// empty value give the default bank.
void LoadSoundFontPath();
const zaLib::CharString& GetSoundFontPath();
void CopySoundFontPath(zaLib::CharString& out);
// The path as the file layer normalises it; empty when it is not valid.
void GetSoundFontPathString(zaLib::CharString& out);
// Whether the path names an existing plain file.
bool SoundFontFileExists();
// The open-file dialog for a bank ("*.SF2" first). On OK the chosen path
// becomes the current one and is written to the INI file, so the driver
// and the next query take it; true then. Cancel leaves everything.
bool ChooseSoundFontFile();
