// Ties that cross the edges of a region are cut on both sides before its
// music changes; notes are matched across an edge by pitch.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "../db/record_access_document.h"
#include "score_slots.h"
#include "velmar/db/record_access.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/region_edge_ties.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/eregion.h"
#include "velmar/records/measure_position.h"
#include "win32/winuser.h"

namespace region_edge_ties_test {

namespace {

constexpr int16_t kStaff = 1;
constexpr uint32_t kStart = kNoteTieStart;
constexpr uint32_t kEnd = kNoteTieEnd;

// One entry: its duration and its notes as (pitch word, tie marks); a rest
// without notes.
struct Spec {
    int16_t duration;
    std::vector<std::pair<uint16_t, uint32_t>> notes;
};

class RegionEdgeTies : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        MakeScoreSlots({kStaff});
        AppendCommonTimeMeasures(5);
    }
    void TearDown() override
    {
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        RecordAccessDocument::TearDown();
    }

    static void Store(int16_t measure, const std::vector<Spec>& specs)
    {
        TGRAF frame;
        for (const Spec& s : specs) {
            TENTRY entry;
            entry.notatedDuration = s.duration;
            entry.flags = kEntryValid;
            if (!s.notes.empty()) {
                entry.flags |= kEntryIsNote;
                entry.SetNoteCount(int16_t(s.notes.size()));
                for (size_t n = 0; n < s.notes.size(); ++n)
                    entry.notes[n] = {s.notes[n].first, kNoteInUse | s.notes[n].second};
            }
            frame.AppendEntryCopy(entry);
        }
        frame.CalcElapsedAndDurations(0);
        // Saved without tie handling: the marks stay as written.
        SaveTGF(&frame, kStaff, measure, 0, nullptr, 0, false, false, 0);
    }
    // The tie marks of a note of an entry, as stored.
    static uint32_t Marks(int16_t measure, int32_t index, int16_t note)
    {
        TGRAF frame;
        frame.LoadLayerFrame(kStaff, uint16_t(measure), 0, true, nullptr, false, false, nullptr);
        const TENTRY* entry = frame.GetEntry(index);
        return entry ? entry->notes[note].noteWord & (kStart | kEnd) : 0xFFFFFFFFu;
    }
};

}  // namespace

TEST_F(RegionEdgeTies, TiesIntoAndOutOfAWholeMeasureAreCutOnBothSidesByPitch)
{
    // Measure 2's last chord ties into measure 3 on two pitches; a third
    // pitch ties on to nothing in the region and keeps its mark.
    Store(2, {{2048, {{0x10, 0}}}, {2048, {{0x10, kStart}, {0x20, kStart}, {0x30, kStart}}}});
    Store(3, {{2048, {{0x10, kEnd | kStart}, {0x20, kEnd}}}, {2048, {{0x10, kEnd | kStart}}}});
    Store(4, {{4096, {{0x10, kEnd}}}});

    DetachTiesAtRegionEdges(EREGION(kScoreIUList, kStaff, 3, 0, kStaff, 3, kEndOfMeasure));

    struct Case {
        const char* name;
        int16_t measure;
        int32_t entry;
        int16_t note;
        uint32_t marks;
    };
    const Case cases[] = {
        {"before the region, matched pitch", 2, 1, 0, 0},
        {"before the region, second matched pitch", 2, 1, 1, 0},
        {"before the region, a pitch the region does not hold", 2, 1, 2, kStart},
        {"the region's first entry loses its tie ends only", 3, 0, 0, kStart},
        {"the region's first entry, second note", 3, 0, 1, 0},
        {"inside the region nothing else changes", 3, 1, 0, kEnd},
        {"after the region", 4, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Marks(c.measure, c.entry, c.note), c.marks);
    }
}

TEST_F(RegionEdgeTies, ARegionStartingAtARestCutsNothingAtItsStart)
{
    Store(2, {{4096, {{0x10, kStart}}}});
    Store(3, {{2048, {{0x10, kEnd}}}, {1024, {}}, {1024, {{0x18, kStart}}}});
    Store(4, {{4096, {{0x18, kEnd}}}});

    // From beat 3 (a rest) to the end of measure 3.
    DetachTiesAtRegionEdges(EREGION(kScoreIUList, kStaff, 3, 2048, kStaff, 3, kEndOfMeasure));
    EXPECT_EQ(Marks(2, 0, 0), kStart) << "no note at the region's start: the tie before it stays";
    EXPECT_EQ(Marks(3, 0, 0), kEnd);
    EXPECT_EQ(Marks(3, 2, 0), 0u) << "the end edge is the measure's last entry";
    EXPECT_EQ(Marks(4, 0, 0), 0u);
}

TEST_F(RegionEdgeTies, AnEndInsideAMeasureIsTheNoteThatEndsThere)
{
    Store(3, {{2048, {{0x10, kStart}}}, {2048, {{0x10, kEnd}}}});
    // The region is the first half note: its last VDU is 2047.
    DetachTiesAtRegionEdges(EREGION(kScoreIUList, kStaff, 3, 0, kStaff, 3, 2047));
    EXPECT_EQ(Marks(3, 0, 0), 0u);
    EXPECT_EQ(Marks(3, 1, 0), 0u);

    // A region with no staff slot does nothing.
    Store(3, {{2048, {{0x10, kStart}}}, {2048, {{0x10, kEnd}}}});
    DetachTiesAtRegionEdges(EREGION());
    EXPECT_EQ(Marks(3, 0, 0), kStart);
}

}  // namespace region_edge_ties_test
