// Moving and copying the music of layers over a region.
#include <gtest/gtest.h>

#include <vector>

#include "../db/record_access_document.h"
#include "score_slots.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/layer_moves.h"
#include "velmar/entry/mirror_frames.h"
#include "velmar/entry/note_details.h"
#include "velmar/entry/stored_entries.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entry/dot_offset.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/gfhold.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/eregion.h"

namespace layer_moves_test {

namespace {

constexpr int16_t kTop = 1;
constexpr int16_t kBottom = 2;
constexpr int16_t kMeasures = 2;
// The two pitch words differ so that the pitch read back from a layer tells which stored music it
// now holds.
constexpr uint16_t kLow = 0x0010;
constexpr uint16_t kHigh = 0x0050;
// Layers as the user counts them, 1 to 4.
constexpr int16_t L1 = 0, L2 = 1, L3 = 2;

// Tests put music in with Store, act on it with Move and read it back in two ways: Pitches shows
// which notes a layer holds, Numbers shows whether they are the same entries or new ones. The
// second view is what tells a move from a copy.
class LayerMoves : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        MakeScoreSlots({kTop, kBottom});
        AppendCommonTimeMeasures(kMeasures);
    }

    // Two quarter notes of one pitch, the first with a dot offset of `dot`
    // when it is not 0.
    static void Store(int16_t staff, int16_t measure, int16_t layer, uint16_t pitch, int16_t dot = 0)
    {
        TGRAF frame;
        for (int i = 0; i < 2; ++i) {
            TENTRY entry;
            entry.notatedDuration = 1024;
            // The flag is set just on a first entry that has an offset, in step with the single
            // detail record written after the save.
            entry.flags = kEntryValid | kEntryIsNote | (i == 0 && dot != 0 ? kEntryHasDotOrTieAlters : 0u);
            entry.SetNoteCount(1);
            entry.notes[0] = {pitch, kNoteInUse | (1u << 16)};
            frame.AppendEntryCopy(entry);
        }
        frame.CalcElapsedAndDurations(0);
        // Saving has to come before the detail record: that record is keyed by the first entry's
        // number, which Numbers can read back only from a stored frame.
        SaveTGF(&frame, staff, measure, layer, nullptr, 0, false, false, 0);
        if (dot != 0) {
            // The leading 1 is the number the copy test hands to FindNoteDetail, and the offset
            // sits in the second word, which that test reads as record[1].
            const int16_t record[5] = {1, dot, 0, 0, 0};
            // A failed assertion here returns from Store alone; the calling test runs on.
            ASSERT_GE(CreateEntryDetailRecord(kDotOffsetTag, Numbers(staff, measure, layer)[0], record), 0);
        }
    }
    // The result of the load is not looked at. A layer with nothing stored gives a frame without
    // entries, which Pitches and Numbers turn into an empty list.
    static TGRAF Load(int16_t staff, int16_t measure, int16_t layer)
    {
        TGRAF frame;
        frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, true, nullptr, false, false, nullptr);
        return frame;
    }
    // The pitch words of a layer, one per entry.
    static std::vector<uint16_t> Pitches(int16_t staff, int16_t measure, int16_t layer)
    {
        TGRAF frame = Load(staff, measure, layer);
        std::vector<uint16_t> out;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            out.push_back(frame.GetEntry(i)->notes[0].pitchWord);
        return out;
    }
    static std::vector<int32_t> Numbers(int16_t staff, int16_t measure, int16_t layer)
    {
        TGRAF frame = Load(staff, measure, layer);
        std::vector<int32_t> out;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            out.push_back(frame.GetEntry(i)->entryNumber);
        return out;
    }
    // Both staves are covered. The region starts at time 0 of its first measure and ends at the
    // largest signed 32-bit value, so the last measure is taken to its end.
    static EREGION Region(int16_t firstMeasure = 1, int16_t lastMeasure = kMeasures)
    {
        return EREGION(kScoreIUList, kTop, firstMeasure, 0, kBottom, lastMeasure, 0x7FFFFFFF);
    }
    // With `check` set, a nonzero answer means that music would be overwritten; with `move` false
    // the music is copied. The swap {L1, L2}, {L2, L1} gives the map 1, 0, 2, 3 and the chosen
    // marks 1, 1, 0, 0.
    static uint8_t Move(const std::vector<std::pair<int16_t, int16_t>>& moves, bool check, bool move,
                        const EREGION& region = Region())
    {
        // The map starts as each layer onto itself with nothing chosen, so the pairs need to name
        // just the layers that go somewhere.
        int16_t map[kLayerCount] = {0, 1, 2, 3};
        uint8_t chosen[kLayerCount] = {};
        for (auto [from, to] : moves) {
            map[from] = to;
            chosen[from] = 1;
        }
        return MoveLayersInRegion(region, map, chosen, check, move);
    }
    static const std::vector<uint16_t> Two(uint16_t pitch) { return {pitch, pitch}; }
};

// A full destination is a conflict unless its own music leaves in the same call. In the swap both
// layers are full, yet each makes room for the other, so the answer is no.
TEST_F(LayerMoves, CheckAnswersWhetherAFrameWouldBeOverwritten)
{
    struct Case {
        const char* name;
        bool fullDestination;
        std::vector<std::pair<int16_t, int16_t>> moves;
        bool copy;
        bool expected;
    };
    const Case cases[] = {
        {"onto a full layer", true, {{L1, L2}}, false, true},
        {"onto an empty layer", false, {{L1, L2}}, false, false},
        {"swapping two full layers", true, {{L1, L2}, {L2, L1}}, false, false},
        {"copying onto a full layer", true, {{L1, L2}}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store(kTop, 1, L1, kLow);
        if (c.fullDestination)
            Store(kTop, 1, L2, kHigh);
        EXPECT_EQ(Move(c.moves, true, !c.copy) != 0, c.expected);
        // The check changes nothing.
        EXPECT_EQ(Pitches(kTop, 1, L1), Two(kLow));
        EXPECT_EQ(Pitches(kTop, 1, L2), c.fullDestination ? Two(kHigh) : std::vector<uint16_t>{});
        // The cases share one document. Without clearing, the second case would find the first
        // case's notes in layer 2 and its destination would not be empty.
        for (int16_t layer : {L1, L2})
            ClearLayerFrame(kTop, 1, layer);
    }
}

// Layer 2 of the top staff is empty in measure 1, so a check that stopped early would answer no.
// The one conflict is on the bottom staff in measure 2, and a region of measure 1 alone leaves it
// out.
TEST_F(LayerMoves, CheckFindsAConflictInTheLastStaffOfTheLastMeasure)
{
    Store(kTop, 1, L1, kLow);
    Store(kBottom, kMeasures, L1, kLow);
    Store(kBottom, kMeasures, L2, kHigh);
    EXPECT_TRUE(Move({{L1, L2}}, true, true));
    EXPECT_FALSE(Move({{L1, L2}}, true, true, Region(1, 1)));
}

TEST_F(LayerMoves, MovingOntoAFullLayerReplacesItsMusic)
{
    Store(kTop, 1, L1, kLow);
    Store(kTop, 1, L2, kHigh);
    // The numbers are taken before the move, because afterwards layer 1 is empty and the replaced
    // entries can no longer be reached through layer 2.
    const std::vector<int32_t> moved = Numbers(kTop, 1, L1);
    const std::vector<int32_t> replaced = Numbers(kTop, 1, L2);
    EXPECT_EQ(Move({{L1, L2}}, false, true), 0);
    EXPECT_EQ(Pitches(kTop, 1, L1), std::vector<uint16_t>{});
    EXPECT_EQ(Pitches(kTop, 1, L2), Two(kLow));
    // The entries themselves move; the replaced ones are gone.
    EXPECT_EQ(Numbers(kTop, 1, L2), moved);
    for (int32_t number : replaced)
        EXPECT_FALSE(EntryExists(number));
    // The holder keeps one frame number per layer, and 0 stands for no frame. The source slot must
    // be zeroed as well as the destination filled.
    GFHOLD holder;
    ASSERT_TRUE(holder.Load(kTop, 1));
    EXPECT_EQ(holder.frames[L1], 0);
    EXPECT_NE(holder.frames[L2], 0);
}

// Both layers are full, so moving one after the other without setting anything aside would lose
// one of them. Two measures are used so that the links between measures can be checked too.
TEST_F(LayerMoves, SwappingTwoLayersDisplacesNothing)
{
    for (int16_t measure = 1; measure <= kMeasures; ++measure) {
        Store(kTop, measure, L1, kLow);
        Store(kTop, measure, L2, kHigh);
    }
    const std::vector<int32_t> first = Numbers(kTop, 1, L1);
    const std::vector<int32_t> second = Numbers(kTop, 1, L2);
    Move({{L1, L2}, {L2, L1}}, false, true);
    for (int16_t measure = 1; measure <= kMeasures; ++measure) {
        EXPECT_EQ(Pitches(kTop, measure, L1), Two(kHigh)) << measure;
        EXPECT_EQ(Pitches(kTop, measure, L2), Two(kLow)) << measure;
    }
    EXPECT_EQ(Numbers(kTop, 1, L1), second);
    EXPECT_EQ(Numbers(kTop, 1, L2), first);
    // Each layer's chain runs from one measure into the next.
    const std::vector<int32_t> next = Numbers(kTop, 2, L1);
    // After the swap the entries in `second` are layer 1 of measure 1. The last of them must point
    // to the first entry of layer 1 in measure 2, not to the layer it came from.
    ENTRYREC stored;
    ASSERT_TRUE(LoadEntry(second.back(), &stored));
    EXPECT_EQ(stored.nextEntry, next.front());
}

TEST_F(LayerMoves, CopyingGivesNewEntriesWithTheSameMusicAndDetails)
{
    // Three stored frames of two entries each make the six records counted below.
    Store(kTop, 1, L1, kLow, 7);
    Store(kTop, 1, L3, kHigh);
    Store(kTop, 2, L1, kLow);
    const std::vector<int32_t> source = Numbers(kTop, 1, L1);
    const std::vector<int32_t> following = Numbers(kTop, 2, L1);
    EXPECT_EQ(GetDocumentList().CountEntryRecords(), 6);
    // The region stops at measure 1, so the music of measure 2 is not copied and serves as the
    // next link of the source's chain.
    EXPECT_EQ(Move({{L1, L3}}, false, false, Region(1, 1)), 0);
    // The source stays in its layer's chain into the next measure.
    ENTRYREC stored;
    ASSERT_TRUE(LoadEntry(source.back(), &stored));
    EXPECT_EQ(stored.nextEntry, following.front());
    EXPECT_EQ(Pitches(kTop, 1, L1), Two(kLow));
    EXPECT_EQ(Numbers(kTop, 1, L1), source);
    EXPECT_EQ(Pitches(kTop, 1, L3), Two(kLow));
    const std::vector<int32_t> copies = Numbers(kTop, 1, L3);
    ASSERT_EQ(copies.size(), 2u);
    for (size_t i = 0; i < copies.size(); ++i)
        EXPECT_NE(copies[i], source[i]);
    // The old music of layer 3 is gone: the sources and the copy remain.
    EXPECT_EQ(GetDocumentList().CountEntryRecords(), 6);
    int16_t record[5] = {};
    ASSERT_GE(FindNoteDetail(kDotOffsetTag, copies[0], 1, record, nullptr), 0);
    EXPECT_EQ(record[1], 7);
    // The source is asked as well as the copy: the dot offset has to be duplicated, not handed
    // over.
    ASSERT_GE(FindNoteDetail(kDotOffsetTag, source[0], 1, record, nullptr), 0);
    EXPECT_EQ(record[1], 7);
}

// With the mirror flag on the holder, the displaced frame number goes but its entries must
// survive. Without the flag, the same move onto a full layer deletes them.
TEST_F(LayerMoves, AMirroredFrameLeavesTheHolderButKeepsItsEntries)
{
    Store(kTop, 1, L1, kLow);
    Store(kTop, 1, L2, kHigh);
    const std::vector<int32_t> shown = Numbers(kTop, 1, L2);
    GFHOLD holder;
    ASSERT_TRUE(holder.Load(kTop, 1));
    const int16_t firstFrame = holder.frames[L1];
    holder.flag |= kFrameHolderMirrors;
    ASSERT_TRUE(holder.Save(kTop, 1));
    Move({{L1, L2}}, false, true);
    ASSERT_TRUE(holder.Load(kTop, 1));
    EXPECT_EQ(holder.frames[L1], 0);
    EXPECT_EQ(holder.frames[L2], firstFrame);
    for (int32_t number : shown)
        EXPECT_TRUE(EntryExists(number));
}

// The flag holds two layer numbers counted from 1, in its lowest two groups of four bits. Moving
// layer 1 to layer 2 turns 0x0011 into 0x0022. In 0x0051 the upper number is 5, past the four
// layers, so it stays and the result is 0x0052. A 0 names no layer and is left as it is.
TEST_F(LayerMoves, AMeasureExpressionFollowsMovedMusicButNotACopy)
{
    struct Case {
        const char* name;
        bool move;
        uint16_t flagBefore;
        uint16_t flagAfter;
    };
    const Case cases[] = {
        {"move, both layer fields", true, 0x0011, 0x0022},
        {"move, first field only", true, 0x0001, 0x0002},
        {"move, second field out of range", true, 0x0051, 0x0052},
        {"copy", false, 0x0011, 0x0011},
        {"no layer", true, 0x0000, 0x0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store(kTop, 1, L1, kLow);
        MEASEXPRASSIGN assign;
        assign.dynumber = 1;
        assign.staffAssign = kTop;
        assign.flag = c.flagBefore;
        // An incident of -1 appends, and Save returns the place taken: 0 here and 1 for the second
        // assignment.
        ASSERT_EQ(assign.Save(1, -1), 0);
        // The bottom staff lies inside the region but has no music, so its assignment must keep
        // its flag even when the top staff's changes.
        MEASEXPRASSIGN other = assign;
        other.staffAssign = kBottom;
        ASSERT_EQ(other.Save(1, -1), 1);
        Move({{L1, L2}}, false, c.move);
        ASSERT_TRUE(assign.Load(1, 0));
        EXPECT_EQ(assign.flag, c.flagAfter);
        ASSERT_TRUE(other.Load(1, 1));
        EXPECT_EQ(other.flag, c.flagBefore);
        // The later incident goes first, so that 0 still names the first assignment when its turn
        // comes.
        DeleteMeasExprAssign(1, 1);
        DeleteMeasExprAssign(1, 0);
        for (int16_t layer : {L1, L2})
            ClearLayerFrame(kTop, 1, layer);
    }
}

}  // namespace

}  // namespace layer_moves_test
