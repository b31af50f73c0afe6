// The tie commands over the selection: the tied notes found in a region,
// one bulk change applied to their alterations (an alteration left with
// nothing to adjust deleted), the single tie's dialog storing what differs,
// and both commands greyed without a tie.
#include "stv/pagetools/tie_alteration_commands.h"

#include <gtest/gtest.h>

#include "stv/dialogs/tie_alter_dialog.h"
#include "stv/pagetools/tie_alteration_dialog.h"
#include "../../velmar/db/fresh_documents.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/records/entryrec.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/enote.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/layout/instused.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/mspec.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/edoc_list.h"
#include "velmar/view/current_selection.h"
#include "win32/windows.h"

namespace tie_alteration_commands_test {
namespace {

// The largest 32-bit position, used as the end of a region so that it takes in the last measure
// whole, whatever its length.
constexpr int32_t kEndOfMeasure = 0x7FFFFFFF;

// Measure m of staff 1 holds two half notes; the first note of measure 1
// (note id 1) ties into the second.
void StoreMeasure(int16_t measure, bool tied)
{
    TGRAF frame;
    for (int i = 0; i < 2; ++i) {
        TENTRY entry;
        // With 1024 to a quarter note, 2048 is a half note, and two of them fill the 4096 of a
        // measure.
        entry.notatedDuration = 2048;
        entry.flags = kEntryValid | kEntryIsNote;
        entry.SetNoteCount(1);
        // Both ends of the tie carry a mark, so a search that took either mark would report two
        // notes where the tests expect one.
        const uint32_t marks = tied ? (i == 0 ? uint32_t(kNoteTieStart) : uint32_t(kNoteTieEnd)) : 0u;
        entry.notes[0] = {0x10, kNoteInUse | marks | (uint32_t(1) << 16)};
        frame.AppendEntryCopy(entry);
    }
    frame.CalcElapsedAndDurations(0);
    SaveTGF(&frame, 1, measure, 0, nullptr, 0, false, false, 0);
}

// StoreMeasure sets no entry numbers, so the number under which an alteration is looked up has to
// be read back from the stored frame. Answers 0 when the measure has no entry.
int32_t FirstEntryOf(int16_t measure)
{
    TGRAF frame;
    frame.LoadLayerFrame(1, uint16_t(measure), 0, true, nullptr, false, false, nullptr);
    const TENTRY* entry = frame.GetEntry(0);
    return entry ? entry->entryNumber : 0;
}

// Opens a document with staff 1 and two measures, the first one tied. A test sets step to act in
// the dialog and reads shown to learn which template opened. Since step is a plain function
// pointer, its lambdas can't capture anything.
class TieAlterationCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({1}));
        INSTUSED slot;
        slot.inst = 1;
        ASSERT_GE(CreateOtherRecords(kInstUsedTag, kScoreIUList, 2, &slot), 0);
        // Each measure lasts 4 x 1024 = 4096, the length of the two half notes that StoreMeasure
        // puts into it.
        for (int m = 0; m < 2; ++m) {
            MeasSpecData record;
            record.beats = 4;
            record.divBeat = 1024;
            GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false);
        }
        StoreMeasure(1, true);
        StoreMeasure(2, false);
        // The selection is shared by the whole program, so one left by an earlier test would make
        // the commands available too early.
        ClearCurERegion();
        StvSetModalDialogDriver(Drive, this);
    }
    void TearDown() override
    {
        // The driver holds a pointer to this fixture and must be gone before the fixture is
        // destroyed.
        StvSetModalDialogDriver(nullptr, nullptr);
        ClearCurERegion();
        CloseFreshDocuments({1});
    }
    // Static because the driver takes a plain function; the fixture comes back through the user
    // pointer given in SetUp. The template id is noted even when no step is set.
    static void Drive(HWND dialog, int templateId, void* user)
    {
        auto* self = static_cast<TieAlterationCommands*>(user);
        self->shown = templateId;
        if (self->step)
            self->step(dialog);
    }

    int shown = 0;
    void (*step)(HWND) = nullptr;
};

}  // namespace

TEST_F(TieAlterationCommands, OnlyTheTiesThatStartInTheRegionAreFound)
{
    // After the list number 0 come staff, measure and position of the start, then the same three
    // for the end: here staff 1, measure 1 from 0 to its end.
    const std::vector<TiedNote> inFirst = FindTiedNotes(EREGION(0, 1, 1, 0, 1, 1, kEndOfMeasure));
    ASSERT_EQ(inFirst.size(), 1u);
    EXPECT_EQ(inFirst[0].entry, FirstEntryOf(1));
    EXPECT_EQ(inFirst[0].noteId, 1);
    // Measure 2 holds the same two half notes without tie marks, so notes alone are not enough to
    // be found.
    EXPECT_TRUE(FindTiedNotes(EREGION(0, 1, 2, 0, 1, 2, kEndOfMeasure)).empty());
}

TEST_F(TieAlterationCommands, TheMaskedSettingsTakeTheValuesAndTheOthersStay)
{
    TIEALTER target;
    target.flag = kTieAlterKeepsOut | 0x0002;
    target.xstart = 30;
    // The mask names the direction alone. The values leave xstart at its default, so copying them
    // whole would lose the 30 set in the target.
    TIEALTER values, mask;
    values.SetDirectionMode(-1);
    mask.SetDirectionMode(-1);
    ApplyTieAlterationMask(target, values, mask);
    EXPECT_EQ(target.GetDirectionMode(), -1);
    EXPECT_EQ(target.flag & (kTieAlterKeepsOut | 0x0002), kTieAlterKeepsOut | 0x0002);
    EXPECT_EQ(target.xstart, 30);
}

TEST_F(TieAlterationCommands, ABulkChangeIsStoredAndOneThatLeavesNothingDeletesTheAlteration)
{
    // The region spans the tied measure and the untied one, and the three passes below build on
    // each other: the first stores an alteration, the second finds it already in place, the third
    // takes it away.
    const EREGION region(0, 1, 1, 0, 1, 2, kEndOfMeasure);
    TIEALTER under, mask;
    under.SetDirectionMode(-1);
    mask.SetDirectionMode(-1);
    EXPECT_TRUE(ApplyTieAlterationToRegion(region, under, mask));
    TIEALTER stored;
    // FindForNote answers a negative number when there is no record for that entry, note id and
    // kind.
    ASSERT_GE(stored.FindForNote(FirstEntryOf(1), 1, kTieAlterKindStart), 0);
    EXPECT_EQ(stored.GetDirectionMode(), -1);

    EXPECT_FALSE(ApplyTieAlterationToRegion(region, under, mask)) << "nothing changes a second time";

    // The values are left at direction 0, automatic, while the mask still selects the direction.
    // That resets the one setting the alteration held, so the record is deleted and not kept
    // empty.
    TIEALTER automatic;
    EXPECT_TRUE(ApplyTieAlterationToRegion(region, automatic, mask));
    TIEALTER gone;
    EXPECT_LT(gone.FindForNote(FirstEntryOf(1), 1, kTieAlterKindStart), 0);
}

TEST_F(TieAlterationCommands, TheCommandsNeedASelectionHoldingATie)
{
    EXPECT_FALSE(CanRunTieAlterationsCommand());
    EXPECT_FALSE(CanRunTieAlterationCommand());
    // Measure 2 has notes but no tie, which shows that a selection by itself does not enable the
    // command.
    SetCurERegion(0, 1, 2, 0, 1, 2, kEndOfMeasure);
    EXPECT_FALSE(CanRunTieAlterationsCommand());
    SetCurERegion(0, 1, 1, 0, 1, 2, kEndOfMeasure);
    EXPECT_TRUE(CanRunTieAlterationsCommand());
    EXPECT_TRUE(CanRunTieAlterationCommand());
}

TEST_F(TieAlterationCommands, TheBulkCommandAppliesWhatItsDialogChose)
{
    SetCurERegion(0, 1, 1, 0, 1, 2, kEndOfMeasure);
    step = [](HWND dialog) {
        // The box puts the direction into the mask and the radio gives its value. The radio alone
        // would leave the direction unchosen, and OK would then change nothing.
        CheckDlgButton(dialog, kTieAlterDlgDirectionBox, BST_CHECKED);
        CheckRadioButton(dialog, kTieAlterDlgAutoRadio, kTieAlterDlgUnderRadio, kTieAlterDlgUnderRadio);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    RunTieAlterationsCommand();
    EXPECT_EQ(shown, kTieAlterationDialogId);
    TIEALTER stored;
    ASSERT_GE(stored.FindForNote(FirstEntryOf(1), 1, kTieAlterKindStart), 0);
    EXPECT_EQ(stored.GetDirectionMode(), -1);
}

TEST_F(TieAlterationCommands, TheSingleTieDialogOnAnUnchangedTieStoresNothing)
{
    SetCurERegion(0, 1, 1, 0, 1, 2, kEndOfMeasure);
    step = [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); };
    RunTieAlterationCommand();
    // Shows that the dialog did open, so the missing record below comes from an unchanged tie and
    // not from a command that never ran.
    EXPECT_EQ(shown, kTieAlterDialog);
    TIEALTER stored;
    EXPECT_LT(stored.FindForNote(FirstEntryOf(1), 1, kTieAlterKindStart), 0);
}

}  // namespace tie_alteration_commands_test
