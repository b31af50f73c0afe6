// Exploding chords onto several staves: the top notes to the first staff,
// the rhythm kept on one staff without a second voice, rests where a chord
// has no note left for a staff, several staves re-quantised, and the
// options dialog's checks.
#include <gtest/gtest.h>

#include <vector>

#include "../markingtools/scripted_dialogs.h"
#include "capturio_fixture.h"
#include "stv/midifile/explode_music.h"
#include "stv/pagetools/note_mover.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/timesig.h"
#include "velmar/midifile/beat_grid.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/clef_change.h"
#include "velmar/layout/clef_list.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/iulist.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/eregion.h"
#include "velmar/util/music_point.h"

namespace explode_music_test {
namespace {

using capturio_fixture::Written;
using capturio_fixture::WrittenNotes;
using scripted_dialogs::ScriptedDialogs;

constexpr int16_t kMeasure = 1;

// Drives ExplodeMeasureLayer directly, without tool or window. A test sets the global options,
// stores its source notes, calls Explode and then reads the staves back through Chords and Starts.
// The options must be set after SetUp, which puts them back to their defaults.
class ExplodeMusic : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({capturio_fixture::kDocument}));
        ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(capturio_fixture::kFont));
        GetQuantizeSettings() = QuantizeSettings();
        GetExplodeOptions() = ExplodeOptions();
    }
    void TearDown() override
    {
        GetExplodeOptions() = ExplodeOptions();
        CloseFreshDocuments({capturio_fixture::kDocument});
    }
    // Four quarter chords of the steps in the C major key of staff 1.
    static void StoreChords(const std::vector<int16_t>& steps)
    {
        std::vector<ScoreNote> chord;
        for (int16_t s : steps)
            chord.push_back({s, 0, 0});
        StoreScoreLayer(1, kMeasure, {{1024, chord}, {1024, chord}, {1024, chord}, {1024, chord}});
    }
    // The destination is fixed at staff 1, so the source staff is also the first target and its
    // own chords are replaced by its share. The region runs over the whole measure, 0 to 4096. The
    // ASSERT ends this helper only, so the calling test goes on to its own checks.
    static void Explode(int16_t firstSlot, int16_t lastSlot)
    {
        const EREGION region(kScoreIUList, firstSlot, kMeasure, 0, lastSlot, kMeasure, 4096);
        STVMUSICPOINT destination;
        destination.iuList = kScoreIUList;
        destination.slot = 1;
        destination.measure = kMeasure;
        ASSERT_TRUE(ExplodeMeasureLayer(region, destination, 0, true));
    }
    // The keys of each entry of the staff's measure, in time order.
    static std::vector<std::vector<int16_t>> Chords(int16_t staff)
    {
        std::vector<std::vector<int16_t>> chords;
        int32_t at = -1;
        for (const Written& w : WrittenNotes(staff, kMeasure)) {
            if (w.start != at)
                chords.push_back({});
            at = w.start;
            chords.back().push_back(w.key);
        }
        return chords;
    }
    // Drops a start equal to the one before it, so a chord counts once however many notes it has.
    static std::vector<int32_t> Starts(int16_t staff)
    {
        std::vector<int32_t> starts;
        for (const Written& w : WrittenNotes(staff, kMeasure))
            if (starts.empty() || starts.back() != w.start)
                starts.push_back(w.start);
        return starts;
    }
};

}  // namespace

TEST_F(ExplodeMusic, FourNoteChordsOntoTwoStavesKeepTheRhythmTheTopTwoNotesUp)
{
    StoreChords({0, 2, 4, 7});  // C4 E4 G4 C5
    Explode(1, 1);
    const std::vector<std::vector<int16_t>> upper(4, {67, 72});
    const std::vector<std::vector<int16_t>> lower(4, {60, 64});
    EXPECT_EQ(Chords(1), upper);
    EXPECT_EQ(Chords(2), lower);
    EXPECT_EQ(Starts(1), (std::vector<int32_t>{0, 1024, 2048, 3072}));
    EXPECT_EQ(Starts(2), (std::vector<int32_t>{0, 1024, 2048, 3072}));
}

TEST_F(ExplodeMusic, TheShareKindDecidesWhichStaffTakesTheExtraNote)
{
    // Three notes do not divide evenly over two staves. Kind 0 gives the extra note to the upper
    // staff, 64 and 67 over 60. Kind 1 gives it to the lower one, 67 over 60 and 64.
    const struct {
        int32_t kind;
        std::vector<int16_t> upper;
        std::vector<int16_t> lower;
    } cases[] = {{0, {64, 67}, {60}}, {1, {67}, {60, 64}}};
    for (const auto& c : cases) {
        SetUp();
        // Set after SetUp, because SetUp resets the options and would wipe the kind under test.
        GetExplodeOptions().shareKind = c.kind;
        StoreChords({0, 2, 4});
        Explode(1, 1);
        EXPECT_EQ(Chords(1), std::vector<std::vector<int16_t>>(4, c.upper)) << c.kind;
        EXPECT_EQ(Chords(2), std::vector<std::vector<int16_t>>(4, c.lower)) << c.kind;
        TearDown();
    }
    // The loop's last TearDown closed the document, and the framework calls TearDown once more
    // after the body, so a document is opened for it to close.
    SetUp();
}

TEST_F(ExplodeMusic, AChordWithFewerNotesThanStavesLeavesFloatingRestsBelow)
{
    StoreChords({2});  // E4
    Explode(1, 1);
    EXPECT_EQ(Chords(1), std::vector<std::vector<int16_t>>(4, {64}));
    TGRAF lower;
    ASSERT_NE(lower.LoadLayerFrame(2, kMeasure, 0, true, nullptr, false, false, nullptr), 0);
    // An ASSERT, because the loop below dereferences the entries by index. Four entries are
    // expected, one for each source chord and not a single rest for the measure, so the lower
    // staff keeps the rhythm too.
    ASSERT_EQ(lower.GetEntryCount(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_FALSE(lower.GetEntry(i)->flags & kEntryIsNote) << i;
        EXPECT_TRUE(lower.GetEntry(i)->flags & 0x1000000u) << i;
    }
}

TEST_F(ExplodeMusic, SeveralSourceStavesAreReadBackAndQuantisedAfresh)
{
    // Only staff 1 holds notes, but the region names staves 1 and 2. With more than one source
    // staff the rhythm is worked out again from the sounding notes, and two halves must still come
    // out as two halves, 0 to 2048 and 2048 to 4096.
    StoreScoreLayer(1, kMeasure, {{2048, {{0, 0, 0}, {2, 0, 0}}}, {2048, {{0, 0, 0}, {2, 0, 0}}}});
    Explode(1, 2);
    EXPECT_EQ(WrittenNotes(1, kMeasure),
              (std::vector<Written>{{0, 2048, 64, false, false}, {2048, 4096, 64, false, false}}));
    EXPECT_EQ(WrittenNotes(2, kMeasure),
              (std::vector<Written>{{0, 2048, 60, false, false}, {2048, 4096, 60, false, false}}));
}

TEST_F(ExplodeMusic, TupletsReadBackFromSeveralStavesComeOutAgain)
{
    TGRAF frame;
    // 341 + 341 + 342 makes one beat of 1024 in three parts, and 1024 + 2048 fills the rest of the
    // measure. The entries shorter than 1024 become notes, the two longer ones rests.
    for (const int16_t duration : {341, 341, 342, 1024, 2048}) {
        TENTRY entry;
        entry.notatedDuration = duration;
        entry.flags = kEntryValid | (duration < 1024 ? kEntryIsNote : 0u);
        if (duration < 1024) {
            entry.SetNoteCount(1);
            entry.notes[0] = {uint16_t(2 << 4), kNoteInUse | (1u << 16)};
        }
        frame.AppendEntryCopy(entry);
    }
    frame.CalcElapsedAndDurations(0);
    SaveTGF(&frame, 1, kMeasure, 0, nullptr, 0, false, false, 0);
    TIMESIG common;
    common.SetForStaffMeasure(1, kMeasure);
    // The beat table is built for this measure's time signature and has to be ready before
    // RequantizeLayer runs, and both calls belong between StartQuantizer and EndQuantizer.
    ASSERT_TRUE(StartQuantizer());
    BuildBeatTable(common, common.GetMeasureDuration());
    RequantizeLayer(1, kMeasure, 0, 0);
    EndQuantizer();
    StoreScoreLayer(2, kMeasure, {{4096, {{0, 0, 0}}}});
    // A single destination staff brings the notes of both source staves together on staff 1, so
    // the whole note has to be fitted in with the triplet.
    GetExplodeOptions().staffCount = 1;
    Explode(1, 2);
    TGRAF after;
    ASSERT_TRUE(after.LoadLayerFrame(1, kMeasure, 0, true, nullptr, false, false, nullptr));
    ASSERT_GE(after.GetEntryCount(), 3);
    EXPECT_TRUE(after.GetEntry(0)->flags & kEntryStartsTuplet) << "the beat of three";
    // The whole note of the second staff sounds with the triplet's first note.
    EXPECT_EQ(Starts(1), (std::vector<int32_t>{0, 341, 683}));
}

TEST_F(ExplodeMusic, NoDestinationStavesWritesNothing)
{
    // With a count of 0 the explode still returns true, which Explode asserts. The source chords
    // must survive, although staff 1 is the destination as well as the source.
    GetExplodeOptions().staffCount = 0;
    StoreChords({0, 4});  // C4 G4
    Explode(1, 1);
    EXPECT_EQ(Chords(1), std::vector<std::vector<int16_t>>(4, {60, 67}));
    EXPECT_TRUE(WrittenNotes(2, kMeasure).empty());
}

TEST_F(ExplodeMusic, TheDialogRefusesNineStavesAndReadsTheClefDigits)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    // The log may already hold entries from earlier tests, so the check below looks for one more
    // box and not for a fixed number.
    const int boxes = StvMessageBoxLogCount();
    std::string countText;
    // One script gives both answers, since the refused OK leaves the same dialog open. The text is
    // read between the two presses, while the 9 is still in the field.
    dialogs.Then([&](HWND dialog) {
        SetDlgItemTextA(dialog, kExplodeCountItem, "9");
        ScriptedDialogs::Press(dialog, IDOK);
        countText = ScriptedDialogs::Text(dialog, kExplodeCountItem);
        SetDlgItemTextA(dialog, kExplodeCountItem, "4");
        ScriptedDialogs::Check(dialog, kExplodeSetClefsItem, true);
        SetDlgItemTextA(dialog, kExplodeClefDigitsItem, "3300");
        ScriptedDialogs::Press(dialog, IDOK);
    });
    ASSERT_TRUE(RunExplodeOptionsDialog(nullptr));
    EXPECT_EQ(countText, "9") << "the dialog stayed open";
    EXPECT_EQ(StvMessageBoxLogCount(), boxes + 1);
    EXPECT_EQ(GetExplodeOptions().staffCount, 4);
    // Each digit belongs to the destination staff at its position, counted from 0, so "3300" gives
    // clef 3 to the first two staves and clef 0 to the next two.
    const int16_t clefs[] = {3, 3, 0, 0};
    for (int16_t k = 0; k < 4; ++k)
        EXPECT_EQ(GetExplodeClef(k), clefs[k]) << k;
}

TEST_F(ExplodeMusic, WithTheClefOptionTheDestinationMeasuresLoseTheirClefChanges)
{
    for (const bool setClefs : {false, true}) {
        SetUp();
        GetExplodeOptions().setClefs = setClefs;
        StoreChords({0, 2, 4, 7});
        // This note must disappear: the explode replaces the destination's content, so Chords(2)
        // expects four pairs and no trace of the whole note.
        StoreScoreLayer(2, kMeasure, {{4096, {{0, 0, 0}}}});
        // Staff 2 starts the measure in clef 0 and changes to clef 3 at beat 3.
        CLEFLIST changes;
        CLEFENUM start;
        CLEFENUM later;
        later.clef = 3;
        later.clefVdu = 2048;
        changes.Add(start);
        changes.Add(later);
        // The list is saved under a number of its own, and the measure's holder then points to it.
        // The flag and the number go together: with kFrameHolderHasClefList set, the holder's clef
        // field carries the list's number.
        const uint16_t id = NewClefListId();
        changes.Save(id);
        GFHOLD holder;
        ASSERT_TRUE(holder.Load(2, kMeasure));
        holder.flag |= kFrameHolderHasClefList;
        holder.clef = int16_t(id);
        holder.Save(2, kMeasure);

        Explode(1, 1);
        // The list goes exactly when the option is on. With it off the destination keeps its clef
        // change, and the notes come out the same either way.
        EXPECT_EQ(ClefListIdOf(2, kMeasure) != 0, !setClefs) << setClefs;
        EXPECT_EQ(Chords(2), std::vector<std::vector<int16_t>>(4, {60, 64})) << setClefs;
        TearDown();
    }
    SetUp();
}

TEST_F(ExplodeMusic, TheSourceStaffsExpressionsOfTheLayerFollowTheMusicStaffListsStay)
{
    StoreChords({0, 2, 4, 7});
    // Each expression starts on staff 1. Layer bits 1 or 0 without a staff list move to staff 2.
    // Bits 2 belong to another layer than the one exploded and stay, and so does the last case,
    // which has the right layer but a staff list.
    const struct {
        uint16_t layerBits;
        int16_t staffList;
        int16_t staffAfter;
    } cases[] = {{1, 0, 2}, {0, 0, 2}, {2, 0, 1}, {1, 3, 1}};
    for (const auto& c : cases) {
        MEASEXPRASSIGN assignment;
        assignment.dynumber = 1;
        assignment.staffAssign = 1;
        assignment.flag = c.layerBits;
        assignment.staffList = c.staffList;
        ASSERT_GE(assignment.SaveNew(kMeasure), 0);
    }
    Explode(1, 1);
    // Loads by index, which matches the cases because the assignments were saved to an empty
    // measure in this same order.
    for (int16_t index = 0; index < int16_t(std::size(cases)); ++index) {
        MEASEXPRASSIGN assignment;
        ASSERT_TRUE(assignment.Load(kMeasure, index));
        EXPECT_EQ(assignment.staffAssign, cases[index].staffAfter) << index;
    }
}

TEST(ExplodeDigits, EachCharacterSetsItsDigitModuloTenTheRestStays)
{
    int16_t digits[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    ReadExplodeDigits("30a", digits);
    // 'a' - '0' is 97 - 48 = 49, and modulo 10 that leaves 9, so a letter is neither refused nor
    // skipped. The text has three characters, so the last five digits keep their 1.
    const int16_t expected[8] = {3, 0, ('a' - '0') % 10, 1, 1, 1, 1, 1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(digits[i], expected[i]) << i;
}

}  // namespace explode_music_test
