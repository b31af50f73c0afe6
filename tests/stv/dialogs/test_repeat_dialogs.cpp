// The backward repeat and ending dialogs, opened on a record and closed with
// OK or Cancel: the jump choice, pass mode and staff choice shown for what
// the record holds and stored back as the controls say; the pass list read
// as numbers and ranges, at most 256 of them; an existing ending without
// the box that adds a backward repeat.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <iterator>
#include <span>
#include <string>

#include "stv/dialogs/repeat_dialogs.h"
#include "win32/dialog_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/layout_document.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "win32/windows.h"

namespace repeat_dialogs_test {

namespace {

// What the current test does inside an open dialog. DriveRepeatDialog calls it while the Run
// function is still executing, so each test assigns it first, lets the lambda check and operate
// the controls, and looks at the record or data after the call returns.
std::function<void(HWND)> g_driver;

void DriveRepeatDialog(HWND dialog, int, void*)
{
    if (g_driver)
        g_driver(dialog);
}

std::string ItemText(HWND dialog, int item)
{
    char text[1100] = "";
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    return text;
}

// Sends the notification a click produces and returns once the dialog has handled it. It does not
// itself change the check mark of a button, so some tests set that separately.
void Press(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}

void ChooseJump(HWND dialog, int combo, int choice)
{
    // Choices count from 1 and combo entries from 0, so choice 3 selects entry 2. CB_SETCURSEL
    // sends no CBN_SELCHANGE, so the next line sends it; otherwise the dialog would not learn of
    // the new choice and adapt its other controls.
    SendDlgItemMessageA(dialog, combo, CB_SETCURSEL, WPARAM(choice - 1), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, combo)));
}

int JumpChoice(HWND dialog, int combo)
{
    // The reverse of ChooseJump. A combo without a selection returns -1, which becomes 0 here and
    // matches none of the choices.
    return int(SendDlgItemMessageA(dialog, combo, CB_GETCURSEL, 0, 0)) + 1;
}

class RepeatDialogs : public LayoutDocument {
protected:
    void SetUp() override
    {
        // The base class sets up its document before the library and driver are added; TearDown
        // undoes these in the opposite order.
        LayoutDocument::SetUp();
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvSetModalDialogDriver(DriveRepeatDialog, nullptr);
        g_driver = nullptr;
    }
    void TearDown() override
    {
        g_driver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        // The library must be freed before the global handle is replaced, as it is the only place
        // that holds it.
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        LayoutDocument::TearDown();
    }

    HMODULE keptLibrary = nullptr;
};

}  // namespace

TEST_F(RepeatDialogs, ABackwardRepeatWithoutContinuationShowsMinusOneAndKeepsItsKind)
{
    RepeatBack record;
    record.SetFlagField4to6(kRepeatTargetNoContinuation);
    record.SetTarget(-1);
    g_driver = [](HWND dialog) {
        // Having no continuation is no entry of its own: it shows as choice 2, the jump to a
        // measure, with -1 in the number field.
        EXPECT_EQ(JumpChoice(dialog, 17), 2);
        EXPECT_EQ(ItemText(dialog, 8), "-1");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 8)));
        EXPECT_TRUE(IsDlgButtonChecked(dialog, 9)) << "pass mode 0";
        // With pass mode 0 neither number is in use, and the two fields show 2 and 1 as their
        // defaults.
        EXPECT_EQ(ItemText(dialog, 19), "2");
        EXPECT_EQ(ItemText(dialog, 18), "1");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 18)));
        Press(dialog, IDOK);
    };
    ASSERT_TRUE(RunBackwardRepeatDialog(nullptr, record, 3, true));
    // OK reads -1 under the measure choice back as no continuation, not as a jump to a measure
    // numbered -1.
    EXPECT_EQ(record.GetFlagField4to6(), kRepeatTargetNoContinuation);
    EXPECT_EQ(record.GetTarget(), -1);
}

TEST_F(RepeatDialogs, BackwardRepeatRoundTripsOfTheJumpAndThePasses)
{
    struct Case {
        const char* what;
        int choice;
        const char* typed;
        // The ids 9, 10 and 11 are the three pass modes. Item 10 takes its number from field 18
        // and item 11 from field 19, while 9 needs none.
        int passRadio;
        const char* passTyped;
        int32_t kind;
        int16_t target;
        int32_t passMode;
        int16_t actuate;
    };
    // A count back is typed as a positive number and stored negative: choice 3 with "2" gives the
    // target -2. A measure is stored as typed, and the jump to the forward repeat leaves both
    // target and pass number at 0.
    const Case cases[] = {
        {"two measures back on pass 3", 3, "2", 10, "3", kRepeatTargetBack, -2, kRepeatPassNumber, 3},
        {"to measure 5 four times", 2, "5", 11, "4", kRepeatTargetMeasure, 5, kRepeatPassCount, 4},
        {"to the forward repeat always", 1, "", 9, "", kRepeatTargetNone, 0, kRepeatPassAlways, 0},
    };
    for (const Case& c : cases) {
        RepeatBack record;
        g_driver = [&](HWND dialog) {
            ChooseJump(dialog, 17, c.choice);
            // Choice 1 names the forward repeat and has no number to type.
            if (c.choice != 1)
                SetDlgItemTextA(dialog, 8, c.typed);
            Press(dialog, c.passRadio);
            if (c.passRadio == 10)
                SetDlgItemTextA(dialog, 18, c.passTyped);
            if (c.passRadio == 11)
                SetDlgItemTextA(dialog, 19, c.passTyped);
            // Item 16 belongs to the count back and is hidden under the other choices.
            EXPECT_EQ(IsWindowVisible(GetDlgItem(dialog, 16)) != 0, c.choice == 3) << c.what;
            Press(dialog, IDOK);
        };
        ASSERT_TRUE(RunBackwardRepeatDialog(nullptr, record, 6, true)) << c.what;
        EXPECT_EQ(record.GetFlagField4to6(), c.kind) << c.what;
        EXPECT_EQ(record.GetTarget(), c.target) << c.what;
        EXPECT_EQ(record.GetFlagField10to11(), c.passMode) << c.what;
        EXPECT_EQ(record.GetActuate(), c.actuate) << c.what;

        // Opened again, the dialog shows what it stored.
        g_driver = [&](HWND dialog) {
            EXPECT_EQ(JumpChoice(dialog, 17), c.choice) << c.what;
            if (c.choice == 3) {
                EXPECT_EQ(ItemText(dialog, 8), c.typed) << c.what;
            }
            EXPECT_TRUE(IsDlgButtonChecked(dialog, c.passRadio)) << c.what;
            Press(dialog, IDCANCEL);
        };
        // The copy is taken after OK and before the second run, so comparing with it shows whether
        // Cancel has altered anything.
        const RepeatBack kept = record;
        EXPECT_FALSE(RunBackwardRepeatDialog(nullptr, record, 6, true));
        EXPECT_TRUE(record.Equals(kept)) << "cancel leaves the record";
    }
}

TEST_F(RepeatDialogs, TheStaffChoiceSetsTheTopStaffBitOrClearsTheList)
{
    RepeatBack record;
    record.SetStaffList(3);
    g_driver = [](HWND dialog) {
        EXPECT_TRUE(IsDlgButtonChecked(dialog, 24)) << "a staff list is shown";
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 20)));
        // CheckRadioButton moves the mark to 23 within the group 22 to 24 but sends no
        // notification. The Press that follows makes the dialog react and grey the list in item
        // 20.
        CheckRadioButton(dialog, 22, 24, 23);
        Press(dialog, 23);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 20)));
        Press(dialog, IDOK);
    };
    ASSERT_TRUE(RunBackwardRepeatDialog(nullptr, record, 2, true));
    // The choice is exclusive: taking item 23 sets the flag and replaces the staff list number 3
    // by 0.
    EXPECT_TRUE(record.TestFlag2());
    EXPECT_EQ(record.GetStaffList(), 0);

    // Without the staff controls they are greyed and the record keeps its
    // staff choice.
    g_driver = [](HWND dialog) {
        for (const int item : {20, 21, 22, 23, 24, 15})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, item))) << item;
        Press(dialog, IDOK);
    };
    ASSERT_TRUE(RunBackwardRepeatDialog(nullptr, record, 2, false));
    // The flag was set by the first run on the same record, so it has to survive an OK given with
    // the staff controls greyed.
    EXPECT_TRUE(record.TestFlag2());
}

TEST_F(RepeatDialogs, EndingPassesAreReadAsRangesInTheirOrderAndAtMostTwoHundredFiftySix)
{
    EndingDialogData data;
    data.isNew = true;
    data.firstMeasure = 3;
    data.lastMeasure = 4;
    // The pass list ends at the first zero, so these two entries make a list of two.
    data.passes[0] = 1;
    data.passes[1] = 2;
    std::string title;
    g_driver = [&](HWND dialog) {
        // Two passes in a row are shown singly; the text repeat test further down shows three in a
        // row as "1-3".
        EXPECT_EQ(ItemText(dialog, 10), "1, 2");
        char text[256] = "";
        GetWindowTextA(dialog, text, int(sizeof text));
        // The title has to be copied while the dialog is open, as its window is no longer there to
        // ask after the run.
        title = text;
        EXPECT_TRUE(IsDlgButtonChecked(dialog, 17)) << "a new ending offers the backward repeat";
        SetDlgItemTextA(dialog, 10, "3-5, 1");
        SetDlgItemTextA(dialog, 6, "3.");
        Press(dialog, IDOK);
    };
    ASSERT_TRUE(RunEndingDialog(data));
    EXPECT_EQ(title, "Ending in Measures 3 to 4");
    // "3-5, 1" expands to 3, 4, 5 and then 1. The typed order is kept, not sorted, and a zero
    // closes the list.
    const int16_t expected[] = {3, 4, 5, 1, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(data.passes[i], expected[i]) << i;
    EXPECT_STREQ(data.text, "3.");
    EXPECT_EQ(data.record.GetFlagField10to11(), kRepeatPassNumber);
    EXPECT_TRUE(data.addBackwardRepeat);

    g_driver = [](HWND dialog) {
        SetDlgItemTextA(dialog, 10, "1-300");
        Press(dialog, IDOK);
    };
    ASSERT_TRUE(RunEndingDialog(data));
    EXPECT_EQ(data.passes[0], 1);
    // Index 255 is the 256th entry, so the range fills the list up to 256 and the remaining 44 of
    // its 300 numbers are left out.
    EXPECT_EQ(data.passes[255], 256);
}

TEST_F(RepeatDialogs, AnEndingsJumpChoicesAndAnExistingEndingWithoutTheBackwardRepeatBox)
{
    EndingDialogData data;
    // An ending that is not new has a shorter title without measure numbers and no item 17.
    data.isNew = false;
    data.firstMeasure = 5;
    data.lastMeasure = 5;
    data.record.SetFlagField4to6(kRepeatTargetNoContinuation);
    data.record.SetNextEnd(-1);
    std::string title;
    g_driver = [&](HWND dialog) {
        EXPECT_EQ(GetDlgItem(dialog, 17), nullptr) << "an existing ending has no box 17";
        char text[256] = "";
        GetWindowTextA(dialog, text, int(sizeof text));
        title = text;
        EXPECT_EQ(JumpChoice(dialog, 13), 2);
        EXPECT_EQ(ItemText(dialog, 8), "-1");
        Press(dialog, IDOK);
    };
    ASSERT_TRUE(RunEndingDialog(data));
    EXPECT_EQ(title, "Ending");
    EXPECT_EQ(data.record.GetFlagField4to6(), kRepeatTargetNoContinuation);
    EXPECT_EQ(data.record.GetNextEnd(), -1);

    // To the next ending: nothing to type, nextEnd 0; to measure 7.
    g_driver = [](HWND dialog) {
        // For an ending choice 3 means the next ending, unlike the backward repeat, where it
        // counts measures back. The number field is greyed, and OK puts 0 in place of the earlier
        // -1.
        ChooseJump(dialog, 13, 3);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 8)));
        Press(dialog, IDOK);
    };
    ASSERT_TRUE(RunEndingDialog(data));
    EXPECT_EQ(data.record.GetFlagField4to6(), kRepeatTargetNextEnding);
    EXPECT_EQ(data.record.GetNextEnd(), 0);
    g_driver = [](HWND dialog) {
        // The same data goes through each run, so this one opens on what the run before it stored.
        EXPECT_EQ(JumpChoice(dialog, 13), 3);
        ChooseJump(dialog, 13, 2);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 8)));
        SetDlgItemTextA(dialog, 8, "7");
        Press(dialog, IDOK);
    };
    ASSERT_TRUE(RunEndingDialog(data));
    EXPECT_EQ(data.record.GetFlagField4to6(), kRepeatTargetMeasure);
    EXPECT_EQ(data.record.GetNextEnd(), 7);

    // Cancel keeps everything.
    data.passes[0] = 2;
    // The record is copied and the first pass set to 2 before the run. The driver types 9, so a
    // change that slipped through on Cancel would show in the list.
    const RepeatEndingStart kept = data.record;
    g_driver = [](HWND dialog) {
        SetDlgItemTextA(dialog, 10, "9");
        Press(dialog, IDCANCEL);
    };
    EXPECT_FALSE(RunEndingDialog(data));
    EXPECT_TRUE(data.record.Equals(kept));
    EXPECT_EQ(data.passes[0], 2);
}

TEST_F(RepeatDialogs, ATextRepeatsTargetShowsUnderEachJumpChoice)
{
    TextRepeatAssignDialogData data;
    data.measure = 10;
    data.assignment.SetFlagField4to6(kRepeatTargetBack);
    // Seen from measure 10, a target of -3 is measure 7. The dialog shows it as 3 when counting
    // back, as -3 when counting forward and as 7 when naming the measure.
    data.assignment.SetTarget(-3);
    std::string title;
    g_driver = [&](HWND dialog) {
        char text[256] = "";
        GetWindowTextA(dialog, text, int(sizeof text));
        title = text;
        EXPECT_EQ(JumpChoice(dialog, 9), 3);
        EXPECT_EQ(ItemText(dialog, 11), "3");
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, 12)));
        // Changing the choice converts the number on display and leaves the place it stands for
        // the same, so nothing is typed between the three checks.
        ChooseJump(dialog, 9, 4);
        EXPECT_EQ(ItemText(dialog, 11), "-3") << "the same target as a count forward";
        ChooseJump(dialog, 9, 2);
        EXPECT_EQ(ItemText(dialog, 11), "7") << "the absolute measure";
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 12)));
        Press(dialog, IDOK);
    };
    ASSERT_TRUE(RunTextRepeatAssignDialog(nullptr, data));
    EXPECT_EQ(title, "Text Repeat in Measure 10");
    EXPECT_EQ(data.assignment.GetFlagField4to6(), kRepeatTargetMeasure);
    // Choice 2 was the last one shown, so OK stores the absolute measure 7 and the kind changes
    // from a count back to a measure.
    EXPECT_EQ(data.assignment.GetTarget(), 7);

    // Cancel leaves the data as it was.
    g_driver = [](HWND dialog) {
        ChooseJump(dialog, 9, 3);
        Press(dialog, IDCANCEL);
    };
    EXPECT_FALSE(RunTextRepeatAssignDialog(nullptr, data));
    EXPECT_EQ(data.assignment.GetTarget(), 7);
}

TEST_F(RepeatDialogs, ATextRepeatsPassesAndActionsRoundTrip)
{
    struct Case {
        const char* what;
        int radio;
        const char* typed;
        int32_t passMode;
        int32_t kind;
        int16_t actuate;
        // Whether the passes are kept as a list, marked by a bit in the flag word. A single pass
        // needs no list and is held in actuate alone.
        bool passList;
        // OK refuses the number typed first (beyond the count's 16 bits);
        // then 1 is typed and OK taken.
        bool refused = false;
    };
    // With a range, actuate holds its first pass, so "3-5" gives 3 along with the list. A count of
    // 0 is raised to 1. Stopping is stored as a jump with no continuation, on the pass typed.
    const Case cases[] = {
        {"a range of passes", 18, "3-5", kRepeatPassNumber, kRepeatTargetMeasure, 3, true},
        {"one pass", 18, "4", kRepeatPassNumber, kRepeatTargetMeasure, 4, false},
        {"until played three times", 19, "3", kRepeatPassCount, kRepeatTargetMeasure, 3, false},
        {"a count of 0 is one", 19, "0", kRepeatPassCount, kRepeatTargetMeasure, 1, false},
        {"a count above 32767 is refused", 19, "40000", kRepeatPassCount, kRepeatTargetMeasure, 1, false, true},
        {"stop on pass 2", 20, "2", kRepeatPassNumber, kRepeatTargetNoContinuation, 2, false},
    };
    for (const Case& c : cases) {
        // Fresh data for each row, so the expected kind comes from the defaults and this row's
        // radio button, not from an earlier row.
        TextRepeatAssignDialogData data;
        data.measure = 4;
        g_driver = [&](HWND dialog) {
            Press(dialog, c.radio);
            // Each radio button has its own number field: 18 goes with 22, 19 with 31 and 20 with
            // 32.
            const int field = c.radio == 18 ? 22 : (c.radio == 19 ? 31 : 32);
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, field))) << c.what;
            // Item 10 is available for the radio buttons that jump and greyed for 20, which stops.
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, 10)) != 0, c.radio != 20) << c.what;
            SetDlgItemTextA(dialog, field, c.typed);
            Press(dialog, IDOK);
            EXPECT_EQ(!StvDialogHasEnded(dialog), c.refused) << c.what;
            // A refused OK leaves the dialog running, so a number it accepts must follow or the
            // run could not end with OK. Rows that were accepted skip this.
            if (!StvDialogHasEnded(dialog)) {
                SetDlgItemTextA(dialog, field, "1");
                Press(dialog, IDOK);
            }
        };
        ASSERT_TRUE(RunTextRepeatAssignDialog(nullptr, data)) << c.what;
        const TextRepeatAssign& a = data.assignment;
        EXPECT_EQ(a.GetFlagField10to11(), c.passMode) << c.what;
        EXPECT_EQ(a.GetFlagField4to6(), c.kind) << c.what;
        EXPECT_EQ(a.GetActuate(), c.actuate) << c.what;
        EXPECT_EQ((a.GetFlag() & kSeparateUserPassList) != 0, c.passList) << c.what;
        if (c.passList) {
            // The list is 3, 4, 5 and a closing zero, so index 2 holds the last pass and index 3
            // the end.
            EXPECT_EQ(data.passes[0], 3);
            EXPECT_EQ(data.passes[2], 5);
            EXPECT_EQ(data.passes[3], 0);
        }
    }
}

TEST_F(RepeatDialogs, ATextRepeatOpensOnItsPassesAsRangesOrItsActuate)
{
    TextRepeatAssignDialogData data;
    data.measure = 2;
    data.assignment.SetFlagField10to11(kRepeatPassNumber);
    // The bit 0x0008 says that the pass list counts, not the single number in actuate. The cast is
    // there because the bitwise operators yield an int.
    data.assignment.SetFlag(uint16_t(data.assignment.GetFlag() | 0x0008 | 0x0080));
    data.assignment.SetActuate(1);
    // The zero at index 4 ends the list, so the 9 behind it is not part of it: the dialog shows
    // "1-3, 7", and OK clears the 9.
    const int16_t passes[] = {1, 2, 3, 7, 0, 9};
    std::copy(std::begin(passes), std::end(passes), data.passes);
    g_driver = [](HWND dialog) {
        EXPECT_TRUE(IsDlgButtonChecked(dialog, 18));
        EXPECT_EQ(ItemText(dialog, 22), "1-3, 7");
        EXPECT_TRUE(IsDlgButtonChecked(dialog, 10));
        EXPECT_EQ(ItemText(dialog, 31), "2") << "the fields not in use show their defaults";
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 33))) << "no staff list chosen";
        Press(dialog, IDOK);
    };
    ASSERT_TRUE(RunTextRepeatAssignDialog(nullptr, data));
    EXPECT_EQ(data.passes[4], 0);
    EXPECT_EQ(data.passes[5], 0) << "the entries after the leading run are trimmed";
    EXPECT_TRUE(data.assignment.GetFlag() & 0x0008);

    // The list still holds 1, 2, 3 and 7, but with its bit off the dialog must open on actuate and
    // show "5".
    data.assignment.SetFlag(uint16_t(data.assignment.GetFlag() & ~0x0008));
    data.assignment.SetActuate(5);
    g_driver = [](HWND dialog) {
        EXPECT_EQ(ItemText(dialog, 22), "5");
        CheckRadioButton(dialog, 35, 37, 36);
        Press(dialog, 36);
        // Item 15 turns off the effect on playback, which greys the jump combo; OK then stores the
        // kind otherwise used for the next ending.
        Press(dialog, 15);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 9)));
        Press(dialog, IDOK);
    };
    ASSERT_TRUE(RunTextRepeatAssignDialog(nullptr, data));
    EXPECT_EQ(data.passes[0], 0) << "without the pass-list bit no passes are kept";
    EXPECT_EQ(data.assignment.GetFlagField4to6(), kRepeatTargetNextEnding) << "no effect on playback";
    EXPECT_TRUE(data.assignment.TestFlag2());
}

TEST_F(RepeatDialogs, TheEnclosureComboAndTheShapeKindsCorrespond)
{
    struct Case {
        int32_t in, item, kind;
    };
    // Each number is tried in both directions. From 1 to 11 it maps to itself; below or above
    // that, a shape falls back to combo item 11 and a combo item to shape 1, as 0, 12 and -3 show.
    const Case cases[] = {{1, 1, 1}, {6, 6, 6}, {11, 11, 11}, {0, 11, 1}, {12, 11, 1}, {-3, 11, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(EnclosureShapeToComboItem(c.in), c.item) << c.in;
        EXPECT_EQ(ComboItemToEnclosureShape(c.in), c.kind) << c.in;
    }
}

TEST_F(RepeatDialogs, ATextRepeatDefinitionsMarkerAnchorAndEnclosureRoundTrip)
{
    TextRepeatDefDialogData data;
    data.definitionId = 1;
    data.definition.SetInsertMode(kTextRepeatInsertTargetText);
    data.definition.SetFlag0x20(true);
    data.definition.SetFlagField0to1(2);
    std::snprintf(data.text, sizeof data.text, "%s", "To # Coda");
    g_driver = [](HWND dialog) {
        EXPECT_EQ(ItemText(dialog, 6), "To # Coda");
        // The text field shows in a font of its own, not the dialog's.
        const LRESULT itemFont = SendDlgItemMessageA(dialog, 6, WM_GETFONT, 0, 0);
        // WM_GETFONT gives 0 for a control that was never given a font, so this rules out the
        // system font before the comparison with the dialog's own.
        EXPECT_NE(itemFont, 0);
        EXPECT_NE(itemFont, SendMessageA(dialog, WM_GETFONT, 0, 0));
        EXPECT_EQ(JumpChoice(dialog, 7), 2);
        EXPECT_TRUE(IsDlgButtonChecked(dialog, 9));
        EXPECT_TRUE(IsDlgButtonChecked(dialog, 16));
        // Choice 1 stands for no enclosure and keeps item 11 greyed; choosing a shape below
        // enables it.
        EXPECT_EQ(JumpChoice(dialog, 10), 1) << "no enclosure of its own";
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 11)));
        // Another marker greys the box without changing the bit.
        ChooseJump(dialog, 7, 3);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 9)));
        ChooseJump(dialog, 10, 3);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 11)));
        // Items 15 and 16 show the two-bit field as 1 and 2. The definition opened with 2, so this
        // click is what makes it 1 after OK.
        Press(dialog, 15);
        SetDlgItemTextA(dialog, 6, "D.S. al #");
        Press(dialog, IDOK);
    };
    ASSERT_TRUE(RunTextRepeatDefDialog(nullptr, data));
    EXPECT_EQ(data.definition.GetInsertMode(), kTextRepeatInsertMeasure);
    EXPECT_FALSE(data.definition.TestFlag0x20()) << "the box read on OK";
    EXPECT_EQ(data.definition.GetFlagField0to1(), 1);
    // Choosing a shape sets this bit along with the shape kind, so the definition is marked as
    // having its own enclosure.
    EXPECT_TRUE(data.definition.TestFlag0x800());
    EXPECT_EQ(data.enclosure.GetShapeKind(), 3);
    EXPECT_STREQ(data.text, "D.S. al #");

    g_driver = [](HWND dialog) {
        EXPECT_EQ(JumpChoice(dialog, 10), 3);
        ChooseJump(dialog, 10, 1);
        Press(dialog, IDOK);
    };
    // Runs on the data just stored, shape 3 included. Going back to choice 1 clears the bit and
    // also resets the enclosure, whose kind becomes 6 and does not stay 3.
    ASSERT_TRUE(RunTextRepeatDefDialog(nullptr, data));
    EXPECT_FALSE(data.definition.TestFlag0x800());
    EXPECT_EQ(data.enclosure.GetShapeKind(), 6) << "the defaults";
}

TEST_F(RepeatDialogs, TheEnclosureEditLeavesNoScratchRecordsInOneUndoStep)
{
    TextRepeatDef def;
    def.size = 12;
    // The definition and its text are stored under id 1 first, since the edit is called for a
    // definition of the document.
    ASSERT_TRUE(def.Save(1));
    SaveOtherString(kTextRepeatTextTag, 1, 0, "Fine");
    // The designer picks the ellipse (shape number 2) and OK.
    g_driver = [](HWND dialog) {
        SendDlgItemMessageA(dialog, 108, CB_SETCURSEL, 2, 0);
        // Selecting the entry by message sends no notification, so the designer has to be told of
        // the change.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(108, CBN_SELCHANGE), 0);
        // Makes item 10 paint at once if any of it needs drawing, so its drawing code runs during
        // the test and not at some later time.
        UpdateWindow(GetDlgItem(dialog, 10));
        Press(dialog, IDOK);
    };
    int32_t kind = 6;
    Enclosure enclosure;
    EXPECT_TRUE(EditTextRepeatEnclosure(nullptr, 1, def, "Fine", kind, enclosure));
    EXPECT_TRUE(def.TestFlag0x800());
    EXPECT_EQ(kind, 4) << "an ellipse";
    EXPECT_TRUE(Enclosure::Exists(kTextRepeatEnclosureTag, 1));
    // The edit works through records under a scratch id; the enclosure, definition and assignment
    // there must all be gone once it returns.
    EXPECT_FALSE(Enclosure::Exists(kTextRepeatEnclosureTag, kTextRepeatScratchId));
    EXPECT_FALSE(TextRepeatDefExists(kTextRepeatScratchId));
    EXPECT_FALSE(TextRepeatAssignExists(kTextRepeatScratchId, 0));
    const UndoTransactionList* list = GetDocumentList().GetCurrentUndoList();
    ASSERT_NE(list, nullptr);
    // The newest undo entry must carry the id of the enclosure edit, so the scratch work does not
    // show up as the last step.
    EXPECT_EQ(DocUndoInfo(list->GetLastNumber()).undoId, kUndoTextRepeatEnclosure);

    // No shape: the definition's enclosure goes and its bit is cleared.
    g_driver = [](HWND dialog) {
        SendDlgItemMessageA(dialog, 108, CB_SETCURSEL, 0, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(108, CBN_SELCHANGE), 0);
        Press(dialog, IDOK);
    };
    // The result is false although OK was taken, so it does not tell OK from Cancel. The kind, 4
    // after the ellipse, becomes 1 for no shape.
    EXPECT_FALSE(EditTextRepeatEnclosure(nullptr, 1, def, "Fine", kind, enclosure));
    EXPECT_EQ(kind, 1);
    EXPECT_FALSE(Enclosure::Exists(kTextRepeatEnclosureTag, 1));

    // Cancel keeps the stored state and bit.
    def.SetFlag0x800(false);
    g_driver = [](HWND dialog) {
        SendDlgItemMessageA(dialog, 108, CB_SETCURSEL, 1, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(108, CBN_SELCHANGE), 0);
        Press(dialog, IDCANCEL);
    };
    // Set to something other than the 1 left by the step before, so that the check after Cancel
    // proves the caller's value was not touched.
    kind = 2;
    EXPECT_FALSE(EditTextRepeatEnclosure(nullptr, 1, def, "Fine", kind, enclosure));
    EXPECT_EQ(kind, 2);
    EXPECT_FALSE(Enclosure::Exists(kTextRepeatEnclosureTag, 1));
    EXPECT_FALSE(Enclosure::Exists(kTextRepeatEnclosureTag, kTextRepeatScratchId));
}

// Each box of the three dialogs, its label and the bit of the mark's flag
// word it sets: a box clicked changes that bit from what OK alone gives, and
// no other.
struct FlagBoxCase {
    const char* label;
    uint16_t flag;
};

template <typename Open>
void ExpectEachBoxSetsItsBit(std::span<const RepeatFlagBox> boxes, std::span<const FlagBoxCase> cases, Open open)
{
    // Equal sizes, together with the lookup of each case below, mean that a box added to a dialog
    // fails here until it gets a case.
    ASSERT_EQ(boxes.size(), cases.size());
    // The flag word after OK alone, with no box clicked. No label is read for item 0, so the null
    // pointer is never written through.
    const uint16_t plain = open(0, nullptr);
    for (const FlagBoxCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Boxes are found by their bit, so the two tables need not be in the same order.
        const auto found = std::find_if(boxes.begin(), boxes.end(), [&](const RepeatFlagBox& box) { return box.flag == c.flag; });
        // Stops here when no box has the bit, because found is dereferenced next.
        ASSERT_NE(found, boxes.end());
        std::string label;
        const uint16_t clicked = open(found->item, &label);
        EXPECT_EQ(label, c.label);
        // Exclusive or works for boxes that start ticked or not: a plain word of 0x0008 becomes
        // 0x000A with bit 0x0002 and 0 with bit 0x0008. Comparing the whole word also catches any
        // other bit that changed.
        EXPECT_EQ(clicked, uint16_t(plain ^ c.flag));
    }
}

// Opens the dialog through `run`, sets its controls as `prepare` does,
// clicks the item (none for 0), reads its label and takes OK.
template <typename Run>
uint16_t ClickAndAccept(int item, std::string* label, Run run, const std::function<void(HWND)>& prepare = nullptr)
{
    // The lambda refers to this function's parameters, which is sound only while run() executes
    // below; the driver is emptied right after it.
    g_driver = [&](HWND dialog) {
        // The preparation comes before the click, as some boxes accept clicks only under certain
        // settings.
        if (prepare)
            prepare(dialog);
        if (item) {
            *label = ItemText(dialog, item);
            // BM_CLICK acts as a real click, changing the check mark and notifying the dialog,
            // where Press would send the notification alone.
            SendMessageA(GetDlgItem(dialog, item), BM_CLICK, 0, 0);
        }
        Press(dialog, IDOK);
    };
    const uint16_t flag = run();
    g_driver = nullptr;
    return flag;
}

TEST_F(RepeatDialogs, EachBoxOfTheRepeatDialogsSetsTheBitItsLabelNamesAndNoOther)
{
    const FlagBoxCase backward[] = {
        {"Count the passes again after the jump", kSeparateUserResetPasses},
        {"Position on each staff", kSeparateUserIndividual},
    };
    ExpectEachBoxSetsItsBit(BackwardRepeatFlagBoxes(), backward, [](int item, std::string* label) {
        // Played a number of times: the pass counter's box takes clicks.
        const auto twice = [](HWND dialog) {
            Press(dialog, 11);
            SetDlgItemTextA(dialog, 19, "2");
        };
        // The run without a click gets the same preparation, so the two flag words can differ only
        // by the box.
        return ClickAndAccept(
            item, label,
            [] {
                // A new record for every run keeps a bit set by one box out of the next
                // comparison.
                RepeatBack record;
                EXPECT_TRUE(RunBackwardRepeatDialog(nullptr, record, 3, true));
                return record.GetFlag();
            },
            twice);
    });
    const FlagBoxCase ending[] = {
        {"Position on each staff", kSeparateUserIndividual},
        {"Skip the ending when it is not played", kSeparateUserPlayback},
    };
    ExpectEachBoxSetsItsBit(EndingFlagBoxes(), ending, [](int item, std::string* label) {
        // The ending's boxes need no preparation; one measure and a first pass of 1 are enough for
        // OK to be accepted.
        return ClickAndAccept(item, label, [] {
            EndingDialogData data;
            data.isNew = true;
            data.firstMeasure = 3;
            data.lastMeasure = 3;
            data.passes[0] = 1;
            EXPECT_TRUE(RunEndingDialog(data));
            return data.record.GetFlag();
        });
    });
    const FlagBoxCase textRepeat[] = {
        {"Follow inserted and deleted measures", kSeparateUserTargetFollows},
        {"Count the passes again after the jump", kSeparateUserResetPasses},
        {"Act while playback ignores repeats", kSeparateUserPlayback},
        {"Position on each staff", kSeparateUserIndividual},
    };
    ExpectEachBoxSetsItsBit(TextRepeatFlagBoxes(), textRepeat, [](int item, std::string* label) {
        // Until played twice: every box takes clicks.
        const auto twice = [](HWND dialog) {
            Press(dialog, 19);
            SetDlgItemTextA(dialog, 31, "2");
        };
        return ClickAndAccept(
            item, label,
            [] {
                // As with the other two dialogs, new data is made for each run, and only the
                // assignment's flag word is handed back for comparison.
                TextRepeatAssignDialogData data;
                data.measure = 4;
                EXPECT_TRUE(RunTextRepeatAssignDialog(nullptr, data));
                return data.assignment.GetFlag();
            },
            twice);
    });
}

}  // namespace repeat_dialogs_test
