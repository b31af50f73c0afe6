/*
 * Checks how a staff's name, notation style, staff flags, transposition and group are turned into
 * the instrument word and flags that playback uses. The first tests try the name dictionary alone;
 * the others describe staves in the fake host and build either one record or the whole table.
 * BuildStaffPlaybackAttributes judges a staff by itself, while BuildStaffAttributeTable also looks
 * at braces, brackets and neighbours. The dictionary is loaded before any of them classifies a
 * name.
 */
#include <gtest/gtest.h>

#include <string>

#include "kinetica/fake_sx_host.h"
#include "kinetica/settings/instrument_names.h"
#include "kinetica/settings/staff_playback_attributes.h"

namespace test_staff_attributes {

using namespace kinetica;

// Unpacks a four-character code, highest byte first, so 0x566C696E reads "Vlin". Zero bytes are
// skipped, which turns the code 0 of an unknown name into empty text.
std::string CodeText(uint32_t code)
{
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (code >> shift & 0xFF)
            s += char(code >> shift & 0xFF);
    }
    return s;
}

TEST(InstrumentNames, TheDictionaryHasAllItsEntriesFromTheStrings)
{
    LoadInstrumentNames();
    EXPECT_EQ(InstrumentNames().Count(), 40);
}

// Names are given as the lookup expects them, in lower case and without spaces. A word may stand
// anywhere in a name, so the order of entries decides: "doublebass" also holds "bass" but must
// come out as "Cbas".
TEST(InstrumentNames, TheFirstEntryInOrderWithAWordInTheNameWins)
{
    struct Case {
        const char* name;
        const char* code;
    };
    const Case cases[] = {
        {"bassclarinet", "BCla"}, {"basclarinet", "Clar"},  {"contrabassoon", "CBsn"}, {"violoncello", "Vclo"},
        {"altosax", "Saxo"},      {"solotrumpet", "Trpt"},  {"accordion", "Accd"},     {"akkordeon", "Accd"},
        {"frenchhorn", "Horn"},   {"corno1", "Horn"},       {"pedal", "Orgn"},         {"continuo", "Hrpd"},
        {"doublebass", "Cbas"},   {"bass", "Bass"},         {"violin2", "Vlin"},       {"viola", "Vla_"},
        {"timpani", "Timp"},      {"tenor", "Tnor"},        {"kazoo", ""},             {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CodeText(InstrumentCodeOfName(c.name)), c.code) << c.name;
}

TEST(InstrumentNames, SoloWordsMarkASoloPart)
{
    EXPECT_TRUE(NameHoldsSoloWord("solotrumpet"));
    EXPECT_TRUE(NameHoldsSoloWord("violinconcertante"));
    EXPECT_FALSE(NameHoldsSoloWord("trumpet"));
    EXPECT_FALSE(NameHoldsSoloWord(""));
}

// "accordion" contains "cor", a word of the horn entry. If the horn were tried first, every
// accordion would become a horn, so the accordion entry is moved to the front whatever its place
// in the text.
TEST(InstrumentNames, AnAccordionAfterTheHornIsStillTriedFirst)
{
    // Entries are separated by bars and their words by colons. The "<33>" stands for the character
    // with that number, the exclamation mark.
    const KnStringList list = InstrumentNamesFromText("iNam:Horn:horn:cor|iNam:Pian:piano|iNam:Accd:accordion<33>");
    ASSERT_EQ(list.Count(), 3);
    EXPECT_STREQ(list.At(0).CStr(), "iNam:Accd:accordion!");
    EXPECT_EQ(CodeText(list.KeyedLookup("accordion!", kInstrumentWords)), "Accd");
    EXPECT_EQ(CodeText(list.KeyedLookup("cor", kInstrumentWords)), "Horn");
}

// Loads the dictionary for each test, since staff names in the host cannot be classified without
// it.
class StaffAttributes : public ::testing::Test {
protected:
    void SetUp() override { LoadInstrumentNames(); }

    // Covers the slots from 1 to the given one, within a single measure.
    static stvabi::STVREGION Region(int16_t slots)
    {
        stvabi::STVREGION region{};
        region.start = stvabi::MusicPoint{0, 1, 1, 0};
        region.end = stvabi::MusicPoint{0, slots, 1, 0};
        return region;
    }
};

constexpr uint16_t kTablature = 0x200;
constexpr uint16_t kPercussion = 0x2000;
// Transposition words: diatonic steps in the low byte.
constexpr uint16_t Steps(int8_t steps)
{
    // The step count goes through uint8_t so that a negative one fills only the low byte:
    // Steps(-5) is 0x20FB and Steps(7) is 0x2007.
    return uint16_t(0x2000 | uint8_t(steps));
}

TEST_F(StaffAttributes, NameStyleAndTranspositionClassifyAStaff)
{
    struct Case {
        const char* name;
        int16_t style;
        uint16_t flags;
        uint16_t transposition;
        uint32_t bits;
    };
    // Style, staff flags and transposition settle what a name leaves open. "Bass" is 0x2014A by
    // itself, 0x201E on a tablature staff and 0x115D with style 3 and seven steps. A percussion
    // flag even outweighs a clear name, as the "Flute" rows show. Without a name the same
    // properties have to suffice, and when they say nothing the word stays 0.
    const Case cases[] = {
        {"Alto Sax", 0, 0, Steps(-5), 0x0709},
        {"Alto", 1, 0, 0, 0x115B},
        {"Alto", 0, 0, 0, 0x20148},
        {"Soprano", 0, 0, Steps(1), 0x0709},
        {"Soprano", 0, 0, 0, 0x20147},
        {"Bass", 0, kTablature, 0, 0x201E},
        {"Bass", 3, 0, Steps(7), 0x115D},
        {"Bass", 0, 0, 0, 0x2014A},
        {"Flute", 0, kPercussion, 0, 0x803C},
        {"Flute", 4, 0, 0, 0x803C},
        {"", 0, 0, Steps(-7), 0x10000},
        {"", 1, 0, 0, 0x115B},
        {"", 12, 0, 0, 0x803C},
        {"", 0, kTablature, 0, 0x201E},
        {"", 0, 0, Steps(7), 0x201E},
        {"", 3, 0, Steps(7), 0},
        {"", 0, 0, Steps(-2), 0x0D00},
        {"", 0, 0, 0, 0},
        // Bits 6-11 as a signed six-bit number: -1 step.
        {"", 0, 0, uint16_t(0x3F << 6), 0x0D00},
        {"Piano", 0, 0, 0, 0x4064},
    };
    for (const Case& c : cases) {
        // The host is reset for every row, so no property of the previous staff can affect the
        // next.
        fake_sx_host::Reset(1, 1);
        fake_sx_host::SetStaff(1, c.name, c.style, c.flags, c.transposition);
        StaffPlaybackAttributes record;
        BuildStaffPlaybackAttributes(record, 1, Region(1));
        EXPECT_EQ(record.instrumentBits, c.bits) << c.name << " " << c.style << " " << c.transposition;
    }
}

TEST_F(StaffAttributes, ARecordCarriesItsNamesSlotChannelAndSoloMark)
{
    fake_sx_host::Reset(2, 1);
    fake_sx_host::SetStaff(2, "Solo Violin", 0, 0, 0);
    fake_sx_host::SetStaffChannel(2, 5);
    fake_sx_host::Get().frameHolders[{1, 2}] = {3, 0, 0, 0};
    StaffPlaybackAttributes record;
    BuildStaffPlaybackAttributes(record, 2, Region(2));
    EXPECT_EQ(record.instrumentBits, 0x115Au);
    EXPECT_TRUE(record.HasSoloName());
    // The stored name has lost its capitals and its space, the form in which the dictionary is
    // searched.
    EXPECT_STREQ(record.staffName.CStr(), "soloviolin");
    EXPECT_EQ(record.staffNumber, 2);
    EXPECT_EQ(record.slot, 2);
    // A staff outside any brace is its own brace, so the first staff is its own slot.
    EXPECT_EQ(record.braceFirst, 2);
    EXPECT_EQ(record.channel, 5);
    EXPECT_TRUE(record.IsString());
    EXPECT_TRUE(record.IsSustaining());
    // The channel record's playback entries are all unused.
    EXPECT_TRUE(record.HasNoPlaybackEntry());
    // A staff without a playback record is not silenced.
    fake_sx_host::Reset(1, 1);
    // The same record is filled again on purpose: the value true from the staff before must not
    // survive a new build.
    BuildStaffPlaybackAttributes(record, 1, Region(1));
    EXPECT_FALSE(record.HasNoPlaybackEntry());
}

TEST_F(StaffAttributes, AGroupNameStandsInForAMissingStaffName)
{
    fake_sx_host::Reset(2, 1);
    fake_sx_host::SetStaff(1, "", 0, 0, 0);
    fake_sx_host::SetStaff(2, "", 0, 0, 0);
    // The arguments after the group's number are its first and last staff, its kind and its name.
    // Kind 1 is a bracket and kind 3 a brace, as the flags in the tests below show.
    fake_sx_host::AddStaffGroup(1, 1, 2, 1, "Trumpets");
    StaffPlaybackAttributes record;
    BuildStaffPlaybackAttributes(record, 2, Region(2));
    EXPECT_EQ(record.instrumentBits, 0x0B15u);
    EXPECT_TRUE(record.IsTrumpet());
    EXPECT_TRUE(record.IsBrass());
}

TEST_F(StaffAttributes, AnOrganBraceWithAnUngroupedPedalStaffGivesThreeOrgans)
{
    fake_sx_host::Reset(3, 1);
    // The brace carries the name.
    fake_sx_host::SetStaff(1, "", 0, 0, 0);
    fake_sx_host::SetStaff(2, "", 0, 0, 0);
    fake_sx_host::SetStaff(3, "", 3, 0, 0);
    // The brace covers only staves 1 and 2. Staff 3 is unnamed and has style 3, and the table
    // builder draws it in as the pedal: all three become organs with a brace running from 1 to 3.
    fake_sx_host::AddStaffGroup(1, 1, 2, 3, "Organ");
    StaffAttributeTable table;
    BuildStaffAttributeTable(table, Region(3));
    ASSERT_EQ(table.Count(), 3);
    for (int16_t s = 1; s <= 3; ++s) {
        EXPECT_TRUE(table.At(s).IsOrgan()) << s;
        EXPECT_TRUE(table.At(s).IsKeyboardLike()) << s;
        EXPECT_EQ(table.At(s).braceFirst, 1) << s;
        EXPECT_EQ(table.At(s).braceLast, 3) << s;
        EXPECT_EQ(table.At(s).unitNumber, 1) << s;
    }
    EXPECT_TRUE(table.At(1).IsBraceFirst());
    EXPECT_TRUE(table.At(3).IsBraceLast());
    // A brace counts as one unit, so three staves give a single unit number.
    EXPECT_EQ(table.unitCount, 1);
}

TEST_F(StaffAttributes, UnclassifiedStavesOfABraceBecomePianosWithOnlyTheKeyboardFlag)
{
    fake_sx_host::Reset(4, 1);
    fake_sx_host::SetStaff(1, "", 0, 0, 0);
    fake_sx_host::SetStaff(2, "Strings", 0, 0, 0);
    fake_sx_host::SetStaff(3, "Solo", 0, 0, 0);
    fake_sx_host::SetStaff(4, "Flute", 0, 0, 0);
    fake_sx_host::AddStaffGroup(1, 1, 2, 3, "");
    StaffAttributeTable table;
    BuildStaffAttributeTable(table, Region(4));
    for (int16_t s = 1; s <= 2; ++s) {
        // The brace makes both staves 0x4050, different from the 0x4064 of a staff named "Piano".
        // The name "Strings" on staff 2 does not prevent it.
        EXPECT_EQ(table.At(s).instrumentBits, 0x4050u) << s;
        EXPECT_EQ(table.At(s).attributeFlags & ~(kStaffBraceFirst | kStaffBraceLast | kStaffNotLastOfGroup),
                  kStaffKeyboardLike)
            << s;
    }
    EXPECT_EQ(table.At(1).attributeFlags, kStaffKeyboardLike | kStaffBraceFirst | kStaffNotLastOfGroup);
    EXPECT_EQ(table.At(2).attributeFlags, kStaffKeyboardLike | kStaffBraceLast);
    // A staff built alone keeps the word 0 when nothing matches; in the table it is given
    // kInstrumentSustaining instead.
    EXPECT_EQ(table.At(3).instrumentBits, kInstrumentSustaining) << "matched nothing";
    EXPECT_TRUE(table.At(3).IsPlainSustaining());
    // The braced pair is unit 1, staff 3 is unit 2 and the flute is unit 3.
    EXPECT_EQ(table.unitCount, 3);
    EXPECT_EQ(table.At(4).unitNumber, 3);
}

TEST_F(StaffAttributes, ABraceMarkingEndsAtTheFirstOtherInstrument)
{
    fake_sx_host::Reset(3, 1);
    fake_sx_host::SetStaff(1, "Piano", 0, 0, 0);
    fake_sx_host::SetStaff(2, "Violin", 0, 0, 0);
    fake_sx_host::SetStaff(3, "", 0, 0, 0);
    fake_sx_host::AddStaffGroup(1, 1, 3, 3, "");
    StaffAttributeTable table;
    BuildStaffAttributeTable(table, Region(3));
    EXPECT_TRUE(table.At(1).IsPiano());
    EXPECT_EQ(table.At(1).braceLast, 3);
    // The violin breaks the brace: it gets no flags and remains a brace of its own. Staff 3 lies
    // beyond the break, so it does not become a piano although the brace reaches it.
    EXPECT_EQ(table.At(2).attributeFlags, 0);
    EXPECT_EQ(table.At(2).braceLast, 2);
    EXPECT_EQ(table.At(3).instrumentBits, kInstrumentSustaining);
}

TEST_F(StaffAttributes, AnUnnamedBracketMemberTakesItsNeighboursFamily)
{
    struct Case {
        const char* next;
        uint32_t bits;
    };
    // The unnamed staff takes the family but not the instrument: a violin is 0x115A, and its
    // neighbour gets 0x1100. With two unnamed staves only the 0x0100 shared by all these families
    // is left.
    const Case cases[] = {{"Violin", 0x1100}, {"Oboe", 0x0500}, {"Horn", 0x0900}, {"Tenor", 0x20100}, {"", 0x0100}};
    for (const Case& c : cases) {
        fake_sx_host::Reset(2, 1);
        fake_sx_host::SetStaff(1, "", 0, 0, 0);
        fake_sx_host::SetStaff(2, c.next, 0, 0, 0);
        fake_sx_host::AddStaffGroup(1, 1, 2, 1, "");
        StaffAttributeTable table;
        BuildStaffAttributeTable(table, Region(2));
        EXPECT_EQ(table.At(1).instrumentBits, c.bits) << c.next;
        EXPECT_EQ(table.At(1).attributeFlags, kStaffInBracket | kStaffNotLastOfGroup) << c.next;
        EXPECT_EQ(table.At(2).attributeFlags & kStaffNotLastOfGroup, 0) << c.next;
        EXPECT_EQ(table.At(1).groupLast, 2) << c.next;
        // Unlike a brace, a bracket does not merge its staves into one unit.
        EXPECT_EQ(table.unitCount, 2) << c.next;
    }
}

TEST_F(StaffAttributes, PredicatesReadTheClassWord)
{
    StaffPlaybackAttributes r;
    // The word combines an instrument number in its low bits with class bits above them: 0x104054
    // splits into the number 0x54 and the class 0x104000.
    r.instrumentBits = 0x0B15;
    EXPECT_TRUE(r.IsTrumpet() && r.IsBrass() && r.IsWind() && r.IsSustaining());
    EXPECT_FALSE(r.IsPlainWind() || r.IsPlainSustaining());
    r.instrumentBits = 0x0041;
    EXPECT_TRUE(r.IsTimpani() && r.IsDrums() && r.IsAnyPercussion());
    r.instrumentBits = 0x10033;
    EXPECT_TRUE(r.IsMallets() && r.IsAnyPercussion() && !r.IsDrums());
    r.instrumentBits = 0x204052;
    EXPECT_TRUE(r.IsHarpsichord());
    r.instrumentBits = 0x104054;
    EXPECT_TRUE(r.IsOrgan() && r.IsOrganFamily());
    EXPECT_EQ(r.InstrumentNumber(), 0x54);
    EXPECT_EQ(r.ClassBits(), 0x104000u);
    // Adding a flag must keep those already set, so both marks are expected after the second call.
    r.AddAttributeFlags(kStaffSectionLeader);
    r.AddAttributeFlags(kStaffSolo);
    EXPECT_TRUE(r.HasFlag1() && r.HasSoloName());
}

// Staff numbers are 16 bits: 32767 is the last staff a score can have. A
// brace ending on it is read and the table is built to its end.
TEST_F(StaffAttributes, ABraceOnTheLastStavesAScoreCanHaveIsRead)
{
    constexpr int16_t kLast = 0x7FFF;
    fake_sx_host::Reset(kLast, 1);
    fake_sx_host::AddStaffGroup(1, int16_t(kLast - 1), kLast, 3, "");
    StaffAttributeTable table;
    BuildStaffAttributeTable(table, Region(kLast));
    ASSERT_EQ(table.Count(), kLast);
    EXPECT_EQ(table.At(int16_t(kLast - 1)).attributeFlags,
              kStaffKeyboardLike | kStaffBraceFirst | kStaffNotLastOfGroup);
    EXPECT_EQ(table.At(kLast).attributeFlags, kStaffKeyboardLike | kStaffBraceLast);
    EXPECT_EQ(table.At(kLast).instrumentBits, 0x4050u);
    // The 32765 staves before the brace are a unit each and the brace adds one more, which makes
    // 32766.
    EXPECT_EQ(table.unitCount, kLast - 1);
    EXPECT_EQ(table.At(kLast).unitNumber, kLast - 1);
}

}  // namespace test_staff_attributes
