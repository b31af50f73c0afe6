#include <gtest/gtest.h>

#include "kinetica/model/text_utils.h"

namespace test_text_utils {

using kinetica::KnString;

KnString Applied(void (*normalise)(KnString&), const char* text)
{
    KnString s(text);
    normalise(s);
    return s;
}

TEST(TextUtils, NormalisersGiveTheDictionaryForm)
{
    struct Case {
        void (*normalise)(KnString&);
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {kinetica::NormaliseTerm, "Poco a poco cresc...", "poco a poco cresc"},
        {kinetica::NormaliseTerm, "Andante // comment", "andante "},
        {kinetica::NormaliseTerm, "-5", "-5"},
        {kinetica::NormaliseTerm, "mf*", "mf*"},
        {kinetica::NormaliseTerm, "a tempo, 1,5", "a tempo  1.5"},
        {kinetica::NormaliseTerm, "Gro\xDF" "es Tutti", "grosses tutti"},
        {kinetica::NormaliseInstrumentName, "Violin II", "violin2"},
        {kinetica::NormaliseInstrumentName, "Clarinet in B^flat()", "clarinetinbb"},
        {kinetica::NormaliseInstrumentName, "Horn IV", "horn4"},
        {kinetica::NormaliseName, "Kontakt Player 2", "kontaktplayer2"},
        {kinetica::NormaliseName, "a;b-c.d:e", "a,bcde"},
        {kinetica::NormaliseWords, "Molto-Cresc.", "molto cresc "},
        {kinetica::RemoveBlanksAndStops, "a b.c\nd", "abcd"},
        {kinetica::NormaliseExpressionText, "Pi\xF9 mosso\r\n...", "pi\xF9mosso"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(Applied(c.normalise, c.text).CStr(), c.expected) << c.text;
}

TEST(TextUtils, CaretCommandsAndEscapes)
{
    EXPECT_STREQ(kinetica::StripCaretCommands(KnString("^fontid(3)Allegro ^^x ^size(12)")).CStr(), "Allegro ^x ");
    KnString escapes("a<13>b<0>c<256>");
    kinetica::DecodeCharEscapes(escapes);
    EXPECT_STREQ(escapes.CStr(), "a\rb<0>c<256>");
    KnString comments("keep /* drop */ this /* and the rest");
    kinetica::StripComments(comments);
    EXPECT_STREQ(comments.CStr(), "keep  this ");
}

TEST(TextUtils, JapaneseTextIsRecognisedAndLeftAlone)
{
    const KnString japanese("\x83\x41\x83\x43\x83\x45");
    EXPECT_TRUE(kinetica::LooksLikeShiftJis(japanese));
    EXPECT_FALSE(kinetica::LooksLikeShiftJis(KnString("Allegro")));
    KnString text("\x83\x41\x83\x43\x81\x40X");
    kinetica::NormaliseTerm(text);
    EXPECT_STREQ(text.CStr(), "\x83\x41\x83\x43  X");
    EXPECT_TRUE(kinetica::EndsWithEllipsis(KnString("rit...")));
    EXPECT_TRUE(kinetica::EndsWithEllipsis(KnString("rit\x85")));
    EXPECT_FALSE(kinetica::EndsWithEllipsis(KnString("...")));
}

TEST(TextUtils, FileNamesNotesAndPatterns)
{
    KnString path("C:\\a\\b.dat");
    EXPECT_EQ(kinetica::KeepLastComponents(path, 0), 1);
    EXPECT_STREQ(path.CStr(), "b.dat");
    KnString path2("C:\\a\\b.dat");
    EXPECT_EQ(kinetica::KeepLastComponents(path2, 1), 2);
    EXPECT_STREQ(path2.CStr(), "a\\b.dat");
    EXPECT_STREQ(kinetica::Extension(KnString("archive.TAR")).CStr(), "tar");
    EXPECT_TRUE(kinetica::Extension(KnString("README")).IsEmpty());
    EXPECT_STREQ(kinetica::NoteName(61).CStr(), "C#3");
    EXPECT_STREQ(kinetica::NoteName(23).CStr(), "B-1");
    EXPECT_STREQ(kinetica::NoteName(0).CStr(), "C-2");
    EXPECT_TRUE(kinetica::MatchesPattern(KnString("Volume*"), KnString("volume level")));
    EXPECT_FALSE(kinetica::MatchesPattern(KnString("Volume"), KnString("volumes")));
    EXPECT_TRUE(kinetica::MatchesPattern(KnString("Volume"), KnString("VOLUME")));
    EXPECT_FALSE(kinetica::MatchesPattern(KnString("*"), KnString("x")));
}

TEST(TextUtils, NearIsAbsoluteOrRelativeToTheReference)
{
    EXPECT_TRUE(kinetica::Near(1000, 1200, 0));
    EXPECT_FALSE(kinetica::Near(1000, 1400, 2048));
    EXPECT_TRUE(kinetica::Near(1000, 1400, 8192));
    EXPECT_TRUE(kinetica::Near(1000, 1255, 100));
}

TEST(TextUtils, StringListSplitsLinesAndLooksUpKeyedPatterns)
{
    kinetica::KnStringList list;
    list.SetText(KnString("one\r\ntwo\n\n/* note */three\n"), false);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_STREQ(list.At(0).CStr(), "one");
    EXPECT_STREQ(list.At(2).CStr(), "three");
    EXPECT_TRUE(list.At(3).IsEmpty());
    list.SetText(KnString("a\n\nb"), true);
    EXPECT_EQ(list.Count(), 3);
    list.SetText(KnString(""), true);
    EXPECT_EQ(list.Count(), 0);

    kinetica::KnStringList table;
    table.Add(KnString("VSTI:KONT:kontakt:kplayer"));
    table.Add(KnString("MIDI:GMID:general midi"));
    EXPECT_EQ(table.KeyedLookup(KnString("my kplayer 5"), 0), 0x4B4F4E54u);
    EXPECT_EQ(table.KeyedLookup(KnString("general midi"), 0x4D494449u), 0x474D4944u);
    EXPECT_EQ(table.KeyedLookup(KnString("general midi"), 0x56535449u), 0u);
}

TEST(TextUtils, UniqueNamesGetTheSuffixThenANumber)
{
    kinetica::KnStringList names;
    names.Add(KnString("Strings"));
    names.Add(KnString("Strings 2"));
    KnString name("Strings");
    names.MakeUniqueName(name, nullptr, -1);
    EXPECT_STREQ(name.CStr(), "Strings 1");
    KnString fresh("Brass");
    names.MakeUniqueName(fresh, nullptr, -1);
    EXPECT_STREQ(fresh.CStr(), "Brass");
    KnString copy("Strings");
    names.MakeUniqueName(copy, " copy", -1);
    EXPECT_STREQ(copy.CStr(), "Strings copy");
    KnString self("Strings");
    names.MakeUniqueName(self, nullptr, 0);
    EXPECT_STREQ(self.CStr(), "Strings");
}

}  // namespace test_text_utils
