/*
 * Tests how preference sets are kept in KN.dat, imported from other files and attached to a
 * document's records. Each test works in a scratch data folder against a fake host, usually
 * placing packed bytes on disk, calling the reader, importer or selector, and then examining the
 * shared list returned by PrefSets(). That list, the plug-in state and the fake host are global,
 * so the fixture prepares them again before each test. Packing and unpacking also serve to build
 * inputs and to check written files.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "kinetica/fake_sx_host.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/pref_set_bytes.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/scratch_folder.h"
#include "kinetica/settings/kn_file.h"
#include "win32/commdlg.h"

namespace test_kn_file {

using kinetica::PrefSet;
using kinetica::PrefSetList;
using kinetica::PrefSets;
using kinetica::Tag4;
using kinetica_tests::FileBytes;
using kinetica_tests::SampleSet;
using kinetica_tests::ScratchFolder;
using kinetica_tests::WriteBytes;

// Tag of the records that hold an attached set; the tests find them under OtherKey(2, n), with n
// counting from 0.
constexpr uint32_t kAttachedTag = Tag4('O', 3, 'k', 'n');

class PrefSetFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset must come first, since the data folder is set on the host it returns. The list is
        // emptied so that sets from an earlier test cannot satisfy this one.
        fake_sx_host::Reset(1, 1).dataFolder = folder.Path();
        kinetica::State().hostVersion = 0x1A000000;
        PrefSets() = PrefSetList{};
    }
    // Runs before the folder member is destroyed, so the host is reset while the scratch folder
    // still exists.
    void TearDown() override { fake_sx_host::Reset(1, 1); }

    std::string KnDat() const { return folder / "Kinetica/KN.dat"; }
    void PutFile(const std::vector<uint8_t>& bytes) const
    {
        std::filesystem::create_directories(folder / "Kinetica");
        WriteBytes(KnDat(), bytes);
    }
    static PrefSetList ListOf(std::vector<PrefSet> sets, int16_t current = 0)
    {
        PrefSetList list;
        list.sets = std::move(sets);
        list.currentIndex = current;
        return list;
    }

    ScratchFolder folder;
};

// Builds a set already at version 8, which a read does not upgrade, and with no technique rows, so
// it packs to its 138-byte header alone.
PrefSet Version8Set(const char* name)
{
    PrefSet set;
    set.settings.settingsVersion = 8;
    kinetica::SetPrefSetName(set, name);
    return set;
}

TEST_F(PrefSetFile, AMissingOrEmptyFileIsWrittenWithTheOneDefaultSet)
{
    // The first pass removes the folder, so the reader must also create it; the second leaves a
    // file of zero bytes.
    for (bool empty : {false, true}) {
        if (empty) {
            PutFile({});
        } else {
            std::filesystem::remove_all(folder / "Kinetica");
        }
        EXPECT_TRUE(kinetica::ReadPrefSetFile()) << empty;  // the default block is upgraded
        ASSERT_EQ(PrefSets().Count(), 1);
        EXPECT_STREQ(PrefSets().sets[0].name, "Default Prefs");
        EXPECT_EQ(PrefSets().sets[0].settings.settingsVersion, 8);
        const std::vector<uint8_t> bytes = FileBytes(KnDat());
        // One set header and the built-in library's rows.
        ASSERT_EQ(bytes.size(), 14u + 138u + 107u * 350u) << empty;
        EXPECT_EQ(PrefSets().sets[0].TechniqueRows(), 107);
        // Bytes 4 to 7 are the host version from SetUp, 0x1A000000, stored low byte first.
        EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 14)),
                  (std::vector<uint8_t>{0x11, 0xEE, 0x00, 0xFF, 0, 0, 0, 0x1A, 1, 0, 0, 0, 0x10, 0}));
        // The name lies 74 bytes into the set header, which itself follows the 14-byte file
        // header.
        EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 14 + 74), "Default Prefs");
        EXPECT_FALSE(std::filesystem::exists(folder / "Kinetica/KN.dat.new"));
    }
}

TEST_F(PrefSetFile, ABigEndianFileReadsToTheSameSetsAsItsTwin)
{
    const PrefSetList list = ListOf({SampleSet(), Version8Set("Second")}, 1);
    PutFile(kinetica::PackPrefSetList(list));
    EXPECT_FALSE(kinetica::ReadPrefSetFile());
    // The reference is repacked from what a read produced, so both sides of the later comparison
    // have been through the reader.
    const std::vector<uint8_t> little = kinetica::PackPrefSetList(PrefSets());

    PutFile(kinetica_tests::ListToBigEndian(kinetica::PackPrefSetList(list)));
    // Emptied so that the match below cannot come from the sets left by the first read.
    PrefSets() = PrefSetList{};
    EXPECT_FALSE(kinetica::ReadPrefSetFile());
    EXPECT_EQ(kinetica::PackPrefSetList(PrefSets()), little);
    EXPECT_EQ(PrefSets().currentIndex, 1);
    EXPECT_STREQ(PrefSets().sets[0].name, "Strings");
}

TEST_F(PrefSetFile, AnOlderSetComesBackAsVersionEight)
{
    PrefSet old = Version8Set("Old");
    old.settings.settingsVersion = 5;
    PutFile(kinetica::PackPrefSetList(ListOf({old})));
    // True reports that something was upgraded, here version 5 to 8; the same call returns false
    // for a file already at version 8.
    EXPECT_TRUE(kinetica::ReadPrefSetFile());
    ASSERT_EQ(PrefSets().Count(), 1);
    EXPECT_EQ(PrefSets().sets[0].settings.settingsVersion, 8);
    EXPECT_STREQ(PrefSets().sets[0].name, "Old");
}

TEST_F(PrefSetFile, ACorruptFileGivesTheDefaultListAndIsLeftAsItWas)
{
    std::vector<uint8_t> bytes = kinetica::PackPrefSetList(ListOf({Version8Set("A"), Version8Set("B")}));
    // The first set has no rows, so the second starts right after its header, at offset 152.
    bytes[14 + 138] = 0x42;  // the second set's mark
    PutFile(bytes);
    kinetica::ReadPrefSetFile();
    ASSERT_EQ(PrefSets().Count(), 1);
    EXPECT_STREQ(PrefSets().sets[0].name, "Default Prefs");
    // Unlike a missing or empty file, a damaged one is not overwritten with the defaults, so its
    // bytes can still be recovered.
    EXPECT_EQ(FileBytes(KnDat()), bytes);
}

TEST_F(PrefSetFile, ACurrentIndexOutsideTheListIsBroughtInside)
{
    for (int16_t current : {int16_t(-1), int16_t(5), int16_t(-9)}) {
        PutFile(kinetica::PackPrefSetList(ListOf({Version8Set("A"), Version8Set("B")}, current)));
        kinetica::ReadPrefSetFile();
        // With two sets the valid indexes are 0 and 1: -1 and -9 become 0, and 5 becomes 1.
        EXPECT_EQ(PrefSets().currentIndex, current < 0 ? 0 : 1) << current;
        ASSERT_NE(PrefSets().Current(), nullptr);
    }
}

TEST_F(PrefSetFile, WritingReplacesTheWholeFileAndStampsTheHostVersion)
{
    // The old content is far longer than the 152 bytes to be written, so any tail left behind
    // would show in the size.
    PutFile(std::vector<uint8_t>(5000, 0x55));
    PrefSets() = ListOf({Version8Set("Only")});
    ASSERT_TRUE(kinetica::WritePrefSetFile());
    const std::vector<uint8_t> bytes = FileBytes(KnDat());
    ASSERT_EQ(bytes.size(), 14u + 138u);
    PrefSetList back;
    ASSERT_TRUE(kinetica::UnpackPrefSetList(back, bytes.data(), bytes.size()));
    // Neither version was set on the list built above; the write stamps both the list and the set
    // inside it.
    EXPECT_EQ(back.hostVersion, 0x1A000000u);
    EXPECT_EQ(back.sets[0].settings.hostVersion, 0x1A000000u);
    // Exactly one directory entry means no temporary file remains beside KN.dat.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "Kinetica"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(PrefSetFile, WithoutADataFolderNothingIsWrittenAndTheDefaultsHold)
{
    fake_sx_host::Get().dataFolder.clear();
    kinetica::ReadPrefSetFile();
    ASSERT_EQ(PrefSets().Count(), 1);
    EXPECT_STREQ(PrefSets().sets[0].name, "Default Prefs");
    EXPECT_FALSE(kinetica::WritePrefSetFile());
    EXPECT_FALSE(std::filesystem::exists(folder / "Kinetica"));
}

TEST_F(PrefSetFile, ImportingOneFileTwiceAddsItsSetsOnce)
{
    PrefSet other = Version8Set("Brass");
    // Makes this set differ from the held one in its settings as well as its name.
    other.settings.velocityMode = 3;
    const std::string imported = folder / "AKN.dat";
    WriteBytes(imported, kinetica::PackPrefSetList(ListOf({Version8Set("Default Prefs"), other})));
    PrefSets() = ListOf({Version8Set("Default Prefs")});
    EXPECT_TRUE(kinetica::ImportPrefSetsFromFile(imported.c_str()));
    // The second import still succeeds although it adds nothing: the held copy counts as the same
    // set even under its new name "Brass (imported)".
    EXPECT_TRUE(kinetica::ImportPrefSetsFromFile(imported.c_str()));
    ASSERT_EQ(PrefSets().Count(), 2);
    EXPECT_STREQ(PrefSets().sets[1].name, "Brass (imported)");
    EXPECT_TRUE(fake_sx_host::Get().alerts.empty());
}

TEST_F(PrefSetFile, ACorruptImportChangesNothingAndSaysSo)
{
    const std::string imported = folder / "bad.DAT";
    // Long enough for the 14-byte header, but the first four bytes are not the 0x11, 0xEE, 0x00,
    // 0xFF that a written file begins with.
    WriteBytes(imported, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    PrefSets() = ListOf({Version8Set("Default Prefs")});
    EXPECT_FALSE(kinetica::ImportPrefSetsFromFile(imported.c_str()));
    EXPECT_EQ(PrefSets().Count(), 1);
    ASSERT_EQ(fake_sx_host::Get().alerts.size(), 1u);
    EXPECT_EQ(fake_sx_host::Get().alerts[0], "File is corrupt or bad format!");
}

TEST_F(PrefSetFile, ADocumentsAttachedSetIsImportedAndTheCurrentDocumentKept)
{
    // A score carrying a set of its own, made as the plug-in attaches one.
    PrefSet carried = kinetica_tests::SampleSet();
    carried.settings.setState = kinetica::kSetAttached;
    kinetica::AttachPrefSetToDocument(carried);
    fake_sx_host::Host& host = fake_sx_host::Get();
    // Copying the open document's records turns them into a file the fake host can open. Clearing
    // them afterwards leaves the open document without a set, so the import can only find one in
    // the file.
    host.documentFiles["/scores/carrying.stv"] = host.records;
    host.documentFiles["/scores/plain.stv"] = {};
    host.records.clear();
    fake_sx_host::PutStyleRecord(2, 0);

    PrefSets() = ListOf({Version8Set("Default Prefs")});
    EXPECT_TRUE(kinetica::ImportPrefSetsFromFile("/scores/carrying.stv"));
    ASSERT_EQ(PrefSets().Count(), 2);
    EXPECT_STREQ(PrefSets().sets[1].name, "Strings (imported)");
    // The flag describes a set tied to a document, so the imported copy must not keep it.
    EXPECT_EQ(PrefSets().sets[1].settings.setState & kinetica::kSetAttached, 0);
    EXPECT_EQ(host.currentDocument, 1);
    // The import opens another document and has to return to the first. Key (1, 0) belongs to the
    // style record placed above, while (2, 0) would be the start of the carried set, so together
    // they show whose records are current.
    EXPECT_TRUE(fake_sx_host::HasRecord(kAttachedTag, fake_sx_host::OtherKey(1, 0))) << "the style record is back";
    EXPECT_FALSE(fake_sx_host::HasRecord(kAttachedTag, fake_sx_host::OtherKey(2, 0)));
    EXPECT_EQ(fake_sx_host::CountLog("close:"), 1);
    EXPECT_TRUE(host.alerts.empty());
    // Once held, the same set is not imported again.
    EXPECT_TRUE(kinetica::ImportPrefSetsFromFile("/scores/carrying.stv"));
    EXPECT_EQ(PrefSets().Count(), 2);

    // A document that opens but carries no set and a path that cannot be opened both fail, each
    // with its own message, and both leave document 1 current.
    EXPECT_FALSE(kinetica::ImportPrefSetsFromFile("/scores/plain.stv"));
    EXPECT_FALSE(kinetica::ImportPrefSetsFromFile("/scores/missing.stv"));
    EXPECT_EQ(PrefSets().Count(), 2);
    ASSERT_EQ(host.alerts.size(), 2u);
    EXPECT_EQ(host.alerts[0], "This file has no KN prefs attached. Nothing was imported.");
    EXPECT_EQ(host.alerts[1], "File is corrupt or bad format!");
    EXPECT_EQ(host.currentDocument, 1);
}

TEST_F(PrefSetFile, TheImportDialogImportsTheChosenFileAndACancelNothing)
{
    const std::string imported = folder / "KN.dat";
    PrefSet choir = Version8Set("Choir");
    choir.settings.pitchBendRange = 2;
    WriteBytes(imported, kinetica::PackPrefSetList(ListOf({choir})));
    PrefSets() = ListOf({Version8Set("Default Prefs")});
    // The queue of dialog answers is shared by the whole process, so it is cleared before and
    // after use. A null answer plays the part of the user cancelling.
    StvClearOpenFileScript();
    StvPushOpenFileAnswer(nullptr);
    EXPECT_FALSE(kinetica::ImportPrefSetDialog(nullptr));
    EXPECT_EQ(PrefSets().Count(), 1);
    StvPushOpenFileAnswer(imported.c_str());
    EXPECT_TRUE(kinetica::ImportPrefSetDialog(nullptr));
    ASSERT_EQ(PrefSets().Count(), 2);
    EXPECT_STREQ(PrefSets().sets[1].name, "Choir (imported)");
    StvClearOpenFileScript();
}

TEST_F(PrefSetFile, ADocumentCarriesItsSetAsAChainOfTwelveByteRecords)
{
    PrefSet set = SampleSet();
    set.settings.tempoMode = 3;
    kinetica::AttachPrefSetToDocument(set);
    EXPECT_EQ(fake_sx_host::CountLog("start:KN: Attaching Pref Set"), 1);
    const size_t packed = 138 + 350 * 6;
    // Rounds up to whole records: 138 + 2100 is 2238 bytes, which needs 187 records of 12. The
    // last index is therefore 186, and the blob reads back as 2244 bytes, six more than were
    // packed.
    const int16_t records = int16_t((packed + 11) / 12);
    EXPECT_TRUE(fake_sx_host::HasRecord(kAttachedTag, fake_sx_host::OtherKey(2, int16_t(records - 1))));
    EXPECT_FALSE(fake_sx_host::HasRecord(kAttachedTag, fake_sx_host::OtherKey(2, records)));
    EXPECT_EQ(kinetica::ReadDocumentBlob(kAttachedTag, 2).size(), size_t(records) * 12);

    PrefSets() = ListOf({Version8Set("A"), Version8Set("B")});
    // A stale mark on a set in the list, to show that loading moves the mark to the newly loaded
    // set. That set is appended as the third and becomes current.
    PrefSets().sets[0].settings.setState = kinetica::kSetAttached;
    ASSERT_TRUE(kinetica::LoadAttachedPrefSet());
    ASSERT_EQ(PrefSets().Count(), 3);
    EXPECT_EQ(PrefSets().currentIndex, 2);
    EXPECT_EQ(PrefSets().sets[0].settings.setState & kinetica::kSetAttached, 0);
    EXPECT_EQ(PrefSets().sets[2].settings.setState & kinetica::kSetAttached, kinetica::kSetAttached);
    EXPECT_STREQ(PrefSets().sets[2].name, "Strings");

    kinetica::DetachPrefSetFromDocument();
    EXPECT_EQ(fake_sx_host::CountLog("start:KN: Detaching Pref Set"), 1);
    EXPECT_FALSE(fake_sx_host::HasRecord(kAttachedTag, fake_sx_host::OtherKey(2, 0)));
    // With its records gone the document has nothing to load, and the call reports false.
    EXPECT_FALSE(kinetica::LoadAttachedPrefSet());
}

TEST_F(PrefSetFile, TheRunTakesTheDocumentsSetOverTheCurrentOne)
{
    PrefSet current = Version8Set("Current");
    current.settings.continuousDataMode = 2;
    PutFile(kinetica::PackPrefSetList(ListOf({current})));
    // The list is still empty from SetUp, so this set can only have come from reading the file.
    // Selecting also copies its settings into the run's preferences.
    kinetica::SelectRunPrefSet();
    EXPECT_STREQ(kinetica::RunSet().name, "Current");
    EXPECT_EQ(kinetica::State().preferences.continuousMode, 2);
    EXPECT_EQ(kinetica::State().preferences.listOptions, 0x10u);

    PrefSet attached = Version8Set("Attached");
    attached.settings.tempoMode = 3;
    kinetica::AttachPrefSetToDocument(attached);
    // The file still holds "Current", yet the set attached to the document now wins.
    kinetica::SelectRunPrefSet();
    EXPECT_STREQ(kinetica::RunSet().name, "Attached");
    EXPECT_EQ(kinetica::State().preferences.tempoMode, 3);
}

}  // namespace test_kn_file
