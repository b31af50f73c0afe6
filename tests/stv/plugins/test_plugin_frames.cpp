// Plug-ins write their frames back and reduce them through their own
// records; nothing they hand over crashes the host.
#include <gtest/gtest.h>

#include <vector>

#include "../../velmar/db/record_access_document.h"
#include "velmar/parts/measure_pickup.h"
#include "stv/plugins/plugin_frames.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/entry/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/layer_frame.h"
#include "velmar/records/loaded_percussion_map.h"
#include "win32/low_heap.h"
#include "support/packed_value.h"

namespace plugin_frames_test {

namespace {

constexpr int16_t kStaff = 1;
constexpr uint32_t kInUse = 0x80000000;
constexpr uint32_t kCurrentVersion = 0x0F000000;

struct Item {
    int16_t duration;
    bool note;
};

class PlugInFrames : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        SetPickupValue(0);
        MeasSpecData record;
        record.beats = 4;
        record.divBeat = 1024;
        ASSERT_NE(GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false), 0);
    }
    void TearDown() override
    {
        FreePlugInArray(tgf.pent);
        FreePlugInArray(tgf.ptp);
        RecordAccessDocument::TearDown();
    }
    // A frame of layer 0 of measure 1, entries back to back.
    void Fill(const std::vector<Item>& items, uint32_t extraFlags = 0)
    {
        tgf.inst = kStaff;
        tgf.meas = 1;
        tgf.layer = 0;
        tgf.numEntries = int16_t(items.size());
        tgf.pent = NewPlugInArray(int32_t(items.size()), sizeof(EXENTRY));
        ASSERT_NE(PackedValue(tgf.pent), 0u);
        auto* records = static_cast<EXENTRY*>(LowHeapPointer(tgf.pent));
        int32_t at = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            EXENTRY& r = records[i];
            r.dura = items[i].duration;
            r.elldur = at;
            r.actdur = items[i].duration;
            r.ef = kEntryValid | extraFlags | (items[i].note ? kEntryIsNote : 0);
            if (items[i].note) {
                r.numNotes = 1;
                r.notes[0].flag = kInUse;
            }
            at += items[i].duration;
        }
    }
    static std::vector<int32_t> StoredDurations()
    {
        TGRAF frame;
        std::vector<int32_t> out;
        if (!frame.LoadLayer(kStaff, 1, 0))
            return out;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            out.push_back(frame.GetEntry(i)->notatedDuration);
        return out;
    }

    TGF tgf;
};

}  // namespace

TEST_F(PlugInFrames, SavedFrameBecomesTheLayerAndTheRecordsStayAsTheyWere)
{
    Fill({{2048, true}, {2048, true}});
    EXPECT_EQ(SX_SaveTGF(&tgf, kCurrentVersion), 1);
    EXPECT_EQ(StoredDurations(), (std::vector<int32_t>{2048, 2048}));
    const auto* records = static_cast<const EXENTRY*>(LowHeapPointer(tgf.pent));
    EXPECT_EQ(records[0].entnum, 0) << "new entry numbers are not written back";
}

TEST_F(PlugInFrames, OldPlugInsLoseEntryFlag04000000OnSave)
{
    for (const uint32_t version : {0x0A000000u, kCurrentVersion}) {
        SCOPED_TRACE(version);
        FreePlugInArray(tgf.pent);
        Fill({{4096, true}}, 0x04000000);
        ASSERT_EQ(SX_SaveTGF(&tgf, version), 1);
        TGRAF frame;
        ASSERT_TRUE(frame.LoadLayer(kStaff, 1, 0));
        EXPECT_EQ((frame.GetEntry(0)->flags & 0x04000000) != 0, version >= kCurrentVersion);
    }
}

TEST_F(PlugInFrames, RecordsThatNameNoStaffMeasureLayerAreRefused)
{
    Fill({{4096, true}});
    EXPECT_EQ(SX_SaveTGF(nullptr, kCurrentVersion), 0);
    for (const int16_t layer : {int16_t(-1), int16_t(4)}) {
        tgf.layer = layer;
        EXPECT_EQ(SX_SaveTGF(&tgf, kCurrentVersion), 0);
    }
    EXPECT_TRUE(StoredDurations().empty());
    SX_ReduceEntries(nullptr, kCurrentVersion);
}

TEST_F(PlugInFrames, ACountBeyondTheArrayIsNotTrusted)
{
    Fill({{4096, true}});
    tgf.numEntries = 500;
    EXPECT_EQ(SX_SaveTGF(&tgf, kCurrentVersion), 1);
    EXPECT_EQ(StoredDurations(), (std::vector<int32_t>{4096}));
}

TEST_F(PlugInFrames, ReductionRebuildsTheRecordsWithoutTouchingTheDocument)
{
    // Plain rests only: the layer empties.
    Fill({{1024, false}, {1024, false}, {2048, false}});
    SX_ReduceEntries(&tgf, kCurrentVersion);
    EXPECT_EQ(tgf.numEntries, 0);
    EXPECT_EQ(PackedValue(tgf.pent), 0u);
    EXPECT_TRUE(StoredDurations().empty());

    // Notes stay notes, with their pitches.
    Fill({{1024, true}, {1024, true}, {2048, true}});
    SX_ReduceEntries(&tgf, kCurrentVersion);
    ASSERT_EQ(tgf.numEntries, 3);
    const auto* records = static_cast<const EXENTRY*>(LowHeapPointer(tgf.pent));
    EXPECT_EQ(records[2].dura, 2048);
    EXPECT_EQ(records[2].elldur, 2048);
    EXPECT_EQ(records[0].numNotes, 1);
    EXPECT_EQ(records[0].notes[0].tcd, 0);
    EXPECT_TRUE(StoredDurations().empty());
}

TEST_F(PlugInFrames, SavingLeavesTheCallersPercussionModeAsItWas)
{
    for (const bool mode : {true, false}) {
        SCOPED_TRACE(mode);
        FreePlugInArray(tgf.pent);
        Fill({{4096, true}});
        SetPercussionStaffMode(mode);
        ASSERT_EQ(SX_SaveTGF(&tgf, kCurrentVersion), 1);
        EXPECT_EQ(IsPercussionStaffMode(), mode);
    }
    SetPercussionStaffMode(false);
}

}  // namespace plugin_frames_test
