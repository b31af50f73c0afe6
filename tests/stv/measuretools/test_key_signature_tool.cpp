// The key signature tool: the quick key commands over the range to the next
// key change or over the selection, a staff's own key for one selected staff
// that carries independent keys, the handles of the shown cells, and the
// dialog for the whole piece each time the tool is chosen.
#include <gtest/gtest.h>

#include <vector>

#include "measure_tool_document.h"
#include "stv/measuretools/key_signature_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/indep_sig_init.h"
#include "support/measure_growth.h"

namespace key_signature_tool_test {

namespace {

using measure_tool_document::MeasureToolDocument;
using measure_tool_document::ToolCell;

std::vector<KeyEditRequest>& Asked()
{
    static std::vector<KeyEditRequest> asked;
    return asked;
}

bool Cancelling(KeyEditRequest& request)
{
    Asked().push_back(request);
    return false;
}

// Confirms the dialog as it was offered.
bool ConfirmingUntouched(KeyEditRequest& request)
{
    Asked().push_back(request);
    return true;
}

bool ConfirmingTwoSharps(KeyEditRequest& request)
{
    Asked().push_back(request);
    request.key = 2;
    return true;
}

KeySignatureTool& Tool()
{
    return *KeySignatureTool::Instance();
}

class KeyTool : public MeasureToolDocument {
protected:
    void SetUp() override
    {
        MeasureToolDocument::SetUp();
        for (int i = 0; i < 19; ++i) {
            MeasSpecData record;
            record.beats = 4;
            record.divBeat = 1024;
            record.measpace = 300;
            ASSERT_NE(GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false), 0);
        }
        ASSERT_EQ(GetMeasSpecCount(), 25);
        // The key changes at measure 20.
        for (int16_t m = 20; m <= 25; ++m)
            SetKey(m, 5);
        Asked().clear();
        SetKeyDialogRunner(&Cancelling);
        keptServices = GetToolManagerServices();
    }
    void TearDown() override
    {
        SetKeyDialogRunner(nullptr);
        Asked().clear();
        SetToolManagerServices(keptServices);
        MeasureToolDocument::TearDown();
    }
    static void SetKey(int16_t measure, int16_t key)
    {
        MSPEC spec = Spec(measure);
        spec.record.key = key;
        ASSERT_TRUE(spec.Save());
    }
    static int16_t Key(int16_t measure) { return Spec(measure).record.key; }

    ToolManagerServices keptServices;
};

}  // namespace

TEST_F(KeyTool, TheQuickCommandsNameTheirKeyWords)
{
    EXPECT_EQ(KeyWordForCommand(35422), 0);
    EXPECT_EQ(KeyWordForCommand(35424), 2);
    EXPECT_EQ(KeyWordForCommand(35427), 255);
    EXPECT_EQ(KeyWordForCommand(35431), 256);
    EXPECT_EQ(KeyWordForCommand(35435), 260);
    EXPECT_EQ(KeyWordForCommand(35436), 511);
    EXPECT_EQ(KeyWordForCommand(35439), 508);
    EXPECT_EQ(KeyWordForCommand(35421), -1);
    EXPECT_EQ(KeyWordForCommand(35440), -1);
}

TEST_F(KeyTool, TwoSharpsWithoutASelectionRunToTheNextKeyChange)
{
    EXPECT_TRUE(Tool().DoKeyCommand(35424, ToolCell(1, 10)));
    EXPECT_EQ(Key(9), 0);
    for (int16_t m = 10; m <= 19; ++m)
        EXPECT_EQ(Key(m), 2) << m;
    EXPECT_EQ(Key(20), 5) << "the next change stays";
}

TEST_F(KeyTool, TwoSharpsOverASelectionChangeOnlyItsMeasures)
{
    SelectMeasures(5, 8);
    EXPECT_TRUE(Tool().DoKeyCommand(35424, ToolCell(1, 10)));
    EXPECT_EQ(Key(4), 0);
    for (int16_t m = 5; m <= 8; ++m)
        EXPECT_EQ(Key(m), 2) << m;
    EXPECT_EQ(Key(9), 0);
    EXPECT_EQ(Key(10), 0);
}

TEST_F(KeyTool, KeyCommandsReachingTheLastMeasureAScoreCanHaveEnd)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    ASSERT_TRUE(GrowMeasuresTo(kLastMeasure, CommonTimeMeasureRecord(300)));
    // Without a selection: from the clicked measure to the end of the score.
    EXPECT_TRUE(Tool().DoKeyCommand(35424, ToolCell(1, kLastMeasure - 2)));
    EXPECT_EQ(Key(kLastMeasure - 3), 0);
    EXPECT_EQ(Key(kLastMeasure - 2), 2);
    EXPECT_EQ(Key(kLastMeasure), 2);
    // The last measure alone.
    EXPECT_TRUE(Tool().DoKeyCommand(35422, ToolCell(1, kLastMeasure)));
    EXPECT_EQ(Key(kLastMeasure - 1), 2);
    EXPECT_EQ(Key(kLastMeasure), 0);
    // A selection ending there.
    SelectMeasures(kLastMeasure - 1, kLastMeasure);
    EXPECT_TRUE(Tool().DoKeyCommand(35427, ToolCell(1, 10)));
    EXPECT_EQ(Key(kLastMeasure - 2), 2);
    EXPECT_EQ(Key(kLastMeasure - 1), 255);
    EXPECT_EQ(Key(kLastMeasure), 255);
}

TEST_F(KeyTool, OneSelectedStaffWithItsOwnKeysGetsTheFlatItselfAndTwoStavesTheMeasures)
{
    StaffRecord staff;
    staff.Load(1);  // a staff without a record starts from the defaults
    staff.flagsB = uint16_t(staff.flagsB | kStaffIndependentKey);
    ASSERT_TRUE(staff.Save(1));
    SelectMeasures(3, 4, 1, 1);
    EXPECT_TRUE(Tool().DoKeyCommand(35427, ToolCell(1, 3)));
    IndepSigRec own;
    ASSERT_TRUE(own.Load(1, 3));
    EXPECT_EQ(own.key, 255);
    EXPECT_EQ(Key(3), 0) << "the measure's own key stays";

    SelectMeasures(3, 4, 1, 2);
    EXPECT_TRUE(Tool().DoKeyCommand(35427, ToolCell(1, 3)));
    EXPECT_EQ(Key(3), 255);
    EXPECT_EQ(Key(4), 255);
}

TEST_F(KeyTool, AnotherCommandIsNotAKeyCommand)
{
    EXPECT_FALSE(Tool().DoKeyCommand(15066, ToolCell(1, 3)));
    EXPECT_EQ(Key(3), 0);
}

TEST_F(KeyTool, EveryShownMeasureGetsOneKeyHandleAndAStaffWithItsOwnKeyOneMore)
{
    trackers.AddTracker(ToolCell(1, 1));
    trackers.AddTracker(ToolCell(2, 1));
    trackers.AddTracker(ToolCell(1, 2));
    trackers.AddTracker(ToolCell(2, 2));
    EXPECT_TRUE(Tool().RebuildKeyHandles(false));
    EXPECT_EQ(GetSelectionCount(kMeasureKeyHandle, false), 2);
    EXPECT_EQ(GetSelectionCount(kIndependentKeyHandle, false), 0);

    StaffRecord staff;
    staff.Load(2);  // a staff without a record starts from the defaults
    staff.flagsB = uint16_t(staff.flagsB | kStaffIndependentKey);
    ASSERT_TRUE(staff.Save(2));
    IndepSigRec own;
    own.key = 1;
    own.flags = kIndepSigHasKey;
    ASSERT_TRUE(own.Save(2, 2));
    EXPECT_TRUE(Tool().RebuildKeyHandles(false));
    EXPECT_EQ(GetSelectionCount(kMeasureKeyHandle, false), 2);
    EXPECT_EQ(GetSelectionCount(kIndependentKeyHandle, false), 1);
}

TEST_F(KeyTool, ChoosingTheToolOpensTheDialogForTheWholePieceAlsoWhenItIsCurrent)
{
    // Installed at start-up; other tests may have replaced the services.
    ToolManagerServices services = GetToolManagerServices();
    services.startKeySignatureTool = &KeySignatureTool::EditRegionKeyOnSelect;
    SetToolManagerServices(services);
    manager->SwitchTool(STID_KeySignature);
    ASSERT_EQ(Asked().size(), 1u);
    EXPECT_EQ(Asked()[0].first, 1);
    EXPECT_EQ(Asked()[0].last, 25);
    EXPECT_EQ(Asked()[0].staff, 0);
    manager->SwitchTool(STID_KeySignature);
    EXPECT_EQ(Asked().size(), 2u);
    EXPECT_EQ(Key(1), 0) << "cancelled: nothing changed";
}

// The dialog for a key's handle or for the region offers the whole piece
// with the key of the measure asked about: confirmed untouched it changes
// nothing, so the later key change stays; a key chosen in it is the whole
// piece's.
TEST_F(KeyTool, TheDialogConfirmedUntouchedKeepsTheLaterKeyChange)
{
    SELECTIONS handle;
    handle.itemKind = kMeasureKeyHandle;
    handle.keyHigh = 1;
    struct Case {
        const char* what;
        KeyDialogRunner runner;
        bool fromHandle;
        int16_t first;
        int16_t later;
    };
    const Case cases[] = {
        {"a handle, OK untouched", &ConfirmingUntouched, true, 0, 5},
        {"the region, OK untouched", &ConfirmingUntouched, false, 0, 5},
        {"a handle, two sharps", &ConfirmingTwoSharps, true, 2, 2},
        {"the region, two sharps", &ConfirmingTwoSharps, false, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int16_t m = 1; m <= 25; ++m)
            SetKey(m, m >= 20 ? 5 : 0);
        SetKeyDialogRunner(c.runner);
        Asked().clear();
        if (c.fromHandle)
            Tool().EditKeyHandle(0, handle);
        else
            Tool().EditRegionKey();
        ASSERT_EQ(Asked().size(), 1u);
        EXPECT_EQ(Asked()[0].first, 1);
        EXPECT_EQ(Asked()[0].last, 25);
        EXPECT_EQ(Asked()[0].key, 0);
        EXPECT_EQ(Key(1), c.first);
        EXPECT_EQ(Key(19), c.first);
        EXPECT_EQ(Key(20), c.later);
        EXPECT_EQ(Key(25), c.later);
    }
}

// The dialog for the whole piece takes the selection over while it asks:
// cancelled, or confirmed with nothing changed, it leaves the user's
// selection as it was; a key written leaves the whole piece selected.
TEST_F(KeyTool, ADialogThatWritesNothingLeavesTheSelectionAsItWas)
{
    SELECTIONS handle;
    handle.itemKind = kMeasureKeyHandle;
    handle.keyHigh = 6;
    struct Case {
        const char* what;
        KeyDialogRunner runner;
        bool fromHandle;
        int16_t first;
        int16_t last;
    };
    const Case cases[] = {
        {"the region, cancelled", &Cancelling, false, 5, 8},
        {"a handle, cancelled", &Cancelling, true, 5, 8},
        {"the region, OK untouched", &ConfirmingUntouched, false, 5, 8},
        {"the region, two sharps", &ConfirmingTwoSharps, false, 1, 25},
        {"a handle, two sharps", &ConfirmingTwoSharps, true, 1, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int16_t m = 1; m <= 25; ++m)
            SetKey(m, m >= 20 ? 5 : 0);
        SelectMeasures(5, 8);
        EREGION before;
        GetCurERegion(&before, true);
        SetKeyDialogRunner(c.runner);
        Asked().clear();
        if (c.fromHandle)
            Tool().EditKeyHandle(0, handle);
        else
            Tool().EditRegionKey();
        ASSERT_EQ(Asked().size(), 1u);
        EXPECT_EQ(Asked()[0].first, 1) << "the dialog offers the whole piece";
        EXPECT_EQ(Asked()[0].last, 25);
        ASSERT_FALSE(IsCurERegionEmpty());
        EREGION after;
        GetCurERegion(&after, true);
        EXPECT_EQ(after.GetStartMeas(), c.first);
        EXPECT_EQ(after.GetEndMeas(), c.last);
        if (c.first == 5) {
            EXPECT_EQ(after.GetStartSlot(), before.GetStartSlot());
            EXPECT_EQ(after.GetEndSlot(), before.GetEndSlot());
            EXPECT_EQ(after.GetStartVDU(), before.GetStartVDU());
            EXPECT_EQ(after.GetEndVDU(), before.GetEndVDU());
        }
    }
}

}  // namespace key_signature_tool_test
