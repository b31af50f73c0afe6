// The filler rests a partial paste pours its music between: every layer
// that has a frame is filled to its measure, the first layer always, the
// others only when they hold music (or on request), and the fillers go
// again from whichever layers hold them.
#include <gtest/gtest.h>

#include <vector>

#include "stv/clip/clip_commands.h"
#include "stv/clip/region_padding.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/tgraf.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/entryrec.h"
#include "velmar/records/mspec.h"
#include "support/measure_growth.h"

namespace clip_region_padding_test {

namespace {

// A fresh current document: two staves and four 4/4 measures.
class ClipPadding : public ::testing::Test {
protected:
    // Building the score is not part of what the tests measure, so undo recording is off from here
    // on. The one test that needs an undo turns it on itself, after its music is stored, so its
    // history holds the removal alone.
    void SetUp() override
    {
        keptRecording = UndoRecordingState;
        UndoRecordingState = kUndoRecordingOff;
        document = NewDocument();
        ASSERT_GT(document, 0);
        for (int16_t staff = 1; staff <= 2; ++staff)
            ASSERT_TRUE(AddStaffToScore(staff, 0, -300 * (staff - 1)));
        // Four beats of 1024 make a measure 4096 long. The filler lengths expected below complete
        // that sum: music of 1024 leaves a rest of 3072, and an empty layer gets one of 4096.
        for (int m = 0; m < 4; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.beats = 4;
            spec.record.divBeat = 1024;
            ASSERT_EQ(spec.Append(), m + 1);
        }
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp stopped it early, so the document number
        // may still be zero or negative here, and then there is nothing to close.
        if (document > 0)
            CloseDocument(int16_t(document));
        UndoRecordingState = keptRecording;
    }

    // Each entry of the layer: its duration, negative for a filler rest.
    static std::vector<int32_t> Layer(int16_t staff, int16_t measure, int16_t layer)
    {
        std::vector<int32_t> out;
        TGRAF frame;
        // A layer that cannot be loaded gives an empty list, which is how the tests see that a
        // layer has no frame.
        if (!frame.LoadLayerEntries(uint16_t(staff), uint16_t(measure), layer))
            return out;
        for (int32_t i = 0; i < frame.GetEntryCount() && (frame.GetEntry(i)->flags & kEntryValid); ++i) {
            const TENTRY& entry = *frame.GetEntry(i);
            // The kind is compared whole, not by bits. A rest of kind kPaddingRestKind + 1, or a
            // filler carrying further bits in flags2, would therefore come out positive like
            // music.
            out.push_back(entry.flags2 == kPaddingRestKind ? -entry.notatedDuration : entry.notatedDuration);
        }
        return out;
    }
    // The region runs from the start of the first measure to the end of the last, on staves 1 to
    // bottomSlot. By default both staves are covered, so a test that wants staff 1 alone has to
    // pass 1.
    static EREGION Measures(int16_t first, int16_t last, int16_t bottomSlot = 2)
    {
        EREGION region;
        region.SetIUList(kScoreIUList);
        region.SetStart(1, first, 0);
        region.SetEnd(bottomSlot, last, kEndOfMeasure);
        return region;
    }

    int32_t document = 0;
    int32_t keptRecording = 0;
};

using Durations = std::vector<int32_t>;

TEST_F(ClipPadding, OnlyTheLayersWithMusicAndTheFirstAreFilled)
{
    // The last argument is the layer, counted from 0. Measure 1 gets music in layers 0 and 2 with
    // an empty layer 1 between them, and measure 2 only in layer 3, so filling has to judge the
    // layers one by one.
    StoreScoreLayer(1, 1, {{2048, {{0}}}}, 0);
    StoreScoreLayer(1, 1, {{1024, {{4}}}}, 2);
    StoreScoreLayer(1, 2, {{1024, {{2}}}}, 3);
    FillMeasuresWithRests(Measures(1, 2), true);
    EXPECT_EQ(Layer(1, 1, 0), Durations({2048, -2048}));
    EXPECT_TRUE(Layer(1, 1, 1).empty());
    // The filler comes after the music as one rest: 4096 - 1024 = 3072.
    EXPECT_EQ(Layer(1, 1, 2), Durations({1024, -3072}));
    EXPECT_TRUE(Layer(1, 1, 3).empty());
    EXPECT_EQ(Layer(1, 2, 0), Durations({-4096})) << "the first layer of a measure holding only a later one";
    EXPECT_TRUE(Layer(1, 2, 1).empty());
    EXPECT_TRUE(Layer(1, 2, 2).empty());
    EXPECT_EQ(Layer(1, 2, 3), Durations({1024, -3072}));
    // Nothing was stored on staff 2, so the fill has to create the first layer's frame itself and
    // cover the full 4096.
    EXPECT_EQ(Layer(2, 1, 0), Durations({-4096})) << "a staff measure without a holder";
    EXPECT_TRUE(Layer(2, 1, 1).empty());
}

TEST_F(ClipPadding, EveryLayerIsFilledWhenAskedTo)
{
    StoreScoreLayer(1, 1, {{2048, {{0}}}}, 1);
    // With false the test for music is dropped. Layers 0, 2 and 3 hold nothing and still get a
    // full-measure rest, while layer 1 only gets the 2048 it is short of.
    FillMeasuresWithRests(Measures(1, 1, 1), false);
    EXPECT_EQ(Layer(1, 1, 0), Durations({-4096}));
    EXPECT_EQ(Layer(1, 1, 1), Durations({2048, -2048}));
    EXPECT_EQ(Layer(1, 1, 2), Durations({-4096}));
    EXPECT_EQ(Layer(1, 1, 3), Durations({-4096}));
}

TEST_F(ClipPadding, TheFillersGoFromEveryLayerAndTheMusicStays)
{
    StoreScoreLayer(1, 1, {{2048, {{0}}}}, 0);
    StoreScoreLayer(1, 1, {{1024, {{4}}}}, 2);
    StoreScoreLayer(1, 2, {{1024, {{2}}}}, 3);
    FillMeasuresWithRests(Measures(1, 2), true);
    // The same region is used for filling and removing, so what is left afterwards must be what
    // was stored before the fill.
    RemovePaddingRests(Measures(1, 2), kPaddingRestKind);
    EXPECT_EQ(Layer(1, 1, 0), Durations({2048}));
    EXPECT_EQ(Layer(1, 1, 2), Durations({1024}));
    EXPECT_TRUE(Layer(1, 2, 0).empty()) << "a layer of fillers only loses its frame";
    EXPECT_EQ(Layer(1, 2, 3), Durations({1024}));
    // This frame existed only because of the fill, so removing its single rest takes the frame
    // away again.
    EXPECT_TRUE(Layer(2, 1, 0).empty());
}

TEST_F(ClipPadding, TheLastMeasureAScoreCanHaveIsFilledAndClearedLikeAnyOther)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    // The added measures have the same 4 x 1024 length as those of SetUp, so the sums stay the
    // same at the far end of the score.
    MSPEC grown = DefaultMeasureSpec();
    grown.record.beats = 4;
    grown.record.divBeat = 1024;
    ASSERT_TRUE(AppendMeasuresAsEditsTo(kLastMeasure, grown));
    StoreScoreLayer(1, kLastMeasure, {{1024, {{0}}}}, 0);
    // The region ends on 0x7FFF, the largest int16_t. A 16-bit counter stepped past it would not
    // reach 0x8000 as a positive number, so a loop waiting for a measure above the last could not
    // end that way.
    FillMeasuresWithRests(Measures(kLastMeasure - 1, kLastMeasure), true);
    EXPECT_EQ(Layer(1, kLastMeasure, 0), Durations({1024, -3072}));
    EXPECT_EQ(Layer(2, kLastMeasure, 0), Durations({-4096}));
    RemovePaddingRests(Measures(kLastMeasure - 1, kLastMeasure), kPaddingRestKind);
    EXPECT_EQ(Layer(1, kLastMeasure, 0), Durations({1024}));
    EXPECT_TRUE(Layer(2, kLastMeasure, 0).empty());
    // The last measure but one held no music, so its first layer was filled by the same call and
    // has to be empty again now.
    EXPECT_TRUE(Layer(1, kLastMeasure - 1, 0).empty());
}

TEST_F(ClipPadding, AHiddenHoldersLayersAreNeitherFilledBeyondTheFirstNorCleared)
{
    StoreScoreLayer(1, 1, {{2048, {{0}}}}, 0);
    StoreScoreLayer(1, 1, {{1024, {{4}}}}, 1);
    FillMeasuresWithRests(Measures(1, 1, 1), true);
    // The holder is hidden only after the fill, so that both layers have fillers which the removal
    // could take. Loading, changing and saving the holder leaves its other fields as the fill set
    // them.
    GFHOLD holder;
    ASSERT_TRUE(holder.Load(1, 1));
    holder.flag |= kFrameHolderHidden;
    ASSERT_TRUE(holder.Save(1, 1));
    RemovePaddingRests(Measures(1, 1, 1), kPaddingRestKind);
    EXPECT_EQ(Layer(1, 1, 0), Durations({2048, -2048})) << "a hidden holder's frames are not loaded";
    EXPECT_EQ(Layer(1, 1, 1), Durations({1024, -3072}));
}

// Fillers standing between the music, and after it, go together; the music
// keeps its entries, linked one to the next, and an undo brings the fillers
// back.
TEST_F(ClipPadding, FillersAmongTheMusicGoTogetherAndTheMusicKeepsItsEntries)
{
    // One entry to build: its length, whether it is a note or a rest, and the flags2 value that
    // tells a filler from a rest of the music.
    struct Piece {
        int16_t duration;
        bool note;
        uint16_t kind;
    };
    // Fillers stand at indexes 1, 3, 6, 8 and 9: between notes, before a rest of the music, after
    // a rest of another kind, and two in a row at the end. The lengths add up to 3968, within the
    // 4096 of the measure.
    const std::vector<Piece> pieces = {
        {512, true, 0},
        {512, false, kPaddingRestKind},
        {512, true, 0},
        {256, false, kPaddingRestKind},
        {256, false, 0},                                  // a rest of the music
        {128, false, uint16_t(kPaddingRestKind + 1)},     // a filler of another kind
        {512, false, kPaddingRestKind},
        {256, true, 0},
        {512, false, kPaddingRestKind},
        {512, false, kPaddingRestKind},
    };
    TGRAF built;
    for (const Piece& piece : pieces) {
        TENTRY entry;
        entry.notatedDuration = piece.duration;
        entry.actualDuration = piece.duration;
        entry.flags = kEntryValid | (piece.note ? kEntryIsNote : kEntryRestAtLayerPosition);
        entry.flags2 = piece.kind;
        // Only a note needs a pitch and a note count; the rests are told apart by their flags and
        // flags2.
        if (piece.note) {
            entry.SetNoteCount(1);
            entry.notes[0] = {ScorePitchWord({2}), kNoteInUse};
        }
        built.AppendEntryCopy(entry);
    }
    built.CalcElapsedAndDurations(0);
    SaveTGF(&built, 1, 1, 0, nullptr, 0, false, false, 0);

    // Entry numbers are noted before the removal, because equal durations alone could not show
    // whether the music kept its entries or was written anew.
    std::vector<int32_t> numbers;
    {
        TGRAF frame;
        ASSERT_TRUE(frame.LoadLayerEntries(1, 1, 0));
        for (int32_t i = 0; i < frame.GetEntryCount() && (frame.GetEntry(i)->flags & kEntryValid); ++i)
            numbers.push_back(frame.GetEntry(i)->entryNumber);
    }
    // This has to be an assertion that stops the test, since the numbers are used by index further
    // down.
    ASSERT_EQ(numbers.size(), pieces.size());
    const Durations before = Layer(1, 1, 0);
    // The rest at index 5 shows as 128, not -128, because its kind is one above the filler's.
    ASSERT_EQ(before, Durations({512, -512, 512, -256, 256, 128, -512, 256, -512, -512}));

    // Recording starts only now, so the undo further down takes back the removal and not the
    // storing of the layer.
    UndoRecordingState = kUndoRecordingOn;
    StartUndoEdit(kUndoPasteInsert, 1, 0, nullptr, 0, nullptr);
    RemovePaddingRests(Measures(1, 1, 1), kPaddingRestKind);
    EndUndoEdit(1, 0);

    // Indexes 0, 2, 4, 5 and 7 stay, which leaves 512, 512, 256, 128 and 256 in their old order.
    EXPECT_EQ(Layer(1, 1, 0), Durations({512, 512, 256, 128, 256}));
    std::vector<int32_t> kept;
    {
        TGRAF frame;
        ASSERT_TRUE(frame.LoadLayerEntries(1, 1, 0));
        for (int32_t i = 0; i < frame.GetEntryCount() && (frame.GetEntry(i)->flags & kEntryValid); ++i)
            kept.push_back(frame.GetEntry(i)->entryNumber);
    }
    EXPECT_EQ(kept, std::vector<int32_t>({numbers[0], numbers[2], numbers[4], numbers[5], numbers[7]}));
    // The entries form a doubly linked list ended by 0 on both sides. With fillers taken out from
    // between, index 2 must now point back to index 0, and index 7, no longer followed by fillers,
    // must end the list.
    for (size_t i = 0; i < kept.size(); ++i) {
        ENTRYREC record;
        ASSERT_TRUE(LoadEntry(kept[i], &record));
        EXPECT_EQ(record.prevEntry, i == 0 ? 0 : kept[i - 1]) << "entry " << kept[i];
        EXPECT_EQ(record.nextEntry, i + 1 == kept.size() ? 0 : kept[i + 1]) << "entry " << kept[i];
    }
    // Leaving the frame is not enough: the entry records of the fillers must be gone from the
    // document too.
    for (const size_t gone : {size_t(1), size_t(3), size_t(6), size_t(8), size_t(9)})
        EXPECT_FALSE(EntryExists(numbers[gone])) << "filler entry " << numbers[gone];

    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(Layer(1, 1, 0), before) << "the undo brings every filler back where it stood";
}


// A filler stored with the bits a load clears or sets again (accidentals to
// work out anew, a tuplet's scaling) is a filler all the same; a rest of the
// music, and a filler of another kind, stay where they are.
TEST_F(ClipPadding, AFillerMarkedForItsLoadGoesAndOtherRestsStay)
{
    // One bit is tried per measure: the first in measure 1, the second in measure 2.
    const uint16_t loadBits[] = {kEntryFlags2RecalcAccidentals, kEntryFlags2TupletScaled};
    for (int16_t measure = 1; measure <= 2; ++measure) {
        TGRAF built;
        const auto add = [&](int16_t duration, uint16_t flags2) {
            TENTRY entry;
            entry.notatedDuration = duration;
            entry.actualDuration = duration;
            entry.flags = kEntryValid | kEntryRestAtLayerPosition;
            entry.flags2 = flags2;
            built.AppendEntryCopy(entry);
        };
        // The three rests fill the measure, 1024 + 1024 + 2048 = 4096, and differ in kind. Only
        // the middle one is a filler to remove.
        add(1024, 0);
        add(1024, kPaddingRestKind);
        add(2048, uint16_t(kPaddingRestKind + 1));
        built.CalcElapsedAndDurations(0);
        // Set after the positions: working them out clears a tuplet's mark.
        built.GetEntry(1)->flags2 |= loadBits[measure - 1];
        SaveTGF(&built, 1, measure, 0, nullptr, 0, false, false, 0);
        TGRAF stored;
        ASSERT_TRUE(stored.LoadLayerEntries(1, uint16_t(measure), 0));
        ASSERT_EQ(stored.GetEntryCount(), 3);
        ENTRYREC record;
        // The record is read directly, not through the frame, because loading a frame changes
        // these bits. This shows that the stored filler really carries its extra bit when the
        // removal meets it.
        ASSERT_TRUE(LoadEntry(stored.GetEntry(1)->entryNumber, &record));
        ASSERT_EQ(record.flags2, uint16_t(kPaddingRestKind | loadBits[measure - 1])) << "measure " << measure;
    }
    // A measure whose only rests are of the music and of another kind.
    StoreScoreLayer(2, 1, {{1024, {{0}}}}, 0);
    const Durations untouched = Layer(2, 1, 0);
    // The region covers both staves, so the removal also passes over the layer on staff 2 that
    // must stay unchanged.
    RemovePaddingRests(Measures(1, 2), kPaddingRestKind);
    for (int16_t measure = 1; measure <= 2; ++measure) {
        TGRAF frame;
        ASSERT_TRUE(frame.LoadLayerEntries(1, uint16_t(measure), 0));
        // Of the three entries only the middle one goes. The lengths and kinds checked next show
        // that it was the right one.
        ASSERT_EQ(frame.GetEntryCount(), 2) << "measure " << measure;
        EXPECT_EQ(frame.GetEntry(0)->notatedDuration, 1024);
        EXPECT_EQ(frame.GetEntry(0)->flags2, 0);
        EXPECT_EQ(frame.GetEntry(1)->notatedDuration, 2048);
        EXPECT_EQ(frame.GetEntry(1)->flags2, uint16_t(kPaddingRestKind + 1));
    }
    EXPECT_EQ(Layer(2, 1, 0), untouched);
}

}  // namespace

}  // namespace clip_region_padding_test
