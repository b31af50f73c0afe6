/*
 * Drives the loading of a score region from a fake host into the interpretation model, and the
 * beat grouping that goes with it. A test resets the host, fills in frames and records, prepares a
 * model and loads it; the loader then fills one cell per staff and measure, each with note spans
 * per layer that point into one shared note list. Loading also writes back to the host, so several
 * tests check the stored frames as well as the model. The host, the preferences, the Escape key
 * and the pass hook are shared by all tests and have to be put back between them. The last test
 * goes through a whole run instead of calling the loader directly.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "kinetica/fake_sx_host.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/model/score_loader.h"
#include "kinetica/run/interpretation_run.h"
#include "kinetica/run/plugin_state.h"
#include "win32/winuser.h"

namespace test_score_loader {

using namespace kinetica;

// Frames are keyed slot first, while host.frameHolders and host.keys take the measure first: slot
// 2 of measure 1 is {2, 1, layer} here but {1, 2} there. A holder lists one frame number per
// layer, and 0 means the layer has no frame.
fake_sx_host::Frame& FrameAt(int16_t slot, int16_t measure, int16_t layer)
{
    return fake_sx_host::Get().frames[{slot, measure, layer}];
}

TEST(BeatGroups, TimeSignaturesGiveTheirHeardGroups)
{
    struct Group {
        int16_t beats;
        int16_t unit;
    };
    struct Case {
        int16_t beats;
        int16_t unit;
        std::vector<Group> groups;
    };
    // Durations count 1024 to the quarter. In every row the groups add up to the full measure:
    // 11/8 is 11 * 512 = 5632, which equals 2560 + 2560 + 512. A row with one group repeats its
    // unit, as 6/8 does with two beats of 1536, while uneven meters need a group for each beat
    // length.
    const Case cases[] = {
        {6, 512, {{2, 1536}}},
        {12, 512, {{4, 1536}}},
        {9, 1024, {{3, 3072}}},
        {3, 1024, {{3, 1024}}},
        {4, 512, {{2, 1024}}},
        {6, 2048, {{3, 4096}}},
        {5, 512, {{1, 1536}, {1, 1024}}},
        {10, 512, {{1, 3072}, {1, 2048}}},
        {7, 1024, {{1, 2048}, {1, 2048}, {1, 3072}}},
        {11, 512, {{1, 2560}, {1, 2560}, {1, 512}}},
        {14, 1024, {{1, 7168}, {1, 7168}}},
    };
    for (const Case& c : cases) {
        fake_sx_host::Reset(1, 1);
        fake_sx_host::SetTimeSignature(1, c.beats, c.unit);
        StaffMeasureCell cell;
        cell.measure = 1;
        // The odd starting value proves that the length is overwritten: the host has no length for
        // this measure, so it must become 0.
        cell.measureLength = 999;
        ASSERT_TRUE(ComputeBeatGroups(cell)) << c.beats << "/" << c.unit;
        EXPECT_EQ(cell.measureLength, 0);
        // Looks at all six groups, not just the expected ones, so that a stray group after the
        // last one fails the test.
        for (size_t i = 0; i < 6; ++i) {
            const Group want = i < c.groups.size() ? c.groups[i] : Group{0, 0};
            EXPECT_EQ(cell.beatGroups[i].beats, want.beats) << c.beats << "/" << c.unit << " group " << i;
            EXPECT_EQ(cell.beatGroups[i].unit, want.unit) << c.beats << "/" << c.unit << " group " << i;
        }
    }
}

// The record is always 12 bytes, so at most six words fit; fewer leave zeros at the end.
void PutWords(uint32_t tag, int16_t number, int16_t incident, std::vector<int16_t> words)
{
    std::vector<uint8_t> record(12, 0);
    std::memcpy(record.data(), words.data(), words.size() * 2);
    fake_sx_host::PutRecord(tag, fake_sx_host::OtherKey(number, incident), record);
}

TEST(BeatGroups, CompositeSignaturesGroupTheirItems)
{
    // 3+2 eighths: each upper item starts a group of one unit.
    fake_sx_host::Reset(1, 3);
    // With 0x80 set, 7 is not a beat count but the number of the record that lists the upper
    // items. The lower 512 is still a plain unit, so the items 3 and 2 give 3 * 512 = 1536 and 2 *
    // 512 = 1024.
    fake_sx_host::SetTimeSignature(1, 7, 512, 0x80);
    PutWords(Tag4('o', 't', 'T', 'U'), 7, 0, {3, 0, 1, 2, 0, 1});
    StaffMeasureCell cell;
    cell.measure = 1;
    ASSERT_TRUE(ComputeBeatGroups(cell));
    EXPECT_EQ(cell.beatGroups[0].beats, 1);
    EXPECT_EQ(cell.beatGroups[0].unit, 1536);
    EXPECT_EQ(cell.beatGroups[1].beats, 1);
    EXPECT_EQ(cell.beatGroups[1].unit, 1024);
    EXPECT_EQ(cell.beatGroups[2].beats, 0);

    // Two beats over a unit of a quarter plus an eighth, then one over a
    // quarter; a fractional upper count of half a unit.
    fake_sx_host::SetTimeSignature(2, 8, 9, 0xC0);
    // Under 0xC0 both numbers of the signature name records, 8 for the upper items and 9 for the
    // lower. In the lower list 1024 and 512 join into a unit of 1536, and the last 1024 stands
    // alone. The second upper item has 0 whole beats and a fraction of one half, which comes out
    // as one beat of 512 rather than half a beat of 1024.
    PutWords(Tag4('o', 't', 'T', 'U'), 8, 0, {2, 0, 1, 0, 15360, 1});
    PutWords(Tag4('o', 't', 'T', 'L'), 9, 0, {1024, 1, 512, 0, 1024, 1});
    cell = StaffMeasureCell{};
    cell.measure = 2;
    ASSERT_TRUE(ComputeBeatGroups(cell));
    EXPECT_EQ(cell.beatGroups[0].beats, 2);
    EXPECT_EQ(cell.beatGroups[0].unit, 1536);
    EXPECT_EQ(cell.beatGroups[1].beats, 1);
    EXPECT_EQ(cell.beatGroups[1].unit, 512);
    EXPECT_EQ(cell.beatGroups[2].beats, 0);

    // Composite without any item record: no group.
    fake_sx_host::SetTimeSignature(3, 4, 4, 0x80);
    cell = StaffMeasureCell{};
    cell.measure = 3;
    EXPECT_FALSE(ComputeBeatGroups(cell));
}

// Measure 5 lies outside the one-measure host. The group set beforehand must survive, which shows
// that a failed lookup returns before it writes anything to the groups.
TEST(BeatGroups, AMissingMeasureRecordLeavesTheGroupsAlone)
{
    fake_sx_host::Reset(1, 1);
    StaffMeasureCell cell;
    cell.measure = 5;
    cell.beatGroups[0] = {3, 1024};
    EXPECT_FALSE(ComputeBeatGroups(cell));
    EXPECT_EQ(cell.beatGroups[0].beats, 3);
}

// Preferences and the Escape key outlive a single test, so both are put back before each one.
// Escape is released again afterwards, since a key left down would stop the next load.
class ScoreLoader : public ::testing::Test {
protected:
    void SetUp() override
    {
        State().preferences = RunPreferences{};
        StvSetAsyncKeyState(VK_ESCAPE, FALSE);
    }
    void TearDown() override { StvSetAsyncKeyState(VK_ESCAPE, FALSE); }

    // A model over `slots` staves and `measures` measures, as the run
    // prepares it before loading.
    static InterpretationModel& Prepare(InterpretationModel& model, int16_t slots, int16_t measures)
    {
        model.Reset(kResetCellsToo);
        // The points name the slot before the measure, and so does CellIndex, but AllocateCells
        // below takes the measures first. Swapping them goes unnoticed as long as both counts are
        // equal.
        model.workRegion.start = stvabi::MusicPoint{0, 1, 1, 0};
        model.workRegion.end = stvabi::MusicPoint{0, slots, measures, 0};
        model.AllocateCells(measures, slots, 1);
        model.ResetNotes(2048);
        // Only the cell of measure 1 gets its slot and staff here. Cells of later measures start
        // without them.
        for (int16_t s = 1; s <= slots; ++s) {
            StaffMeasureCell& cell = model.Cell(model.CellIndex(s, 1));
            cell.staffSlot = s;
            cell.staff.staffNumber = s;
        }
        return model;
    }

    // Notes are numbered from 1 and entry 0 is not a note, so notes.count is one more than the
    // number of notes loaded.
    static const ModelNote& Note(const InterpretationModel& model, int32_t i) { return model.notes.items[size_t(i)]; }
};

TEST_F(ScoreLoader, LayersWithoutEntriesGetOneStandInRest)
{
    fake_sx_host::Host& host = fake_sx_host::Reset(1, 2);
    host.measureLengths[{1, 1}] = 3072;
    // Measure 2 names frame 7 for its first layer, but no entries are ever put into it. That
    // separates an empty frame from a missing one: the empty frame gives a rest of 4096 whatever
    // the measure length is.
    host.frameHolders[{2, 1}] = {7, 0, 0, 0};
    InterpretationModel model;
    ASSERT_TRUE(LoadRegionIntoModel(Prepare(model, 1, 2)));
    // Measure 1 has no frame at all: a rest of its length in every layer;
    // measure 2's first layer has a frame without entries: a whole note.
    ASSERT_EQ(model.notes.count, 9);
    const StaffMeasureCell& first = model.Cell(model.CellIndex(1, 1));
    EXPECT_EQ(first.measureLength, 3072);
    EXPECT_EQ(first.layers[0].first, 1);
    EXPECT_EQ(first.layers[0].last, 1);
    // Flag 1 on a layer tells that its span holds no real entry; a layer loaded from entries has 0
    // here.
    EXPECT_EQ(first.layers[0].flags, 1);
    EXPECT_EQ(Note(model, 1).duration, 3072);
    EXPECT_EQ(Note(model, 1).notatedDuration, 3072);
    EXPECT_EQ(Note(model, 1).chordSize, 1);
    EXPECT_EQ(Note(model, 1).entryNumber, 0);
    const StaffMeasureCell& second = model.Cell(model.CellIndex(1, 2));
    const ModelNote& whole = Note(model, second.layers[0].first);
    EXPECT_EQ(whole.duration, 4096);
    EXPECT_EQ(whole.measure, 2);
    EXPECT_EQ(second.layers[0].flags, 1);
    // Layer by layer, measure by measure.
    EXPECT_EQ(Note(model, 3).layer, 1);
    // Layer 0 of both measures comes first and takes notes 1 and 2, so layer 1 starts over at
    // measure 1 with note 3. Notes of one measure are therefore not next to each other in the
    // list.
    EXPECT_EQ(Note(model, 3).measure, 1);
    EXPECT_EQ(Note(model, 4).measure, 2);
}

TEST_F(ScoreLoader, NotesAndRestsCarryTheirEntryKeyAndMeasure)
{
    fake_sx_host::Host& host = fake_sx_host::Reset(2, 1);
    fake_sx_host::SetTimeSignature(1, 6, 512);
    host.measureLengths[{1, 1}] = 3072;
    host.keys[{1, 2}] = 2;
    host.frameHolders[{1, 1}] = {1, 0, 0, 0};
    host.frameHolders[{1, 2}] = {2, 0, 0, 0};
    FrameAt(1, 1, 0).entries = {fake_sx_host::Entry(11, 0, 1536, {0, 2, 4}),
                                      fake_sx_host::Entry(12, 1536, 1536, {})};
    // Bit 0x20000 marks an entry the plug-in has seen before. Entries 11 and 12 lack it, so only
    // the frame of slot 1 needs storing.
    stvabi::EXENTRY tied = fake_sx_host::Entry(21, 0, 3072, {1}, 0x20000 | 0x400000);
    tied.notes[0].flag |= 0x40000000;
    FrameAt(2, 1, 0).entries = {tied};
    fake_sx_host::PutRecord(Tag4('e', 'd', 'n', 'C'), fake_sx_host::OtherKey(21, 0), {9, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    InterpretationModel model;
    ASSERT_TRUE(LoadRegionIntoModel(Prepare(model, 2, 1)));
    // Slot 1: three chord notes and a rest, three stand-in rests; slot 2:
    // one note and three stand-in rests.
    ASSERT_EQ(model.notes.count, 12);
    for (int32_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(Note(model, i).entryNumber, 11);
        EXPECT_EQ(Note(model, i).chordSize, 3);
        EXPECT_EQ(Note(model, i).chordIndex, i - 1);
        EXPECT_EQ(Note(model, i).noteId, i);
        // Bit 1 tells a sounding note from a rest, which has 0 in this field.
        EXPECT_EQ(Note(model, i).noteFlags, 1u);
        EXPECT_EQ(Note(model, i).index, i);
    }
    EXPECT_EQ(Note(model, 2).key, 62);
    EXPECT_EQ(Note(model, 2).displacement, 2);
    EXPECT_EQ(Note(model, 4).entryNumber, 12);
    EXPECT_EQ(Note(model, 4).noteFlags, 0u);
    EXPECT_EQ(Note(model, 4).position, 1536);
    EXPECT_EQ(Note(model, 4).frameIndex, 1);
    const StaffMeasureCell& cell1 = model.Cell(model.CellIndex(1, 1));
    EXPECT_EQ(cell1.layers[0].first, 1);
    EXPECT_EQ(cell1.layers[0].last, 4);
    EXPECT_EQ(cell1.layers[0].flags, 0);
    EXPECT_EQ(cell1.beatGroups[0].beats, 2);
    EXPECT_EQ(cell1.beatGroups[0].unit, 1536);
    const ModelNote& n = Note(model, 8);
    EXPECT_EQ(n.staffSlot, 2);
    // The entry has displacement 1 and the staff measure has key 2, which fits 60 + 1 + 2. Note 2
    // above has displacement 2 in key 0 and gives 62.
    EXPECT_EQ(n.key, 63) << "in the key of the staff measure";
    EXPECT_EQ(n.detailValue, 9);
    // The tie bit of the host's note is carried over next to the sounding bit.
    EXPECT_EQ(n.noteFlags, 0x40000001u);
    const StaffMeasureCell& cell2 = model.Cell(model.CellIndex(2, 1));
    EXPECT_EQ(cell2.key, 2);
    EXPECT_EQ(cell2.measureLength, 3072) << "copied from the first row";
    EXPECT_EQ(cell2.beatGroups[0].unit, 1536);
    EXPECT_EQ(cell2.staff.staffNumber, 2);
    // Entry 11 and 12 were new to the plug-in: marked seen and stored.
    ASSERT_EQ(FrameAt(1, 1, 0).entries.size(), 2u);
    EXPECT_TRUE(FrameAt(1, 1, 0).entries[0].ef & 0x20000);
    EXPECT_EQ(host.framesSaved, 1) << "entry 21 was seen before: its frame is not stored";
}

// Entries 2 and 4 carry the two bits of a leftover; the seen bit on entry 4 does not save it. The
// entries that stay were both seen before, so the one store is due to the deletions. Entry 3 moves
// up to index 1 when entry 2 goes, and the walk must not step over it.
TEST_F(ScoreLoader, AnEntryLeftByAnInterruptedRunIsDeletedAndItsFrameStored)
{
    fake_sx_host::Host& host = fake_sx_host::Reset(1, 1);
    host.frameHolders[{1, 1}] = {1, 0, 0, 0};
    const uint32_t seen = 0x20000;
    FrameAt(1, 1, 0).entries = {
        fake_sx_host::Entry(1, 0, 1024, {0}, seen), fake_sx_host::Entry(2, 1024, 1024, {1}, 0x08000000 | 0x10000000),
        fake_sx_host::Entry(3, 1024, 1024, {2}, seen),
        fake_sx_host::Entry(4, 2048, 2048, {3}, 0x08000000 | 0x10000000 | seen)};
    InterpretationModel model;
    ASSERT_TRUE(LoadRegionIntoModel(Prepare(model, 1, 1)));
    EXPECT_EQ(fake_sx_host::CountLog("deleteEntry"), 2);
    ASSERT_EQ(FrameAt(1, 1, 0).entries.size(), 2u);
    EXPECT_EQ(FrameAt(1, 1, 0).entries[1].entnum, 3);
    EXPECT_EQ(host.framesSaved, 1);
    EXPECT_EQ(Note(model, 2).entryNumber, 3);
    EXPECT_EQ(Note(model, 2).frameIndex, 1);
    EXPECT_EQ(model.Cell(model.CellIndex(1, 1)).layers[0].last, 2);
}

TEST_F(ScoreLoader, AMutedEntrySoundsAgainAndInvalidEntriesAreSkipped)
{
    fake_sx_host::Host& host = fake_sx_host::Reset(1, 1);
    host.frameHolders[{1, 1}] = {1, 0, 0, 0};
    stvabi::EXENTRY muted = fake_sx_host::Entry(1, 0, 1024, {0, 1}, 0x02000000 | 0x20000000 | 0x20000);
    // The extra 0x1 is there to show that only the mute bit 0x400 is cleared and its neighbours
    // are kept.
    muted.xef = 0x400 | 0x1;
    muted.notes[0].flag |= 0x400000 | 0x80;
    muted.notes[1].flag |= 0x400000;
    stvabi::EXENTRY invalid = fake_sx_host::Entry(2, 1024, 1024, {0});
    // An entry counts as valid only with its top bit set. Without it the entry adds no note, so
    // the layer ends at note 2 instead of 3.
    invalid.ef &= ~0x80000000u;
    FrameAt(1, 1, 0).entries = {muted, invalid};
    InterpretationModel model;
    ASSERT_TRUE(LoadRegionIntoModel(Prepare(model, 1, 1)));
    const stvabi::EXENTRY& stored = FrameAt(1, 1, 0).entries[0];
    EXPECT_EQ(stored.xef, 0x1);
    EXPECT_EQ(stored.notes[0].flag & 0x400000, 0u);
    EXPECT_EQ(stored.notes[1].flag & 0x400000, 0u);
    EXPECT_EQ(host.framesSaved, 1);
    EXPECT_EQ(model.Cell(model.CellIndex(1, 1)).layers[0].last, 2) << "two chord notes, no note of the invalid entry";
}

TEST_F(ScoreLoader, ANoteCountBeyondTheSlotsIsCutToTwelve)
{
    fake_sx_host::Host& host = fake_sx_host::Reset(1, 1);
    host.frameHolders[{1, 1}] = {1, 0, 0, 0};
    stvabi::EXENTRY big = fake_sx_host::Entry(1, 0, 1024, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 0x20000);
    // The claimed count is far above the twelve notes the entry really has. Both the number of
    // notes made and the chordSize stored in each must use the cut value, or later code would look
    // for chord members that do not exist.
    big.numNotes = 300;
    FrameAt(1, 1, 0).entries = {big};
    InterpretationModel model;
    ASSERT_TRUE(LoadRegionIntoModel(Prepare(model, 1, 1)));
    const LayerSpan& span = model.Cell(model.CellIndex(1, 1)).layers[0];
    EXPECT_EQ(span.last - span.first + 1, 12);
    EXPECT_EQ(Note(model, 12).chordSize, 12);
    EXPECT_EQ(Note(model, 12).chordIndex, 11);
}

TEST_F(ScoreLoader, TheShortNoteRuleClearsTheNoteFlagOutsideTheLastLayer)
{
    struct Case {
        int16_t layer;
        int16_t notated;
        int32_t actual;
        uint32_t flags;
        uint32_t noteFlags;
    };
    // With 0x8000 set, an actual duration of 2048 still clears the flag and 2049 no longer does.
    // The last two rows keep the flag for other reasons: one note is in the last layer, index 3,
    // and the other has no 0x8000.
    const Case cases[] = {
        {0, 1024, 2048, 0x8000, 0}, {0, 1024, 2049, 0x8000, 1}, {3, 1024, 1024, 0x8000, 1}, {1, 1024, 1024, 0, 1},
    };
    for (const Case& c : cases) {
        fake_sx_host::Host& host = fake_sx_host::Reset(1, 1);
        std::array<int16_t, 4> frames{};
        frames[size_t(c.layer)] = 1;
        host.frameHolders[{1, 1}] = frames;
        stvabi::EXENTRY e = fake_sx_host::Entry(1, 0, c.notated, {0}, c.flags);
        e.actdur = c.actual;
        host.frames[{1, 1, c.layer}].entries = {e};
        InterpretationModel model;
        ASSERT_TRUE(LoadRegionIntoModel(Prepare(model, 1, 1)));
        const LayerSpan& span = model.Cell(model.CellIndex(1, 1)).layers[c.layer];
        EXPECT_EQ(Note(model, span.first).noteFlags, c.noteFlags) << c.layer << " " << c.actual;
    }
}

TEST_F(ScoreLoader, ANoteHalvedByItsPerformanceDataIsMarkedShortened)
{
    struct Case {
        int16_t endOffset;
        int16_t mode;
        uint32_t articulation;
        int16_t percent;
    };
    // The note lasts 1024, so an end offset of -512 leaves 50 percent and marks it. With -400 some
    // 61 percent remains, which is not short enough, and the percentage stays 0 too. The last row
    // has the same -512 but a mode that ignores the data.
    const Case cases[] = {{-512, 0, 0x100000, 50}, {-400, 0, 0, 0}, {-512, kModeIgnoreData, 0, 0}};
    for (const Case& c : cases) {
        fake_sx_host::Host& host = fake_sx_host::Reset(1, 1);
        // Has to be set before loading, because the loader consults the mode while it builds the
        // note. The fixture restores the default for the next test.
        State().preferences.startStopMode = c.mode;
        host.frameHolders[{1, 1}] = {1, 0, 0, 0};
        FrameAt(1, 1, 0).entries = {fake_sx_host::Entry(40, 0, 1024, {0}, 0x20000)};
        std::vector<uint8_t> data(10, 0);
        std::memcpy(data.data() + 4, &c.endOffset, 2);
        fake_sx_host::PutRecord(Tag4('e', 'd', 'a', 'c'), fake_sx_host::OtherKey(40, 0), data);
        InterpretationModel model;
        ASSERT_TRUE(LoadRegionIntoModel(Prepare(model, 1, 1)));
        EXPECT_EQ(Note(model, 1).articulationFlags, c.articulation) << c.endOffset << " " << c.mode;
        EXPECT_EQ(Note(model, 1).durationPercent, c.percent) << c.endOffset << " " << c.mode;
    }
}

TEST_F(ScoreLoader, SharedMissingAndSilencedFramesGiveNoNotes)
{
    fake_sx_host::Host& host = fake_sx_host::Reset(2, 1);
    host.frameHolders[{1, 1}] = {1, 2, 0, 0};
    host.frameHolders[{1, 2}] = {3, 0, 0, 0};
    FrameAt(1, 1, 0).sharedWord = 1;
    FrameAt(1, 1, 0).entries = {fake_sx_host::Entry(1, 0, 1024, {0})};
    FrameAt(1, 1, 1).failsToLoad = true;
    FrameAt(2, 1, 0).entries = {fake_sx_host::Entry(5, 0, 1024, {0})};
    InterpretationModel model;
    Prepare(model, 2, 1);
    // Set after Prepare, which resets the cells, and before loading. It silences the whole staff,
    // so entry 5 of slot 2 must not turn up among the notes.
    model.Cell(model.CellIndex(2, 1)).staff.attributeFlags = 0x1000;
    ASSERT_TRUE(LoadRegionIntoModel(model));
    const StaffMeasureCell& cell = model.Cell(model.CellIndex(1, 1));
    for (int layer : {0, 1}) {
        EXPECT_EQ(cell.layers[layer].first, 0) << layer;
        EXPECT_EQ(cell.layers[layer].flags, 1) << layer;
    }
    // Slot 1: two stand-in rests (layers 2 and 3); slot 2, silenced: four.
    EXPECT_EQ(model.notes.count, 7);
    for (int32_t i = 1; i < 7; ++i)
        EXPECT_EQ(Note(model, i).entryNumber, 0) << i;
}

TEST_F(ScoreLoader, EscapeAtASlotEndsTheLoading)
{
    fake_sx_host::Reset(2, 1);
    InterpretationModel model;
    Prepare(model, 2, 1);
    // Escape is down before the first slot is loaded, so loading gives up with nothing but the
    // unused entry 0 in the list.
    StvSetAsyncKeyState(VK_ESCAPE, TRUE);
    EXPECT_FALSE(LoadRegionIntoModel(model));
    EXPECT_EQ(model.notes.count, 1);
}

// What the model held when the run reached its writer.
int32_t g_notesAtWriter = 0;
int16_t g_slotsAtWriter = 0;
bool g_flagsAtWriter = false;

// The hook takes no arguments, so it leaves its findings in the globals above for the test to
// check after the run. It looks at slot 2 in measure 2 because that cell is right only if slot,
// measure and staff kind were also filled in beyond the first measure.
bool RecordAtWriter()
{
    const InterpretationModel& model = Model();
    g_notesAtWriter = model.notes.count;
    g_slotsAtWriter = model.LastSlot();
    const StaffMeasureCell& cell = Model().Cell(Model().CellIndex(2, 2));
    g_flagsAtWriter = cell.staff.IsKeyboardLike() && cell.measure == 2 && cell.staffSlot == 2;
    return true;
}

TEST_F(ScoreLoader, ARunLoadsEveryStaffMeasureWithItsClassifiedStaff)
{
    fake_sx_host::Host& host = fake_sx_host::Reset(2, 2);
    fake_sx_host::PutStyleRecord(2, 0);
    fake_sx_host::SetStaff(1, "Piano", 0, 0, 0);
    // The second staff has no name of its own; only the group over slots 1 and 2 ties it to the
    // piano.
    fake_sx_host::SetStaff(2, "", 0, 0, 0);
    fake_sx_host::AddStaffGroup(1, 1, 2, 3, "");
    host.frameHolders[{1, 1}] = {1, 0, 0, 0};
    // Entry 2 carries the leftover bits, so the run has to delete it. It adds no note to the
    // count, and one entry remains in the frame.
    FrameAt(1, 1, 0).entries = {fake_sx_host::Entry(1, 0, 2048, {0, 2}),
                                      fake_sx_host::Entry(2, 2048, 2048, {0}, 0x08000000 | 0x10000000)};
    SetPassHook(Pass::WritePerformanceData, RecordAtWriter);
    g_notesAtWriter = 0;
    EXPECT_TRUE(ApplyCurrentStyle());
    // The hook stays set after the run, so it is removed to keep later runs from calling it.
    SetPassHook(Pass::WritePerformanceData, nullptr);
    // Two chord notes, then stand-in rests: three more layers of measure 1
    // of slot 1, four of measure 2, eight of slot 2.
    EXPECT_EQ(g_notesAtWriter, 1 + 2 + 3 + 4 + 8);
    EXPECT_EQ(g_slotsAtWriter, 2);
    EXPECT_TRUE(g_flagsAtWriter) << "the unnamed staff of the brace is a piano staff in every measure";
    EXPECT_EQ(FrameAt(1, 1, 0).entries.size(), 1u);
}

}  // namespace test_score_loader
