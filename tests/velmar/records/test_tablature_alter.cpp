// The strings of tablature notes (detail record 1069) and the program's
// string-to-channel table.
#include <gtest/gtest.h>

#include <vector>

#include "records_fixture.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/records/string_channels.h"
#include "velmar/records/tablature_alter.h"

namespace tablature_alter_test {

namespace {

constexpr int32_t kEntry = 5;

// Brace lists give the note id first and the string second, so {3, 1} is note 3 on string 1.
struct NoteOnString {
    int16_t note;
    int16_t string;
};

class TabAlters : public records_fixture::HookedDocumentTest {
protected:
    // Appends raw incidences in the order given, as a file would hold them.
    static void Store(int32_t entry, const std::vector<NoteOnString>& notes)
    {
        // The raw create call bypasses TABALTER::Save, which would overwrite the incidence of a
        // note that already has one. On an entry without records, list position equals incident
        // number; a second Store on the same entry appends after what is left. A failed ASSERT
        // leaves only this helper, and the calling test runs on.
        for (const NoteOnString& n : notes) {
            TabAlterPayload record;
            record.noteId = n.note;
            record.string = n.string;
            ASSERT_GE(CreateEntryDetailRecord(kTabAlterTag, entry, &record), 0);
        }
    }
};

}  // namespace

TEST_F(TabAlters, SavingANoteThatHasARecordOverwritesItsIncidence)
{
    // Note 1 is second in the list, so it sits at incident 1 while its id is also 1; note 3 at
    // incident 0 must stay untouched.
    Store(kEntry, {{3, 1}, {1, 3}});
    TABALTER record;
    record.noteId = 1;
    record.string = 6;
    // Save looks the note up by id and returns the incident it wrote. The count of 2 below shows
    // that nothing was appended.
    EXPECT_EQ(record.Save(kEntry), 1);
    EXPECT_EQ(CountEntryDetailIncidents(kTabAlterTag, kEntry), 2);

    TABALTER loaded;
    ASSERT_EQ(loaded.Find(kEntry, 1), 1);
    EXPECT_EQ(loaded.string, 6);
    // Find fills in the record's place as well as its data, which is what SaveAtOwnIncident later
    // relies on.
    EXPECT_EQ(loaded.GetEntry(), kEntry);
    EXPECT_EQ(loaded.GetIncident(), 1);
}

TEST_F(TabAlters, SavingANewNoteAppendsAndRemembersWhere)
{
    Store(kEntry, {{3, 1}});
    TABALTER record;
    record.noteId = 4;
    record.string = 2;
    // Note 4 has no record and incident 0 is taken, so the append lands at 1.
    EXPECT_EQ(record.Save(kEntry), 1);
    EXPECT_EQ(record.GetIncident(), 1);
    EXPECT_TRUE(TabAlterExists(kEntry, 4));
    EXPECT_FALSE(TabAlterExists(kEntry, 5));

    // The remembered place takes a later change.
    record.string = 9;
    EXPECT_TRUE(record.SaveAtOwnIncident());
    TABALTER loaded;
    // Reading by position instead of by note id proves that the change went into incident 1.
    ASSERT_TRUE(loaded.LoadIncident(kEntry, 1));
    EXPECT_EQ(loaded.noteId, 4);
    EXPECT_EQ(loaded.string, 9);
}

TEST_F(TabAlters, FindAnswersMinusOneAndAZeroRecordForANoteWithoutOne)
{
    Store(kEntry, {{3, 1}});
    TABALTER record;
    // A value other than zero is set first, so the zero expected below shows that a failed Find
    // clears the record.
    record.string = 7;
    EXPECT_EQ(record.Find(kEntry, 2), -1);
    EXPECT_EQ(record.noteId, 0);
    EXPECT_EQ(record.string, 0);
    // A failed Find leaves the record without a place of its own, so there is nothing to write
    // back to.
    EXPECT_FALSE(record.SaveAtOwnIncident());
}

TEST_F(TabAlters, IncidentsStepUntilTheEntryHasNoMore)
{
    Store(kEntry, {{3, 1}, {1, 3}, {2, 5}});
    TABALTER record;
    // The walk starts at -1 because LoadNext steps forward before it loads; starting at 0 would
    // skip the first record.
    int16_t incident = -1;
    std::vector<int16_t> notes;
    while (record.LoadNext(kEntry, &incident))
        notes.push_back(record.noteId);
    EXPECT_EQ(notes, (std::vector<int16_t>{3, 1, 2}));
    // After the failing step the counter stays one past the last incident (0, 1, 2, then 3).
    // NextIndex below differs: it puts its counter back to -1 at the end.
    EXPECT_EQ(incident, 3);

    int16_t index = -1;
    int32_t steps = 0;
    while (TABALTER::NextIndex(kEntry, &index))
        ++steps;
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(index, -1);
}

TEST_F(TabAlters, SaveIncidentStoresAtTheIncidentOrAppends)
{
    Store(kEntry, {{3, 1}});
    TABALTER record;
    record.noteId = 3;
    record.string = 4;
    EXPECT_TRUE(record.SaveIncident(kEntry, 0));
    record.noteId = 6;
    // The record still holds string 4 from the first save; only the note id changed. The append
    // goes to incident 1 and the record takes over that place.
    EXPECT_TRUE(record.SaveIncident(kEntry, kAppendIncident));
    EXPECT_EQ(record.GetIncident(), 1);
    EXPECT_EQ(CountEntryDetailIncidents(kTabAlterTag, kEntry), 2);
    TABALTER loaded;
    ASSERT_EQ(loaded.Find(kEntry, 3), 0);
    EXPECT_EQ(loaded.string, 4);
}

TEST_F(TabAlters, TopAndBottomStringNotesWithTiesAndWithoutRecords)
{
    // Without records the two answers differ: 0 for the top and 0x7FFF for the bottom. A caller
    // has to handle both values.
    EXPECT_EQ(GetTopStringNote(kEntry), 0);
    EXPECT_EQ(GetBottomStringNote(kEntry), 0x7FFF);

    // String 6 holds notes 7 and 2, string 2 holds notes 4 and 5. Note 3 on string 4 lies between
    // them and can be neither answer.
    Store(kEntry, {{4, 2}, {7, 6}, {2, 6}, {5, 2}, {3, 4}});
    EXPECT_EQ(GetTopStringNote(kEntry), 7);     // string 6, higher note id
    EXPECT_EQ(GetBottomStringNote(kEntry), 4);  // string 2, lower note id
}

TEST_F(TabAlters, NeighboursByStringFollowStringThenNoteId)
{
    struct Query {
        int16_t note;
        int16_t next;
        int16_t previous;
    };
    struct Case {
        std::vector<NoteOnString> stored;
        std::vector<Query> queries;
    };
    // Notes are ordered by string, then by id. The first case gives 3, 1, 2, and a note at either
    // end answers itself: 2 has no next, 3 no previous. Note 9 has no record and gets 1 both ways.
    // In the other two cases the order is 1, 4, 6, 2 whatever the stored order, so 6 steps across
    // strings to 2.
    const Case cases[] = {
        // Strings 1, 3 and 5 holding notes 3, 1 and 2.
        {{{3, 1}, {1, 3}, {2, 5}}, {{1, 2, 3}, {2, 2, 1}, {3, 1, 3}, {9, 1, 1}}},
        // Notes 1, 4 and 6 on string 3, note 2 on string 5, in two orders.
        {{{6, 3}, {2, 5}, {1, 3}, {4, 3}}, {{4, 6, 1}, {6, 2, 4}, {1, 4, 1}, {2, 2, 6}}},
        {{{2, 5}, {4, 3}, {1, 3}, {6, 3}}, {{4, 6, 1}, {6, 2, 4}, {1, 4, 1}, {2, 2, 6}}},
    };
    int32_t entry = 100;
    for (const Case& c : cases) {
        // Each case gets an entry of its own, because Store appends and records of an earlier case
        // would join the ordering.
        ++entry;
        Store(entry, c.stored);
        for (const Query& q : c.queries) {
            EXPECT_EQ(GetNextNoteByString(entry, q.note), q.next) << "entry " << entry << " note " << q.note;
            EXPECT_EQ(GetPreviousNoteByString(entry, q.note), q.previous) << "entry " << entry << " note " << q.note;
        }
    }
}

TEST_F(TabAlters, APreviousNoteIdOfZeroCountsAsNone)
{
    // Note 0 on string 1 does come before note 3 on string 2, but an id of 0 reads as "no
    // neighbour", so note 3 answers itself. Going forward from note 0 still works.
    Store(kEntry, {{0, 1}, {3, 2}});
    EXPECT_EQ(GetPreviousNoteByString(kEntry, 3), 3);
    EXPECT_EQ(GetNextNoteByString(kEntry, 0), 3);
}

TEST_F(TabAlters, DeletesByNoteByIncidentAndWholeEntry)
{
    Store(kEntry, {{3, 1}, {1, 3}, {2, 5}});
    EXPECT_TRUE(EntryHasTabAlters(kEntry));
    EXPECT_FALSE(DeleteTabAlter(kEntry, 8));
    EXPECT_TRUE(DeleteTabAlter(kEntry, 1));
    EXPECT_FALSE(TabAlterExists(kEntry, 1));
    EXPECT_EQ(CountEntryDetailIncidents(kTabAlterTag, kEntry), 2);

    // Two records are left, so incident 5 is out of range and nothing is removed. Incident 0 is
    // note 3, and deleting it leaves only note 2.
    EXPECT_FALSE(DeleteTabAlterIncident(kEntry, 5));
    EXPECT_TRUE(DeleteTabAlterIncident(kEntry, 0));
    EXPECT_FALSE(TabAlterExists(kEntry, 3));
    EXPECT_TRUE(TabAlterExists(kEntry, 2));

    // A second record is added so that the delete below has more than one incidence to remove.
    Store(kEntry, {{4, 4}});
    EXPECT_TRUE(DeleteAllTabAlters(kEntry));
    EXPECT_FALSE(EntryHasTabAlters(kEntry));
    EXPECT_EQ(CountEntryDetailIncidents(kTabAlterTag, kEntry), 0);
}

TEST_F(TabAlters, TheDocumentWalkVisitsEveryRecordInKeyOrder)
{
    // The higher entry is stored first, so storage order cannot pass for key order. Its low 16
    // bits are 1, so a key cut to 16 bits would sort before entry 2.
    Store(0x10001, {{1, 2}});
    Store(2, {{3, 1}, {4, 2}});
    int32_t entry = 0;
    int16_t incident = 0;
    std::vector<std::pair<int32_t, int16_t>> visited;
    while (NextTabAlterInDocument(&entry, &incident))
        visited.emplace_back(entry, incident);
    const std::vector<std::pair<int32_t, int16_t>> expected = {{2, 0}, {2, 1}, {0x10001, 0}};
    EXPECT_EQ(visited, expected);
    // A null entry pointer ends the walk with false.
    EXPECT_FALSE(NextTabAlterInDocument(nullptr, &incident));
}

TEST_F(TabAlters, EntriesOfZeroOrLessAreRefused)
{
    // Queries on a refused entry answer as for an entry without records: the top note is 0 and the
    // next note is the one passed in.
    for (const int32_t entry : {0, -3}) {
        TABALTER record;
        record.noteId = 1;
        record.string = 2;
        EXPECT_EQ(record.Save(entry), -1) << entry;
        EXPECT_FALSE(record.SaveIncident(entry, 0));
        EXPECT_FALSE(record.LoadIncident(entry, 0));
        EXPECT_EQ(record.Find(entry, 1), -1);
        EXPECT_FALSE(EntryHasTabAlters(entry));
        EXPECT_FALSE(DeleteAllTabAlters(entry));
        EXPECT_EQ(GetTopStringNote(entry), 0);
        EXPECT_EQ(GetNextNoteByString(entry, 1), 1);
    }
}

// ---- The string-channel table ---------------------------------------------------

class StringChannels : public ::testing::Test {
protected:
    // The table is reached through free functions and keeps its values between tests, so it is
    // reset on both sides of each one.
    void SetUp() override { ResetPerStringValues(); }
    void TearDown() override { ResetPerStringValues(); }
};

TEST_F(StringChannels, DefaultTableMapsStringSToChannelSMinusOne)
{
    EXPECT_TRUE(IsPerStringValueEnabled());
    struct Case {
        int32_t channel;
        int32_t string;
    };
    // Channels 0 and 23 are the ends of the default range; 24, -1 and 127 belong to no string and
    // give -1.
    const Case cases[] = {{0, 1}, {5, 6}, {23, 24}, {24, -1}, {-1, -1}, {127, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(FindStringForChannel(c.channel), c.string) << c.channel;
    for (int32_t s = 1; s <= kStringChannelCount; ++s)
        EXPECT_EQ(GetPerStringValue(s), s - 1);
}

TEST_F(StringChannels, StringsOutsideOneToTwentyFourAreGuarded)
{
    for (const int32_t string : {0, -1, 25, 1000}) {
        EXPECT_EQ(GetPerStringValue(string), -1) << string;
        EXPECT_FALSE(SetPerStringValue(string, 9)) << string;
    }
    // Channel 9 is the value the refused calls tried to set. It still leads to string 10, its
    // default owner.
    EXPECT_EQ(FindStringForChannel(9), 10);  // nothing moved
}

TEST_F(StringChannels, SettingChannelsAndTheSwitch)
{
    // String 3 leaves channel 2, which then has no string, and shares channel 15 with string 16,
    // whose default it is.
    ASSERT_TRUE(SetPerStringValue(3, 15));
    EXPECT_EQ(GetPerStringValue(3), 15);
    EXPECT_EQ(FindStringForChannel(2), -1);
    // The first string with the channel wins.
    EXPECT_EQ(FindStringForChannel(15), 3);
    SetPerStringValueEnabled(false);
    EXPECT_FALSE(IsPerStringValueEnabled());
    // The reset restores both the switch and the channels: string 3 gives up 15, so the search
    // finds string 16 again.
    ResetPerStringValues();
    EXPECT_TRUE(IsPerStringValueEnabled());
    EXPECT_EQ(FindStringForChannel(15), 16);
}

}  // namespace tablature_alter_test
