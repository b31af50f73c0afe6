// The baseline dialogs: the three stored values shown and written, the
// total, stepping through staves and systems, the reset of the document
// default, the kind radios, Cancel's answer and the one undo step per run;
// the offsets are whole 32-bit values.
#include <gtest/gtest.h>

#include <string>

#include "chord_dialog_document.h"
#include "stv/dialogs/baseline_dialogs.h"
#include "velmar/records/baseline_records.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/layout/iulist.h"

namespace baseline_dialogs_test {

using namespace chord_dialog_document;

// The staff numbers have gaps, so a step has to follow the score's staff list: from 3 the next
// staff is 5, not 4.
constexpr int16_t kFirstStaff = 3;
constexpr int16_t kMiddleStaff = 5;
constexpr int16_t kLastStaff = 8;

// Stores one value. System 0 with staff 0 is the document's default, system 0 with a staff is that
// staff's own value, and a system with a staff applies there only. A failed ASSERT leaves just
// this helper; the test goes on and is marked as failed.
void StoreBaselineValue(int16_t kind, int16_t system, int16_t staff, int32_t offset)
{
    Baseline record;
    record.offset = offset;
    ASSERT_TRUE(SaveBaseline(record, kind, system, staff, false));
}

// The stored offset, or "none".
std::string BaselineValue(int16_t kind, int16_t system, int16_t staff)
{
    Baseline record;
    // Keeps a missing record apart from a stored offset of 0, which gives "0".
    return LoadBaseline(&record, kind, system, staff) ? std::to_string(record.offset) : "none";
}

bool BaselineFieldIsEmptyForTest(HWND dialog, int item)
{
    // An empty field means that no value is stored for it, which a field showing 0 does not.
    return ChordDialogItemText(dialog, item).empty();
}

void TypeBaselineField(HWND dialog, int item, const char* text)
{
    // The tests read the total or another field right after this call, so the dialog has to react
    // to the change of text at once, without further messages.
    SetDlgItemTextA(dialog, item, text);
}

// Builds a score list of three staves and sets a unit in which field numbers equal stored offsets.
// The unit is program-wide, so the old one is put back afterwards.
class BaselineDialogs : public ChordDialogDocument {
protected:
    void SetUp() override
    {
        ChordDialogDocument::SetUp();
        keptUnit = GetMeasurementUnit();
        SetMeasurementUnit(kUnitVvpu);
        // The staves are stored in the order from top to bottom, and previous and next in the
        // dialog follow that order.
        StoreSlot(kScoreIUList, kFirstStaff, 0);
        StoreSlot(kScoreIUList, kMiddleStaff, -300);
        StoreSlot(kScoreIUList, kLastStaff, -600);
    }
    void TearDown() override
    {
        SetMeasurementUnit(keptUnit);
        ChordDialogDocument::TearDown();
    }
    MeasurementUnit keptUnit = kUnitInches;
};

TEST_F(BaselineDialogs, EmptyingTheSystemFieldAndOkDeletesTheStaffInSystemRecord)
{
    // The total is the sum of the three values: -100 + 20 + 12 = -68. Once the system field is
    // emptied only -100 + 20 = -80 remains.
    StoreBaselineValue(kChordBaselineKind, 0, 0, -100);
    StoreBaselineValue(kChordBaselineKind, 0, kFirstStaff, 20);
    StoreBaselineValue(kChordBaselineKind, 1, kFirstStaff, 12);
    // The step is filed under the template's id and runs when a dialog with that template opens,
    // which happens in the Run call further down.
    ChordDialogSteps()[kChordBaselineTemplate] = [](HWND dialog) {
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kBaselineDefaultField, kUnitCurrent), -100);
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kBaselineStaffField, kUnitCurrent), 20);
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kBaselineSystemField, kUnitCurrent), 12);
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kBaselineTotalField, kUnitCurrent), -68);
        EXPECT_EQ(ChordDialogItemText(dialog, kBaselineSystemLabel), "System 1");
        TypeBaselineField(dialog, kBaselineSystemField, "");
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kBaselineTotalField, kUnitCurrent), -80) << "the total is 14 + 15";
        ClickChordDialogItem(dialog, IDOK);
    };
    // Counted after the values above are stored, so the difference at the end belongs to the
    // dialog alone.
    const size_t stepsBefore = UndoSteps().size();
    // No tracker for the staff in page view: system 1 and the score's first staff.
    EXPECT_TRUE(RunChordBaselineDialog(nullptr, kLastStaff, 4));
    // Emptying a field deletes its record instead of storing 0. The other two levels are
    // untouched.
    EXPECT_EQ(BaselineValue(kChordBaselineKind, 1, kFirstStaff), "none");
    EXPECT_EQ(BaselineValue(kChordBaselineKind, 0, kFirstStaff), "20");
    EXPECT_EQ(BaselineValue(kChordBaselineKind, 0, 0), "-100");
    EXPECT_EQ(UndoSteps().size(), stepsBefore + 1);
}

TEST_F(BaselineDialogs, WithATrackerTheDialogStartsOnItsSystemAndTheGivenStaff)
{
    IMTREPORTLIST trackers;
    IMTRACKER tracker;
    // The dialog finds its system through the tracker with the same staff and measure. Staff 5 and
    // measure 12 are passed below, so it opens on system 4.
    tracker.staff = kMiddleStaff;
    tracker.measure = 12;
    tracker.system = 4;
    trackers.AddTracker(tracker);
    // The list is a local of this test, so the global pointer to it is cleared before the test
    // ends.
    SetCurrentTrackerList(&trackers);
    StoreBaselineValue(kChordBaselineKind, 4, kMiddleStaff, 9);
    ChordDialogSteps()[kChordBaselineTemplate] = [](HWND dialog) {
        EXPECT_EQ(ChordDialogItemText(dialog, kBaselineSystemLabel), "System 4");
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kBaselineSystemField, kUnitCurrent), 9);
        ClickChordDialogItem(dialog, IDCANCEL);
    };
    EXPECT_FALSE(RunChordBaselineDialog(nullptr, kMiddleStaff, 12));
    SetCurrentTrackerList(nullptr);
}

TEST_F(BaselineDialogs, SteppingPastTheFirstOrLastStaffDoesNothing)
{
    StoreBaselineValue(kChordBaselineKind, 0, kLastStaff, 33);
    ChordDialogSteps()[kChordBaselineTemplate] = [](HWND dialog) {
        // The dialog opens on staff 3, the first, so this step goes nowhere. The next two reach 5
        // and then 8, where the stored 33 appears.
        ClickChordDialogItem(dialog, kBaselinePreviousStaff);
        EXPECT_TRUE(BaselineFieldIsEmptyForTest(dialog, kBaselineStaffField));
        ClickChordDialogItem(dialog, kBaselineNextStaff);
        ClickChordDialogItem(dialog, kBaselineNextStaff);
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kBaselineStaffField, kUnitCurrent), 33) << "on the last staff";
        ClickChordDialogItem(dialog, kBaselineNextStaff);
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kBaselineStaffField, kUnitCurrent), 33);
        // A refused step must not save the fields either. If it did, 40 would replace the 33 that
        // is checked after Cancel.
        TypeBaselineField(dialog, kBaselineStaffField, "40");
        ClickChordDialogItem(dialog, kBaselineNextStaff);  // past the last: nothing stored either
        ClickChordDialogItem(dialog, IDCANCEL);
    };
    // Cancel ends the dialog, yet the answer is true, because the steps that did move on had
    // already saved.
    EXPECT_TRUE(RunChordBaselineDialog(nullptr, kFirstStaff, 1)) << "the steps wrote the first staffs' values";
    EXPECT_EQ(BaselineValue(kChordBaselineKind, 0, kLastStaff), "33");
}

TEST_F(BaselineDialogs, CancelWithoutAStepAnswersFalseAndWritesNothing)
{
    ChordDialogSteps()[kChordBaselineTemplate] = [](HWND dialog) {
        // This step is refused on the first staff, so it does not count as one. Nothing has been
        // saved when Cancel comes, and the answer is false.
        ClickChordDialogItem(dialog, kBaselinePreviousStaff);
        TypeBaselineField(dialog, kBaselineStaffField, "40");
        ClickChordDialogItem(dialog, IDCANCEL);
    };
    EXPECT_FALSE(RunChordBaselineDialog(nullptr, kFirstStaff, 1));
    EXPECT_EQ(BaselineValue(kChordBaselineKind, 0, kFirstStaff), "none");
}

TEST_F(BaselineDialogs, CancelAfterAStaffStepAnswersTrueWithTheFirstStaffStored)
{
    ChordDialogSteps()[kChordBaselineTemplate] = [](HWND dialog) {
        TypeBaselineField(dialog, kBaselineStaffField, "40");
        // Leaving the staff saves 40 for it, and staff 5, which has no value, shows an empty
        // field. Cancel does not take that save back.
        ClickChordDialogItem(dialog, kBaselineNextStaff);
        EXPECT_TRUE(BaselineFieldIsEmptyForTest(dialog, kBaselineStaffField));
        ClickChordDialogItem(dialog, IDCANCEL);
    };
    EXPECT_TRUE(RunChordBaselineDialog(nullptr, kFirstStaff, 1));
    EXPECT_EQ(BaselineValue(kChordBaselineKind, 0, kFirstStaff), "40");
}

TEST_F(BaselineDialogs, ResetOnAnEmptyDefaultWritesMinus144AsOneSigned32BitValue)
{
    ChordDialogSteps()[kChordBaselineTemplate] = [](HWND dialog) {
        ClickChordDialogItem(dialog, kBaselineResetButton);
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kBaselineDefaultField, kUnitCurrent), -144);
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kBaselineTotalField, kUnitCurrent), -144);
        ClickChordDialogItem(dialog, IDOK);
    };
    EXPECT_TRUE(RunChordBaselineDialog(nullptr, kFirstStaff, 1));
    uint16_t words[5] = {};
    ASSERT_TRUE(LoadDetailRecord(kChordBaselineKind, 0, 0, 0, words, nullptr));
    // The low word comes first: -144 is 0xFFFFFF70 in 32 bits, so the record starts with 0xFF70
    // and then 0xFFFF.
    EXPECT_EQ(words[0], 0xFF70);
    EXPECT_EQ(words[1], 0xFFFF) << "the offset's high word, not a second value";
}

TEST_F(BaselineDialogs, OffsetsBeyondSixteenBitsAreShownAndKeptWhole)
{
    // Cut to 16 bits this would be 70000 - 65536 = 4464, so a short anywhere on the way would
    // show.
    StoreBaselineValue(kChordBaselineKind, 0, 0, 70000);
    ChordDialogSteps()[kChordBaselineTemplate] = [](HWND dialog) {
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kBaselineDefaultField, kUnitCurrent), 70000);
        ClickChordDialogItem(dialog, IDOK);
    };
    EXPECT_TRUE(RunChordBaselineDialog(nullptr, kFirstStaff, 1));
    EXPECT_EQ(BaselineValue(kChordBaselineKind, 0, 0), "70000");
}

TEST_F(BaselineDialogs, SteppingTheSystemStoresTheFieldsAndShowsTheNextSystemsLabel)
{
    ChordDialogSteps()[kChordBaselineTemplate] = [](HWND dialog) {
        // Typed for system 1 and saved by the step to system 2, which has no value of its own and
        // shows an empty field.
        TypeBaselineField(dialog, kBaselineSystemField, "30");
        ClickChordDialogItem(dialog, kBaselineNextSystem);
        EXPECT_EQ(ChordDialogItemText(dialog, kBaselineSystemLabel), "System 2");
        EXPECT_TRUE(BaselineFieldIsEmptyForTest(dialog, kBaselineSystemField));
        ClickChordDialogItem(dialog, kBaselinePreviousSystem);
        ClickChordDialogItem(dialog, kBaselinePreviousSystem);
        EXPECT_EQ(ChordDialogItemText(dialog, kBaselineSystemLabel), "All systems");
        // From 0 the three steps back go through -8 and -9 to -29, the value labelled "Staff set
        // 8".
        ClickChordDialogItem(dialog, kBaselinePreviousSystem);
        ClickChordDialogItem(dialog, kBaselinePreviousSystem);
        ClickChordDialogItem(dialog, kBaselinePreviousSystem);
        EXPECT_EQ(ChordDialogItemText(dialog, kBaselineSystemLabel), "Staff set 8");
        ClickChordDialogItem(dialog, IDOK);
    };
    EXPECT_TRUE(RunChordBaselineDialog(nullptr, kFirstStaff, 1));
    EXPECT_EQ(BaselineValue(kChordBaselineKind, 1, kFirstStaff), "30");
}

struct SystemStepCase {
    int16_t from;
    bool forward;
    int16_t to;
};

// Checks the stepping function by itself, without a dialog or a document.
class BaselineSystemCycle : public ::testing::TestWithParam<SystemStepCase> {};

TEST_P(BaselineSystemCycle, StepsThroughTheSpecialValues)
{
    const SystemStepCase& c = GetParam();
    EXPECT_EQ(StepBaselineSystem(c.from, c.forward), c.to) << c.from << (c.forward ? " forward" : " backward");
}

// Forward, the ring runs from 1 up to 32767, on to -136, then -36 to -29, -9, -8, 0 and back to 1.
// Backward is the same ring reversed. A value outside it, such as -100, stays where it is.
INSTANTIATE_TEST_SUITE_P(
    Steps, BaselineSystemCycle,
    ::testing::Values(SystemStepCase{1, true, 2}, SystemStepCase{32767, true, -136}, SystemStepCase{-136, true, -36},
                      SystemStepCase{-30, true, -29}, SystemStepCase{-29, true, -9}, SystemStepCase{-9, true, -8},
                      SystemStepCase{-8, true, 0}, SystemStepCase{0, true, 1}, SystemStepCase{0, false, -8},
                      SystemStepCase{-8, false, -9}, SystemStepCase{-9, false, -29}, SystemStepCase{-36, false, -136},
                      SystemStepCase{-136, false, 32767}, SystemStepCase{1, false, 0}, SystemStepCase{-100, true, -100}));

TEST_F(BaselineDialogs, TheExpressionRadiosSwitchBetweenAboveAndBelow)
{
    StoreBaselineValue(kBaselineExprAbove, 0, 0, 50);
    StoreBaselineValue(kBaselineExprBelow, 0, 0, -90);
    ChordDialogSteps()[kExprBaselineTemplate] = [](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, kBaselineRadio6), UINT(BST_CHECKED));
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kBaselineDefaultField, kUnitCurrent), 50);
        // Changing the kind saves the fields under the old kind before it loads the new one, so 7
        // ends up with the values above and not with those below.
        TypeBaselineField(dialog, kBaselineStaffField, "7");
        PressChordDialogButton(dialog, kBaselineRadio8);
        EXPECT_EQ(IsDlgButtonChecked(dialog, kBaselineRadio6), UINT(BST_UNCHECKED));
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kBaselineDefaultField, kUnitCurrent), -90);
        EXPECT_TRUE(BaselineFieldIsEmptyForTest(dialog, kBaselineStaffField));
        ClickChordDialogItem(dialog, IDCANCEL);
    };
    // True in spite of Cancel, because the change of kind has already saved.
    EXPECT_TRUE(RunExprBaselineDialog(nullptr, true, kFirstStaff, 1));
    EXPECT_EQ(BaselineValue(kBaselineExprAbove, 0, kFirstStaff), "7");
    EXPECT_EQ(BaselineValue(kBaselineExprBelow, 0, kFirstStaff), "none");
}

TEST_F(BaselineDialogs, LyricBaselinesAreKeptPerVerse)
{
    LyricBaseline second;
    second.offset = -200;
    // Only verse 2 gets a default, so the empty field for verse 1 shows that the verse is part of
    // the key.
    ASSERT_TRUE(SaveLyricBaseline(second, 1108, 0, 0, 2, false));
    ChordDialogSteps()[kChordBaselineTemplate] = [](HWND dialog) {
        EXPECT_TRUE(BaselineFieldIsEmptyForTest(dialog, kBaselineDefaultField)) << "verse 1 has no default";
        TypeBaselineField(dialog, kBaselineDefaultField, "-150");
        // A new verse number saves the fields for verse 1 before verse 2 is loaded. The default
        // therefore has to be typed first.
        TypeBaselineField(dialog, kBaselineVerseField, "2");
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kBaselineDefaultField, kUnitCurrent), -200);
        ClickChordDialogItem(dialog, IDOK);
    };
    // The lyric form has its own dialog elsewhere; the chord template holds
    // the items it needs here except the verse field, which the test adds.
    StvRegisterDialogTemplate(nullptr, kChordBaselineTemplate,
                              "DIALOG 0 0 300 200 Lyric Baseline\n"
                              "6 BUTTON 0x50030009 10 10 60 20 Verse\n"
                              "7 BUTTON 0x50000009 80 10 60 20 Chorus\n"
                              "8 BUTTON 0x50000009 150 10 60 20 Section\n"
                              "10 EDIT 0x50810080 10 40 60 20 \"\"\n"
                              "14 EDIT 0x50810080 10 70 60 20 \"\"\n"
                              "15 EDIT 0x50810080 80 70 60 20 \"\"\n"
                              "16 EDIT 0x50810080 150 70 60 20 \"\"\n"
                              "18 EDIT 0x50810080 220 70 60 20 \"\"\n"
                              "20 STATIC 0x50000000 10 100 200 20 \"\"\n"
                              "21 STATIC 0x50000000 10 130 200 20 \"\"\n"
                              "1 BUTTON 0x50010001 10 160 60 20 OK\n"
                              "2 BUTTON 0x50010000 80 160 60 20 Cancel\n");
    // Starts on verse 1. The dialog runs under the chord template's id, which is why the step
    // above is filed under that id.
    LyricBaselineDlgData data(1108, 1, kFirstStaff, 1);
    EXPECT_TRUE(RunBaselineDialog(nullptr, kChordBaselineTemplate, data));
    // Takes the test's form off the id again, which the other tests of this fixture use for the
    // chord dialog.
    StvRegisterDialogTemplate(nullptr, kChordBaselineTemplate, nullptr);
    LyricBaseline record;
    // The search answers with an index, or -1 when there is no record, so 0 is a hit as well.
    ASSERT_GE(FindLyricBaseline(&record, 1108, 0, 0, 1), 0);
    EXPECT_EQ(record.offset, -150);
    ASSERT_GE(FindLyricBaseline(&record, 1108, 0, 0, 2), 0);
    EXPECT_EQ(record.offset, -200);
}

TEST_F(BaselineDialogs, LyricDefaultsOfTenVersesStepFromTheFirst)
{
    // Verse n gets -100 - (n - 1) * 96: -100 for the first and -964 for the tenth. There is no
    // record for an eleventh.
    SetLyricBaselineDefaults(1106, -100, -96);
    LyricBaseline record;
    ASSERT_GE(FindLyricBaseline(&record, 1106, 0, 0, 1), 0);
    EXPECT_EQ(record.offset, -100);
    ASSERT_GE(FindLyricBaseline(&record, 1106, 0, 0, 10), 0);
    EXPECT_EQ(record.offset, -100 - 9 * 96);
    EXPECT_EQ(FindLyricBaseline(&record, 1106, 0, 0, 11), -1);
    EXPECT_TRUE(DeleteLyricBaseline(1106, 0, 0, 4));
    EXPECT_FALSE(LyricBaselineExists(1106, 0, 0, 4));
    // Deleting verse 4 leaves a gap; the later verses keep their numbers.
    EXPECT_TRUE(LyricBaselineExists(1106, 0, 0, 5));
}

}  // namespace baseline_dialogs_test
