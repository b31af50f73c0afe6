// The learned-chord list editor: chords played on a MIDI keyboard added,
// replaced or found in the working list, the questions asked, a full list
// and the buttons that follow the selection.
#include <gtest/gtest.h>

#include <string>

#include "chord_dialog_document.h"
#include "stv/dialogs/learned_chord_list.h"
#include "stv/dialogs/midi_listen_dialog.h"
#include "support/fake_midi_input.h"
#include "velmar/chords/chord_key_buffer.h"

namespace learned_chord_list_test {

using namespace chord_dialog_document;
using namespace fake_midi_input;

// An augmented-seventh voicing over E that chord analysis names in C major.
void PlayLearnedTestChord(HWND dialog)
{
    // Note-on messages for E, G, B flat and C, from 64 up to 72, followed by the sustain pedal
    // going down (controller 64 at 127).
    for (uint8_t key : {64, 67, 70, 72})
        QueueFakeMidi(FakeMidiMessage(0x90, key, 90));
    QueueFakeMidi(FakeMidiMessage(0xB0, 64, 127));
    // The messages above are merely queued. Sending the timer message by hand makes the dialog
    // take its turn at once, so the test need not wait for a real timer.
    SendMessageA(dialog, WM_TIMER, kTimedMidiDialogTimer, 0);
}

// Gives the text of the newest message box, or "" when none was logged or the record cannot be
// read. The log counts from zero, hence count - 1.
std::string LastBoxText()
{
    StvMessageBoxRecord box{};
    const int count = StvMessageBoxLogCount();
    if (count == 0 || !StvGetMessageBoxLog(count - 1, &box))
        return "";
    return box.text;
}

constexpr int kLearnedHostTemplate = 64990;

// Every test here starts with an empty fake MIDI queue and with both listening dialogs set to play
// the same chord. A test that wants other behaviour replaces the step in its own body, after
// SetUp.
class LearnedChordListEditing : public ChordDialogDocument {
protected:
    void SetUp() override
    {
        ChordDialogDocument::SetUp();
        AttachFakeMidiDriver();
        FakeMidi() = FakeMidiDriverState();
        // The chord buffer is separate from the fake driver's state; keys left in it by an earlier
        // test could join the chord played in this one.
        ResetMidiChordBuffer();
        ChordDialogSteps()[kLearnedChordLearnTemplate] = PlayLearnedTestChord;
        ChordDialogSteps()[kLearnedChordFindTemplate] = PlayLearnedTestChord;
    }
    void TearDown() override
    {
        DetachFakeMidiDriver();
        ChordDialogDocument::TearDown();
    }
    // The chord the test chord is learned as.
    static LEARNEDCHORD PlayedChord()
    {
        // Learns the chord through a throwaway editor, so the tests compare with what the code
        // really makes of the keys and need no copy of the record written out.
        LearnedChordListEditor probe;
        probe.LearnFromKeyboard(nullptr, kLearnedChordLearnButton);
        LEARNEDCHORD chord;
        // EXPECT rather than ASSERT, because ASSERT can be used only in functions that return
        // void.
        EXPECT_TRUE(probe.GetRow(0, &chord));
        // Forgets the dialog the probe ran, so a caller that checks DialogsRun() afterwards sees
        // its own dialogs alone.
        StvClearModalDialogLog();
        return chord;
    }
    // Gives a filler row. Its match value in words[3] is the one part that varies, and a different
    // value there is enough to make a different chord.
    static LEARNEDCHORD OtherChord(uint16_t match)
    {
        LEARNEDCHORD chord;
        chord.cmp1 = 0x0101;
        chord.cmp2 = 0x0202;
        chord.words[3] = match;
        return chord;
    }
};

TEST_F(LearnedChordListEditing, LearningANewChordAppendsAndSelectsItWithoutAsking)
{
    LearnedChordListEditor editor;
    // With one row already present, the learned chord must land at index 1, which shows it is
    // appended and not put in front.
    editor.Append(OtherChord(1));
    editor.LearnFromKeyboard(nullptr, kLearnedChordLearnButton);
    ASSERT_EQ(editor.GetCount(), 2);
    EXPECT_EQ(editor.GetSelected(), 1);
    LEARNEDCHORD learned;
    ASSERT_TRUE(editor.GetRow(1, &learned));
    EXPECT_EQ(learned.words[3], 0x0248);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    EXPECT_EQ(DialogsRun(), std::vector<int>{kLearnedChordLearnTemplate});
}

TEST_F(LearnedChordListEditing, FindingAListedChordOnlySelectsIt)
{
    // Must come before the find below, since it opens a learning dialog and then clears the log
    // that the last check reads.
    const LEARNEDCHORD played = PlayedChord();
    LearnedChordListEditor editor;
    editor.Append(OtherChord(1));
    // Placed between two others, so selecting row 1 cannot come from simply taking the first or
    // the last row.
    editor.Append(played);
    editor.Append(OtherChord(2));
    editor.LearnFromKeyboard(nullptr, kLearnedChordFindButton);
    EXPECT_EQ(editor.GetCount(), 3);
    EXPECT_EQ(editor.GetSelected(), 1);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    EXPECT_EQ(DialogsRun(), std::vector<int>{kLearnedChordFindTemplate});
}

struct ReplaceCase {
    const char* what;
    int answer;
    bool replaced;
};

// TEST_P needs a fixture that also carries the parameter, so this adds that to the plain one and
// nothing else.
class LearnedChordReplace : public LearnedChordListEditing, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(LearnedChordReplace, LearningAListedChordReplacesItAfterYesKeepingTheCount)
{
    const ReplaceCase& c = GetParam();
    LEARNEDCHORD listed = PlayedChord();
    // words[2] takes no part in the comparison: the played chord is still recognised as this row,
    // and a changed words[2] afterwards proves the row was overwritten.
    listed.words[2] = 77;  // another suffix: the replacement shows
    LearnedChordListEditor editor;
    editor.Append(OtherChord(1));
    editor.Append(listed);
    // The answer has to be waiting before the call, because the question is asked and answered
    // inside LearnFromKeyboard.
    StvPushMessageBoxAnswer(c.answer);
    editor.LearnFromKeyboard(nullptr, kLearnedChordLearnButton);
    EXPECT_EQ(editor.GetCount(), 2) << c.what;
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    EXPECT_NE(LastBoxText().find("Replace"), std::string::npos) << LastBoxText();
    LEARNEDCHORD row;
    ASSERT_TRUE(editor.GetRow(1, &row));
    EXPECT_EQ(row.words[2] != 77, c.replaced) << c.what;
    // After No, even the selection stays at none, although a matching row was found.
    EXPECT_EQ(editor.GetSelected(), c.replaced ? 1 : -1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Answers, LearnedChordReplace,
                         ::testing::Values(ReplaceCase{"yes", IDYES, true}, ReplaceCase{"no", IDNO, false}));

TEST_F(LearnedChordListEditing, FindingAnUnlistedChordAddsItOnlyAfterYes)
{
    LearnedChordListEditor editor;
    // No leaves the list empty, so the second attempt with the same editor starts from the same
    // state and differs in the answer alone.
    StvPushMessageBoxAnswer(IDNO);
    editor.LearnFromKeyboard(nullptr, kLearnedChordFindButton);
    EXPECT_EQ(editor.GetCount(), 0);
    EXPECT_EQ(editor.GetSelected(), -1);
    StvPushMessageBoxAnswer(IDYES);
    editor.LearnFromKeyboard(nullptr, kLearnedChordFindButton);
    EXPECT_EQ(editor.GetCount(), 1);
    EXPECT_EQ(editor.GetSelected(), 0);
    EXPECT_NE(LastBoxText().find("Add"), std::string::npos) << LastBoxText();
}

TEST_F(LearnedChordListEditing, AnotherMatchValueCountsAsANewChord)
{
    LEARNEDCHORD listed = PlayedChord();
    // One more in words[3] while the rest stays equal. The chord no longer matches the row, so it
    // is appended as row 1 and no replacement is offered.
    listed.words[3] = uint16_t(listed.words[3] + 1);
    LearnedChordListEditor editor;
    editor.Append(listed);
    editor.LearnFromKeyboard(nullptr, kLearnedChordLearnButton);
    EXPECT_EQ(editor.GetCount(), 2);
    EXPECT_EQ(editor.GetSelected(), 1);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

TEST_F(LearnedChordListEditing, AFullListTakesNothingAndAsksNothing)
{
    LearnedChordListEditor editor;
    // Each row gets its own match value, from 1 up, and Append answers with the index of the new
    // row, which is i while there is room.
    for (int32_t i = 0; i < kLearnedChordListMaxRows; ++i)
        ASSERT_EQ(editor.Append(OtherChord(uint16_t(i + 1))), i);
    // At the limit Append answers -1 and the count stays; both ways of listening must then leave
    // the list and the selection alone too.
    EXPECT_EQ(editor.Append(OtherChord(999)), -1);
    editor.LearnFromKeyboard(nullptr, kLearnedChordLearnButton);
    editor.LearnFromKeyboard(nullptr, kLearnedChordFindButton);
    EXPECT_EQ(editor.GetCount(), kLearnedChordListMaxRows);
    EXPECT_EQ(editor.GetSelected(), -1);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

TEST_F(LearnedChordListEditing, ACancelledListeningLeavesTheList)
{
    // Takes the place of the playing step from SetUp, which is installed afresh for the next test.
    ChordDialogSteps()[kLearnedChordLearnTemplate] = [](HWND dialog) { ClickChordDialogItem(dialog, IDCANCEL); };
    LearnedChordListEditor editor;
    editor.LearnFromKeyboard(nullptr, kLearnedChordLearnButton);
    EXPECT_EQ(editor.GetCount(), 0);
    EXPECT_EQ(editor.GetSelected(), -1);
}

TEST_F(LearnedChordListEditing, RowsOutsideTheListAreRefused)
{
    LearnedChordListEditor editor;
    editor.Append(OtherChord(1));
    LEARNEDCHORD row;
    EXPECT_FALSE(editor.GetRow(-1, &row));
    // With one row, index 1 is the first one past the end. SetRow refuses it as well and does not
    // extend the list.
    EXPECT_FALSE(editor.GetRow(1, &row));
    EXPECT_FALSE(editor.SetRow(1, OtherChord(2)));
    EXPECT_TRUE(editor.SetRow(0, OtherChord(2)));
    ASSERT_TRUE(editor.GetRow(0, &row));
    EXPECT_EQ(row.words[3], 2);
}

TEST_F(LearnedChordListEditing, ButtonsFollowTheSelection)
{
    // The ids at the start of the lines have to agree with the button constants used below. An id
    // that is missing gives a null window, which would read as disabled.
    StvRegisterDialogTemplate(nullptr, kLearnedHostTemplate,
                              "DIALOG 0 0 300 200 Learned\n"
                              "10 BUTTON 0x50010000 10 10 60 20 Up\n"
                              "20 BUTTON 0x50010000 10 40 60 20 Down\n"
                              "30 BUTTON 0x50010000 10 70 60 20 Delete\n"
                              "70 BUTTON 0x50010000 10 100 60 20 Edit\n"
                              "80 STATIC 0x50000000 80 10 200 150 \"\"\n");
    // Made without a dialog procedure, so no handler of its own changes the buttons; what is read
    // back is the work of UpdateButtons.
    HWND host = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kLearnedHostTemplate), nullptr, nullptr, 0);
    ASSERT_NE(host, nullptr);
    LearnedChordListEditor editor;
    editor.Append(OtherChord(1));
    editor.Append(OtherChord(2));
    struct Expect {
        int32_t selected;
        bool up, down, edit;
    };
    // Two rows cover the edges: with no selection everything is off, on row 0 Up is off, and on
    // row 1 Down is off. Delete and Edit share one expectation, as both need just a selected row.
    for (const Expect& e : {Expect{-1, false, false, false}, Expect{0, false, true, true}, Expect{1, true, false, true}}) {
        editor.SetSelected(e.selected);
        editor.UpdateButtons(host);
        EXPECT_EQ(bool(IsWindowEnabled(GetDlgItem(host, kLearnedChordUpButton))), e.up) << e.selected;
        EXPECT_EQ(bool(IsWindowEnabled(GetDlgItem(host, kLearnedChordDownButton))), e.down) << e.selected;
        EXPECT_EQ(bool(IsWindowEnabled(GetDlgItem(host, kLearnedChordDeleteButton))), e.edit) << e.selected;
        EXPECT_EQ(bool(IsWindowEnabled(GetDlgItem(host, kLearnedChordEditButton))), e.edit) << e.selected;
    }
    DestroyWindow(host);
    StvRegisterDialogTemplate(nullptr, kLearnedHostTemplate, nullptr);
}

}  // namespace learned_chord_list_test
