// Raw texts are reached by syllable through the program-wide cache: one
// entry serves a text's syllables in order, a missing or empty text and a
// syllable past the end do not lock, eight entries is the limit, and a
// changed text or another document never leaves a stale position. The
// syllable walkers apply the commands they pass.
#include <gtest/gtest.h>

#include <string>

#include "../records/records_fixture.h"
#include "velmar/db/record_access_text.h"
#include "velmar/options/text_options.h"
#include "velmar/text/lyric_syllables.h"
#include "velmar/text/lyric_text.h"
#include "velmar/text/raw_text.h"

namespace raw_text_cache_test {

// Drives the cache that finds the nth syllable of a saved raw text, and the walkers that step
// through such texts. A lock gives an entry with a position and the style in force there, or null,
// and the entry stays taken until it is unlocked. An unlocked entry can serve the next lock of the
// same text, so a changed text has to be scanned anew. The lyric overload of LockRawText fills a
// LockedLyricText instead and keeps no entry.
constexpr uint16_t kVerse = 2001;

std::string RawTextCacheSyllableAt(const RawTextCacheEntry* entry)
{
    return entry && entry->position ? std::string(entry->position) : std::string("<none>");
}

class RawTextCacheTest : public records_fixture::HookedDocumentTest {
protected:
    void SetUp() override
    {
        HookedDocumentTest::SetUp();
        // The cache outlives a document, so positions found in an earlier one must go before the
        // first lock.
        ResetRawTextCache();
    }
    void TearDown() override
    {
        // Some tests end with entries still locked, such as the one for the ninth lock, and rely
        // on this reset to free them.
        ResetRawTextCache();
        ResetTextDocumentOptions();
        HookedDocumentTest::TearDown();
    }
};

}  // namespace raw_text_cache_test

using namespace raw_text_cache_test;

TEST(RawTextKinds, TagsAndKindsConvertBothWays)
{
    EXPECT_EQ(RawTextTagToKind(TextCaretCode('b', 'l')), 2004);
    // 2004 is a kind and not a tag; what cannot be converted gives 0, in this direction and in the
    // other.
    EXPECT_EQ(RawTextTagToKind(2004), 0);
    EXPECT_EQ(RawTextTagToKind(TextCaretCode('x', 'p')), 2006);
    EXPECT_EQ(RawTextKindToTag(2001), uint16_t(TextCaretCode('v', 'e')));
    EXPECT_EQ(RawTextKindToTag(1999), 0);
}

TEST(LyricSyllableWalk, SyllablesSeparateAtBlanksHyphensAndUnderscores)
{
    TEXTSTYLE style;
    const char* text = "a-b c";
    bool hyphen = false;
    bool underscore = true;
    const char* next = NextLyricSyllable(text, style, &hyphen, &underscore, nullptr);
    EXPECT_TRUE(hyphen);
    EXPECT_FALSE(underscore);
    EXPECT_STREQ(next, "b c");
    next = NextLyricSyllable(next, style, &hyphen, nullptr, nullptr);
    EXPECT_FALSE(hyphen);
    EXPECT_STREQ(next, "c");

    EXPECT_STREQ(NextLyricSyllable("a_b", style, nullptr, &underscore, nullptr), "b");
    EXPECT_TRUE(underscore);
    // Switched off, the underscore is a letter, so "a_b" is a single syllable and the step ends at
    // the terminating zero. The option is global and is reset right after.
    DocumentTextCaretOptions.underscoreSeparatesSyllables = false;
    EXPECT_STREQ(NextLyricSyllable("a_b", style, nullptr, &underscore, nullptr), "");
    ResetTextDocumentOptions();

    // A doubled caret is visible and does not end the syllable; a command
    // between syllables is applied.
    EXPECT_STREQ(NextLyricSyllable("x^^y ^size(20) z", style, nullptr, nullptr, nullptr), "z");
    EXPECT_EQ(style.size, 20);

    TEXTSTYLE leading;
    int32_t count = 0;
    EXPECT_STREQ(SkipLeadingSeparators(" ^size(9)- word", leading, &count), "word");
    EXPECT_EQ(leading.size, 9);
    // The count is of separators, not characters: the blank, the whole command, the hyphen and the
    // second blank make 4.
    EXPECT_EQ(count, 4);
    count = 0;
    // The last argument makes the walk stop at a command instead of applying it, so only the blank
    // counts and the point stays on the caret.
    EXPECT_STREQ(SkipLeadingSeparators(" ^size(9)", leading, &count, true), "^size(9)");
    EXPECT_EQ(count, 1);
}

TEST(LyricSyllableWalk, BadLegacyBytesStillMoveTheWalkOn)
{
    TEXTSTYLE style;
    const std::string text = std::string("^\x85") + "\x02" + " word";  // a font command cut short
    const char* after = SkipLeadingSeparators(text.c_str(), style);
    // What matters is progress: callers step until the end of the text, and a walk that stood
    // still on broken bytes would never let them finish.
    EXPECT_GT(after, text.c_str());
    EXPECT_STREQ(NextLyricSyllable(text.c_str(), style, nullptr, nullptr, nullptr), "");
}

TEST_F(RawTextCacheTest, SyllablesOfOneTextInOrderUseOneEntry)
{
    ASSERT_TRUE(SaveText(kVerse, 1, "  ^size(14)one two-three"));
    RawTextCacheEntry* first = LockRawText(kVerse, 1, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(RawTextCacheSyllableAt(first), "one two-three");
    EXPECT_EQ(first->style.size, 14);  // the command before syllable 1 is applied
    UnlockRawText(first);
    // The entry was unlocked, so it can move on to the next syllable. The comparison is of
    // pointers: a second entry for the same text would fail it.
    for (int32_t n : {2, 3}) {
        RawTextCacheEntry* entry = LockRawText(kVerse, 1, n);
        ASSERT_EQ(entry, first) << n;
        EXPECT_EQ(entry->syllable, n);
        UnlockRawText(entry);
    }
    // Stepping forward cannot lead from syllable 3 back to 1, yet the same entry must serve here
    // too.
    RawTextCacheEntry* again = LockRawText(kVerse, 1, 1);
    ASSERT_EQ(again, first);
    EXPECT_EQ(RawTextCacheSyllableAt(again), "one two-three");
    UnlockRawText(again);
    EXPECT_EQ(LockRawText(kVerse, 1, 4), nullptr);
}

TEST_F(RawTextCacheTest, MissingEmptyAndSeparatorOnlyTextsDoNotLock)
{
    ASSERT_TRUE(SaveText(kVerse, 2, ""));
    ASSERT_TRUE(SaveText(kVerse, 3, " - ^size(3) "));
    // Starts as a real text, to show that a failed lock sets the pointer to null and does not
    // leave it alone.
    const char* start = "unchanged";
    EXPECT_EQ(LockRawTextString(kVerse, 2, &start), nullptr);
    EXPECT_EQ(start, nullptr);
    EXPECT_EQ(LockRawTextString(kVerse, 9, nullptr), nullptr);
    EXPECT_EQ(LockRawText(kVerse, 3, 1), nullptr);
    // Locking the whole text asks for no syllable. Text 3 has none, so LockRawText failed on it,
    // but this succeeds and starts at the first blank.
    RawTextCacheEntry* whole = LockRawTextString(kVerse, 3, &start);
    ASSERT_NE(whole, nullptr);
    EXPECT_STREQ(start, " - ^size(3) ");
    UnlockRawText(whole);
}

TEST_F(RawTextCacheTest, TheNinthLockFailsUntilOneIsUnlocked)
{
    RawTextCacheEntry* locked[kRawTextCacheEntries] = {};
    // One text more than the cache has entries, each under its own number, so no lock can share
    // the entry of another.
    for (uint16_t n = 1; n <= kRawTextCacheEntries + 1; ++n)
        ASSERT_TRUE(SaveText(kVerse, n, "la"));
    for (int32_t i = 0; i < kRawTextCacheEntries; ++i) {
        locked[i] = LockRawText(kVerse, uint16_t(i + 1), 1);
        ASSERT_NE(locked[i], nullptr) << i;
    }
    EXPECT_EQ(LockRawText(kVerse, kRawTextCacheEntries + 1, 1), nullptr);
    // The freed entry held a different text, so it must be given over to the new one.
    UnlockRawText(locked[3]);
    EXPECT_NE(LockRawText(kVerse, kRawTextCacheEntries + 1, 1), nullptr);
}

TEST_F(RawTextCacheTest, AChangedTextIsScannedAgain)
{
    ASSERT_TRUE(SaveText(kVerse, 1, "one two three four"));
    RawTextCacheEntry* entry = LockRawText(kVerse, 1, 4);
    ASSERT_NE(entry, nullptr);
    UnlockRawText(entry);
    // A shorter text: the cached offset lies past its end.
    ASSERT_TRUE(SaveText(kVerse, 1, "x y"));
    EXPECT_EQ(LockRawText(kVerse, 1, 4), nullptr);
    entry = LockRawText(kVerse, 1, 2);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(RawTextCacheSyllableAt(entry), "y");
    UnlockRawText(entry);

    InvalidateRawText(kVerse, 1);
    ASSERT_TRUE(SaveText(kVerse, 1, "p q"));
    entry = LockRawText(kVerse, 1, 2);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(RawTextCacheSyllableAt(entry), "q");
    UnlockRawText(entry);
}

TEST(RawTextChars, BytesBecomeCharactersUpToTheLength)
{
    int32_t count = -1;
    // The length of 2 cuts "abc" short, and a zero follows the converted characters at index 2.
    // The array belongs to the caller, who frees it with delete[].
    uint16_t* chars = TextToChars("abc", 2, &count, 0, false);
    ASSERT_NE(chars, nullptr);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(chars[0], 'a');
    EXPECT_EQ(chars[2], 0);
    delete[] chars;
    // A zero byte ends the text before the given length does, so only the a is counted.
    chars = TextToChars("a\0b", 3, &count, 0, false);
    EXPECT_EQ(count, 1);
    delete[] chars;
    EXPECT_EQ(TextToChars(nullptr, 3, &count, 0, false), nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(RawTextCacheTest, ALockedLyricSyllableCarriesTheCommandsBeforeIt)
{
    ASSERT_TRUE(SaveText(kVerse, 1, "Hel-lo ^size(20)wor_ld"));
    LockedLyricText text;
    // The text was saved under its kind but is asked for by the verse tag; both must lead to the
    // same text.
    ASSERT_TRUE(LockRawText(&text, kLyricAssignVerseTag, 1, 3));
    EXPECT_EQ(text.Syllable(), "wor");
    EXPECT_EQ(text.style.size, 20);
    // The plain text loses its commands but keeps its separators, hyphen and underscore included.
    EXPECT_EQ(text.plain, "Hel-lo wor_ld");
    // The same object is filled again without an unlock in between, and going back to an earlier
    // syllable works as well.
    ASSERT_TRUE(LockRawText(&text, kLyricAssignVerseTag, 1, 1));
    EXPECT_EQ(text.Syllable(), "Hel");
    ASSERT_TRUE(LockRawText(&text, kLyricAssignVerseTag, 1, 4));
    EXPECT_EQ(text.Syllable(), "ld");
    EXPECT_FALSE(LockRawText(&text, kLyricAssignVerseTag, 1, 5));
    // The lyric lock gives its cache entry back: all eight stay free.
    for (uint16_t n = 1; n <= kRawTextCacheEntries; ++n) {
        ASSERT_TRUE(SaveText(kVerse, uint16_t(n + 10), "x"));
        // These locks are not given back, so the eighth succeeds only if none of the lyric locks
        // above still holds an entry.
        EXPECT_NE(LockRawText(kVerse, uint16_t(n + 10), 1), nullptr) << n;
    }
}
