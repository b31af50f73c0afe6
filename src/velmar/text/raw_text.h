// Raw texts: the caret texts of a document in the text store, filed under a
// kind (2001-2007) and a number. Older files and plug-in records name the
// kinds by two-letter tags. Lyric drawing and the lyric tools reach the n-th
// syllable of a raw text through a program-wide cache of eight entries, so
// that asking for the syllables of one text in order scans it only once.
#pragma once

#include <cstdint>

#include "velmar/db/current_state.h"
#include "velmar/text/text_style.h"

// 've' 2001, 'ch' 2002, 'se' 2003, 'bl' 2004, 'ss' 2005, 'xp' 2006,
// 'fi' 2007; 0 for anything else (a kind itself included).
uint16_t RawTextTagToKind(uint16_t tag);
// The inverse; 0 for other kinds.
uint16_t RawTextKindToTag(uint16_t kind);
// Font, size and effects of the kind's default style (from the document's
// default-font table); the other fields are left as they are.
void GetDefaultTextStyle(uint16_t kind, TEXTSTYLE* style);

constexpr int32_t kRawTextCacheEntries = 8;

struct RawTextCacheEntry {
    const char* text = nullptr;      // the text start while locked
    const char* position = nullptr;  // the requested syllable while locked
    TEXTSTYLE style;                 // the style in effect at the position
    uint16_t kind = 0;
    uint16_t number = 0;
    int32_t syllable = -1;  // -1: nothing usable
    int32_t offset = 0;     // of the position from the text start
    int32_t locks = 0;
    // What the position was found in: a change of any stored text or of the
    // current document drops it.
    DocumentIdentity document;
    uint32_t generation = 0;
};

// The entry standing at syllable `syllable` of the raw text, locked; null
// when the text is missing or empty, has fewer syllables, or all eight
// entries are locked. Syllable 0 is the text start, 1 the first syllable
// after leading separators.
RawTextCacheEntry* LockRawText(uint16_t kind, uint16_t number, int32_t syllable);
// LockRawText at syllable 0; *text (may be null) gets the text start.
RawTextCacheEntry* LockRawTextString(uint16_t kind, uint16_t number, const char** text);
void UnlockRawText(RawTextCacheEntry* entry);
// Unlocks and empties every entry (texts rewritten wholesale).
void ResetRawTextCache();
// Unlocks and empties the entries of one raw text.
void InvalidateRawText(uint16_t kind, uint16_t number);

// The characters of the first `byteLength` bytes of a text by the font's
// double-byte rule (up to a 0 character), zero-terminated, in a new array of
// byteLength + 1 units the caller frees with delete[]; null (count 0) when
// it cannot be allocated.
uint16_t* TextToChars(const char* text, int32_t byteLength, int32_t* count, int16_t font, bool doubleByte);
