// Tablature strings and frets: which string each note of an entry takes on a
// fret instrument, the user's fixed strings, reassignment and the frets
// reported invalid.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/db/record_access.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/records/tablature_alter.h"

namespace tab_string_choice_test {

namespace {

// An entry whose notes (ids 1, 2, ...) sound the keys, with tablature items.
TENTRY TabChoiceEntry(std::initializer_list<int16_t> keys)
{
    // Notes are filled by hand, and SetNoteCount runs before the first write to notes[i], so the
    // count is in place for the loop below.
    TENTRY entry;
    entry.flags = kEntryValid | kEntryIsNote;
    entry.SetNoteCount(int16_t(keys.size()));
    int16_t i = 0;
    for (int16_t key : keys) {
        int16_t alteration = 0;
        const int16_t displacement = MidiKeyToDisplacement(key, &alteration);
        // The note's id sits in the upper 16 bits of its flag word, beside the in-use bit: the
        // first key gets id 1 as 1 << 16, the third id 3. The TABALTER records further down find
        // their notes by these ids.
        entry.notes[i] = {DisplacementToPitchWord(displacement, alteration), kNoteInUse | (uint32_t(i + 1) << 16)};
        ++i;
    }
    entry.EnsureTabNotes();
    return entry;
}

// The defaulted comparison lets a test match a whole vector of choices in one EXPECT_EQ, so a
// wrong string, fret or invalid mark in one note fails it.
struct TabChoice {
    int16_t string;
    int16_t fret;
    uint8_t invalid;
    bool operator==(const TabChoice&) const = default;
};

// Reads the choices back in note order, the order of the keys given, which need not be the order
// in which the strings were handed out.
std::vector<TabChoice> TabChoices(const TENTRY& entry)
{
    std::vector<TabChoice> out;
    for (int16_t i = 0; i < entry.noteCount; ++i)
        out.push_back({int16_t(entry.tabNotes[i].string), int16_t(entry.tabNotes[i].fret), entry.tabNotes[i].flag});
    return out;
}

class TabStringChoiceDocument : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
    }
    // Keeps the number StoreEntry answers, because the fixed-string records are saved and looked
    // up under entry.entryNumber.
    static void StoreTabChoiceEntry(TENTRY& entry) { entry.entryNumber = entry.StoreEntry(0, 0, 0); }
};

}  // namespace

// The default instrument: strings 1-6 tuned 64 59 55 50 45 40, 20 frets.
TEST(TabStringChoice, NotesOfTheDefaultInstrumentStayWithinReach)
{
    struct Case {
        const char* what;
        std::initializer_list<int16_t> keys;
        uint16_t lowestFret;
        uint16_t capo;
        std::vector<TabChoice> expected;
    };
    // A fret is the key less the string's pitch less the capo. For C4 E4 G4, 67 takes string 1
    // (67-64=3), 64 moves on to string 2 (64-59=5) and 60 to string 3 (60-55=5). Key 30 gives
    // 30-40=-10 and key 90 gives 90-64=26, past fret 20, so both are marked invalid. With a capo
    // at 2, key 64 would need fret -2 on string 1 and so takes 64-59-2=3 on string 2. Of two equal
    // keys, the later note gets string 1.
    const Case cases[] = {
        {"E4 on the open first string", {64}, 0, 0, {{1, 0, 0}}},
        {"C4 E4 G4: G4 first, then each within reach", {60, 64, 67}, 0, 0, {{3, 5, 0}, {2, 5, 0}, {1, 3, 0}}},
        {"below every string: the lowest string, negative fret", {30}, 0, 0, {{6, -10, 1}}},
        {"above the frets: chosen, reported invalid", {90}, 0, 0, {{1, 26, 1}}},
        {"a capo at 2 counts frets from the capo", {66}, 0, 2, {{1, 0, 0}}},
        {"a capo at 2, a note under it", {64}, 0, 2, {{2, 3, 0}}},
        {"lowest fret 5 passes over lower exact frets", {64}, 5, 0, {{2, 5, 0}}},
        {"lowest fret 5, nothing qualifies: the lowest string", {41}, 5, 0, {{6, 1, 0}}},
        {"the same key twice: the second on the next string", {64, 64}, 0, 0, {{2, 5, 0}, {1, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TENTRY entry = TabChoiceEntry(c.keys);
        FretInstrument guitar;
        ASSERT_TRUE(guitar.AssignStringsAndFrets(entry, nullptr, c.lowestFret, false, c.capo));
        EXPECT_EQ(TabChoices(entry), c.expected);
    }
}

TEST(TabStringChoice, TwoNotesShareAStringOnlyThroughTheFallback)
{
    // A single-string instrument: the second note has nowhere else to go.
    FretInstrument one;
    one.SetNumStrings(1);
    one.SetStringPitch(1, 40);
    one.SetNumFrets(20);
    TENTRY entry = TabChoiceEntry({43, 45});
    ASSERT_TRUE(one.AssignStringsAndFrets(entry, nullptr, 0, false, 0));
    // Both notes sit on string 1, at 43-40=3 and 45-40=5, and neither is marked invalid: sharing a
    // string does not count as a bad fret.
    EXPECT_EQ(TabChoices(entry), (std::vector<TabChoice>{{1, 3, 0}, {1, 5, 0}}));
}

TEST(TabStringChoice, ADiatonicInstrumentTakesTheLowestInexactFretAtOrAboveTheLowestAllowed)
{
    // Frets on the major-scale steps from D: 2, 4, 5, 7, 9, 11, 12, 14 ...
    FretInstrument dulcimer;
    dulcimer.SetNumStrings(2);
    dulcimer.SetStringPitch(1, 62);
    dulcimer.SetStringPitch(2, 50);
    dulcimer.SetNumFrets(16);
    // The steps add up to the semitones of each fret: fret 1 is 2, fret 2 is 4, fret 7 is 12 and
    // fret 8 is 14.
    ASSERT_TRUE(dulcimer.SetDiatonicStepsFromText("2,2,1,2,2,2,1,2,2,1,2,2,2,1"));
    struct Case {
        int16_t key;
        uint16_t lowestFret;
        TabChoice expected;
    };
    // Key 66 is 4 above string 1, exactly fret 2. Key 63 is 1 above string 1, between the open
    // string and fret 1, and 13 above string 2, between frets 7 and 8. An inexact note takes the
    // lower fret of the two and is marked invalid.
    const Case cases[] = {
        {66, 0, {1, 2, 0}},  // F sharp 4: an exact fret
        {63, 0, {1, 0, 1}},  // D sharp 4: no exact fret; string 1's inexact fret 0 is lowest
        {63, 1, {2, 7, 1}},  // fret 0 is below the lowest allowed: string 2's fret 7
        {63, 9, {2, 7, 1}},  // no inexact fret qualifies: the lowest-pitched string
    };
    for (const Case& c : cases) {
        // Joins both inputs into one number for the failure message: key 63 with lowest fret 1
        // shows as 6301.
        SCOPED_TRACE(c.key * 100 + c.lowestFret);
        TENTRY entry = TabChoiceEntry({c.key});
        ASSERT_TRUE(dulcimer.AssignStringsAndFrets(entry, nullptr, c.lowestFret, false, 0));
        EXPECT_EQ(TabChoices(entry), std::vector<TabChoice>{c.expected});
    }
}

TEST(TabStringChoice, AnInstrumentWithoutStringsOrWithTooManyIsRefused)
{
    for (uint16_t strings : {uint16_t(0), uint16_t(25), uint16_t(300)}) {
        FretInstrument damaged;
        // The count is written straight into the record, so AssignStringsAndFrets itself has to
        // refuse it.
        damaged.rec.noOfStrings = strings;
        TENTRY entry = TabChoiceEntry({64});
        // A marker value: if the refusal came after some notes had been assigned, the 9 would be
        // gone. Reassignment is asked for as well, and it is refused the same way.
        entry.tabNotes[0].string = 9;
        EXPECT_FALSE(damaged.AssignStringsAndFrets(entry, nullptr, 0, true, 0)) << strings;
        EXPECT_EQ(entry.tabNotes[0].string, 9) << "nothing changed";
    }
}

TEST_F(TabStringChoiceDocument, FixedStringsAreKeptAndReassignmentReplacesThem)
{
    TENTRY entry = TabChoiceEntry({60, 64, 67});
    // AssignStringsAndFrets reads the fixed strings when this flag is set; the second half of the
    // test clears it to show the difference.
    entry.flags |= kEntryHasNoteDetails;
    StoreTabChoiceEntry(entry);
    TABALTER fixed;
    fixed.noteId = 2;  // E4 on string 3
    fixed.string = 3;
    ASSERT_GE(fixed.Save(entry.entryNumber), 0);
    TABALTER ignored;
    ignored.noteId = 3;  // G4 on a string six strings lack
    ignored.string = 7;
    ASSERT_GE(ignored.Save(entry.entryNumber), 0);

    FretInstrument guitar;
    ASSERT_TRUE(guitar.AssignStringsAndFrets(entry, nullptr, 0, false, 0));
    // E4 is held on string 3 at 64-55=9. The other notes follow that position instead of the low
    // frets: G4 goes to string 2 at 67-59=8, its record for string 7 being ignored, and C4 to
    // string 4 at 60-50=10.
    EXPECT_EQ(TabChoices(entry), (std::vector<TabChoice>{{4, 10, 0}, {3, 9, 0}, {2, 8, 0}}));
    EXPECT_TRUE(TabAlterExists(entry.entryNumber, 3)) << "without reassignment no record changes";

    // Without the note-details flag the records are not asked.
    entry.flags &= ~kEntryHasNoteDetails;
    ASSERT_TRUE(guitar.AssignStringsAndFrets(entry, nullptr, 0, false, 0));
    EXPECT_EQ(TabChoices(entry), (std::vector<TabChoice>{{3, 5, 0}, {2, 5, 0}, {1, 3, 0}}));

    // The flag was cleared above, so finding it set afterwards shows that reassignment sets it
    // when it writes the records.
    ASSERT_TRUE(guitar.AssignStringsAndFrets(entry, nullptr, 0, true, 0));
    EXPECT_TRUE(entry.flags & kEntryHasNoteDetails);
    EXPECT_EQ(TabChoices(entry), (std::vector<TabChoice>{{3, 5, 0}, {2, 5, 0}, {1, 3, 0}}));
    for (int16_t id = 1; id <= 3; ++id) {
        TABALTER alter;
        ASSERT_GE(alter.Find(entry.entryNumber, id), 0) << id;
        EXPECT_EQ(alter.string, 4 - id);
    }
    // NextIndex moves on from the index it is given, so the walk starts at -1 to take in record 0.
    int16_t index = -1;
    int16_t records = 0;
    while (TABALTER::NextIndex(entry.entryNumber, &index))
        ++records;
    EXPECT_EQ(records, 3) << "the old records were replaced";
}

}  // namespace tab_string_choice_test
