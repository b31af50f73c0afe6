// The split keys dialog of real-time transcription: the typed span as
// stored, the keys read back from note names, the defaults button and the
// split kind that OK and Cancel leave.
#include <gtest/gtest.h>

#include <string>

#include "stv/dialogs/midi_listen_dialog.h"
#include "stv/pagetools/split_keys_dialog.h"
#include "support/fake_midi_input.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace {

// What the simulated user does in the dialogs of one test. A null text leaves that item as the
// dialog filled it, and SetUp puts the whole script back to these defaults, while runs within one
// test share it.
struct SplitScript {
    bool listen = false;
    const char* span = nullptr;
    const char* lower = nullptr;
    bool pressDefaults = false;
    bool cancel = false;
    std::string shownUpper;
};
SplitScript g_script;

// Answers both dialogs: pressing the listen button sends a message from inside the split keys
// branch, and the listen dialog that opens comes back here under its own template id.
void AnswerSplitKeys(HWND dialog, int templateId, void*)
{
    if (templateId == kValueListenTemplate) {
        using namespace fake_midi_input;
        // A note-on with velocity 0 counts as a release in MIDI, so key 50 must not be taken as
        // the first key. The keys that count are 67 and 48, which give 67 - 48 = 19.
        QueueFakeMidi(FakeMidiMessage(0x90, 50, 0));
        QueueFakeMidi(FakeMidiMessage(0x90, 67, 90));
        QueueFakeMidi(FakeMidiMessage(0x80, 67, 0));
        QueueFakeMidi(FakeMidiMessage(0x90, 48, 90));
        // The timer message is sent by hand, after the queue is filled, so the test need not wait
        // for a real timer.
        SendMessageA(dialog, WM_TIMER, kTimedMidiDialogTimer, 0);
        return;
    }
    if (templateId != kSplitKeysDialog)
        return;
    char text[64] = "";
    GetDlgItemTextA(dialog, kSplitUpperKeyItem, text, int(sizeof text));
    // Read before any button is pressed, so it holds the text the dialog opened with.
    g_script.shownUpper = text;
    if (g_script.listen)
        SendMessageA(dialog, WM_COMMAND, WPARAM(kSplitListenButton), 0);
    if (g_script.pressDefaults)
        SendMessageA(dialog, WM_COMMAND, WPARAM(kSplitDefaultsButton), 0);
    // The typed texts come after the two buttons, so they replace whatever listening or the
    // defaults put into the items.
    if (g_script.span)
        SetDlgItemTextA(dialog, kSplitSpanItem, g_script.span);
    if (g_script.lower)
        SetDlgItemTextA(dialog, kSplitLowerKeyItem, g_script.lower);
    SendMessageA(dialog, WM_COMMAND, WPARAM(g_script.cancel ? IDCANCEL : IDOK), 0);
}

class SplitKeysDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        fake_midi_input::AttachFakeMidiDriver();
        // Zero in a slot stands for no stored choice: the getters then answer 65, 48 and 13, which
        // the tests rely on as their starting point.
        for (int32_t slot : {kUpperSplitKeySlot, kLowerSplitKeySlot, kSplitSpanSlot, kTranscriptionSplitKindSlot})
            SetProgramOptionValue(slot, 0);
        g_script = SplitScript();
        StvSetModalDialogDriver(AnswerSplitKeys, nullptr);
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        fake_midi_input::DetachFakeMidiDriver();
        for (int32_t slot : {kUpperSplitKeySlot, kLowerSplitKeySlot, kSplitSpanSlot, kTranscriptionSplitKindSlot})
            SetProgramOptionValue(slot, 0);
    }
};

}  // namespace

TEST_F(SplitKeysDialog, ATypedSpanIsStoredAsItsMagnitudeOr13OutsideFiveTo23)
{
    struct Case {
        const char* typed;
        // The limits 5 and 23 belong to the range and the sign is dropped first, so -23 is stored
        // as 23 while 4 and 24 fall back to 13.
        int16_t stored;
    } const cases[] = {{"-9", 9}, {"4", 13}, {"24", 13}, {"5", 5}, {"23", 23}, {"-23", 23}, {"0", 13}};
    for (const Case& c : cases) {
        g_script.span = c.typed;
        EXPECT_TRUE(RunSplitKeysDialog(nullptr)) << c.typed;
        EXPECT_EQ(GetSplitSpan(), c.stored) << c.typed;
    }
    // The magnitude of -32768 does not fit in 16 bits, so this value would stay negative if it
    // were simply negated in that type.
    EXPECT_EQ(NormalizeSplitSpan(-32768), 13);
}

TEST_F(SplitKeysDialog, OkStoresTheKeysAndSplitKindThreeAndCancelSetsKindZero)
{
    EXPECT_EQ(GetUpperSplitKey(), 65);
    EXPECT_EQ(GetLowerSplitKey(), 48);
    EXPECT_EQ(GetSplitSpan(), 13);
    // Nothing is typed for the upper key, so its shown text has to read back as the same 65.
    g_script.lower = "50";
    EXPECT_TRUE(RunSplitKeysDialog(nullptr));
    EXPECT_EQ(GetLowerSplitKey(), 50);
    EXPECT_EQ(GetUpperSplitKey(), 65);
    EXPECT_EQ(GetTranscriptionSplitKind(), 3);
    // Cancel drops the typed 40 and leaves the stored 50, yet it still changes the split kind from
    // 3 to 0.
    g_script.lower = "40";
    g_script.cancel = true;
    EXPECT_FALSE(RunSplitKeysDialog(nullptr));
    EXPECT_EQ(GetLowerSplitKey(), 50);
    EXPECT_EQ(GetTranscriptionSplitKind(), 0);
}

TEST_F(SplitKeysDialog, TheDefaultsButtonRefillsTheItemsAndOnlyOkStoresThem)
{
    // Values other than the defaults, so that a refill can be told from a dialog that did nothing.
    SetProgramOptionValue(kSplitSpanSlot, 7);
    SetProgramOptionValue(kLowerSplitKeySlot, 40);
    g_script.pressDefaults = true;
    g_script.cancel = true;
    EXPECT_FALSE(RunSplitKeysDialog(nullptr));
    EXPECT_EQ(GetSplitSpan(), 7);
    // The defaults button is still set in the script, so the second run differs from the first in
    // its closing button alone.
    g_script.cancel = false;
    EXPECT_TRUE(RunSplitKeysDialog(nullptr));
    EXPECT_EQ(GetSplitSpan(), 13);
    EXPECT_EQ(GetLowerSplitKey(), 48);
    EXPECT_FALSE(g_script.shownUpper.empty());
}

TEST_F(SplitKeysDialog, TheListenButtonShowsTheDistanceBetweenTwoPlayedKeys)
{
    g_script.listen = true;
    EXPECT_TRUE(RunSplitKeysDialog(nullptr));
    EXPECT_EQ(GetSplitSpan(), 19) << "from G4 down to C3, the silent note-on and the note-off passed over";
}
