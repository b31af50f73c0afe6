// Re-linking a percussion map to another percussion MIDI map: the map's
// note entries and the notes of the staves using it follow the keys, the
// instruments and the map's link move to the new MIDI map.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "../db/record_access_document.h"
#include "../entry/note_pitches.h"
#include "../entry/score_slots.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/staff_spec.h"
#include "velmar/maps/note_type_converter.h"
#include "velmar/maps/percussion_map.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/maps/percussion_note_types.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"
#include "velmar/records/drum_staff_rec.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/util/app_globals.h"
#include "velmar/records/eregion.h"
#include "velmar/maps/transpose_options.h"
#include "win32/windows.h"

namespace note_type_converter_test {

namespace {

// The one staff in these tests. Notes, the drum staff record and the score slots are stored under
// this number.
constexpr int16_t kDrums = 1;
constexpr uint16_t kStaffRecordTag = 231;
// The percussion map under test: MapEntries saves it, and the staff's drum record names it.
constexpr uint16_t kMapId = 1;
// Library positions of the two maps that UseMidiMaps adds, the old one first. The next position,
// 3, is already outside the library.
constexpr int32_t kOldIndex = 1;
constexpr int32_t kNewIndex = 2;

// Each pair is note type, then key: {40, 38} puts type 40 on key 38. Conversion goes by equal
// keys, so {38, 38} in the old map and {40, 38} in the new one turn type 38 into 40.
PercussionMIDIMap MidiMap(const char16_t* name, std::initializer_list<std::pair<uint16_t, uint8_t>> items)
{
    PercussionMIDIMap map;
    map.name = name;
    map.displayName = name;
    for (const auto& [code, key] : items) {
        PercussionMIDIMapItem item;
        item.code = code;
        item.key = key;
        map.AddItem(item);
    }
    return map;
}

// Sets up a document with one percussion staff tied to map 1 and two empty measures. A test adds
// the MIDI maps, the map's entries and notes, runs the converter, and then reads entries, notes
// and link back from the stored records, so that only what was really saved counts.
class NoteTypeConverter : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        // The handle is global, so the previous one is kept for TearDown to put back.
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvClearMessageBoxScript();
        StvClearMessageBoxLog();
        // Gives names to the three note types the tests use. The question about untranslated types
        // shows them by name, so type 41 has to appear there as "Tom".
        const std::string types = "0\n38,38,Snare,0,38,0\n40,40,Snare 2,0,40,0\n41,41,Tom,0,41,0\n";
        ParsePercussionLibraryBytes(types.data(), types.size());
        ResetPercussionMIDIMapLibrary(PercussionMIDIMapLibrary());
        MakeScoreSlots({kDrums});
        StaffRecord record;
        // Marks the staff as a percussion staff; the drum record saved below says which map it
        // uses.
        record.flagsA = kStaffFlagPercussion;
        SaveOtherArrayData(kStaffRecordTag, uint16_t(kDrums), 0, &record, sizeof record, true);
        DrumStaffRec drums;
        drums.whichDrumLib = kMapId;
        ASSERT_TRUE(drums.Save(false, kDrums));
        AppendCommonTimeMeasures(2);
        // Caches are dropped after the records are in place, so that no lookup answers from an
        // earlier test's document.
        ResetPercussionMapCache();
        InvalidatePercMapRefIndex();
    }
    void TearDown() override
    {
        ResetPercussionMapCache();
        // SetUp does not turn this mode on. It is switched off here so that no test can hand it on
        // to the next.
        SetPercussionStaffMode(false);
        ResetPercussionMIDIMapLibrary(PercussionMIDIMapLibrary());
        ClearPercussionLibraryLists();
        StvClearMessageBoxScript();
        StvClearMessageBoxLog();
        // The global is the sole holder of the library loaded in SetUp, so it has to be freed
        // before the old handle goes back in.
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        RecordAccessDocument::TearDown();
    }
    HINSTANCE keptLibrary = nullptr;
    // The order of the two arguments fixes their positions, kOldIndex and kNewIndex. The index
    // from references to library positions is dropped after the maps are added, so that the next
    // lookup takes them in.
    void UseMidiMaps(const PercussionMIDIMap& oldMap, const PercussionMIDIMap& newMap)
    {
        PercussionMIDIMapLibrary().push_back(oldMap);
        PercussionMIDIMapLibrary().push_back(newMap);
        InvalidatePercMapRefIndex();
    }
    // Saves the map with one entry for each type, in the given order. The entries differ in their
    // type alone. It returns void because ASSERT_TRUE leaves the function with a bare return.
    static void MapEntries(std::initializer_list<uint16_t> types)
    {
        PercussionMap map;
        map.mapId = kMapId;
        for (uint16_t type : types) {
            PercussionNoteInfo info;
            info.percNoteType = type;
            info.hLev = 4;
            info.closedNoteHead = 207;
            map.notes.Add(info);
        }
        ASSERT_TRUE(map.Save(kMapId));
    }
    // Loads the map anew from its record and keeps the stored order, so the tests can tell which
    // entry got which type.
    static std::vector<uint16_t> MapTypes()
    {
        std::vector<uint16_t> out;
        PercussionMap map(kMapId);
        for (int32_t i = 0; i < map.notes.GetCount(); ++i)
            out.push_back(map.notes.GetItems()[i].percNoteType);
        return out;
    }
    // Four quarter notes of the note type in the measure.
    static void StoreNotes(int16_t measure, uint16_t noteType)
    {
        TGRAF frame;
        for (int i = 0; i < 4; ++i) {
            TENTRY entry;
            // 1024 is a quarter note, so four of them fill a common time measure.
            entry.notatedDuration = 1024;
            entry.flags = kEntryValid | kEntryIsNote;
            entry.SetNoteCount(1);
            entry.notes[0] = {DisplacementToPitchWord(2, 0), kNoteInUse | (1u << 16)};
            frame.AppendEntryCopy(entry);
        }
        frame.CalcElapsedAndDurations(0);
        SaveTGF(&frame, kDrums, measure, 0, nullptr, 0, false, false, 0);
        // Note codes are stored under entry numbers, so the frame is saved first and the numbers
        // are then read back from the document.
        for (int32_t number : Numbers(measure)) {
            PercNoteCode code(1);
            code.noteType = noteType;
            ASSERT_GE(SavePercNoteCode(code, number), 0);
        }
    }
    static std::vector<int32_t> Numbers(int16_t measure)
    {
        TGRAF frame;
        frame.LoadLayerFrame(uint16_t(kDrums), uint16_t(measure), 0, true, nullptr, false, false, nullptr);
        std::vector<int32_t> out;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            out.push_back(frame.GetEntry(i)->entryNumber);
        return out;
    }
    // Gives one type per entry. Comparing with four equal values therefore also checks that no
    // note was lost or added.
    static std::vector<uint16_t> NoteTypes(int16_t measure)
    {
        std::vector<uint16_t> out;
        for (int32_t number : Numbers(measure))
            out.push_back(PercNoteCode(number, 1).noteType);
        return out;
    }
    static uint16_t LinkReference()
    {
        // Zeroed beforehand, so a link that was never stored reads as 0. The tests rely on that to
        // see that nothing was linked.
        OTHERBLOCK link{};
        LoadOtherRecord(kPercussionMapMidiRefTag, kMapId, 0, &link, nullptr);
        return uint16_t(link.words[0]);
    }
};

}  // namespace

TEST_F(NoteTypeConverter, ATypeFollowsItsKeyIntoTheNewMapInEntriesNotesAndLink)
{
    UseMidiMaps(MidiMap(u"Old", {{38, 38}}), MidiMap(u"New", {{40, 38}}));
    MapEntries({38});
    StoreNotes(1, 38);
    StoreNotes(2, 38);
    SCNoteTypeConverter converter;
    EXPECT_TRUE(converter.Convert(kMapId, kOldIndex, kNewIndex, false));
    EXPECT_EQ(MapTypes(), std::vector<uint16_t>({40}));
    EXPECT_EQ(NoteTypes(1), std::vector<uint16_t>(4, 40));
    EXPECT_EQ(NoteTypes(2), std::vector<uint16_t>(4, 40));
    // The stored value is a reference, not a library position, so it has to be looked up before it
    // can be compared with kNewIndex.
    const uint16_t reference = LinkReference();
    EXPECT_NE(reference, 0);
    EXPECT_EQ(GetPercMapRefLibraryIndex(reference), kNewIndex);
    // Note infos taken during the conversion must all have been given back by its end.
    EXPECT_EQ(CountOwnedPercussionInfos(), 0);
}

TEST_F(NoteTypeConverter, TwoEntriesOntoOneTypeSaveTheSecondAsItsNextCopy)
{
    UseMidiMaps(MidiMap(u"Old", {{38, 38}, {41, 41}}), MidiMap(u"New", {{40, 38}, {40, 41}}));
    MapEntries({38, 41});
    StoreNotes(1, 41);
    SCNoteTypeConverter converter;
    EXPECT_TRUE(converter.Convert(kMapId, kOldIndex, kNewIndex, false));
    // Both entries would become type 40. The first takes 40 itself and the second its next copy:
    // 40 is 0x28, and 0x1000 is added for the copy, which gives 0x1028. Notes do not follow to the
    // copy, as the check below shows.
    EXPECT_EQ(MapTypes(), std::vector<uint16_t>({40, 0x1028}));
    // The mapping sends both old types to 40 itself.
    EXPECT_EQ(NoteTypes(1), std::vector<uint16_t>(4, 40));
}

TEST_F(NoteTypeConverter, AnUntranslatedTypeKeepsItsTypeAndANoChangesNothing)
{
    // Key 41 is missing from the new map, so type 41 has nothing to turn into. That is what brings
    // up the question when the last argument of Convert is true.
    UseMidiMaps(MidiMap(u"Old", {{38, 38}, {41, 41}}), MidiMap(u"New", {{40, 38}}));
    MapEntries({38, 41});
    StoreNotes(1, 38);
    StoreNotes(2, 41);

    // The answer has to be queued before the call, because the box comes up inside Convert.
    StvPushMessageBoxAnswer(IDNO);
    SCNoteTypeConverter asked;
    EXPECT_FALSE(asked.Convert(kMapId, kOldIndex, kNewIndex, true));
    // After a No nothing may have been saved, not even the change of 38 to 40 that was possible.
    EXPECT_EQ(MapTypes(), std::vector<uint16_t>({38, 41}));
    EXPECT_EQ(NoteTypes(1), std::vector<uint16_t>(4, 38));
    EXPECT_EQ(LinkReference(), 0);

    // The box is logged even though its answer was scripted. It must name the target map in quotes
    // and the type that stays behind.
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_NE(std::string(box.text).find("\"New\""), std::string::npos) << box.text;
    EXPECT_NE(std::string(box.text).find("Tom"), std::string::npos) << box.text;
    EXPECT_EQ(box.type & MB_YESNO, UINT(MB_YESNO));

    StvPushMessageBoxAnswer(IDYES);
    SCNoteTypeConverter converter;
    EXPECT_TRUE(converter.Convert(kMapId, kOldIndex, kNewIndex, true));
    // After a Yes the translatable type moves on and 41 stays as it is, in the entries and in the
    // notes alike.
    EXPECT_EQ(MapTypes(), std::vector<uint16_t>({40, 41}));
    EXPECT_EQ(NoteTypes(1), std::vector<uint16_t>(4, 40));
    EXPECT_EQ(NoteTypes(2), std::vector<uint16_t>(4, 41));
}

TEST_F(NoteTypeConverter, APartShowingTheScoresNotesIsNotConvertedTwice)
{
    // 38 -> 40 and 40 -> 41: a second pass would carry the notes on to 41.
    UseMidiMaps(MidiMap(u"Old", {{38, 38}, {40, 40}}), MidiMap(u"New", {{40, 38}, {41, 40}}));
    MapEntries({38, 40});
    StoreNotes(1, 38);
    SCPartDefinition definition;
    definition.partID = 1;
    ASSERT_TRUE(definition.Save());
    // The slots are made once more while part 1 is current, so the part shows the same staff as
    // the score. Afterwards the score is current again, as it would be when the user starts the
    // conversion.
    SetCurrentPartID(1, false);
    MakeScoreSlots({kDrums});
    SetCurrentPartID(0, false);

    SCNoteTypeConverter converter;
    EXPECT_TRUE(converter.Convert(kMapId, kOldIndex, kNewIndex, false));
    // The converter must leave the same part current as it found.
    EXPECT_EQ(CurrentPartID, 0);
    EXPECT_EQ(NoteTypes(1), std::vector<uint16_t>(4, 40));
}

TEST_F(NoteTypeConverter, ATargetOutsideTheLibraryChangesNothing)
{
    UseMidiMaps(MidiMap(u"Old", {{38, 38}}), MidiMap(u"New", {{40, 38}}));
    MapEntries({38});
    StoreNotes(1, 38);
    SCNoteTypeConverter converter;
    // Covers negative positions and the first one past the end. The refusal has to come before
    // anything is saved, so entries, notes and link are checked after the loop.
    for (int32_t target : {-2, -1, 3}) {
        EXPECT_FALSE(converter.Convert(kMapId, kOldIndex, target, false)) << target;
    }
    EXPECT_EQ(MapTypes(), std::vector<uint16_t>({38}));
    EXPECT_EQ(NoteTypes(1), std::vector<uint16_t>(4, 38));
    EXPECT_EQ(LinkReference(), 0);
}

TEST_F(NoteTypeConverter, AStaffOfAnotherMapKeepsItsNotes)
{
    UseMidiMaps(MidiMap(u"Old", {{38, 38}}), MidiMap(u"New", {{40, 38}}));
    MapEntries({38});
    StoreNotes(1, 38);
    // Overwrites the drum record from SetUp, so the staff now uses map 2. The entries of map 1 are
    // still converted, but the staff's notes no longer belong to it and stay at 38.
    DrumStaffRec other;
    other.whichDrumLib = 2;
    ASSERT_TRUE(other.Save(false, kDrums));
    SCNoteTypeConverter converter;
    EXPECT_TRUE(converter.Convert(kMapId, kOldIndex, kNewIndex, false));
    EXPECT_EQ(MapTypes(), std::vector<uint16_t>({40}));
    EXPECT_EQ(NoteTypes(1), std::vector<uint16_t>(4, 38));
}

TEST_F(NoteTypeConverter, TheStaffsInstrumentOnTheOldMidiMapMovesToTheNewOne)
{
    UseMidiMaps(MidiMap(u"Old", {{38, 38}}), MidiMap(u"New", {{40, 38}}));
    MapEntries({38});
    INSTUSED slot;
    // Lists the staff among the instruments in use, next to the play record and the play spec that
    // together give it its instrument.
    slot.inst = kDrums;
    ASSERT_TRUE(slot.Save(kFirstReservedIUList, -1, false));
    InstPlayRecordExt instrument;
    instrument.SetName("Drums");
    instrument.record.channel = 9;
    // The instrument holds a reference to the old MIDI map. It is saved as record 1, the one the
    // play spec below points to.
    instrument.record.percussionMap = AssignPercussionMap(0, kOldIndex);
    ASSERT_TRUE(instrument.Save(1));
    SC_StaffPlaySpec spec(0);  // every layer on record 1
    ASSERT_TRUE(spec.Save(kDrums));

    SCNoteTypeConverter converter;
    EXPECT_TRUE(converter.Convert(kMapId, kOldIndex, kNewIndex, false));
    OUTPUTCHANNEL record;
    ASSERT_TRUE(LoadInstPlayRecord(&record, 1));
    EXPECT_EQ(GetPercMapRefLibraryIndex(record.percussionMap), kNewIndex);
}

// The dots depend on the count reaching five, not on names being left out: five types give all
// five names and the dots as well, while four give none.
TEST(UntranslatedNoteTypes, AtMostFiveNamesAndThreeDotsFromTheFifthOn)
{
    const std::string types = "0\n101,101,A,0,255,0\n102,102,B,0,255,0\n103,103,C,0,255,0\n"
                              "104,104,D,0,255,0\n105,105,E,0,255,0\n106,106,F,0,255,0\n";
    ParsePercussionLibraryBytes(types.data(), types.size());
    struct Case {
        std::vector<uint16_t> types;
        const char* text;
    };
    const Case cases[] = {
        {{101, 102, 103, 104, 105, 106}, "A, B, C, D, E..."},
        {{101, 102, 103, 104, 105}, "A, B, C, D, E..."},
        {{101, 102, 103, 104}, "A, B, C, D"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UntranslatedNoteTypeList(c.types), c.text) << c.types.size();
    }
    // There is no fixture here to clear the global type lists, so the test does it itself.
    ClearPercussionLibraryLists();
}

// Both ends belong to the range, and the measure is compared before the position in it. (3, 9999)
// is inside because measure 3 lies between 2 and 4, whatever its position; 512 limits measure 4
// alone. Staff 2 is outside although its measure would fit.
TEST(InstMeasRanges, ContainTheirStaffBetweenTheEndsMeasureFirst)
{
    const InstMeasRange range(3, MeasRange{MeasPos(2, 0), MeasPos(4, 512)});
    EXPECT_TRUE(range.Contains(3, MeasPos(2, 0)));
    EXPECT_TRUE(range.Contains(3, MeasPos(3, 9999)));
    EXPECT_TRUE(range.Contains(3, MeasPos(4, 512)));
    EXPECT_FALSE(range.Contains(3, MeasPos(4, 513)));
    EXPECT_FALSE(range.Contains(3, MeasPos(1, 9999)));
    EXPECT_FALSE(range.Contains(2, MeasPos(3, 0)));
}

// A source is the pair of both numbers. The second call has the same source as the first, 255 and
// 38, and is dropped, so three calls leave two mappings and the target stays 40.
TEST(PercussionTransposeMappings, TheFirstTargetOfASourceStays)
{
    PercussionTransposeInfo mapping;
    AddPercussionTransposeMapping(mapping, 255, 38, 255, 40);
    AddPercussionTransposeMapping(mapping, 255, 38, 255, 41);
    AddPercussionTransposeMapping(mapping, 36, 0, 255, 5);
    ASSERT_EQ(mapping.GetCount(), 2);
    PercussionNoteKey target;
    ASSERT_TRUE(mapping.Find(PercussionNoteKey{255, 38}, &target));
    EXPECT_EQ(target.noteType, 40);
    ASSERT_TRUE(mapping.Find(PercussionNoteKey{36, 0}, &target));
    EXPECT_EQ(target.noteType, 5);
}

}  // namespace note_type_converter_test
