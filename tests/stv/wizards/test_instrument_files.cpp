// The instrument catalogue, the score order and the ensembles behind the
// set-up wizard's choice of instruments, read from texts of the common form
// and from the files the program ships.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "stv/vihost/known_plugin_ids.h"
#include "stv/wizards/instrument_files.h"

namespace instrument_files_test {

namespace fs = std::filesystem;

namespace {

// Feeds short texts of sections and keys to the readers of groups, instruments, orders, sets and
// ensembles, and compares the results with lists written out in the tests. Group lookups take two
// steps: FindGroupSection turns a position among the groups into a section number, and the other
// group functions take that number. Order lookups go from GetScoreOrder through ScoreOrderPlaces
// to FindScoreOrderPosition, whose answer InsertInOrder carries out. The last test runs the same
// functions over the files in the Configuration folder beside the test program.
struct TextStore {
    explicit TextStore(const std::string& text) : store(text.c_str(), int32_t(text.size())) {}
    zaLib::IniStore store;
};

// Copies each text into a std::string, so the result outlives the list, which is often a temporary
// of the calling line.
std::vector<std::string> Texts(const STVLIST<zaLib::CharString>& list)
{
    std::vector<std::string> texts;
    for (const zaLib::CharString& item : list)
        texts.emplace_back(item.GetText());
    return texts;
}

// Uses one id both as the instrument and as the key looked up in the score order, so a test can
// place a part by naming it once.
TGroupPart Part(const char* id, bool divider = false)
{
    TGroupPart part;
    part.instrumentId = id;
    part.orderKey = id;
    part.divider = divider ? 1 : 0;
    return part;
}

// Inserts each part where the score order puts it.
void InsertInOrder(std::vector<TGroupPart>& list, const std::vector<zaLib::IniEntry>& order, const TGroupPart& part)
{
    // A negative position means that no part in the list comes later, so the new one goes to the
    // end. With the order Flute 0, Oboe 1, Violin 2 and the list Flute, Violin, an Oboe gets
    // position 1. The callback hands out pointers into the list, which the insertion may make
    // invalid, so the search has to be finished first.
    const int32_t at = FindScoreOrderPosition(ScoreOrderPlaces(order), int32_t(list.size()),
                                              [&](int32_t i) { return &list[size_t(i)]; }, part);
    list.insert(at < 0 ? list.end() : list.begin() + at, part);
}

// Shows a divider as "-", so that its place among the parts is compared too.
std::vector<std::string> Ids(const std::vector<TGroupPart>& list)
{
    std::vector<std::string> ids;
    for (const TGroupPart& part : list)
        ids.emplace_back(part.divider ? "-" : part.instrumentId.GetText());
    return ids;
}

fs::path ProgramFolder()
{
    char path[4096] = {};
    // readlink adds no terminating null, so the path is built from the returned length. A failed
    // call returns -1 and gives an empty path.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? fs::path(std::string(path, size_t(length))).parent_path() : fs::path();
}

// Sections count from 0: CMDS is 0, Winds 1, Flute 2, oboe 3, Hidden 4, Empty 5 and Keys 6. The
// tests rely on these numbers, so a section added in the middle shifts them.
const char* const kCatalogue =
    "[CMDS]\nAllowAllChars=0\n"
    "[GRP:Winds]\nName=Wind ^size(12)Group\nAbbr=W.\nFlute=x\nGroupBars=1\nOboe\nExWizDisp=1\nDocStyle=band\n"
    "[INS:Flute]\nDisplayName=\nName=Flute\n"
    "[ins:oboe]\nDisplayName=Oboe in B^flat() tune\n"
    "[grp:Hidden]\nName=Lower case\nHorn=\n"
    "[GRP:Empty]\nName=\nAbbr=E\nGroupBars=0\nExWizDisp=0\n"
    "[GRP:Keys]\nName=Keys\nPiano=\n";

}  // namespace

TEST(InstrumentCatalogue, GroupsListTheirInstrumentKeysButNotTheirProperties)
{
    TextStore catalogue(kCatalogue);
    EXPECT_EQ(Texts(GetGroupListNames(catalogue.store)), (std::vector<std::string>{"Wind Group", "", "Keys"}))
        << "a lower-case prefix is no group; an empty name keeps its place";
    const int32_t winds = FindGroupSection(catalogue.store, 0);
    EXPECT_EQ(winds, 1);
    // DocStyle is not one of the keys taken for a group property, so it is listed like an
    // instrument, whereas Name, Abbr, GroupBars and ExWizDisp are left out.
    EXPECT_EQ(Texts(GetGroupInstruments(catalogue.store, winds)),
              (std::vector<std::string>{"Flute", "Oboe", "DocStyle"}));
    // The second group is section 5, not 4, because the lower-case "grp:Hidden" is passed over.
    EXPECT_EQ(FindGroupSection(catalogue.store, 1), 5);
    EXPECT_TRUE(GetGroupInstruments(catalogue.store, 5).IsEmpty()) << "only group properties";
    EXPECT_EQ(FindGroupSection(catalogue.store, 2), 6);
    // The three groups have positions 0 to 2, so 3 and -1 are the nearest misses on either side.
    EXPECT_EQ(FindGroupSection(catalogue.store, 3), -1);
    EXPECT_EQ(FindGroupSection(catalogue.store, -1), -1);
    EXPECT_TRUE(GetGroupInstruments(catalogue.store, 99).IsEmpty());
}

TEST(InstrumentCatalogue, ShownNamesFallBackToNameAndLoseCaretCommandsUnlessAllowed)
{
    TextStore catalogue(kCatalogue);
    zaLib::CharString name;
    // The result tells whether all characters are allowed, not whether the instrument was found:
    // it is false here although the name is filled in.
    EXPECT_FALSE(GetInstrumentDisplayName(catalogue.store, "Flute", name));
    EXPECT_STREQ(name.GetText(), "Flute") << "an empty DisplayName shows the Name";
    GetInstrumentDisplayName(catalogue.store, "OBOE", name);
    EXPECT_STREQ(name.GetText(), "Oboe in B^flat() tune") << "instrument lookups ignore case";
    const int32_t winds = FindGroupSection(catalogue.store, 0);
    // GetInstrumentDisplayName leaves the caret commands in, while the group's list turns
    // "B^flat()" into "Bb". DocStyle has no INS section and gives an empty text, so names and ids
    // can be matched by index.
    EXPECT_EQ(Texts(GetGroupInstrumentNames(catalogue.store, winds)),
              (std::vector<std::string>{"Flute", "Oboe in Bb tune", ""}))
        << "every id keeps its place, a missing section too";

    // The text now holds two CMDS sections. The flag comes out as 1, so the first one counts and
    // not the 0 in the catalogue's own.
    TextStore allowed(std::string("[CMDS]\nAllowAllChars=0x1\n") + kCatalogue);
    EXPECT_TRUE(GetInstrumentDisplayName(allowed.store, "Oboe", name));
    EXPECT_EQ(Texts(GetGroupListNames(allowed.store))[0], "Wind ^size(12)Group");
    // The flag is read as the store reads a number: as 32 bits, so this is 0.
    TextStore wide(std::string("[CMDS]\nAllowAllChars=0x100000000\n") + kCatalogue);
    EXPECT_FALSE(GetInstrumentDisplayName(wide.store, "Oboe", name));
    // The default is true, so a false answer can only come from the value in the text.
    EXPECT_EQ(wide.store.GetBoolValue("CMDS", "AllowAllChars", true), false);
    EXPECT_EQ(Texts(GetGroupListNames(wide.store))[0], "Wind Group");
}

TEST(InstrumentCatalogue, APartIsBuiltFromTheGroupAndItsPosition)
{
    // The process number in the name keeps test programs running at the same time out of each
    // other's folder.
    const fs::path folder = fs::path(testing::TempDir()) / ("stv_instruments_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "catalogue.txt";
    std::ofstream(file, std::ios::binary) << kCatalogue;
    {
        // Opened by path, because the part's sourceFile is compared with that path. The block ends
        // the store's life before the folder is removed.
        zaLib::IniStore catalogue(file.string().c_str());
        const TGroupPart oboe = BuildGroupPart(catalogue, FindGroupSection(catalogue, 0), 1);
        EXPECT_STREQ(oboe.groupName.GetText(), "Winds");
        EXPECT_STREQ(oboe.instrumentId.GetText(), "Oboe");
        EXPECT_STREQ(oboe.orderKey.GetText(), "Oboe");
        EXPECT_EQ(fs::path(oboe.sourceFile.GetText()), file);
        EXPECT_EQ(oboe.divider, 0);
        // Winds lists three instruments at positions 0 to 2, so both positions are just outside
        // and must give a wholly empty part.
        for (int32_t position : {3, -1}) {
            const TGroupPart none = BuildGroupPart(catalogue, FindGroupSection(catalogue, 0), position);
            EXPECT_TRUE(none.instrumentId.IsEmpty()) << position;
            EXPECT_TRUE(none.groupName.IsEmpty()) << position;
            EXPECT_TRUE(none.sourceFile.IsEmpty()) << position;
        }
        EXPECT_TRUE(BuildGroupPart(catalogue, -1, 0).instrumentId.IsEmpty()) << "no group";
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

TEST(InstrumentCatalogue, StaffTypesAndFourCharacterCodes)
{
    struct Staves {
        const char* type;
        int32_t staves;
    } staves[] = {{"grand", 2}, {"organ", 3}, {"Grand", 1}, {"ORGAN", 1}, {"", 1}, {"single", 1}, {nullptr, 1}};
    // The type is compared with case, so "grand" gives 2 staves but "Grand" only 1. An empty or
    // null type counts as one staff.
    for (const Staves& s : staves) {
        EXPECT_EQ(GetNumStaves(s.type), s.staves) << (s.type ? s.type : "(none)");
    }
    struct Code {
        const char* text;
        int32_t code;
    } codes[] = {{"Four", 0x466F7572}, {"MoreThanFour", -1}, {"Thr", -1}, {"", -1}, {"\xff\x01\x02\x03", int32_t(0xFF010203)}};
    // The first character lands in the highest byte: "Four" is 46 6F 75 72 in hex. Texts shorter
    // or longer than four characters give -1. The last row has a byte above 0x7F, which would
    // spoil the code if it were widened as a signed character.
    for (const Code& c : codes) {
        EXPECT_EQ(MakeFourCharCode(c.text), c.code) << c.text;
    }

    TextStore order("[INS:piano]\nStaffType=grand\n[INS:Organ]\nStaffType=organ\n[INS:Harp]\nStaffType=Grand\n");
    // "Piano" finds the section "INS:piano", so section names ignore case, although the StaffType
    // value does not, as the Harp shows.
    EXPECT_EQ(GetPartStaffCount(order.store, Part("Piano")), 2);
    EXPECT_EQ(GetPartStaffCount(order.store, Part("Organ")), 3);
    EXPECT_EQ(GetPartStaffCount(order.store, Part("Harp")), 1);
    EXPECT_EQ(GetPartStaffCount(order.store, Part("Nothing")), 1);
    EXPECT_EQ(GetPartStaffCount(order.store, Part("Piano", true)), 0) << "a divider has no staves";
}

TEST(ScoreOrder, NewPartsGoBeforeTheFirstLaterInstrumentAndNeverBeforeADivider)
{
    // The Violin line has no equals sign and still counts as an entry. The sections before and
    // after the first ORD section add nothing.
    TextStore orderFile("[Other]\nViolin=\n[ORD:Orchestra]\nFlute=\nOboe=\nViolin\n[ORD:Second]\nViolin=\nFlute=\n");
    const std::vector<zaLib::IniEntry> order = GetScoreOrder(orderFile.store);
    ASSERT_EQ(order.size(), 3u) << "only the first order section";
    EXPECT_EQ(GetScoreOrderIndex(Part("Oboe"), order), 1);
    // An id that is not found gets the size of the order, here 3, which puts it after every known
    // instrument.
    EXPECT_EQ(GetScoreOrderIndex(Part("oboe"), order), 3) << "order keys count case";

    std::vector<TGroupPart> list;
    InsertInOrder(list, order, Part("Violin"));
    InsertInOrder(list, order, Part("Flute"));
    EXPECT_EQ(Ids(list), (std::vector<std::string>{"Flute", "Violin"}));
    InsertInOrder(list, order, Part("Oboe"));
    EXPECT_EQ(Ids(list), (std::vector<std::string>{"Flute", "Oboe", "Violin"}));
    // Kazoo and Whistle both get place 3. A new part goes before the first part with a strictly
    // greater place, so Whistle lands after Kazoo, and the second Flute after the first one.
    InsertInOrder(list, order, Part("Kazoo"));
    InsertInOrder(list, order, Part("Whistle"));
    InsertInOrder(list, order, Part("Flute"));
    EXPECT_EQ(Ids(list), (std::vector<std::string>{"Flute", "Flute", "Oboe", "Violin", "Kazoo", "Whistle"}))
        << "ids outside the order and equal ones keep the order they came in";

    // The Oboe goes directly before the Violin, which leaves the divider attached to the Flute
    // above it.
    std::vector<TGroupPart> divided{Part("Flute"), Part("", true), Part("Violin")};
    InsertInOrder(divided, order, Part("Oboe"));
    EXPECT_EQ(Ids(divided), (std::vector<std::string>{"Flute", "-", "Oboe", "Violin"}));
    std::vector<TGroupPart> trailing{Part("Flute"), Part("", true)};
    // Nothing after the divider comes later than the Oboe, so it is added at the end and not in
    // front of the divider.
    InsertInOrder(trailing, order, Part("Oboe"));
    EXPECT_EQ(Ids(trailing), (std::vector<std::string>{"Flute", "-", "Oboe"}));

    TextStore none("[GRP:x]\nFlute=\n");
    EXPECT_TRUE(GetScoreOrder(none.store).empty());
}

TEST(ScoreOrder, PlacesMadeOnceAnswerAsTheOrderIndexAndAMissingItemIsAnEmptyPart)
{
    // "\v" is no blank that starts a line, but trimmed from the key: an empty id.
    TextStore orderFile("[ORD:x]\nFlute=\nOboe=\nflute=\nOboe=\n\v=x\nHorn\n");
    const std::vector<zaLib::IniEntry> order = GetScoreOrder(orderFile.store);
    const ScoreOrderPlaces places(order);
    // The places are Flute 0, Oboe 1, flute 2, the empty id 4 and Horn 5. "Hor" and "Horns" make
    // sure that only whole ids match, not beginnings.
    for (const char* id : {"Flute", "Oboe", "flute", "", "Horn", "Kazoo", "Hor", "Horns"}) {
        EXPECT_EQ(places.PlaceOf(id), GetScoreOrderIndex(Part(id), order)) << id;
    }
    EXPECT_EQ(places.PlaceOf("Oboe"), 1) << "a repeated id keeps its first place";

    const std::vector<TGroupPart> list{Part("Flute"), Part("Horn")};
    // Answers null where the Horn stands, and the search treats that as a part with an empty id,
    // which has place 4 in this order. The Oboe (1) therefore goes before it, while Horn (5) and
    // Kazoo (6) find nothing later and get -1.
    const auto withGap = [&](int32_t i) { return i == 1 ? nullptr : &list[size_t(i)]; };
    EXPECT_EQ(places.PlaceOf(""), 4);
    EXPECT_EQ(FindScoreOrderPosition(places, 2, withGap, Part("Oboe")), 1) << "the empty id stands after the oboe";
    EXPECT_EQ(FindScoreOrderPosition(places, 2, withGap, Part("Horn")), -1);
    EXPECT_EQ(FindScoreOrderPosition(places, 2, withGap, Part("Kazoo")), -1);
}

TEST(InstrumentSets, OnlyANamedSetIsListedWithItsCodeAndLibrary)
{
    TextStore named("[VSTINFO]\nName=Studio Set\nPluginID=TXSS\nLibraryID=102\n");
    const InstrumentSetInfo set = ReadInstrumentSet(named.store);
    EXPECT_TRUE(set.listed);
    EXPECT_STREQ(set.name.GetText(), "Studio Set");
    EXPECT_EQ(set.pluginCode, FirstKnownPluginId());
    EXPECT_EQ(set.libraryNumber, kLeadingInstrumentSetLibrary);
    TextStore unnamed("[VSTINFO]\nName=\nPluginID=Four\n");
    EXPECT_FALSE(ReadInstrumentSet(unnamed.store).listed);
    TextStore plain("[ORD:x]\nFlute=\n");
    const InstrumentSetInfo missing = ReadInstrumentSet(plain.store);
    EXPECT_FALSE(missing.listed);
    // The same -1 that MakeFourCharCode gives for a text that is not four characters long.
    EXPECT_EQ(missing.pluginCode, -1);
    EXPECT_EQ(missing.libraryNumber, 0);
}

TEST(Ensembles, TheFirstSectionOfTheNameNotMarkedForTheExerciseWizardGivesTheComboText)
{
    // The first Quartet is marked with 1 and passed over. The second matches although its section
    // and key names are in lower case, and the search ends before "Later". Trio's 0x10 is not
    // zero, so it counts as marked and leaves no match.
    TextStore ensembles("[GRP:Quartet]\nName=Shown elsewhere\nExWizDisp=1\n"
                        "[grp:quartet]\nName=String Quartet\nexwizdisp=0\n"
                        "[GRP:Quartet]\nName=Later\n[GRP:Trio]\nExWizDisp=0x10\nName=Trio\n");
    zaLib::CharString text;
    EXPECT_TRUE(FindEnsembleComboText(ensembles.store, "Quartet", text));
    EXPECT_STREQ(text.GetText(), "String Quartet");
    EXPECT_FALSE(FindEnsembleComboText(ensembles.store, "Trio", text));
    EXPECT_FALSE(FindEnsembleComboText(ensembles.store, "Nonet", text));
}

TEST(GroupPartLists, AMissWritesIntoNoLaterMiss)
{
    STVLIST<TGroupPart> parts;
    parts.Add(Part("Flute"));
    // The list holds one part, so index 5 is a miss, yet the reference can be written to. What is
    // written there must not show up in the next miss.
    TGroupPart& miss = parts.ElementAt(5);
    miss.instrumentId = "Leaked";
    miss.divider = 1;
    const TGroupPart& next = parts.ElementAt(-1);
    EXPECT_TRUE(next.instrumentId.IsEmpty());
    EXPECT_EQ(next.divider, 0);
    EXPECT_STREQ(parts.ElementAt(0).instrumentId.GetText(), "Flute");
    for (int i = 0; i < 40; ++i) {
        // The source is an element of the same list, so the insertion has to cope with a part that
        // may move while room is made for its copy. Forty rounds push the first Flute from index 0
        // to 40.
        parts.InsertAt(0, 1, &parts.ElementAt(parts.GetCount() - 1));
    }
    EXPECT_EQ(parts.GetCount(), 41);
    EXPECT_STREQ(parts.ElementAt(40).instrumentId.GetText(), "Flute") << "moved as bytes, still whole";
}

TEST(ShippedInstrumentFiles, EveryGroupInstrumentHasANameAndAPlaceInTheScoreOrder)
{
    const fs::path configuration = ProgramFolder() / "Configuration";
    const std::string catalogueFile = (configuration / kInstrumentCatalogueFileName).string();
    const std::string orderFile = (configuration / kScoreOrderFileName).string();
    const std::string ensembleFile = (configuration / kEnsembleFileName).string();
    for (const std::string& file : {catalogueFile, orderFile, ensembleFile}) {
        // Stops at a missing file, so that the checks below do not fail for want of data.
        ASSERT_TRUE(fs::is_regular_file(file)) << file;
    }
    zaLib::IniStore catalogue(catalogueFile.c_str());
    zaLib::IniStore orderStore(orderFile.c_str());
    zaLib::IniStore ensembles(ensembleFile.c_str());
    const std::vector<zaLib::IniEntry> order = GetScoreOrder(orderStore);
    const std::vector<std::string> groups = Texts(GetGroupListNames(catalogue));
    ASSERT_GE(groups.size(), 5u);
    int32_t instruments = 0;
    for (int32_t g = 0; g < int32_t(groups.size()); ++g) {
        const int32_t section = FindGroupSection(catalogue, g);
        const std::vector<std::string> names = Texts(GetGroupInstrumentNames(catalogue, section));
        for (int32_t i = 0; i < int32_t(names.size()); ++i) {
            // The same index serves for the name and the part, because the list of names keeps a
            // place for each id.
            const TGroupPart part = BuildGroupPart(catalogue, section, i);
            EXPECT_FALSE(names[size_t(i)].empty()) << part.instrumentId.GetText();
            EXPECT_EQ(names[size_t(i)].find('^'), std::string::npos) << names[size_t(i)];
            // An index equal to the order's size would mean that the instrument is not in the
            // score order.
            EXPECT_LT(GetScoreOrderIndex(part, order), int32_t(order.size())) << part.instrumentId.GetText();
            ++instruments;
        }
    }
    // Without a lower bound, a catalogue read as empty would pass, since the loops would check
    // nothing.
    EXPECT_GE(instruments, 30);
    zaLib::CharString clarinet;
    GetInstrumentDisplayName(catalogue, "Clarinet", clarinet);
    // The name is read with its caret commands, and ShownCatalogueText with false turns them into
    // plain text.
    EXPECT_STREQ(ShownCatalogueText(clarinet, false).GetText(), "Clarinet in Bb");
    // Staff types are looked up in the score order file, not in the catalogue.
    EXPECT_EQ(GetPartStaffCount(orderStore, Part("Piano")), 2);
    EXPECT_EQ(GetPartStaffCount(orderStore, Part("Organ")), 3);
    EXPECT_EQ(GetPartStaffCount(orderStore, Part("Flute")), 1);
    zaLib::CharString quartet;
    EXPECT_TRUE(FindEnsembleComboText(ensembles, "String Quartet", quartet));
    EXPECT_STREQ(quartet.GetText(), "String Quartet");
}

}  // namespace instrument_files_test
