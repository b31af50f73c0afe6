/*
 * Turns a cached lyric text into plain characters with the bounds of one syllable, and offers
 * small helpers that read text directly. Bounds are found in the text with its commands and then
 * carried over to the plain text by stripping the part before each bound and taking its length.
 */
#include "velmar/text/lyric_text.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "velmar/db/caret_text_block.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/text_tag_list.h"
#include "velmar/records/typed_record.h"
#include "velmar/text/caret_commands.h"
#include "velmar/text/lyric_syllables.h"
#include "velmar/text/raw_text.h"
#include "velmar/records/fontspec.h"

namespace {

// The cast matters because isspace is undefined for negative char values. Carets and underscores
// count as syllable characters here.
bool LyricIsSyllableChar(char c)
{
    return c != '-' && !std::isspace(static_cast<unsigned char>(c));
}

}  // namespace

bool LockRawText(LockedLyricText* out, uint16_t kind, uint16_t textNumber, int16_t syllable)
{
    const uint16_t tag = LyricTextTag(kind);
    // On failure the output is left as it was.
    if (!out || tag == 0 || syllable < 1)
        return false;
    RawTextCacheEntry* entry = LockRawText(tag, textNumber, int32_t(syllable));
    if (!entry)
        return false;
    const char* text = entry->text;
    const char* at = entry->position;
    TEXTSTYLE style = entry->style;
    // Must be copied before the step below, which applies any commands it passes to the local
    // style.
    out->style = style;
    // The syllable's visible characters end where the separators before the
    // next syllable begin.
    const char* next = NextLyricSyllable(at, style, nullptr, nullptr, nullptr);
    const size_t total = std::char_traits<char>::length(text);
    // Everything is copied into strings before the unlock, because the pointers lead into the
    // cache entry.
    out->plain = StripCaretCommands(text, total);
    const std::string before = StripCaretCommands(text, size_t(at - text));
    const std::string through = StripCaretCommands(text, size_t(next - text));
    UnlockRawText(entry);
    int32_t end = int32_t(through.size());
    const int32_t start = int32_t(before.size());
    // For syllable 1 of "la da" the bounds start as 0 and 3, and the blank is cut to give 2. The
    // test against the start keeps the range from turning negative.
    while (end > start && IsCaretSeparatorByte(static_cast<unsigned char>(through[size_t(end - 1)])))
        --end;
    out->syllableStart = start;
    out->syllableEnd = end;
    return true;
}

bool IsHyphenNext(const char* text)
{
    if (!text)
        return false;
    // Passes spaces only; a tab or a caret command before the hyphen gives false.
    while (*text == ' ')
        ++text;
    return *text == '-';
}

std::string NextSyllableOf(const char* text)
{
    std::string syllable;
    if (!text)
        return syllable;
    // " - ri-a" gives "ri"; a text without syllable characters gives an empty string.
    while (*text && !LyricIsSyllableChar(*text))
        ++text;
    while (*text && LyricIsSyllableChar(*text))
        syllable += *text++;
    return syllable;
}

int32_t FormatShort(int16_t value, char* out)
{
    // The buffer needs 8 bytes; the longest value, -32768, takes 7 with its terminator.
    return std::snprintf(out, 8, "%d", int(value));
}
