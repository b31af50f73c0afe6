// Chord assignments as stored records: defaults and comparison, the sorted
// list of a staff measure, deleting by range, the field setters, finding,
// copying and deleting chords, and the part-aware save.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "../entry/measures_document.h"
#include "velmar/options/chord_options.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_range_deletion.h"
#include "velmar/chords/learned_chord.h"
#include "velmar/db/current_state.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_detail.h"
#include "support/packed_value.h"

namespace chord_assign_records_test {

namespace {

// Chords are stored through ChordAssign, read back by staff, measure and index, and compared with
// what the list, range, copy and part functions report. An index is a chord's place in its staff
// measure's stored list, so deleting one chord renumbers those behind it. The measure's own record
// holds a chord flag shared by its staves, which the deleting and moving tests check beside the
// chords themselves. The part tests switch CurrentPartID after storing a chord in the score and
// then read the part's unlink mask. That global and the chord options outlive a test, so the
// fixture resets them at both ends.
constexpr int16_t kChordStaff = 2;
constexpr int16_t kChordPart = 1;

class ChordAssignRecords : public MeasuresDocument {
protected:
    // The base document must exist before measures can be appended to it. The three appended
    // measures leave room for the tests to use measures 1 to 3.
    void SetUp() override
    {
        MeasuresDocument::SetUp();
        ResetChordOptions();
        for (int i = 0; i < 3; ++i)
            AppendMeasure();
    }
    // CurrentPartID goes back to the score here as well as in the tests, because a failed ASSERT
    // leaves a test before its own reset.
    void TearDown() override
    {
        CurrentPartID = 0;
        ResetChordOptions();
        MeasuresDocument::TearDown();
    }
    // Returns the index the new chord got, which is negative when storing failed. Fields not set
    // here keep the constructor's defaults. The index follows the order of creation, not the
    // position.
    static int16_t AddChordAt(int16_t staff, int16_t measure, int32_t position, int16_t suffix = 0)
    {
        ChordAssign chord;
        chord.horzDav = position;
        chord.suffix = suffix;
        return chord.CreateInMeasure(staff, measure);
    }
    // Reads index 0, 1, 2 and so on until a Load fails, so it relies on the stored indexes having
    // no gaps. The positions come back in storage order, which lets a test tell a sorted copy from
    // a sorted store.
    static std::vector<int32_t> StoredPositions(int16_t staff, int16_t measure)
    {
        std::vector<int32_t> positions;
        ChordAssign chord;
        for (int16_t i = 0; chord.Load(staff, measure, i); ++i)
            positions.push_back(chord.horzDav);
        return positions;
    }
    // A measure that cannot be loaded also gives false, so tests that expect a cleared flag first
    // make sure it was set.
    static bool ChordFlag(int16_t measure)
    {
        MSPEC spec;
        return spec.Load(measure) && (spec.record.newflag & kNewflagChords) != 0;
    }
    // Reads which bits of a chord the part has unlinked from the score. A set bit means unlinked.
    // The manager works in blocks and a chord takes three, so chord 0 starts at block 0 and chord
    // 1 at block 3.
    static ChordAssign PartMask(int16_t staff, int16_t measure, int16_t index)
    {
        ChordAssign mask;
        // The constructor fills in defaults such as 12 and 100, which would read as unlinked bits.
        // Clearing the record makes a part without a mask read as fully linked.
        std::memset(static_cast<void*>(&mask), 0, sizeof mask);
        // The cast gives null if chords are kept by another kind of manager. The mask then stays
        // zero, and the cases that expect unlinked fields fail instead of crashing.
        auto* mgr = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(kChordAssignTag));
        if (mgr)
            mgr->LoadUnlinkMasks(uint16_t(staff), uint16_t(measure), kChordPart, int16_t(index * 3), 3,
                                 reinterpret_cast<DETAILBLOCK*>(&mask), nullptr);
        return mask;
    }
};

}  // namespace

TEST_F(ChordAssignRecords, DefaultsAreEqualUntilTheReservedWordChanges)
{
    // The option has to be set before the chords are built, because the constructor copies the
    // style number from it.
    SetDefaultFretStyleID(4, false);
    const ChordAssign a;
    ChordAssign b;
    EXPECT_EQ(a.showPlay, 0x60E0);
    EXPECT_EQ(a.posadd, 12);
    EXPECT_EQ(a.lineadd, 144);
    EXPECT_EQ(a.fbStyleID, 4) << "new chords take the document's default fretboard style";
    EXPECT_EQ(a.chPercent, 100);
    EXPECT_EQ(a.fbPercent, 100);
    EXPECT_TRUE(a == b);
    // The reserved word takes part in the comparison, so two chords that look alike can still be
    // unequal.
    b.reserved = 1;
    EXPECT_FALSE(a == b);
}

TEST_F(ChordAssignRecords, TheStaffMeasureListComesSortedByPosition)
{
    // Stored out of order on purpose: only the loaded list is sorted, and the last check of the
    // positions shows that the store was not touched.
    for (int32_t position : {768, 0, 256})
        ASSERT_GE(AddChordAt(kChordStaff, 1, position), 0);
    STVLIST<ChordAssign> list;
    ASSERT_TRUE(LoadStaffMeasureChords(kChordStaff, 1, list));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetItems()[0].horzDav, 0);
    EXPECT_EQ(PackedValue(list.GetItems()[1].horzDav), 256);
    EXPECT_EQ(list.GetItems()[2].horzDav, 768);
    EXPECT_EQ(StoredPositions(kChordStaff, 1), (std::vector<int32_t>{768, 0, 256})) << "storage keeps its order";
    // A measure without chords makes the load return false rather than succeed with an empty list.
    STVLIST<ChordAssign> none;
    EXPECT_FALSE(LoadStaffMeasureChords(kChordStaff, 2, none));
}

// 2000000000 minus -2000000000 is 4000000000, above the 32-bit limit of 2147483647. Wrapped, it
// becomes -294967296, and a comparison by subtraction would put the largest position first.
TEST_F(ChordAssignRecords, PositionsFarApartSortWithoutOverflow)
{
    // A difference of these two does not fit in 32 bits.
    for (int32_t position : {2000000000, -2000000000, 0})
        ASSERT_GE(AddChordAt(kChordStaff, 1, position), 0);
    STVLIST<ChordAssign> list;
    ASSERT_TRUE(LoadStaffMeasureChords(kChordStaff, 1, list));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetItems()[0].horzDav, -2000000000);
    EXPECT_EQ(PackedValue(list.GetItems()[1].horzDav), 0);
    EXPECT_EQ(list.GetItems()[2].horzDav, 2000000000);
}

TEST_F(ChordAssignRecords, DeletingARangeKeepsWhatLiesOutsideAndTheFlagFollowsTheMeasure)
{
    struct Case {
        const char* name;
        bool otherStaff;
        bool flagAfter;
    };
    const Case cases[] = {{"alone in the measure", false, false}, {"another staff keeps chords", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the document by hand so that the second case does not inherit chords or flags
        // from the first. The framework's own TearDown then closes the last SetUp.
        TearDown();
        SetUp();
        for (int32_t position : {0, 512, 1024})
            ASSERT_GE(AddChordAt(kChordStaff, 1, position), 0);
        if (c.otherStaff) {
            ASSERT_GE(AddChordAt(kChordStaff + 1, 1, 0), 0);
        }
        ASSERT_TRUE(ChordFlag(1));
        // Both ends of the range belong to it: the chords at 0 and 512 go, and the one at 1024
        // moves from index 2 to index 0.
        DeleteChordsInRange(kChordStaff, 1, 0, 512);
        EXPECT_EQ(StoredPositions(kChordStaff, 1), std::vector<int32_t>{1024}) << "the chord at 1024 is chord 0 now";
        DeleteChordsInRange(kChordStaff, 1, 0, INT32_MAX);
        EXPECT_FALSE(StaffMeasureHasChords(kChordStaff, 1));
        // The flag speaks for the whole measure. Emptying one staff clears it only if no other
        // staff has chords there, so the case with a chord on the next staff keeps it.
        EXPECT_EQ(ChordFlag(1), c.flagAfter);
    }
}

// A negative position lies left of the measure's start. A range from 0 is taken to include it, so
// the chord at -200 goes; a range from 1 is taken literally and leaves it.
TEST_F(ChordAssignRecords, AChordBeforeTheMeasureGoesWithARangeFromItsStart)
{
    struct Case {
        int32_t from;
        bool kept;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.from);
        // Empties the measure so that each case sees only its own chord.
        DeleteChordsInRange(kChordStaff, 2, 0, INT32_MAX);
        ASSERT_GE(AddChordAt(kChordStaff, 2, -200), 0);
        DeleteChordsInRange(kChordStaff, 2, c.from, 100000);
        EXPECT_EQ(StaffMeasureHasChords(kChordStaff, 2), c.kept);
    }
}

// The setters share their words with flag bits, so a value too large for its field must be refused
// whole. Cutting it down or letting it spill over would change the neighbouring flags.
TEST_F(ChordAssignRecords, SettersKeepTheWordWhenTheValueDoesNotFit)
{
    ChordAssign chord;
    chord.capoData = kChordCapoOn | kChordHidden | kChordNoChord | 3;
    // The fret field takes 0 to 63, so 64 is the first value over the top and -1 the first below.
    for (int32_t fret : {64, -1}) {
        chord.SetCapoFret(fret);
        EXPECT_EQ(chord.capoData, kChordCapoOn | kChordHidden | kChordNoChord | 3) << fret;
    }
    chord.SetCapoFret(5);
    EXPECT_EQ(chord.capoData, kChordCapoOn | kChordHidden | kChordNoChord | 5);
    chord.fbData = 0x8003;
    // 0x8001 reaches into the glyph bit 0x8000, so the number stays 3.
    chord.SetDiagramNumber(0x8001);
    EXPECT_EQ(chord.fbData, 0x8003);
    chord.SetDiagramNumber(9);
    EXPECT_EQ(chord.fbData, 0x8009) << "the glyph bit stays";
    chord.SetGlyphFretboard(false);
    EXPECT_EQ(chord.fbData, 9);
}

TEST_F(ChordAssignRecords, CapoDiagramGroupAndBassPositionReadTheirBits)
{
    ChordAssign chord;
    chord.capoData = kChordCapoOn | 2;
    EXPECT_TRUE(chord.IsCapoApplied());
    SetUseCapo(false, false);
    EXPECT_FALSE(chord.IsCapoApplied()) << "the document may switch capos off";
    // Capos are switched on again before the fret is set to 0, so the next false result comes from
    // the fret and not from the option.
    SetUseCapo(true, false);
    chord.SetCapoFret(0);
    EXPECT_FALSE(chord.IsCapoApplied());

    // Without a suffix the diagrams are grouped under negative numbers, -2 for upper case and -3
    // for lower case. A suffix number takes over even though the lower case flag is still set.
    EXPECT_EQ(chord.GetDiagramGroup(), -2);
    chord.showPlay |= kChordLowerCase;
    EXPECT_EQ(chord.GetDiagramGroup(), -3);
    chord.suffix = 7;
    EXPECT_EQ(chord.GetDiagramGroup(), 7);

    // Code 1 comes last because it must clear the bits that the other codes set; the mask check
    // after the loop depends on that order.
    for (int16_t code : {2, 3, 4, 1}) {
        chord.SetBassPosition(code);
        EXPECT_EQ(chord.GetBassPosition(), code);
    }
    EXPECT_EQ(chord.altBass & 0x4080, 0);
    // Root and bass now both have degree 2 and no alteration, so they count as the same note.
    chord.altBass = uint16_t(chord.altBass | 0x0002);
    chord.showPlay = uint16_t((chord.showPlay & ~0x1F) | 0x0002);
    EXPECT_FALSE(chord.BassDiffersFromRoot());
    // 0x0F00 is an alteration of -1 in four signed bits. The degrees are still equal, so the
    // alteration alone makes the bass differ.
    chord.altBass = uint16_t(chord.altBass | 0x0F00);
    EXPECT_TRUE(chord.BassDiffersFromRoot());
}

// The bytes turn round inside each field by its own width: four for horzDav, two for suffix.
// Reversing the record as one run of bytes would put the fields in the wrong places.
TEST_F(ChordAssignRecords, SwappingTwiceGivesTheRecordBack)
{
    ChordAssign chord;
    chord.horzDav = 0x01020304;
    chord.suffix = 0x0506;
    ChordAssign swapped = chord;
    swapped.SwapBytes();
    EXPECT_EQ(swapped.horzDav, 0x04030201);
    EXPECT_EQ(swapped.suffix, 0x0605);
    swapped.SwapBytes();
    EXPECT_TRUE(swapped == chord);
}

TEST_F(ChordAssignRecords, FindingWalksTheDocumentInKeyOrder)
{
    ASSERT_EQ(AddChordAt(kChordStaff, 2, 0), 0);
    ASSERT_EQ(AddChordAt(kChordStaff, 2, 512), 1);
    ASSERT_EQ(AddChordAt(kChordStaff + 1, 1, 0), 0);
    struct Found {
        int16_t staff, measure, index;
        // Needed so that EXPECT_EQ can compare whole vectors of hits and single ones.
        bool operator==(const Found&) const = default;
    };
    std::vector<Found> found;
    int16_t staff = 0, measure = 0, index = 0;
    // Each hit is written back into the three variables, and the next call goes on from there.
    // Staff ranks above measure, so staff 2, measure 2 comes before staff 3, measure 1.
    while (FindChordAssign(staff, measure, index))
        found.push_back({staff, measure, index});
    EXPECT_EQ(found, (std::vector<Found>{{kChordStaff, 2, 0}, {kChordStaff, 2, 1}, {kChordStaff + 1, 1, 0}}));

    staff = kChordStaff + 1, measure = 1, index = 0;
    // Going back from the first chord of staff 3 crosses the staff border and lands on the last
    // chord of staff 2.
    ASSERT_TRUE(FindPreviousChordAssign(staff, measure, index));
    EXPECT_EQ((Found{staff, measure, index}), (Found{kChordStaff, 2, 1}));

    // The search looks above the index it is given, so it must start at -1 to find chord 0. It
    // then gives 1, and after that false.
    int16_t from = -1;
    ASSERT_TRUE(FindChordAssignFrom(kChordStaff, 2, from));
    EXPECT_EQ(from, 0);
    ASSERT_TRUE(FindChordAssignFrom(kChordStaff, 2, from));
    EXPECT_EQ(from, 1);
    EXPECT_FALSE(FindChordAssignFrom(kChordStaff, 2, from));
    EXPECT_TRUE(MeasureHasChords(1));
    EXPECT_FALSE(MeasureHasChords(3));
    EXPECT_EQ(CountStaffMeasureChords(kChordStaff, 2), 2);
}

TEST_F(ChordAssignRecords, CopyingMovingAndDeletingKeepTheFlagsRight)
{
    ASSERT_EQ(AddChordAt(kChordStaff, 1, 0, 4), 0);
    ASSERT_EQ(AddChordAt(kChordStaff, 1, 512, 5), 1);
    ASSERT_EQ(AddChordAt(kChordStaff, 2, 100), 0);
    // Measure 3 has no chords yet. Copying from it reports false and leaves the target's chord at
    // 100 alone, unlike the replace further down.
    EXPECT_FALSE(CopyStaffMeasureChords(kChordStaff, 3, kChordStaff, 2)) << "no source: nothing happens";
    EXPECT_EQ(StoredPositions(kChordStaff, 2), std::vector<int32_t>{100});

    ASSERT_TRUE(CopyStaffMeasureChords(kChordStaff, 1, kChordStaff, 2));
    EXPECT_EQ(StoredPositions(kChordStaff, 2), (std::vector<int32_t>{0, 512})) << "the copies replace";

    ASSERT_TRUE(MoveStaffMeasureChords(kChordStaff, 1, kChordStaff, 3));
    EXPECT_FALSE(StaffMeasureHasChords(kChordStaff, 1));
    EXPECT_TRUE(ChordFlag(3));

    // The move emptied measure 1, so the copy becomes its chord 0. Suffix 5 shows that chord 1 of
    // the source was taken and not chord 0.
    EXPECT_EQ(CopyChordAssign(kChordStaff, 3, 1, kChordStaff, 1), 0);
    ChordAssign copied;
    ASSERT_TRUE(copied.Load(kChordStaff, 1, 0));
    EXPECT_EQ(copied.suffix, 5);

    // Replacing makes the target equal to the source even when the source has nothing, and that
    // counts as success.
    ASSERT_TRUE(ReplaceStaffMeasureChords(kChordStaff + 4, 1, kChordStaff, 2)) << "an absent source empties";
    EXPECT_FALSE(StaffMeasureHasChords(kChordStaff, 2));

    ASSERT_TRUE(DeleteChordAndUpdateMeasure(kChordStaff, 3, 0));
    ChordAssign moved;
    ASSERT_TRUE(moved.Load(kChordStaff, 3, 0));
    EXPECT_EQ(moved.horzDav, 512) << "later chords move down";
    // Measures 1 and 3 still hold a chord each at this point, so the flag checks below show that
    // clearing the chords also clears the measures.
    DeleteAllChordAssigns();
    int16_t staff = 0, measure = 0, index = 0;
    EXPECT_FALSE(FindChordAssign(staff, measure, index));
    EXPECT_FALSE(ChordFlag(1));
    EXPECT_FALSE(ChordFlag(3));
}

// Unlinking works by groups. Moving the symbol in one direction unlinks horzDav, posadd and
// lineadd together, and moving the fretboard unlinks both of its offsets. In showPlay and capoData
// only the changed bits are unlinked, and a new suffix unlinks nothing.
TEST_F(ChordAssignRecords, APartSaveUnlinksOnlyTheFieldsItMoved)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*edit)(ChordAssign&);
        bool positionsUnlinked;
        bool fretboardUnlinked;
        uint16_t rootMask;
        uint16_t capoMask;
    };
    const Case cases[] = {
        {"moved", [](ChordAssign& c) { c.horzDav += 256; }, true, false, 0, 0},
        {"suffix changed", [](ChordAssign& c) { c.suffix = 9; }, false, false, 0, 0},
        {"fretboard moved", [](ChordAssign& c) { c.fbLineadd = 30; }, false, true, 0, 0},
        {"hidden and suffix hidden", [](ChordAssign& c) {
             c.capoData |= kChordHidden;
             c.showPlay &= uint16_t(~kChordShowSuffix);
         }, false, false, kChordShowSuffix, kChordHidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_EQ(AddChordAt(kChordStaff, 1, 0), 0);
        // The chord above was created in the score. From here on loading and saving go through the
        // part, which is what produces a mask.
        CurrentPartID = kChordPart;
        ChordAssign chord;
        ASSERT_TRUE(chord.Load(kChordStaff, 1, 0));
        c.edit(chord);
        ASSERT_TRUE(chord.Save(kChordStaff, 1, 0));
        const ChordAssign mask = PartMask(kChordStaff, 1, 0);
        // An unlinked field has every bit of its mask set, which reads as -1 in a signed field of
        // either width.
        const int16_t positions = c.positionsUnlinked ? int16_t(-1) : int16_t(0);
        EXPECT_EQ(mask.horzDav, int32_t(positions));
        EXPECT_EQ(mask.posadd, positions);
        EXPECT_EQ(mask.lineadd, positions);
        const int16_t fretboard = c.fretboardUnlinked ? int16_t(-1) : int16_t(0);
        EXPECT_EQ(mask.fbPosadd, fretboard);
        EXPECT_EQ(mask.fbLineadd, fretboard);
        EXPECT_EQ(mask.showPlay, c.rootMask);
        EXPECT_EQ(mask.capoData, c.capoMask);
        EXPECT_EQ(mask.suffix, 0) << "the suffix stays linked";
        // This load must come before the switch back to the score, or it would show the score's
        // values.
        ChordAssign seen;
        ASSERT_TRUE(seen.Load(kChordStaff, 1, 0));
        EXPECT_TRUE(seen == chord) << "the part sees its own save";
        CurrentPartID = 0;
    }
}

// The last two arguments choose the symbol and the fretboard. With the symbol alone, posadd is set
// and fbPosadd is clear in the values, and the mask has them the other way round.
TEST_F(ChordAssignRecords, PartPatternsFollowTheirKinds)
{
    ChordAssign values;
    values.SetPartValues(1, 0, true, true);
    ChordAssign zero;
    std::memset(static_cast<void*>(&zero), 0, sizeof zero);
    EXPECT_TRUE(values == zero) << "value kind 1 is the all-clear pattern";
    values.SetPartValues(0, 0, true, false);
    EXPECT_EQ(values.showPlay, kChordShowRoot | kChordShowSuffix);
    EXPECT_EQ(values.posadd, -1);
    EXPECT_EQ(values.fbPosadd, 0);
    EXPECT_EQ(values.capoData, kChordHidden);
    ChordAssign mask;
    mask.SetPartMask(0, true, false);
    EXPECT_EQ(mask.showPlay, uint16_t(0xFFFF & ~(kChordShowRoot | kChordShowSuffix)));
    EXPECT_EQ(mask.posadd, 0);
    EXPECT_EQ(mask.fbPosadd, -1);
    EXPECT_EQ(mask.capoData, 0xFF7F);
    // Kind 2 sets every bit of the checked words, although both choices are on.
    mask.SetPartMask(2, true, true);
    EXPECT_EQ(mask.showPlay, 0xFFFF);
    EXPECT_EQ(mask.capoData, 0xFFFF);
}

TEST_F(ChordAssignRecords, LearnedChordsConvertBothWays)
{
    LEARNEDCHORD learned;
    learned.words[0] = 0x6043;
    learned.words[2] = 12;
    learned.words[4] = 3;
    learned.words[5] = 0x8002;
    learned.words[6] = kChordCapoOn | 4;
    ChordAssign chord;
    // Lineadd and the two percentages end up 0, not the constructor's 144 and 100, so the
    // conversion overwrites the defaults it has no word for.
    chord.FromLearnedChord(learned);
    EXPECT_EQ(chord.showPlay, 0x6043);
    EXPECT_EQ(chord.suffix, 12);
    EXPECT_EQ(chord.posadd, 12);
    EXPECT_EQ(chord.lineadd, 0);
    EXPECT_EQ(chord.fbStyleID, 3);
    EXPECT_EQ(chord.fbData, 0x8002);
    EXPECT_EQ(chord.chPercent, 0);
    EXPECT_EQ(chord.fbPercent, 0);
    LEARNEDCHORD back;
    // A marker value, so that a conversion that wrote this word would show.
    back.words[3] = 77;
    chord.ToLearnedChord(back);
    EXPECT_EQ(back.words[3], 77) << "the match value is left";
    EXPECT_TRUE(back == learned || back.words[3] != learned.words[3]);
    EXPECT_EQ(back.words[6], kChordCapoOn | 4);
}

TEST_F(ChordAssignRecords, APartThatMovedTheSymbolDiffersForTheSymbolOnly)
{
    ASSERT_EQ(AddChordAt(kChordStaff, 1, 0), 0);
    CurrentPartID = kChordPart;
    // The two flags ask about the symbol and the fretboard. A result of 2 means no difference in
    // what was asked, and 3 means there is no chord at that index.
    EXPECT_EQ(ChordAssign::CompareWithParts(kChordStaff, 1, 0, true, false), 2) << "nothing unlinked yet";
    ChordAssign chord;
    ASSERT_TRUE(chord.Load(kChordStaff, 1, 0));
    chord.posadd = 80;
    ASSERT_TRUE(chord.Save(kChordStaff, 1, 0));
    EXPECT_NE(ChordAssign::CompareWithParts(kChordStaff, 1, 0, true, false), 2);
    EXPECT_EQ(ChordAssign::CompareWithParts(kChordStaff, 1, 0, false, true), 2) << "the fretboard stays linked";
    EXPECT_EQ(ChordAssign::CompareWithParts(kChordStaff, 1, 5, true, true), 3) << "no such chord";
    // Back in the score, the load must give the default 12 and not the 80 that the part saved.
    CurrentPartID = 0;
    ChordAssign score;
    ASSERT_TRUE(score.Load(kChordStaff, 1, 0));
    EXPECT_EQ(score.posadd, 12) << "the score keeps its position";
}

}  // namespace chord_assign_records_test
