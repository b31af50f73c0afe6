// Played notes divided between staves: by a fixed key, by channel, by the
// floating split that follows the two hands, and over groups chord by chord.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "velmar/entrydraw/cptr_record.h"
#include "velmar/midifile/transcription_split.h"

namespace transcription_split_test {

namespace {

// Only the key has to be given. A note written as {60} lasts from 0 to 1024 on channel 0, so keys
// listed without times start together as one chord.
struct Note {
    int16_t key;
    int32_t start = 0;
    int32_t end = 1024;
    uint8_t channel = 0;
};

// Builds a list by giving the plain and the played fields of a record the same time and key, so a
// split reads the same note from either set.
CptrList ListOf(const std::vector<Note>& notes)
{
    CptrList list;
    for (const Note& n : notes) {
        CPTRRECORD r{};
        r.start = r.playedStart = n.start;
        r.end = r.playedEnd = n.end;
        r.key = n.key;
        r.playedKey = uint8_t(n.key);
        r.channel = n.channel;
        // Key 0 stands for a marker: without the note bit the record is not a note, and the
        // channel test expects it in both lists.
        r.noteWord = n.key == 0 ? 0 : kCptrNoteBit;
        list.Append(r);
    }
    // The terminator ends the list but is not counted: CountRecords stops before it, which is what
    // lets Keys return the notes and markers alone.
    list.AppendTerminator();
    for (int i = 0; i < 8; ++i)
        list.AppendEmpty();
    return list;
}

// Returns the keys in list order, with a marker showing as 0, so an expectation checks the order
// of the records as well as which of them are present.
std::vector<int16_t> Keys(CptrList& list)
{
    std::vector<int16_t> keys;
    for (int32_t i = 0; i < list.CountRecords(); ++i)
        keys.push_back(list.At(i)->key);
    return keys;
}

// The split settings and the held keys are global state that a choice of hands reads. They are
// reset before and after each test, so a key held in one test cannot change the choice in another.
class TranscriptionSplit : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetHandSplitSettings() = HandSplitSettings();
        ClearHeldKeys();
    }
    void TearDown() override
    {
        GetHandSplitSettings() = HandSplitSettings();
        ClearHeldKeys();
    }
};

}  // namespace

TEST_F(TranscriptionSplit, AFixedSplitKeepsItsOwnKeyInTheUpperStaff)
{
    CptrList main = ListOf({{60}, {59}, {72}, {48}});
    CptrList side;
    // With 60 as the split key, 60 and 72 stay in the main list while 59 and 48 move to the side
    // list, both in their former order.
    ApplyTranscriptionSplit(kSplitByKey, 60, main, side, 0, false);
    EXPECT_EQ(Keys(main), (std::vector<int16_t>{60, 72}));
    EXPECT_EQ(Keys(side), (std::vector<int16_t>{59, 48}));
    // The side list began without a terminator, so the split has to add one behind the two moved
    // notes.
    EXPECT_TRUE(side.At(side.CountRecords())->IsTerminator());
}

TEST_F(TranscriptionSplit, AChannelSplitMovesOtherChannelsAndCopiesMarkersToBothLists)
{
    // Without copying, the side list gets the marker and the one note on another channel. With
    // copying it gets all four records, while the main list loses key 64 either way.
    for (bool copy : {false, true}) {
        SCOPED_TRACE(copy);
        // The marker is on channel 0, not on the chosen channel 2, and must stay in the main list
        // all the same.
        CptrList main = ListOf({{60, 0, 1024, 2}, {0, 512, 512, 0}, {64, 0, 1024, 1}, {67, 0, 1024, 2}});
        CptrList side;
        ApplyTranscriptionSplit(kSplitByChannel, 2, main, side, 0, copy);
        EXPECT_EQ(Keys(main), (std::vector<int16_t>{60, 0, 67}));
        const std::vector<int16_t> moved = copy ? std::vector<int16_t>{60, 0, 64, 67} : std::vector<int16_t>{0, 64};
        EXPECT_EQ(Keys(side), moved);
    }
}

TEST_F(TranscriptionSplit, AChordNearTheLowerReferenceGoesWhollyToTheLowerHand)
{
    // The three low keys sound together from 0, and 72 starts at 1024 where they end, so the split
    // meets two separate chords. All of the first goes down, 43 included.
    CptrList main = ListOf({{36}, {40}, {43}, {72, 1024, 2048}});
    CptrList side;
    ApplyTranscriptionSplit(kSplitByHands, 0, main, side, 0, false);
    EXPECT_EQ(Keys(side), (std::vector<int16_t>{36, 40, 43}));
    EXPECT_EQ(Keys(main), (std::vector<int16_t>{72}));
}

TEST_F(TranscriptionSplit, ChoosingTheSplitWithNothingHeldFollowsTheReferenceKeys)
{
    struct Case {
        std::vector<int16_t> keys;
        int32_t lower;  // notes for the lower hand
    };
    const Case cases[] = {
        {{36, 40, 43}, 3},      // near the lower key and within a span
        {{67, 71, 74}, 0},      // near the upper key
        {{48, 52, 67, 72}, 2},  // each note nearer its own reference
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.front());
        // A choice leaves its keys held for the next one. Without this reset 36, 40 and 43 would
        // still count as held when the second case is judged at the same time 0.
        ClearHeldKeys();
        GetHandSplitSettings() = HandSplitSettings();
        std::vector<HandSplitItem> items;
        for (int16_t key : c.keys)
            items.push_back({key, kCptrNoteBit, 1024, 0});
        // The result counts notes from the bottom of the chord, whose keys are listed in ascending
        // order: for 48, 52, 67, 72 a result of 2 gives 48 and 52 to the lower hand.
        EXPECT_EQ(ChooseHandSplit(items.data(), int32_t(items.size()), 0, 0), c.lower);
    }
}

TEST_F(TranscriptionSplit, AHeldLowerHandSendsANoteFarAboveItToTheUpperHand)
{
    std::vector<HandSplitItem> bass = {{36, kCptrNoteBit, 4096, 0}, {43, kCptrNoteBit, 4096, 0}};
    // The later calls rest on this one having put both bass notes in the lower hand, so the test
    // stops here if it did not. Their value of 4096 outlasts the time 1024 used below.
    ASSERT_EQ(ChooseHandSplit(bass.data(), 2, 0, 0), 2);
    std::vector<HandSplitItem> melody = {{72, kCptrNoteBit, 1024, 0}};
    EXPECT_EQ(ChooseHandSplit(melody.data(), 1, 1024, 0), 0) << "72 lies more than a span above the held 36";
    // The bass is still held from the first call. 45 lies 9 keys above 36 and joins the lower
    // hand, where 72 lay 36 keys above it and did not.
    std::vector<HandSplitItem> near = {{45, kCptrNoteBit, 2048, 0}};
    EXPECT_EQ(ChooseHandSplit(near.data(), 1, 1024, 0), 1) << "45 lies within a span of the held bass";
}

// Groups are numbered from the top of the chord. Five notes over two groups leave one extra: share
// kind 0 gives it to group 1 (three and two), share kind 1 to group 2 (two and three).
TEST_F(TranscriptionSplit, DistributionOfChordsToGroupsFollowsTheShareKind)
{
    struct Case {
        std::vector<int16_t> chord;
        int16_t groups;
        int shareKind;
        std::vector<int16_t> groupOfKey;  // by ascending key
    };
    const int16_t digits[8] = {};
    const Case cases[] = {
        {{60, 62, 64, 65, 67}, 2, 0, {2, 2, 1, 1, 1}},  // group 1 the three highest
        {{60, 62, 64, 65, 67}, 2, 1, {2, 2, 2, 1, 1}},  // group 1 the two highest
        {{60, 64}, 3, 0, {2, 1}},                        // group 3 gets none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shareKind);
        std::vector<Note> notes;
        for (int16_t k : c.chord)
            notes.push_back({k});
        CptrList list = ListOf(notes);
        list.DistributeToGroups(c.groups, false, c.shareKind, false, digits);
        std::vector<int16_t> groups;
        // Looks each key up in the list, so the check does not depend on the order in which the
        // distribution leaves the records. The keys of a chord differ, so each yields one group.
        for (int16_t k : c.chord)
            for (int32_t i = 0; i < list.CountRecords(); ++i)
                if (list.At(i)->key == k)
                    groups.push_back(list.At(i)->group);
        EXPECT_EQ(groups, c.groupOfKey);
    }
}

TEST_F(TranscriptionSplit, ExtractingAGroupLeavesItAloneInTheList)
{
    CptrList list = ListOf({{60}, {64}, {67}});
    const int16_t digits[8] = {};
    list.DistributeToGroups(3, true, 0, false, digits);
    CptrList side;
    // Group 1 holds the highest note, 67. It stays in the list passed first, and the notes of the
    // other groups move to the side list.
    ExtractGroup(list, side, 1);
    EXPECT_EQ(Keys(list), (std::vector<int16_t>{67}));
    EXPECT_EQ(side.CountRecords(), 2);
}

}  // namespace transcription_split_test
