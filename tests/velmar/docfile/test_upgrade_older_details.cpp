// Tie, beam and note alterations, entry flags and frame holders of older
// documents reach the current layout; frames that several holders shared
// get copies of their own.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/entry_detail_pairs.h"
#include "velmar/entry/note_alter.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/gfhold_pre2k4v14.h"
#include "velmar/layout/gfhold_pre98b5.h"
#include "velmar/records/frame_record.h"
#include "document_fixture.h"
#include "support/packed_value.h"

namespace upgrade_older_details_test {

constexpr int32_t kDetailsEntry = 0x00010005;
constexpr uint16_t kDetailsHigh = 1;
constexpr uint16_t kDetailsLow = 5;

class UpgradeOlderDetails : public document_fixture::UnrecordedDocumentTest {
protected:
    static void StoreHolder(uint16_t staff, uint16_t measure, int16_t frame, uint16_t flag = 0, int16_t layer = 0)
    {
        GFHOLD_pre2K4v14 holder;
        holder.frames[layer] = frame;
        holder.flag = flag;
        ASSERT_TRUE(holder.Save(staff, measure));
    }
    static GFHOLD_pre2K4v14 Holder(uint16_t staff, uint16_t measure)
    {
        GFHOLD_pre2K4v14 holder;
        holder.Load(staff, measure);
        return holder;
    }
    static void Words5(uint16_t tag, int16_t incident, int16_t out[5])
    {
        ASSERT_TRUE(LoadDetailRecord(tag, kDetailsHigh, kDetailsLow, incident, out, nullptr)) << tag << " " << incident;
    }
};

TEST_F(UpgradeOlderDetails, TieAlterationsGrowToThreeIncidents)
{
    const int16_t withCompanion[5] = {3, 10, 20, 30, 40};
    const int16_t alone[5] = {4, 11, 21, 31, 41};
    CreateDetailRecord(1071, kDetailsHigh, kDetailsLow, withCompanion);
    CreateDetailRecord(1071, kDetailsHigh, kDetailsLow, alone);
    const int16_t companion[5] = {3, 77, 0, 0, 0};
    CreateDetailRecord(1090, kDetailsHigh, kDetailsLow, companion);

    UpgradeTieAlterations();

    EXPECT_EQ(CountDetailIncidents(1071, kDetailsHigh, kDetailsLow), 6);
    const int16_t expected[6][5] = {
        {3, 10, 20, 0, 40}, {0, 77, 77, 0, 0}, {0, 30, 0, 30, 0},
        {4, 11, 21, 0, 41}, {0, 0, 0, 0, 0},   {0, 31, 0, 31, 0},
    };
    for (int16_t i = 0; i < 6; ++i) {
        int16_t w[5] = {};
        Words5(1071, i, w);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(w[k], expected[i][k]) << i << ":" << k;
    }
    EXPECT_EQ(CountDetailIncidents(1090, kDetailsHigh, kDetailsLow), 0);
    EXPECT_EQ(CountDetailIncidents(1002, kDetailsHigh, kDetailsLow), 0);
}

TEST_F(UpgradeOlderDetails, BeamAlterationsBecomePairsAndWidthsScale)
{
    const int16_t old[5] = {1, 2, 3, 4, 5};
    CreateDetailRecord(1025, kDetailsHigh, kDetailsLow, old);
    CreateDetailRecord(1026, kDetailsHigh, kDetailsLow, old);

    UpgradeBeamAlterations();

    DetailRecord20 pair;
    ASSERT_TRUE(LoadEntryDetailPair(&pair, 1025, kDetailsEntry, 0));
    const int16_t expected[10] = {1, 2, 3, 4, 5, 0, -1, 0, 0, 0};
    for (int w = 0; w < 10; ++w)
        EXPECT_EQ(pair.words[w], expected[w]) << w;
    EXPECT_EQ(CountDetailIncidents(1026, kDetailsHigh, kDetailsLow), 2);

    // A default width (-1) is not scaled; a set one is.
    pair.words[6] = 3;
    SaveEntryDetailPair(pair, 1026, kDetailsEntry, 0);
    ScaleBeamAlterationWidths();
    ASSERT_TRUE(LoadEntryDetailPair(&pair, 1026, kDetailsEntry, 0));
    EXPECT_EQ(pair.words[6], 192);
    ASSERT_TRUE(LoadEntryDetailPair(&pair, 1025, kDetailsEntry, 0));
    EXPECT_EQ(pair.words[6], -1);
}

TEST_F(UpgradeOlderDetails, OldNoteAlterationSplitsIntoNoteAndAccidental)
{
    const int16_t sizeOnly[5] = {2, 0, 12, 0, 0};       // size 0 reads as 100
    const int16_t accidentalOnly[5] = {3, 0, 0, 7, 0};  // only the accidental differs
    const int16_t nothing[5] = {4, 100, 0, 0, 0};
    CreateDetailRecord(1074, kDetailsHigh, kDetailsLow, sizeOnly);
    CreateDetailRecord(1074, kDetailsHigh, kDetailsLow, accidentalOnly);
    CreateDetailRecord(1074, kDetailsHigh, kDetailsLow, nothing);

    SplitNoteAlterations();

    NOTEALTER note(kDetailsEntry, 2);
    EXPECT_EQ(note.resizePercent, 100);
    EXPECT_EQ(note.horizPos, 12);
    EXPECT_TRUE(NoteHasNoteAlter(kDetailsEntry, 2));
    EXPECT_FALSE(NoteHasNoteAlter(kDetailsEntry, 3));
    EXPECT_FALSE(NoteHasNoteAlter(kDetailsEntry, 4));
    EXPECT_FALSE(NoteHasAcciAlter(kDetailsEntry, 2));
    ASSERT_TRUE(NoteHasAcciAlter(kDetailsEntry, 3));
    ACCIALTER accidental(kDetailsEntry, 3);
    EXPECT_EQ(accidental.horizPos, 7);
    EXPECT_EQ(CountDetailIncidents(1074, kDetailsHigh, kDetailsLow), 0);
}

TEST_F(UpgradeOlderDetails, EntryFlagBit15MovesIntoTheSecondFlagWord)
{
    ENTRYREC entry;
    entry.flags = 0x8000;
    entry.flags2 = 0x0800;
    entry.noteCount = 2;
    entry.notes[0].noteWord = 0x00600001;
    entry.notes[1].noteWord = 0x00200002;
    const int32_t number = StoreEntry(0, &entry);
    ASSERT_NE(number, 0);
    ENTRYREC untouched;
    untouched.flags2 = 0x0400;
    const int32_t second = StoreEntry(0, &untouched);

    UpgradeEntryFlags(false);

    ENTRYREC after;
    ASSERT_TRUE(LoadEntry(number, &after));
    EXPECT_EQ(after.flags2, 0x0400);
    EXPECT_EQ(PackedValue(after.notes[0].noteWord), 0x00000001u);
    EXPECT_EQ(after.notes[1].noteWord, 0x00000002u);
    ASSERT_TRUE(LoadEntry(second, &after));
    EXPECT_EQ(after.flags2, 0);
}

TEST_F(UpgradeOlderDetails, OldestHoldersTakeTheIntermediateLayout)
{
    GFHOLD_pre98b5 old;
    old.frames[0] = 4;
    old.clef = 2;
    old.furtherLayers = 1;
    old.layerRecordId = 9;
    ASSERT_TRUE(old.Save(1, 3));
    const int16_t layer2[5] = {6, 0, 0, 0, 0};
    CreateDetailRecord(1076, 9, 1, layer2);

    UpgradeFrameHolders98();

    const GFHOLD_pre2K4v14 holder = Holder(1, 3);
    EXPECT_EQ(holder.frames[0], 4);
    EXPECT_EQ(holder.frames[1], 6);
    EXPECT_EQ(holder.clef, 2);
    EXPECT_FALSE(DetailRecordExists(1076, 9, 1, 0));
}

TEST_F(UpgradeOlderDetails, ThreeHoldersSharingAFrameGetCopies)
{
    const int16_t frameWords[6] = {11, 12, 0, 0, 0, 0};
    SaveOtherRecord(kFrameRecordTag, 7, 0, frameWords);
    SaveOtherRecord(kFrameRecordTag, 7, 1, frameWords);
    StoreHolder(1, 1, 7);
    StoreHolder(1, 2, 7);
    StoreHolder(2, 1, 7);

    UnshareFrames();

    std::set<int16_t> frames;
    for (auto [staff, measure] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{2, 1}})
        frames.insert(Holder(uint16_t(staff), uint16_t(measure)).frames[0]);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(Holder(1, 1).frames[0], 7);
    for (int16_t frame : frames) {
        EXPECT_EQ(CountOtherIncidents(kFrameRecordTag, uint16_t(frame)), 2) << frame;
        int16_t w[6] = {};
        ASSERT_TRUE(LoadOtherRecord(kFrameRecordTag, uint16_t(frame), 1, w, nullptr));
        EXPECT_EQ(w[1], 12);
        EXPECT_EQ(Holder(1, 1).flag & 0x40, 0);
    }
}

TEST_F(UpgradeOlderDetails, SharedFrameWithOptionsLeavesOnePlainHolder)
{
    const int16_t frameWords[6] = {1, 0, 0, 0, 0, 0};
    SaveOtherRecord(kFrameRecordTag, 3, 0, frameWords);
    const int16_t options[6] = {5, 5, 5, 0, 0, 0};
    SaveOtherRecord(145, 3, 0, options);
    StoreHolder(1, 1, 3);
    StoreHolder(1, 2, 3);

    UnshareFrames();

    const GFHOLD_pre2K4v14 first = Holder(1, 1);
    const GFHOLD_pre2K4v14 second = Holder(1, 2);
    EXPECT_EQ(first.frames[0], 3);
    EXPECT_NE(second.frames[0], 3);
    // Every copy held options: the first holder gives its frame's up.
    EXPECT_EQ(first.flag & 0x40, 0);
    EXPECT_FALSE(OtherRecordExists(145, 3, 0));
    EXPECT_EQ(second.flag & 0x40, 0x40);
    EXPECT_TRUE(OtherRecordExists(145, uint16_t(second.frames[0]), 0));
}

}  // namespace upgrade_older_details_test
