// How a black key that arrives as a MIDI key number is spelled: the
// spelling mode, the three-row table that mode 3 consults (major keys,
// minor keys, every other key; per pitch class from the tonic 1 lowered,
// 0 raised) and the spellings remembered per class while the remember
// switch is on. All of it lives in the spelling settings of the key
// tables (GetSpellingSettings), which the transcription reads. UI thread
// only.
#pragma once

#include <cstdint>

class KeySpec;

constexpr int32_t kSpellingTableRows = 3;
constexpr int32_t kSpellingTableClasses = 12;
constexpr int32_t kSpellingTableBytes = kSpellingTableRows * kSpellingTableClasses;

// 0 from the music around the note, 1 always raised, 2 always lowered, 3 the
// table. A change of mode forgets the remembered spellings.
int32_t GetSpellingMode();
void SetSpellingMode(int32_t mode);
// A change of the switch forgets the remembered spellings.
bool GetRememberSpellings();
void SetRememberSpellings(bool on);

// The mode (high byte of the key word) of a standard key, else -1.
int32_t GetKeyModeRow(const KeySpec& key);
// The MIDI key's pitch class counted from the key's tonic, within the key's
// octave (12 steps when the key gives none or a size of 0 or less).
int32_t SpellingClassOf(int32_t midiKey, const KeySpec& key);
// 1 lowered, 0 raised, from the table row of the key's mode (row 2 for
// modes above 1 and other keys); classes above 11 are raised.
int32_t LookUpTableSpelling(int32_t midiKey, const KeySpec& key);
// 0 none (always while the switch is off), 2 raised, 3 lowered.
int32_t GetRememberedSpelling(int32_t midiKey, const KeySpec& key);
// With the switch on, keeps 2 or 3 for the key's class (classes above 11
// are not kept).
void RememberSpelling(int32_t value, int32_t midiKey, const KeySpec& key);

// The 36 table bytes row by row into `buffer` when given; answers 36.
int32_t CopySpellingTable(uint8_t* buffer);
// Fills the table row by row from at most `count` bytes (at most 36).
void LoadSpellingTable(const uint8_t* bytes, int32_t count);
