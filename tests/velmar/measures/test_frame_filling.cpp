// Filler rests up to a length and the details split entries inherit.
#include <gtest/gtest.h>

#include "../../velmar/db/record_access_document.h"
#include "velmar/measures/frame_filling.h"
#include "velmar/db/record_access.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_split.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/layout/clef_list.h"
#include "velmar/layout/gfhold.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/records/tablature_alter.h"

namespace frame_filling_test {

namespace {

class FrameFilling : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
    }
};

}  // namespace

// Measures appended past the last a score can have stop at it, and each new
// measure gets its scratch staff beats.
TEST_F(FrameFilling, MeasuresAppendedUpToTheLastAScoreCanHaveEachGetTheirScratchStaffBeats)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    constexpr int16_t kFirstNew = kLastMeasure - 6;
    for (int32_t m = 1; m < kFirstNew; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        ASSERT_TRUE(spec.SaveAsMeasure(int16_t(m)));
    }
    EXPECT_EQ(AppendMeasures(10, false, 0), kFirstNew);
    ASSERT_EQ(GetMeasSpecCount(), kLastMeasure);
    for (int32_t m = kFirstNew; m <= kLastMeasure; ++m) {
        TGRAF frame;
        ASSERT_TRUE(frame.LoadLayerEntries(kPlaceholderStaff, uint16_t(m), 0)) << m;
        EXPECT_EQ(frame.GetEntryCount(), 4) << m;
    }
    TGRAF before;
    EXPECT_FALSE(before.LoadLayerEntries(kPlaceholderStaff, 1, 0)) << "the measures before are not rebuilt";
}

// The scratch staff's frames of measures appended one at a time (as an
// import appends them): one entry a beat, numbered on from the measure
// before, and a rebuild of all of them, or of the first alone, keeps them.
TEST_F(FrameFilling, TheScratchStaffOfMeasuresAppendedOneByOneHasAnEntryABeatNumberedOnAndARebuildKeepsIt)
{
    constexpr int16_t kMeasures = 4;
    for (int16_t m = 1; m <= kMeasures; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        ASSERT_TRUE(spec.SaveAsMeasure(m));
        RebuildScratchStaffFrames(m, m);
    }
    const auto ranges = [] {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (int16_t m = 1; m <= kMeasures; ++m) {
            int32_t first = 0, last = 0;
            EXPECT_TRUE(GetFrameEntryRange(int16_t(kPlaceholderStaff), m, 0, &first, &last)) << m;
            out.emplace_back(first, last);
        }
        return out;
    };
    const auto built = ranges();
    for (int16_t m = 1; m <= kMeasures; ++m) {
        const auto [first, last] = built[size_t(m - 1)];
        EXPECT_EQ(last - first + 1, 4) << m;
        if (m > 1)
            EXPECT_EQ(first, built[size_t(m - 2)].second + 1) << m;
        TGRAF frame;
        ASSERT_TRUE(frame.LoadLayerEntries(kPlaceholderStaff, uint16_t(m), 0)) << m;
        ASSERT_EQ(frame.GetEntryCount(), 4) << m;
        for (int32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(frame.GetEntry(i)->notatedDuration, 1024) << m;
            EXPECT_EQ(frame.GetEntry(i)->noteCount, 1) << m;
            EXPECT_EQ(frame.GetEntry(i)->entryNumber, first + i) << m;
        }
    }
    RebuildScratchStaffFrames(1, kMeasures);
    EXPECT_EQ(ranges(), built);
    RebuildScratchStaffFrames(1, 1);
    EXPECT_EQ(ranges(), built);
    RebuildScratchStaffFrames(kMeasures, kMeasures);
    EXPECT_EQ(ranges(), built);
}

// Every beat of a scratch staff measure carries one note four steps below
// the middle line of the clef shown there; a rebuild over measures of
// different clefs, one of them changing its clef inside the measure, gives
// each measure's beats the clef of their own measure, and the stored frame
// keeps the clef at the measure's start.
TEST_F(FrameFilling, TheScratchStaffsBeatsTakeTheirMeasuresClefAndAClefListItsClefAtTheStart)
{
    constexpr int16_t kMeasures = 4;
    for (int16_t m = 1; m <= kMeasures; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        ASSERT_TRUE(spec.SaveAsMeasure(m));
    }
    ASSERT_TRUE(InitPlaceholderStaff());
    const auto pitchOf = [](int16_t clef) {
        const ClefDef* def = GetClefDef(clef);
        return DisplacementToPitchWord(int16_t(-(def ? def->adjust : 0) - 4), 0);
    };
    const int16_t clefs[kMeasures] = {0, 3, 1, 0};
    ASSERT_NE(pitchOf(0), pitchOf(3));
    ASSERT_NE(pitchOf(0), pitchOf(1));
    for (int16_t m = 1; m <= 3; ++m) {
        GFHOLD holder;
        holder.clef = clefs[m - 1];
        ASSERT_TRUE(holder.Save(kPlaceholderStaff, uint16_t(m)));
    }
    // Measure 4 starts in clef 0 and changes to clef 3 on its third beat.
    CLEFLIST list;
    CLEFENUM change;
    change.clef = 0;
    change.clefVdu = 0;
    ASSERT_GE(list.Add(change), 0);
    change.clef = 3;
    change.clefVdu = 2048;
    ASSERT_GE(list.Add(change), 0);
    const uint16_t listId = NewClefListId();
    ASSERT_NE(listId, 0);
    list.Save(listId);
    GFHOLD listed;
    listed.clef = int16_t(listId);
    listed.flag = kFrameHolderHasClefList;
    ASSERT_TRUE(listed.Save(kPlaceholderStaff, uint16_t(kMeasures)));
    RebuildScratchStaffFrames(1, kMeasures);
    for (int16_t m = 1; m <= kMeasures; ++m) {
        TGRAF frame;
        ASSERT_TRUE(frame.LoadLayerEntries(kPlaceholderStaff, uint16_t(m), 0)) << m;
        ASSERT_EQ(frame.GetEntryCount(), 4) << m;
        for (int32_t i = 0; i < 4; ++i) {
            ASSERT_EQ(frame.GetEntry(i)->noteCount, 1) << m;
            EXPECT_EQ(frame.GetEntry(i)->notes[0].pitchWord, pitchOf(clefs[m - 1])) << m << " " << i;
        }
    }
    // A second rebuild finds every frame as it would make it.
    std::vector<int32_t> numbers;
    for (int32_t n = GetNextEntryNumber(0); n != 0; n = GetNextEntryNumber(n))
        numbers.push_back(n);
    RebuildScratchStaffFrames(1, kMeasures);
    std::vector<int32_t> again;
    for (int32_t n = GetNextEntryNumber(0); n != 0; n = GetNextEntryNumber(n))
        again.push_back(n);
    EXPECT_EQ(again, numbers);
}

namespace {

// What a rebuild of the scratch staff leaves: each measure's holder (whether
// stored, its words and frames) and frame range, and every stored entry
// with its links, duration, flags and first note.
std::vector<int64_t> ScratchStaffRecords(int16_t measures)
{
    std::vector<int64_t> out;
    for (int16_t m = 1; m <= measures; ++m) {
        GFHOLD holder;
        const bool stored = holder.Load(kPlaceholderStaff, uint16_t(m));
        out.insert(out.end(), {stored, holder.clef, holder.flag, holder.clefPercent, holder.frames[0],
                               holder.frames[1], holder.frames[2], holder.frames[3]});
        int32_t first = 0, last = 0;
        out.push_back(GetFrameEntryRange(int16_t(kPlaceholderStaff), m, 0, &first, &last));
        out.insert(out.end(), {first, last});
    }
    for (int32_t n = GetNextEntryNumber(0); n != 0; n = GetNextEntryNumber(n)) {
        ENTRYREC entry;
        EXPECT_TRUE(LoadEntry(n, &entry));
        out.insert(out.end(), {n, entry.prevEntry, entry.nextEntry, entry.flags, entry.notes[0].pitchWord,
                               int64_t(entry.notes[0].noteWord)});
    }
    return out;
}

}  // namespace

// A rebuild over measures without holders stores the same holders, frames
// and entries whether undo records it or not (not recorded, each new
// measure's empty holder is stored once, with its frame), and a measure
// whose entries cannot be stored keeps its empty holder either way.
TEST_F(FrameFilling, TheScratchStaffsNewHoldersAreStoredAlikeWithAndWithoutUndoRecording)
{
    constexpr int16_t kMeasures = 5;
    const int32_t kept = UndoRecordingState;
    const auto rebuild = [&](int32_t recording, bool noRoomForEntries) {
        GetDocumentList().ClearDocument(kDocument);
        for (int16_t m = 1; m <= kMeasures; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            EXPECT_TRUE(spec.SaveAsMeasure(m));
        }
        if (noRoomForEntries) {
            // The highest entry number taken: no new entry can be numbered.
            ENTRYREC last;
            last.entryNumber = INT32_MAX;
            last.flags = kEntryValid;
            SaveEntry(&last);
        }
        UndoRecordingState = recording;
        RebuildScratchStaffFrames(1, kMeasures);
        UndoRecordingState = kept;
        return ScratchStaffRecords(kMeasures);
    };
    const std::vector<int64_t> recorded = rebuild(kUndoRecordingOn, false);
    const std::vector<int64_t> unrecorded = rebuild(kUndoRecordingOff, false);
    EXPECT_EQ(unrecorded, recorded);
    for (int16_t m = 1; m <= kMeasures; ++m) {
        GFHOLD holder;
        ASSERT_TRUE(holder.Load(kPlaceholderStaff, uint16_t(m))) << m;
        EXPECT_NE(holder.frames[0], 0) << m;
    }
    const std::vector<int64_t> fullRecorded = rebuild(kUndoRecordingOn, true);
    const std::vector<int64_t> fullUnrecorded = rebuild(kUndoRecordingOff, true);
    EXPECT_EQ(fullUnrecorded, fullRecorded);
    for (int16_t m = 1; m <= kMeasures; ++m) {
        GFHOLD holder;
        ASSERT_TRUE(holder.Load(kPlaceholderStaff, uint16_t(m))) << m;
        EXPECT_EQ(holder.frames[0], 0) << m;
        EXPECT_EQ(holder.clef, 0) << m;
    }
}

// One rebuild over measures of many beats, few and many again: each
// measure's frame holds exactly an entry a beat of its own signature, the
// beats of the measure before it left out, and the entries number on from
// measure to measure; a second rebuild keeps every number.
TEST_F(FrameFilling, TheScratchStaffsMeasuresOfFewAndManyBeatsHoldEachTheirOwnBeats)
{
    const int16_t beats[] = {24, 2, 9, 1, 30};
    constexpr int16_t kMeasures = int16_t(std::size(beats));
    for (int16_t m = 1; m <= kMeasures; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        TIMESIG signature;
        TIMESIG::SetDefault(&signature);
        signature.beats = beats[m - 1];
        signature.beatDuration = 512;
        spec.SetTimeSig(signature);
        ASSERT_TRUE(spec.SaveAsMeasure(m));
    }
    RebuildScratchStaffFrames(1, kMeasures);
    std::vector<int32_t> numbers;
    int32_t previousLast = 0;
    for (int16_t m = 1; m <= kMeasures; ++m) {
        TGRAF frame;
        ASSERT_TRUE(frame.LoadLayerEntries(kPlaceholderStaff, uint16_t(m), 0)) << m;
        ASSERT_EQ(frame.GetEntryCount(), beats[m - 1]) << m;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
            const TENTRY& entry = *frame.GetEntry(i);
            EXPECT_EQ(entry.notatedDuration, 512) << m << " " << i;
            EXPECT_EQ(entry.noteCount, 1) << m << " " << i;
            EXPECT_EQ(entry.flags & kEntryMarked, 0u) << m << " " << i;
            numbers.push_back(entry.entryNumber);
        }
        EXPECT_EQ(frame.GetEntry(0)->entryNumber, previousLast + 1) << m;
        previousLast = frame.GetEntry(frame.GetEntryCount() - 1)->entryNumber;
    }
    std::vector<int32_t> stored;
    for (int32_t n = GetNextEntryNumber(0); n != 0; n = GetNextEntryNumber(n))
        stored.push_back(n);
    EXPECT_EQ(stored, numbers);
    RebuildScratchStaffFrames(1, kMeasures);
    std::vector<int32_t> again;
    for (int32_t n = GetNextEntryNumber(0); n != 0; n = GetNextEntryNumber(n))
        again.push_back(n);
    EXPECT_EQ(again, numbers);
}

// A measure between two others whose signature grows to many beats keeps
// its stored entries and gets new ones for the beats past them, chained on
// into the next measure's; the edit's undo gives back the frames of four
// beats exactly and its redo the grown ones, which a second rebuild keeps.
TEST_F(FrameFilling, AMeasureGrownToManyBeatsChainsItsNewBeatsOnAndItsUndoGivesBackTheFramesItHad)
{
    constexpr int16_t kMeasures = 3;
    constexpr int16_t kBeats = 300;
    constexpr int16_t kBeatDuration = 256;
    for (int16_t m = 1; m <= kMeasures; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        ASSERT_TRUE(spec.SaveAsMeasure(m));
    }
    RebuildScratchStaffFrames(1, kMeasures);
    const std::vector<int64_t> fourBeats = ScratchStaffRecords(kMeasures);
    TGRAF before;
    ASSERT_TRUE(before.LoadLayerEntries(kPlaceholderStaff, 2, 0));
    ASSERT_EQ(before.GetEntryCount(), 4);
    const ENOTE note = before.GetEntry(0)->notes[0];
    ASSERT_NE(note.noteWord & kNoteIdMask, 0u) << "a stored note has its id";
    int32_t highestBefore = 0;
    for (int32_t n = GetNextEntryNumber(0); n != 0; n = GetNextEntryNumber(n))
        highestBefore = n;
    const int32_t kept = UndoRecordingState;
    UndoRecordingState = kUndoRecordingOn;

    ASSERT_NE(StartUndoEdit(5001, 1, 0, nullptr, 0, "signature"), 0u);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(2));
    TIMESIG signature;
    TIMESIG::SetDefault(&signature);
    signature.beats = kBeats;
    signature.beatDuration = kBeatDuration;
    spec.SetTimeSig(signature);
    ASSERT_TRUE(spec.Save());
    RebuildScratchStaffFrames(2, 2);
    const bool ended = EndUndoEdit(1, 0);
    UndoRecordingState = kept;
    ASSERT_TRUE(ended);

    TGRAF grown;
    ASSERT_TRUE(grown.LoadLayerEntries(kPlaceholderStaff, 2, 0));
    ASSERT_EQ(grown.GetEntryCount(), kBeats);
    for (int32_t i = 0; i < kBeats; ++i) {
        const TENTRY& entry = *grown.GetEntry(i);
        EXPECT_EQ(entry.notatedDuration, kBeatDuration) << i;
        ASSERT_EQ(entry.noteCount, 1) << i;
        EXPECT_TRUE(entry.notes[0] == note) << i;
        if (i < 4)
            EXPECT_EQ(entry.entryNumber, before.GetEntry(i)->entryNumber) << i;
        else
            EXPECT_GT(entry.entryNumber, highestBefore) << i;
    }
    // One chain through the three measures, linked both ways.
    TGRAF third;
    ASSERT_TRUE(third.LoadLayerEntries(kPlaceholderStaff, 3, 0));
    ENTRYREC last;
    ASSERT_TRUE(LoadEntry(grown.GetEntry(kBeats - 1)->entryNumber, &last));
    EXPECT_EQ(last.nextEntry, third.GetEntry(0)->entryNumber);
    ENTRYREC next;
    ASSERT_TRUE(LoadEntry(third.GetEntry(0)->entryNumber, &next));
    EXPECT_EQ(next.prevEntry, last.entryNumber);
    int32_t walked = 0;
    int32_t previous = 0;
    for (int32_t n = GetNextEntryNumber(0); n != 0;) {
        ENTRYREC entry;
        ASSERT_TRUE(LoadEntry(n, &entry));
        EXPECT_EQ(entry.prevEntry, previous) << n;
        previous = n;
        n = entry.nextEntry;
        ++walked;
        ASSERT_LE(walked, kBeats + 8);
    }
    EXPECT_EQ(walked, kBeats + 8);
    const std::vector<int64_t> grownRecords = ScratchStaffRecords(kMeasures);

    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_EQ(ScratchStaffRecords(kMeasures), fourBeats);
    ASSERT_TRUE(RedoNextTransaction());
    EXPECT_EQ(ScratchStaffRecords(kMeasures), grownRecords);
    RebuildScratchStaffFrames(1, kMeasures);
    EXPECT_EQ(ScratchStaffRecords(kMeasures), grownRecords);
}

// Runs of measures of one signature share their beats, and every change
// of signature, even of the beat's length alone or of the beats alone, is
// met with the new signature's beats: each measure's frame holds an entry
// for each of its own beats, starting where they start.
TEST_F(FrameFilling, TheScratchStaffFollowsEachChangeOfSignatureAlongARunOfMeasures)
{
    const struct {
        int16_t beats;
        int16_t beatDuration;
    } signatures[] = {{3, 1024}, {3, 1024}, {3, 1024}, {3, 512}, {3, 512}, {5, 512}, {3, 1024}, {3, 1024}, {1, 4096}};
    constexpr int16_t kMeasures = int16_t(std::size(signatures));
    for (int16_t m = 1; m <= kMeasures; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        TIMESIG signature;
        TIMESIG::SetDefault(&signature);
        signature.beats = signatures[m - 1].beats;
        signature.beatDuration = signatures[m - 1].beatDuration;
        spec.SetTimeSig(signature);
        ASSERT_TRUE(spec.SaveAsMeasure(m));
    }
    RebuildScratchStaffFrames(1, kMeasures);
    for (int16_t m = 1; m <= kMeasures; ++m) {
        TGRAF frame;
        ASSERT_TRUE(frame.LoadLayerEntries(kPlaceholderStaff, uint16_t(m), 0)) << m;
        ASSERT_EQ(frame.GetEntryCount(), signatures[m - 1].beats) << m;
        frame.CalcElapsedAndDurations(0);
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
            const TENTRY& entry = *frame.GetEntry(i);
            EXPECT_EQ(entry.notatedDuration, signatures[m - 1].beatDuration) << m << " " << i;
            EXPECT_EQ(entry.elapsed, i * signatures[m - 1].beatDuration) << m << " " << i;
        }
    }
}

TEST_F(FrameFilling, PadsWithFillersOfAtMostABreve)
{
    const struct {
        int32_t existing;  // VDU already in the frame
        int32_t total;
        std::vector<int16_t> fillers;
    } cases[] = {{1024, 4096, {3072}}, {0, 20000, {16384, 3616}}, {4096, 4096, {}}, {4096, 2048, {}}};
    for (const auto& c : cases) {
        TGRAF frame;
        if (c.existing) {
            TENTRY entry;
            entry.flags = kEntryValid | kEntryIsNote;
            entry.notatedDuration = int16_t(c.existing);
            frame.AppendEntryCopy(entry);
        }
        PadWithRests(frame, c.total, 3, 0x10);
        const int32_t first = c.existing ? 1 : 0;
        ASSERT_EQ(frame.GetEntryCount() - first, int32_t(c.fillers.size())) << c.total;
        for (size_t i = 0; i < c.fillers.size(); ++i) {
            const TENTRY& filler = *frame.GetEntry(first + int32_t(i));
            EXPECT_EQ(filler.notatedDuration, c.fillers[i]);
            EXPECT_EQ(filler.flags, kFillerRestFlags);
            EXPECT_EQ(filler.flags2, 0x10);
            EXPECT_EQ(filler.clef, 3);
        }
    }
}

TEST_F(FrameFilling, SplitEntriesWriteTheirCarriedNoteRecordsAndForgetTheSource)
{
    TGRAF frame;
    TENTRY entry;
    entry.flags = kEntryValid | kEntryIsNote;
    entry.notatedDuration = 1024;
    entry.SetNoteCount(1);
    entry.notes[0] = {0x10, kNoteInUse | (2u << 16)};
    entry.entryNumber = entry.StoreEntry(0, 0, 0);
    entry.splitSource = entry.StoreEntry(0, 0, 0);
    ASSERT_TRUE(entry.EnsureCarriedDetails());
    entry.carriedDetails[0].hasPercussionCode = 1;
    entry.carriedDetails[0].percussionCode = 45;
    entry.carriedDetails[0].tabValue = 3;
    frame.AppendEntryCopy(entry);
    CopySplitEntryDetails(frame);
    EXPECT_EQ(frame.GetEntry(0)->splitSource, 0);
    EXPECT_EQ(PercNoteCode(entry.entryNumber, 2).noteType, 45);
    TABALTER tab;
    ASSERT_GE(tab.Find(entry.entryNumber, 2), 0);
    EXPECT_EQ(tab.string, 3);
}

}  // namespace frame_filling_test
