// The MIDI tool's value dialogs: what each shows for its view, how typed
// values are stored, and that Cancel leaves the edit settings alone.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "stv/midifile/midi_edit.h"
#include "stv/midifile/midi_edit_notes.h"
#include "stv/midifile/midi_value_dialogs.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

namespace midi_value_dialogs_test {

namespace {

// What Drive does when the dialog of one template opens: act, if there is one, works the controls
// first, then ok picks whether the dialog is closed with OK or with Cancel. A test that expects a
// refusal therefore still types something, to show that the typing is dropped.
struct Step {
    std::function<void(HWND)> act;
    bool ok = true;
};
std::map<int, Step> g_steps;
std::map<int, std::string> g_seen;  // item 10 as the dialog opened
// Counts the dialogs of every template, so a test can show that a call opened none. Such a test
// sets it back to 0 just before that call.
int g_opened = 0;

// Plays the user for each modal dialog, looking up the step by template number. A template without
// a step is cancelled, so a dialog the test did not plan for makes its Run call fail instead of
// passing unnoticed.
void Drive(HWND dialog, int templateId, void*)
{
    ++g_opened;
    char text[64] = "";
    // Read before act runs, so g_seen holds what the dialog itself put in item 10 and not what the
    // test types there.
    GetDlgItemTextA(dialog, 10, text, int(sizeof text));
    g_seen[templateId] = text;
    const auto step = g_steps.find(templateId);
    if (step != g_steps.end() && step->second.act)
        step->second.act(dialog);
    const bool ok = step != g_steps.end() && step->second.ok;
    // An act may already have closed the dialog, and then no second answer is sent.
    if (IsWindow(dialog))
        SendMessageA(dialog, WM_COMMAND, WPARAM(ok ? IDOK : IDCANCEL), 0);
}

void Type(HWND dialog, int item, const char* text)
{
    SetDlgItemTextA(dialog, item, text);
}

// The map is captured by copy, so the step can outlive the call, but it holds bare pointers: the
// texts must last until the dialog has run, as string literals do. Items are filled in ascending
// item number, whatever order the test lists them in.
std::function<void(HWND)> Typing(std::map<int, const char*> items)
{
    return [items](HWND dialog) {
        for (const auto& [item, text] : items)
            Type(dialog, item, text);
    };
}

class MidiValueDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failure here leaves SetUp before the driver is installed. The maps and the counter are
        // globals and would otherwise carry steps over from the test before.
        ASSERT_TRUE(LoadResourceLibrary());
        g_steps.clear();
        g_seen.clear();
        g_opened = 0;
        StvSetModalDialogDriver(Drive, nullptr);
    }
    void TearDown() override { StvSetModalDialogDriver(nullptr, nullptr); }
};

// 0xE0 is the MIDI pitch bend status, whose value has 14 bits. The plain controllers in these
// tests use 0xB0 with a controller number.
MidiEditSpec Wheel()
{
    return MidiEditSpec::ForView(kMidiViewContinuous, 0xE0, 0);
}

}  // namespace

TEST_F(MidiValueDialogs, SetStoresTypedValuesInEachViewsForm)
{
    struct Case {
        const char* what;
        MidiEditSpec spec;
        uint32_t view;
        int templateId;
        const char* typed;
        // The stored form, not the typed one: the wheel from 0 to 16383, the tempo in hundredths
        // of a beat a minute.
        int32_t expected;
        bool tempo;
    };
    // The wheel is typed as a signed distance from its centre and stored with 8192 added: -8192
    // gives 0, 0 gives 8192 and 8191 gives 16383, which is 0x3FFF. The tempo 120.5 is stored as
    // 12050.
    const Case cases[] = {
        {"wheel 0 is its centre", Wheel(), kMidiViewContinuous, 57364, "0", 8192, false},
        {"wheel -8192 is its bottom", Wheel(), kMidiViewContinuous, 57364, "-8192", 0, false},
        {"wheel 8191 is its top", Wheel(), kMidiViewContinuous, 57364, "8191", 0x3FFF, false},
        {"velocity 200 stops at 127", MidiEditSpec::ForView(kMidiViewVelocity, 4, 0), kMidiViewVelocity, 57365,
         "200", 127, false},
        {"tempo 120.5", MidiEditSpec::ForView(kMidiViewTempo, 0, 0), kMidiViewTempo, 57075, "120.5", 12050, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_steps[c.templateId] = {Typing({{10, c.typed}}), true};
        // The cases are const and the dialog writes into its spec, so each run works on a copy.
        MidiEditSpec spec = c.spec;
        ASSERT_TRUE(spec.RunSetDialog(nullptr, c.view));
        EXPECT_EQ(spec.op, MidiEditOp::Set);
        EXPECT_EQ(c.tempo ? spec.tempoFirst : spec.first, c.expected);
    }
}

TEST_F(MidiValueDialogs, RampStepsTakeTheDirectionOfTheirEnds)
{
    // The step is typed without a sign. As the ramp falls from 12000 to 6000, the typed 2.50 has
    // to come back as -250.
    g_steps[57074] = {Typing({{10, "120.00"}, {20, "60.00"}, {30, "2.50"}}), true};
    MidiEditSpec tempo = MidiEditSpec::ForView(kMidiViewTempo, 0, 0);
    ASSERT_TRUE(tempo.RunRampDialog(nullptr, kMidiViewTempo));
    EXPECT_EQ(tempo.tempoFirst, 12000);
    EXPECT_EQ(tempo.tempoSecond, 6000);
    EXPECT_EQ(tempo.tempoStep, -250);
    EXPECT_EQ(tempo.mode, 0);

    // The same spec runs again with a step of -250 left in it, so the positive result shows that
    // the sign is worked out anew from the ends 60 and 120.
    g_steps[57074] = {Typing({{10, "60"}, {20, "120"}, {30, "0"}}), true};
    ASSERT_TRUE(tempo.RunRampDialog(nullptr, kMidiViewTempo));
    EXPECT_EQ(tempo.tempoStep, 100) << "a step of 0 is one beat a minute";

    // A controller ramp counts in whole values, so a typed 0 becomes a step of one, and falling
    // from 100 to 20 makes it -1.
    g_steps[57361] = {Typing({{10, "100"}, {20, "20"}, {30, "0"}}), true};
    MidiEditSpec controller = MidiEditSpec::ForView(kMidiViewContinuous, 0xB0, 7);
    ASSERT_TRUE(controller.RunRampDialog(nullptr, kMidiViewContinuous));
    EXPECT_EQ(controller.first, 100);
    EXPECT_EQ(controller.second, 20);
    EXPECT_EQ(controller.step, -1);

    g_steps[57363] = {[](HWND dialog) { SendMessageA(dialog, WM_COMMAND, 50, 0); }, true};
    MidiEditSpec durations = MidiEditSpec::ForView(kMidiViewDurations, kMidiSelectStart, 0);
    ASSERT_TRUE(durations.RunRampDialog(nullptr, kMidiViewDurations));
    EXPECT_EQ(durations.selector, kMidiSelectStop) << "the second radio ramps the stop offsets";
}

TEST_F(MidiValueDialogs, ScaleOpensAtAHundredPercent)
{
    g_steps[57356] = {Typing({{10, "150"}}), true};
    MidiEditSpec controller = MidiEditSpec::ForView(kMidiViewContinuous, 0xB0, 7);
    // A leftover 50 percent, which the dialog must not offer again: item 10 has to read 100 all
    // the same. The typed 150 is then stored in hundredths of a percent, as 15000.
    controller.percentage = 5000;
    ASSERT_TRUE(controller.RunScaleDialog(nullptr, kMidiViewContinuous));
    EXPECT_EQ(g_seen[57356], "100");
    EXPECT_EQ(controller.percentage, 15000);

    g_steps[57073] = {Typing({{10, "99.5"}}), true};
    MidiEditSpec tempo = MidiEditSpec::ForView(kMidiViewTempo, 0, 0);
    ASSERT_TRUE(tempo.RunScaleDialog(nullptr, kMidiViewTempo));
    // Compared as a number, so the test does not depend on how many decimals the tempo dialog
    // shows.
    EXPECT_EQ(std::stod(g_seen[57073]), 100.0);
    EXPECT_EQ(tempo.percentage, 9950);
}

TEST_F(MidiValueDialogs, CancelAndViewsWithoutATemplateLeaveTheEditSettingsAlone)
{
    g_steps[57347] = {Typing({{10, "33"}}), false};
    MidiEditSpec spec = MidiEditSpec::ForView(kMidiViewContinuous, 0xB0, 7);
    spec.first = 5;
    EXPECT_FALSE(spec.RunAddDialog(nullptr, kMidiViewContinuous));
    EXPECT_EQ(spec.first, 5);
    EXPECT_EQ(spec.op, MidiEditOp::None);
    // The cancelled Add dialog above has already been counted.
    g_opened = 0;
    // Neither pair of operation and view has a template, so both calls return false, just as after
    // Cancel, but without opening a dialog.
    EXPECT_FALSE(spec.RunBeatAccentDialog(nullptr, kMidiViewContinuous));
    EXPECT_FALSE(spec.RunRandomizeDialog(nullptr, kMidiViewTempo));
    EXPECT_EQ(g_opened, 0) << "nothing is shown";
}

TEST_F(MidiValueDialogs, LimitAccentAndRandomizeSetTheirSelectors)
{
    // Nothing is typed and OK is pressed, so the limits 0 and 127 must pass through the dialog
    // unchanged.
    g_steps[57354] = {nullptr, true};
    MidiEditSpec velocity = MidiEditSpec::ForView(kMidiViewVelocity, kMidiSelectVelocity, 0);
    velocity.first = 0;
    velocity.second = 127;
    ASSERT_TRUE(velocity.RunLimitDialog(nullptr, kMidiViewVelocity));
    EXPECT_EQ(g_seen[57354], "0");
    EXPECT_EQ(velocity.second, 127);

    g_steps[57350] = {[](HWND dialog) {
                          Type(dialog, 10, "10");
                          Type(dialog, 20, "0");
                          Type(dialog, 30, "4");
                          SendMessageA(dialog, WM_COMMAND, 50, 0);
                      },
                      true};
    ASSERT_TRUE(velocity.RunBeatAccentDialog(nullptr, kMidiViewVelocity));
    // The velocity bit set by ForView stays, and of the three typed amounts 10, 0 and 4 only the
    // two that are not zero leave a class bit.
    EXPECT_EQ(velocity.selector, kMidiSelectVelocity | kMidiClassFirstBeat | kMidiClassBeatPart);
    EXPECT_EQ(velocity.mode, 1);

    g_steps[57360] = {Typing({{10, "0"}, {20, "30"}}), true};
    MidiEditSpec durations = MidiEditSpec::ForView(kMidiViewDurations, kMidiSelectStart, 0);
    ASSERT_TRUE(durations.RunRandomizeDialog(nullptr, kMidiViewDurations));
    // The spec began with the start offsets selected. With 0 typed for them and 30 for the stops,
    // only the stop bit may remain.
    EXPECT_EQ(durations.selector, kMidiSelectStop);
    EXPECT_EQ(durations.second, 30);
}

TEST_F(MidiValueDialogs, TheCopyCountKeepsTheLastCopyInsideTheScore)
{
    // Far more copies than fit. With copies of 4 measures from measure 10 the limit is 32758 / 4 =
    // 8189, whose last copy ends at measure 32765; one more would end at 32769, beyond 32767.
    g_steps[kCopyCountDialog] = {Typing({{10, "32767"}}), true};
    EXPECT_EQ(AskCopyCount(nullptr, 10, 4), MaxMidiCopyCount(10, 4));
    EXPECT_EQ(MaxMidiCopyCount(10, 4), (32767 - 10 + 1) / 4);
    EXPECT_LE(10 + 4 * MaxMidiCopyCount(10, 4) - 1, 32767);
    g_steps[kCopyCountDialog] = {Typing({{10, "3"}}), true};
    EXPECT_EQ(AskCopyCount(nullptr, 10, 4), 3);
    // The dialog opens at 1 again and does not offer the count accepted just before.
    EXPECT_EQ(g_seen[kCopyCountDialog], "1");
    g_steps[kCopyCountDialog] = {Typing({{10, "3"}}), false};
    // Cancel returns 0 although 3 was typed, so a caller can take 0 as no copies.
    EXPECT_EQ(AskCopyCount(nullptr, 10, 4), 0);
}

TEST_F(MidiValueDialogs, TheNoteDataDialogLimitsTheVelocity)
{
    g_steps[kNoteDataDialog] = {Typing({{10, "-20"}, {20, "40"}, {30, "300"}}), true};
    NoteDataWords words{1, 2, 64, 60};
    ASSERT_TRUE(RunNoteDataDialog(nullptr, &words));
    EXPECT_EQ(words.startOffset, -20);
    EXPECT_EQ(words.stopOffset, 40);
    EXPECT_EQ(words.velocity, 127);
    // The 127 accepted above must survive; a dialog that wrote before OK would leave another
    // velocity.
    g_steps[kNoteDataDialog] = {Typing({{30, "-5"}}), false};
    EXPECT_FALSE(RunNoteDataDialog(nullptr, &words));
    EXPECT_EQ(words.velocity, 127);
}

TEST_F(MidiValueDialogs, TheContinuousDataKindAndControllerComeBackOnOkOnly)
{
    int16_t status = 0xB0, controller = 7;
    g_steps[kContinuousDataDialog] = {Typing({{8, "300"}}), true};
    ASSERT_TRUE(ChooseContinuousData(nullptr, &status, &controller));
    EXPECT_EQ(status, 0xB0);
    EXPECT_EQ(controller, 127) << "a typed number is a MIDI byte";

    // The step before left 127 here, and the check below needs a number it can recognise.
    controller = 7;
    g_steps[kContinuousDataDialog] = {[](HWND dialog) { SendMessageA(dialog, WM_COMMAND, 7, 0); }, true};
    ASSERT_TRUE(ChooseContinuousData(nullptr, &status, &controller));
    EXPECT_EQ(status, 0xE0);
    EXPECT_EQ(controller, 7) << "the pitch wheel keeps the controller number";

    status = 0xB0;
    g_steps[kContinuousDataDialog] = {[](HWND dialog) {
                                          HWND list = GetDlgItem(dialog, 9);
                                          const LRESULT last = SendMessageA(list, CB_GETCOUNT, 0, 0) - 1;
                                          SendMessageA(list, CB_SETCURSEL, WPARAM(last), 0);
                                          // CB_SETCURSEL by itself sends the dialog no
                                          // notification, so the test sends the CBN_SELCHANGE that
                                          // a user's choice would cause.
                                          SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(9, CBN_SELCHANGE), LPARAM(list));
                                      },
                                      true};
    ASSERT_TRUE(ChooseContinuousData(nullptr, &status, &controller));
    EXPECT_EQ(controller, 7) << "the entry of unnamed numbers changes nothing";

    g_steps[kContinuousDataDialog] = {[](HWND dialog) {
                                          HWND list = GetDlgItem(dialog, 9);
                                          SendMessageA(list, CB_SETCURSEL, 10, 0);
                                          SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(9, CBN_SELCHANGE), LPARAM(list));
                                      },
                                      true};
    ASSERT_TRUE(ChooseContinuousData(nullptr, &status, &controller));
    EXPECT_EQ(controller, 10) << "a name chosen gives its number";

    // Another choice is clicked and then cancelled, so the status must stay at 0xB0.
    g_steps[kContinuousDataDialog] = {[](HWND dialog) { SendMessageA(dialog, WM_COMMAND, 5, 0); }, false};
    ASSERT_FALSE(ChooseContinuousData(nullptr, &status, &controller));
    EXPECT_EQ(status, 0xB0);
}

TEST_F(MidiValueDialogs, TheProgramDialogWritesTheTypedProgramKeepingItsBank)
{
    // The high byte is the bank and the low byte the program counted from 0, so typing 13 stores
    // 12 and leaves bank 1 in place. The second word is not typed into and must come back as it
    // was.
    int16_t first = int16_t(0x0100 | 4), second = 0x0203;
    // The program field counts from 1, as the patch names do.
    g_steps[kPatchDialog] = {Typing({{11, "13"}}), true};
    ASSERT_TRUE(RunPatchDialog(nullptr, &first, &second, -1));
    EXPECT_EQ(first, int16_t(0x0100 | 12));
    EXPECT_EQ(second, 0x0203);
    g_steps[kPatchDialog] = {Typing({{11, "99"}}), false};
    ASSERT_FALSE(RunPatchDialog(nullptr, &first, &second, -1));
    EXPECT_EQ(first, int16_t(0x0100 | 12));
}

}  // namespace midi_value_dialogs_test
