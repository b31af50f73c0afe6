// Notes of two layers sounding together a second apart, or in unison with
// different noteheads: one entry moves aside by a manual offset.
#include <gtest/gtest.h>

#include "../entry/measures_document.h"
#include "velmar/records/enote.h"
#include "velmar/db/edoc_list.h"
#include "velmar/records/entryrec.h"
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/note_alter.h"
#include "velmar/records/timesig.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/spacing/column_info.h"
#include "velmar/spacing/layer_collisions.h"

namespace layer_collisions_test {

namespace {

// Fills an entry with one note. The displacement sits above the low four bits of the pitch word,
// so displacements 0 and 1 are a second apart and equal ones a unison. Without kEntryIsNote the
// entry counts as a rest even though it still holds a note.
void OneNote(TENTRY& e, int32_t number, int16_t displacement, bool isNote = true)
{
    e.entryNumber = number;
    e.flags = kEntryValid | (isNote ? kEntryIsNote : 0u);
    e.noteCount = 1;
    e.notatedDuration = 1024;
    e.notes[0].pitchWord = uint16_t(displacement << 4);
    e.notes[0].noteWord = kNoteInUse | (1u << 16);
}

// The collision settings are globals, so SetUp gives them known values before each test. With a
// stem width of 0 a moved entry steps aside by the bare notehead width, which keeps the expected
// offsets easy to work out.
class LayerCollisions : public MeasuresDocument {
protected:
    void SetUp() override
    {
        MeasuresDocument::SetUp();
        AppendMeasure();
        spec.Load(1);
        CollisionAccidentalSeparation = 1;
        CollisionStemLineWidth = 0;
        CollisionResetAccidentals = 0;
    }
    void TearDown() override
    {
        CollisionAccidentalSeparation = 0;
        CollisionResetAccidentals = 0;
        MeasuresDocument::TearDown();
    }
    // Adds one column for entry 0 of layer 0 and one for entry 0 of layer 1, both at the same
    // position. It appends to the fixture's list, so a test calls it once and then passes 0 and 2
    // as the column range.
    ColInfoList& Columns(int16_t accidentals)
    {
        for (int16_t layer = 0; layer < 2; ++layer) {
            COLINFO c;
            c.layer = layer;
            c.entryIndex = 0;
            c.noteheadWidth = 10;
            c.accidentalWidth = 4;
            c.accidentalCount = accidentals;
            c.left = -5;
            c.right = 16;
            list.Add(c);
        }
        return list;
    }
    MSPEC spec;
    ColInfoList list{1, spec, 6};
};

struct PairCase {
    const char* name;
    int16_t dispA;
    int16_t dispB;
    // Mode 0 leaves unisons alone, mode 1 leaves them alone when the noteheads are the same, and
    // mode 2 moves them even then.
    int16_t unisonMode;
    // Whether seconds are to be resolved; when false, displacements 0 and 1 stay where they are.
    bool seconds;
    bool collides;
    int16_t offsetB;
};

class EntryPairs : public LayerCollisions, public ::testing::WithParamInterface<PairCase> {};

TEST_P(EntryPairs, SecondsAndUnisonsMoveTheLaterEntry)
{
    TENTRY a;
    TENTRY b;
    OneNote(a, 1, GetParam().dispA);
    OneNote(b, 2, GetParam().dispB);
    Columns(0);
    EXPECT_EQ(OffsetEntryPair(1, 1, a, b, 0, 0, 0, 1, GetParam().unisonMode, GetParam().seconds, list, 0, 2, 100,
                              false),
              GetParam().collides);
    EXPECT_EQ(b.posOffset, GetParam().offsetB);
    EXPECT_EQ(a.posOffset, 0);
    // This bit goes with the move: it must be set on the later entry exactly when the pair
    // collides.
    EXPECT_EQ((b.flags2 & 0x0002) != 0, GetParam().collides);
}

// Noteheads 10 wide, no stem width: the moved entry steps aside by 10; a
// unison in mode 2 without dots or accidentals the same.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryPairs,
    ::testing::Values(PairCase{"Second", 0, 1, 0, true, true, 10},
                      PairCase{"SecondNotAsked", 0, 1, 0, false, false, 0},
                      PairCase{"Third", 0, 2, 2, true, false, 0},
                      PairCase{"UnisonMode2", 3, 3, 2, false, true, 10},
                      PairCase{"UnisonMode1SameNoteheads", 3, 3, 1, false, false, 0},
                      PairCase{"UnisonIgnored", 3, 3, 0, true, false, 0}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

// The notes are a second apart and seconds are asked for, so the pair would collide if its columns
// were found. The empty list and the column range 0 to 0 leave no notehead width to move by, hence
// false and no offset.
TEST_F(LayerCollisions, PairWithoutItsColumnsIsLeftAlone)
{
    TENTRY a;
    TENTRY b;
    OneNote(a, 1, 0);
    OneNote(b, 2, 1);
    EXPECT_FALSE(OffsetEntryPair(1, 1, a, b, 0, 0, 0, 1, 0, true, list, 0, 0, 100, false));
    EXPECT_EQ(b.posOffset, 0);
}

struct AcciCase {
    const char* name;
    uint8_t reset;
    int16_t offsetA;
    int16_t offsetB;
};

class AccidentalOffsets : public LayerCollisions, public ::testing::WithParamInterface<AcciCase> {};

TEST_P(AccidentalOffsets, AccidentalsStackOrResetWithTheFlag)
{
    // The flag must be in place before OffsetEntryPair runs, since that call stores the accidental
    // offsets. With the flag set the pair still collides, but both offsets end up 0.
    CollisionResetAccidentals = GetParam().reset;
    TENTRY a;
    TENTRY b;
    OneNote(a, 1, 0);
    OneNote(b, 2, 1);
    Columns(1);
    ASSERT_TRUE(OffsetEntryPair(1, 1, a, b, 0, 0, 0, 1, 0, true, list, 0, 2, 100, false));
    // The offsets are read back by entry number, the 1 and 2 given to OneNote. Counted from A's
    // place, B has moved 10 right, so its accidental starts at 10 - 15 = -5 and ends at -1, one
    // separation clear of A's notehead. A's starts at -10 and ends at -6, again one separation
    // from B's.
    EXPECT_EQ(ACCIALTER(1, 1).horizPos, GetParam().offsetA);
    EXPECT_EQ(ACCIALTER(2, 1).horizPos, GetParam().offsetB);
}

// Accidentals 4 wide, separation 1: A's goes left of B's by both widths and
// two separations; B's clears A's notehead.
INSTANTIATE_TEST_SUITE_P(Cases, AccidentalOffsets,
                         ::testing::Values(AcciCase{"Stacked", 0, -(4 + 4 + 2), -(4 + 1 + 10)},
                                           AcciCase{"ResetToZero", 1, 0, 0}),
                         [](const ::testing::TestParamInfo<AcciCase>& info) {
                             return std::string(info.param.name);
                         });

// Displacements 0 and 1 with seconds asked for would move the second entry if both were notes, so
// the rest in layer 0 is what prevents it. The note facing the rest must stay in place too.
TEST_F(LayerCollisions, RestsNeverMove)
{
    EntryDrawCtx frames;
    frames.frames[0].SetEntryCount(1);
    frames.frames[1].SetEntryCount(1);
    OneNote(*frames.frames[0].GetEntry(0), 1, 0, false);  // a rest
    OneNote(*frames.frames[1].GetEntry(0), 2, 1);
    Columns(0);
    // One flag for each of four layers; the last two have no entries here and are marked as not
    // measured.
    const bool measured[4] = {true, true, false, false};
    TIMESIG timeSig;
    TIMESIG::SetDefault(&timeSig);
    EXPECT_FALSE(OffsetLayerCollisions(frames, measured, 2, true, 1, 1, spec, list, 0, 2, 100, false,
                                       GetEmptyKeySpec(), timeSig));
    EXPECT_EQ(frames.frames[1].GetEntry(0)->posOffset, 0);
    EXPECT_EQ(frames.frames[0].GetEntry(0)->posOffset, 0);
}

// The moved entry's stored record gets the new offset and the detail bit of
// its new accidental offset; the flags measuring changed in the frame entry
// (the flagged bit cleared there) stay as stored.
struct StoreCase {
    const char* name;
    int16_t accidentals;
    uint32_t storedFlagsB;
    uint32_t expectedFlagsB;
};

class StoredPairs : public LayerCollisions, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(StoredPairs, StoredEntryKeepsItsFlagsAndTakesTheOffset)
{
    const StoreCase& c = GetParam();
    // Both entries are stored under the numbers the frame entries carry, so that OffsetEntryPair
    // has records to update.
    for (int32_t number : {1, 2}) {
        ENTRYREC record;
        record.entryNumber = number;
        record.notatedDuration = 1024;
        record.flags = number == 2 ? c.storedFlagsB : kEntryIsNote;
        GetDocumentList().StoreEntry(number, &record);
    }
    TENTRY a;
    TENTRY b;
    OneNote(a, 1, 0);
    OneNote(b, 2, 1);  // the frame entry lacks the stored flagged bit
    Columns(c.accidentals);
    ASSERT_TRUE(OffsetEntryPair(1, 1, a, b, 0, 0, 0, 1, 0, true, list, 0, 2, 100, false));
    ENTRYREC stored;
    ASSERT_TRUE(GetDocumentList().LoadEntry(2, &stored));
    EXPECT_EQ(stored.posOffset, 10);  // A's notehead width
    // The frame entry carries kEntryValid and lacks kEntryMarked, so writing its flags back whole
    // would show up here as one bit too many and, in the first case, one lost.
    EXPECT_EQ(stored.flags, c.expectedFlagsB);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredPairs,
    ::testing::Values(StoreCase{"FlaggedBitStays", 0, kEntryIsNote | kEntryMarked, kEntryIsNote | kEntryMarked},
                      StoreCase{"AccidentalOffsetAddsTheDetailBit", 1, kEntryIsNote,
                                kEntryIsNote | 0x00400000u}),
    [](const ::testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace layer_collisions_test
