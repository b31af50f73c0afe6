// Lyric texts are cut into syllables by their breaks; single syllables are
// trimmed, copied and replaced with the break after them following the key
// that ended the typing; the current lyric keeps any lyric kind.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../../velmar/db/record_access_document.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_text.h"
#include "velmar/options/text_options.h"
#include "velmar/text/current_lyric.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/text/lyric_syllable_text.h"
#include "velmar/text/lyric_syllables.h"

namespace lyric_syllable_text_test {

namespace {

// Keeps the underscore option on around each test, because the cutting test below turns it off for
// one of its cases and the setting is not part of the document.
class LyricSyllableEditing : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        DocumentTextCaretOptions.underscoreSeparatesSyllables = true;
    }
    void TearDown() override
    {
        DocumentTextCaretOptions.underscoreSeparatesSyllables = true;
        RecordAccessDocument::TearDown();
    }
};

// A syllable without its break; the two flags tell which break ended it, and both are false for a
// blank or the end of the text.
struct Syllable {
    std::string text;
    bool hyphen;
    bool underscore;
};

// The syllables of a text with their ending flags, as the scan finds them.
std::vector<Syllable> Syllables(const char* text)
{
    std::vector<Syllable> out;
    TEXTSTYLE style;
    // Blanks before the first word are skipped here, since the loop expects to stand on the start
    // of a syllable. Without this "  lead" would not begin with its word.
    const char* point = SkipLeadingSeparators(text, style);
    while (*point) {
        char buffer[64] = {};
        // The text must be taken before the scan moves on, because NextLyricSyllable returns the
        // start of the following syllable and reports only the break in between.
        ExtractSyllableText(buffer, int32_t(sizeof buffer), point, style);
        Syllable s{buffer, false, false};
        point = NextLyricSyllable(point, style, &s.hyphen, &s.underscore, nullptr);
        out.push_back(s);
    }
    return out;
}

}  // namespace

// The functions compare the whole 16-bit code, not its bytes, so 0x2D2D is no hyphen although both
// its halves are 0x2D. The code 0 counts as a space, which makes the end of a text a syllable
// break.
TEST(LyricCharClasses, DoubleByteCodesBelongToNoClass)
{
    struct Case {
        uint16_t code;
        bool space, hyphen, syllableBreak;
    };
    const Case cases[] = {
        {' ', true, false, true}, {'\t', true, false, true}, {0, true, false, true},
        {'-', false, true, true}, {'a', false, false, false}, {'^', false, false, false},
        {0x2D2D, false, false, false},  // both bytes look like a hyphen
        {0x2081, false, false, false},  // a trail byte like a blank
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(IsSpaceChar(c.code), c.space);
        EXPECT_EQ(IsHyphenChar(c.code), c.hyphen);
        EXPECT_EQ(IsSyllableBreak(c.code), c.syllableBreak);
    }
}

// The third argument is the room left in bytes, and the count grows by bytes written, not by
// characters: one for 'a' and two for 0x4281 make 3.
TEST(LyricCharClasses, AppendTextCharWritesOnlyWhatFits)
{
    char out[4] = {};
    int32_t count = 0;
    char* at = AppendTextChar('a', out, 1, &count);
    EXPECT_EQ(at, out + 1);
    // A code that does not fit is left out whole. Pointer and count stay as they were, so no half
    // character is written.
    at = AppendTextChar(0x4281, at, 1, &count);  // two bytes, room for one
    EXPECT_EQ(at, out + 1);
    at = AppendTextChar(0x4281, at, 2, &count);
    EXPECT_EQ(at, out + 3);
    EXPECT_EQ(count, 3);
    // The low byte of the code comes first in the text and the high byte second.
    EXPECT_EQ(static_cast<unsigned char>(out[1]), 0x81);
    EXPECT_EQ(out[2], 0x42);
}

// In "a - b" the blank has already ended the first syllable, so the hyphen after it sets no flag
// and makes no syllable of its own. With the underscore option off, "sun_" keeps its underscore as
// part of the word. A doubled caret stays doubled in the extracted text.
TEST_F(LyricSyllableEditing, TextsAreCutIntoSyllablesByTheirBreaks)
{
    struct Case {
        const char* text;
        bool underscoreBreaks;
        // This list and the two flag lists run in parallel, with one item for each syllable.
        std::vector<std::string> syllables;
        std::vector<bool> hyphens;
        std::vector<bool> underscores;
    };
    const Case cases[] = {
        {"la-la la", true, {"la", "la", "la"}, {true, false, false}, {false, false, false}},
        {"sun_ set", true, {"sun", "set"}, {false, false}, {true, false}},
        {"sun_ set", false, {"sun_", "set"}, {false, false}, {false, false}},
        {"a^^b", true, {"a^^b"}, {false}, {false}},
        {"a - b", true, {"a", "b"}, {false, false}, {false, false}},
        {"  lead", true, {"lead"}, {false}, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.underscoreBreaks ? " (underscore breaks)" : ""));
        DocumentTextCaretOptions.underscoreSeparatesSyllables = c.underscoreBreaks;
        const std::vector<Syllable> found = Syllables(c.text);
        // The sizes must agree before the loop indexes the expected lists.
        ASSERT_EQ(found.size(), c.syllables.size());
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].text, c.syllables[i]);
            EXPECT_EQ(found[i].hyphen, c.hyphens[i]);
            EXPECT_EQ(found[i].underscore, c.underscores[i]);
        }
        EXPECT_EQ(CountSyllables(c.text), int32_t(c.syllables.size()));
    }
}

// The hyphen flag reports a hyphen that was cut off. With keepBreak the hyphen stays in the text,
// so "la-" has length 3 and the flag is false. An underscore is cut without being reported.
TEST_F(LyricSyllableEditing, ATypedSyllableIsCutAtItsFirstBreak)
{
    struct Case {
        const char* typed;
        bool keepBreak;
        const char* result;
        int32_t length;
        bool hyphen;
    };
    const Case cases[] = {
        {"la-", false, "la", 2, true},
        {"la-", true, "la-", 3, false},
        {"sun_", false, "sun", 3, false},
        {"a^^b c", false, "a^^b", 4, false},
        {"", false, "", 0, false},
        {"word", false, "word", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        char buffer[32] = {};
        std::strcpy(buffer, c.typed);
        TEXTSTYLE style;
        // The flag starts with the opposite of the expected value, so the test fails if the
        // function leaves it unset, for the empty input too.
        bool hyphen = !c.hyphen;
        EXPECT_EQ(TrimTypedSyllable(buffer, &hyphen, style, c.keepBreak), c.length);
        EXPECT_STREQ(buffer, c.result);
        EXPECT_EQ(hyphen, c.hyphen);
    }
}

TEST_F(LyricSyllableEditing, ExtractingWithoutASyllableLeavesTheBufferAlone)
{
    char buffer[8] = "keep";
    EXPECT_EQ(ExtractSyllableText(buffer, 8, nullptr, TEXTSTYLE()), 0);
    EXPECT_STREQ(buffer, "keep");
    // A buffer too small for the syllable gets what fits.
    char small[3] = {};
    // The size includes the terminating zero, so a buffer of 3 takes two characters of "word".
    EXPECT_EQ(ExtractSyllableText(small, 3, "word", TEXTSTYLE()), 2);
    EXPECT_STREQ(small, "wo");
}

// The command "^size(12)" fills bytes 0 to 8 and counts as no character. Bytes 9 to 13 hold
// "a^^b", which is three characters, so the range is 0 to 3.
TEST_F(LyricSyllableEditing, CharacterRangesCountADoubleCaretOnceAndCommandsNotAtAll)
{
    int32_t first = -1;
    int32_t end = -1;
    const char* text = "^size(12)a^^b c";
    GetSyllableCharRange(text, 9, 13, &first, &end);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(end, 3);
    // Offsets past the end are held to the end of the text: a, caret, b, blank and c make 5
    // characters.
    GetSyllableCharRange(text, 100, 100, &first, &end);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(end, 5);
}

// The terminator decides the break after the new syllable. At the end of the text a hyphen or
// underscore is written with a blank after it; inside the text the existing break is changed
// instead. In "sun_ set" the underscore turns into a blank and the blank after it stays, hence two
// blanks in "moon  set".
TEST_F(LyricSyllableEditing, ReplacingASyllableAdjustsTheBreakToTheTerminator)
{
    struct Case {
        const char* name;
        const char* text;
        // Byte offset of the syllable in the text. It may stand on commands before the word, as in
        // the last case, where they are kept and only the word is replaced.
        int32_t offset;
        const char* syllable;
        uint16_t terminator;
        const char* result;
    };
    const Case cases[] = {
        {"the last syllable with a hyphen", "one two", 4, "three", '-', "one three- "},
        {"the last syllable with an underscore", "one two", 4, "three", '_', "one three_ "},
        {"the last syllable with a blank", "one two", 4, "three", ' ', "one three "},
        {"no terminator changes no break", "one two", 4, "three", 0, "one three"},
        {"a blank break becomes a hyphen", "one two", 0, "un", '-', "un-two"},
        {"a hyphen break becomes a blank", "la-la", 0, "lo", ' ', "lo la"},
        {"a hyphen stays with a hyphen", "la-la", 0, "lo", '-', "lo-la"},
        {"an underscore becomes a blank", "sun_ set", 0, "moon", 'x', "moon  set"},
        {"an underscore stays with an underscore", "sun_ set", 0, "moon", '_', "moon_ set"},
        {"an empty syllable takes its break", "one two three", 4, "", 0, "one three"},
        {"commands before the content stay", "^size(12)la la", 0, "lo", 0, "^size(12)lo la"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SaveText(2001, 1, c.text));
        // ReplaceSyllable is given no text number or kind; it stores its result in the current
        // lyric, so that must be set to the text under test first.
        SetCurrentLyric(1, kLyricAssignVerseTag);
        char buffer[64] = {};
        std::strcpy(buffer, c.text);
        const bool changed = ReplaceSyllable(buffer, int32_t(sizeof buffer), c.offset, c.syllable, TEXTSTYLE(),
                                             c.terminator);
        EXPECT_STREQ(buffer, c.result);
        EXPECT_EQ(changed, std::strcmp(c.text, c.result) != 0);
        EXPECT_STREQ(GetTextData(2001, 1), c.result);
    }
}

// Two ways to get false: the new syllable equals the old one, or the result does not fit. "one
// three- " needs 12 bytes with its terminating zero and the second buffer has 9, so the stored
// text must stay as it was.
TEST_F(LyricSyllableEditing, AReplacementThatChangesNothingStoresNothing)
{
    ASSERT_TRUE(SaveText(2001, 1, "one two"));
    SetCurrentLyric(1, kLyricAssignVerseTag);
    char buffer[32] = "one two";
    EXPECT_FALSE(ReplaceSyllable(buffer, 32, 4, "two", TEXTSTYLE(), 0));
    // A buffer too small for the result is not stored.
    char tight[9] = "one two";
    EXPECT_FALSE(ReplaceSyllable(tight, 9, 4, "three", TEXTSTYLE(), '-'));
    EXPECT_STREQ(GetTextData(2001, 1), "one two");
}

TEST_F(LyricSyllableEditing, PreparingAMissingTextWritesTheDefaultStyleCommands)
{
    SetCurrentLyric(3, kLyricAssignVerseTag);
    int32_t length = 0;
    int32_t offset = 0;
    int32_t size = 0;
    TEXTSTYLE style;
    // The caller owns the returned array and must free it with delete[], which the unique_ptr to
    // char[] does.
    std::unique_ptr<char[]> buffer(PrepareLyricEditText(&length, &offset, &size, &style, 10, -1, -1, -1));
    ASSERT_NE(buffer, nullptr);
    const std::string text = buffer.get();
    EXPECT_NE(text.find("^font("), std::string::npos);
    EXPECT_NE(text.find("^size("), std::string::npos);
    EXPECT_NE(text.find("^nfx("), std::string::npos);
    EXPECT_LT(text.find("^font("), text.find("^size("));
    EXPECT_LT(text.find("^size("), text.find("^nfx("));
    // The offset stands behind the style commands, where the first syllable is to be typed, while
    // the length also counts the terminating zero.
    EXPECT_EQ(offset, int32_t(text.size()));
    EXPECT_EQ(length, int32_t(text.size()) + 1);
    // The capacity is the 10 bytes asked for, twice the length and two more, which leaves room for
    // the text to grow while it is edited.
    EXPECT_EQ(size, 10 + 2 * length + 2);
    ASSERT_NE(GetTextData(2001, 3), nullptr);
    EXPECT_EQ(GetCurrentSyllable(), 1);
}

// Syllable 9 is asked for but the text has two. A blank is added to separate the new syllable, the
// offset points behind it at 8, and the current syllable becomes 3, the next free one, not 9.
TEST_F(LyricSyllableEditing, PreparingPastTheLastSyllableAppendsAfterABlank)
{
    ASSERT_TRUE(SaveText(2001, 1, "one two"));
    SetCurrentLyric(1, kLyricAssignVerseTag);
    int32_t length = 0;
    int32_t offset = 0;
    int32_t size = 0;
    std::unique_ptr<char[]> buffer(PrepareLyricEditText(&length, &offset, &size, nullptr, 0, -1, -1, 9));
    ASSERT_NE(buffer, nullptr);
    EXPECT_STREQ(buffer.get(), "one two ");
    EXPECT_EQ(offset, 8);
    EXPECT_EQ(length, 9);
    EXPECT_EQ(size, 2 * 8 + 1 + 2);
    EXPECT_EQ(GetCurrentSyllable(), 3);
    // A syllable that is there: its start.
    std::unique_ptr<char[]> second(PrepareLyricEditText(&length, &offset, &size, nullptr, 0, -1, -1, 2));
    ASSERT_NE(second, nullptr);
    // The second syllable "two" starts at byte 4 of the text.
    EXPECT_EQ(offset, 4);
}

TEST_F(LyricSyllableEditing, TheCurrentLyricKeepsAChorusOrSection)
{
    EXPECT_EQ(GetCurrentLyricKind(), kLyricAssignVerseTag);
    struct Case {
        uint16_t tag;
        uint16_t textTag;
        int32_t font;
    };
    const Case cases[] = {
        {kLyricAssignChorusTag, 2002, 10},
        {kLyricAssignSectionTag, 2003, 11},
        {kLyricAssignVerseTag, 2001, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        SetCurrentLyric(4, c.tag);
        // The syllable is set after the lyric, because a change of the lyric number puts the
        // syllable back to 1.
        SetCurrentSyllable(3, false);
        EXPECT_EQ(GetCurrentLyricKind(), c.tag);
        EXPECT_EQ(GetCurrentLyricKind(), c.tag);  // a second read keeps it too
        EXPECT_EQ(GetCurrentLyricTextTag(), c.textTag);
        EXPECT_EQ(GetLyricFontIndex(), c.font);
        EXPECT_EQ(GetCurrentLyricNumber(), 4);
        EXPECT_EQ(GetCurrentSyllable(), 3);
    }
    // Changing the number resets the syllable.
    SetCurrentLyricNumber(2, false);
    EXPECT_EQ(GetCurrentSyllable(), 1);
    EXPECT_EQ(GetLyricNumberLimit(), 4095);
}

// The assignment is on entry 7, which is not stored, and its text does not exist either: the
// search goes by the assignment records. They are kept apart by kind, so a verse assignment does
// not count for the chorus.
TEST_F(LyricSyllableEditing, HasLyricAssignmentsFindsAnAssignmentOfTheKind)
{
    EXPECT_FALSE(HasLyricAssignments(kLyricAssignVerseTag));
    LyricAssign assign;
    assign.rawTextNum = 1;
    assign.syll = 1;
    ASSERT_GE(SaveLyricAssign(assign, kLyricAssignVerseTag, 7, kLyricAssignAppend, false), 0);
    EXPECT_TRUE(HasLyricAssignments(kLyricAssignVerseTag));
    EXPECT_FALSE(HasLyricAssignments(kLyricAssignChorusTag));
}

}  // namespace lyric_syllable_text_test
