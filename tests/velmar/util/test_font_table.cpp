// The font table of a document: numbers and names in other record 144, the
// searches by name and encoding, new fonts and a full table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/font_table_walk.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/records/font_table.h"
#include "win32/wingdi.h"

namespace font_table_test {

namespace {

// Gives each test a document with its font cache emptied, and helpers over the font table. A font
// is kept under its number as one FONTINFO in incident 0 and its name in 12-byte incidents from 1
// on. Store writes that layout directly, so a test controls the exact words stored; Name and Info
// read it back through the calls under test.
class FontTable : public RecordAccessDocument {
protected:
    // The font cache is program-wide: definitions of earlier tests must not
    // stand in for this test's.
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        ForgetDocumentFonts(kDocument);
    }
    // Runs in the reverse order of SetUp: the cached fonts are forgotten before the base fixture
    // takes its turn.
    void TearDown() override
    {
        ForgetDocumentFonts(kDocument);
        RecordAccessDocument::TearDown();
    }
    // Writes a definition straight into the table, without realising it.
    static void Store(int16_t font, const char* name, uint16_t encoding = 0x2001, uint16_t pitch = 0)
    {
        FONTINFO info;
        info.encoding = encoding;
        info.pitchAndFamily = pitch;
        // A failed ASSERT_TRUE returns from this helper only, and the calling test runs on.
        ASSERT_TRUE(SaveOtherRecord(kFontTableTag, uint16_t(font), 0, &info));
        SaveOtherString(kFontTableTag, uint16_t(font), 1, name);
        // Forgotten after both parts are written, so the next lookup cannot answer with what the
        // number held before.
        ForgetDocumentFont(font);
    }
    static std::string Name(int16_t font)
    {
        char name[kFontNameBufferSize];
        // The marker tells a missing font from a font whose name is empty.
        return FontNumToName(font, name, sizeof name, nullptr) ? std::string(name) : std::string("<none>");
    }
    static FONTINFO Info(int16_t font)
    {
        FONTINFO info;
        // No test stores 0xFFFF, so a Load that fills nothing cannot pass for the default encoding
        // 0x2001.
        info.encoding = 0xFFFF;
        EXPECT_TRUE(info.Load(font)) << font;
        return info;
    }
};

}  // namespace

// ---- Encodings -------------------------------------------------------------

TEST(FontEncoding, CharSetOfEncodingFollowsTheKind)
{
    // The top four bits are the kind. Codes of kind 0x1000 are mapped, so 0x1001 gives 128 and
    // 0x1005 gives 1. Under the other kinds listed the low part is the character set itself:
    // 0x20EE gives 0xEE, which is 238.
    struct Case {
        uint16_t encoding;
        uint16_t charSet;
    };
    const Case cases[] = {
        {0x1000, 0},   {0x1001, 128}, {0x1002, 136}, {0x1003, 129}, {0x1019, 136}, {0x1020, 2},
        {0x1FFF, 2},   {0x1005, 1},   {0x1004, 1},   {0x2080, 128}, {0x0080, 128}, {0x2001, 1},
        {0x2000, 0},   {0x20EE, 238}, {0x3002, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetCharSetOfEncoding(c.encoding), c.charSet) << std::hex << c.encoding;
}

TEST(FontEncoding, MakeEncodingNamesACharacterSet)
{
    EXPECT_EQ(MakeEncoding(1), 0x2001);
    EXPECT_EQ(MakeEncoding(128), 0x2080);
    // Only the low twelve bits are kept: 0x1234 leaves 0x234, and the kind 0x2000 is put in front
    // of it.
    EXPECT_EQ(MakeEncoding(0x1234), 0x2234);
}

TEST(FontEncoding, DefaultCharacterSetIsCompatibleWithEveryOther)
{
    // The character sets are compared, not the raw words. 0x1001 and 0x2080 differ as numbers but
    // both mean 128, so they match; 0x1005 means 1, the default set, which matches 0x20A1 and
    // whatever else it is paired with here. Sets 0 and 2 are two real sets and do not match.
    struct Case {
        uint16_t a;
        uint16_t b;
        bool compatible;
    };
    const Case cases[] = {
        {0x2080, 0x2001, true}, {0x2001, 0x2080, true},  {0x2080, 0x2081, false},
        {0x2080, 0x2080, true}, {0x1001, 0x2080, true},  {0x1005, 0x20A1, true},
        {0x2000, 0x2002, false}, {0x1020, 0x2002, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodingsCompatible(c.a, c.b), c.compatible) << std::hex << c.a << " " << c.b;
}

TEST(FontEncoding, NewDefinitionHasTheDefaultCharacterSetOnly)
{
    FONTINFO info("Anything");
    EXPECT_EQ(info.encoding, 0x2001);
    EXPECT_EQ(info.pitchAndFamily, 0);
    EXPECT_EQ(info.reserved, 0);
    // The three words are joined by OR, so one stray bit in any of them makes the result nonzero.
    EXPECT_EQ(info.spare[0] | info.spare[1] | info.spare[2], 0);
    EXPECT_EQ(info.GetEncodingKind(), 0x2000);
    EXPECT_EQ(info.GetEncodingCode(), 1);
    EXPECT_EQ(info.GetCharSet(), 1);

    info.SetEncoding(0x1002, true);
    EXPECT_EQ(info.GetCharSet(), 136);
    // The kind 0x1000 set above stays and only the low twelve bits are replaced, so the F in
    // 0xF003 is dropped.
    info.SetEncodingCode(0xF003);
    EXPECT_EQ(info.encoding, 0x1003);
}

// ---- Names through the record ----------------------------------------------

TEST_F(FontTable, NamesRoundTripThroughTheDocument)
{
    // 96 characters are the longest name that fits a buffer of kFontNameBufferSize with its
    // terminator, so this one has to come back whole.
    const std::string longName(96, 'x');
    DefineFont(3, "Times New Roman");
    DefineFont(4, longName.c_str());
    DefineFont(6, "Twelve chars");  // exactly one incident, no terminator stored

    EXPECT_EQ(Name(3), "Times New Roman");
    EXPECT_EQ(Name(4), longName);
    EXPECT_EQ(Name(6), "Twelve chars");
    // One incident holds the definition and one the twelve letters. With no terminator stored, a
    // reader must end the name where the records end.
    EXPECT_EQ(CountOtherIncidents(kFontTableTag, 6), 2);
    EXPECT_TRUE(FontExists(3));
    EXPECT_FALSE(FontExists(5));
    EXPECT_EQ(Name(5), "<none>");
    // The count and the highest number are separate answers: three fonts are defined, while the
    // gaps at 5 and below 3 leave the highest at 6.
    EXPECT_EQ(CountFontDefinitions(), 3);
    EXPECT_EQ(GetHighestFontNum(), 6);

    // Six bytes hold five letters and the terminator. The cut name still counts as success.
    char small[6];
    EXPECT_TRUE(FontNumToName(3, small, sizeof small, nullptr));
    EXPECT_STREQ(small, "Times");
    // Without a buffer the answer is whether the font exists.
    EXPECT_TRUE(FontNumToName(3, nullptr, 0, nullptr));
    EXPECT_FALSE(FontNumToName(5, nullptr, 0, nullptr));
    // The buffer still holds "Times" from the call above; a number that fails must empty it, or a
    // caller ignoring the result would go on with the previous font's name.
    EXPECT_FALSE(FontNumToName(-1, small, sizeof small, nullptr));
    EXPECT_STREQ(small, "");
}

TEST_F(FontTable, RedefiningReplacesTheWholeNumber)
{
    // Forty letters fill four incidents of 12 bytes, 5 with the definition. "Short" needs a single
    // one, so redefining must delete incidents 2 to 4; a plain overwrite would leave the count at
    // 5.
    DefineFont(2, std::string(40, 'a').c_str());
    ASSERT_EQ(CountOtherIncidents(kFontTableTag, 2), 5);
    DefineFont(2, "Short");
    EXPECT_EQ(Name(2), "Short");
    EXPECT_EQ(CountOtherIncidents(kFontTableTag, 2), 2);
}

TEST_F(FontTable, LoadFontInfoAndNameTellsWhatWasRead)
{
    Store(2, "Arial", 0x20A1, 0x20);
    FONTINFO info;
    char name[kFontNameBufferSize];
    EXPECT_TRUE(LoadFontInfoAndName(&info, 2, name, sizeof name));
    EXPECT_STREQ(name, "Arial");
    EXPECT_EQ(info.encoding, 0x20A1);
    EXPECT_EQ(info.pitchAndFamily, 0x20);
    // A null name buffer asks for the definition alone and still succeeds. The missing font 9 then
    // fails and clears the "Arial" left in the buffer.
    EXPECT_TRUE(LoadFontInfoAndName(&info, 2, nullptr, 0));
    EXPECT_FALSE(LoadFontInfoAndName(&info, 9, name, sizeof name));
    EXPECT_STREQ(name, "");
}

TEST_F(FontTable, SaveClearsTheReservedWordAndForgetsTheCachedDefinition)
{
    Store(7, "Old Face");
    // Puts an entry into the cache that disagrees with the table, so the lookup further down shows
    // whether Save dropped it: "Cached Face" would mean a stale answer.
    ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, 7, 0x2001, 0, "Cached Face"));
    FONTINFO info;
    info.reserved = 0x55;
    info.pitchAndFamily = 0x10;
    info.Save(7);
    EXPECT_EQ(Info(7).reserved, 0);
    EXPECT_EQ(Info(7).pitchAndFamily, 0x10);

    FontDocRec cached{};
    // With the cached entry gone the lookup has to go back to the table, where it finds the stored
    // name and the pitch word just saved. fontInfo[1] is that pitch word.
    ASSERT_TRUE(WindowsFontCache.FindFontDocRec(7, &cached));
    EXPECT_STREQ(cached.name, "Old Face");
    EXPECT_EQ(cached.fontInfo[1], 0x10);
    WindowsFontCache.ForgetDocumentFonts(CurrentDocumentNumber);
}

// ---- Searches ---------------------------------------------------------------

TEST_F(FontTable, SearchByNameIgnoresCaseAndStartsAtTheFirstNumber)
{
    Store(0, "Cambrel");
    Store(3, "Times New Roman");
    Store(5, "Arial");

    // The second argument is the first number looked at and is itself included: starting at 3
    // still finds font 3, starting at 4 does not. The whole name must match, so "Times New" finds
    // nothing, and a negative start works like 0.
    EXPECT_EQ(FindFontNumByName("times new roman", 0), 3);
    EXPECT_EQ(FindFontNumByName("TIMES NEW ROMAN", 3), 3);
    EXPECT_EQ(FindFontNumByName("Times New Roman", 4), -1);
    EXPECT_EQ(FindFontNumByName("Times New", 0), -1);
    EXPECT_EQ(FindFontNumByName("Cambrel", 1), -1);
    EXPECT_EQ(FindFontNumByName("Cambrel", -5), 0);
    EXPECT_EQ(FontNameToNumIfPresent("arial", 0), 5);
    EXPECT_EQ(FindFontNumByName(nullptr, 0), -1);
}

TEST_F(FontTable, FontNameToNumAnswersAnExistingFontInOtherCase)
{
    Store(3, "Times New Roman");
    // A spelling in other case must count as the same font; a second definition would show in the
    // count below.
    EXPECT_EQ(FontNameToNum("tImEs NeW rOmAn", 0), 3);
    EXPECT_EQ(CountFontDefinitions(), 1);
}

TEST_F(FontTable, FontNameToNumWithAnEmptyNameDefinesNothing)
{
    Store(0, "Cambrel");
    EXPECT_EQ(FontNameToNum("", 0), -1);
    EXPECT_EQ(FontNameToNum(nullptr, 0), -1);
    EXPECT_EQ(FindOrAddFontName("", 1), -1);
    EXPECT_EQ(CountFontDefinitions(), 1);
}

TEST_F(FontTable, FontNameToNumDefinesAMissingFontAfterTheRunOfUsedNumbers)
{
    Store(0, "Cambrel");
    Store(1, "Arial");
    Store(2, "Times New Roman");
    Store(7, "Courier New");
    // Takes the first free number from the hint on: 1 and 2 are used, so 3 is given although 7 is
    // in use higher up. In the same way hint 7 leads to 8 at the end of the test.
    const int16_t font = FontNameToNum("Georgia", 1);
    EXPECT_EQ(font, 3);
    EXPECT_EQ(Name(3), "Georgia");
    // Defining realised the font: its character set and pitch come from it.
    EXPECT_EQ(Info(3).encoding, 0x2000);
    EXPECT_EQ(Info(3).pitchAndFamily, kFontPitchVariable);
    EXPECT_EQ(FontNameToNum("Verdana", 7), 8);
}

TEST_F(FontTable, FindOrAddNameMatchesOnlyCompatibleEncodings)
{
    // The stored set is 128 and the one asked for is 129, so the equal name alone is no match. The
    // untouched FONTINFO further down carries the default set and therefore accepts font 2.
    Store(2, "Osaka", 0x2080);
    FONTINFO korean;
    korean.encoding = 0x2081;
    EXPECT_EQ(FindFontNumByNameAndEncoding(korean, "osaka", 0), -1);
    FONTINFO anySet;
    EXPECT_EQ(FindFontNumByNameAndEncoding(anySet, "osaka", 0), 2);
    EXPECT_EQ(FindFontNumByNameAndEncoding(anySet, "osaka", 3), -1);

    // No compatible match: a new number above the highest in use, the
    // definition's encoding kept (it is not the default set).
    const int16_t added = korean.FindOrAddName("Osaka", 1);
    EXPECT_EQ(added, 3);
    EXPECT_EQ(Name(3), "Osaka");
    EXPECT_EQ(Info(3).encoding, 0x2081);
    EXPECT_EQ(korean.FindOrAddName("OSAKA", 1), 3);
}

TEST_F(FontTable, TheSearchByEncodingPassesOverAnIncompatibleFontOfTheName)
{
    Store(2, "Osaka", 0x2080);
    Store(3, "Gulim", 0x2081);
    Store(5, "OSAKA", 0x2081);
    Store(7, "Osaka", 0x2001);
    FONTINFO korean;
    korean.encoding = 0x2081;
    // Font 2 has the name but set 128, and font 3 has the set but another name, so the search goes
    // on to 5. A search that stopped at the first equal name would answer -1 here.
    EXPECT_EQ(FindFontNumByNameAndEncoding(korean, "osaka", 0), 5);
    EXPECT_EQ(FindFontNumByNameAndEncoding(korean, "osaka", 6), 7) << "the default set goes with any";
    EXPECT_EQ(FindFontNumByNameAndEncoding(korean, "gulim", 0), 3);
    FONTINFO japanese;
    japanese.encoding = 0x2080;
    EXPECT_EQ(FindFontNumByNameAndEncoding(japanese, "osaka", 0), 2);
    EXPECT_EQ(FindFontNumByNameAndEncoding(japanese, "osaka", 3), 7);
    EXPECT_EQ(FindFontNumByNameAndEncoding(japanese, "gulim", 0), -1);
    // The hint is also where the search starts. Font 2 would match exactly but lies below 3, font
    // 5 is incompatible, and so 7 is the answer.
    EXPECT_EQ(japanese.FindOrAddName("Osaka", 3), 7) << "a compatible font of the name is taken, not made";
}

TEST_F(FontTable, FindOrAddNameTakesNumberZeroOnlyWhileItIsFree)
{
    // A new font gets the hint or the number after the highest in use, whichever is larger. On the
    // empty table hint 0 gives 0; then 0 is taken and Arial gets 1. Hint 5 lies above 1 and is
    // used as it is, but hint 2 gives 6, because 5 is now the highest and the gap at 2 is not
    // filled.
    EXPECT_EQ(FindOrAddFontName("Cambrel", 0), 0);
    EXPECT_EQ(FindOrAddFontName("Arial", 0), 1);
    EXPECT_EQ(FindOrAddFontName("Georgia", 5), 5);
    EXPECT_EQ(FindOrAddFontName("Verdana", 2), 6);
    EXPECT_EQ(Name(0), "Cambrel");
    EXPECT_EQ(Name(6), "Verdana");
}

TEST_F(FontTable, CountFontsWithNameSkipsTheMusicFont)
{
    Store(0, "Cambrel");
    Store(2, "cambrel");
    Store(4, "Arial");
    Store(9, "CAMBREL");
    int16_t last = -1;
    // Three fonts carry the name, at 0, 2 and 9. Number 0 is left out of the count, and the last
    // match is handed back through the pointer.
    EXPECT_EQ(CountFontsWithName("Cambrel", &last), 2);
    EXPECT_EQ(last, 9);
    last = -1;
    EXPECT_EQ(CountFontsWithName("Georgia", &last), 0);
    // Without a match the caller's variable is not written, so it needs a starting value of its
    // own.
    EXPECT_EQ(last, -1);
}

TEST_F(FontTable, RefreshRefusesFontsOfAnotherCharacterSet)
{
    Store(4, "Osaka", 0x2080, 0x50);
    FONTINFO info = Info(4);
    // A refusal must leave both words as they were. Otherwise a caller that saves the object
    // afterwards would overwrite the stored encoding 0x2080.
    EXPECT_FALSE(info.RefreshFromFont(4));
    EXPECT_EQ(info.encoding, 0x2080);
    EXPECT_EQ(info.pitchAndFamily, 0x50);

    Store(5, "DejaVu Sans Mono");
    info = Info(5);
    // This one is stored with the default set, so the refresh is allowed: 0x2001 becomes 0x2000,
    // and the pitch word is taken from the realised font.
    ASSERT_TRUE(info.RefreshFromFont(5));
    EXPECT_EQ(info.encoding, 0x2000);
    EXPECT_EQ(info.pitchAndFamily, kFontPitchFixed);
    // Only the object changed; RefreshAndSave stores it.
    EXPECT_EQ(Info(5).encoding, 0x2001);
    info = Info(5);
    info.RefreshAndSave(5);
    EXPECT_EQ(Info(5).encoding, 0x2000);
}

TEST_F(FontTable, RefreshAnswersEveryDefinitionByItsOwnNameAndStoredWords)
{
    // Each definition is realised once and answered from then on: a name
    // learnt before answers as it did, and another name, or the same name
    // stored with other words, never takes its answer.
    for (int round = 0; round < 2; ++round) {
        // The second round stores the same words again, so it must give the same answers as the
        // first, now from what was learnt there.
        Store(5, "DejaVu Sans Mono");
        Store(6, "DejaVu Sans");
        FONTINFO mono = Info(5);
        FONTINFO sans = Info(6);
        ASSERT_TRUE(mono.RefreshFromFont(5)) << round;
        ASSERT_TRUE(sans.RefreshFromFont(6)) << round;
        EXPECT_EQ(mono.pitchAndFamily, kFontPitchFixed) << round;
        EXPECT_EQ(sans.pitchAndFamily, kFontPitchVariable) << round;
        EXPECT_EQ(mono.encoding, 0x2000) << round;
        EXPECT_EQ(sans.encoding, 0x2000) << round;
    }
    // Same face as font 5, but stored with a pitch word that says variable. The answer must come
    // from the realised font, which is fixed, and not from the stored word.
    Store(7, "DejaVu Sans Mono", 0x2001, kFontPitchVariable);
    FONTINFO other = Info(7);
    ASSERT_TRUE(other.RefreshFromFont(7));
    EXPECT_EQ(other.pitchAndFamily, kFontPitchFixed);
    // A number without a definition is never answered.
    FONTINFO none;
    EXPECT_FALSE(none.RefreshFromFont(9));
}

TEST_F(FontTable, ADefinitionWhoseRealisedFontIsKnownStoresWhatTheFullRoadStores)
{
    // The records of a definition as stored: every incident of the number.
    const auto records = [](int16_t font) {
        // Each incident is appended at its full size, from a buffer zeroed beforehand. Two results
        // are therefore equal only if the number of incidents and every byte of them agree,
        // padding included.
        std::string bytes;
        const int16_t count = CountOtherIncidents(kFontTableTag, uint16_t(font));
        for (int16_t incident = 0; incident < count; ++incident) {
            char record[kOtherRecordSize] = {};
            EXPECT_TRUE(LoadOtherRecord(kFontTableTag, uint16_t(font), incident, record, nullptr));
            bytes.append(record, sizeof record);
        }
        return bytes;
    };
    const int32_t savedRecording = UndoRecordingState;
    // 17 + 90 = 107 letters, more than the 96 that a read gives back, so this case covers a name
    // that is cut.
    const std::string longName = "DejaVu Sans Mono " + std::string(90, 'x');
    struct Case {
        const char* name;
        uint16_t pitch;
        uint16_t spare;
    };
    const Case cases[] = {{"DejaVu Sans Mono", 0, 0}, {"DejaVu Sans", FF_ROMAN, 0}, {"Georgia", 0, 7},
                          {longName.c_str(), FF_SWISS, 0}};
    int16_t font = 10;
    // Four definitions stored three times each use the numbers 10 to 21. A new number each time
    // means that only the definition, not its number, can link a later round to the first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FONTINFO definition;
        definition.pitchAndFamily = c.pitch;
        definition.reserved = 0x55;
        definition.spare[1] = c.spare;
        // Each definition stored three times: realised the first time, known
        // from then on, with undo off and with undo recorded; an old record
        // of the number goes in each case.
        std::string stored[3];
        FONTINFO after[3];
        for (int round = 0; round < 3; ++round) {
            UndoRecordingState = round == 2 ? kUndoRecordingOn : kUndoRecordingDisabled;
            Store(font, "Old name that goes", 0x2080, 3);
            // 200 letters take 17 incidents. Each new name is shorter, so Define has to remove the
            // surplus, or old letters would turn up in the records compared below.
            SaveOtherString(kFontTableTag, uint16_t(font), 1, std::string(200, 'o').c_str());
            // Define changes the object it is called on, so each round starts from a new copy of
            // the same definition.
            after[round] = definition;
            after[round].Define(font, c.name);
            stored[round] = records(font);
            ++font;
        }
        UndoRecordingState = savedRecording;
        EXPECT_EQ(stored[1], stored[0]);
        EXPECT_EQ(stored[2], stored[0]);
        FONTINFO first;
        // The stored bytes begin with incident 0, which is the FONTINFO itself, so it can be
        // copied back from the front.
        std::memcpy(static_cast<void*>(&first), stored[0].data(), sizeof first);
        EXPECT_EQ(first.encoding, 0x2000) << "refreshed";
        EXPECT_EQ(first.reserved, 0);
        for (const FONTINFO& info : after)
            EXPECT_EQ(std::memcmp(&info, &first, sizeof info), 0) << "the definition is left as stored";
    }
    UndoRecordingState = savedRecording;
}

// ---- A full table -----------------------------------------------------------

TEST_F(FontTable, AFullTableRefusesNewFontsAndKeepsTheMusicFont)
{
    // Numbers 0 to 254 make 255 definitions, and no number is left to give out. Both ways of
    // adding must then answer -1 with either hint. Falling back to 0 instead would overwrite the
    // music font, which is why its name is checked afterwards.
    Store(0, "Cambrel");
    for (int16_t font = 1; font < 255; ++font)
        Store(font, ("Face " + std::to_string(font)).c_str());
    ASSERT_EQ(CountFontDefinitions(), 255);

    EXPECT_EQ(FontNameToNum("Newcomer", 0), -1);
    EXPECT_EQ(FontNameToNum("Newcomer", 1), -1);
    EXPECT_EQ(FindOrAddFontName("Newcomer", 0), -1);
    EXPECT_EQ(FindOrAddFontName("Newcomer", 1), -1);
    EXPECT_EQ(Name(0), "Cambrel");
    EXPECT_EQ(CountFontDefinitions(), 255);
    // Names already there are still found.
    EXPECT_EQ(FontNameToNum("face 254", 0), 254);

    // Number 255 and up are taken too: the search then wraps to 0.
    Store(255, "Face 255");
    EXPECT_EQ(FontNameToNum("Newcomer", 0), -1);
    EXPECT_EQ(Name(0), "Cambrel");
}

TEST_F(FontTable, TheLastFreeNumberBelowTheLimitIsStillUsed)
{
    // 0 to 253 are used, which leaves 254 as the one number still given out.
    for (int16_t font = 0; font < 254; ++font)
        Store(font, ("Face " + std::to_string(font)).c_str());
    EXPECT_EQ(FontNameToNum("Last One", 0), 254);
    EXPECT_EQ(Name(254), "Last One");
}

// ---- One walk for several searches -----------------------------------------

TEST_F(FontTable, AWalkAnswersEverySearchAsTheTableDoes)
{
    // The name Osaka appears under three character sets, so the search by name and the search by
    // encoding give different answers. For the set 129, "osaka" from 0 is font 2 by name alone but
    // font 5 by encoding.
    Store(0, "Cambrel");
    Store(2, "Osaka", 0x2080);
    Store(3, "Gulim", 0x2081);
    Store(5, "OSAKA", 0x2081);
    Store(7, "Osaka", 0x2001);
    Store(8, "Arial", 0x1000);
    // A name without a definition, a definition without a name, and a
    // number past the signed range.
    SaveOtherString(kFontTableTag, 10, 1, "Orphan");
    FONTINFO bare;
    ASSERT_TRUE(SaveOtherRecord(kFontTableTag, 11, 0, &bare));
    FONTINFO high;
    ASSERT_TRUE(SaveOtherRecord(kFontTableTag, 40000, 0, &high));
    SaveOtherString(kFontTableTag, 40000, 1, "Arial");

    // The table is read on construction, so the walk can be const and still answer. Everything
    // must be stored before this line.
    const FontTableWalk walk;
    const char* const names[] = {"osaka", "OSAKA", "Gulim", "arial", "Orphan", "Cambrel", "", "Missing"};
    const uint16_t encodings[] = {0x2001, 0x2080, 0x2081, 0x1000, 0x1001};
    for (const char* name : names) {
        // The starting numbers include one below the table, some in its gaps and 12, which lies
        // past the last font in the signed range.
        for (int16_t first : {int16_t(-1), int16_t(0), int16_t(1), int16_t(3), int16_t(6), int16_t(9), int16_t(12)}) {
            SCOPED_TRACE(std::string(name) + " from " + std::to_string(first));
            EXPECT_EQ(walk.FindByName(name, first), FindFontNumByName(name, first));
            for (uint16_t encoding : encodings) {
                FONTINFO definition;
                definition.encoding = encoding;
                EXPECT_EQ(walk.FindByNameAndEncoding(definition, name, first),
                          FindFontNumByNameAndEncoding(definition, name, first))
                    << std::hex << encoding;
            }
        }
    }
    EXPECT_EQ(walk.FindByName(nullptr, 0), -1);
    // The search by name alone needs no definition: number 10 has only a name and is still found.
    EXPECT_EQ(walk.FindByName("Orphan", 0), 10);
    EXPECT_EQ(walk.FindByName("arial", 9), -1) << "numbers past the signed range come before none";
}

TEST_F(FontTable, AWalkAddsAsFindOrAddNameDoesAndFindsWhatItAdded)
{
    struct Step {
        uint16_t encoding;
        const char* name;
        int16_t hint;
    };
    // From the starting table below, the first step finds Osaka only with set 128 and adds font 5,
    // after the highest number 4. The second finds that 5, the third goes back to 2, and the empty
    // name gives -1. Georgia then becomes 6 and Verdana 7. Gulim is added twice, as 8 and as 9,
    // because its two sets, 128 and 129, do not match.
    const Step steps[] = {
        {0x2081, "Osaka", 1}, {0x2081, "OSAKA", 1}, {0x2080, "osaka", 1}, {0x2001, "", 1},
        {0x2001, "Georgia", 0}, {0x2001, "Verdana", 2}, {0x2001, "georgia", 5}, {0x2080, "Gulim", 7},
        {0x2001, "VERDANA", 0}, {0x2081, "gulim", 0},
    };
    // Writes the first 16 numbers as one text, so that both runs can be compared in number, name
    // and encoding at once. The steps reach 9 at most.
    const auto table = [] {
        std::string text;
        for (int16_t font = 0; font < 16; ++font) {
            FONTINFO info;
            if (info.Load(font))
                text += std::to_string(font) + ":" + Name(font) + "/" + std::to_string(info.encoding) + " ";
        }
        return text;
    };
    // The numbers given out depend on those in use, so both runs must begin with the same table.
    // The fonts added by the first run are deleted here before the second.
    const auto start = [] {
        DeleteOtherRecords(kFontTableTag, 0, 0, 0x7FFF);
        for (int16_t font = 0; font < 16; ++font)
            DeleteOtherRecords(kFontTableTag, uint16_t(font), 0, 0x7FFF);
        Store(0, "Cambrel");
        Store(2, "Osaka", 0x2080);
        Store(4, "Arial");
    };

    start();
    // The first run uses FONTINFO alone and provides the expected answers; the second repeats the
    // steps through one walk that is not read again in between.
    std::vector<int16_t> plainAnswers;
    for (const Step& step : steps) {
        FONTINFO definition;
        definition.encoding = step.encoding;
        plainAnswers.push_back(definition.FindOrAddName(step.name, step.hint));
    }
    const std::string plainTable = table();

    start();
    FontTableWalk walk;
    std::vector<int16_t> walkAnswers;
    for (const Step& step : steps) {
        FONTINFO definition;
        definition.encoding = step.encoding;
        walkAnswers.push_back(walk.FindOrAddName(definition, step.name, step.hint));
        // What it added is found by the walk as by the table.
        EXPECT_EQ(walk.FindByName(step.name, 0), FindFontNumByName(step.name, 0)) << step.name;
    }
    EXPECT_EQ(walkAnswers, plainAnswers);
    EXPECT_EQ(table(), plainTable);
    EXPECT_EQ(walkAnswers[1], walkAnswers[0]) << "an added font is found again, not added twice";
    // The set decides between two fonts of the same name: font 2 is taken, not the Osaka added by
    // the first step.
    EXPECT_EQ(walkAnswers[2], 2);
    EXPECT_EQ(walkAnswers[3], -1);
}

TEST_F(FontTable, AWalkThatAddedFontsAnswersAsAWalkReadAfterwards)
{
    // Numbers out of order, a name without a definition, a definition
    // without a name and a number past the signed range around the gaps the
    // additions fill.
    Store(0, "Cambrel");
    Store(3, "Osaka", 0x2080);
    Store(9, "Arial");
    SaveOtherString(kFontTableTag, 5, 1, "Orphan");
    FONTINFO bare;
    ASSERT_TRUE(SaveOtherRecord(kFontTableTag, 6, 0, &bare));
    FONTINFO high;
    ASSERT_TRUE(SaveOtherRecord(kFontTableTag, 40000, 0, &high));
    SaveOtherString(kFontTableTag, 40000, 1, "Georgia");

    struct Step {
        uint16_t encoding;
        const char* name;
        int16_t hint;
    };
    const Step steps[] = {
        {0x2001, "Georgia", 1}, {0x2081, "Osaka", 1}, {0x2001, "Orphan", 4},  {0x2001, "Verdana", 8},
        {0x2001, "Tahoma", 0},  {0x2001, "georgia", 2}, {0x2001, "Courier", 30}, {0x2080, "Gulim", 7},
    };
    const char* const names[] = {"Georgia", "Osaka", "Orphan", "Verdana", "Tahoma", "Courier",
                                 "Gulim",   "Arial", "Cambrel", "Missing"};
    const uint16_t encodings[] = {0x2001, 0x2080, 0x2081};
    // This walk lives through all the steps and has to keep its own picture up to date with each
    // font it adds.
    FontTableWalk walk;
    for (const Step& step : steps) {
        FONTINFO definition;
        definition.encoding = step.encoding;
        const int16_t answer = walk.FindOrAddName(definition, step.name, step.hint);
        SCOPED_TRACE(std::string(step.name) + " gave " + std::to_string(answer));
        // Read anew after every step, so the first step at which the long-lived walk departs from
        // the table is the one reported.
        const FontTableWalk fresh;
        for (const char* name : names) {
            for (int16_t first : {int16_t(0), int16_t(1), int16_t(4), int16_t(7), int16_t(10), int16_t(31)}) {
                EXPECT_EQ(walk.FindByName(name, first), fresh.FindByName(name, first)) << name << " " << first;
                for (uint16_t encoding : encodings) {
                    FONTINFO other;
                    other.encoding = encoding;
                    EXPECT_EQ(walk.FindByNameAndEncoding(other, name, first),
                              fresh.FindByNameAndEncoding(other, name, first))
                        << name << " " << first << " " << std::hex << encoding;
                }
            }
        }
    }
    // Verdana goes into the free number it asked for, between the bare definition at 6 and Arial
    // at 9. The walk must insert it in order, not append it, for searches from a given number to
    // stay right.
    EXPECT_EQ(walk.FindByName("Verdana", 0), 8);
    EXPECT_EQ(walk.FindByName("Courier", 0), 30);
    EXPECT_EQ(walk.FindByName("Orphan", 0), 5) << "the name without a definition is still met first";
}

TEST_F(FontTable, AWalkHoldsANameItAddedAsAReadGivesItBack)
{
    // A name is read back as its first 96 bytes: a search for the whole
    // long name finds nothing, one for its first 96 bytes finds it, in the
    // walk as in the table.
    Store(0, "Cambrel");
    Store(2, "Osaka", 0x2080);
    const std::string longName = "Georgia " + std::string(100, 'g');
    // longName has 108 letters, and this is what remains of it after a read. The name of 96
    // letters on the next line just fits and must not be cut.
    const std::string readBack = longName.substr(0, kFontNameBufferSize - 1);
    const std::string exact = std::string(kFontNameBufferSize - 1, 'e');
    FontTableWalk walk;
    FONTINFO plain;
    const int16_t added = walk.FindOrAddName(plain, longName.c_str(), 1);
    ASSERT_GE(added, 1);
    const int16_t addedExact = walk.FindOrAddName(plain, exact.c_str(), 1);
    ASSERT_GE(addedExact, 1);
    // The encoding 0x2080 is not the default set and must be kept, both in the table and in the
    // walk's own copy; the searches with 0x2081 would otherwise match Gulim.
    FONTINFO shifted;
    shifted.encoding = 0x2080;
    const int16_t addedShifted = walk.FindOrAddName(shifted, "Gulim", 1);
    ASSERT_GE(addedShifted, 1);
    EXPECT_EQ(Info(addedShifted).encoding, 0x2080);
    const FontTableWalk fresh;
    for (const std::string& name : {longName, readBack, exact, std::string("Gulim"), std::string("Osaka")}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(walk.FindByName(name.c_str(), 0), fresh.FindByName(name.c_str(), 0));
        EXPECT_EQ(walk.FindByName(name.c_str(), 0), FindFontNumByName(name.c_str(), 0));
        for (uint16_t encoding : {uint16_t(0x2001), uint16_t(0x2080), uint16_t(0x2081), uint16_t(0x1001)}) {
            FONTINFO other;
            other.encoding = encoding;
            EXPECT_EQ(walk.FindByNameAndEncoding(other, name.c_str(), 0),
                      fresh.FindByNameAndEncoding(other, name.c_str(), 0))
                << std::hex << encoding;
        }
    }
    EXPECT_EQ(walk.FindByName(readBack.c_str(), 0), added);
    EXPECT_EQ(walk.FindByName(longName.c_str(), 0), -1);
    EXPECT_EQ(walk.FindByName(exact.c_str(), 0), addedExact);
    // What the walk added is found there again, not added twice.
    EXPECT_EQ(walk.FindOrAddName(plain, readBack.c_str(), 1), added);
    // The default set of this definition goes with the stored 128, so Gulim is found whichever of
    // the two definitions asks.
    EXPECT_EQ(walk.FindOrAddName(plain, "GULIM", 1), addedShifted);
    EXPECT_EQ(walk.FindOrAddName(shifted, "gulim", 0), addedShifted);
}

TEST_F(FontTable, AWalkSeesAChangeMadeBesideItOnceReadAgain)
{
    Store(0, "Cambrel");
    FontTableWalk walk;
    // A walk answers from what it read last and does not look at the table again. Whoever changes
    // the table by another road has to call Read before relying on the walk.
    EXPECT_EQ(walk.FindByName("Georgia", 0), -1);
    Store(6, "Georgia");
    EXPECT_EQ(walk.FindByName("Georgia", 0), -1) << "read before the change";
    walk.Read();
    EXPECT_EQ(walk.FindByName("Georgia", 0), 6);
    // Two incidents are all that the font has: the definition and the seven letters of its name,
    // which fit into one.
    DeleteOtherRecords(kFontTableTag, 6, 0, 2);
    walk.Read();
    EXPECT_EQ(walk.FindByName("Georgia", 0), -1);
}

TEST_F(FontTable, AddingAFontThroughAWalkIsOneUndoableEdit)
{
    const int32_t savedRecording = UndoRecordingState;
    UndoRecordingState = kUndoRecordingOn;
    Store(0, "Cambrel");
    FontTableWalk walk;
    // Taken after Store, which writes with recording on, so that only the walk's addition can
    // change the number.
    const uint32_t before = GetLastUndoTransactionNumber();
    FONTINFO plain;
    ASSERT_EQ(walk.FindOrAddName(plain, "Georgia", 1), 1);
    EXPECT_NE(GetLastUndoTransactionNumber(), before);
    const uint32_t added = GetLastUndoTransactionNumber();
    EXPECT_EQ(walk.FindOrAddName(plain, "Georgia", 1), 1);
    EXPECT_EQ(GetLastUndoTransactionNumber(), added) << "a font found is no edit";
    // One step back must take away both the definition and the name; had they been separate edits,
    // part of the font would remain.
    EXPECT_TRUE(UndoLastTransaction());
    EXPECT_FALSE(FontExists(1));
    UndoRecordingState = savedRecording;
}

// ---- Without a document -----------------------------------------------------

TEST(FontTableWithoutDocument, EverySearchAnswersNoneAndNothingIsDefined)
{
    // Document 0 stands for no document. The searches must then answer -1 and the additions
    // refuse, without touching any records. The number is put back at the end because it is shared
    // by the whole program.
    const int16_t saved = CurrentDocumentNumber;
    CurrentDocumentNumber = 0;
    FONTINFO info;
    EXPECT_FALSE(info.Load(0));
    EXPECT_EQ(FindFontNumByName("Arial", 0), -1);
    EXPECT_EQ(FontNameToNum("Arial", 0), -1);
    EXPECT_EQ(FindOrAddFontName("Arial", 1), -1);
    EXPECT_EQ(GetHighestFontNum(), -1);
    EXPECT_EQ(CountFontDefinitions(), 0);
    EXPECT_FALSE(FontExists(0));
    FontTableWalk walk;
    EXPECT_EQ(walk.FindByName("Arial", 0), -1);
    EXPECT_EQ(walk.FindOrAddName(info, "Arial", 1), -1);
    EXPECT_EQ(CountFontDefinitions(), 0);
    CurrentDocumentNumber = saved;
}

// ---- Texts over incidents ---------------------------------------------------

TEST_F(FontTable, ArraysAreCutIntoZeroPaddedIncidents)
{
    uint8_t data[30];
    for (int i = 0; i < 30; ++i)
        data[i] = uint8_t(i + 1);
    // Five older incidents are laid down first. The 30 bytes need three (12 + 12 + 6), so the
    // count of 3 below also shows that incidents 3 and 4 were removed.
    const OTHERBLOCK filler{};
    for (int16_t i = 0; i < 5; ++i)
        SaveOtherRecord(200, 1, i, &filler);
    EXPECT_EQ(SaveOtherArrayData(200, 1, 0, data, 30, true), 3);
    EXPECT_EQ(CountOtherIncidents(200, 1), 3);
    OTHERBLOCK last{};
    ASSERT_TRUE(LoadOtherRecord(200, 1, 2, &last, nullptr));
    const auto* bytes = reinterpret_cast<const uint8_t*>(&last);
    // The last incident starts with data[24], so its byte 5 is data[29], which is 30. The six
    // bytes after it are padding.
    EXPECT_EQ(bytes[5], 30);
    EXPECT_EQ(bytes[6], 0);
    EXPECT_EQ(bytes[11], 0);

    uint8_t back[36];
    // A read can stop in the middle of an incident, so 20 bytes give 20. Asking for 36 gives 36,
    // not 30: the length is not stored, and the padding counts as data.
    EXPECT_EQ(LoadOtherArrayData(200, 1, 0, back, 20, nullptr), 20);
    EXPECT_EQ(LoadOtherArrayData(200, 1, 0, back, 36, nullptr), 36);
    EXPECT_EQ(std::memcmp(back, data, 30), 0);
    // An aligned array over a longer one leaves exactly its own incidents.
    EXPECT_EQ(SaveOtherArrayData(200, 1, 0, data, 24, true), 2);
    EXPECT_EQ(LoadOtherArrayData(200, 1, 0, back, 36, nullptr), 24);
}

TEST_F(FontTable, LongTextsAreReadInBlocks)
{
    // 1000 letters need 84 incidents. Since 26 is not a multiple of 12, neighbouring incidents
    // differ, and one that is skipped or read twice would show.
    std::string text(1000, ' ');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char('a' + i % 26);
    SaveOtherString(201, 4, 1, text.c_str());
    // Filled with 0xFF, so the text ends after 1000 letters only if the read writes the terminator
    // itself.
    std::string back(1001, '\xFF');
    EXPECT_EQ(LoadOtherString(201, 4, 1, back.data(), 1001, nullptr), 1000u);
    EXPECT_EQ(std::string(back.c_str()), text);
    // Without a buffer the full length is returned, which lets a caller measure first and add one
    // for the terminator.
    EXPECT_EQ(LoadOtherString(201, 4, 1, nullptr, 0, nullptr), 1000u);

    // The result is the number of letters delivered, 9 in a buffer of ten, and not the 1000 that
    // are stored.
    char cut[10];
    EXPECT_EQ(LoadOtherString(201, 4, 1, cut, sizeof cut, nullptr), 9u);
    EXPECT_STREQ(cut, "abcdefghi");
    char none[4] = "zz";
    EXPECT_EQ(LoadOtherString(201, 5, 1, none, sizeof none, nullptr), 0u);
    EXPECT_STREQ(none, "");
}

// ---- Undo -------------------------------------------------------------------

TEST_F(FontTable, AddingAFontIsOneUndoableEdit)
{
    const int32_t savedRecording = UndoRecordingState;
    UndoRecordingState = kUndoRecordingOn;
    Store(0, "Cambrel");
    // Read after Store, which is recorded as well, so the difference found below belongs to the
    // new font alone.
    const uint32_t before = GetLastUndoTransactionNumber();
    const int16_t font = FontNameToNum("Georgia", 1);
    ASSERT_EQ(font, 1);
    const uint32_t added = GetLastUndoTransactionNumber();
    EXPECT_NE(added, before);

    // A single undo removes the definition and its name together and leaves the music font alone;
    // a single redo brings back the whole font.
    EXPECT_TRUE(UndoLastTransaction());
    EXPECT_FALSE(FontExists(1));
    EXPECT_EQ(Name(0), "Cambrel");
    EXPECT_TRUE(RedoNextTransaction());
    EXPECT_EQ(Name(1), "Georgia");
    UndoRecordingState = savedRecording;
}

}  // namespace font_table_test
