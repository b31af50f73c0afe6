// The lyric document options kept in option records: record 71 holds the
// lyric settings, from its incidence 1 on the set of punctuation characters
// that lyric alignment ignores at the ends of a syllable; record 101 is the
// alignment table: a default row and the rows of three syllable situations.
#pragma once

#include <cstdint>
#include <string>
#include "resources/resource_ids.h"

constexpr uint16_t kLyricOptionsTag = 71;
constexpr int16_t kLyricPunctuationIncidence = 1;
constexpr uint16_t kLyricAlignTableTag = 101;
// The default punctuation set when the document holds none.
constexpr int kDefaultLyricPunctuationString = IDS_DEFAULT_LYRIC_PUNCTUATION;

// The rows of the alignment table.
enum : int32_t {
    kLyricAlignDefaultRow = 0,
    kLyricAlignWithExtensionRow = 1,
    kLyricAlignFirstSyllableRow = 2,
    kLyricAlignFirstOfSystemRow = 3,
    kLyricAlignRows = 4,
};
constexpr uint16_t kLyricAlignRowEnabled = 0x8000;

#pragma pack(push, 2)
struct LyricAlignRow {
    int16_t alignment = 0;
    int16_t justification = 0;
    uint16_t flags = 0;  // bit 15: the row applies
};
struct LyricAlignTable {
    LyricAlignRow rows[kLyricAlignRows];
};
#pragma pack(pop)
static_assert(sizeof(LyricAlignTable) == 24);

// The program's table, as a new document gets it: syllables centred under
// their notes; those with a word extension, the first of a word and the
// first of a system start at their note (rows enabled).
LyricAlignTable DefaultLyricAlignTable();

// The table of the current document; all rows zero (use the defaults,
// disabled) when it holds none.
LyricAlignTable LoadLyricAlignTable();
bool SaveLyricAlignTable(const LyricAlignTable& table);

// The document's lyric punctuation set; the default text when the document
// stores none (or an empty one).
std::string LoadLyricPunctuationText();
// Stores the set; an empty text removes it, so the default applies again.
void SaveLyricPunctuationText(const std::string& text);

// Whether a word extension's end connection is chosen from its end entry's
// duration and stored adjustments (record 71 word 3, its low byte); off when
// the document holds no record.
bool GetWordExtensionEndOption();

// Whether a lyric hyphen that continues onto a new system is drawn at the
// system's start (record 71 word 0): 0 always, 1 unless its end syllable is
// the system's first entry, 2 never. 0 when the document holds no record.
int16_t GetHyphenAtSystemStartOption();
// Stores the value into word 0, keeping the record's other words.
bool SetHyphenAtSystemStartOption(int16_t value);
