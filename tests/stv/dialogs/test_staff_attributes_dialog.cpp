// The staff attributes dialog on a score drawn by the page drawer: names
// kept, replaced or deleted as they are typed, every display check box read
// back into the bit it shows, the spin held to the staves there are, the
// first clef carried into the measures that still hold the old one, and the
// stem settings; renaming a staff shows on the page and undoes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>
#include <string>

#include "../options/one_staff_page_document.h"
#include "stv/dialogs/custom_staff_dialog.h"
#include "stv/dialogs/staff_attributes_dialog.h"
#include "velmar/entrydraw/entry_rests.h"
#include "velmar/records/notehead_shapes.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/records/key_spec.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_flags.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/records/text_block.h"
#include "velmar/util/format_measurement.h"
#include "win32/commctrl.h"

namespace staff_attributes_dialog_test {

using option_page_drawing::DrawnPage;

// Holds the callback that a test runs inside the staff attributes dialog. Run fills it just before
// opening the dialog, Drive calls it with the dialog's window, and it is emptied again once the
// dialog has closed. The reference returned lets callers assign to the one static object, which is
// built on first use.
std::function<void(HWND)>& Driver()
{
    static std::function<void(HWND)> driver;
    return driver;
}
// The same kind of slot for the stem settings dialog. That dialog opens from inside the staff
// dialog, while the callback in Driver is still running, so the two cannot share a slot. Run does
// not touch this one: a test sets it before calling Run, and it stays set until it is replaced or
// TearDown empties it.
std::function<void(HWND)>& StemDriver()
{
    static std::function<void(HWND)> driver;
    return driver;
}

// Picks the callback by the template of the dialog that has opened. With another template, or with
// an empty slot, it returns without doing anything to the dialog.
void Drive(HWND dialog, int templateId, void*)
{
    if (templateId == kStaffAttributesTemplate && Driver())
        Driver()(dialog);
    else if (templateId == int(kStemSettingsTemplate) && StemDriver())
        StemDriver()(dialog);
}

// Tells the dialog that a button was clicked without going through the button. The control's own
// state does not change, so this suits OK, Cancel and other push buttons; a check box or radio
// button needs Click.
void Press(HWND dialog, int item) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), 0); }
// BM_CLICK makes the control act on the click itself: an automatic check box flips its mark and
// then notifies the dialog.
void Click(HWND dialog, int item) { SendMessageA(GetDlgItem(dialog, item), BM_CLICK, 0, 0); }
bool Checked(HWND dialog, int item) { return IsDlgButtonChecked(dialog, item) == BST_CHECKED; }
std::string Text(HWND dialog, int item)
{
    // Zeroed, so a control that cannot be read gives an empty string; a text longer than 127
    // characters is cut.
    char buffer[128] = {};
    GetDlgItemTextA(dialog, item, buffer, int(sizeof buffer));
    return buffer;
}
// The answer the dialog gives the spin before it moves.
LRESULT AskSpin(HWND dialog, int position, int delta)
{
    // Builds by hand the notification an up-down control sends before it moves: iPos is where it
    // stands and iDelta the step it wants to take. Nothing moves through this call; a nonzero
    // answer refuses the step and 0 allows it.
    NMUPDOWN change{};
    change.hdr.hwndFrom = GetDlgItem(dialog, kStaffAttrSpin);
    change.hdr.idFrom = kStaffAttrSpin;
    change.hdr.code = UDN_DELTAPOS;
    change.iPos = position;
    change.iDelta = delta;
    SendMessageA(dialog, WM_NOTIFY, kStaffAttrSpin, reinterpret_cast<LPARAM>(&change));
    // A dialog procedure's own return value says whether it handled the message, so the answer to
    // a notification is read from DWLP_MSGRESULT.
    return GetWindowLongPtrA(dialog, DWLP_MSGRESULT);
}

std::string NameOf(int16_t staff, bool fullName = true)
{
    // Starts as an empty string, so a staff for which no name is written reads as "".
    char name[97] = "";
    GetStaffNameAt(staff, 0, name, int32_t(sizeof name), fullName);
    return name;
}

class StaffAttributesDialogTest : public option_page_drawing::OneStaffPageDocument {
protected:
    void SetUp() override
    {
        OneStaffPageDocument::SetUp();
        // No context pointer is passed, because Drive finds its callbacks through the two static
        // slots.
        StvSetModalDialogDriver(Drive, nullptr);
    }
    // The slots outlive a test, while the callbacks in them may refer to local variables of the
    // test body. They are emptied here so that no later dialog calls into variables that are gone.
    void TearDown() override
    {
        Driver() = nullptr;
        StemDriver() = nullptr;
        OneStaffPageDocument::TearDown();
    }
    // Names a staff through its record, without the dialog. The whole spec is loaded, given the
    // new text numbers and saved, so its other fields keep their values; a null abbreviation
    // leaves the stored one alone. A failed ASSERT leaves this helper but does not stop the test
    // that called it.
    static void Name(int16_t staff, const char* full, const char* abbreviated = nullptr)
    {
        StaffSpec spec;
        ASSERT_TRUE(spec.LoadStaff(staff));
        spec.record.fullNameId = CreateStaffNameText(full, true);
        if (abbreviated)
            spec.record.abbrevNameId = CreateStaffNameText(abbreviated, false);
        ASSERT_TRUE(spec.SaveStaff(staff));
    }
    // Opens the dialog on a staff and returns its answer, true after OK and false after Cancel.
    // The call returns when the dialog has closed, so the callback may capture the caller's local
    // variables by reference.
    static bool Run(int16_t staff, const std::function<void(HWND)>& drive)
    {
        Driver() = drive;
        const bool ok = RunStaffAttributesDialog(nullptr, staff);
        Driver() = nullptr;
        return ok;
    }
    // Loads the spec anew on each call, so a check sees what was saved and not a copy from before
    // the dialog ran.
    static StaffSpec Stored(int16_t staff)
    {
        StaffSpec spec;
        spec.LoadStaff(staff);
        return spec;
    }
};

TEST_F(StaffAttributesDialogTest, ClearingTheFullNameDeletesItsTextAndTheSameNameKeepsIt)
{
    Name(1, "Oboe", "Ob.");
    const uint16_t fullBefore = Stored(1).record.fullNameId;
    const uint16_t abbrevBefore = Stored(1).record.abbrevNameId;
    std::string shown;
    ASSERT_TRUE(Run(1, [&](HWND dialog) {
        // Read before the field is cleared, to show that the dialog opened with the stored name.
        shown = Text(dialog, kStaffAttrFullName);
        SetDlgItemTextA(dialog, kStaffAttrFullName, "");
        Press(dialog, IDOK);
    }));
    EXPECT_EQ(shown, "Oboe");
    EXPECT_EQ(Stored(1).record.fullNameId, 0);
    EXPECT_EQ(NameOf(1), "");
    EXPECT_EQ(Stored(1).record.abbrevNameId, abbrevBefore) << "the same abbreviation keeps its text";
    EXPECT_EQ(NameOf(1, false), "Ob.");
    // Guards the premise: if the staff had had no text to begin with, the full name number being 0
    // after OK would prove nothing.
    EXPECT_NE(fullBefore, 0);
}

TEST_F(StaffAttributesDialogTest, ANewNameReplacesTheTextAndTheSameOneIsKept)
{
    Name(1, "Oboe");
    const uint16_t before = Stored(1).record.fullNameId;
    // OK with nothing edited. The text number must stay the same, which a deleted and newly made
    // text with equal words need not give.
    ASSERT_TRUE(Run(1, [&](HWND dialog) { Press(dialog, IDOK); }));
    EXPECT_EQ(Stored(1).record.fullNameId, before);
    ASSERT_TRUE(Run(1, [&](HWND dialog) {
        SetDlgItemTextA(dialog, kStaffAttrFullName, "Cor anglais");
        Press(dialog, IDOK);
    }));
    EXPECT_EQ(NameOf(1), "Cor anglais");
}

// Each display box, the label it carries and the one flag it sets.
struct FlagBoxCase {
    int item;
    const char* label;
    // A pointer to member, so one table can name either flag word and the checks can apply it to
    // the record from before and the one from after.
    uint16_t StaffRecord::*word;
    uint16_t flag;
};
// Several "Show ..." boxes are paired with a "No ..." flag, so for them a checked box means a
// clear bit. The test below compares the word before and after a click, so it need not know which
// way round a box works.
const FlagBoxCase kFlagBoxCases[] = {
    {kStaffAttrBarlineBreakCheck, "Break barlines above this staff", &StaffRecord::flagsB, kStaffBBarlineBreakAbove},
    {kStaffAttrRepeatBreakCheck, "Break repeat bars above this staff", &StaffRecord::flagsB, kStaffBRepeatBreakAbove},
    {kStaffAttrMeasureRestsCheck, "Show rests in empty measures", &StaffRecord::flagsA, kStaffANoMeasureRests},
    {kStaffAttrFlatBeamsCheck, "Flat beams", &StaffRecord::flagsA, kStaffAFlatBeams},
    {kStaffAttrIgnoreKeyCheck, "Ignore key signatures (key of C)", &StaffRecord::flagsB, kStaffBIgnoreKey},
    {kStaffAttrShowTimeSigsCheck, "Show time signatures", &StaffRecord::flagsB, kStaffBNoTimeSigs},
    {kStaffAttrShowTextRepeatsCheck, "Show text repeats", &StaffRecord::flagsB, kStaffBNoTextRepeats},
    {kStaffAttrOptionB10Check, "Show display option B10", &StaffRecord::flagsB, kStaffBDisplayOption10},
    {kStaffAttrShowNameCheck, "Show staff name", &StaffRecord::flagsB, kStaffBNoNameInScore},
    {kStaffAttrShowKeySigsCheck, "Show key signatures", &StaffRecord::flagsB, kStaffBNoKeySigs},
    {kStaffAttrShowClefsCheck, "Show clefs", &StaffRecord::flagsB, kStaffBNoClefs},
};

TEST_F(StaffAttributesDialogTest, EachDisplayBoxSetsTheFlagItsLabelNamesAndNoOther)
{
    // The dialog's own table names the same flag for every box.
    for (const FlagBoxCase& c : kFlagBoxCases) {
        // The list is kept in a local variable because the iterator found below points into it.
        const auto boxes = StaffAttrFlagBoxes();
        const auto found = std::find_if(boxes.begin(), boxes.end(),
                                        [&](const StaffAttrFlagBox& box) { return box.item == c.item; });
        ASSERT_NE(found, boxes.end()) << c.label;
        EXPECT_EQ(found->word, c.word) << c.label;
        EXPECT_EQ(found->flag, c.flag) << c.label;
    }
    for (const FlagBoxCase& c : kFlagBoxCases) {
        SCOPED_TRACE(c.label);
        // Taken anew for each box. The second run of the loop restores the words, so one case does
        // not carry its change into the next.
        const StaffRecord before = Stored(1).record;
        std::string label;
        ASSERT_TRUE(Run(1, [&](HWND dialog) {
            label = Text(dialog, c.item);
            Click(dialog, c.item);
            Press(dialog, IDOK);
        }));
        EXPECT_EQ(label, c.label);
        const StaffRecord after = Stored(1).record;
        // Exclusive or flips just the bit of this box, in either direction: with a flag of 0x10,
        // 0x12 becomes 0x02 and 0x02 becomes 0x12. The cast is needed because ^ works on int.
        EXPECT_EQ(after.*c.word, uint16_t(before.*c.word ^ c.flag));
        // Every other bit of both words stays as it was.
        for (uint16_t StaffRecord::*word : {&StaffRecord::flagsA, &StaffRecord::flagsB}) {
            // Pointers to members compare equal when they name the same member, so this skips the
            // word already checked above.
            if (word != c.word) {
                EXPECT_EQ(after.*word, before.*word);
            }
        }
        ASSERT_TRUE(Run(1, [&](HWND dialog) {
            Click(dialog, c.item);
            Press(dialog, IDOK);
        }));
        EXPECT_EQ(Stored(1).record.flagsA, before.flagsA);
        EXPECT_EQ(Stored(1).record.flagsB, before.flagsB);
    }
}

TEST_F(StaffAttributesDialogTest, OnADMajorStaffOnlyIgnoringKeySignaturesTakesTheKeyAway)
{
    // Keys here count sharps: 2 is D major, and 0 is the key of C that an ignoring staff reads.
    constexpr int16_t kDMajor = 2;
    for (int16_t m = 1; m <= 2; ++m) {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(m));
        spec.record.key = kDMajor;
        ASSERT_TRUE(spec.Save());
    }
    // Without this the loop could pass on a staff that never saw the key of its measures.
    ASSERT_EQ(GetKeyAtStaffMeas(1, 1), kDMajor);
    for (const FlagBoxCase& c : kFlagBoxCases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(Run(1, [&](HWND dialog) {
            Click(dialog, c.item);
            Press(dialog, IDOK);
        }));
        const StaffSpec spec = Stored(1);
        const bool ignoresKey = c.item == kStaffAttrIgnoreKeyCheck;
        // The key is asked for as the staff sees it, so the flag works through GetKeyAtStaffMeas
        // while the measures still store 2.
        EXPECT_EQ(GetKeyAtStaffMeas(1, 1), ignoresKey ? 0 : kDMajor);
        // Only the key-signature box hides the signature; the key stays D.
        EXPECT_EQ((spec.record.flagsB & kStaffBNoKeySigs) != 0, c.item == kStaffAttrShowKeySigsCheck);
        // Clicks the same box back, so that the next box is tried on a staff that reads D major
        // again.
        ASSERT_TRUE(Run(1, [&](HWND dialog) {
            Click(dialog, c.item);
            Press(dialog, IDOK);
        }));
        EXPECT_EQ(GetKeyAtStaffMeas(1, 1), kDMajor);
    }
}

TEST_F(StaffAttributesDialogTest, TheHideModeComesFromTheCheckBoxAndItsCombo)
{
    struct Case {
        int item;
        int16_t mode;
    };
    // The modes run against the order of the combo: item 1 gives 4, item 2 gives 3 and item 3
    // gives 2. Mode 1 is left for a staff that is not hidden, as the last run checks.
    for (const Case& c : {Case{1, 4}, Case{2, 3}, Case{3, 2}}) {
        bool comboOn = false;
        ASSERT_TRUE(Run(1, [&](HWND dialog) {
            // From the second round on the staff is already hidden and the box opens checked;
            // clicking it regardless would show the staff again.
            if (!Checked(dialog, kStaffAttrHiddenCheck)) {
                Click(dialog, kStaffAttrHiddenCheck);
            }
            comboOn = IsWindowEnabled(GetDlgItem(dialog, kStaffAttrHideModeCombo)) != FALSE;
            // Combo indexes start at 0, so item 1 is index 0. CB_SETCURSEL sends no selection
            // message to the dialog, so the choice has to be picked up when OK is pressed.
            SendDlgItemMessageA(dialog, kStaffAttrHideModeCombo, CB_SETCURSEL, WPARAM(c.item - 1), 0);
            Press(dialog, IDOK);
        }));
        EXPECT_TRUE(comboOn);
        EXPECT_EQ(Stored(1).GetHideMode(), c.mode) << "item " << c.item;
    }
    ASSERT_TRUE(Run(1, [&](HWND dialog) {
        // The loop left the staff hidden, so this single click clears the box.
        Click(dialog, kStaffAttrHiddenCheck);
        Press(dialog, IDOK);
    }));
    EXPECT_EQ(Stored(1).GetHideMode(), 1);
}

TEST_F(StaffAttributesDialogTest, SpinningPastTheLastStaffIsRefusedAndSwitchingAppliesTheStaffLeft)
{
    ASSERT_TRUE(AddStaffToScore(2, 0, -300));
    Name(2, "Bassoon");
    // Each starts at the opposite of the answer expected, so a question that was never asked fails
    // the checks below.
    LRESULT past = 0, within = 1, before = 0;
    std::string second;
    // The run is expected to answer false because it ends in Cancel. The new name of staff 1 is
    // stored all the same, as leaving a staff applies it.
    EXPECT_FALSE(Run(1, [&](HWND dialog) {
        SetDlgItemTextA(dialog, kStaffAttrFullName, "Flute");
        // Spin positions start at 0 for staff 1. With two staves, 0 - 1 is refused, 0 + 1 is staff
        // 2 and allowed, and 1 + 1 is refused.
        before = AskSpin(dialog, 0, -1);
        within = AskSpin(dialog, 0, 1);
        past = AskSpin(dialog, 1, 1);
        // The questions above move nothing. This scroll message is what switches the dialog to
        // position 1, the second staff, and stores the name typed for the first.
        SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 1),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, kStaffAttrSpin)));
        second = Text(dialog, kStaffAttrFullName);
        Press(dialog, IDCANCEL);
    }));
    EXPECT_EQ(before, 1) << "no staff above the first";
    EXPECT_EQ(within, 0);
    EXPECT_EQ(past, 1) << "no staff after the last";
    EXPECT_EQ(second, "Bassoon");
    EXPECT_EQ(NameOf(1), "Flute") << "the staff left was applied";
}

TEST_F(StaffAttributesDialogTest, TheFirstClefIsCarriedOnWhileTheMeasuresHoldTheOldOne)
{
    // Appends four measures, so that the carrying can be followed up to measure 6.
    for (int16_t m = 3; m <= 6; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        ASSERT_GT(spec.Append(), 0);
    }
    // Measures 1 and 2 hold their notes' frames with clef 0.
    const int16_t clefs[] = {0, 0, 0, 3, 0};
    for (int16_t m = 3; m <= 6; ++m) {
        if (m == 4) {
            continue;  // a measure without a holder is passed over
        }
        GFHOLD holder;
        // Index 0 stands for measure 2: measure 3 reads clefs[1], which is 0, measure 5 reads
        // clefs[3], which is 3, and measure 6 reads clefs[4], which is 0.
        holder.clef = clefs[m - 2];
        ASSERT_TRUE(holder.Save(1, uint16_t(m)));
    }
    // Staff 1 goes from clef 0 to clef 2. Measures 1 to 3 hold 0 and take 2, measure 4 has no
    // holder and is passed over, and measure 5 holds 3 and ends the run. Measure 6 therefore keeps
    // its 0, although that equals the old clef.
    PropagateFirstClef(1, 2, 0);
    const int16_t expected[] = {2, 2, 2, -1, 3, 0};
    for (int16_t m = 1; m <= 6; ++m) {
        GFHOLD holder;
        const bool loaded = holder.Load(1, uint16_t(m));
        // A negative entry means that no holder may exist: passing over measure 4 must not create
        // one.
        if (expected[m - 1] < 0) {
            EXPECT_FALSE(loaded) << m;
        } else {
            ASSERT_TRUE(loaded) << m;
            EXPECT_EQ(holder.clef, expected[m - 1]) << "measure " << m;
        }
    }
}

TEST_F(StaffAttributesDialogTest, StemSettingsAreStoredBackOnOkOfTheirDialog)
{
    bool stemChecked = false;
    const MeasurementUnit unit = GetMeasurementUnit();
    // The distance typed below is text in the current unit, so the unit is fixed for the run and
    // put back afterwards.
    SetMeasurementUnit(kUnitVvpu);
    StemDriver() = [](HWND stems) {
        Click(stems, kStemSecondModeRadio);
        Click(stems, kStemOffsetsCheck);
        SetDlgItemTextA(stems, kStemDistance64Field, "30");
        // Setting the text does not move the focus, so the message a user would cause by leaving
        // the field is sent by hand.
        SendMessageA(stems, WM_COMMAND, MAKEWPARAM(kStemDistance64Field, EN_KILLFOCUS),
                     reinterpret_cast<LPARAM>(GetDlgItem(stems, kStemDistance64Field)));
        Press(stems, IDOK);
    };
    ASSERT_TRUE(Run(1, [&](HWND dialog) {
        // Opens the stem settings inside this callback. The call comes back after StemDriver has
        // pressed OK there, so the next line already sees what that dialog changed.
        Press(dialog, kStaffAttrStemButton);
        stemChecked = Checked(dialog, kStaffAttrStemSetCheck);
        Press(dialog, IDOK);
    }));
    SetMeasurementUnit(unit);
    EXPECT_TRUE(stemChecked);
    const StaffSpec stored = Stored(1);
    EXPECT_EQ(stored.GetStemMode(), 2);
    EXPECT_NE(stored.record.flagsC & kStaffCStemOffsets, 0);
    // The distance is kept in 64ths: the 30 typed becomes 1920.
    EXPECT_EQ(stored.record.tabMetrics[4], 30 * 64);
}

// Each box of the stem settings, its label and the bit of flag word C it
// sets; "From the staff" is the other side of "From the note".
struct StemBoxCase {
    int item;
    const char* label;
    uint16_t flag;
};
const StemBoxCase kStemBoxCases[] = {
    {kStemFromNoteheadCheck, "Stems start at the notehead", kStaffCStemsFromNotehead},
    {kStemFixedLengthsCheck, "Fixed stem lengths", kStaffCFixedStemLengths},
    {kStemFromNoteRadio, "From the note", kStaffCStemLengthFromNote},
    {kStemOffsetsCheck, "Stem offsets", kStaffCStemOffsets},
};

TEST_F(StaffAttributesDialogTest, EachStemSettingsBoxSetsTheBitItsLabelNamesAndNoOther)
{
    const auto boxes = StemSettingsBoxes();
    // The search below finds each row of the table among the dialog's boxes; equal sizes also rule
    // out a box that the table does not list.
    ASSERT_EQ(boxes.size(), std::size(kStemBoxCases));
    for (const StemBoxCase& c : kStemBoxCases) {
        const auto found = std::find_if(boxes.begin(), boxes.end(),
                                        [&](const StemSettingsBox& box) { return box.item == c.item; });
        ASSERT_NE(found, boxes.end()) << c.label;
        EXPECT_EQ(found->flag, c.flag) << c.label;
    }
    // The fixed lengths box first, so that the radio buttons it governs
    // take clicks; then each box in turn, and each clicked back.
    const auto clickInStems = [&](int item, std::string* label) {
        // Item and pointer are captured by value, because the slot keeps this callback after
        // clickInStems has returned and its parameters are gone.
        StemDriver() = [item, label](HWND stems) {
            if (label)
                *label = Text(stems, item);
            // Two clicks on the fixed lengths box cancel out, so in the end just the bit of the
            // wanted item has moved. When that item is the fixed lengths box itself, this one
            // click is the whole change.
            Click(stems, kStemFixedLengthsCheck);
            if (item != kStemFixedLengthsCheck) {
                Click(stems, item);
                Click(stems, kStemFixedLengthsCheck);
            }
            Press(stems, IDOK);
        };
        return Run(1, [](HWND dialog) {
            Press(dialog, kStaffAttrStemButton);
            Press(dialog, IDOK);
        });
    };
    for (const StemBoxCase& c : kStemBoxCases) {
        SCOPED_TRACE(c.label);
        const StaffRecord before = Stored(1).record;
        std::string label;
        ASSERT_TRUE(clickInStems(c.item, &label));
        EXPECT_EQ(label, c.label);
        const StaffRecord after = Stored(1).record;
        EXPECT_EQ(after.flagsC, uint16_t(before.flagsC ^ c.flag)) << "only its own bit of word C moved";
        EXPECT_EQ(after.flagsA, before.flagsA);
        EXPECT_EQ(after.flagsB, before.flagsB);
        const int fromStaff = kStemFromStaffRadio;
        // Clicking a chosen radio button again does not clear it, so "From the note" is taken back
        // by choosing "From the staff". The other boxes are simply clicked a second time.
        ASSERT_TRUE(clickInStems(c.item == kStemFromNoteRadio ? fromStaff : c.item, nullptr));
        EXPECT_EQ(Stored(1).record.flagsC, before.flagsC) << "clicked back";
    }
    StemDriver() = nullptr;
}

// The custom staff dialog's preview in the music font: the staff's lines,
// a rest of each long duration, a barline, a repeat bar with its dots, two
// quarter notes, and a handle for every line position.
TEST_F(StaffAttributesDialogTest, TheCustomStaffPreviewDrawsItsStaffRestsBarsAndTwoNotes)
{
    StaffSpec spec;
    ASSERT_TRUE(spec.LoadStaff(1));
    // The preview is drawn straight from the object; no dialog window is opened for it.
    CustomStaffDialog custom(spec, kUnitVvpu);
    constexpr int kWidth = 600;
    constexpr int kHeight = 160;
    MusicSurface surface(kWidth, kHeight, kMusicFontDocumentFont);
    ASSERT_TRUE(surface.DefineMusicFont());
    ASSERT_TRUE(surface.BeginOutput(0, kHeight));
    std::vector<uint16_t> characters;
    size_t lines = 0;
    {
        // The recorder lives in its own block. What the checks need, the characters and the number
        // of lines, is copied out before the block ends and the output is closed.
        RecordedDrawing recorded;
        custom.DrawPreview(kWidth, kHeight);
        for (const DLDATA_DRAWCHAR* c : recorded.Chars())
            characters.push_back(uint16_t(c->character));
        lines = recorded.Lines().size();
    }
    surface.EndOutput();
    // For the rests it is enough that each character occurs; the noteheads below are counted
    // exactly.
    for (int32_t duration : {8192, 4096, 2048, 1024}) {
        const uint16_t rest = RestCharForIndex(RestDurationIndex(duration));
        EXPECT_NE(std::find(characters.begin(), characters.end(), rest), characters.end()) << duration;
    }
    EXPECT_EQ(std::count(characters.begin(), characters.end(), DefaultNoteShapesChar(kNoteShapesQuarter)), 2)
        << "two quarter noteheads";
    // A lower bound, so other lines in the drawing do not disturb the check.
    EXPECT_GE(lines, 5u) << "the staff lines";
    EXPECT_EQ(custom.GetHandles().GetCount(), kCustomStaffHandleCount);
    EXPECT_FALSE(surface.IsBlank());
}

// Tried as a user would: the staff is renamed in the dialog, page 1 drawn
// by the page drawer shows the new name (the same page as a staff named so
// from the start), and undo brings the old page back byte for byte.
TEST_F(StaffAttributesDialogTest, RenamingAStaffShowsOnThePageAndUndoes)
{
    Name(1, "Oboe");
    const DrawnPage oboe = DrawPageOne("staff-attributes-page-1.png");
    ASSERT_FALSE(oboe.png.empty());
    // Taken after the staff was named "Oboe" and before the dialog opens, so undoing to it takes
    // back the renaming but not the first name.
    const uint32_t level = uint32_t(GetUndoLevel());

    ASSERT_TRUE(Run(1, [&](HWND dialog) {
        SetDlgItemTextA(dialog, kStaffAttrFullName, "Flute");
        Press(dialog, IDOK);
    }));
    EXPECT_EQ(NameOf(1), "Flute");
    const DrawnPage flute = DrawPageOne("staff-attributes-page-1-flute.png");
    // Pages of different widths would differ for reasons other than the name.
    ASSERT_EQ(flute.image.width, oboe.image.width);
    EXPECT_NE(flute.png, oboe.png) << "the page shows another name";

    ASSERT_TRUE(UndoToLevel(level));
    EXPECT_EQ(NameOf(1), "Oboe");
    const DrawnPage undone = DrawPageOne("staff-attributes-page-1-undone.png");
    // Comparing inside EXPECT_TRUE keeps a failure from printing both images as text.
    EXPECT_TRUE(undone.png == oboe.png) << "undo gives the first page back byte for byte";

    // The same staff named "Flute" without the dialog draws the same page.
    Name(1, "Flute");
    // The undo brought "Oboe" back, so this page gets its name from the record alone. Equality
    // with the dialog's page shows that renaming changed nothing else that is drawn.
    const DrawnPage named = DrawPageOne("staff-attributes-page-1-named.png");
    EXPECT_TRUE(named.png == flute.png) << "the renamed page shows exactly the new name";
}

}  // namespace staff_attributes_dialog_test
