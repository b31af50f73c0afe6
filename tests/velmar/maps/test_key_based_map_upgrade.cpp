// Documents that describe percussion by MIDI key: their settings get note-type
// maps of the keys they use, their notes take the note types of their keys,
// and the old maps and entries go.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "../db/record_access_document.h"
#include "../entry/note_pitches.h"
#include "../entry/score_slots.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/maps/key_based_map_upgrade.h"
#include "velmar/maps/percussion_map.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/maps/percussion_note_types.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/drum_staff_rec.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/old_percussion_note_def.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/maps/percussion_maps.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/util/app_globals.h"
#include "win32/windows.h"

namespace key_based_map_upgrade_test {

namespace {

constexpr uint16_t kStaffRecordTag = 231;
constexpr uint8_t kNoteKey = 64;  // the notes' key: E above middle C
constexpr uint16_t kTom = 40;     // what the default map plays on key 64
constexpr uint16_t kKick = 36;

// Each test stores percussion settings, old maps and sometimes notes through the helpers below,
// runs the upgrade, then reads names, types and settings back from the document. The helpers that
// assert are void because a fatal assertion returns from its function; it ends only the helper, so
// the test body still runs on after such a failure.
class KeyBasedMapUpgrade : public RecordAccessDocument {
protected:
    // Percussion state lives in globals outside the document, so it is set up afresh for every
    // test: the type list, the MIDI map library, the map reference index and the map cache. The
    // previous resource library handle is kept so that TearDown can put it back.
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        // The expected types rest on these two rows: key 36 gives type 36 and key 64 gives type
        // 40. No row covers key 61, which a later test uses as a key without a default type.
        const std::string types = "0\n36,36,Kick,0,36,0\n40,40,Tom,0,64,0\n";
        ParsePercussionLibraryBytes(types.data(), types.size());
        ResetPercussionMIDIMapLibrary(PercussionMIDIMapLibrary());
        InvalidatePercMapRefIndex();
        MakeScoreSlots({1, 2});
        AppendCommonTimeMeasures(1);
        ResetPercussionMapCache();
    }
    // Undoes SetUp so that no map, type list or percussion mode carries over into the next test.
    // The library is freed while the global still holds its handle; only then does the kept handle
    // replace it, and the base class closes down last.
    void TearDown() override
    {
        ResetPercussionMapCache();
        SetPercussionStaffMode(false);
        ResetPercussionMIDIMapLibrary(PercussionMIDIMapLibrary());
        ClearPercussionLibraryLists();
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        RecordAccessDocument::TearDown();
    }
    // Stores a percussion staff together with a setting in the old form, which names an old map
    // and marks the keys in use.
    static void PercussionStaff(int16_t staff, uint16_t oldMap, std::initializer_list<uint8_t> keys)
    {
        StaffRecord record;
        record.flagsA = kStaffFlagPercussion;
        SaveOtherArrayData(kStaffRecordTag, uint16_t(staff), 0, &record, sizeof record, true);
        OldDrumStaffRec setting;
        setting.percMap = oldMap;
        // The key set is a bitmap of 16-bit words: key 64 is bit 0 of word 4, key 36 is bit 4 of
        // word 2 and key 61 is bit 13 of word 3. An empty list leaves every word without a key.
        for (uint8_t key : keys)
            setting.rawPlayMap[key / 16] |= uint16_t(1u << (key % 16));
        ASSERT_GT(SaveOtherArrayData(kStaffPercussionTag, uint16_t(staff), 0, &setting, sizeof setting, true), 0);
    }
    // Stores an old map as one entry per key, all under the map's id. A null name stores no name
    // record, which is how a test gets an unnamed map.
    static void OldMap(uint16_t id, const char* name, std::initializer_list<uint8_t> keys)
    {
        if (name) {
            ASSERT_TRUE(SavePercussionMapName(id, name));
        }
        for (uint8_t key : keys) {
            OldPercussionNoteDef entry;
            entry.midiNote = key;
            // Varies the staff position by key, though not uniquely: keys 36 and 64 both give 1,
            // and key 61 gives 5.
            entry.staffPos = int16_t(key % 7);
            entry.closedNotehead = 207;
            ASSERT_GE(entry.Save(id, key, kAppendIncident), 0);
        }
        if (!name) {
            // An old map without a name still needs a record of its own.
            OTHERBLOCK link{};
            ASSERT_TRUE(SaveOtherRecord(kPercussionMapMidiRefTag, id, 0, &link));
        }
    }
    // Writes four single-note entries on key 64 into measure 1 of the staff. They carry no note
    // type, so any type read back later was put there by the upgrade.
    static void StoreKeyNotes(int16_t staff)
    {
        TGRAF frame;
        for (int i = 0; i < 4; ++i) {
            TENTRY entry;
            entry.notatedDuration = 1024;
            entry.flags = kEntryValid | kEntryIsNote;
            entry.SetNoteCount(1);
            entry.notes[0] = {DisplacementToPitchWord(2, 0), kNoteInUse | (1u << 16)};
            frame.AppendEntryCopy(entry);
        }
        // The frame's positions and durations are worked out before it is saved.
        frame.CalcElapsedAndDurations(0);
        SaveTGF(&frame, staff, 1, 0, nullptr, 0, false, false, 0);
    }
    // Reloads the frame from the document instead of using one in memory, so the result shows what
    // the upgrade stored. It gives one type per entry, that of note 1.
    static std::vector<uint16_t> NoteTypes(int16_t staff)
    {
        TGRAF frame;
        frame.LoadLayerFrame(uint16_t(staff), 1, 0, true, nullptr, false, false, nullptr);
        std::vector<uint16_t> out;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            out.push_back(PercNoteCode(frame.GetEntry(i)->entryNumber, 1).noteType);
        return out;
    }
    // The buffer starts as zeros, so a map for which no name is loaded compares as an empty
    // string.
    static std::string MapName(uint16_t id)
    {
        char name[kPercussionMapNameSize] = {};
        LoadPercussionMapName(id, name);
        return name;
    }
    // Types come out in the map's own order, so comparisons with this result check the order as
    // well as the contents.
    static std::vector<uint16_t> MapTypes(uint16_t id)
    {
        std::vector<uint16_t> out;
        PercussionMap map(id);
        for (int32_t i = 0; i < map.notes.GetCount(); ++i)
            out.push_back(map.notes.GetItems()[i].percNoteType);
        return out;
    }

    HINSTANCE keptLibrary = nullptr;
};

}  // namespace

// Both staves name old map 1 but use different keys. Each new map holds only its own staff's keys:
// types 36 and 40 for staff 1, and 40 alone for staff 2.
TEST_F(KeyBasedMapUpgrade, TwoStavesOfOneOldMapGetTwoMapsAndTheirNotesTakeNoteTypes)
{
    OldMap(1, "Kit", {kKick, kNoteKey});
    PercussionStaff(1, 1, {kKick, kNoteKey});
    PercussionStaff(2, 1, {kNoteKey});
    StoreKeyNotes(1);
    // The instrument has nonzero map and reserved fields, which the upgrade must clear, and a
    // channel, which must survive.
    InstPlayRecordExt instrument;
    instrument.SetName("Drums");
    instrument.record.channel = 9;
    instrument.record.percussionMap = 5;
    instrument.record.reserved1 = 6;
    instrument.record.reserved2 = 7;
    ASSERT_TRUE(instrument.Save(1));
    ASSERT_TRUE(HasKeyBasedPercussionData());

    UpgradeKeyBasedPercussionMaps();

    // The old map 1 went; the two new ones moved down to 1 and 2.
    const uint16_t first = GetDrumStaffMap(false, 1);
    const uint16_t second = GetDrumStaffMap(false, 2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(MapName(first), "Kit");
    EXPECT_EQ(MapName(second), "Kit-2");
    EXPECT_EQ(MapTypes(first), std::vector<uint16_t>({kKick, kTom}));
    EXPECT_EQ(MapTypes(second), std::vector<uint16_t>({kTom}));
    EXPECT_EQ(NoteTypes(1), std::vector<uint16_t>(4, kTom));

    DetailRecKey key;
    EXPECT_FALSE(NextOldPercussionNoteDef(key));
    EXPECT_FALSE(HasKeyBasedPercussionData());
    for (int16_t staff : {1, 2}) {
        EXPECT_EQ(CountOtherIncidents(kStaffPercussionTag, uint16_t(staff)), 1);
        const DrumStaffRec setting(false, uint16_t(staff));
        // The OR is zero only if all three reserved fields are zero.
        EXPECT_EQ(setting.reserved[0] | setting.reserved[1] | setting.reserved[4], 0);
    }
    for (uint16_t id : {first, second}) {
        OTHERBLOCK link{};
        // The link starts as zeros, so the load itself has to be asserted; otherwise a missing
        // record would pass the check on its first word.
        ASSERT_TRUE(LoadOtherRecord(kPercussionMapMidiRefTag, id, 0, &link, nullptr));
        EXPECT_EQ(link.words[0], 0);
    }
    OUTPUTCHANNEL record;
    ASSERT_TRUE(LoadInstPlayRecord(&record, 1));
    EXPECT_EQ(record.percussionMap, 0);
    EXPECT_EQ(record.reserved1, 0);
    EXPECT_EQ(record.reserved2, 0);
    EXPECT_EQ(record.channel, 9);
}

// The number in the default name is the id the map had when it was made. Moving the map down to 1
// does not rename it.
TEST_F(KeyBasedMapUpgrade, AnUnnamedOldMapGivesTheDefaultNameAndItsId)
{
    OldMap(1, nullptr, {kNoteKey});
    PercussionStaff(1, 1, {kNoteKey});
    UpgradeKeyBasedPercussionMaps();
    // Made as map 2, then moved down to 1 when the old map went.
    EXPECT_EQ(MapName(1), "Percussion Map 2");
    EXPECT_EQ(MapTypes(1), std::vector<uint16_t>({kTom}));
}

// Staff 1 marks no keys, so its setting is removed and not given an empty map. Staff 2 uses key
// 61, which has no default type; the key is still kept in the map, under PercussionNoteTypeMax.
TEST_F(KeyBasedMapUpgrade, ASettingWithoutKeysLosesItsRecordAndAKeyWithoutDefaultTypeKeepsOne)
{
    OldMap(1, "Kit", {61});
    PercussionStaff(1, 1, {});
    PercussionStaff(2, 1, {61});
    UpgradeKeyBasedPercussionMaps();
    EXPECT_FALSE(DrumStaffRecExists(false, 1));
    ASSERT_TRUE(DrumStaffRecExists(false, 2));
    EXPECT_EQ(MapTypes(GetDrumStaffMap(false, 2)), std::vector<uint16_t>({PercussionNoteTypeMax}));
}

// The staff's new map ends up with id 1, the number the style's old setting also holds. If that
// setting kept its 1, it would silently point at the staff's map, so it must become 0 while its
// record stays.
TEST_F(KeyBasedMapUpgrade, AStyleLeftUnconvertedNamesNoMapThatWasDeleted)
{
    OldMap(1, "Kit", {kNoteKey});
    PercussionStaff(1, 1, {kNoteKey});
    StaffStyleRecord style;
    style.record.flagsA = kStaffFlagPercussion;
    style.styleFlags = 0x0001;  // not loaded: not converted
    ASSERT_TRUE(SaveOtherArrayData(kStaffStyleRecordTag, 1, 0, &style, sizeof style, true) > 0);
    OldDrumStaffRec setting;
    setting.percMap = 1;
    setting.rawPlayMap[kNoteKey / 16] = uint16_t(1u << (kNoteKey % 16));
    ASSERT_GT(SaveOtherArrayData(kStylePercussionTag, 1, 0, &setting, sizeof setting, true), 0);

    UpgradeKeyBasedPercussionMaps();
    ASSERT_TRUE(DrumStaffRecExists(true, 1));
    EXPECT_EQ(GetDrumStaffMap(true, 1), 0);
    EXPECT_EQ(CountOtherIncidents(kStylePercussionTag, 1), 1);
    EXPECT_EQ(GetDrumStaffMap(false, 1), 1);
}

// With no old entries and a setting already in the new form, the check finds nothing to convert,
// and running the upgrade anyway must leave name, types and setting as they were.
TEST_F(KeyBasedMapUpgrade, ADocumentAlreadyInNoteTypesKeepsItsMapsAndSettings)
{
    PercussionMap map;
    PercussionNoteInfo info;
    info.percNoteType = kTom;
    map.notes.Add(info);
    map.SetName("Rock");
    ASSERT_TRUE(map.Save(1));
    ASSERT_TRUE(SavePercussionMapName(1, "Rock"));
    StaffRecord record;
    record.flagsA = kStaffFlagPercussion;
    SaveOtherArrayData(kStaffRecordTag, 1, 0, &record, sizeof record, true);
    DrumStaffRec setting;
    setting.whichDrumLib = 1;
    ASSERT_TRUE(setting.Save(false, 1));

    EXPECT_FALSE(HasKeyBasedPercussionData());
    UpgradeKeyBasedPercussionMaps();
    EXPECT_EQ(MapName(1), "Rock");
    EXPECT_EQ(MapTypes(1), std::vector<uint16_t>({kTom}));
    EXPECT_EQ(GetDrumStaffMap(false, 1), 1);
}

// Runs without the document fixture, so it loads its own type list and clears the global lists at
// the end.
TEST(OldKeyNoteTypes, CopiesThenTypesFromTheTopForDifferentEntriesOfOneKey)
{
    const std::string types = "0\n40,40,Tom,0,64,0\n";
    ParsePercussionLibraryBytes(types.data(), types.size());
    ResetPercussionMIDIMapLibrary(PercussionMIDIMapLibrary());
    InvalidatePercMapRefIndex();
    PercussionMap map;
    OldPercussionNoteDef entry;
    entry.staffPos = 3;
    EXPECT_EQ(map.AddNoteForOldKey(64, entry), 40);
    EXPECT_EQ(map.AddNoteForOldKey(64, entry), 40);  // identical: reused
    entry.staffPos = 4;
    // The same key with another staff position cannot share type 40, so it gets a copy of it: 40 +
    // 0x1000 = 4136.
    EXPECT_EQ(map.AddNoteForOldKey(64, entry), 40 + 0x1000);
    // Key 70 is in no row of the list, so there is no type to copy and the numbering starts from
    // the top value.
    EXPECT_EQ(map.AddNoteForOldKey(70, entry), PercussionNoteTypeMax);
    // Four calls leave three notes, 40, 4136 and PercussionNoteTypeMax, because the identical
    // second call added none.
    EXPECT_EQ(map.CountNotes(), 3);
    ResetPercussionMIDIMapLibrary(PercussionMIDIMapLibrary());
    ClearPercussionLibraryLists();
}

}  // namespace key_based_map_upgrade_test
