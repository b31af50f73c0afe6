/*
 * Maps the seven raw-text kinds to their tags and default fonts, and finds syllables through a
 * small cache of scan positions. LockRawText picks an unlocked entry, checks its document and
 * generation stamps, scans forward from the saved offset and lends the entry out. UnlockRawText
 * clears the pointers but keeps the syllable, offset and style, so that the next request resumes
 * there. A non-null text pointer marks an entry as in use, and syllable -1 marks its position as
 * unusable.
 */
#include "velmar/text/raw_text.h"

#include <new>

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/text_number_list.h"
#include "velmar/graphics/platform_text.h"
#include "velmar/records/caret_codes.h"
#include "velmar/text/lyric_syllables.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/platform_services.h"

namespace {

struct RawTextKindRow {
    uint16_t kind;
    int16_t tag;
    int32_t defaultFont;  // entry of the document's default-font table
};

constexpr RawTextKindRow kRawTextKinds[] = {
    {2001, TextCaretCode('v', 'e'), 9},  {2002, TextCaretCode('c', 'h'), 10}, {2003, TextCaretCode('s', 'e'), 11},
    {2004, TextCaretCode('b', 'l'), 8},  {2005, TextCaretCode('s', 's'), 8},  {2006, TextCaretCode('x', 'p'), 15},
    {2007, TextCaretCode('f', 'i'), 8},
};

RawTextCacheEntry RawTextCache[kRawTextCacheEntries];
// The slot where the next search for a free entry begins, so that entries are replaced in
// rotation.
int32_t RawTextCacheNext = 0;

void RawTextEmptyEntry(RawTextCacheEntry& entry)
{
    entry = RawTextCacheEntry{};
}

void RawTextStartEntry(RawTextCacheEntry& entry, uint16_t kind, uint16_t number)
{
    // The lock count outlives the reset; the rest returns to offset 0 with the kind's default
    // style, stamped with the present document and store generation.
    const int32_t locks = entry.locks;
    RawTextEmptyEntry(entry);
    entry.locks = locks;
    GetDefaultTextStyle(kind, &entry.style);
    entry.kind = kind;
    entry.number = number;
    entry.syllable = 0;
    entry.offset = 0;
    entry.document = CurrentDocumentIdentity();
    entry.generation = GetTextStoreGeneration();
}

bool RawTextEntryIsCurrent(const RawTextCacheEntry& entry)
{
    return entry.document == CurrentDocumentIdentity() && entry.generation == GetTextStoreGeneration();
}

}  // namespace

uint16_t RawTextTagToKind(uint16_t tag)
{
    for (const RawTextKindRow& row : kRawTextKinds)
        if (uint16_t(row.tag) == tag)
            return row.kind;
    return 0;
}

uint16_t RawTextKindToTag(uint16_t kind)
{
    for (const RawTextKindRow& row : kRawTextKinds)
        if (row.kind == kind)
            return uint16_t(row.tag);
    return 0;
}

void GetDefaultTextStyle(uint16_t kind, TEXTSTYLE* style)
{
    if (!style)
        return;
    // An unknown kind matches no row and leaves the style untouched.
    for (const RawTextKindRow& row : kRawTextKinds) {
        if (row.kind != kind)
            continue;
        FONTSPEC font{0, 0, 0};
        font.SetFromDefault(row.defaultFont);
        style->font = font.fontId;
        style->size = font.size;
        style->efx = font.effects;
        return;
    }
}

RawTextCacheEntry* LockRawText(uint16_t kind, uint16_t number, int32_t syllable)
{
    if (syllable < 0)
        return nullptr;
    RawTextCacheEntry* entry = nullptr;
    for (RawTextCacheEntry& candidate : RawTextCache) {
        // An entry already lent out is passed over, so a second lock on the same text takes
        // another entry and scans from the start.
        if (!candidate.text && candidate.syllable >= 0 && candidate.kind == kind && candidate.number == number) {
            entry = &candidate;
            break;
        }
    }
    // Scanning runs forward only: with the entry at syllable 5, a request for 3 restarts at 0,
    // while 7 continues with two more steps.
    if (entry && (syllable < entry->syllable || !RawTextEntryIsCurrent(*entry))) {
        RawTextStartEntry(*entry, kind, number);
    } else if (!entry) {
        for (int32_t k = 0; k < kRawTextCacheEntries; ++k) {
            // With the next slot at 6 and entry 6 locked, the search takes 7 and the following one
            // starts at 0.
            const int32_t index = (RawTextCacheNext + k) % kRawTextCacheEntries;
            if (!RawTextCache[index].text) {
                entry = &RawTextCache[index];
                RawTextCacheNext = (index + 1) % kRawTextCacheEntries;
                break;
            }
        }
        if (!entry)
            return nullptr;
        RawTextEmptyEntry(*entry);
        RawTextStartEntry(*entry, kind, number);
    }

    const char* text = GetTextData(kind, number);
    if (!text) {
        entry->syllable = -1;
        return nullptr;
    }
    const char* point = text + entry->offset;
    if (syllable >= 1) {
        if (entry->syllable == 0) {
            point = SkipLeadingSeparators(text, entry->style);
            if (*point)
                entry->syllable = 1;
        }
        // The count rises only while text remains, so in a text of three syllables a request for 5
        // stops at the end with the count at 3 and fails below.
        while (*point && entry->syllable < syllable) {
            point = NextLyricSyllable(point, entry->style, nullptr, nullptr, nullptr);
            if (*point)
                ++entry->syllable;
        }
        // Kept as an offset because the text pointer is fetched afresh at each lock.
        entry->offset = int32_t(point - text);
    }
    if (!*point || entry->syllable != syllable) {
        entry->syllable = -1;
        return nullptr;
    }
    if (entry->locks != 0)
        return nullptr;
    entry->text = text;
    entry->position = point;
    entry->locks += 1;
    return entry;
}

RawTextCacheEntry* LockRawTextString(uint16_t kind, uint16_t number, const char** text)
{
    RawTextCacheEntry* entry = LockRawText(kind, number, 0);
    if (text)
        *text = entry ? entry->text : nullptr;
    return entry;
}

void UnlockRawText(RawTextCacheEntry* entry)
{
    if (!entry)
        return;
    entry->text = nullptr;
    entry->position = nullptr;
    // An entry emptied by ResetRawTextCache or InvalidateRawText while lent out already has zero
    // locks, hence the test.
    if (entry->locks > 0)
        --entry->locks;
}

void ResetRawTextCache()
{
    for (RawTextCacheEntry& entry : RawTextCache)
        RawTextEmptyEntry(entry);
    RawTextCacheNext = 0;
}

void InvalidateRawText(uint16_t kind, uint16_t number)
{
    for (RawTextCacheEntry& entry : RawTextCache)
        if (entry.kind == kind && entry.number == number)
            RawTextEmptyEntry(entry);
}

uint16_t* TextToChars(const char* text, int32_t byteLength, int32_t* count, int16_t font, bool doubleByte)
{
    if (count)
        *count = 0;
    if (!text || byteLength < 0)
        return nullptr;
    // Each character consumes at least one byte, so byteLength units plus the terminator suffice.
    uint16_t* chars = new (std::nothrow) uint16_t[size_t(byteLength) + 1];
    if (!chars)
        return nullptr;
    int32_t n = 0;
    int32_t i = 0;
    while (i < byteLength) {
        uint16_t character = 0;
        int next = ReadTextChar(text, i, font, &character, doubleByte ? 1 : 0);
        if (character == 0)
            break;
        if (next > byteLength)
            next = byteLength;  // a pair cut by the length ends the text
        chars[n++] = character;
        i = next > i ? next : i + 1;
    }
    chars[n] = 0;
    if (count)
        *count = n;
    return chars;
}
