// Percussion MIDI maps (which key plays which note type), the library with
// its built-in default map made from the note types' default keys, and the
// input-port maps that turn keys played on each MIDI input port into note
// types, kept in the driver's INI file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "velmar/playback/percussion_input_maps.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/maps/percussion_note_info.h"
#include "velmar/maps/percussion_note_types.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/util/app_globals.h"
#include "win32/winbase.h"

namespace percussion_midi_maps_test {

namespace {

// Lines parsed into the lists; the checksum does not matter here (what was
// parsed is kept either way).
void UseNoteTypes(const std::string& lines)
{
    // The first line of the text is read as the checksum, so something has to stand there; without
    // it the first note type would be taken for the checksum and never reach the lists.
    const std::string text = "0\n" + lines;
    ParsePercussionLibraryBytes(text.data(), text.size());
}

// A key of 255 stands for an item without a key. The name is left empty by default because the key
// and type lookups don't depend on it.
PercussionMIDIMapItem Item(uint16_t code, uint8_t key, const char16_t* name = u"")
{
    PercussionMIDIMapItem item;
    item.code = code;
    item.key = key;
    item.name = name;
    return item;
}

// The map library, the loaded note table, the port settings and the note-type lists are global, so
// each test has to find them empty and leave them empty. A map or port setting left behind would
// change the indices the next test expects.
class PercussionMidiMaps : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(LoadResourceLibrary());
        ClearLoadedPercussionMidiMaps();
        LoadedPercussionNotes.SetCount(0);
        for (int32_t port = 0; port < kPercussionInputPortCount; ++port)
            SetInputPortMapIndex(port, kNoPercussionInputMap);
    }
    void TearDown() override
    {
        for (int32_t port = 0; port < kPercussionInputPortCount; ++port)
            SetInputPortMapIndex(port, kNoPercussionInputMap);
        LoadedPercussionNotes.SetCount(0);
        ClearLoadedPercussionMidiMaps();
        // SetUp does not clear the note-type lists, so a test that defines no types relies on this
        // call having run after the one before it.
        ClearPercussionLibraryLists();
        FreeResourceLibrary();
    }
};

}  // namespace

// Keys 0 to 127 and the no-key value 255 are accepted. Of the five items offered, those with keys
// 200 and 128 are dropped, which leaves 7, 9 and 11 in the order they were added.
TEST_F(PercussionMidiMaps, TheFirstItemOfAKeyWinsAndKeysAboveTheRangeAreIgnored)
{
    PercussionMIDIMap map;
    for (const PercussionMIDIMapItem& item : {Item(7, 36), Item(9, 36), Item(11, 255), Item(12, 200), Item(13, 128)})
        map.AddItem(item);
    ASSERT_EQ(map.items.size(), 3u);
    EXPECT_EQ(map.items[0].code, 7);
    EXPECT_EQ(map.items[1].code, 9);
    EXPECT_EQ(map.items[2].code, 11);
    EXPECT_EQ(map.TypeForKey(36), 7);
    EXPECT_EQ(map.TypeForKey(128), 0);
    EXPECT_EQ(map.TypeForKey(200), 0);
    EXPECT_EQ(map.FindKeyOfType(9), 36);
    // Type 12 was dropped by AddItem while type 11 is held with key 255. Both answer 255, so this
    // result alone doesn't tell a missing type from one without a key.
    EXPECT_EQ(map.FindKeyOfType(12), 255);
    EXPECT_EQ(map.FindKeyOfType(11), 255);
    map.ClearItems();
    EXPECT_TRUE(map.items.empty());
    // Clearing has to empty the key lookup together with the items, or key 36 would still answer
    // 7.
    EXPECT_EQ(map.TypeForKey(36), 0);
}

TEST_F(PercussionMidiMaps, TheKeyOfATypeIsItsFirstItemsUntilTheItemsAreCleared)
{
    PercussionMIDIMap map;
    for (const PercussionMIDIMapItem& item : {Item(7, 255), Item(7, 40), Item(9, 41), Item(9, 42), Item(12, 200)})
        map.AddItem(item);
    // The first item of a code decides, even one without a key.
    EXPECT_EQ(map.FindKeyOfType(7), 255);
    EXPECT_EQ(map.FindKeyOfType(9), 41);
    EXPECT_EQ(map.FindKeyOfType(12), 255);
    // The copy is taken while type 9 has key 41. The source is then cleared and refilled with key
    // 43, and neither step may reach the copy.
    const PercussionMIDIMap copy = map;
    map.ClearItems();
    EXPECT_EQ(map.FindKeyOfType(9), 255);
    map.AddItem(Item(9, 43));
    EXPECT_EQ(map.FindKeyOfType(9), 43);
    // The low 12 bits of a code are the type and the bits above them the variant: 0x1009 is a
    // variant of type 9. With true, the lookup falls back from the variant to type 9 and finds 43.
    EXPECT_EQ(map.KeyForType(0x1009, true), 43);
    // A copy keeps the keys of the items it copied.
    EXPECT_EQ(copy.FindKeyOfType(9), 41);
    EXPECT_EQ(copy.KeyForType(0x2009, true), 41);
    // With false only the exact code counts, and no item has the code 0x2009.
    EXPECT_EQ(copy.KeyForType(0x2009, false), 255);
}

TEST_F(PercussionMidiMaps, TheDefaultMapPlaysTheLowestNoteTypeOfAKey)
{
    UseNoteTypes("20,20,Snare A,0,38,0\n10,10,Snare B,0,38,0\n5,5,Kick,0,36,0\n");
    // The list starts with three empty maps to show that a reset replaces what is there instead of
    // adding to it.
    std::vector<PercussionMIDIMap> list(3);
    ResetPercussionMIDIMapLibrary(list);
    ASSERT_EQ(list.size(), 1u);
    const PercussionMIDIMap& map = list[0];
    EXPECT_EQ(map.name, u"General MIDI");
    EXPECT_EQ(map.displayName, map.name);
    EXPECT_TRUE(map.path.empty());
    // Types 20 and 10 both have default key 38, and 20 comes first in the text. The answer is 10,
    // so the lower type number decides and not the order of the lines.
    EXPECT_EQ(map.TypeForKey(38), 10);
    EXPECT_EQ(map.TypeForKey(36), 5);
    // Losing the key to type 10 doesn't remove type 20 from the map; its own key is still found.
    EXPECT_EQ(map.KeyForType(20, false), 38);
}

TEST_F(PercussionMidiMaps, KeysOfVariantsAndDerivedTypesFollowTheBaseChain)
{
    // 9 derives from 5; 5 ends the chain.
    UseNoteTypes("5,5,Tom,0,255,0\n9,5,Low Tom,0,255,0\n");
    PercussionMIDIMap map;
    map.AddItem(Item(5, 45));
    EXPECT_EQ(map.FindKeyOfType(0x1005), 255);
    EXPECT_EQ(map.KeyForType(0x1005, false), 255);
    EXPECT_EQ(map.KeyForType(0x1005, true), 45);
    EXPECT_EQ(map.KeyForType(9, true), 45);
    // Two fallbacks in a row: 0x1009 has no item, nor has its type 9, whose base 5 then gives key
    // 45.
    EXPECT_EQ(map.KeyForType(0x1009, true), 45);
    // Type 77 is not defined, so there is no base to go on to and the walk ends with no key.
    EXPECT_EQ(map.KeyForType(77, true), 255);
}

// The bases run 7 to 8 to 9 and back to 7. The map's only item, type 40, lies outside that loop,
// so the walk can't end by finding a key and has to notice that it is repeating itself.
TEST_F(PercussionMidiMaps, ABaseChainThatLoopsEndsWithoutAKey)
{
    UseNoteTypes("7,8,Seven,0,255,0\n8,9,Eight,0,255,0\n9,7,Nine,0,255,0\n");
    PercussionMIDIMap map;
    map.AddItem(Item(40, 50));
    EXPECT_EQ(map.KeyForType(7, true), 255);
    EXPECT_EQ(map.KeyForType(0x2008, true), 255);
}

TEST_F(PercussionMidiMaps, AChainRunningIntoALoopIsWalkedToEveryTypeItReaches)
{
    // 100 -> 101 -> ... -> 119, and 119 back to 110: ten types before the
    // loop, ten in it. The last type first met holds the key or none does.
    std::string lines;
    for (int type = 100; type <= 119; ++type)
        lines += std::to_string(type) + "," + std::to_string(type == 119 ? 110 : type + 1) + ",Drum,0,255,0\n";
    UseNoteTypes(lines);
    PercussionMIDIMap keyed;
    keyed.AddItem(Item(119, 50));
    // Type 119 is 19 steps from 100, so a walk cut off after a smaller fixed number of steps would
    // miss the key.
    EXPECT_EQ(keyed.KeyForType(100, true), 50);
    EXPECT_EQ(keyed.KeyForType(0x1000 | 105, true), 50);
    PercussionMIDIMap none;
    none.AddItem(Item(40, 50));
    EXPECT_EQ(none.KeyForType(100, true), 255);
    // Here the walk starts inside the loop: 115 to 119, then 110 to 114, and it must stop on
    // coming back to 115.
    EXPECT_EQ(none.KeyForType(115, true), 255);
}

TEST_F(PercussionMidiMaps, LibraryLookupsAnswerNoneForIndicesOutsideTheLibrary)
{
    UseNoteTypes("12,12,Snare,0,38,0\n");
    ResetPercussionMIDIMapLibrary(PercussionMIDIMapLibrary());
    // The reset builds the default map from the one note type defined above, so items[0] is type
    // 12. The names are written straight into the library for the lookups below to find.
    PercussionMIDIMapLibrary()[0].keyName[38] = u"High";
    PercussionMIDIMapLibrary()[0].items[0].name = u"Snare drum";
    icu::UnicodeString text;
    EXPECT_TRUE(GetPercussionMIDIMapName(0, text));
    EXPECT_EQ(text, u"General MIDI");
    EXPECT_TRUE(LibraryKeyName(0, 38, text));
    EXPECT_EQ(text, u"High");
    EXPECT_FALSE(LibraryKeyName(0, 200, text));
    EXPECT_TRUE(LibraryItemName(0, 12, text));
    EXPECT_EQ(text, u"Snare drum");
    EXPECT_EQ(LibraryTypeForKey(0, 38), 12);
    EXPECT_EQ(LibraryKeyForType(0, 12), 38);
    // The library holds one map, so 1 is the first index past its end. A failed name lookup must
    // also leave the caller's text as it was.
    for (int32_t bad : {-1, 1, 99}) {
        text = u"keep";
        EXPECT_FALSE(GetPercussionMIDIMapName(bad, text));
        EXPECT_FALSE(GetPercussionMIDIMapDisplayName(bad, text));
        EXPECT_EQ(text, u"keep");
        EXPECT_EQ(LibraryTypeForKey(bad, 38), 0);
        EXPECT_EQ(LibraryKeyForType(bad, 12), 255);
        EXPECT_FALSE(LibraryItemName(bad, 12, text));
    }
    EXPECT_EQ(FindPercussionMIDIMapByName(u"General MIDI"), 0);
    // Names are compared with case.
    EXPECT_EQ(FindPercussionMIDIMapByName(u"general midi"), -1);
    // Reference 0 is the default map.
    EXPECT_EQ(GetPercMapRefLibraryIndex(0), 0);
    EXPECT_EQ(LibraryTypeForKeyOfRef(0, 38), 12);
    EXPECT_EQ(LibraryKeyForTypeOfRef(0, 12), 38);
    EXPECT_EQ(LibraryKeyForTypeOfRef(-1, 12), 0);
    // A reference without an index plays from the default map.
    EXPECT_EQ(LibraryKeyForTypeOfRef(40, 12), 38);
    // The two directions differ for a reference without an index: the key lookup goes to the
    // default map, while the type lookup answers 0.
    EXPECT_EQ(LibraryTypeForKeyOfRef(40, 38), 0);
}

TEST_F(PercussionMidiMaps, EachInputPortChoosesItsOwnMapOrTheInstruments)
{
    UseNoteTypes("12,12,Snare,0,38,0\n14,14,Kick,0,36,0\n");
    ResetPercussionMIDIMapLibrary(PercussionMIDIMapLibrary());
    // Only type 12 is put in the loaded note table. Type 14 is in the default map but not in this
    // table, which the cases below depend on.
    LoadedPercussionNotes.Add(PercussionNoteInfo{12, 4, 1, 2, 3, 4});
    SetInputPortMapIndex(2, 0);
    SetInputPortMapIndex(9, 0);  // no such port
    EXPECT_EQ(GetInputPortMapIndex(2), 0);
    EXPECT_EQ(GetInputPortMapIndex(9), kNoPercussionInputMap);
    EXPECT_EQ(GetPercussionLibrarySlot(2), 0);
    struct Case {
        int32_t inputChannel;
        int32_t key;
        uint16_t type;
    };
    // Input channels are numbered through the ports, 16 to a port: 35 is 2 * 16 + 3 and so belongs
    // to port 2, 5 belongs to port 0, and 200 would need port 12, which does not exist.
    const Case cases[] = {
        {35, 38, 12},  // port 2
        {35, 36, 0},   // the staff's map does not show the kick
        {5, 38, 0},    // port 0 at -2 and no instrument on the channel
        {200, 38, 0},  // no port: the instrument's map, and there is none
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapPercussionNote(c.inputChannel, 9, c.key), c.type) << c.inputChannel << " " << c.key;
    EXPECT_EQ(KeyForNoteTypeFromInput(35, 9, 12), 38);
    // The way from type to key does not ask the loaded note table: the kick gives 36 here, though
    // key 36 gave no type above.
    EXPECT_EQ(KeyForNoteTypeFromInput(35, 9, 14), 36);
    EXPECT_EQ(KeyForNoteTypeFromInput(5, 9, 12), 255);

    // -1: no map at all, and the setting is not saved.
    SetInputPortMapIndex(0, kNoPercussionMapAtAll);
    EXPECT_EQ(MapPercussionNote(5, 9, 38), 0);
    EXPECT_EQ(KeyForNoteTypeFromInput(5, 9, 12), 255);
    std::string path;
    icu::UnicodeString name;
    EXPECT_FALSE(GetInputPortMapForSave(0, path, name));
    // -2 saves as two empty texts.
    path = "x";
    name = u"y";
    // The texts are filled beforehand to show that they are really emptied. The call succeeds
    // because "no input map" is a setting worth saving, unlike -1.
    EXPECT_TRUE(GetInputPortMapForSave(1, path, name));
    EXPECT_TRUE(path.empty());
    EXPECT_TRUE(name.isEmpty());
}

TEST_F(PercussionMidiMaps, SavedInputMapsAreMatchedByNameAndPath)
{
    UseNoteTypes("12,12,Snare,0,38,0\n");
    ResetPercussionMIDIMapLibrary(PercussionMIDIMapLibrary());
    SetInputPortMapIndex(3, 0);
    // Two empty texts are the saved form of -2, so they take the map away from the port.
    SetInputPortMapFromSaved(3, "", u"");
    EXPECT_EQ(GetInputPortMapIndex(3), kNoPercussionInputMap);
    // The default map has an empty path, so its name with an empty path is a full match.
    SetInputPortMapFromSaved(3, "", u"General MIDI");
    EXPECT_EQ(GetInputPortMapIndex(3), 0);
    // A name the library lacks, or a path without a name, changes nothing.
    SetInputPortMapFromSaved(3, "", u"Elsewhere");
    EXPECT_EQ(GetInputPortMapIndex(3), 0);
    SetInputPortMapFromSaved(3, "Drums/Kit.midnam", u"");
    EXPECT_EQ(GetInputPortMapIndex(3), 0);
}

TEST_F(PercussionMidiMaps, MapPathsAreMadeRelativeToTheMapFolderIgnoringCase)
{
    EXPECT_TRUE(PathBeginsWithFolder("C:\\Maps\\Kit.midnam", "c:\\maps"));
    EXPECT_FALSE(PathBeginsWithFolder("C:\\Map", "C:\\Maps"));
    std::string absolute = "untouched";
    MakeMapPathAbsolute("", absolute);
    EXPECT_EQ(absolute, "untouched");
    std::string relative = "untouched";
    MakeMapPathAbsolute("Drums/Kit.midnam", absolute);
    // Whether the map folder is known depends on the machine, and an output left untouched is the
    // sign that it is not.
    if (absolute != "untouched") {
        // The folder is known: the path ends with a backslash and the
        // relative path with backslashes, and it comes back relative.
        EXPECT_NE(absolute.find("\\Drums\\Kit.midnam"), std::string::npos);
        EXPECT_TRUE(MakeMapPathRelative(absolute, relative));
        EXPECT_EQ(relative, "Drums\\Kit.midnam");
        relative = "untouched";
        EXPECT_FALSE(MakeMapPathRelative("Q:\\Elsewhere\\Kit.midnam", relative));
        EXPECT_TRUE(MakeMapPathRelative("", relative));
        // Neither call above writes the output: the path outside the folder fails, and the empty
        // path succeeds with nothing to convert.
        EXPECT_EQ(relative, "untouched");
    } else {
        // Without a map folder even the empty path fails, which makes this call usable as a test
        // for the folder.
        EXPECT_FALSE(MakeMapPathRelative("", relative));
    }
}

TEST_F(PercussionMidiMaps, InputMapsRoundTripThroughTheDriversIniFile)
{
    UseNoteTypes("12,12,Snare,0,38,0\n");
    ResetPercussionMIDIMapLibrary(PercussionMIDIMapLibrary());
    PercussionMIDIMap other;
    other.name = u"Schlagzeug \u00FC";
    PercussionMIDIMapLibrary().push_back(other);
    SetInputPortMapIndex(2, 0);
    SetInputPortMapIndex(4, 1);
    SetInputPortMapIndex(5, kNoPercussionMapAtAll);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "stv_perc_input_maps_test";
    std::filesystem::create_directories(folder);
    // The full path matters, because the Windows profile functions look for a bare file name in
    // the Windows folder.
    const std::string ini = (folder / "STVMIDI.INI").string();
    std::filesystem::remove(ini);
    std::string relative;
    const bool folderKnown = MakeMapPathRelative("", relative);
    EXPECT_EQ(WritePercussionInputMapsToIni(ini.c_str()), true);
    char text[256] = "unset";
    if (folderKnown) {
        // The numbers in the INI keys count from one, so port index 2 is stored under 3 and index
        // 4 under 5.
        GetPrivateProfileStringA("MMEDRVR", "InPMMPath3", "unset", text, sizeof text, ini.c_str());
        EXPECT_STREQ(text, "");
        GetPrivateProfileStringA("MMEDRVR", "InPMMName3", "unset", text, sizeof text, ini.c_str());
        EXPECT_STREQ(text, "General MIDI");
        GetPrivateProfileStringA("MMEDRVR", "InPMMName5", "unset", text, sizeof text, ini.c_str());
        // The name is stored as UTF-8: U+00FC becomes the two bytes C3 BC.
        EXPECT_STREQ(text, "Schlagzeug \xC3\xBC");
    }
    // Port 6 (-1) is not written at all; port 1 (-2) is written empty.
    GetPrivateProfileStringA("MMEDRVR", "InPMMName6", "unset", text, sizeof text, ini.c_str());
    // The default text comes back only if the key is missing, which tells a port that was not
    // written from one written empty.
    EXPECT_STREQ(text, "unset");
    GetPrivateProfileStringA("MMEDRVR", "InPMMName1", "unset", text, sizeof text, ini.c_str());
    EXPECT_STREQ(text, "");

    // Every port gets an index that was never saved, so any value found afterwards must come from
    // the read.
    for (int32_t port = 0; port < kPercussionInputPortCount; ++port)
        SetInputPortMapIndex(port, 7);
    ReadPercussionInputMapsFromIni(ini.c_str());
    EXPECT_EQ(GetInputPortMapIndex(0), kNoPercussionInputMap);
    if (folderKnown) {
        EXPECT_EQ(GetInputPortMapIndex(2), 0);
        EXPECT_EQ(GetInputPortMapIndex(4), 1);
    }
    // Nothing was saved for port 6: it reads back as no input map.
    EXPECT_EQ(GetInputPortMapIndex(5), kNoPercussionInputMap);
    std::filesystem::remove_all(folder);
}

// With a single map left, index 1 would point past the end of the library, so the reset also has
// to put the ports back to -2.
TEST_F(PercussionMidiMaps, ResetLeavesTheDefaultMapAndClearsThePortsAtStartUp)
{
    UseNoteTypes("12,12,Snare,0,38,0\n");
    const PercussionMidiKeyPair pairs[] = {{3, 40}};
    AddLoadedPercussionMidiMap(pairs, 1, "Kit");
    SetInputPortMapIndex(1, 1);
    EXPECT_TRUE(ResetPercussionMIDIMaps());
    ASSERT_EQ(PercussionMIDIMapLibrary().size(), 1u);
    EXPECT_EQ(LibraryTypeForKey(0, 38), 12);
    EXPECT_EQ(GetInputPortMapIndex(1), kNoPercussionInputMap);
    EXPECT_EQ(GetPercMapRefLibraryIndex(0), 0);
}

}  // namespace percussion_midi_maps_test
