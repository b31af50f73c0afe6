// The syllable grammar of lyric texts: syllables are separated by blanks,
// hyphens and (by document option) underscores; caret commands passed on the
// way are applied to the style that travels with the scan. In raw mode a
// caret is a plain visible character and no command is applied.
#pragma once

#include <cstdint>

#include "velmar/text/text_style.h"

// Skips separators and caret commands at the start of a text; stops at the
// first visible character or doubled caret (in raw mode at any caret).
// `count` (may be null) gains one per character or command passed.
const char* SkipLeadingSeparators(const char* text, TEXTSTYLE& style, int32_t* count = nullptr,
                                  bool rawMode = false);

// From the start of a syllable, the start of the next one. Reports whether a
// hyphen or a separating underscore ends the syllable and whether it starts
// with a no-break space (0xA0); each out value may be null. `count` (may be
// null) gains one per character or command passed.
const char* NextLyricSyllable(const char* text, TEXTSTYLE& style, bool* hyphenFollows, bool* underscoreFollows,
                              bool* startsWithNoBreakSpace, bool rawMode = false, int32_t* count = nullptr);
