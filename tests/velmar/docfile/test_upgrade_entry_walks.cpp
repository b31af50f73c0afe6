// The upgrade's walks over every entry: each looks at an entry's flag words
// and notes where the store keeps them and loads and saves only the entries
// it changes. The entries here carry the bit a walk looks for on their last
// note, or only part of what it looks for, beside entries it leaves alone.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/records/enote.h"
#include "velmar/records/entry_flags.h"
#include "velmar/records/entryrec.h"
#include "document_fixture.h"
#include "support/packed_value.h"

namespace upgrade_entry_walks_test {

namespace {

// Each case stores a few entries through Store, takes a snapshot of them with All, runs one walk
// and compares every entry with its snapshot. For an entry that should change, the expected value
// is the snapshot with just that change applied, so any other difference fails the test. The
// snapshot is taken after storing, so it already holds whatever storing fills in, such as the
// entry number. It is indexed by order of storing, which works because new entries get rising
// numbers and All reads them in number order.
constexpr uint16_t kNoteDetail1037 = 1037;

// The helpers are static and keep nothing themselves; the entries live in the document that the
// base class provides.
class UpgradeEntryWalks : public document_fixture::UnrecordedDocumentTest {
protected:
    // Stores an entry of n notes with ids 1..n whose note words carry
    // `firstBits` on every note and `lastBits` on the last one besides.
    static int32_t Store(uint32_t flags, uint16_t flags2, int16_t n, uint32_t firstBits = 0, uint32_t lastBits = 0)
    {
        ENTRYREC record;
        record.flags = kEntryValid | flags;
        record.flags2 = flags2;
        record.notatedDuration = 1024;
        record.noteCount = n;
        for (int16_t i = 0; i < n; ++i) {
            record.notes[i].pitchWord = uint16_t(0x20 + i);
            // The id sits in the upper half of the word. Twelve notes need ids up to 12, or
            // 0x000C0000, so the test bits from 0x00200000 upwards never collide with an id.
            record.notes[i].noteWord = kNoteInUse | (uint32_t(i + 1) << 16) | firstBits | (i == n - 1 ? lastBits : 0);
        }
        const int32_t number = StoreEntry(0, &record);
        // A non-fatal check is needed here, since the ASSERT macros can only be used in functions
        // that return void. The same holds in Loaded.
        EXPECT_NE(number, 0);
        return number;
    }

    static ENTRYREC Loaded(int32_t number)
    {
        ENTRYREC record;
        EXPECT_TRUE(LoadEntry(number, &record));
        return record;
    }

    // Every stored entry as it is now, in number order.
    static std::vector<ENTRYREC> All()
    {
        std::vector<ENTRYREC> all;
        // Zero is never an entry's number: passed in, it asks for the first entry, and returned,
        // it means there are no more.
        for (int32_t entry = GetNextEntryNumber(0); entry != 0; entry = GetNextEntryNumber(entry))
            all.push_back(Loaded(entry));
        return all;
    }

    static void ExpectSame(const ENTRYREC& a, const ENTRYREC& b)
    {
        EXPECT_TRUE(a.IsEqual(b)) << "entry " << a.entryNumber;
    }
};

}  // namespace

TEST_F(UpgradeEntryWalks, TheStrayFlagGoesFromTheLastOfTwelveNotesAndStaysWhereAnotherBitKeepsIt)
{
    constexpr uint32_t kStray = 0x00800000u;
    const int32_t plain = Store(0, 0, 3);
    const int32_t last = Store(0, 0, kMaxEntryNotes, 0, kStray);
    // The stray bit alone is removed, but here 0x00000002 beside it keeps it; in the next entry
    // 0x01000000 does the same.
    const int32_t kept = Store(0, 0, 2, kStray | 0x00000002u);
    const int32_t tied = Store(0, 0, 1, kStray | 0x01000000u);
    // An entry without notes gives the walk nothing to look at and must come through unchanged.
    const int32_t rest = Store(0, 0, 0);
    // The walk goes on past the entry it saved.
    const int32_t later = Store(0, 0, 1, kStray);
    const std::vector<ENTRYREC> before = All();

    ClearStrayNoteFlag();

    ExpectSame(Loaded(plain), before[0]);
    ExpectSame(Loaded(kept), before[2]);
    ExpectSame(Loaded(tied), before[3]);
    ExpectSame(Loaded(rest), before[4]);
    ENTRYREC expected = before[1];
    // The last note has id 12, so its word holds 0x008C0000 apart from the in-use mark, and
    // 0x000C0000 must remain. Clearing too wide a mask would damage the id.
    expected.notes[kMaxEntryNotes - 1].noteWord = expected.notes[kMaxEntryNotes - 1].noteWord & ~kStray;
    ExpectSame(Loaded(last), expected);
    EXPECT_EQ(PackedValue(Loaded(last).notes[kMaxEntryNotes - 1].noteWord) & kStray, 0u);
    expected = before[5];
    expected.notes[0].noteWord = expected.notes[0].noteWord & ~kStray;
    ExpectSame(Loaded(later), expected);
}

TEST_F(UpgradeEntryWalks, OnlyEntriesWithBothCrossStaffBitsGetTheirFlaggedNotesDetail)
{
    // A note gets its detail only if the entry has both flags and the note itself has the
    // 0x10000000 bit. The three other entries each lack exactly one of these conditions.
    constexpr uint32_t kBoth = kEntryHasCrossStaffNotes | kEntryHasDotOrTieAlters;
    constexpr uint32_t kFlaggedNote = 0x10000000u;
    const int32_t both = Store(kBoth, 0, kMaxEntryNotes, 0, kFlaggedNote);
    const int32_t crossOnly = Store(kEntryHasCrossStaffNotes, 0, 2, kFlaggedNote);
    const int32_t altersOnly = Store(kEntryHasDotOrTieAlters, 0, 2, kFlaggedNote);
    const int32_t unflagged = Store(kBoth, 0, 2);
    // An old detail of the flagged note: its word 2 is cleared, word 1 kept.
    const int16_t old[6] = {kMaxEntryNotes, 7, 9, 0, 0, 0};
    SaveNoteDetail(kNoteDetail1037, both, kMaxEntryNotes, old);
    ASSERT_TRUE(NoteDetailExists(kNoteDetail1037, both, kMaxEntryNotes));
    const std::vector<ENTRYREC> before = All();

    ResetNoteDetail1037();

    const std::vector<ENTRYREC> after = All();
    ASSERT_EQ(after.size(), before.size());
    // This walk writes note details only, so even the entry whose note qualifies must stay as it
    // was.
    for (size_t i = 0; i < after.size(); ++i)
        ExpectSame(after[i], before[i]);
    int16_t detail[6] = {};
    // The lookup returns a negative number when there is no such detail, so zero counts as found.
    ASSERT_GE(FindNoteDetail(kNoteDetail1037, both, kMaxEntryNotes, detail, nullptr), 0);
    EXPECT_EQ(detail[0], kMaxEntryNotes);
    EXPECT_EQ(detail[1], 7);
    EXPECT_EQ(detail[2], 0);
    // Notes 1 to 11 lack the bit, so having the entry's two flags must not give them a detail.
    for (int16_t id = 1; id < kMaxEntryNotes; ++id)
        EXPECT_LT(FindNoteDetail(kNoteDetail1037, both, id, detail, nullptr), 0) << id;
    for (int32_t entry : {crossOnly, altersOnly, unflagged})
        for (int16_t id = 1; id <= 2; ++id)
            EXPECT_LT(FindNoteDetail(kNoteDetail1037, entry, id, detail, nullptr), 0) << entry;
}

TEST_F(UpgradeEntryWalks, NoteExpressionFlagsGoAndEveryOtherFieldStays)
{
    // The walk should remove just the note expression flag from the second flag word. The
    // neighbouring 0x0400, the 0x0100 in the first flag word and 0x80 on every note are there to
    // show that they stay.
    const int32_t flagged = Store(0x00000100u, kEntryFlags2HasNoteExpressions | 0x0400, 4, 0x00000080u);
    const int32_t plain = Store(0, 0x0400, 4, 0x00000080u);
    const std::vector<ENTRYREC> before = All();

    ClearNoteExpressionRemnants();

    ENTRYREC expected = before[0];
    expected.flags2 = 0x0400;
    ExpectSame(Loaded(flagged), expected);
    ExpectSame(Loaded(plain), before[1]);
}

TEST_F(UpgradeEntryWalks, ObsoleteBitsOfTheLastNoteOrTheFlagWordAreEachEnoughToChangeAnEntry)
{
    // Each of the first two entries has one reason only to be changed: 0x80 on its twelfth note,
    // or the flag word. A walk that stopped at the first note, or needed both reasons, would miss
    // one.
    const int32_t lastNote = Store(0, 0, kMaxEntryNotes, 0, 0x80u);
    const int32_t flagWord = Store(kEntrySoundReplaced, 0, 1);
    // These bits are set but are not among those the walk clears, so having them must not cause a
    // change.
    const int32_t neither = Store(0x40000000u, 0, 2, 0x40u);
    const std::vector<ENTRYREC> before = All();

    ClearObsoleteEntryFlags();

    ENTRYREC expected = before[0];
    expected.notes[kMaxEntryNotes - 1].noteWord = expected.notes[kMaxEntryNotes - 1].noteWord & ~0x80u;
    ExpectSame(Loaded(lastNote), expected);
    expected = before[1];
    expected.flags &= ~uint32_t(kEntrySoundReplaced);
    ExpectSame(Loaded(flagWord), expected);
    ExpectSame(Loaded(neither), before[2]);
}

TEST_F(UpgradeEntryWalks, TheSecondFlagWordAndTheLastNotesBitsAreEachEnoughToChangeAnEntry)
{
    // Already as the walk leaves it: marked and silent, no note bits.
    const int32_t settled = Store(kEntryMarked, kEntryFlags2Silent, 3);
    // A marked entry must also be silent, so this one gains the silent bit, while the next loses
    // its spacing bit.
    const int32_t notSilent = Store(kEntryMarked, 0, 1);
    const int32_t spacing = Store(0, kEntryFlags2TakesNoSpacing, 1);
    const int32_t lastNote = Store(0, 0, kMaxEntryNotes, 0, 0x00400000u);
    const std::vector<ENTRYREC> before = All();

    UpgradeEntryFlags(true);

    ExpectSame(Loaded(settled), before[0]);
    ENTRYREC expected = before[1];
    expected.flags2 = kEntryFlags2Silent;
    ExpectSame(Loaded(notSilent), expected);
    expected = before[2];
    expected.flags2 = 0;
    ExpectSame(Loaded(spacing), expected);
    expected = before[3];
    // The mask covers two note bits, 0x00400000 and 0x00200000. Only the first was set on this
    // note, so that is the only difference expected.
    expected.notes[kMaxEntryNotes - 1].noteWord = expected.notes[kMaxEntryNotes - 1].noteWord & ~0x00600000u;
    ExpectSame(Loaded(lastNote), expected);
}

TEST_F(UpgradeEntryWalks, AnArticulationFlagStaysOnlyWithItsDetailAndOtherEntriesAreLeft)
{
    // No articulation detail is stored for this entry, so its flag has nothing behind it and must
    // be cleared.
    const int32_t without = Store(kEntryHasArticulations, 0, 1);
    const int32_t plain = Store(0, 0, 1);
    const std::vector<ENTRYREC> before = All();

    UpgradeEntryFlagsPre30();

    ENTRYREC expected = before[0];
    expected.flags &= ~uint32_t(kEntryHasArticulations);
    ExpectSame(Loaded(without), expected);
    ExpectSame(Loaded(plain), before[1]);
}

}  // namespace upgrade_entry_walks_test
