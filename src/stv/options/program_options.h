// The program's preferences in the program settings file: the program
// options array, the MIDI-thru channel table, the chromatic spelling tables
// and the display colours. Loaded once at start, saved when the main window
// closes.
#pragma once

#include <cstdint>

#include "velmar/settings/settings_access.h"
#include "win32/wintypes.h"

// The number of entries of the options array and the layout version written
// with it (entries from 460 on are written as 0 and never read).
constexpr int32_t kProgramOptionsArraySize = 470;
constexpr int32_t kProgramOptionsLayoutVersion = 460;
// The stored count an old settings file without "MaxProgOpts" implies.
constexpr int16_t kProgramOptionsOldCount = 199;

// Entries with a rule of their own.
enum : int32_t {
    kOptionMidiImportNeverZero = 86,
    kOptionUndoRecording = 163,
    kOptionClearedOnRead = 189,
    kOptionAutoSaveOn = 192,
    kOptionAutoSaveInterval = 194,
    kOptionInvertedFlag = 196,
    kOptionShowDefaultGroupNames = 216,
    kOptionTextAttachToMeasures = 300,
    kOptionOnlineHelp = 455,
    // How new linked parts are laid out: four flags, the spacing method and
    // the measures per system.
    kOptionNewPartMultiMeasureRests = 425,
    kOptionNewPartFitMeasures = 426,
    kOptionNewPartCountRestAsOne = 427,
    kOptionNewPartSpaceSystems = 428,
    kOptionNewPartSpacingMethod = 429,
    kOptionNewPartMeasuresPerSystem = 430,
};

constexpr int32_t kAutoSaveMinimumSeconds = 60;
// The longest interval the options keep (seconds).
constexpr int32_t kAutoSaveMaximumSeconds = 32767;
// The interval brought into what the options keep: at least
// kAutoSaveMinimumSeconds, at most kAutoSaveMaximumSeconds.
int32_t ClampAutoSaveInterval(int32_t seconds);
constexpr UINT_PTR kAutoSaveTimerId = 100;

// Auto-save, as the options set it: on or off, its interval in seconds and
// whether its one-second timer runs.
extern bool AutoSaveOn;
extern int32_t AutoSaveIntervalSeconds;
extern bool AutoSaveTimerRunning;

// The chromatic spelling tables: three tables of 12 flags and the mode.
constexpr int32_t kChromaticSpellingFlagCount = 36;
void GetChromaticSpellingFlags(uint8_t flags[kChromaticSpellingFlagCount]);
void SetChromaticSpellingFlags(const uint8_t flags[kChromaticSpellingFlagCount]);
int32_t GetChromaticSpellingMode();
// A new mode empties the 12-entry spelling cache.
void SetChromaticSpellingMode(int32_t mode);
// Entries filled in the spelling cache (0 after a mode change).
int32_t ChromaticSpellingCacheCount();
void NoteChromaticSpellingCached(int32_t count);
// The defaults of a new installation (all flags off, mode 0).
void ResetChromaticSpelling();

// Writes `count` integers ten to a key: the key is `keyFormat` filled with
// the start index, the value string 2137 filled with the ten values. A count
// that is not a multiple of ten writes a full last key: `values` holds the
// count rounded up to ten.
bool WriteIntArraySetting(const int32_t* values, int32_t count, uint16_t sectionStringId, const char* keyFormat);
// Reads them back: value k of a key goes to entry start + k while that is
// below `limit`; values missing from a line leave their entries. True when
// any key existed.
bool ReadIntArraySetting(int32_t* values, int32_t count, uint16_t sectionStringId, const char* keyFormat,
                         int16_t limit);

// The live preferences into the array (470 entries) and back.
void GetProgramOptionsArray(int32_t* array);
void SetProgramOptionsFromArray(const int32_t* array);

// False only when the array cannot be had.
bool LoadProgramOptions();
// False when nothing was written ("SavePrefs" off and not forced).
bool SaveProgramOptions(bool force);

void LoadChromaticSpellingTable();
void SaveChromaticSpellingTable();
void SaveDisplayColors();

// Document-opening preferences of the "Settings" section.
bool GetConfirmConversion();
bool SetConfirmConversion(bool on);  // answers the previous value
bool GetOpenTemplatesAsUntitled();
bool SetOpenTemplatesAsUntitled(bool on);  // answers the previous value
// Writes the key and answers false: older documents never open untitled.
bool SetOpenOlderDocsAsUntitled(bool on);
bool GetOpenOlderDocsAsUntitled();
// The key as stored (default off), for the page that shows it.
bool GetStoredOpenOlderDocsAsUntitled();
