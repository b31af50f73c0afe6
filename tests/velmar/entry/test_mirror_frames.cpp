// Staff measures that mirror another's music, and turning them back into
// measures that own their copies.
#include <gtest/gtest.h>

#include <vector>

#include "measures_document.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/mirror_frames.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entry/dot_offset.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/eregion.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/text/lyric_smart_shapes.h"

namespace mirror_frames_test {

namespace {

// Each staff number is also its slot number in the score's instrument list, because SetUp saves
// the slots in this order. Mirror and the regions below address staves by slot, so destination
// slot 2 is staff kDest.
constexpr int16_t kSource = 1;
constexpr int16_t kDest = 2;

class MirrorFrames : public MeasuresDocument {
protected:
    void SetUp() override
    {
        MeasuresDocument::SetUp();
        // Another suite may leave a pickup behind; these measures have none.
        SetPickupValue(0);
        AppendMeasure();
        for (int16_t staff : {kSource, kDest}) {
            INSTUSED slot;
            slot.inst = staff;
            ASSERT_TRUE(slot.Save(kScoreIUList, -1, false));
        }
    }
    // Saves quarter notes at the pitch words given as layer 0 of the staff.
    static void SaveMusic(int16_t staff, const std::vector<uint16_t>& pitches)
    {
        // Builds one-note entries, so {0x10, 0x20} becomes two quarters of 1024 each in measure 1.
        TGRAF frame;
        for (uint16_t pitch : pitches) {
            TENTRY entry;
            entry.notatedDuration = 1024;
            entry.flags = kEntryValid | kEntryIsNote;
            entry.SetNoteCount(1);
            entry.notes[0] = {pitch, kNoteInUse};
            frame.AppendEntryCopy(entry);
        }
        // The entries carry only a notated duration up to here. Their positions and real durations
        // have to be worked out before the frame is saved.
        frame.CalcElapsedAndDurations(0);
        SaveTGF(&frame, staff, 1, 0, nullptr, 0, false, false, 0);
    }
    // Reads only the first note of each entry, which is enough for the one-note entries of
    // SaveMusic.
    static std::vector<uint16_t> Pitches(TGRAF& frame)
    {
        std::vector<uint16_t> pitches;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            pitches.push_back(frame.GetEntry(i)->notes[0].pitchWord);
        return pitches;
    }
    // Mirrors the whole of measure 1 from slot 1 into measure 1 of slot 2, with every option byte
    // zero. It returns nothing, so the tests read the outcome from the destination's frame holder.
    static void Mirror()
    {
        EREGION region;
        region.SetIUList(kScoreIUList);
        region.SetStart(1, 1, 0);
        region.SetEnd(1, 1, kEndOfMeasure);
        STVMUSICPOINT destination;
        destination.iuList = kScoreIUList;
        destination.slot = 2;
        destination.measure = 1;
        const uint8_t options[kMirrorOptionsBytes] = {};
        CreateMirrorFrames(region, destination, options, 0);
    }
};

TEST_F(MirrorFrames, MirrorIsMadeOnlyWhereTheDestinationOwnsNoMusic)
{
    struct Case {
        const char* name;
        std::vector<uint16_t> destMusic;
        bool mirrored;
    };
    const Case cases[] = {
        {"empty destination", {}, true},
        {"destination with its own music", {0x30}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh document, or music from the case before would still sit on the
        // staves. This TearDown pairs with the SetUp already run, and the framework's closing
        // TearDown pairs with the last SetUp of the loop.
        TearDown();
        SetUp();
        SaveMusic(kSource, {0x10, 0x20});
        if (!c.destMusic.empty())
            SaveMusic(kDest, c.destMusic);
        GFHOLD before;
        const bool hadHolder = before.Load(kDest, 1);
        Mirror();
        GFHOLD after;
        const bool hasHolder = after.Load(kDest, 1);
        // The && makes the masked flag a bool, so it compares with the expected value whichever
        // bit the mask holds. A destination without a holder counts as not mirrored.
        EXPECT_EQ(hasHolder && (after.flag & kFrameHolderMirrors), c.mirrored);
        if (!c.mirrored) {
            // Without a holder beforehand, the comparison below would only match two records that
            // were never loaded.
            ASSERT_TRUE(hadHolder);
            EXPECT_TRUE(after.IsEqual(before));
            continue;
        }
        TGRAF shown;
        ASSERT_TRUE(shown.LoadLayer(kDest, 1, 0));
        TGRAF source;
        ASSERT_TRUE(source.LoadLayer(kSource, 1, 0));
        EXPECT_EQ(Pitches(shown), Pitches(source));
        // Equal pitches would also hold for a copy. The same entry number shows that both staves
        // use the same entries.
        EXPECT_EQ(shown.GetEntry(0)->entryNumber, source.GetEntry(0)->entryNumber);
    }
}

TEST_F(MirrorFrames, CopySharedFramesGivesTheMeasureItsOwnEntriesAndDetails)
{
    SaveMusic(kSource, {0x10, 0x20});
    TGRAF source;
    ASSERT_TRUE(source.LoadLayer(kSource, 1, 0));
    const int32_t firstSource = source.GetEntry(0)->entryNumber;
    // The first word is the note id and the second the horizontal offset, read back below as note
    // 1 and 12.
    const int16_t dot[5] = {1, 12, 0, 0, 0};
    ASSERT_GE(CreateEntryDetailRecord(kDotOffsetTag, firstSource, dot), 0);
    ENTRYREC stored;
    ASSERT_TRUE(LoadEntry(firstSource, &stored));
    stored.flags |= 0x1000;
    // The changed flags must be in the stored entry before the measure is mirrored and copied,
    // since the copy is made from stored entries.
    ASSERT_TRUE(SaveEntry(&stored));
    Mirror();

    EREGION region;
    region.SetIUList(kScoreIUList);
    region.SetStart(1, 1, 0);
    // The region spans both slots, so it also takes in the source measure, which owns its music
    // and must come through unchanged.
    region.SetEnd(2, 1, kEndOfMeasure);
    region.CopySharedFrames();

    GFHOLD holder;
    ASSERT_TRUE(holder.Load(kDest, 1));
    EXPECT_FALSE(holder.flag & kFrameHolderMirrors);
    TGRAF own;
    ASSERT_TRUE(own.LoadLayer(kDest, 1, 0));
    EXPECT_EQ(Pitches(own), (std::vector<uint16_t>{0x10, 0x20}));
    EXPECT_NE(own.GetEntry(0)->entryNumber, firstSource);
    DOTOFFSET copied;
    // The dot record must be found under the new entry number, which shows that details were
    // duplicated along with the entry.
    EXPECT_GE(copied.FindForNote(own.GetEntry(0)->entryNumber, 1), 0);
    EXPECT_EQ(copied.horizPos, 12);
    // The source keeps its own entries.
    TGRAF still;
    ASSERT_TRUE(still.LoadLayer(kSource, 1, 0));
    EXPECT_EQ(still.GetEntry(0)->entryNumber, firstSource);
}

TEST_F(MirrorFrames, CopyingSharedFramesRefreshesTheLyricShapes)
{
    SaveMusic(kSource, {0x10});
    Mirror();
    // A hyphen left over in a document without lyrics goes with the refresh.
    SMARTSHAPE hyphen;
    hyphen.shapeType = kLyricHyphenShapeType;
    hyphen.flag = 0x8000 | kSmartShapeNotMeasureAttached;
    // Stored as number 1, the number the final Load asks for.
    ASSERT_TRUE(hyphen.Save(1, 0, 0));
    MarkLyricShapesDirty();
    SetLyricShapesOption(true);
    EREGION region;
    region.SetIUList(kScoreIUList);
    // Only the destination slot is in the region this time. The refresh has to come from copying
    // the mirrored measure.
    region.SetStart(2, 1, 0);
    region.SetEnd(2, 1, kEndOfMeasure);
    region.CopySharedFrames();
    SMARTSHAPE left;
    EXPECT_FALSE(left.Load(1));
}

}  // namespace

}  // namespace mirror_frames_test
