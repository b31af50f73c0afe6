// Repairing ties over a region and breaking beams at lyrics.
#include <gtest/gtest.h>

#include <vector>

#include "../db/record_access_document.h"
#include "score_slots.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/entry/entry_reduction.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/entry/tie_repair.h"
#include "velmar/records/mspec.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/view/busy_progress.h"
#include "velmar/records/eregion.h"
#include "win32/winuser.h"

namespace tie_repair_test {

namespace {

// Stores short layers in a score of common-time measures, runs the tie repair or the lyric
// rebeaming over a region, and compares the note and entry flags found afterwards. Store writes
// the entries with their tie starts but no tie ends, so an end seen later was set by the repair.
// Load and NoteWord read the measure back from the document, which means a check sees what was
// saved and not a frame left in memory. The fixture prepares staff 1 and six measures, and the
// tests of the highest measure number append the rest.
constexpr int16_t kStaff = 1;

// One entry of a test frame: duration, notes (pitch words, tie starts), rest
// when it has no pitches.
struct Spec {
    // In VDU, 1024 to a quarter note: entries of 3072 and 1024 together fill one common-time
    // measure of 4096.
    int16_t duration;
    std::vector<uint16_t> pitches;
    // Applies to the whole chord: Store sets the tie start on every pitch of the entry.
    bool tied = false;
    uint32_t extraFlags = 0;
};

class TieRepair : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        MakeScoreSlots({kStaff});
        AppendCommonTimeMeasures(6);
    }
    void TearDown() override
    {
        // A key posted by a test stays in the thread's message queue until something takes it out.
        // Emptying the queue here keeps a leftover Escape from breaking off a repair in a later
        // test.
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        RecordAccessDocument::TearDown();
    }

    static void Store(int16_t measure, const std::vector<Spec>& specs, int16_t layer = 0)
    {
        TGRAF frame;
        for (const Spec& s : specs) {
            TENTRY entry;
            entry.notatedDuration = s.duration;
            entry.flags = kEntryValid | s.extraFlags;
            // Without pitches the entry gets neither the note flag nor a note count, which makes
            // it a rest.
            if (!s.pitches.empty()) {
                entry.flags |= kEntryIsNote;
                entry.SetNoteCount(int16_t(s.pitches.size()));
                for (size_t n = 0; n < s.pitches.size(); ++n)
                    entry.notes[n] = {s.pitches[n], kNoteInUse | (s.tied ? kNoteTieStart : 0u)};
            }
            frame.AppendEntryCopy(entry);
        }
        // The specs give notated durations only, so the elapsed times have to be worked out before
        // the frame is saved.
        frame.CalcElapsedAndDurations(0);
        // Saved without tie handling: the repair is what sets the ends.
        SaveTGF(&frame, kStaff, measure, layer, nullptr, 0, false, false, 0);
    }
    static TGRAF Load(int16_t measure, int16_t layer = 0)
    {
        TGRAF frame;
        frame.LoadLayerFrame(kStaff, uint16_t(measure), layer, true, nullptr, false, false, nullptr);
        return frame;
    }
    static uint32_t NoteWord(int16_t measure, int32_t entry, int16_t note)
    {
        // The frame is local, so the word is returned by value. The entry index counts from 0 and
        // must exist, as the pointer is used unchecked.
        TGRAF frame = Load(measure);
        return frame.GetEntry(entry)->notes[note].noteWord;
    }
    static EREGION Region(int16_t first, int16_t last)
    {
        // Runs from the start of the first measure to 4095, the last VDU inside a common-time
        // measure of 4096.
        return EREGION(kScoreIUList, kStaff, first, 0, kStaff, last, 4095);
    }
};

TEST_F(TieRepair, ATieStartKeepsItsPartnerOnlyWithinTwoVdu)
{
    struct Case {
        int16_t gap;  // VDU between the tied note's end and the next note of its pitch
        bool keepsStart;
    };
    // Two VDU is the last gap that still counts as adjacent. With 3, the next note begins at 1027
    // while the tied one ends at 1024, so the start is removed and no end is set.
    const Case cases[] = {{0, true}, {2, true}, {3, false}};
    for (const Case& c : cases) {
        std::vector<Spec> specs = {{1024, {0x10}, true}};
        // The gap is made with a rest of that length. A gap of 0 needs no rest, which is why the
        // partner's index below is 1 instead of 2.
        if (c.gap > 0)
            specs.push_back({c.gap, {}});
        specs.push_back({1024, {0x10}});
        Store(2, specs);
        ASSERT_TRUE(RepairTiesInRegion(Region(2, 2), nullptr));
        const int32_t partner = c.gap > 0 ? 2 : 1;
        EXPECT_EQ((NoteWord(2, 0, 0) & kNoteTieStart) != 0, c.keepsStart) << c.gap;
        EXPECT_EQ((NoteWord(2, partner, 0) & kNoteTieEnd) != 0, c.keepsStart) << c.gap;
    }
}

TEST_F(TieRepair, TiesAcrossTheBarlineEndOnTheFirstNoteOfTheirPitch)
{
    struct Case {
        uint16_t nextPitch;
        bool tieEnd;
    };
    // Both rows store the same tied note, 0x10, at the end of measure 4. What differs is the pitch
    // that opens measure 5, and the tie end is expected for the equal one alone.
    const Case cases[] = {{0x10, true}, {0x18, false}};
    for (const Case& c : cases) {
        Store(4, {{3072, {0x20}}, {1024, {0x10}, true}});
        Store(5, {{4096, {c.nextPitch}}});
        ASSERT_TRUE(RepairTiesInRegion(Region(4, 5), nullptr));
        EXPECT_EQ((NoteWord(5, 0, 0) & kNoteTieEnd) != 0, c.tieEnd) << c.nextPitch;
        // The start stays either way: its partner lies beyond the barline.
        EXPECT_NE(NoteWord(4, 1, 0) & kNoteTieStart, 0u) << c.nextPitch;
    }
}

TEST_F(TieRepair, OnlyTwelveTiesAreCarriedAcrossOneBarline)
{
    // Twelve tied notes in voice 1 and a thirteenth in voice 2 all reach the
    // barline; the next measure holds them on an entry 2 VDU in.
    std::vector<uint16_t> twelve;
    // Gives the pitches 0x10, 0x18 and so on up to 0x68, so 0x08 below differs from all twelve.
    for (uint16_t p = 0; p < 12; ++p)
        twelve.push_back(uint16_t(0x10 + 8 * p));
    const uint16_t thirteenth = 0x08;
    // The chord and the voice 2 entry both begin at 3072 and end at 4096, so thirteen ties arrive
    // at the barline together, the one of voice 2 last.
    Store(4, {{3072, {0x300}},
              {1024, twelve, true, kEntryLaunchesVoice2},
              {1024, {thirteenth}, true, kEntryInVoice2}});
    // Leaving out 0x10 makes room for the thirteenth pitch: eleven carried pitches and 0x08 give a
    // chord of twelve.
    std::vector<uint16_t> next(twelve.begin() + 1, twelve.end());
    next.push_back(thirteenth);
    // The lead-in note of 2 VDU has a pitch that no tie is looking for, and it delays the chord by
    // just as much as a tie may bridge.
    Store(5, {{2, {0x300}}, {4094, next}});
    ASSERT_TRUE(RepairTiesInRegion(Region(4, 5), nullptr));
    TGRAF frame = Load(5);
    const TENTRY* held = frame.GetEntry(1);
    ASSERT_EQ(held->noteCount, 12);
    // Notes are told apart by pitch and not by index, because 0x08 was added last although it is
    // the lowest.
    for (int16_t n = 0; n < held->noteCount; ++n) {
        const bool isThirteenth = held->notes[n].pitchWord == thirteenth;
        EXPECT_EQ((held->notes[n].noteWord & kNoteTieEnd) != 0, !isThirteenth) << held->notes[n].pitchWord;
    }
    // The thirteenth keeps its tie start.
    EXPECT_NE(NoteWord(4, 2, 0) & kNoteTieStart, 0u);
}

TEST_F(TieRepair, ABreakStopsTheRepairAtOnce)
{
    // The gap of 3 VDU guarantees that a repair would change something: it would remove the tie
    // start.
    Store(2, {{1024, {0x10}, true}, {3, {}}, {1024, {0x10}}});
    // A null window posts the key to the calling thread's own queue, where it waits before the
    // repair begins.
    ASSERT_TRUE(PostMessageA(nullptr, WM_KEYDOWN, VK_ESCAPE, 0));
    BUSYPROGRESS progress;
    EXPECT_FALSE(RepairTiesInRegion(Region(2, 2), &progress));
    // Nothing was repaired before the break.
    EXPECT_NE(NoteWord(2, 0, 0) & kNoteTieStart, 0u);
    // The first call has used up the Escape, so the same progress object now lets the repair run
    // to its end.
    EXPECT_TRUE(RepairTiesInRegion(Region(2, 2), &progress));
    EXPECT_EQ(NoteWord(2, 0, 0) & kNoteTieStart, 0u);
}

TEST_F(TieRepair, LyricRebeamingBreaksAtTheChosenVerseOnly)
{
    constexpr uint32_t kLyrics = 0x00100000;
    // Four eighths, with breaks on the first and the last. The last has no lyric and does not
    // start a beat, so its break must be gone in every case below.
    Store(2, {{512, {0x10}, false, kLyrics | kEntryBeamBreak},
              {512, {0x10}, false, kLyrics},
              {512, {0x10}, false, kLyrics},
              {512, {0x10}, false, kEntryBeamBreak}});
    TGRAF stored = Load(2);
    const auto assign = [&](int32_t index, int16_t verse) {
        int16_t words[5] = {verse, 0, 0, 0, 0};
        // Detail records are filed under the entry number, which is taken from the frame loaded
        // back after the save.
        const int32_t number = stored.GetEntry(index)->entryNumber;
        ASSERT_GE(CreateEntryDetailRecord(kLyricAssignVerseTag, number, words), 0);
        ASSERT_GE(CreateEntryDetailRecord(kLyricAssignVerseTag, number, words), 0);
    };
    // Entry 0 ends up with verse 1, entry 1 with verse 2, entry 2 with both and entry 3 with none.
    assign(0, 1);
    assign(1, 2);
    assign(2, 1);
    assign(2, 2);
    struct Case {
        int16_t verse;
        bool beats;
        std::vector<bool> breaks;
    };
    // Verse 2 breaks at entries 1 and 2, verse 1 at 0 and 2, and verse 0 stands for any verse.
    // With beats, verse 2 also gets a break at entry 0, which starts the first beat.
    const Case cases[] = {
        {2, false, {false, true, true, false}},
        {1, false, {true, false, true, false}},
        {0, false, {true, true, true, false}},
        {2, true, {true, true, true, false}},
    };
    // The cases run on the same stored entries, each starting from the breaks the one before left.
    // Rebeaming must therefore clear as well as set: entry 1 gains its break in the first case and
    // loses it in the second.
    for (const Case& c : cases) {
        LyricRebeamOptions options;
        options.lyricTag = kLyricAssignVerseTag;
        options.lyricNumber = c.verse;
        options.beats = c.beats;
        RebeamToLyricsInRegion(Region(2, 2), options, 0);
        TGRAF frame = Load(2);
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ((frame.GetEntry(i)->flags & kEntryBeamBreak) != 0, c.breaks[size_t(i)])
                << "verse " << c.verse << " beats " << c.beats << " entry " << i;
    }
}

// Measure numbers are 16 bits: the last measure a score can have.
constexpr int16_t kLastMeasure = 0x7FFF;

TEST_F(TieRepair, ARegionEndingAtTheLastMeasureAScoreCanHaveIsRepairedToItsEnd)
{
    // SetUp has already appended 6 measures, so 32761 more bring the score to 32767. A 16-bit
    // counter cannot step past that number, so a loop waiting for it to exceed the last measure
    // would not end.
    AppendCommonTimeMeasures(kLastMeasure - 6);
    Store(kLastMeasure - 1, {{3072, {0x20}}, {1024, {0x10}, true}});
    Store(kLastMeasure, {{4096, {0x10}}});
    ASSERT_TRUE(RepairTiesInRegion(Region(kLastMeasure - 1, kLastMeasure), nullptr));
    EXPECT_NE(NoteWord(kLastMeasure, 0, 0) & kNoteTieEnd, 0u);
    EXPECT_NE(NoteWord(kLastMeasure - 1, 1, 0) & kNoteTieStart, 0u);
}

TEST_F(TieRepair, LyricRebeamingOfTheLastMeasureAScoreCanHaveEnds)
{
    AppendCommonTimeMeasures(kLastMeasure - 6);
    // No entry has a lyric here, so the breaks can come from the beats alone. The entries start at
    // 0, 512, 1024, 1536 and 2048, and those at 0, 1024 and 2048 begin a beat.
    Store(kLastMeasure, {{512, {0x10}}, {512, {0x10}}, {512, {0x10}}, {512, {0x10}}, {2048, {0x10}}});
    LyricRebeamOptions options;
    options.lyricTag = kLyricAssignVerseTag;
    options.lyricNumber = 1;
    options.beats = true;
    RebeamToLyricsInRegion(Region(kLastMeasure, kLastMeasure), options, 0);
    TGRAF frame = Load(kLastMeasure);
    const std::vector<bool> expected = {true, false, true, false, true};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ((frame.GetEntry(i)->flags & kEntryBeamBreak) != 0, expected[size_t(i)]) << "entry " << i;
}

}  // namespace

}  // namespace tie_repair_test
