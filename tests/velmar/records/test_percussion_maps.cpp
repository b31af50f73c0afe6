// Percussion maps and percussion staff records: stored maps and their
// renumbering, the loaded map of a staff and its navigation, and the
// conversion of older note definitions.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/maps/percussion_map.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/drum_staff_rec.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/old_percussion_note_def.h"
#include "velmar/maps/percussion_maps.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/platform_services.h"

namespace percussion_maps_test {

namespace {

// The defaults give a note type whose noteheads all differ, so a mix-up between the fields shows.
// Tests that care only about type and level can leave the last two arguments out.
PercussionNoteInfo Note(uint16_t type, int16_t level, uint16_t closed = 0xCF, uint16_t open = 0xFA)
{
    PercussionNoteInfo info;
    info.percNoteType = type;
    info.hLev = level;
    info.closedNoteHead = closed;
    info.halfNoteHead = open;
    // The whole and double whole heads follow from the open one: 0xB1 gives 0xB2 and 0xB3, the
    // values the duration test expects.
    info.wholeNoteHead = uint16_t(open + 1);
    info.dWholeNoteHead = uint16_t(open + 2);
    return info;
}

// The map gets no id here; tests pass one to Save. Notes are added in the order given and repeated
// types are kept, which the test of repeated note types relies on.
PercussionMap MakeMap(const char* name, std::initializer_list<PercussionNoteInfo> notes)
{
    PercussionMap map;
    map.SetName(name);
    for (const PercussionNoteInfo& info : notes)
        map.notes.Add(info);
    return map;
}

// Copying the notes into a vector lets whole lists be compared with one ==, order included.
std::vector<PercussionNoteInfo> NotesOf(const PercussionMap& map)
{
    std::vector<PercussionNoteInfo> out(size_t(map.notes.GetCount()));
    for (int32_t i = 0; i < map.notes.GetCount(); ++i)
        map.notes.GetAt(i, &out[size_t(i)]);
    return out;
}

// Reads the global list that LoadPercussionMap fills, from first entry to last, so the order of
// the list is part of what a test compares.
std::vector<int16_t> LoadedLevels()
{
    std::vector<int16_t> levels;
    for (int32_t i = 0; i < LoadedPercussionNotes.GetCount(); ++i)
        levels.push_back(LoadedPercussionNotes[i].hLev);
    return levels;
}

std::vector<uint16_t> LoadedTypes()
{
    std::vector<uint16_t> types;
    for (int32_t i = 0; i < LoadedPercussionNotes.GetCount(); ++i)
        types.push_back(LoadedPercussionNotes[i].percNoteType);
    return types;
}

// The flag makes the staff a percussion staff, and percussionKey says where its map is named: in
// the record of the staff itself, or in that of the style styleId when fromStyle is set.
StaffSpec PercussionStaff(uint16_t staff, bool fromStyle = false, uint16_t styleId = 0)
{
    StaffSpec spec;
    spec.staffId = staff;
    spec.record.flagsA = kStaffFlagPercussion;
    spec.percussionKey = fromStyle ? StaffRecordKey{kStylePercussionTag, styleId}
                                   : StaffRecordKey{kStaffPercussionTag, staff};
    return spec;
}

// Points a staff, or a style when styleKind is true, at a map. The map need not exist, and some
// tests name an id that was never stored.
void UseMap(bool styleKind, uint16_t id, uint16_t mapId)
{
    DrumStaffRec record;
    record.whichDrumLib = mapId;
    ASSERT_TRUE(record.Save(styleKind, id));
}

// The loaded list, its staff number, the cache, the staff mode and the loaded MIDI maps are global
// state outside the document. They are reset before and after each test, so no test sees what
// another loaded.
class PercussionMaps : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        ResetPercussionMapCache();
        LoadedPercussionNotes.SetCount(0);
        LoadedPercussionStaff = -1;
        // The setter answers the previous mode, so this one call both switches the mode off and
        // keeps the value TearDown puts back.
        savedMode = SetPercussionStaffMode(false);
        ClearLoadedPercussionMidiMaps();
    }
    void TearDown() override
    {
        ResetPercussionMapCache();
        LoadedPercussionNotes.SetCount(0);
        LoadedPercussionStaff = -1;
        SetPercussionStaffMode(savedMode);
        ClearLoadedPercussionMidiMaps();
        RecordAccessDocument::TearDown();
    }

    // Map id holds one note type whose level tells the maps apart.
    void StoreNumberedMap(uint16_t id, int16_t level)
    {
        ASSERT_TRUE(MakeMap(("Map " + std::to_string(level)).c_str(), {Note(10, level)}).Save(id));
    }
    // Answers -99 for a map without notes or one that is not stored, a level no test here uses.
    // The map is loaded from the document at each call, so the answer follows renumbering at once.
    int16_t FirstLevelOf(uint16_t id) { return PercussionMap(id).notes.GetCount() ? PercussionMap(id).notes[0].hLev : -99; }

    bool savedMode = false;
};

// ---- Stored maps -----------------------------------------------------------

TEST_F(PercussionMaps, SavedMapLoadsWithItsNameAndNoteTypesInOrder)
{
    const PercussionMap map = MakeMap("Drum Set", {Note(35, 3), Note(38, 7), Note(42, 9)});
    ASSERT_TRUE(map.Save(4));

    const PercussionMap loaded(4);
    EXPECT_EQ(loaded.mapId, 4);
    EXPECT_STREQ(loaded.GetName(), "Drum Set");
    EXPECT_EQ(NotesOf(loaded), NotesOf(map));
    // Each note type takes one incident under the map's id, so the incident count equals the
    // length of the list.
    EXPECT_EQ(CountOtherIncidents(kPercussionMapNotesTag, 4), 3);
}

TEST_F(PercussionMaps, SavingReplacesEveryStoredNoteTypeAndTheName)
{
    ASSERT_TRUE(MakeMap("A rather long first name", {Note(1, 1), Note(2, 2), Note(3, 3)}).Save(2));
    // The second map is smaller in both respects, with one note instead of three and a shorter
    // name, so incidents 1 and 2 or the tail of the old name would show if they were left behind.
    ASSERT_TRUE(MakeMap("Short", {Note(9, 4)}).Save(2));

    const PercussionMap loaded(2);
    EXPECT_STREQ(loaded.GetName(), "Short");
    ASSERT_EQ(loaded.notes.GetCount(), 1);
    EXPECT_EQ(NotesOf(loaded)[0].percNoteType, 9);
    EXPECT_EQ(CountOtherIncidents(kPercussionMapNotesTag, 2), 1);
}

TEST_F(PercussionMaps, AbsentMapLoadsEmpty)
{
    PercussionMap map;
    EXPECT_FALSE(map.Load(12));
    EXPECT_STREQ(map.GetName(), "");
    EXPECT_EQ(map.notes.GetCount(), 0);
}

TEST_F(PercussionMaps, NameOfFortyNineCharactersIsRefusedAndLeftEmpty)
{
    // The overflow report is a flag that stays set until it is cleared, so it is cleared before
    // the test for a true reading and again at the end.
    ClearStringOverflowReported();
    const std::string fits(48, 'x');
    const std::string tooLong(49, 'x');
    PercussionMap map;
    map.SetName(fits.c_str());
    EXPECT_EQ(std::string(map.GetName()), fits);
    EXPECT_FALSE(IsStringOverflowReported());

    // A name one character too long is not cut to fit. The 48 characters set before are lost as
    // well, and the name ends up empty.
    map.SetName(tooLong.c_str());
    EXPECT_STREQ(map.GetName(), "");
    EXPECT_TRUE(IsStringOverflowReported());
    ClearStringOverflowReported();
}

TEST_F(PercussionMaps, MapsCompareByTheirNoteTypesOnly)
{
    PercussionMap a = MakeMap("One", {Note(1, 2), Note(3, 4)});
    PercussionMap b = MakeMap("Other name", {Note(1, 2), Note(3, 4)});
    b.mapId = 9;
    EXPECT_TRUE(a == b);

    PercussionMap shorter = MakeMap("One", {Note(1, 2)});
    EXPECT_FALSE(a == shorter);
    // Only the closed notehead of the second note differs, so equality covers the noteheads and
    // not just type and level.
    PercussionMap differentHead = MakeMap("One", {Note(1, 2), Note(3, 4, 0x41)});
    EXPECT_FALSE(a == differentHead);
}

TEST_F(PercussionMaps, MapNamesAreStoredLoadedAndFoundByExactText)
{
    ASSERT_TRUE(SavePercussionMapName(1, "Toms"));
    ASSERT_TRUE(SavePercussionMapName(3, "Kit"));
    ASSERT_TRUE(SavePercussionMapName(5, "Kit"));

    char name[kPercussionMapNameSize] = {};
    EXPECT_EQ(LoadPercussionMapName(3, name), 3);
    EXPECT_STREQ(name, "Kit");
    EXPECT_EQ(LoadPercussionMapName(3, nullptr), 0);

    // The id is both start and result: the search takes up after the id passed in, so 0 begins at
    // the front and repeated calls give 3, then 5, then false. It has to be reset to 0 before a
    // new search.
    uint16_t id = 0;
    ASSERT_TRUE(FindPercussionMapByName("Kit", &id));
    EXPECT_EQ(id, 3);
    ASSERT_TRUE(FindPercussionMapByName("Kit", &id));
    EXPECT_EQ(id, 5);
    EXPECT_FALSE(FindPercussionMapByName("Kit", &id));
    id = 0;
    EXPECT_FALSE(FindPercussionMapByName("kit", &id));
}

TEST_F(PercussionMaps, DefaultNameAppendsTheIdWhenItFits)
{
    // The default name comes from a string resource, so the library must be loaded before the
    // first LoadResString. The expected names are built from the loaded text and hold whatever its
    // wording.
    ASSERT_TRUE(LoadResourceLibrary());
    char text[64];
    LoadResString(7510, text, sizeof text);
    const std::string base = text;
    EXPECT_FALSE(base.empty());

    struct Case {
        int32_t size;
        std::string expected;
        int32_t answer;
    };
    // With a text of n characters, a size of n + 2 leaves the text alone and answers 0. One byte
    // more adds the blank but not the id, and answers the size.
    const int32_t exact = int32_t(base.size()) + 2;  // text, one more byte, terminator
    const Case cases[] = {
        {64, base + " 7", 64},
        {exact + 1, base + " ", exact + 1},  // room for one more character only
        {exact, base, 0},                   // no room: only the text
    };
    for (const Case& c : cases) {
        // The filler makes the check of the last byte meaningful: the call has to write a
        // terminator there even when the name ends far earlier, as with 64 bytes.
        std::vector<char> buffer(size_t(c.size), '#');
        EXPECT_EQ(MakeDefaultPercussionMapName(7, buffer.data(), c.size), c.answer) << c.size;
        EXPECT_EQ(std::string(buffer.data()), c.expected) << c.size;
        EXPECT_EQ(buffer[size_t(c.size - 1)], '\0') << c.size;
    }
    EXPECT_EQ(MakeDefaultPercussionMapName(7, nullptr, 10), 0);
    FreeResourceLibrary();
}

TEST_F(PercussionMaps, FreeAndNextIdsFollowEveryMapRecord)
{
    // Ids start at 1, which leaves 0 free to mean none. A name alone or a MIDI reference alone
    // already occupies an id, so with 1, 2, 3 and 6 in use the first free one is the gap at 4.
    EXPECT_EQ(FindFreePercussionMapId(), 1);
    StoreNumberedMap(1, 1);
    ASSERT_TRUE(SavePercussionMapName(2, "name only"));
    OTHERBLOCK reference = {};
    ASSERT_TRUE(SaveOtherRecord(kPercussionMapMidiRefTag, 3, 0, &reference));
    StoreNumberedMap(6, 6);
    EXPECT_EQ(FindFreePercussionMapId(), 4);

    std::vector<uint16_t> ids;
    uint16_t id = 0;
    // The walk goes upward from the id passed in and skips gaps, so starting at 0 lists each used
    // id once, whichever kind of record occupies it.
    while (NextPercussionMapId(&id))
        ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<uint16_t>{1, 2, 3, 6}));
    EXPECT_FALSE(NextPercussionMapId(nullptr));
}

TEST_F(PercussionMaps, EqualStoredMapIsFoundByItsNoteTypes)
{
    StoreNumberedMap(1, 1);
    StoreNumberedMap(2, 2);
    EXPECT_EQ(FindEqualPercussionMap(MakeMap("whatever", {Note(10, 2)})), 2);
    // No stored map has level 3 for type 10, and 0 reports that. The name plays no part, as in the
    // comparison of two maps.
    EXPECT_EQ(FindEqualPercussionMap(MakeMap("whatever", {Note(10, 3)})), 0);
}

TEST_F(PercussionMaps, DeletingAMapRemovesAllItsRecords)
{
    StoreNumberedMap(2, 2);
    OTHERBLOCK reference = {};
    ASSERT_TRUE(SaveOtherRecord(kPercussionMapMidiRefTag, 2, 0, &reference));

    EXPECT_TRUE(DeletePercussionMap(2));
    EXPECT_FALSE(OtherRecordExists(kPercussionMapNameTag, 2, 0));
    EXPECT_FALSE(OtherRecordExists(kPercussionMapNotesTag, 2, 0));
    EXPECT_FALSE(OtherRecordExists(kPercussionMapMidiRefTag, 2, 0));
    // The first call removed the name, the notes and the MIDI reference, so the second finds
    // nothing under the id and answers false.
    EXPECT_FALSE(DeletePercussionMap(2));
}

TEST_F(PercussionMaps, DeletingAMapRemovesItsMidiMapReferenceFirst)
{
    const PercussionMidiKeyPair pairs[] = {{12, 38}};
    ASSERT_EQ(AddLoadedPercussionMidiMap(pairs, 1), 0);
    ASSERT_EQ(AddLoadedPercussionMidiMap(pairs, 1), 1);
    // AddLoadedPercussionMidiMap answers list positions, here 0 and 1. The reference is a separate
    // number tied to position 1, and GetPercussionMapId turns it back into that position.
    const uint16_t reference = AssignPercussionMap(0, 1);
    ASSERT_NE(reference, 0);
    OTHERBLOCK stored = {};
    ASSERT_TRUE(SaveOtherRecord(kPercussionMidiMapTag, reference, 0, &stored));
    StoreNumberedMap(1, 1);
    OTHERBLOCK ref = {};
    // The first word of this record holds the reference, which is the link deletion follows from
    // the percussion map to the MIDI map record.
    ref.words[0] = int16_t(reference);
    ASSERT_TRUE(SaveOtherRecord(kPercussionMapMidiRefTag, 1, 0, &ref));

    ASSERT_TRUE(DeletePercussionMap(1));
    // The reference no longer resolves and its stored record is gone, so deleting the map released
    // both the loaded and the stored side.
    EXPECT_EQ(GetPercussionMapId(reference), -1);
    EXPECT_FALSE(OtherRecordExists(kPercussionMidiMapTag, reference, 0));
}

TEST_F(PercussionMaps, DuplicateGoesToAFreeIdWithItsOwnMidiMapReference)
{
    const PercussionMidiKeyPair pairs[] = {{12, 38}};
    AddLoadedPercussionMidiMap(pairs, 1);
    AddLoadedPercussionMidiMap(pairs, 1);
    const uint16_t reference = AssignPercussionMap(0, 1);
    StoreNumberedMap(1, 5);
    OTHERBLOCK ref = {};
    ref.words[0] = int16_t(reference);
    ref.words[3] = 77;
    ASSERT_TRUE(SaveOtherRecord(kPercussionMapMidiRefTag, 1, 0, &ref));
    // Occupying id 2 makes the first free id 3, so the copy cannot simply land right behind its
    // source.
    StoreNumberedMap(2, 6);

    const uint16_t copy = DuplicatePercussionMap(1);
    EXPECT_EQ(copy, 3);
    EXPECT_TRUE(PercussionMap(copy) == PercussionMap(1));
    EXPECT_STREQ(PercussionMap(copy).GetName(), "Map 5");
    OTHERBLOCK copied = {};
    ASSERT_TRUE(LoadOtherRecord(kPercussionMapMidiRefTag, copy, 0, &copied, nullptr));
    // The copy gets a reference number of its own that resolves to the same MIDI map, position 1.
    // Deleting one map therefore does not release the number the other one holds. The remaining
    // words, such as the 77, are copied as they are.
    EXPECT_NE(uint16_t(copied.words[0]), reference);
    EXPECT_EQ(GetPercussionMapId(uint16_t(copied.words[0])), 1);
    EXPECT_EQ(copied.words[3], 77);
    EXPECT_EQ(DuplicatePercussionMap(9), 0);
}

TEST_F(PercussionMaps, DuplicateOfAReferenceToTheFirstMidiMapGetsNone)
{
    const PercussionMidiKeyPair pairs[] = {{12, 38}};
    AddLoadedPercussionMidiMap(pairs, 1);
    // This reference stands for position 0. The duplicate of such a map gets the reference word 0
    // instead of a new number, unlike the test above, where position 1 was used.
    const uint16_t reference = AssignPercussionMap(0, 0);
    StoreNumberedMap(1, 5);
    OTHERBLOCK ref = {};
    ref.words[0] = int16_t(reference);
    ASSERT_TRUE(SaveOtherRecord(kPercussionMapMidiRefTag, 1, 0, &ref));

    const uint16_t copy = DuplicatePercussionMap(1);
    OTHERBLOCK copied = {};
    ASSERT_TRUE(LoadOtherRecord(kPercussionMapMidiRefTag, copy, 0, &copied, nullptr));
    EXPECT_EQ(copied.words[0], 0);
}

TEST_F(PercussionMaps, SwappingMapsRenumbersTheStavesThatUseThem)
{
    StoreNumberedMap(1, 1);
    StoreNumberedMap(2, 2);
    UseMap(false, 4, 1);
    UseMap(true, 3, 2);
    // Map 7 takes no part in the swap, so this staff checks that records naming other maps are
    // left alone.
    UseMap(false, 5, 7);

    // Contents and names trade ids, and the records that name them trade as well. Staff 4 used map
    // 1 with level 1, and afterwards it names map 2, where level 1 now lives, so it still plays
    // the same notes.
    ASSERT_TRUE(SwapPercussionMaps(1, 2));
    EXPECT_EQ(FirstLevelOf(1), 2);
    EXPECT_EQ(FirstLevelOf(2), 1);
    EXPECT_STREQ(PercussionMap(1).GetName(), "Map 2");
    EXPECT_EQ(GetDrumStaffMap(false, 4), 2);
    EXPECT_EQ(GetDrumStaffMap(true, 3), 1);
    EXPECT_EQ(GetDrumStaffMap(false, 5), 7);
    EXPECT_EQ(FindFreePercussionMapId(), 3);  // the temporary id is free again
}

TEST_F(PercussionMaps, MovingAMapRenumbersItsStavesAndFreesTheOldId)
{
    StoreNumberedMap(2, 2);
    UseMap(false, 1, 2);
    ASSERT_TRUE(MovePercussionMap(2, 5));
    EXPECT_EQ(FirstLevelOf(5), 2);
    EXPECT_FALSE(OtherRecordExists(kPercussionMapNotesTag, 2, 0));
    EXPECT_EQ(GetDrumStaffMap(false, 1), 5);
    // The source id became free with the first move, so there is nothing left to move and the call
    // answers false.
    EXPECT_FALSE(MovePercussionMap(2, 6));
}

TEST_F(PercussionMaps, DeletingMapTwoOfFourMovesTheLaterMapsDownWithoutTouchingStaves)
{
    for (uint16_t id = 1; id <= 4; ++id)
        StoreNumberedMap(id, int16_t(id * 10));
    UseMap(false, 1, 3);
    UseMap(false, 2, 4);

    // Maps 3 and 4 move down to 2 and 3, but the staff records keep their numbers. Staff 1 still
    // says 3, which held level 30 before and holds level 40 now. CompactPercussionMapIds differs
    // here, because it renumbers the staves too.
    ASSERT_TRUE(DeletePercussionMapAndCompact(2));
    EXPECT_EQ(FirstLevelOf(1), 10);
    EXPECT_EQ(FirstLevelOf(2), 30);
    EXPECT_EQ(FirstLevelOf(3), 40);
    EXPECT_FALSE(OtherRecordExists(kPercussionMapNotesTag, 4, 0));
    EXPECT_FALSE(OtherRecordExists(kPercussionMapNameTag, 4, 0));
    EXPECT_EQ(GetDrumStaffMap(false, 1), 3);
    EXPECT_EQ(GetDrumStaffMap(false, 2), 4);
}

TEST_F(PercussionMaps, CompactingRenumbersInOrderWithoutGaps)
{
    StoreNumberedMap(2, 2);
    StoreNumberedMap(5, 5);
    StoreNumberedMap(9, 9);
    UseMap(false, 1, 9);
    // Ids 2, 5 and 9 become 1, 2 and 3 in the same order, and the staff that named 9 now names 3.
    CompactPercussionMapIds();
    EXPECT_EQ(FirstLevelOf(1), 2);
    EXPECT_EQ(FirstLevelOf(2), 5);
    EXPECT_EQ(FirstLevelOf(3), 9);
    uint16_t id = 3;
    // Asking for the next id after 3 proves that nothing is left at the old, higher ids.
    EXPECT_FALSE(NextPercussionMapId(&id));
    EXPECT_EQ(GetDrumStaffMap(false, 1), 3);
}

TEST_F(PercussionMaps, EmptyMapsAreDeleted)
{
    StoreNumberedMap(1, 1);
    ASSERT_TRUE(SavePercussionMapName(2, "nothing in it"));
    StoreNumberedMap(3, 3);
    // Having no notes is what makes a map empty, even when it has a name. The ids of the others
    // stay, so a gap remains at 2 until the maps are compacted.
    DeleteEmptyPercussionMaps();
    std::vector<uint16_t> ids;
    uint16_t id = 0;
    while (NextPercussionMapId(&id))
        ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<uint16_t>{1, 3}));
}

TEST_F(PercussionMaps, MergingEqualMapsRepointsStavesAndStylesAndCompacts)
{
    StoreNumberedMap(1, 1);
    StoreNumberedMap(2, 2);
    StoreNumberedMap(3, 1);  // equal to map 1
    StoreNumberedMap(4, 4);
    UseMap(false, 5, 3);
    UseMap(true, 2, 3);
    UseMap(false, 6, 2);
    UseMap(false, 7, 4);

    // Map 3 is removed in favour of map 1 and its staff and style follow. Compacting then moves
    // map 4 down to 3, and staff 7 goes along with it.
    MergeDuplicatePercussionMaps(1);
    EXPECT_EQ(GetDrumStaffMap(false, 5), 1);
    EXPECT_EQ(GetDrumStaffMap(true, 2), 1);
    EXPECT_EQ(GetDrumStaffMap(false, 6), 2);
    EXPECT_EQ(GetDrumStaffMap(false, 7), 3);
    EXPECT_EQ(FirstLevelOf(3), 4);
    uint16_t id = 3;
    EXPECT_FALSE(NextPercussionMapId(&id));
}

TEST_F(PercussionMaps, MergingLeavesMapsBelowTheFirstIdAlone)
{
    StoreNumberedMap(1, 1);
    StoreNumberedMap(2, 1);  // equal to 1 but below the first id examined
    StoreNumberedMap(3, 3);
    // Only maps from id 3 upward are candidates for removal, so the equal pair 1 and 2 survives
    // although the two match each other.
    MergeDuplicatePercussionMaps(3);
    EXPECT_EQ(FirstLevelOf(2), 1);
    EXPECT_EQ(FirstLevelOf(3), 3);
}

// The merge as a walk that lists the ids and loads every map afresh at each
// comparison; the merge must leave what this leaves.
void MergeLoadingAfresh(uint16_t firstId)
{
    // NextPercussionMapId gives ids above the one passed in, so starting one lower makes firstId
    // itself the first examined. The test for 0 keeps the subtraction from wrapping to 65535,
    // which would end the walk at once.
    uint16_t id = firstId > 0 ? uint16_t(firstId - 1) : 0;
    while (NextPercussionMapId(&id)) {
        const PercussionMap map(id);
        uint16_t earlier = 0;
        // Earlier maps are searched from the very front, not from firstId. A removed map may
        // therefore be replaced by one below firstId, and the lowest equal id wins.
        while (NextPercussionMapId(&earlier) && earlier < id) {
            if (PercussionMap(earlier) == map) {
                // The staves are repointed while both ids are known, and then the map goes. The
                // break is needed because id no longer exists; the outer walk continues from its
                // number all the same.
                RemapDrumStaffMaps(id, earlier);
                DeletePercussionMap(id);
                break;
            }
        }
    }
    CompactPercussionMapIds();
}

TEST_F(PercussionMaps, MergingLeavesTheMapsAndStavesAWalkLoadingEveryMapAfreshLeaves)
{
    struct Case {
        const char* what;
        std::vector<std::pair<uint16_t, int16_t>> maps;  // id, level of its one note (0: no notes)
        uint16_t firstId;
    };
    // In the case with gaps, the maps at 2, 5 and 12 are the first of their kind. Those at 4 and 9
    // merge into 2, 11 into 5 and 20 into 12, and compacting leaves ids 1, 2 and 3.
    const Case cases[] = {
        {"no maps", {}, 1},
        {"all different", {{1, 1}, {2, 2}, {3, 3}}, 1},
        {"runs of equal maps with gaps", {{2, 5}, {4, 5}, {5, 6}, {9, 5}, {11, 6}, {12, 7}, {20, 7}}, 1},
        {"equal maps on both sides of the first id", {{1, 4}, {2, 4}, {3, 5}, {6, 4}, {7, 5}, {8, 5}}, 3},
        {"maps without notes", {{1, 0}, {3, 0}, {4, 2}, {6, 2}, {7, 0}}, 1},
        {"the first id past every map", {{1, 1}, {2, 1}}, 9},
        {"first id 0", {{1, 3}, {2, 3}, {5, 3}}, 0},
    };
    // Deletes the maps of the previous run, stores those of the case and points the staves and the
    // style at them again. The staff records are overwritten and not deleted, which is enough
    // because state reads only the ids of its own case.
    const auto setUp = [&](const Case& c) {
        for (uint16_t id = 0; NextPercussionMapId(&id);)
            DeletePercussionMap(id);
        for (const auto& [id, level] : c.maps) {
            if (level == 0)
                ASSERT_TRUE(SavePercussionMapName(id, "empty"));
            else
                StoreNumberedMap(id, level);
            // Two staves and a style use each map.
            UseMap(false, uint16_t(100 + id), id);
            UseMap(false, uint16_t(200 + id), id);
            UseMap(true, uint16_t(100 + id), id);
        }
    };
    // Puts the result into one text: the id, name and first level of each map, then the map number
    // held by each staff and style. One comparison covers everything, and a failure prints both
    // outcomes whole.
    const auto state = [&](const Case& c) {
        std::string text;
        for (uint16_t id = 0; NextPercussionMapId(&id);) {
            char name[kPercussionMapNameSize] = {};
            LoadPercussionMapName(id, name);
            text += std::to_string(id) + "=" + name + "/" + std::to_string(FirstLevelOf(id)) + " ";
        }
        for (const auto& [id, level] : c.maps)
            text += std::to_string(GetDrumStaffMap(false, uint16_t(100 + id))) + "," +
                    std::to_string(GetDrumStaffMap(false, uint16_t(200 + id))) + "," +
                    std::to_string(GetDrumStaffMap(true, uint16_t(100 + id))) + " ";
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setUp(c);
        MergeLoadingAfresh(c.firstId);
        const std::string expected = state(c);
        // Both merges must start from the same document, so the case is rebuilt after the
        // reference result has been taken down as text.
        setUp(c);
        MergeDuplicatePercussionMaps(c.firstId);
        EXPECT_EQ(state(c), expected);
    }
}

// ---- Older note definitions ---------------------------------------------------

OldPercussionNoteDef OldDef(uint16_t key, int16_t level, uint16_t closed, uint16_t open)
{
    // Fills the older form of a note definition, which is keyed by MIDI note and has one open
    // notehead where the newer form has three.
    OldPercussionNoteDef def;
    def.midiNote = key;
    def.staffPos = level;
    def.closedNotehead = closed;
    def.openNotehead = open;
    return def;
}

TEST_F(PercussionMaps, OlderDefinitionsConvertToUniqueNoteTypes)
{
    // Each pair is note type first, MIDI key second: key 38 stands for type 12 and key 42 for type
    // 20. This is the first map loaded, so it sits at position 0.
    const PercussionMidiKeyPair pairs[] = {{12, 38}, {20, 42}};
    ASSERT_EQ(AddLoadedPercussionMidiMap(pairs, 2), 0);

    struct Case {
        OldPercussionNoteDef def;
        uint16_t type;
        int32_t countAfter;
    };
    const Case cases[] = {
        {OldDef(38, 5, 0xCF, 0xFA), 12, 1},         // the MIDI map's type for the key
        {OldDef(38, 5, 0xCF, 0xFA), 12, 1},         // equal entry: reused, nothing added
        {OldDef(38, 5, 0x41, 0xFA), 12 + 4096, 2},  // other noteheads: the next copy
        {OldDef(38, 5, 0x42, 0xFA), 12 + 8192, 3},
        {OldDef(42, 3, 0xCF, 0xFA), 20, 4},
        {OldDef(61, 3, 0xCF, 0xFA), 0, 5},          // a key the MIDI map lacks
        {OldDef(200, 1, 0xCF, 0xFA), 4095, 6},      // no MIDI key at all
    };
    // One map takes all the definitions in turn, so each count builds on the rows before. Further
    // copies of a type lie 4096 apart, which turns type 12 into 4108 and then 8204.
    PercussionMap map;
    for (const Case& c : cases) {
        EXPECT_EQ(map.AddNoteInfoUnique(c.def), c.type) << c.def.midiNote << " " << c.def.closedNotehead;
        EXPECT_EQ(map.notes.GetCount(), c.countAfter);
    }
    const PercussionNoteInfo& copy = map.notes[1];  // the first copy of type 12
    EXPECT_EQ(copy.hLev, 5);
    EXPECT_EQ(copy.closedNoteHead, 0x41);
    EXPECT_EQ(copy.halfNoteHead, 0xFA);
    // The older form has only one open head, so it fills the half, whole and double whole fields
    // alike.
    EXPECT_EQ(copy.wholeNoteHead, 0xFA);
    EXPECT_EQ(copy.dWholeNoteHead, 0xFA);
}

TEST_F(PercussionMaps, OlderDefinitionWhoseCopiesRunOutTakesTypesBelowTheLast)
{
    PercussionMap map;
    // Sixteen different definitions of key-less notes fill every copy of 4095.
    for (uint16_t i = 0; i < 16; ++i)
        EXPECT_EQ(map.AddNoteInfoUnique(OldDef(300, 1, uint16_t(i), 0)), uint16_t(4095 + 4096 * i));
    // The sixteenth copy is 4095 + 4096 * 15 = 65535, the largest number 16 bits hold. The next
    // definition therefore moves to the base type 4094 and starts a new series of copies there.
    EXPECT_EQ(map.AddNoteInfoUnique(OldDef(300, 1, 100, 0)), 4094);
    EXPECT_EQ(map.AddNoteInfoUnique(OldDef(300, 1, 101, 0)), 4094 + 4096);
}

TEST_F(PercussionMaps, RepeatedNoteTypesGetTheirNextCopyNumbers)
{
    // The first 5 keeps its number and the second becomes 4101. That clashes with the 4101 already
    // at the end, which moves on to 12293 because the fourth note has taken 8197 by then.
    PercussionMap map = MakeMap("", {Note(5, 1), Note(5, 2), Note(7, 3), Note(5, 4), Note(5 + 4096, 5)});
    map.MakeNoteTypesUnique();
    std::vector<uint16_t> types;
    for (const PercussionNoteInfo& info : NotesOf(map))
        types.push_back(info.percNoteType);
    EXPECT_EQ(types, (std::vector<uint16_t>{5, 5 + 4096, 7, 5 + 8192, 5 + 12288}));
}

TEST_F(PercussionMaps, OlderNoteDefinitionsLoadStepAndPurge)
{
    const OldPercussionNoteDef def = OldDef(38, -2, 0xCF, 0xFA);
    ASSERT_GE(def.Save(1, 2, kAppendIncident), 0);
    ASSERT_GE(OldDef(40, 1, 1, 2).Save(3, 4, kAppendIncident), 0);
    DETAILBLOCK other = {};
    // This record has another tag, so the walk over the note definitions must not return it, and
    // it takes the second purge call to remove it.
    ASSERT_TRUE(SaveDetailRecord(kOldPercussionDataTag, 1, 1, 0, &other));

    OldPercussionNoteDef loaded;
    ASSERT_TRUE(LoadOldPercussionNoteDef(1, 2, 0, &loaded));
    EXPECT_EQ(loaded.midiNote, 38);
    EXPECT_EQ(loaded.staffPos, -2);
    EXPECT_FALSE(LoadOldPercussionNoteDef(1, 2, 1, &loaded));
    EXPECT_FALSE(LoadOldPercussionNoteDef(1, 2, 0, nullptr));

    // A fresh key starts the walk at the front. Each call writes the pair it found back into the
    // key, so the key has to be passed on unchanged.
    DetailRecKey key;
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
    while (NextOldPercussionNoteDef(key))
        pairs.emplace_back(key.cmp1, key.cmp2);
    EXPECT_EQ(pairs, (std::vector<std::pair<uint16_t, uint16_t>>{{1, 2}, {3, 4}}));

    PurgeOldPercussionNoteDefs();
    PurgeOldPercussionDetails1039();
    DetailRecKey after;
    EXPECT_FALSE(NextOldPercussionNoteDef(after));
    EXPECT_FALSE(DetailRecordExists(kOldPercussionDataTag, 1, 1, 0));
}

TEST_F(PercussionMaps, FiveWordSwapReversesEachWord)
{
    // The bytes turn around within each word while the words keep their places: 0x1234 becomes
    // 0x3412. A null pointer is accepted and ignored.
    uint16_t words[5] = {0x1234, 0xABCD, 0x00FF, 0x0100, 0xFFFF};
    SwapWords5(words);
    EXPECT_EQ(words[0], 0x3412);
    EXPECT_EQ(words[1], 0xCDAB);
    EXPECT_EQ(words[2], 0xFF00);
    EXPECT_EQ(words[3], 0x0001);
    EXPECT_EQ(words[4], 0xFFFF);
    SwapWords5(nullptr);
}

// ---- Percussion staff records ---------------------------------------------------

TEST_F(PercussionMaps, StaffAndStyleRecordsAreKeptApart)
{
    // The same id 3 is used for a staff and a style, so only the kind flag tells the records
    // apart. Map 0 is the answer where no record exists.
    UseMap(false, 3, 8);
    UseMap(true, 3, 9);
    EXPECT_EQ(GetDrumStaffMap(false, 3), 8);
    EXPECT_EQ(GetDrumStaffMap(true, 3), 9);
    EXPECT_EQ(GetDrumStaffMap(false, 4), 0);
    EXPECT_TRUE(DrumStaffRecExists(true, 3));
    EXPECT_FALSE(DrumStaffRecExists(false, 4));

    EXPECT_EQ(DrumStaffRec(PercussionStaff(3)).whichDrumLib, 8);
    // Built from a staff description, the record follows percussionKey and not the staff number:
    // this staff is also number 3, yet map 9 comes from style 3.
    EXPECT_EQ(DrumStaffRec(PercussionStaff(3, true, 3)).whichDrumLib, 9);

    ASSERT_TRUE(DeleteDrumStaffRec(true, 3));
    EXPECT_FALSE(DrumStaffRecExists(true, 3));
    EXPECT_TRUE(DrumStaffRecExists(false, 3));
}

TEST_F(PercussionMaps, RecordsDifferOnlyByTheirMap)
{
    DrumStaffRec a;
    DrumStaffRec b;
    a.whichDrumLib = b.whichDrumLib = 3;
    // The reserved words are left out of the comparison, so two records count as equal when they
    // name the same map.
    b.reserved[2] = 5;
    EXPECT_TRUE(a == b);
    b.whichDrumLib = 4;
    EXPECT_FALSE(a == b);
}

TEST_F(PercussionMaps, SettingAStaffsMapStoresIt)
{
    ASSERT_TRUE(SetDrumStaffMap(false, 2, 6));
    EXPECT_EQ(GetDrumStaffMap(false, 2), 6);
    ASSERT_TRUE(SetDrumStaffMap(false, 2, 7));
    EXPECT_EQ(GetDrumStaffMap(false, 2), 7);
    // Setting a map a second time replaces the record and does not append another incident.
    EXPECT_EQ(CountOtherIncidents(kStaffPercussionTag, 2), 1);
}

TEST_F(PercussionMaps, NextRecordStepsThroughOneKind)
{
    UseMap(false, 2, 1);
    UseMap(false, 9, 1);
    UseMap(true, 4, 1);
    std::vector<uint16_t> staves;
    uint16_t id = 0;
    // The walk stays within one kind, so the style with id 4 does not turn up between staves 2 and
    // 9.
    while (NextDrumStaffRec(false, &id))
        staves.push_back(id);
    EXPECT_EQ(staves, (std::vector<uint16_t>{2, 9}));
    EXPECT_FALSE(NextDrumStaffRec(false, nullptr));
}

TEST_F(PercussionMaps, OlderRecordsShrinkToTheirMapId)
{
    OldDrumStaffRec old;
    old.percMap = 3;
    // Each word covers 16 keys, lowest bit first. Word 2 begins at key 32, so bits 0 and 6 of
    // 0x0041 are keys 32 and 38; word 7 begins at 112, so its top bit is key 127.
    old.rawPlayMap[2] = 0x0041;  // keys 32 and 38
    old.rawPlayMap[7] = 0x8000;  // key 127
    old.reserved[0] = 9;
    ASSERT_GT(SaveOtherArrayData(kStaffPercussionTag, 1, 0, &old, int32_t(sizeof old), true), 0);
    ASSERT_GT(SaveOtherArrayData(kStylePercussionTag, 2, 0, &old, int32_t(sizeof old), true), 0);

    OldDrumStaffRec loaded;
    ASSERT_TRUE(LoadOldDrumStaffData(kStaffPercussionTag, 1, &loaded));
    STVLIST<uint8_t> keys;
    ASSERT_TRUE(GetOldPlayMapKeys(loaded, keys));
    ASSERT_EQ(keys.GetCount(), 3);
    EXPECT_EQ(keys[0], 32);
    EXPECT_EQ(keys[1], 38);
    EXPECT_EQ(keys[2], 127);

    // Afterwards a record is one incident of six words with the map id in the first. The played
    // keys and the reserved word are dropped, so the keys had to be read before this call.
    ShrinkDrumStaffRecords();
    for (const bool style : {false, true}) {
        const uint16_t id = style ? 2 : 1;
        EXPECT_EQ(CountOtherIncidents(DrumStaffRecTag(style), id), 1);
        OTHERBLOCK block;
        ASSERT_TRUE(LoadOtherRecord(DrumStaffRecTag(style), id, 0, &block, nullptr));
        EXPECT_EQ(block.words[0], 3);
        for (int w = 1; w < 6; ++w)
            EXPECT_EQ(block.words[w], 0) << w;
    }
}

TEST_F(PercussionMaps, PlayMapWithoutKeysAddsNothing)
{
    OldDrumStaffRec old;
    STVLIST<uint8_t> keys;
    // A record without any key set answers false, the same answer the loads below give for a staff
    // without a record and for a null target.
    EXPECT_FALSE(GetOldPlayMapKeys(old, keys));
    EXPECT_EQ(keys.GetCount(), 0);
    EXPECT_FALSE(LoadOldDrumStaffData(kStaffPercussionTag, 5, &old));
    EXPECT_FALSE(LoadOldDrumStaffData(kStaffPercussionTag, 5, nullptr));
}

TEST_F(PercussionMaps, TwelveByteSaveDropsTheSecondIncidence)
{
    OldDrumStaffRec old;
    old.percMap = 4;
    // The full older record runs over more than one incident, so the shorter save has to remove
    // the rest as well as write the first.
    ASSERT_GT(SaveOtherArrayData(kStaffPercussionTag, 1, 0, &old, int32_t(sizeof old), true), 0);
    ASSERT_TRUE(SaveDrumStaffData12(kStaffPercussionTag, 1, &old));
    EXPECT_EQ(CountOtherIncidents(kStaffPercussionTag, 1), 1);
    EXPECT_EQ(GetDrumStaffMap(false, 1), 4);
}

TEST_F(PercussionMaps, RemappingChangesOnlyRecordsOfTheOldMap)
{
    UseMap(false, 1, 2);
    UseMap(false, 2, 3);
    UseMap(true, 1, 2);
    EXPECT_TRUE(RemapDrumStaffMaps(2, 5));
    EXPECT_EQ(GetDrumStaffMap(false, 1), 5);
    EXPECT_EQ(GetDrumStaffMap(false, 2), 3);
    EXPECT_EQ(GetDrumStaffMap(true, 1), 5);
    // No record names map 2 any more, and false reports that nothing was changed.
    EXPECT_FALSE(RemapDrumStaffMaps(2, 6));
}

// ---- Loading a staff's map ------------------------------------------------------

TEST_F(PercussionMaps, LoadedMapIsOrderedByLevelFromHighToLowKeepingStoredOrder)
{
    // Types 2 and 3 share level 5 and keep their stored order, so the sort has to be stable. The
    // functions that return the first type of a level depend on this.
    ASSERT_TRUE(MakeMap("Kit", {Note(1, 3), Note(2, 5), Note(3, 5), Note(4, 1)}).Save(2));
    UseMap(false, 7, 2);

    LoadPercussionMap(PercussionStaff(7));
    EXPECT_EQ(LoadedLevels(), (std::vector<int16_t>{5, 5, 3, 1}));
    EXPECT_EQ(LoadedTypes(), (std::vector<uint16_t>{2, 3, 1, 4}));
    EXPECT_EQ(GetLoadedPercussionStaff(), 7);
    EXPECT_EQ(GetLoadedPercussionMapId(), 2);
}

TEST_F(PercussionMaps, StaffStyleSourceNamesTheMap)
{
    ASSERT_TRUE(MakeMap("Kit", {Note(1, 3)}).Save(4));
    UseMap(true, 6, 4);
    // Staff 2 has no record of its own, so the map can only come from style 6. The cache key then
    // remembers the style as the source, not the staff.
    LoadPercussionMap(PercussionStaff(2, true, 6));
    EXPECT_EQ(LoadedTypes(), (std::vector<uint16_t>{1}));
    EXPECT_EQ(LoadedPercussionMapKey.sourceTag, kStylePercussionTag);
    EXPECT_EQ(LoadedPercussionMapKey.sourceCmper, 6);
}

TEST_F(PercussionMaps, SameMapInTheSameDocumentIsReadOnce)
{
    ASSERT_TRUE(MakeMap("Kit", {Note(1, 3)}).Save(2));
    UseMap(false, 7, 2);
    LoadPercussionMap(PercussionStaff(7));
    // Saving a map does not touch the loaded list. Code that changes a stored map has to call
    // ResetPercussionMapCache, or the next load for the same map keeps the old notes.
    ASSERT_TRUE(MakeMap("Kit", {Note(9, 9), Note(8, 8)}).Save(2));

    LoadPercussionMap(PercussionStaff(7));
    EXPECT_EQ(LoadedTypes(), (std::vector<uint16_t>{1}));

    ResetPercussionMapCache();
    LoadPercussionMap(PercussionStaff(7));
    EXPECT_EQ(LoadedTypes(), (std::vector<uint16_t>{9, 8}));
}

TEST_F(PercussionMaps, SwitchingDocumentsReloadsTheSameMapId)
{
    constexpr int16_t kOtherDocument = 2;
    ASSERT_TRUE(MakeMap("Kit", {Note(1, 3)}).Save(2));
    UseMap(false, 7, 2);
    LoadPercussionMap(PercussionStaff(7));

    ASSERT_TRUE(GetDocumentList().GrowToDocument(kOtherDocument));
    GetDocumentList().ClearDocument(kOtherDocument);
    CurrentDocumentNumber = kOtherDocument;
    // The staff number and map id repeat those of the first document and only the notes differ, so
    // the list is right only if the document counts as part of the cache key.
    ASSERT_TRUE(MakeMap("Kit", {Note(5, 3)}).Save(2));
    UseMap(false, 7, 2);
    LoadPercussionMap(PercussionStaff(7));
    EXPECT_EQ(LoadedTypes(), (std::vector<uint16_t>{5}));
    EXPECT_EQ(LoadedPercussionMapKey.document.number, kOtherDocument);

    // The second document is emptied and the current number set back, so that the base class tears
    // down the document it set up.
    GetDocumentList().ClearDocument(kOtherDocument);
    CurrentDocumentNumber = kDocument;
}

TEST_F(PercussionMaps, PreparingFollowsTheStaffsNotationStyle)
{
    ASSERT_TRUE(MakeMap("Kit", {Note(1, 3)}).Save(1));
    UseMap(false, 4, 1);

    PreparePercussionMap(PercussionStaff(4));
    EXPECT_TRUE(IsPercussionStaffMode());
    EXPECT_EQ(GetLoadedPercussionStaff(), 4);
    EXPECT_EQ(CountPercussionNoteTypes(), 1);

    StaffSpec pitched = PercussionStaff(5);
    pitched.record.flagsA = 0;
    // For a staff without the percussion flag, preparing switches the mode off and marks the
    // loaded staff as -1, so notes loaded for staff 4 are no longer taken as current.
    PreparePercussionMap(pitched);
    EXPECT_FALSE(IsPercussionStaffMode());
    EXPECT_EQ(GetLoadedPercussionStaff(), -1);
}

TEST_F(PercussionMaps, ModeSetterAnswersThePreviousValue)
{
    EXPECT_FALSE(SetPercussionStaffMode(true));
    EXPECT_TRUE(IsPercussionStaffMode());
    EXPECT_TRUE(SetPercussionStaffMode(false));
    EXPECT_FALSE(IsPercussionStaffMode());
    // This call takes the mode from the staff and answers the new value, whereas
    // SetPercussionStaffMode answers the old one.
    EXPECT_TRUE(UpdatePercussionMode(PercussionStaff(1)));
    EXPECT_TRUE(IsPercussionStaffMode());
}

// ---- Reading and walking the loaded list -----------------------------------------

class LoadedPercussionList : public PercussionMaps {
protected:
    void SetUp() override
    {
        // The base SetUp empties the list, so it must run before the entries are added. They
        // bypass LoadPercussionMap and its sorting, and therefore have to be written from high to
        // low here.
        PercussionMaps::SetUp();
        // Levels high to low as a load leaves them: 8, 6, 6, 6, 2.
        for (const PercussionNoteInfo& info :
             {Note(11, 8, 0xA1, 0xB1), Note(21, 6), Note(22, 6), Note(23, 6), Note(31, 2)})
            LoadedPercussionNotes.Add(info);
    }
};

TEST_F(LoadedPercussionList, NoteheadFollowsTheDuration)
{
    struct Case {
        int32_t duration;
        uint16_t head;
    };
    // The steps lie at 2048, 4096 and 8192: below the first the closed head is used, then the
    // half, whole and double whole heads. A length in between takes the head of the step below it,
    // so 6144 gives the whole head.
    const Case cases[] = {{256, 0xA1}, {1024, 0xA1}, {2047, 0xA1}, {2048, 0xB1},
                          {4096, 0xB2}, {6144, 0xB2}, {8192, 0xB3}, {16384, 0xB3}};
    for (const Case& c : cases) {
        uint16_t head = 0;
        ASSERT_TRUE(GetPercussionNotehead(11, c.duration, &head)) << c.duration;
        EXPECT_EQ(head, c.head) << c.duration;
    }
    // A type that is not loaded leaves the caller's value alone, so the 7 has to survive.
    uint16_t head = 7;
    EXPECT_FALSE(GetPercussionNotehead(99, 1024, &head));
    EXPECT_EQ(head, 7);
}

TEST_F(LoadedPercussionList, TypesAreFoundByLevelIndexAndPosition)
{
    int16_t level = 0;
    ASSERT_TRUE(GetPercussionNoteLevel(22, &level));
    EXPECT_EQ(level, 6);
    EXPECT_FALSE(GetPercussionNoteLevel(99, &level));
    EXPECT_EQ(FindPercussionNoteIndex(23), 3);
    EXPECT_EQ(FindPercussionNoteIndex(99), -1);
    PercussionNoteInfo info;
    ASSERT_TRUE(GetPercussionNoteAt(4, &info));
    EXPECT_EQ(info.percNoteType, 31);
    EXPECT_FALSE(GetPercussionNoteAt(5, &info));
    EXPECT_EQ(CountPercussionNoteTypes(), 5);

    int16_t lowest = 0;
    int16_t highest = 0;
    ASSERT_TRUE(GetPercussionLevelRange(&lowest, &highest));
    EXPECT_EQ(lowest, 2);
    EXPECT_EQ(highest, 8);

    // Three types share level 6, and the first in list order is returned. A level without any type
    // gives 0.
    EXPECT_EQ(NoteTypeAtLevel(6), 21);
    EXPECT_EQ(NoteTypeAtLevel(5), 0);
}

TEST_F(LoadedPercussionList, NextTypeAtALevelStepsThroughTheList)
{
    struct Case {
        int16_t level;
        uint16_t current;
        int16_t direction;
        bool wrap;
        uint16_t expected;
    };
    // The current type fixes a place in the list and the search runs on from there to an entry of
    // the wanted level. Coming from type 11 at level 8, forward reaches 21. Wrapping never returns
    // the current type itself, so a level with a single entry gives 0.
    const Case cases[] = {
        {6, 0, kPercussionStepFirst, false, 21},
        {6, 21, kPercussionStepForward, false, 22},
        {6, 23, kPercussionStepForward, false, 0},
        {6, 23, kPercussionStepForward, true, 21},
        {6, 21, kPercussionStepBackward, false, 0},
        {6, 21, kPercussionStepBackward, true, 23},
        {6, 23, kPercussionStepBackward, false, 22},
        {6, 11, kPercussionStepForward, false, 21},  // from another level's entry
        {8, 11, kPercussionStepForward, true, 0},    // the only entry of its level
        {6, 99, kPercussionStepForward, true, 0},    // current type not loaded
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextNoteTypeAtLevel(c.level, c.current, c.direction, c.wrap), c.expected)
            << c.level << " " << c.current << " " << c.direction << " " << c.wrap;
}

TEST_F(LoadedPercussionList, NearestLevelMovesUpOrDownAndWrapsOnlyWhenAsked)
{
    struct Case {
        int16_t level;
        uint16_t direction;
        bool wrap;
        int16_t expected;
    };
    // The level passed in need not be in the list: 4 going up finds 6, and 11 lies above
    // everything and comes back to 8. At either end the level stays where it is unless wrapping is
    // asked for.
    const Case cases[] = {
        {2, 0, false, 6},
        {6, 0, false, 8},
        {4, 0, false, 6},
        {8, 0, false, 8},   // from the highest, no wrap: stays highest
        {8, 0, true, 2},    // with wrap: the lowest
        {11, 0, false, 8},  // beyond the range: into it
        {8, kPercussionLevelDownward, false, 6},
        {2, kPercussionLevelDownward, false, 2},
        {2, kPercussionLevelDownward, true, 8},
        {-3, kPercussionLevelDownward, false, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearestPercussionLevel(c.level, c.direction, c.wrap), c.expected)
            << c.level << " " << c.direction << " " << c.wrap;
}

TEST_F(LoadedPercussionList, SteppingCyclesTypesOfALevelThenMovesLevel)
{
    // Level, type and last direction are both input and output. The same three variables go
    // through all the calls, so each step starts from the result of the one before.
    int16_t level = 6;
    uint16_t type = 21;
    int16_t last = 0;
    ASSERT_TRUE(StepPercussionNote(0, false, &level, false, &type, &last));
    EXPECT_EQ(type, 21);  // already at the level: kept
    EXPECT_EQ(level, 6);

    ASSERT_TRUE(StepPercussionNote(1, false, &level, false, &type, &last));
    EXPECT_EQ(type, 22);
    ASSERT_TRUE(StepPercussionNote(1, false, &level, false, &type, &last));
    EXPECT_EQ(type, 23);
    EXPECT_EQ(last, 0);  // the level has not changed yet

    // No further type at level 6 upward: level 8 and its first type.
    ASSERT_TRUE(StepPercussionNote(1, false, &level, false, &type, &last));
    EXPECT_EQ(type, 11);
    EXPECT_EQ(level, 8);
    EXPECT_EQ(last, 1);
}

TEST_F(LoadedPercussionList, SteppingAgainstTheLastDirectionWalksBackward)
{
    int16_t level = 6;
    uint16_t type = 23;
    // The remembered direction is up and the step goes down, so the types of the level are walked
    // backward, from 23 to 22, before the level itself would change.
    int16_t last = 1;
    ASSERT_TRUE(StepPercussionNote(-1, false, &level, false, &type, &last));
    EXPECT_EQ(type, 22);
    EXPECT_EQ(level, 6);
}

TEST_F(LoadedPercussionList, SteppingWithoutADirectionTakesTheFirstTypeOfTheLevel)
{
    int16_t level = 6;
    // Type 11 belongs to level 8, not to the level passed in, so it cannot be kept and the first
    // type of level 6 takes its place.
    uint16_t type = 11;
    int16_t last = 0;
    ASSERT_TRUE(StepPercussionNote(0, false, &level, false, &type, &last));
    EXPECT_EQ(type, 21);
    EXPECT_EQ(level, 6);
}

TEST_F(LoadedPercussionList, KeyRelativeLevelCountsTheOtherWay)
{
    // Key-relative level 4 is staff level 10 - 4 = 6; moving up to level 8
    // takes the caller's value down by two.
    int16_t level = 4;
    uint16_t type = 23;
    int16_t last = 0;
    ASSERT_TRUE(StepPercussionNote(1, false, &level, true, &type, &last));
    EXPECT_EQ(type, 11);
    // The answer is turned back to the caller's way of counting: staff level 8 is 10 - 8 = 2.
    EXPECT_EQ(level, 2);
}

TEST_F(LoadedPercussionList, SteppingAnEmptyListFails)
{
    LoadedPercussionNotes.SetCount(0);
    int16_t level = 6;
    uint16_t type = 21;
    int16_t last = 0;
    EXPECT_FALSE(StepPercussionNote(1, true, &level, false, &type, &last));
    // On failure the type is set to 0, so the 21 passed in does not survive. Finding the nearest
    // level in an empty list hands back the level it was given.
    EXPECT_EQ(type, 0);
    EXPECT_FALSE(StepPercussionNote(1, true, nullptr, false, &type, &last));
    EXPECT_EQ(NearestPercussionLevel(3, 0, true), 3);
    EXPECT_EQ(PercussionNoteTypeAtFraction(5, 0, 10), 0);
    int16_t lowest = 0;
    EXPECT_FALSE(GetPercussionLevelRange(&lowest, nullptr));
}

TEST_F(LoadedPercussionList, FractionPicksAnEntryClampedToTheList)
{
    struct Case {
        int32_t value;
        uint16_t expected;
    };
    // Range 0-100 over five entries: 20 per entry.
    const Case cases[] = {{0, 11}, {19, 11}, {20, 21}, {65, 23}, {99, 31}, {100, 31}, {500, 31}, {-40, 11}};
    for (const Case& c : cases)
        EXPECT_EQ(PercussionNoteTypeAtFraction(c.value, 0, 100), c.expected) << c.value;
    // A range narrower than the list counts one per entry.
    EXPECT_EQ(PercussionNoteTypeAtFraction(3, 0, 2), 23);
}

}  // namespace

}  // namespace percussion_maps_test
