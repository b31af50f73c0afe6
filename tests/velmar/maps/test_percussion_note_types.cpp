// The percussion note-type library: its checked text file, the three lists
// it fills (note types, groups, group nodes), the names and labels shown to
// the user, and the shipped file the program starts with.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/maps/percussion_note_types.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace percussion_note_types_test {

namespace {

// A library file: the decimal CRC-32 (zlib's) of the lines joined without
// their line ends, then the lines, each ended by `end`.
std::string MakeLibrary(const std::vector<std::string>& lines, const char* end = "\n")
{
    std::string joined;
    std::string body;
    for (const std::string& line : lines) {
        joined += line;
        body += line + end;
    }
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(joined.data()), uInt(joined.size()));
    return std::to_string(crc) + end + body;
}

bool Parse(const std::string& text)
{
    return ParsePercussionLibraryBytes(text.data(), text.size());
}

std::string NameOf(uint16_t code)
{
    std::string name;
    GetPercussionNoteTypeName(name, code, -1, 0, nullptr, nullptr);
    return name;
}

class PercussionNoteTypes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
    }
    void TearDown() override
    {
        ClearPercussionLibraryLists();
        FreeResourceLibrary();
    }
};

}  // namespace

TEST_F(PercussionNoteTypes, TheCrcGeneratorAgreesWithZlib)
{
    const char* text = "Group:1,1,Drums";
    CRCGenerator crc;
    crc.AddText(text);
    EXPECT_EQ(crc.Value(), uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(text), 15)));
    CRCGenerator empty;
    EXPECT_EQ(empty.Value(), 0u);
}

TEST_F(PercussionNoteTypes, TheChecksumLineDecidesWhetherTheFilePasses)
{
    // Nothing after the first line never passes, whatever it says.
    EXPECT_FALSE(Parse("0\n"));
    EXPECT_FALSE(Parse("0"));
    EXPECT_FALSE(Parse(""));
    EXPECT_FALSE(Parse("4294967295\n"));
    // Comment and empty lines count in the checksum like the others.
    const std::vector<std::string> lines = {"// kit", "", "  ", "12,12,Snare,0,38,3"};
    EXPECT_TRUE(Parse(MakeLibrary(lines)));
    std::string withoutComment = MakeLibrary({"12,12,Snare,0,38,3"});
    withoutComment.replace(0, withoutComment.find('\n'), MakeLibrary(lines).substr(0, MakeLibrary(lines).find('\n')));
    EXPECT_FALSE(Parse(withoutComment));
    // Every line-end convention ends a line; leading blanks before the number.
    for (const char* end : {"\n", "\r", "\r\n", "\n\r"})
        EXPECT_TRUE(Parse(MakeLibrary(lines, end))) << "line end " << int(end[0]);
    EXPECT_TRUE(Parse("  " + MakeLibrary(lines)));
    // The last line may end at the end of the file.
    std::string unended = MakeLibrary(lines);
    unended.pop_back();
    EXPECT_TRUE(Parse(unended));
}

TEST_F(PercussionNoteTypes, GroupLinesAndCommentsAreToldApart)
{
    ASSERT_TRUE(Parse(MakeLibrary({"  // Group:1,1,Drums", "Group:1,1,Drums, Cymbals", "Group:3,1,Snares"})));
    EXPECT_EQ(CountPercGroupNodes(), 2);
    EXPECT_EQ(GetPercGroupData(1).name, "Drums, Cymbals");
    EXPECT_EQ(GetPercGroupData(1).parent, 1);
    EXPECT_EQ(GetPercGroupNode(0).code, 1);
    EXPECT_EQ(GetPercGroupNode(0).parent, 1);
    ASSERT_EQ(GetPercGroupNode(0).children.size(), 1u);
    EXPECT_EQ(GetPercGroupNode(0).children[0], 3);
    // Out of range: an empty node, an undefined group.
    EXPECT_EQ(GetPercGroupNode(7).code, 0);
    EXPECT_EQ(GetPercGroupData(99).name, "");
    std::string name;
    GetPercussionGroupName(name, 1);
    EXPECT_EQ(name, "Drums, Cymbals");
}

TEST_F(PercussionNoteTypes, NoteTypeLinesReadOnlyTheFieldsACommaEnds)
{
    struct Case {
        const char* line;
        const char* name;
        uint8_t key;
        int32_t groupWithType;  // node code that lists id 12, -1 none
    };
    const Case cases[] = {
        {"12,12,Snare,0,38,3", "Snare", 38, 3},
        {"12,12,Snare,0,38", "Snare", 255, 38},
        {"12,12,Snare", "", 255, -1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Parse(MakeLibrary({"Group:3,3,Snares", "Group:38,38,Other", c.line})));
        const PercNoteTypeData& data = GetPercNoteTypeData(12);
        EXPECT_EQ(data.name, c.name) << c.line;
        EXPECT_EQ(data.baseType, 12) << c.line;
        EXPECT_EQ(data.defaultKey, c.key) << c.line;
        int32_t found = -1;
        for (int32_t i = 0; i < CountPercGroupNodes(); ++i)
            for (uint16_t code : GetPercGroupNode(i).noteTypes)
                if (code == 12)
                    found = GetPercGroupNode(i).code;
        EXPECT_EQ(found, c.groupWithType) << c.line;
    }
    // An id never defined reads base 0, no name, key 255.
    EXPECT_EQ(GetPercNoteTypeData(5).defaultKey, 255);
    EXPECT_EQ(GetPercNoteTypeData(5000).name, "");
}

TEST_F(PercussionNoteTypes, VariantsMakeGroupNodesAndNamesWithTheirNumbers)
{
    ASSERT_TRUE(Parse(MakeLibrary({"Group:1,1,Drums", "Group:5,1,Toms", "40,40,Tom%g,0,255,5,3,1"})));
    int32_t index = -1;
    ASSERT_TRUE(FindPercGroupNode(0x1005, &index));
    EXPECT_EQ(GetPercGroupNode(index).parent, 1);
    EXPECT_EQ(GetPercGroupNode(index).noteTypes, std::vector<uint16_t>{0x1028});
    ASSERT_TRUE(FindPercGroupNode(0x2005, &index));
    EXPECT_EQ(GetPercGroupNode(index).noteTypes, std::vector<uint16_t>{0x2028});
    EXPECT_EQ(GetPercGroupNode(0).children, (std::vector<uint16_t>{5, 0x1005, 0x2005}));
    EXPECT_EQ(NameOf(0x2028), "Tom 3 (3)");
    EXPECT_EQ(NameOf(0x28), "Tom");
    EXPECT_EQ(GetGroupVariantOfNoteType(0x2028), 3);
    std::string group;
    GetPercussionGroupName(group, 0x2005);
    EXPECT_EQ(group, "Toms 3");

    // Without variant groups the variants join group 5 itself.
    ASSERT_TRUE(Parse(MakeLibrary({"Group:1,1,Drums", "Group:5,1,Toms", "40,40,Tom%g,0,255,5,3,0"})));
    EXPECT_FALSE(FindPercGroupNode(0x1005, nullptr));
    ASSERT_TRUE(FindPercGroupNode(5, &index));
    EXPECT_EQ(GetPercGroupNode(index).noteTypes, (std::vector<uint16_t>{40, 0x1028, 0x2028}));
    EXPECT_EQ(NameOf(0x1028), "Tom (2)");
    EXPECT_EQ(NameOf(0x2028), "Tom (3)");

    // "%d" places the own variant; a count of 40 is 16, 0 or less is 1.
    ASSERT_TRUE(Parse(MakeLibrary({"Group:5,5,Toms", "41,41,Tom%d Low,0,255,5,40,0", "42,42,Pad,0,255,5,-3,0"})));
    ASSERT_TRUE(FindPercGroupNode(5, &index));
    EXPECT_EQ(GetPercGroupNode(index).noteTypes.size(), 16u + 1u);
    EXPECT_EQ(GetPercGroupNode(index).noteTypes[15], 0xF029);
    EXPECT_EQ(NameOf(0xF029), "Tom (16) Low");
    EXPECT_EQ(FindPercussionNoteTypeByName("Pad"), 42);
    EXPECT_EQ(FindPercussionNoteTypeByName("pad"), 0);
}

TEST_F(PercussionNoteTypes, CodesStepThroughTheirVariantsAndUserIdsAreKnown)
{
    uint16_t code = 0x2028;
    EXPECT_TRUE(PercussionNoteType::NextVariant(code));
    EXPECT_EQ(code, 0x3028);
    code = 0xF028;
    EXPECT_FALSE(PercussionNoteType::NextVariant(code));
    EXPECT_EQ(code, 0xF028);
    EXPECT_TRUE(IsUserPercussionNoteType(0x0F80));
    EXPECT_TRUE(IsUserPercussionNoteType(0x1FFF));
    EXPECT_FALSE(IsUserPercussionNoteType(0x0F7F));
    EXPECT_EQ(PercussionNoteTypeMax, 4095);
}

TEST_F(PercussionNoteTypes, LabelsAddTheMapsNamesInParentheses)
{
    icu::UnicodeString label;
    EXPECT_FALSE(FormatPercussionNoteTypeLabel(12, "Snare", u"", u"", label));
    EXPECT_EQ(label, u"Snare");
    EXPECT_TRUE(FormatPercussionNoteTypeLabel(12, "Snare", u"", u"High", label));
    EXPECT_EQ(label, u"Snare (High)");
    EXPECT_TRUE(FormatPercussionNoteTypeLabel(0xF80, "Other", u"Shaker", u"High", label));
    EXPECT_EQ(label, u"Shaker (Other, High)");
    // An item name counts only for the user's own note types.
    EXPECT_FALSE(FormatPercussionNoteTypeLabel(12, "Snare", u"Shaker", u"", label));
    EXPECT_EQ(label, u"Snare");
}

TEST_F(PercussionNoteTypes, NamesInTheCodePageAndWithNulsMakeTheirLabels)
{
    icu::UnicodeString label;
    // Bytes of 0x80 and above are the code page's characters, not UTF-8.
    EXPECT_FALSE(FormatPercussionNoteTypeLabel(12, "Caf\xe9 \x80", u"", u"", label));
    EXPECT_EQ(label, u"Caf\u00e9 \u20ac");
    EXPECT_TRUE(FormatPercussionNoteTypeLabel(12, "Cymbal \x96 Ride", u"", u"Bell", label));
    EXPECT_EQ(label, u"Cymbal \u2013 Ride (Bell)");
    // The name ends at its first NUL; an empty name leaves the parts only.
    EXPECT_FALSE(FormatPercussionNoteTypeLabel(12, std::string("Tom\0High", 8), u"", u"", label));
    EXPECT_EQ(label, u"Tom");
    EXPECT_TRUE(FormatPercussionNoteTypeLabel(12, "", u"", u"Low", label));
    EXPECT_EQ(label, u" (Low)");
    EXPECT_FALSE(FormatPercussionNoteTypeLabel(12, "A long name of plain letters, 33", u"", u"", label));
    EXPECT_EQ(label, u"A long name of plain letters, 33");
}

TEST_F(PercussionNoteTypes, TheGroupVariantOfATypeIsTheFirstListingNodesAndFollowsAReload)
{
    // 40's variants go to variant groups of 5, 41's second variant to group 5 itself.
    ASSERT_TRUE(Parse(MakeLibrary({"Group:1,1,Drums", "Group:5,1,Toms", "40,40,Tom%g,0,255,5,3,1",
                                   "41,41,Pad%g,0,255,5,2,0"})));
    EXPECT_EQ(GetGroupVariantOfNoteType(0x1028), 2);
    EXPECT_EQ(GetGroupVariantOfNoteType(0x2028), 3);
    EXPECT_EQ(GetGroupVariantOfNoteType(0x1029), 1);
    EXPECT_EQ(GetGroupVariantOfNoteType(0x3028), 1);  // listed nowhere
    EXPECT_EQ(NameOf(0x2028), "Tom 3 (3)");

    // Another file: what the first listed is forgotten, the new lists count.
    ASSERT_TRUE(Parse(MakeLibrary({"Group:5,5,Toms", "40,40,Tom%g,0,255,5,1,0", "Group:6,6,Pads",
                                   "42,42,Pad%g,0,255,6,4,1"})));
    EXPECT_EQ(GetGroupVariantOfNoteType(0x2028), 1);
    EXPECT_EQ(GetGroupVariantOfNoteType(0x302A), 4);
    EXPECT_EQ(NameOf(0x302A), "Pad 4 (4)");
    ClearPercussionLibraryLists();
    EXPECT_EQ(GetGroupVariantOfNoteType(0x302A), 1);
    EXPECT_EQ(NameOf(0x302A), "");
}

TEST_F(PercussionNoteTypes, AMissingOrDamagedFileShowsTheMessageAndFails)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "stv_perc_note_types_test";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "PercNoteTypes.txt";
    std::filesystem::remove(file);
    EXPECT_FALSE(LoadPercussionLibraryFileAt(file.string().c_str()));
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box;
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_NE(std::string(box.text).find("PercNoteTypes.txt"), std::string::npos);
    EXPECT_EQ(box.type & MB_ICONEXCLAMATION, UINT(MB_ICONEXCLAMATION));

    std::string text = MakeLibrary({"Group:1,1,Drums", "12,12,Snare,0,38,1"});
    text[0] = text[0] == '1' ? '2' : '1';  // a wrong checksum
    std::ofstream(file, std::ios::binary) << text;
    EXPECT_FALSE(LoadPercussionLibraryFileAt(file.string().c_str()));
    EXPECT_EQ(StvMessageBoxLogCount(), 2);
    // What was parsed is kept.
    EXPECT_EQ(GetPercNoteTypeData(12).name, "Snare");

    std::ofstream(file, std::ios::binary | std::ios::trunc) << MakeLibrary({"Group:1,1,Drums"});
    EXPECT_TRUE(LoadPercussionLibraryFileAt(file.string().c_str()));
    EXPECT_EQ(StvMessageBoxLogCount(), 2);
    std::filesystem::remove_all(folder);
}

TEST_F(PercussionNoteTypes, TheShippedLibraryPassesAndNamesTheDrumKeys)
{
    char path[1024] = {};
    GetPercussionLibraryFilePath(path, sizeof path);
    EXPECT_NE(std::string(path).find("Resources\\PercNoteTypes.txt"), std::string::npos);
    ASSERT_TRUE(LoadPercussionLibraryFile());
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    // Every key of the drum range 35-81 has exactly one note type.
    for (int key = 35; key <= 81; ++key) {
        int count = 0;
        for (int32_t id = 0; id < CountPercNoteTypes(); ++id)
            if (GetPercNoteTypeData(id).defaultKey == key)
                ++count;
        EXPECT_EQ(count, 1) << "key " << key;
    }
    EXPECT_EQ(GetPercNoteTypeData(FindPercussionNoteTypeByName("Snare")).defaultKey, 38);
    // Groups come first: every note type's group node exists.
    for (int32_t id = 0; id < CountPercNoteTypes(); ++id) {
        if (GetPercNoteTypeData(id).defaultKey == 255)
            continue;
        bool listed = false;
        for (int32_t i = 0; i < CountPercGroupNodes() && !listed; ++i)
            for (uint16_t code : GetPercGroupNode(i).noteTypes)
                listed = listed || code == id;
        EXPECT_TRUE(listed) << "note type " << id;
    }
}

}  // namespace percussion_note_types_test

TEST(PercussionPasteModes, BothStartAtOneAndAreKeptInTheProgramOptionsArray)
{
    ResetProgramOptions();
    EXPECT_EQ(GetPercussionEntryMode(), 1);
    EXPECT_EQ(GetPitchedExitMode(), 1);
    SetPercussionEntryMode(3);
    SetPitchedExitMode(2);
    EXPECT_EQ(GetProgramOptionValue(452), 3) << "the percussion-entry mode is option 452";
    EXPECT_EQ(GetProgramOptionValue(451), 2) << "the pitched-exit mode is option 451";
    // A settings file read into the array gives the modes back.
    SetProgramOptionValue(kOptionPercussionEntryMode, 0);
    SetProgramOptionValue(kOptionPitchedExitMode, 4);
    EXPECT_EQ(GetPercussionEntryMode(), 0);
    EXPECT_EQ(GetPitchedExitMode(), 4);
    ResetProgramOptions();
    EXPECT_EQ(GetPercussionEntryMode(), 1);
}
