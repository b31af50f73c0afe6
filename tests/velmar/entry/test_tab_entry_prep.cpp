// Strings and frets of tablature entries, and the marks of the tablature
// slides that end at them, as layout preparation works them out.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/options/clef_and_tab_options.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tab_entry_prep.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/staff_spec.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/records/tablature_alter.h"
#include "velmar/entry/smart_shape.h"

namespace tab_entry_prep_test {

constexpr int16_t kTabPrepStaff = 2;
constexpr int16_t kTabPrepSlideShape = 4;

// An entry whose notes (ids 1, 2, ...) sound the MIDI keys, in order.
TENTRY TabPrepEntryOfKeys(std::initializer_list<int16_t> keys)
{
    TENTRY entry;
    entry.flags = kEntryValid | kEntryIsNote;
    entry.SetNoteCount(int16_t(keys.size()));
    int16_t i = 0;
    for (int16_t key : keys) {
        int16_t alteration = 0;
        const int16_t displacement = MidiKeyToDisplacement(key, &alteration);
        entry.notes[i] = {DisplacementToPitchWord(displacement, alteration),
                          kNoteInUse | (uint32_t(i + 1) << 16)};
        ++i;
    }
    return entry;
}

struct TabPlace {
    uint16_t string;
    uint16_t fret;
    bool operator==(const TabPlace&) const = default;
};

std::vector<TabPlace> TabPrepPlaces(const TENTRY& entry)
{
    std::vector<TabPlace> out;
    for (int16_t i = 0; i < entry.noteCount; ++i)
        out.push_back({entry.tabNotes[i].string, entry.tabNotes[i].fret});
    return out;
}

class TabEntryPrepDocument : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        ResetClefAndTabOptions();
    }
    void TearDown() override
    {
        ResetClefAndTabOptions();
        RecordAccessDocument::TearDown();
    }

    // The entry stored, its number kept in it.
    static void StoreTabPrepEntry(TENTRY& entry) { entry.entryNumber = entry.StoreEntry(0, 0, 0); }

    // A shape from `left` to `right`, marked on both entries.
    static void StoreTabPrepShape(const TENTRY& left, const TENTRY& right, int16_t type, uint32_t flags,
                                  int32_t rightNumber = 0)
    {
        SMARTSHAPE shape;
        shape.shapeType = type;
        shape.flag = flags;
        shape.SetLeftEndpoint(kTabPrepStaff, 1, left.entryNumber, 0);
        shape.SetRightEndpoint(kTabPrepStaff, 1, rightNumber ? rightNumber : right.entryNumber, 0);
        ASSERT_TRUE(shape.Save(kTabPrepSlideShape, 0, 0));
        SmartShapeEntMark mark;
        mark.shapeNum = kTabPrepSlideShape;
        ASSERT_GE(mark.Add(left.entryNumber), 0);
        ASSERT_GE(mark.Add(right.entryNumber), 0);
    }
};

// The default instrument: strings 1-6 are E4 B3 G3 D3 A2 E2 (64 59 55 50 45
// 40), 20 frets, chromatic. Layout reads the staff's word as the lowest fret
// allowed (high byte) and the capo fret (low byte).
TEST(TabEntryPrep, LayoutPlacesNotesOnTheLowestFretWithinReachAboveTheCapo)
{
    struct Case {
        std::initializer_list<int16_t> keys;
        uint16_t lowestFret;
        uint16_t capo;
        std::vector<TabPlace> expected;
    };
    const Case cases[] = {
        {{64}, 0, 0, {{1, 0}}},
        {{60}, 0, 0, {{2, 1}}},                 // below the first string: the second, fret 1
        {{64}, 0, 2, {{2, 3}}},                 // the capo at 2 raises every open string
        {{64}, 1, 0, {{2, 5}}},                 // fret 0 lies below the lowest fret allowed
        {{59, 64}, 0, 0, {{2, 0}, {1, 0}}},
        {{60, 60}, 0, 0, {{3, 5}, {2, 1}}},     // the higher note chooses first
        {{30}, 0, 0, {{6, uint16_t(-10)}}},     // below the lowest string: that string, invalid
        {{90}, 0, 0, {{1, 26}}},                // above the highest fret: invalid
    };
    for (const Case& c : cases) {
        TENTRY entry = TabPrepEntryOfKeys(c.keys);
        ASSERT_TRUE(entry.EnsureTabNotes());
        FretInstrument instrument;
        ASSERT_TRUE(instrument.AssignStringsAndFrets(entry, nullptr, c.lowestFret, false, c.capo));
        EXPECT_EQ(TabPrepPlaces(entry), c.expected) << *c.keys.begin() << " capo " << c.capo;
    }
    TENTRY rest = TabPrepEntryOfKeys({64});
    ASSERT_TRUE(rest.EnsureTabNotes());
    rest.flags &= ~kEntryIsNote;
    FretInstrument instrument;
    ASSERT_TRUE(instrument.AssignStringsAndFrets(rest, nullptr, 0, false, 0));
    EXPECT_EQ(TabPrepPlaces(rest), (std::vector<TabPlace>{{0, 0}}));
}

TEST_F(TabEntryPrepDocument, ANoteKeepsItsStoredStringUnlessReassigned)
{
    struct Case {
        int16_t key;
        int16_t storedString;
        bool reassign;
        TabPlace expected;
    };
    const Case cases[] = {
        {64, 3, false, {3, 9}},
        {64, 3, true, {1, 0}},                // reassigned, the stored string is not asked
        {60, 1, false, {1, uint16_t(-4)}},    // the user's string is kept even where it cannot sound
        {60, 7, false, {2, 1}},               // a string the instrument lacks is ignored
    };
    for (const Case& c : cases) {
        TENTRY entry = TabPrepEntryOfKeys({c.key});
        entry.flags |= kEntryHasNoteDetails;
        StoreTabPrepEntry(entry);
        ASSERT_TRUE(entry.EnsureTabNotes());
        TABALTER alter;
        alter.noteId = 1;
        alter.string = c.storedString;
        ASSERT_GE(alter.Save(entry.entryNumber), 0);
        FretInstrument instrument;
        ASSERT_TRUE(instrument.AssignStringsAndFrets(entry, nullptr, 0, c.reassign, 0));
        EXPECT_EQ(TabPrepPlaces(entry), std::vector<TabPlace>{c.expected}) << c.key << " on " << c.storedString;
    }
}

TEST_F(TabEntryPrepDocument, SlideEndsAreMarkedByTheirDirectionAndOptions)
{
    constexpr uint32_t kRising = 0x0800;
    struct Case {
        const char* name;
        std::initializer_list<int16_t> leftKeys;
        std::initializer_list<int16_t> rightKeys;
        int16_t type;
        uint32_t shapeFlags;
        uint8_t falling, rising;
        bool rightNamesOther;
        uint32_t expectedStaffFlags;  // of 0x0801, the flags before
        uint8_t expectedMark;         // falling mark of item 0
        uint8_t expectedMark2;        // rising mark of every item
    };
    const Case cases[] = {
        {"rising", {60}, {64, 67}, 28, 0x8000, 1, 1, false, 0x0800, 0, 1},
        {"rising without its option", {60}, {64}, 28, 0x8000, 1, 0, false, 0x0001, 0, 0},
        {"falling on one note", {64}, {60}, 28, 0x8000, 1, 1, false, 0x0001, 1, 0},
        {"falling without its option", {64}, {60}, 28, 0x8000, 0, 1, false, 0x0001, 0, 0},
        {"falling on two notes", {67}, {60, 64}, 28, 0x8000, 1, 1, false, 0x0001, 0, 0},
        {"level", {64}, {64}, 28, 0x8000, 1, 1, false, 0x0001, 0, 0},
        {"not active", {60}, {64}, 28, 0, 1, 1, false, 0x0801, 0, 0},
        {"another type", {60}, {64}, 26, 0x8000, 1, 1, false, 0x0801, 0, 0},
        {"ends elsewhere", {60}, {64}, 28, 0x8000, 1, 1, true, 0x0801, 0, 0},
        {"both options off", {60}, {64}, 28, 0x8000, 0, 0, false, 0x0801, 0, 0},
    };
    for (const Case& c : cases) {
        RecordAccessDocument::TearDown();
        RecordAccessDocument::SetUp();
        TabSlideFallingOption = c.falling;
        TabSlideRisingOption = c.rising;
        TENTRY left = TabPrepEntryOfKeys(c.leftKeys);
        TENTRY right = TabPrepEntryOfKeys(c.rightKeys);
        StoreTabPrepEntry(left);
        StoreTabPrepEntry(right);
        StoreTabPrepShape(left, right, c.type, c.shapeFlags, c.rightNamesOther ? left.entryNumber : 0);
        ASSERT_TRUE(right.EnsureTabNotes());
        right.staffFlags = 0x0801;
        MarkTabSlideEnd(right, StaffSpec());
        EXPECT_EQ(right.staffFlags, c.expectedStaffFlags) << c.name;
        EXPECT_EQ(right.tabNotes[0].slideEndMark, c.expectedMark) << c.name;
        for (int16_t i = 0; i < right.noteCount; ++i)
            EXPECT_EQ(right.tabNotes[i].slideEndMark2, c.expectedMark2) << c.name << " item " << i;
        EXPECT_EQ(right.staffFlags & kRising, c.expectedStaffFlags & kRising) << c.name;
    }
}

TEST_F(TabEntryPrepDocument, ASlideWhoseStartIsGoneMarksNothing)
{
    TENTRY left = TabPrepEntryOfKeys({60});
    TENTRY right = TabPrepEntryOfKeys({64});
    StoreTabPrepEntry(left);
    StoreTabPrepEntry(right);
    StoreTabPrepShape(left, right, kTabSlideShapeType, kTabSlideShapeActive);
    SMARTSHAPE shape;
    ASSERT_TRUE(shape.Load(kTabPrepSlideShape));
    shape.SetLeftEndpoint(kTabPrepStaff, 1, 9999, 0);  // no such entry
    ASSERT_TRUE(shape.Save(kTabPrepSlideShape, 0, 0));
    ASSERT_TRUE(right.EnsureTabNotes());
    right.staffFlags = 0x0801;
    MarkTabSlideEnd(right, StaffSpec());
    EXPECT_EQ(right.staffFlags, 0x0001u);  // the slide decided, but no mark
    EXPECT_EQ(right.tabNotes[0].slideEndMark, 0);
    EXPECT_EQ(right.tabNotes[0].slideEndMark2, 0);
}

TEST_F(TabEntryPrepDocument, EndpointPitchIsTheNamedNoteElseTheFirst)
{
    TENTRY entry = TabPrepEntryOfKeys({60, 67});
    StoreTabPrepEntry(entry);
    const StaffSpec spec;
    ShapeEndPoint end{kTabPrepStaff, 1, entry.entryNumber, 2};
    EXPECT_EQ(GetEndpointPitchValue(end, spec), 67);
    end.noteId = 0;
    EXPECT_EQ(GetEndpointPitchValue(end, spec), 60);
    end.noteId = 9;  // no such note
    EXPECT_EQ(GetEndpointPitchValue(end, spec), 60);
    end.entryNumber = 9999;
    EXPECT_EQ(GetEndpointPitchValue(end, spec), kNoEndpointPitch);
}

TEST_F(TabEntryPrepDocument, LayoutPreparationFillsFretsAndSlideMarksInTheRange)
{
    TENTRY left = TabPrepEntryOfKeys({60});
    TENTRY right = TabPrepEntryOfKeys({64});
    left.elapsed = 0;
    right.elapsed = 1024;
    StoreTabPrepEntry(left);
    StoreTabPrepEntry(right);
    StoreTabPrepShape(left, right, kTabSlideShapeType, kTabSlideShapeActive);
    TGRAF frame;
    ASSERT_GE(frame.AppendEntryCopy(left), 0);
    ASSERT_GE(frame.AppendEntryCopy(right), 0);
    StaffSpec spec;
    spec.record.tabBytes = 0x0002;  // capo at fret 2 (low byte), lowest fret 0 (high byte)
    frame.PrepareEntriesForLayout(spec, nullptr, 1, 0, 2048);
    const TENTRY& first = *frame.GetEntry(0);
    const TENTRY& second = *frame.GetEntry(1);
    // C4 above the capo at 2: the second string's fret -1 is out, the third's 3.
    EXPECT_EQ(TabPrepPlaces(first), (std::vector<TabPlace>{{3, 3}}));
    EXPECT_EQ(TabPrepPlaces(second), (std::vector<TabPlace>{{2, 3}}));
    EXPECT_EQ(first.tabNotes[0].slideEndMark2, 0);
    EXPECT_EQ(second.tabNotes[0].slideEndMark2, 1);
    EXPECT_NE(second.staffFlags & 0x0800, 0u);
}

}  // namespace tab_entry_prep_test
