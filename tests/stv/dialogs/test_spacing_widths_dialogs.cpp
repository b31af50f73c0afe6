// The duration allotment and spacing widths dialogs driven by messages: a
// duration typed that another row has merges the rows keeping the width
// just typed, the row of duration 0 stays, a full table makes Insert
// replace the current row, empty values are not taken; ratios outside 1.0
// to 2.0 are refused and shown clamped with nothing stored, and the menu's
// OK stores options and allotment records as one step.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../options/option_page_sheet.h"
#include "stv/dialogs/duration_allotment_dialog.h"
#include "stv/dialogs/spacing_widths_dialog.h"
#include "velmar/db/record_access_other.h"
#include "velmar/options/music_spacer.h"
#include "velmar/util/platform_services.h"

namespace spacing_widths_dialogs_test {
namespace {

using option_page_sheet::NestedSteps;
using option_page_sheet::Text;
using option_page_sheet::Type;

// Tests the allotment table and the two dialogs that edit it, partly by direct calls on the table
// and partly through open windows. A test queues one step per dialog in NestedSteps before opening
// the first; each step types, presses buttons and closes its own window. When a step opens a
// second dialog, the next queued step handles that one and the first resumes after it closes. The
// results are then read from the table, the record or the stored options.
void Press(HWND dialog, int button) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); }

DurationAllotmentTable Table(std::initializer_list<std::pair<int16_t, int16_t>> rows)
{
    DurationAllotmentTable table{};
    table.zeroWidth = 84;
    // All rows are marked empty before the given ones are filled in, so the used rows form one run
    // from the start, which is what UsedRows counts.
    table.MarkEmptyFrom(0);
    int i = 0;
    for (const auto& [duration, width] : rows)
        table.rows[i++] = DurationAllotmentRow{duration, width, 0};
    return table;
}

int UsedRows(const DurationAllotmentTable& table)
{
    int used = 0;
    // The bound is tested first, so a completely full table ends the loop without asking about a
    // row past the end.
    while (used < kAllotmentRows && table.IsUsed(used))
        ++used;
    return used;
}

using SpacingWidthsDialogs = option_page_sheet::OptionPageSheet;

TEST_F(SpacingWidthsDialogs, ADurationTypedThatAnotherRowHasMergesTheRowsKeepingTheTypedWidth)
{
    DurationAllotmentTable table = Table({{0, 50}, {512, 60}, {1024, 84}, {2048, 110}});
    // The edit starts on the row of 2048. Typing 512 makes it collide with row 1, which takes the
    // width 70, and the row of 2048 disappears: four rows become three.
    table.current = 3;
    SCDurationAllotmentDlg dialog(&table, nullptr);
    std::string row;
    NestedSteps().push_back([&](HWND window) {
        Type(window, kAllotmentDurationField, "512");
        Type(window, kAllotmentWidthField, "70");
        Press(window, kAllotmentNextButton);
        row = Text(window, kAllotmentRowNumber);
        Press(window, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(UsedRows(table), 3);
    EXPECT_EQ(table.rows[1].duration, 512);
    EXPECT_EQ(table.rows[1].width, 70);
    EXPECT_EQ(table.rows[2].duration, 1024);
    // The window counts rows from one, so "3" is index 2, the row after the merged one at index 1.
    EXPECT_EQ(row, "3") << "Next went on from the merged row";
}

TEST_F(SpacingWidthsDialogs, TheRowOfDurationZeroCannotBeDeleted)
{
    DurationAllotmentTable table = Table({{0, 50}, {512, 60}});
    table.current = 0;
    EXPECT_FALSE(table.DeleteCurrent());
    table.current = 1;
    EXPECT_TRUE(table.DeleteCurrent());
    // Deleting the last used row leaves nothing at index 1, so the current row steps back to 0,
    // where a further delete is refused.
    EXPECT_EQ(table.current, 0) << "the row below was empty";
    EXPECT_EQ(UsedRows(table), 1);
    EXPECT_FALSE(table.DeleteCurrent());
}

TEST_F(SpacingWidthsDialogs, WithEveryRowUsedALongerDurationReplacesTheCurrentRow)
{
    DurationAllotmentTable table = Table({});
    // Durations run from 0 to 630 in tens, all below the 9000 typed later, so the new row belongs
    // at the very end.
    for (int i = 0; i < kAllotmentRows; ++i)
        table.rows[i] = DurationAllotmentRow{int16_t(i * 10), int16_t(i + 1), 0};
    table.current = 5;
    SCDurationAllotmentDlg dialog(&table, nullptr);
    NestedSteps().push_back([&](HWND window) {
        Type(window, kAllotmentDurationField, "9000");
        Type(window, kAllotmentWidthField, "99");
        Press(window, kAllotmentInsertButton);
        // Insert has already changed the table handed to this dialog, so the new row is there
        // although the window is cancelled.
        Press(window, IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(UsedRows(table), kAllotmentRows);
    EXPECT_EQ(table.rows[63].duration, 9000);
    EXPECT_EQ(table.rows[63].width, 99);
    // Row 5 held 50 and was given up to make room. The later rows each moved one index lower,
    // which brings 60 to index 5 and frees index 63 for 9000.
    EXPECT_EQ(table.rows[5].duration, 60) << "the rows after the replaced one moved up";
}

TEST_F(SpacingWidthsDialogs, InsertMakesARowInDurationOrder)
{
    DurationAllotmentTable table = Table({{0, 50}, {1024, 84}});
    // Succeeds although no row holds 256: it prepares the place between 0 and 1024 that TakeRow
    // then fills, leaving that new row current.
    ASSERT_TRUE(table.GoToDuration(256));
    ASSERT_TRUE(table.TakeRow(256, 40));
    ASSERT_EQ(UsedRows(table), 3);
    EXPECT_EQ(table.rows[1].duration, 256);
    EXPECT_EQ(table.rows[1].width, 40);
    EXPECT_EQ(table.current, 1);
}

TEST_F(SpacingWidthsDialogs, AWidthOfZeroOrADurationBelowOneIsNotTaken)
{
    struct Case {
        int16_t duration;
        int16_t width;
        bool taken;
    };
    // Each case acts on the row of 512. A refusal must leave its duration as it was, while {1, 30}
    // shows that 1 is the smallest duration taken.
    for (const Case& c : {Case{512, 0, false}, Case{0, 30, false}, Case{-4, 30, false}, Case{1, 30, true}}) {
        SCOPED_TRACE(c.duration);
        DurationAllotmentTable table = Table({{0, 50}, {512, 60}});
        table.current = 1;
        EXPECT_EQ(table.TakeRow(c.duration, c.width), c.taken);
        EXPECT_EQ(table.rows[1].duration, c.taken ? c.duration : 512);
    }
}

struct RatioCase {
    const char* typed;
    bool accepted;
    // Compared only for refused ratios, where the dialog stays open with the nearest limit in the
    // field.
    const char* shown;
};

TEST_F(SpacingWidthsDialogs, RatiosOutsideOneToTwoAreRefusedAndShownClamped)
{
    for (const RatioCase& c : {RatioCase{"1.0", true, ""}, RatioCase{"2.0", true, ""},
                               RatioCase{"0.99", false, "1"}, RatioCase{"2.5", false, "2"}}) {
        SCOPED_TRACE(c.typed);
        StvClearMessageBoxLog();
        SpacingWidthsRecord record{};
        record.spacing.referenceDuration = 1024;
        record.spacing.referenceWidth = 84;
        record.spacing.spacingRatio = 1.5f;
        SCSpacingWidthsDlg dialog(&record, nullptr);
        std::string shown;
        NestedSteps().push_back([&](HWND window) {
            Press(window, kSpacingByRuleRadio);
            CheckRadioButton(window, kSpacingByTableRadio, kSpacingByRuleRadio, kSpacingByRuleRadio);
            SetDlgItemTextA(window, kSpacingDurationField, "512");
            SetDlgItemTextA(window, kSpacingRatioField, c.typed);
            Press(window, IDOK);
            // Read straight after OK, while a refused dialog is still open; it must then be
            // cancelled, or DoModal would not return.
            shown = Text(window, kSpacingRatioField);
            if (!c.accepted)
                Press(window, IDCANCEL);
        });
        const INT_PTR result = dialog.DoModal();
        EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL);
        EXPECT_EQ(StvMessageBoxLogCount(), c.accepted ? 0 : 1);
        if (c.accepted) {
            EXPECT_FLOAT_EQ(record.spacing.spacingRatio, float(std::atof(c.typed)));
            EXPECT_EQ(record.spacing.referenceDuration, 512);
        } else {
            // Compared as numbers, so the field may show the limit with or without decimals.
            EXPECT_EQ(std::stod(shown), std::stod(c.shown)) << shown;
            EXPECT_FLOAT_EQ(record.spacing.spacingRatio, 1.5f) << "nothing stored";
            // The duration 512 was valid by itself, yet it is not stored either: one refused field
            // holds back the whole record.
            EXPECT_EQ(record.spacing.referenceDuration, 1024);
        }
    }
}

TEST_F(SpacingWidthsDialogs, TheSwitchShowsBitFourteenInvertedAndTheModeEnablesItsFields)
{
    SpacingWidthsRecord record{};
    // Bit 14 set means the switch shows clear. Checking it clears the bit, so 0x4001 becomes
    // 0x0001 and bit 0 is kept.
    record.spacing.spacingFlags = 0x4001;
    record.spacing.useWidthTable = 1;
    record.spacing.spacingRatio = 1.5f;
    SCSpacingWidthsDlg dialog(&record, nullptr);
    // These start as the opposite of what is expected, so the test fails if the step never runs.
    bool switchChecked = true;
    bool ratioEnabled = true;
    bool ratioEnabledAfter = false;
    NestedSteps().push_back([&](HWND window) {
        switchChecked = IsDlgButtonChecked(window, kSpacingAllotmentSwitch) == BST_CHECKED;
        ratioEnabled = IsWindowEnabled(GetDlgItem(window, kSpacingRatioField)) != FALSE;
        // Press sends only the notice and does not move the radio mark, so both calls are needed:
        // one for the state that OK reads, one to enable the fields.
        CheckRadioButton(window, kSpacingByTableRadio, kSpacingByRuleRadio, kSpacingByRuleRadio);
        Press(window, kSpacingByRuleRadio);
        ratioEnabledAfter = IsWindowEnabled(GetDlgItem(window, kSpacingRatioField)) != FALSE;
        CheckDlgButton(window, kSpacingAllotmentSwitch, BST_CHECKED);
        Press(window, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(switchChecked);
    EXPECT_FALSE(ratioEnabled);
    EXPECT_TRUE(ratioEnabledAfter);
    EXPECT_EQ(record.spacing.spacingFlags, 0x0001);
    EXPECT_EQ(record.spacing.useWidthTable, 0);
}

TEST_F(SpacingWidthsDialogs, CancelKeepsTheRecordButATableAcceptedInTheAllotmentDialog)
{
    for (const bool acceptTable : {false, true}) {
        SCOPED_TRACE(acceptTable ? "table accepted" : "table cancelled");
        SpacingWidthsRecord record{};
        record.spacing.spacingRatio = 1.5f;
        record.spacing.referenceDuration = 1024;
        record.allotment = Table({{0, 50}, {1024, 84}});
        // Pressing the allotment button blocks this step until the second dialog closes; the
        // cancel on the next line therefore comes after the table was accepted or dropped.
        NestedSteps().push_back([&](HWND window) {
            CheckRadioButton(window, kSpacingByTableRadio, kSpacingByRuleRadio, kSpacingByTableRadio);
            Press(window, kSpacingByTableRadio);
            SetDlgItemTextA(window, kSpacingRatioField, "1.75");
            Press(window, kSpacingAllotmentButton);
            Press(window, IDCANCEL);
        });
        NestedSteps().push_back([&](HWND allotment) {
            Type(allotment, kAllotmentDurationField, "2048");
            Type(allotment, kAllotmentWidthField, "120");
            Press(allotment, kAllotmentInsertButton);
            Press(allotment, acceptTable ? IDOK : IDCANCEL);
        });
        SCSpacingWidthsDlg dialog(&record, nullptr);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_FLOAT_EQ(record.spacing.spacingRatio, 1.5f);
        EXPECT_EQ(record.spacing.useWidthTable, 0);
        // An accepted table goes into the record at once, 2 rows plus the one of 2048, and the
        // outer cancel does not take it back. The ratio and the mode wait for the outer OK.
        EXPECT_EQ(UsedRows(record.allotment), acceptTable ? 3 : 2);
    }
}

TEST_F(SpacingWidthsDialogs, OkFromTheMenuStoresOptionsAndAllotmentAsOneStep)
{
    // Kept in whole thousandths so that the value after undo can be compared exactly as an
    // integer.
    const int32_t ratioBefore = int32_t(GlobalMusicSpacer.spacingRatio * 1000);
    const size_t before = History().size();
    NestedSteps().push_back([&](HWND window) {
        CheckRadioButton(window, kSpacingByTableRadio, kSpacingByRuleRadio, kSpacingByTableRadio);
        Press(window, kSpacingByTableRadio);
        Press(window, kSpacingAllotmentButton);
        SetDlgItemTextA(window, kSpacingRatioField, "1.25");
        Press(window, IDOK);
    });
    NestedSteps().push_back([&](HWND allotment) {
        Type(allotment, kAllotmentDurationField, "768");
        Type(allotment, kAllotmentWidthField, "66");
        Press(allotment, kAllotmentInsertButton);
        Press(allotment, IDOK);
    });
    ASSERT_TRUE(RunSpacingWidthsDialog(nullptr));
    // The options and the allotment records must share a single transaction, because one undo
    // below has to take back both.
    EXPECT_EQ(History().size(), before + 1);
    EXPECT_EQ(GlobalMusicSpacer.useWidthTable, 1);
    EXPECT_FLOAT_EQ(GlobalMusicSpacer.spacingRatio, 1.25f);
    uint16_t words[6] = {};
    // An allotment row is stored as a record keyed by its duration, with the width in the first
    // word.
    ASSERT_TRUE(LoadOtherRecord(kDurationWidthTag, 768, 0, words, nullptr));
    EXPECT_EQ(words[0], 66);
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_FALSE(OtherRecordExists(kDurationWidthTag, 768, 0));
    EXPECT_EQ(int32_t(GlobalMusicSpacer.spacingRatio * 1000), ratioBefore);
}

}  // namespace
}  // namespace spacing_widths_dialogs_test
