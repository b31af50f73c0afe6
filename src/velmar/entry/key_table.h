// Key tables: how each of the 128 MIDI keys is written in a key, and the
// spelling of transcribed notes between the two respelling passes (the
// pitch words hold MIDI keys): a black key becomes a sharp or a flat from
// the key, its chord, the next entry and the spelling mode, and a white key
// that a neighbour was spelled towards shows its natural again.
#pragma once

#include <cstdint>

class KeySpec;
class LTGRAF;

constexpr int16_t kMidiKeyCount = 128;

// Note word bits the spelling writes.
constexpr uint32_t kSpellFlat = 0x01C00000;      // accidental shown, spelling fixed, upper letter
constexpr uint32_t kSpellSharp = 0x01800000;     // accidental shown, spelling fixed, lower letter
constexpr uint32_t kSpellShowAgain = 0x00200000; // a neighbour was spelled towards this key
constexpr uint32_t kSpellFixedBits = 0x01E00000; // bits 21-24
constexpr uint32_t kSpellClearedBits = 0x0DE00000;

// Spelling modes.
enum : int16_t {
    kSpellAutomatic = 0,
    kSpellAlwaysSharp = 1,
    kSpellAlwaysFlat = 2,
    kSpellUserTable = 3,
};
// Remembered and user-table decisions per chromatic step from the tonic.
enum : int8_t {
    kSpellDecisionNone = 0,
    kSpellDecisionSharp = 2,
    kSpellDecisionFlat = 3,
};

// The application's spelling settings. UI thread only.
struct SpellingSettings {
    int16_t mode = kSpellUserTable;
    // Mode 3: rows for major, minor and other keys; per pitch class from the
    // tonic 1 lowered, 0 raised. Major keys lower classes 1, 3, 8 and 10,
    // minor keys class 1.
    int8_t userTable[3][12] = {{0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0}, {0, 1}, {}};
    bool remember = false;
    int8_t remembered[12] = {};
};
SpellingSettings& GetSpellingSettings();

// One step value per MIDI key: the key's chromatic word of (k - base)
// modulo the steps per octave.
void BuildKeyTable(const KeySpec& key, uint32_t* table);

// Spells every note of the valid entries first .. last - 1 whose elapsed
// position lies in [start, end], note by note in slot order, the key table
// carrying decisions forward.
void ApplyKeyTableToEntries(LTGRAF& frame, int32_t first, int32_t last, int32_t start, int32_t end,
                            const KeySpec* keySpec);
// Respelling as the key itself spells each sound, for edits that rewrite
// existing notes in a key (transposition, key changes): the spelling hints
// of the note entries first .. last - 1 whose start lies in [start, end] are
// cleared; a key of the scale gets none, any other the side the key's
// chromatic table prefers, flat or sharp, with its accidental shown.
void SpellNotesAsKeyPrefers(LTGRAF& frame, int32_t first, int32_t last, int32_t start, int32_t end,
                            const KeySpec* keySpec);
void SpellNote(LTGRAF& frame, int32_t entry, int16_t note, uint32_t* table, int32_t size, const KeySpec& key);
// True when the note is to be flat.
bool SpellByContext(LTGRAF& frame, int32_t entry, int16_t note, uint32_t* table, int32_t size, const KeySpec& key);
// Whether the two spellings differ in the size of their accidentals; then
// `flat` says whether the flat one is the smaller.
bool CompareSpellings(int16_t key, bool* flat, const KeySpec& keySpec);
// The entry after `entry` (voice-2 entries it launches skipped) holds the key.
bool NextEntryHasKey(const LTGRAF& frame, int32_t entry, int16_t key);
// The entry, or the voice-2 note entry right after a launching entry, holds the key.
bool ChordHoldsKey(const LTGRAF& frame, int32_t entry, int16_t key);
