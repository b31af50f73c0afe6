/*
 * Checks how score texts and custom lines are recognised as musical terms, and how playback
 * commands are stored as hidden text expressions. The matching tests pass a text or shape number
 * by reference and look at both the verdict and what the call left in the argument. The command
 * tests run against a fake host that keeps records by tag and key, while the model keeps a cache
 * of definitions already known. Emptying that cache but keeping the host's records imitates a
 * later run on the same document.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "kinetica/fake_sx_host.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/model/event_lists.h"
#include "kinetica/model/event_queries.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/performance_writer.h"
#include "kinetica/passes/terms.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/settings/preference_sets.h"
#include "model_building.h"

namespace test_terms {

using kinetica::KnString;
using kinetica::Tag4;

constexpr uint32_t kTextExpressionTag = Tag4('S', 'O', 'D', 'T');
constexpr uint32_t kPlaybackDataTag = Tag4('o', 't', 'P', 'D');
constexpr uint32_t kScoreExpressionTag = Tag4('S', 'O', 'D', 'Y');
constexpr uint32_t kTempoTag = Tag4('o', 't', 'A', 'C');

// Copying the bytes avoids an unaligned read, since the offset may be any byte. The result is
// signed, so flag words such as 0x8000 are cast to uint16_t before they are compared.
int16_t Word(const std::vector<uint8_t>& bytes, size_t offset)
{
    int16_t w = 0;
    std::memcpy(&w, bytes.data() + offset, 2);
    return w;
}

int32_t CountRecords(uint32_t tag)
{
    int32_t n = 0;
    for (const auto& [key, bytes] : fake_sx_host::Get().records) {
        if (key.first == tag)
            ++n;
    }
    return n;
}

struct MatchCase {
    const char* text;
    int16_t category;
    uint32_t options;
    bool matches;
    // After a match with the right options this is the intensity word alone; in the cases without
    // a match it is the text as it was.
    const char* after;  // the caller's text after the call
};

class TermMatching : public ::testing::TestWithParam<MatchCase> {};

// The call rewrites its argument, so each case works on its own KnString and the literal stays
// untouched.
TEST_P(TermMatching, NormalisesByOptionsAndReportsIntensity)
{
    const MatchCase& c = GetParam();
    KnString text(c.text);
    EXPECT_EQ(kinetica::MatchTerm(text, c.category, c.options), c.matches) << c.text;
    EXPECT_STREQ(text.CStr(), c.after) << c.text;
}

// The options decide what is left behind: "molto rit." becomes "molto" under 0x17C000 but stays
// whole under 0x38000. The intensity may come before or after the term, and of "molto e poco" the
// poco is kept. Under 0x10004000 the case of the letters counts, so "sfz" matches and "SFZ" does
// not.
INSTANTIATE_TEST_SUITE_P(
    Dictionary, TermMatching,
    ::testing::Values(MatchCase{"molto rit.", 2, 0x17C000, true, "molto"},
                      MatchCase{"molto rit.", 2, 0x38000, true, "molto rit."},
                      MatchCase{"poco a poco cresc.", 3, 0x17C000, true, "poco a poco cresc."},
                      MatchCase{"cresc. molto", 3, 0x17C000, true, "molto"},
                      MatchCase{"molto e poco rit", 2, 0x17C000 & ~0x4000u, true, "poco"},
                      MatchCase{"a tempo", 24, 0x3C000, true, "a tempo"},
                      MatchCase{"tempo primo", 24, 0x3C000, false, "tempo primo"},
                      MatchCase{"U", 9, 0x1003C000, true, "U"}, MatchCase{"u", 9, 0x1003C000, true, "u"},
                      MatchCase{"Uu", 9, 0x1003C000, false, "Uu"},
                      MatchCase{"sfz", 6, 0x10004000, true, "sfz"},
                      MatchCase{"SFZ", 6, 0x10004000, false, "SFZ"},
                      MatchCase{"\xA7", 6, 0x10004000, true, "\xA7"},
                      MatchCase{"dolce", 3, 0x17C000, false, "dolce"},
                      MatchCase{"pizz.", 36, 0x7C000, true, "pizz."}));

struct TurnCase {
    const char* text;
    bool passes;
};

class TurnSignTest : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnSignTest, AcceptsATurnWithItsAccidentalsOnly)
{
    KnString text(GetParam().text);
    EXPECT_EQ(kinetica::MatchTerm(text, kinetica::kTermTurnSymbols, 0x10808000), GetParam().passes)
        << GetParam().text;
}

// One turn sign may have a single accidental on either side, with spaces ignored, so "n T b"
// passes. "TT" and "Td" hold two turn signs, "nTbb" has two accidentals after the turn, and an
// empty text has no turn at all.
INSTANTIATE_TEST_SUITE_P(Turns, TurnSignTest,
                         ::testing::Values(TurnCase{"T", true}, TurnCase{"g", true}, TurnCase{"#T", true},
                                           TurnCase{"Tb", true}, TurnCase{"n T b", true},
                                           TurnCase{"TT", false}, TurnCase{"Td", false},
                                           TurnCase{"TTb", false}, TurnCase{"x", false},
                                           TurnCase{"nTbb", false}, TurnCase{"", false}));

TEST(TermDictionary, HoldsAllCategoriesWithEscapesDecoded)
{
    EXPECT_STREQ(kinetica::TermWord(1, 1).CStr(), "acc");
    EXPECT_STREQ(kinetica::TermWord(6, 3).CStr(), "\xA7");
    // The literal is split because a hex escape takes every hex digit that follows, and the letter
    // f would be read as part of the number.
    EXPECT_STREQ(kinetica::TermWord(6, 7).CStr(), "\x8E" "f");
    EXPECT_STREQ(kinetica::TermWord(17, 5).CStr(), "\xD3\xD9");
    EXPECT_STREQ(kinetica::TermWord(27, 1).CStr(), "pocoapoco");
    EXPECT_STREQ(kinetica::TermWord(47, 7).CStr(), "bowed");
    // Categories run from 1 to 47 and words count from 1. Asking past either end, or for category
    // 0, gives an empty string, so a caller can walk a category until the first empty word.
    EXPECT_TRUE(kinetica::TermWord(47, 8).IsEmpty());
    EXPECT_TRUE(kinetica::TermWord(48, 1).IsEmpty());
    EXPECT_TRUE(kinetica::TermWord(0, 1).IsEmpty());
}

TEST(MusicFontClasses, SortTurnsAndAccidentals)
{
    for (char c : std::string("Tdg"))
        EXPECT_TRUE(kinetica::IsTurnSymbolChar(c)) << c;
    // Characters above 0x7F are negative where char is signed, so the classification must not use
    // them directly as an index.
    EXPECT_TRUE(kinetica::IsNaturalChar('\xD2'));
    EXPECT_TRUE(kinetica::IsSharpChar('['));
    EXPECT_TRUE(kinetica::IsFlatChar('{'));
    EXPECT_TRUE(kinetica::IsDoubleSharpChar('\xDC'));
    EXPECT_TRUE(kinetica::IsDoubleFlatChar('\xBA'));
    EXPECT_TRUE(kinetica::IsAccidentalSymbol('\x81'));
    EXPECT_FALSE(kinetica::IsAccidentalSymbol('T'));
    EXPECT_FALSE(kinetica::IsTurnSymbolChar('#'));
}

// A custom line's record: its words at the byte offsets given, and the
// number of its text at 28.
void PutShape(int16_t number, std::vector<std::pair<int32_t, int16_t>> words, const std::string& text)
{
    std::vector<uint8_t> record(72, 0);
    for (const auto& [offset, word] : words)
        std::memcpy(record.data() + offset, &word, 2);
    // The text number differs from the shape number, so a lookup that confused the two would find
    // nothing. It is written after the caller's words and would replace one given for offset 28.
    const int16_t textNumber = int16_t(number + 100);
    std::memcpy(record.data() + 28, &textNumber, 2);
    fake_sx_host::PutRecord(Tag4('O', 6, 'l', 's'), fake_sx_host::OtherKey(number, 0), record);
    // Without a text the record still names a text number, but nothing is stored under it.
    if (!text.empty()) {
        fake_sx_host::PutRecord(Tag4('t', 'x', 's', 's'), fake_sx_host::OtherKey(textNumber, 0),
                                std::vector<uint8_t>(text.begin(), text.end()));
    }
}

// The shape number is both input and output: a match replaces it with the intensity, -2 for
// "poco", and a failed match leaves it at 3. It has to be set again before each call for that
// reason.
TEST(ShapeTerms, ATextLineReportsItsIntensityInTheShapeNumber)
{
    fake_sx_host::Reset(1, 2);
    PutShape(3, {}, "poco rit.");
    int16_t shape = 3;
    EXPECT_TRUE(kinetica::ShapeTextMatchesTerm(&shape, kinetica::kTermRitardando, 0x17C000));
    EXPECT_EQ(shape, -2);
    shape = 3;
    EXPECT_FALSE(kinetica::ShapeTextMatchesTerm(&shape, kinetica::kTermCrescendo, 0x17C000));
    EXPECT_EQ(shape, 3);
    shape = 9;
    EXPECT_FALSE(kinetica::ShapeTextMatchesTerm(&shape, kinetica::kTermRitardando, 0x17C000)) << "no record";
}

// Shapes 2 and 3 differ only in the word at byte 2, where 126 passes the record test and 125 does
// not. Shape 4 counts as a pedal line by its words at 14, 16 and 18, but only when the pedal
// category is asked for.
TEST(ShapeTerms, TheRecordTestAndPedalLinesNeedNoText)
{
    fake_sx_host::Reset(1, 2);
    PutShape(1, {{0, 0}, {2, 4}}, "");
    PutShape(2, {{0, 2}, {2, 126}}, "");
    PutShape(3, {{0, 2}, {2, 125}}, "");
    PutShape(4, {{14, 2}, {16, 3}, {18, 1}}, "");
    PutShape(5, {{14, 0}, {16, 2}, {22, 0}}, "");
    const struct {
        int16_t shape;
        int16_t category;
        uint32_t options;
        bool matches;
    } cases[] = {{1, 3, kinetica::kTermShapeRecord, true}, {2, 3, kinetica::kTermShapeRecord, true},
                 {3, 3, kinetica::kTermShapeRecord, false}, {4, kinetica::kTermPedalDown, 0x3C000, true},
                 {4, 3, 0x3C000, false}, {5, kinetica::kTermPedalDown, 0x3C000, false}};
    for (const auto& c : cases) {
        // The call may write to the number, so it gets a copy and the constant table stays as it
        // is.
        int16_t shape = c.shape;
        EXPECT_EQ(kinetica::ShapeTextMatchesTerm(&shape, c.category, c.options), c.matches) << c.shape;
    }
}

// The definition cache belongs to the shared model and outlives a test. It is emptied before and
// after each one, because its entries name records in a host store that Reset has replaced.
class CommandExpressions : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake_sx_host::Reset(2, 4);
        kinetica::Model().ResetDefinitionCache();
    }
    void TearDown() override { kinetica::Model().ResetDefinitionCache(); }

    // Counts how often text expressions were read from the host, which shows whether a request was
    // answered from the cache.
    static int32_t DefinitionLoads()
    {
        int32_t n = 0;
        for (uint32_t tag : fake_sx_host::Get().loadTags)
            n += tag == kTextExpressionTag;
        return n;
    }
};

TEST_F(CommandExpressions, MakesAHiddenDefinitionWithItsText)
{
    const uint16_t number = kinetica::MakeCommandExpression(kinetica::kCommandTempo, 96, 1024, 3, false);
    ASSERT_NE(number, kinetica::kNoDefinition);
    const std::vector<uint8_t> record =
        fake_sx_host::GetRecord(kTextExpressionTag, fake_sx_host::OtherKey(int16_t(number), 0));
    const std::string text = "KN: tempo=96";
    // The text begins at byte 34 and ends with a null, so the record is 35 bytes longer than the
    // text: 12 characters make 47 bytes. The null is also what lets the next check read the text
    // as a C string.
    ASSERT_EQ(record.size(), text.size() + 35);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data()) + 34), text);
    // The arguments are stored in order from byte 4: the value 96, then 1024, then the pass 3.
    EXPECT_EQ(Word(record, 4), 96);
    EXPECT_EQ(Word(record, 6), 1024);
    EXPECT_EQ(Word(record, 8), 3);
    EXPECT_EQ(uint16_t(Word(record, 10)), 1 | 0x1100);
    EXPECT_EQ(Word(record, 12), 3);
    EXPECT_EQ(Word(record, 24), 3);
}

TEST_F(CommandExpressions, AskedTwiceInARunSearchesTheDocumentOnce)
{
    const uint16_t first = kinetica::MakeCommandExpression(kinetica::kCommandVelocity, 80, 0, 1, false);
    const int32_t loads = DefinitionLoads();
    const uint16_t second = kinetica::MakeCommandExpression(kinetica::kCommandVelocity, 80, 0, 1, false);
    EXPECT_EQ(first, second);
    EXPECT_EQ(DefinitionLoads(), loads);
    EXPECT_EQ(fake_sx_host::CountLog("create"), 1);
    EXPECT_EQ(CountRecords(kTextExpressionTag), 1);
}

// With the cache emptied the definitions can only be found by searching the host's records. Two
// kinds are made, so the search must tell them apart, and the record count shows that no
// duplicates were added.
TEST_F(CommandExpressions, ALaterRunFindsTheDefinitionAnEarlierRunMade)
{
    const uint16_t made = kinetica::MakeCommandExpression(kinetica::kCommandTempo, 120, 512, 2, false);
    const uint16_t channel = kinetica::MakeCommandExpression(kinetica::kCommandChannel, 4, 0, 1, false);
    kinetica::Model().ResetDefinitionCache();
    EXPECT_EQ(kinetica::MakeCommandExpression(kinetica::kCommandTempo, 120, 512, 2, false), made);
    EXPECT_EQ(kinetica::MakeCommandExpression(kinetica::kCommandChannel, 4, 0, 1, false), channel);
    EXPECT_EQ(CountRecords(kTextExpressionTag), 2);
    // Another pass or value is another definition.
    EXPECT_NE(kinetica::MakeCommandExpression(kinetica::kCommandTempo, 120, 512, 3, false), made);
    EXPECT_NE(kinetica::MakeCommandExpression(kinetica::kCommandTempo, 121, 512, 2, false), made);
}

TEST_F(CommandExpressions, ADefinitionTheUserMadeIsNotTaken)
{
    // Same text and values, but without the mark of the library's own.
    std::vector<uint8_t> record(35 + 12, 0);
    // The last word, at byte 10, is 1, whereas a definition the library makes has 1 | 0x1100
    // there. That is the only word in which the two are meant to differ.
    const int16_t words[] = {0, 0, 120, 512, 2, 1};
    std::memcpy(record.data(), words, sizeof words);
    std::memcpy(record.data() + 34, "KN: tempo=120", 13);
    fake_sx_host::PutRecord(kTextExpressionTag, fake_sx_host::OtherKey(5, 0), record);
    EXPECT_NE(kinetica::MakeCommandExpression(kinetica::kCommandTempo, 120, 512, 2, false), 5);
}

// Both forms share the value 36, so they differ in their playback data and text: status 128,
// MIDI's note off, against 144, its note on, and ":off" at the end of the text.
TEST_F(CommandExpressions, AKeySwitchOffFormStoresStatus128)
{
    const uint16_t on = kinetica::MakeCommandExpression(kinetica::kCommandKeySwitch, 36, 0, 1, false);
    const uint16_t off = kinetica::MakeCommandExpression(kinetica::kCommandKeySwitch, 36, 0, 1, true);
    ASSERT_NE(off, kinetica::kNoDefinition);
    EXPECT_NE(on, off);
    const std::vector<uint8_t> data = fake_sx_host::GetRecord(kPlaybackDataTag, fake_sx_host::OtherKey(int16_t(off), 0));
    ASSERT_EQ(data.size(), 12u);
    EXPECT_EQ(data[0], 3);
    EXPECT_EQ(data[1], 128);
    EXPECT_EQ(data[2], 36);
    EXPECT_EQ(data[3], 64);
    EXPECT_EQ(fake_sx_host::GetRecord(kPlaybackDataTag, fake_sx_host::OtherKey(int16_t(on), 0))[1], 144);
    const std::vector<uint8_t> text = fake_sx_host::GetRecord(kTextExpressionTag, fake_sx_host::OtherKey(int16_t(off), 0));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.data()) + 34), "KN: KS=36:off");
    // The off form is cached under 1036, the key 36 with 1000 added, so it cannot be taken for the
    // on form.
    EXPECT_GE(kinetica::FindDefinition(int16_t('W'), 1036, 0), 0);
    // A later run tells the two apart by their texts.
    kinetica::Model().ResetDefinitionCache();
    EXPECT_EQ(kinetica::MakeCommandExpression(kinetica::kCommandKeySwitch, 36, 0, 1, true), off);
}

TEST_F(CommandExpressions, AHostThatCannotCreateGivesNoDefinition)
{
    fake_sx_host::Get().failingSaves.push_back(kTextExpressionTag);
    EXPECT_EQ(kinetica::MakeCommandExpression(kinetica::kCommandSwing, 0, 0, 1, false), kinetica::kNoDefinition);
    // A failed creation must leave nothing in the cache, or the next request would be given a
    // definition that does not exist.
    EXPECT_EQ(kinetica::Model().definitions.count, 0);
}

TEST_F(CommandExpressions, TheWriterPlacesATextTempoInsteadOfATempoRecord)
{
    model_building::ModelBuilder builder(1, 2);
    kinetica::RunSet() = kinetica::PrefSet{};
    kinetica::InterpretationModel& model = kinetica::Model();
    model.ResetDefinitionCache();
    // The last argument chooses how a point is written: 0 makes a tempo record, 4 makes a text
    // expression with 4 as its pass, and -1 writes nothing. Both other points lie in measure 2, so
    // that measure must have no tempo record at all.
    kinetica::AddTempoPoint(model, 1, 0, 100, 0, 0);
    kinetica::AddTempoPoint(model, 2, 512, 80, 0, 4);
    kinetica::AddTempoPoint(model, 2, 1024, 70, 0, -1);
    ASSERT_TRUE(kinetica::WritePerformanceData());
    EXPECT_TRUE(fake_sx_host::HasRecord(kTempoTag, fake_sx_host::OtherKey(1, 0)));
    EXPECT_FALSE(fake_sx_host::HasRecord(kTempoTag, fake_sx_host::OtherKey(2, 0)));
    const std::vector<uint8_t> placed = fake_sx_host::GetRecord(kScoreExpressionTag, fake_sx_host::OtherKey(2, 0));
    ASSERT_EQ(placed.size(), 24u);
    // The first word of the placed expression is the number of its definition, which leads from
    // the score position to the text.
    const std::vector<uint8_t> definition =
        fake_sx_host::GetRecord(kTextExpressionTag, fake_sx_host::OtherKey(Word(placed, 0), 0));
    ASSERT_GT(definition.size(), 34u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(definition.data()) + 34), "KN: tempo=80");
    EXPECT_EQ(Word(definition, 8), 4);
    EXPECT_EQ(Word(placed, 2), 512);
    EXPECT_EQ(Word(placed, 6), 20);
    EXPECT_EQ(uint16_t(Word(placed, 10)), 0x8000);
    // The negative parameter wrote nothing at all.
    EXPECT_EQ(CountRecords(kScoreExpressionTag), 1);
}

}  // namespace test_terms
