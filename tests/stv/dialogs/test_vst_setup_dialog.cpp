// The instrument set-up dialog: levels on the fader curve, plug-in choices
// through the glue, editors enabled where the slot's plug-in has one, clip
// lights lit from the audio thread without waiting for the dialog, and a
// dialog without a glue that shows its initial values and ignores changes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "mfc/afxwin.h"
#include "stv/dialogs/vst_setup_dialog.h"
#include "stv/vihost/vst_host.h"
#include "stv/vihost/vsthost.h"
#include "support/slot_host_stand_in.h"
#include "velmar/playback/host_playback_events.h"
#include "velmar/util/app_globals.h"
#include "velmar/vihost/host_services.h"
#include "velmar/vihost/instrument_slots.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace vst_setup_dialog_test {
namespace {

constexpr int32_t kSynthSlot = 2;

// The glue of a host stand-in: the names it offers, and plug-in choices that
// change the stand-in's slots ("Broken" never loads).
class StandInGlue : public VSTAUSetupGlue {
public:
    // The dialog puts its no-plug-in entry first, so items count from 1 with that entry as 1: the
    // synthesiser is item 2, the piano 3 and "Broken" 4. The host pointer of the base class is set
    // as well, because the state is read through it.
    explicit StandInGlue(SlotHostStandIn* standIn) : standIn(standIn)
    {
        host = standIn;
        instruments.Add(Tutorix::CharString("Cambrel Synth"));
        instruments.Add(Tutorix::CharString("Cambrel Piano"));
        instruments.Add(Tutorix::CharString("Broken"));
        effects.Add(Tutorix::CharString("Cambrel Room"));
    }
    // Hands out the glue's own list, not a copy, so the glue has to live as long as a dialog that
    // uses it.
    STVLIST<Tutorix::CharString>* GetInstrumentNames() override { return &instruments; }
    STVLIST<Tutorix::CharString>* GetEffectNames() override { return &effects; }
    bool SetInstrument(int32_t slot, int32_t item, Tutorix::CharString name) override
    {
        // The choice is recorded before its outcome is known, so a plug-in that fails to load
        // still appears in the list. A failure returns before the slot is touched.
        choices.push_back(std::to_string(slot) + ":" + std::to_string(item) + ":" + name.GetText());
        if (std::strcmp(name.GetText(), "Broken") == 0)
            return false;
        const int32_t id = std::strcmp(name.GetText(), "Cambrel Synth") == 0 ? kSoftSynthPluginCode : 0x50;
        // Item 1 stores a default description, whose code is 0, and that empties the slot. Other
        // items store a description with a code that tells the synthesiser from the other
        // instruments.
        standIn->instrumentInfo[slot] =
            item == 1 ? VirtualInstrumentPluginInfo() : SlotHostStandIn::Describe(id, name.GetText());
        return true;
    }
    bool SetInsertEffect(int32_t slot, int32_t item, Tutorix::CharString name) override
    {
        standIn->insertInfo[slot] = item == 1 ? VirtualInstrumentPluginInfo() : SlotHostStandIn::Describe(9, name.GetText());
        return true;
    }
    bool SetMasterEffect(int32_t slot, int32_t item, Tutorix::CharString name) override
    {
        standIn->masterInfo[slot] = item == 1 ? VirtualInstrumentPluginInfo() : SlotHostStandIn::Describe(9, name.GetText());
        return true;
    }
    // One list records the three kinds of editor, told apart by an offset: instruments as the slot
    // itself, inserts from 100 and master effects from 200. The insert editor of slot 3 is
    // therefore 103.
    void ToggleInstrumentEditor(int32_t slot) override { editors.push_back(slot); }
    void ToggleInsertEditor(int32_t slot) override { editors.push_back(100 + slot); }
    void ToggleMasterEditor(int32_t slot) override { editors.push_back(200 + slot); }
    void SetSlotGain(int32_t slot, float gain) override { standIn->SetSlotGain(slot, gain); }
    void SetMasterGain(float gain) override { standIn->SetMasterGain(gain); }
    bool SetSlotBypass(int32_t slot, bool on) override { return standIn->SetSlotBypass(slot, on); }
    bool SetMasterEffectBypass(int32_t slot, bool on) override { return standIn->SetMasterEffectBypass(slot, on); }
    bool IsSoftSynthSlot(int32_t slot) override { return IsSoftSynthInSlot(standIn, slot); }

    SlotHostStandIn* standIn;
    STVLIST<Tutorix::CharString> instruments;
    STVLIST<Tutorix::CharString> effects;
    std::vector<std::string> choices;
    std::vector<int32_t> editors;
};

// Returns a reference, so tests can assign the steps as well as call them. The function object is
// created at the first call and lives until the program ends.
std::function<void(HWND)>& Steps()
{
    static std::function<void(HWND)> steps;
    return steps;
}

// OK is posted, not sent, so it waits in the queue until the steps have returned and the dialog
// takes its next message. A test can therefore pump messages in its steps without closing the
// dialog early.
void RunSteps(HWND dialog, int templateId, void*)
{
    if (templateId == int(kVSTSetupDialogTemplate) && Steps())
        Steps()(dialog);
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

std::string Text(HWND dialog, int item)
{
    char text[64] = {};
    GetDlgItemTextA(dialog, item, text, sizeof(text));
    return text;
}

int32_t Position(HWND dialog, int item)
{
    return int32_t(SendMessageA(GetDlgItem(dialog, item), TBM_GETPOS, 0, 0));
}

// Setting the position by message doesn't notify the parent, so the WM_HSCROLL that a user's drag
// would cause is sent separately. The position comes first, so the slider and the message agree
// when the dialog handles it.
void MoveSlider(HWND dialog, int item, int32_t position, int code)
{
    HWND slider = GetDlgItem(dialog, item);
    SendMessageA(slider, TBM_SETPOS, TRUE, position);
    SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(code, position), LPARAM(slider));
}

// CB_SETCURSEL raises no notification, so the selection change is sent by hand after it. Positions
// count from 1 here and from 0 in the control.
void Choose(HWND dialog, int item, int position)
{
    SendMessageA(GetDlgItem(dialog, item), CB_SETCURSEL, WPARAM(position - 1), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, CBN_SELCHANGE), LPARAM(GetDlgItem(dialog, item)));
}

// Counts from 1 like Choose; a popup with no selection gives 0.
int Selection(HWND dialog, int item)
{
    return int(SendMessageA(GetDlgItem(dialog, item), CB_GETCURSEL, 0, 0)) + 1;
}

// Returns the bitmap handle the control holds, which the clip light test compares with the
// dialog's lit and unlit bitmaps.
HANDLE Image(HWND dialog, int item)
{
    return reinterpret_cast<HANDLE>(SendMessageA(GetDlgItem(dialog, item), STM_GETIMAGE, IMAGE_BITMAP, 0));
}

// Takes messages until the queue is empty and then returns without waiting. It must run on the
// dialog's thread, since a thread sees just its own queue.
void PumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

class SetUpDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        // The MFC resource handle is pointed at the resource library for the test, and both it and
        // the program's host are saved so that TearDown can restore them.
        keptResources = AfxGetResourceHandle();
        AfxSetResourceHandle(ResourceLibraryHandle);
        keptHost = GetVirtualInstrumentHost();
        standIn = std::make_unique<SlotHostStandIn>();
        glue = std::make_unique<StandInGlue>(standIn.get());
        StvSetModalDialogDriver(RunSteps, nullptr);
        Steps() = nullptr;
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        Steps() = nullptr;
        GetSetUpDialog().SetGlue(nullptr);
        SetActiveVirtualInstrumentHost(nullptr);
        glue.reset();
        standIn.reset();
        SetVirtualInstrumentHost(keptHost);
        AfxSetResourceHandle(keptResources);
    }
    // The steps and the glue have to be in place before DoModal, which opens the dialog, runs the
    // steps through the driver and returns once it is closed. Passing null opens it without a
    // glue.
    void Run(VSTAUSetupGlue* withGlue, std::function<void(HWND)> steps)
    {
        Steps() = std::move(steps);
        GetSetUpDialog().SetGlue(withGlue);
        GetSetUpDialog().DoModal();
    }

    HINSTANCE keptResources = nullptr;
    VirtualInstrumentHost* keptHost = nullptr;
    std::unique_ptr<SlotHostStandIn> standIn;
    std::unique_ptr<StandInGlue> glue;
};

TEST_F(SetUpDialog, SliderPositionsShowTheirLevelAndSetTheHostsGain)
{
    // Gains are read when the dialog opens, so they are set first. On the fader curve 0.25 is
    // position 40 and shows 25, unity is position 80 and shows 100, and 2.0 is the top at 100 and
    // shows 200.
    standIn->gains[1] = 0.25f;
    standIn->masterGain = 2.0f;
    bool ran = false;
    Run(glue.get(), [&](HWND dialog) {
        ran = true;
        EXPECT_EQ(Position(dialog, VSTSetupSlider(0)), 80) << "a slot at unity gain";
        EXPECT_EQ(Text(dialog, VSTSetupLevelText(0)), "100");
        EXPECT_EQ(Position(dialog, VSTSetupSlider(1)), 40);
        EXPECT_EQ(Text(dialog, VSTSetupLevelText(1)), "25");
        EXPECT_EQ(Position(dialog, kVSTSetupMasterSlider), 100);
        EXPECT_EQ(Text(dialog, kVSTSetupMasterText), "200");

        // Codes 5 and 8 are the trackbar's thumb tracking and end of tracking. Both set the level,
        // so it follows a drag and is also set when the slider is released.
        const struct {
            int32_t position;
            int code;
            const char* text;
            float gain;
        } moves[] = {{80, 8, "100", 1.0f}, {40, 5, "25", 0.25f}, {0, 8, "0", 0.0f}};
        for (const auto& m : moves) {
            MoveSlider(dialog, VSTSetupSlider(4), m.position, m.code);
            EXPECT_EQ(Text(dialog, VSTSetupLevelText(4)), m.text) << m.position;
            EXPECT_EQ(standIn->gains[4], m.gain) << m.position;
        }
        // Other notifications carry no level.
        MoveSlider(dialog, VSTSetupSlider(4), 90, 4);
        // Code 4 moved the slider to 90, but the text and the gain keep the 0 from the last row of
        // the table.
        EXPECT_EQ(Text(dialog, VSTSetupLevelText(4)), "0");
        EXPECT_EQ(standIn->gains[4], 0.0f);
        MoveSlider(dialog, kVSTSetupMasterSlider, 80, 8);
        EXPECT_EQ(standIn->masterGain, 1.0f);
        // A gain applied from outside the sliders goes the other way round the same curve: 0.25
        // moves the thumb to 40, changes the text and reaches the host.
        GetSetUpDialog().ApplyMasterGain(0.25f);
        EXPECT_EQ(Position(dialog, kVSTSetupMasterSlider), 40);
        EXPECT_EQ(Text(dialog, kVSTSetupMasterText), "25");
        EXPECT_EQ(standIn->masterGain, 0.25f);
    });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(GetSetUpDialog().IsShown());
}

TEST_F(SetUpDialog, WithoutAGlueEverySliderIsAtTheTopAndChangesAreIgnored)
{
    Run(nullptr, [&](HWND dialog) {
        for (int32_t i = 0; i < kSetupInstrumentSlots; ++i) {
            EXPECT_EQ(Position(dialog, VSTSetupSlider(i)), 100) << i;
            EXPECT_EQ(Text(dialog, VSTSetupLevelText(i)), "200") << i;
            EXPECT_EQ(SendMessageA(GetDlgItem(dialog, VSTSetupInstrumentPopup(i)), CB_GETCOUNT, 0, 0), 0);
        }
        EXPECT_EQ(Text(dialog, kVSTSetupMasterText), "200");
        MoveSlider(dialog, VSTSetupSlider(3), 40, 8);
        EXPECT_EQ(Text(dialog, VSTSetupLevelText(3)), "200");
        EXPECT_EQ(standIn->gains[3], 1.0f);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(VSTSetupInstrumentEditor(3), BN_CLICKED),
                     LPARAM(GetDlgItem(dialog, VSTSetupInstrumentEditor(3))));
        EXPECT_TRUE(glue->editors.empty());
    });
}

TEST_F(SetUpDialog, TheOwnSynthesiserHasNoEditorAndChoosingNoneEmptiesItsSlot)
{
    // Slot 2 holds the synthesiser and the first insert holds an effect before the dialog opens,
    // so the first checks cover the opening state and not a choice made in it.
    standIn->instrumentInfo[kSynthSlot] = SlotHostStandIn::Describe(kSoftSynthPluginCode, "Cambrel Synth");
    standIn->insertInfo[0] = SlotHostStandIn::Describe(9, "Cambrel Room");
    Run(glue.get(), [&](HWND dialog) {
        const int popup = VSTSetupInstrumentPopup(kSynthSlot);
        const int editor = VSTSetupInstrumentEditor(kSynthSlot);
        EXPECT_EQ(Selection(dialog, popup), 2);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, editor)));
        EXPECT_EQ(Selection(dialog, VSTSetupInstrumentPopup(0)), 1) << "an empty slot shows the no-plug-in entry";
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, VSTSetupInstrumentEditor(0))));
        EXPECT_EQ(Selection(dialog, VSTSetupInsertPopup(0)), 2);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, VSTSetupInsertEditor(0))));

        // Position 3 is the piano, 2 the synthesiser and 1 the no-plug-in entry, so the editor
        // button goes on, off and stays off. It has to be updated at each choice, not just when
        // the dialog opens.
        Choose(dialog, popup, 3);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, editor))) << "another instrument has an editor";
        Choose(dialog, popup, 2);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, editor)));
        Choose(dialog, popup, 1);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, editor)));
        EXPECT_EQ(standIn->instrumentInfo[kSynthSlot].code, 0) << "the slot is emptied";

        // A plug-in that does not load puts the popup back on the no-plug-in entry.
        Choose(dialog, VSTSetupInstrumentPopup(5), 4);
        EXPECT_EQ(Selection(dialog, VSTSetupInstrumentPopup(5)), 1);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, VSTSetupInstrumentEditor(5))));
    });
    // Each entry reads slot, item, name. The failed choice of "Broken" is followed by item 1 for
    // the same slot, which the test didn't choose: the dialog itself passes the return to no
    // plug-in through the glue. Opening the dialog adds no entries.
    const std::vector<std::string> expected = {"2:3:Cambrel Piano", "2:2:Cambrel Synth", "2:1:(none)",
                                               "5:4:Broken", "5:1:(none)"};
    EXPECT_EQ(glue->choices, expected);
    VSTAUSetupState state;
    // The state is still readable after the dialog has closed, and its name for slot 5 matches the
    // popup, not the plug-in that failed.
    GetSetUpDialog().GetState(state);
    EXPECT_STREQ(state.instrumentNames[5].GetText(), "(none)");
}

TEST_F(SetUpDialog, BypassesAndEditorsGoToTheGlue)
{
    Run(glue.get(), [&](HWND dialog) {
        // CheckDlgButton changes the box without telling the dialog, so the click is sent after
        // it. The box is ticked first because the bypass is expected to come out on.
        CheckDlgButton(dialog, VSTSetupBypass(6), BST_CHECKED);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(VSTSetupBypass(6), BN_CLICKED), 0);
        CheckDlgButton(dialog, VSTSetupMasterBypass(2), BST_CHECKED);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(VSTSetupMasterBypass(2), BN_CLICKED), 0);
        for (const int item : {VSTSetupInstrumentEditor(1), VSTSetupInsertEditor(3), VSTSetupMasterEditor(1)})
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), 0);
        // Cancel closes as OK does; the changes stay.
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    // These are checked after Cancel has closed the dialog: changes go to the host as they are
    // made, so there is nothing left to undo.
    EXPECT_TRUE(standIn->bypass[6]);
    EXPECT_TRUE(standIn->masterBypass[2]);
    // The entries are instrument slot 1, insert slot 3 as 100 + 3 and master slot 1 as 200 + 1, in
    // the order of the clicks.
    EXPECT_EQ(glue->editors, (std::vector<int32_t>{1, 103, 201}));
}

TEST_F(SetUpDialog, ClipLightsAreLitFromAnotherThreadAndAClickTurnsThemOff)
{
    // The flag is set before opening, so light 3 has to come up lit from the host's state without
    // a call from the renderer.
    standIn->clipped[3] = true;
    Run(glue.get(), [&](HWND dialog) {
        SCVSTAUSetupDialog& setUp = GetSetUpDialog();
        ASSERT_NE(setUp.GetLightBitmap(true), nullptr) << "the named bitmaps load";
        EXPECT_EQ(Image(dialog, VSTSetupClipLight(3)), setUp.GetLightBitmap(true));
        EXPECT_EQ(Image(dialog, VSTSetupClipLight(4)), setUp.GetLightBitmap(false));

        // The renderer's thread only posts: nothing changes until the
        // dialog's thread takes its messages.
        std::thread renderer([&] {
            setUp.SetSlotClipLight(4, true);
            setUp.SetMasterClipLight(true);
        });
        // The dialog's thread waits here without taking messages. If the lights were set by a
        // message that is sent and not posted, the renderer would wait for this thread and the
        // join would not return.
        renderer.join();
        EXPECT_EQ(Image(dialog, VSTSetupClipLight(4)), setUp.GetLightBitmap(false));
        PumpMessages();
        EXPECT_EQ(Image(dialog, VSTSetupClipLight(4)), setUp.GetLightBitmap(true));
        EXPECT_EQ(Image(dialog, kVSTSetupMasterLight), setUp.GetLightBitmap(true));

        SetActiveVirtualInstrumentHost(standIn.get());
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(VSTSetupClipLight(3), STN_CLICKED), 0);
        EXPECT_EQ(Image(dialog, VSTSetupClipLight(3)), setUp.GetLightBitmap(false));
        EXPECT_FALSE(standIn->clipped[3]) << "the host's flag is reset too";
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kVSTSetupMasterLight, STN_CLICKED), 0);
        EXPECT_EQ(Image(dialog, kVSTSetupMasterLight), setUp.GetLightBitmap(false));
        // The renderer lights it again at the next clip.
        setUp.SetSlotClipLight(3, true);
        // The light was turned off by the click, and the new request is just queued, so the image
        // changes after this pump.
        PumpMessages();
        EXPECT_EQ(Image(dialog, VSTSetupClipLight(3)), setUp.GetLightBitmap(true));
    });
    // Closed, the lights are left alone.
    GetSetUpDialog().SetSlotClipLight(0, true);
    // The call is made with the dialog closed, and pumping afterwards gives a message it might
    // have queued the chance to be handled.
    PumpMessages();
}

TEST_F(SetUpDialog, TheGlueReadsUnityGainsAndNoPluginWithoutAHost)
{
    StandInGlue bare(standIn.get());
    bare.host = nullptr;
    VSTAUSetupState state;
    bare.ReadState(state);
    EXPECT_EQ(state.masterGain, 1.0f);
    for (int32_t i = 0; i < kSetupInstrumentSlots; ++i) {
        EXPECT_EQ(state.slotGains[i], 1.0f);
        EXPECT_FALSE(state.slotBypass[i]);
        EXPECT_STREQ(state.instrumentNames[i].GetText(), "(none)");
        EXPECT_STREQ(state.insertNames[i].GetText(), "(none)");
    }
    EXPECT_STREQ(state.masterNames[2].GetText(), "(none)");
    EXPECT_FALSE(state.masterBypass[0]);
}

TEST_F(SetUpDialog, TheSetUpCommandShowsAndChangesTheProgramsHost)
{
    VSTHost& program = GetProgramVSTHost();
    // The slot gain is chosen so that the slider must open at 40, which neither unity (80) nor a
    // missing glue (100) would give. The master starts at unity, so the 0.25 checked later has to
    // come from the slider.
    GetVstEngine()->SetSlotGain(2, 0.25f);
    GetVstEngine()->SetMasterGain(1.0f);
    VSTAUSetupGlue* used = nullptr;
    int32_t slotPosition = -1;
    std::string noneText;
    // The steps are set directly and not through Run, because the command supplies its own glue
    // and opens the dialog itself.
    Steps() = [&](HWND dialog) {
        used = GetSetUpDialog().GetGlue();
        slotPosition = Position(dialog, VSTSetupSlider(2));
        char text[64] = {};
        SendMessageA(GetDlgItem(dialog, VSTSetupInstrumentPopup(0)), CB_GETLBTEXT, 0, LPARAM(text));
        noneText = text;
        MoveSlider(dialog, kVSTSetupMasterSlider, 40, 8);
    };
    // IDOK is the command that the driver posts after the steps, passed back as the dialog's
    // result.
    EXPECT_EQ(RunInstrumentSetup(), IDOK);
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(used->host, &program);
    EXPECT_EQ(slotPosition, 40) << "the program host's gain 0.25";
    EXPECT_EQ(noneText, "(none)");
    EXPECT_FLOAT_EQ(GetVstEngine()->GetMasterGain(), 0.25f);
    // The next opening without the command has no glue.
    Steps() = [&](HWND dialog) { slotPosition = Position(dialog, VSTSetupSlider(2)); };
    GetSetUpDialog().DoModal();
    // Slot 2 still has a gain of 0.25, so a glue left over from the command would have shown 40.
    // The top position shows that it was detached.
    EXPECT_EQ(slotPosition, 100);
    // The engine belongs to the program and outlives this test, so both gains go back to unity for
    // the tests that follow.
    GetVstEngine()->SetSlotGain(2, 1.0f);
    GetVstEngine()->SetMasterGain(1.0f);
}

}  // namespace
}  // namespace vst_setup_dialog_test
