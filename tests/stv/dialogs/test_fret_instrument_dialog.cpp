// The fret instrument dialog: instruments created, switched, duplicated,
// deleted and edited field by field, each stored as its own undo step when
// the user leaves it; the diatonic step dialog; the embedded chooser.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fret_dialog_fixture.h"
#include "stv/dialogs/fret_instrument_dialog.h"
#include "stv/dialogs/midi_listen_dialog.h"
#include "support/fake_midi_input.h"
#include "velmar/chords/fret_group.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"

namespace fret_instrument_dialog_test {

using namespace fret_dialog_fixture;

// Each test scripts the dialog as a function that gets the live window, works its controls and
// reads them back. What the user sees is captured inside the script, while the controls exist;
// what was stored is checked after Run returns. The stored state is read by loading an instrument
// by its id, not from the dialog object.
class FretInstrumentDialog : public FretDialogDocument {
protected:
    // String k gets pitch 40 + k, so string 2 holds 42, which the dialog shows as F#2. The field
    // correction cases rely on that number as their untouched value. A failed ASSERT here leaves
    // only this helper, and the calling test runs on.
    static void StoreInstrument(uint16_t id, const char* name, int32_t strings, int32_t frets)
    {
        FretInstrument instrument;
        instrument.SetName(name);
        instrument.SetNumStrings(strings);
        instrument.SetNumFrets(frets);
        for (int32_t k = 1; k <= strings; ++k)
            instrument.SetStringPitch(k, uint8_t(40 + k));
        ASSERT_TRUE(instrument.SaveAs(id, true));
    }
    // The undo mark is set after the test has stored its own data, so NewUndoSteps reports what
    // the dialog added. The script is filed under the dialog's template id before DoModal opens
    // the window. DoModal returns only when the dialog has ended, so scripts may capture the
    // test's locals by reference.
    INT_PTR Run(SCFretInstDlg& dialog, std::function<void(HWND)> steps)
    {
        MarkUndoHistory();
        FretDialogSteps()[kFretInstrumentDialogTemplate] = std::move(steps);
        return dialog.DoModal();
    }
    // Strings count from 1 and their fields have consecutive ids, so PitchField(3) is the base
    // plus 2. The play buttons follow the same scheme.
    static int PitchField(int string) { return kFretInstPitchFieldBase + string - 1; }
};

// With nothing stored, the combo still offers one item, and its value 0 stands for an instrument
// that has no id yet. OK turns it into instrument 1 even though no field was touched, and that
// costs exactly one undo step.
TEST_F(FretInstrumentDialog, ADocumentWithoutInstrumentsShowsOneDefaultItemAndOkStoresInstrumentOne)
{
    SCFretInstDlg dialog;
    std::vector<std::string> names;
    // Starts at -1 so that the expected 0 can only have come from the combo.
    LPARAM value = -1;
    Run(dialog, [&](HWND hwnd) {
        names = ComboTexts(hwnd, kFretInstNameCombo);
        value = SendDlgItemMessageA(hwnd, kFretInstNameCombo, CB_GETITEMDATA, 0, 0);
        Click(hwnd, IDOK);
    });
    EXPECT_EQ(names, std::vector<std::string>{"Guitar"});
    EXPECT_EQ(value, 0);
    ASSERT_TRUE(FretInstrumentExists(1));
    EXPECT_FALSE(FretInstrumentExists(2));
    EXPECT_EQ(dialog.GetCurrentId(), 1);
    const FretInstrument stored(1);
    EXPECT_STREQ(stored.rec.name, "Guitar");
    EXPECT_EQ(stored.rec.noOfStrings, 6);
    EXPECT_EQ(NewUndoSteps(), std::vector<int32_t>{kFretInstrumentUndoId});
}

// The steps 2,2,1,2,2,2,1 make the stored instrument diatonic, so the box is ticked on opening.
// Unticking alone must drop the steps; the user is not asked for anything.
TEST_F(FretInstrumentDialog, ClearingTheDiatonicBoxAndOkStoresAChromaticInstrument)
{
    FretInstrument diatonic;
    ASSERT_TRUE(diatonic.SetDiatonicStepsFromText("2,2,1,2,2,2,1"));
    ASSERT_TRUE(diatonic.SaveAs(1, true));
    SCFretInstDlg dialog;
    bool tickedAtFirst = false;
    Run(dialog, [&](HWND hwnd) {
        tickedAtFirst = IsDlgButtonChecked(hwnd, kFretInstDiatonicCheck) == BST_CHECKED;
        SetCheck(hwnd, kFretInstDiatonicCheck, false);
        Click(hwnd, IDOK);
    });
    EXPECT_TRUE(tickedAtFirst);
    // The one logged dialog is the instrument dialog itself.
    EXPECT_EQ(StvModalDialogLogCount(), 1) << "clearing the box opens no step dialog";
    const FretInstrument stored(1);
    EXPECT_TRUE(stored.IsChromatic());
}

// One way of leaving the step dialog and what it does to the tick box and to the stored
// instrument. The steps are typed in all cases, also when the dialog is then cancelled, so a
// cancel has something to discard.
struct DiatonicTickCase {
    const char* what;
    bool stepsOk;
    const char* steps;
    // The box may end up unticked although the script ticked it: it shows whether the instrument
    // really has diatonic steps.
    bool tickedAfter;
    bool chromaticStored;
};

class FretInstrumentDiatonicTick : public FretInstrumentDialog,
                                   public ::testing::WithParamInterface<DiatonicTickCase> {};

// Two scripts are nested here. Ticking the box opens the step dialog, whose own script runs to its
// end inside the SetCheck call, so the box can be read on the next line with the answer already
// applied.
TEST_P(FretInstrumentDiatonicTick, TickingTheBoxRunsTheStepDialog)
{
    const DiatonicTickCase& c = GetParam();
    // The question mark shows that the step script ran at all: the field is expected to be empty,
    // which an empty start value could not tell apart from a script that was never called.
    std::string shownSteps = "?";
    // Filed before Run, because the step dialog opens while the instrument dialog's script is
    // still running.
    FretDialogSteps()[kDiatonicStepsDialogTemplate] = [&](HWND steps) {
        shownSteps = ItemText(steps, kDiatonicStepsField);
        SetDlgItemTextA(steps, kDiatonicStepsField, c.steps);
        Click(steps, c.stepsOk ? IDOK : IDCANCEL);
    };
    SCFretInstDlg dialog;
    bool ticked = false;
    Run(dialog, [&](HWND hwnd) {
        SetCheck(hwnd, kFretInstDiatonicCheck, true);
        ticked = IsDlgButtonChecked(hwnd, kFretInstDiatonicCheck) == BST_CHECKED;
        Click(hwnd, IDOK);
    });
    EXPECT_EQ(shownSteps, "") << "a chromatic instrument has no steps";
    EXPECT_EQ(ticked, c.tickedAfter);
    EXPECT_EQ(FretInstrument(1).IsChromatic(), c.chromaticStored);
}

// Steps of 1,1,1 move one semitone per fret, which is what a chromatic instrument does, so OK with
// them unticks the box again and stores a chromatic instrument. Cancel ends the same way, but
// because the typed 2,2 is thrown away.
INSTANTIATE_TEST_SUITE_P(Cases, FretInstrumentDiatonicTick,
                         ::testing::Values(DiatonicTickCase{"steps given", true, "2,2,1,2,2,2,1", true, false},
                                           DiatonicTickCase{"only ones", true, "1,1,1", false, true},
                                           DiatonicTickCase{"cancelled", false, "2,2", false, true}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in the
                             // names of parameterized tests, so the spaces have to go.
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

// The copy text is never cut; the name in front of it gives way. A name of 47 characters plus the
// 7 of " (copy)" would be 54, so only the first 40 characters are kept and the result is again 47
// long.
TEST_F(FretInstrumentDialog, DuplicatingALongNameEndsWithTheCopyTextWithinFortySevenCharacters)
{
    const std::string longName(47, 'n');
    StoreInstrument(1, longName.c_str(), 4, 12);
    SCFretInstDlg dialog;
    std::string shownName;
    Run(dialog, [&](HWND hwnd) {
        Click(hwnd, kFretInstDuplicateButton);
        // Read before OK, so this is the name the combo shows for the copy as soon as it is made.
        shownName = ItemText(hwnd, kFretInstNameCombo);
        Click(hwnd, IDOK);
    });
    ASSERT_TRUE(FretInstrumentExists(2));
    const FretInstrument copy(2);
    const std::string name = copy.rec.name;
    EXPECT_LE(name.size(), 47u);
    // Stops the test before size() - 7 could wrap around to a huge unsigned position, for which
    // substr throws.
    ASSERT_GE(name.size(), 7u);
    EXPECT_EQ(name.substr(name.size() - 7), " (copy)");
    EXPECT_EQ(name.substr(0, name.size() - 7), std::string(40, 'n'));
    EXPECT_EQ(shownName, name);
    EXPECT_EQ(copy.rec.noOfStrings, 4) << "the copy keeps the strings";
    EXPECT_EQ(dialog.GetCurrentId(), 2);
    EXPECT_STREQ(FretInstrument(1).rec.name, longName.c_str()) << "the original keeps its name";
}

// Cancel discards only the edits made since the last switch. Switching to the Banjo stores the
// Lute with 12 frets as one undo step; the 5 typed for the Banjo has only reached the dialog's
// working instrument and is lost, so 22 stays.
TEST_F(FretInstrumentDialog, CancelAfterSwitchingKeepsWhatWasStoredForTheFirstInstrument)
{
    StoreInstrument(1, "Lute", 6, 10);
    StoreInstrument(2, "Banjo", 5, 22);
    SCFretInstDlg dialog;
    std::string fretsOfSecond;
    const INT_PTR result = Run(dialog, [&](HWND hwnd) {
        TypeAndLeave(hwnd, kFretInstFretsField, "12");
        ChooseComboValue(hwnd, kFretInstNameCombo, 2);
        // Shows that the fields are refilled on switching: the 12 typed for the first instrument
        // must not linger here.
        fretsOfSecond = ItemText(hwnd, kFretInstFretsField);
        TypeAndLeave(hwnd, kFretInstFretsField, "5");
        Click(hwnd, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(fretsOfSecond, "22");
    EXPECT_EQ(FretInstrument(1).rec.noOfFrets, 12);
    EXPECT_EQ(FretInstrument(2).rec.noOfFrets, 22) << "the second was left unstored";
    EXPECT_EQ(NewUndoSteps(), std::vector<int32_t>{kFretInstrumentUndoId});
}

// Sorted by name the ids run 2, 3, 1, so neither the order nor the selection can come from the ids
// by chance. The default, id 3, stands second in the list.
TEST_F(FretInstrumentDialog, TheComboListsInstrumentsByNameAndSelectsTheDefault)
{
    StoreInstrument(1, "viola", 4, 10);
    StoreInstrument(2, "Banjo", 5, 22);
    StoreInstrument(3, "Cittern", 4, 12);
    SetDefaultFretInstrumentID(3, false);
    SCFretInstDlg dialog;
    std::vector<std::string> names;
    std::string current;
    Run(dialog, [&](HWND hwnd) {
        names = ComboTexts(hwnd, kFretInstNameCombo);
        current = ItemText(hwnd, kFretInstNameCombo);
        Click(hwnd, IDCANCEL);
    });
    EXPECT_EQ(names, (std::vector<std::string>{"Banjo", "Cittern", "viola"}));
    EXPECT_EQ(current, "Cittern");
}

// One text typed into one field, with the text the field must show afterwards and the three stored
// values. Values the typing should not touch are listed too, so a correction that spills over into
// another field fails the test.
struct FretInstFieldCase {
    const char* what;
    int item;  // 0: the pitch field of string 2
    const char* typed;
    const char* shown;
    int16_t frets;
    int16_t strings;
    // 42 when string 2 was left alone, and 0 when the instrument has no second string any more.
    int16_t pitchOfString2;
};

class FretInstrumentFieldCorrection : public FretInstrumentDialog,
                                      public ::testing::WithParamInterface<FretInstFieldCase> {};

// The correction happens when the field is left, so TypeAndLeave comes first and the text is read
// back after it. The visible rows must agree with the corrected number of strings, not with the
// number typed.
TEST_P(FretInstrumentFieldCorrection, OutOfRangeValuesAreCorrectedAndWrittenBack)
{
    const FretInstFieldCase& c = GetParam();
    StoreInstrument(1, "Test", 6, 12);
    SCFretInstDlg dialog;
    std::string shown;
    int16_t rows = 0;
    // Both flags start opposite to what the usual six strings give, so a script that did not run
    // would be noticed.
    bool row2Shown = false;
    bool row7Shown = true;
    Run(dialog, [&](HWND hwnd) {
        // The pitch field's id is computed by a fixture function, so the case table marks it with
        // 0 and it is filled in here.
        const int item = c.item != 0 ? c.item : PitchField(2);
        TypeAndLeave(hwnd, item, c.typed);
        shown = ItemText(hwnd, item);
        row2Shown = ItemShown(hwnd, PitchField(2));
        row7Shown = ItemShown(hwnd, PitchField(7));
        rows = dialog.GetRowsShown();
        Click(hwnd, IDOK);
    });
    EXPECT_EQ(shown, c.shown);
    const FretInstrument stored(1);
    EXPECT_EQ(stored.rec.noOfFrets, c.frets);
    EXPECT_EQ(stored.rec.noOfStrings, c.strings);
    EXPECT_EQ(rows, c.strings);
    EXPECT_EQ(row2Shown, c.strings >= 2);
    EXPECT_EQ(row7Shown, c.strings >= 7);
    EXPECT_EQ(stored.GetStringPitch(2), c.pitchOfString2);
}

// Strings are held to 1 through 24, frets to at most 63 and pitches to 0 through 127. G#9 would be
// 128 and becomes 127, shown as G9; C-3 would be -24 and becomes 0, shown as C-1. Flats are
// accepted but written back as sharps: eb3 is 51, or D#3. Text that is no pitch, like banana,
// leaves the old 42 and puts F#2 back into the field.
INSTANTIATE_TEST_SUITE_P(
    Cases, FretInstrumentFieldCorrection,
    ::testing::Values(FretInstFieldCase{"zero strings", kFretInstStringsField, "0", "1", 12, 1, 0},
                      FretInstFieldCase{"thirty strings", kFretInstStringsField, "30", "24", 12, 24, 42},
                      FretInstFieldCase{"eight strings", kFretInstStringsField, "8", "8", 12, 8, 42},
                      FretInstFieldCase{"ninety frets", kFretInstFretsField, "90", "63", 63, 6, 42},
                      FretInstFieldCase{"pitch above MIDI", 0, "G#9", "G9", 12, 6, 127},
                      FretInstFieldCase{"pitch as a number", 0, "200", "G9", 12, 6, 127},
                      FretInstFieldCase{"pitch below MIDI", 0, "C-3", "C-1", 12, 6, 0},
                      FretInstFieldCase{"pitch by name", 0, "eb3", "D#3", 12, 6, 51},
                      FretInstFieldCase{"pitch unreadable", 0, "banana", "F#2", 12, 6, 42}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

// Going from six to fifteen strings reveals the wide items, and the size marker moves down until
// it sits a fixed gap below the field of string 15, the last one shown.
TEST_F(FretInstrumentDialog, FewerStringsHideTheRowsAndTheSizeMarkerFollowsTheLastRow)
{
    StoreInstrument(1, "Test", 6, 12);
    SCFretInstDlg dialog;
    bool wideShownAtSix = true;
    bool wideShownAtFifteen = false;
    LONG markerTop = 0;
    LONG fieldBottom = 0;
    Run(dialog, [&](HWND hwnd) {
        wideShownAtSix = ItemShown(hwnd, kFretInstWideItemA);
        TypeAndLeave(hwnd, kFretInstStringsField, "15");
        wideShownAtFifteen = ItemShown(hwnd, kFretInstWideItemB);
        RECT marker{}, field{};
        // Both rectangles are in screen coordinates, so their difference does not depend on where
        // the dialog stands.
        GetWindowRect(GetDlgItem(hwnd, kFretInstSizeMarker), &marker);
        GetWindowRect(GetDlgItem(hwnd, PitchField(15)), &field);
        markerTop = marker.top;
        fieldBottom = field.bottom;
        Click(hwnd, IDCANCEL);
    });
    EXPECT_FALSE(wideShownAtSix);
    EXPECT_TRUE(wideShownAtFifteen);
    EXPECT_EQ(markerTop - fieldBottom, kFretInstMarkerGap);
}

// New leaves the Lute and starts from the default instrument, named Guitar with six strings. Only
// the typed name changes before OK stores it under id 2. Leaving the Lute would store it too, but
// since nothing in it changed, the history gains one step, not two.
TEST_F(FretInstrumentDialog, NewInstrumentIsStoredUnderTheFirstFreeIdWithTheTypedName)
{
    StoreInstrument(1, "Lute", 6, 10);
    SCFretInstDlg dialog;
    std::string shownAfterNew;
    Run(dialog, [&](HWND hwnd) {
        Click(hwnd, kFretInstNewButton);
        shownAfterNew = ItemText(hwnd, kFretInstNameCombo);
        HWND combo = GetDlgItem(hwnd, kFretInstNameCombo);
        SetWindowTextA(combo, "Mandolin");
        // This notification tells the dialog that the user typed into the combo. The test sends it
        // itself after setting the text, so that the dialog takes over the name.
        Notify(hwnd, kFretInstNameCombo, CBN_EDITCHANGE);
        Click(hwnd, IDOK);
    });
    EXPECT_EQ(shownAfterNew, "Guitar");
    ASSERT_TRUE(FretInstrumentExists(2));
    EXPECT_STREQ(FretInstrument(2).rec.name, "Mandolin");
    EXPECT_EQ(FretInstrument(2).rec.noOfStrings, 6) << "a new instrument starts as the default one";
    EXPECT_EQ(NewUndoSteps(), std::vector<int32_t>{kFretInstrumentUndoId})
        << "storing the unchanged first instrument leaves no empty step";
}

// The default button acts at once, so the Cancel after it takes nothing back. The option's own
// undo step must be the last one, after whatever storing the instrument may add.
TEST_F(FretInstrumentDialog, MakingAnInstrumentTheDefaultStoresItThenSetsTheOptionWithUndo)
{
    StoreInstrument(1, "Lute", 6, 10);
    StoreInstrument(2, "Banjo", 5, 22);
    SCFretInstDlg dialog;
    Run(dialog, [&](HWND hwnd) {
        ChooseComboValue(hwnd, kFretInstNameCombo, 2);
        Click(hwnd, kFretInstDefaultButton);
        Click(hwnd, IDCANCEL);
    });
    EXPECT_EQ(GetDefaultFretInstrumentID(), 2);
    const std::vector<int32_t> steps = NewUndoSteps();
    // Calling back() on an empty vector is undefined, so the test has to stop here if there are no
    // steps.
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), 64817);
}

// The fret group saved with instrument 2 is what makes deleting it ask first. No keeps the
// instrument, yet the dialog still moves on to the Lute, so the script has to choose the Banjo
// again before it tries a second time with Yes.
TEST_F(FretInstrumentDialog, DeletingAnInstrumentInUseAsksAndNoKeepsIt)
{
    StoreInstrument(1, "Lute", 6, 10);
    StoreInstrument(2, "Banjo", 5, 22);
    FretGroup group;
    group.diagramGroup = 5;
    group.SetInstrument(2, false);
    ASSERT_TRUE(group.Save());
    SCFretInstDlg dialog;
    dialog.OpenOn(2);
    // An answer has to be waiting before the click, because the message box is answered while the
    // click is being handled.
    StvPushMessageBoxAnswer(IDNO);
    std::string shownAfterNo;
    Run(dialog, [&](HWND hwnd) {
        Click(hwnd, kFretInstDeleteButton);
        shownAfterNo = ItemText(hwnd, kFretInstNameCombo);
        StvPushMessageBoxAnswer(IDYES);
        ChooseComboValue(hwnd, kFretInstNameCombo, 2);
        Click(hwnd, kFretInstDeleteButton);
        Click(hwnd, IDCANCEL);
    });
    EXPECT_EQ(shownAfterNo, "Lute") << "the dialog goes on with the default instrument";
    // One question for each attempt; the earlier No is not remembered.
    EXPECT_EQ(StvMessageBoxLogCount(), 2);
    EXPECT_TRUE(FretInstrumentExists(1));
    EXPECT_FALSE(FretInstrumentExists(2)) << "Yes deletes it";
}

// The two records saved under 1 lead the dialog to channel 5. No instrument is stored, so the
// default guitar plays: 40, 45, 50, 55, 59, 64 is string 6 up to string 1, so the pitches rise
// although the string numbers fall. The single play button is the second of its row and gives 59,
// the pitch of string 2.
TEST_F(FretInstrumentDialog, TheOpenStringsPlayFromTheLastStringOnTheStaffsChannel)
{
    SC_StaffPlaySpec spec(0);
    ASSERT_TRUE(spec.Save(1));
    InstPlayRecordExt record;
    record.SetName("Strings");
    record.record.channel = 5;
    ASSERT_TRUE(record.Save(1));
    SCFretInstDlg dialog;
    Run(dialog, [&](HWND hwnd) {
        Click(hwnd, kFretInstPlayAllButton);
        Click(hwnd, kFretInstPlayButtonBase + 1);
        Click(hwnd, IDCANCEL);
    });
    const std::vector<SoundedChord> played = SoundedChords();
    // Fatal, because the checks below index into the list.
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].channel, 5);
    std::vector<int> keys;
    for (const auto& note : played[0].notes) {
        keys.push_back(note.first);
        EXPECT_EQ(note.second, 64);
    }
    EXPECT_EQ(keys, (std::vector<int>{40, 45, 50, 55, 59, 64}));
    ASSERT_EQ(played[1].notes.size(), 1u);
    EXPECT_EQ(played[1].notes[0].first, 59) << "the play button of string 2";
}

// The same button as in the test before, but without the saved play records there is no channel to
// send to, and the click is simply without effect.
TEST_F(FretInstrumentDialog, WithoutAStaffChannelNothingPlays)
{
    SCFretInstDlg dialog;
    Run(dialog, [&](HWND hwnd) {
        Click(hwnd, kFretInstPlayAllButton);
        Click(hwnd, IDCANCEL);
    });
    EXPECT_TRUE(SoundedChords().empty());
}

// Adds a fake MIDI driver, so that key presses can be queued by a test. It is attached after the
// document is set up and detached before the document goes, the reverse of the order in which they
// came.
class FretInstrumentListening : public FretInstrumentDialog {
protected:
    void SetUp() override
    {
        FretInstrumentDialog::SetUp();
        fake_midi_input::AttachFakeMidiDriver();
    }
    void TearDown() override
    {
        fake_midi_input::DetachFakeMidiDriver();
        FretInstrumentDialog::TearDown();
    }
};

// Focus on a pitch field picks the string that listening will set, and the button's caption
// follows it. String 3 of the default guitar starts at 55; the key heard is 64, so the field
// changes to E4 and OK stores it.
TEST_F(FretInstrumentListening, AKeyPlayedSetsTheSelectedStringsPitch)
{
    using namespace fake_midi_input;
    // In MIDI a key-on with velocity 0 means the key was released. It must be passed over, or
    // string 3 would end up at 70 and not at 64.
    QueueFakeMidi(FakeMidiMessage(MIDI_KEYON, 70, 0));
    QueueFakeMidi(FakeMidiMessage(MIDI_KEYON, 64, 90));
    // The listening dialog reads its input on a timer. Sending the ticks by hand handles the
    // queued messages without waiting for real time to pass.
    FretDialogSteps()[kDefaultTimedMidiDialogTemplate] = [](HWND listen) {
        for (int i = 0; i < 4; ++i)
            SendMessageA(listen, WM_TIMER, kTimedMidiDialogTimer, 0);
    };
    SCFretInstDlg dialog;
    std::string caption;
    std::string field;
    Run(dialog, [&](HWND hwnd) {
        Notify(hwnd, PitchField(3), EN_SETFOCUS);
        caption = ItemText(hwnd, kFretInstListenButton);
        Click(hwnd, kFretInstListenButton);
        field = ItemText(hwnd, PitchField(3));
        Click(hwnd, IDOK);
    });
    EXPECT_EQ(caption, "Listen: string 3");
    EXPECT_EQ(dialog.GetSelectedString(), 3);
    EXPECT_EQ(field, "E4");
    EXPECT_EQ(FretInstrument(1).GetStringPitch(3), 64);
    // Once when the dialog opened, once more after listening.
    EXPECT_EQ(CountPatchChanges(), 2 * kVirtualChannelCount) << "the patches are sent again afterwards";
}

// Nothing is queued and no field was given the focus. The 64 expected here is the default pitch of
// string 1, which must survive the cancelled listening and the OK that follows.
TEST_F(FretInstrumentListening, EscapeLeavesThePitch)
{
    FretDialogSteps()[kDefaultTimedMidiDialogTemplate] = [](HWND listen) {
        SendMessageA(listen, WM_KEYDOWN, VK_ESCAPE, 0);
    };
    SCFretInstDlg dialog;
    Run(dialog, [&](HWND hwnd) {
        Click(hwnd, kFretInstListenButton);
        Click(hwnd, IDOK);
    });
    EXPECT_EQ(FretInstrument(1).GetStringPitch(1), 64);
}

// The step dialog object is used without being opened. Of 300 characters 255 are kept, which need
// 256 bytes with the terminator, so a buffer of 300 is filled. The one of 10 is refused as a
// whole: GetText returns false and writes nothing, not even a shortened text.
TEST_F(FretInstrumentDialog, TheDiatonicStepTextIsCutTo255AndReadOnlyIntoABufferItFits)
{
    SCDiatonicInstDlg steps;
    const std::string longText(300, '1');
    steps.SetText(longText.c_str());
    char big[300] = "";
    ASSERT_TRUE(steps.GetText(big, sizeof big));
    EXPECT_EQ(std::strlen(big), 255u);
    char small[10] = "kept";
    EXPECT_FALSE(steps.GetText(small, sizeof small));
    EXPECT_STREQ(small, "kept");
}

// A host dialog with one combo box, for the embedded chooser.
constexpr int kChooserHostTemplate = 61990;
// Has to match the id at the start of the COMBOBOX line in the host template.
constexpr int kChooserHostCombo = 10;

// Three levels run inside each other: the host dialog, the chooser attached to its combo, and the
// instrument dialog that EditInstruments opens. The chooser starts on 2, hands that to the dialog,
// and takes over 1 because the script switched to the Lute before OK.
TEST_F(FretInstrumentDialog, TheChooserEditsInstrumentsAndTakesTheOneTheDialogEndedOn)
{
    StoreInstrument(1, "Lute", 6, 10);
    StoreInstrument(2, "Banjo", 5, 22);
    StvRegisterDialogTemplate(nullptr, kChooserHostTemplate,
                              "DIALOG 0 0 200 80 Host\n10 COMBOBOX 0x50210003 10 10 150 100 \"\"\n"
                              "1 BUTTON 0x50010001 10 40 60 20 OK\n");
    FretInstrumentCombo chooser;
    std::string openedOn;
    std::vector<std::string> namesAfter;
    FretDialogSteps()[kFretInstrumentDialogTemplate] = [&](HWND instruments) {
        openedOn = ItemText(instruments, kFretInstNameCombo);
        ChooseComboValue(instruments, kFretInstNameCombo, 1);
        Click(instruments, IDOK);
    };
    FretDialogSteps()[kChooserHostTemplate] = [&](HWND host) {
        // Attached within the host's script, since the combo window exists only while the host
        // dialog is open.
        chooser.Attach(host, kChooserHostCombo, 2);
        chooser.EditInstruments();
        // EditInstruments returns after the instrument dialog has closed, so this reads the list
        // as it stands afterwards.
        namesAfter = ComboTexts(host, kChooserHostCombo);
    };
    DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kChooserHostTemplate), nullptr,
                    [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR { return message == WM_INITDIALOG; }, 0);
    // Passing no text takes the host template out again, so it does not stay registered for later
    // tests.
    StvRegisterDialogTemplate(nullptr, kChooserHostTemplate, nullptr);
    EXPECT_EQ(openedOn, "Banjo") << "the dialog opens on the chooser's instrument";
    EXPECT_EQ(chooser.GetValue(), 1);
    EXPECT_EQ(namesAfter, (std::vector<std::string>{"Banjo", "Lute"}));
}

}  // namespace fret_instrument_dialog_test
