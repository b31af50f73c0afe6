// The floating mixer window: as many strips as rows up to 16 and the master
// on their right, a right edge that grows and shrinks by whole strips, the
// arrows that move the strips over more rows, each score window's own first
// row and strip count, and the controller that makes the window, shows what
// the model changes and says when the window cannot be made.
#include "stv/mixer/mixer_dlg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../velmar/mixer/mixer_model_document.h"
#include "stv/mixer/bit_controls.h"
#include "stv/mixer/mixer_frame_values.h"
#include "stv/mixer/mixer_window_controller.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "velmar/records/patch_spec.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/records/play_specs.h"
#include "velmar/playback/play_state.h"
#include "velmar/playback/playback_run_services.h"
#include "win32/mmsystem.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace mixer_dlg_test {
namespace {

// A score window as the mixer sees it: a window keeping the two values.
class FakeScoreFrame : public CWnd, public MixerFrameValues {
public:
    // The mixer is given only a window handle, so a real window is needed, and Attach ties that
    // handle to this object and its two values.
    FakeScoreFrame()
    {
        Attach(CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr));
    }
    // Detach comes first so that the handle no longer leads to an object being destroyed. A frame
    // is a local of the test body, so it goes before TearDown destroys the mixer.
    ~FakeScoreFrame() override
    {
        HWND window = Detach();
        if (window)
            ::DestroyWindow(window);
    }
    int32_t GetTrackCount() const override { return tracks; }
    // Counts above 15 become 16, so 20 is kept as 16 and 5 as 5.
    void SetTrackCount(int32_t count) override { tracks = count > 15 ? 16 : count; }
    int32_t GetFirstTrack() const override { return first; }
    // Only the lower end is held here. The upper stop, 4 for 20 rows in 16 strips, has to come
    // from the mixer.
    void SetFirstTrack(int32_t row) override { first = row < 0 ? 0 : row; }
    // While this is 0 the mixer shows as many strips as there are rows, up to 16; a count set
    // beforehand, such as 5, is respected.
    int32_t tracks = 0;
    int32_t first = 0;
};

// The debug sink is a plain function with no link to the fixture, so the lines live in one static
// list that SetUp empties for each test.
std::vector<std::string>& DebugLines()
{
    static std::vector<std::string> lines;
    return lines;
}

void KeepDebugLine(const char* text)
{
    // The text is copied, so the list does not depend on the caller's buffer.
    DebugLines().emplace_back(text);
}

// Message box texts are compared with the resource string of the same id, so the tests do not
// repeat the wording.
std::string String(int id)
{
    char text[512] = {};
    LoadResString(id, text, int(sizeof text));
    return text;
}

class MixerWindow : public mixer_model_test::MixerModelDocument {
protected:
    void SetUp() override
    {
        MixerModelDocument::SetUp();
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        // The dialog template and the strips load through this handle; with it null the mixer
        // window cannot be made.
        AfxSetResourceHandle(ResourceLibraryHandle);
        DebugLines().clear();
        StvSetDebugSink(KeepDebugLine);
        StvClearMessageBoxLog();
        // The mixer's remembered place goes to a settings file of the test's.
        std::memcpy(savedIniPath_, ProgramIniPath, sizeof savedIniPath_);
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and
        // afterwards the same string holds the folder's real name.
        std::string pattern = (std::filesystem::temp_directory_path() / "stv-mixer-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", (folder_ / "Vistel.ini").c_str());
    }
    void TearDown() override
    {
        // The mixer stores its place when it is destroyed, so this must run while ProgramIniPath
        // still points into the test's folder, before the path is restored and the folder removed.
        DestroyMixerController();
        std::memcpy(ProgramIniPath, savedIniPath_, sizeof savedIniPath_);
        // With an error code the removal reports failure without throwing, so the rest of the
        // teardown still runs.
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
        StvSetDebugSink(nullptr);
        StvClearMessageBoxLog();
        AfxSetResourceHandle(nullptr);
        MixerModelDocument::TearDown();
    }
    // `staves` staff rows; the mixer made and bound to `frame`.
    MixerDlg* OpenMixer(int16_t staves, FakeScoreFrame& frame)
    {
        // Staff s plays through instrument s - 1 on channel s.
        for (int16_t s = 1; s <= staves; ++s) {
            AddSlot(s, kInstSlotStaff);
            StoreInstrument(int16_t(s - 1), s);
            StoreStaffSpec(s, {int16_t(s - 1)});
        }
        // The rows must exist before the mixer is shown, because showing it for a document without
        // staves brings up a message box.
        EXPECT_TRUE(Model().Rebuild(0));
        EXPECT_TRUE(ShowFloatingMixer(true));
        // Null tells the test that no window was made. Each caller asserts on the result before
        // using it, since this function returns a value and cannot use ASSERT itself.
        MixerDlgController* controller = GetMixerDlgController();
        if (!controller || !controller->Window())
            return nullptr;
        GetMixerController()->AttachToFrame(frame.GetSafeHwnd(), 0);
        // The rows as the model's rebuild announces them.
        EXPECT_TRUE(Model().Rebuild(0));
        Paint();
        return controller->Window();
    }
    static void Paint()
    {
        // The paint is sent straight to the window procedure because no message loop runs here.
        // The tests call this after a change of rows or frame and only then look at the strips.
        if (MixerDlgController* controller = GetMixerDlgController())
            SendMessageA(controller->GetWindow(), WM_PAINT, 0, 0);
    }
    // This reads the window's own style bit; IsWindowVisible would also depend on its parents.
    static bool Shown(HWND window) { return (GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0; }
    // The indexes used below are 0 pan dial, 1 mute button, 4 fader, 6 level meter, 9 patch
    // button, 11 channel button, 13 left arrow and 14 right arrow. On the master strip, 2 is the
    // room button.
    static HWND ControlWindow(const TrackView& strip, int index)
    {
        return strip.controls[size_t(index)]->self->GetSafeHwnd();
    }
    char savedIniPath_[sizeof ProgramIniPath] = {};
    std::filesystem::path folder_;
    // The whole line must match, including its newline.
    static bool Logged(const char* text)
    {
        for (const std::string& line : DebugLines())
            if (line == text)
                return true;
        return false;
    }
};

TEST_F(MixerWindow, ThreeRowsShowThreeStripsAndTheMasterAndTheRightEdgeCannotGrowPastThem)
{
    FakeScoreFrame frame;
    MixerDlg* mixer = OpenMixer(3, frame);
    ASSERT_NE(mixer, nullptr);
    EXPECT_TRUE(mixer->IsInitialised());
    EXPECT_EQ(mixer->RowCount(), 3);
    EXPECT_EQ(mixer->VisibleStrips(), 3);
    EXPECT_EQ(frame.tracks, 3);
    // Slots 0 to kMixerStripSlots - 1 are row strips, and the index after them is the master. A
    // slot without a row keeps row -1.
    for (int slot = 0; slot < kMixerStripSlots; ++slot) {
        // The pan dial stands for the strip's controls.
        EXPECT_EQ(Shown(ControlWindow(mixer->Strip(slot), 0)), slot < 3) << slot;
        EXPECT_EQ(mixer->Strip(slot).row, slot < 3 ? slot : -1) << slot;
    }
    EXPECT_TRUE(Shown(ControlWindow(mixer->Strip(kMixerStripSlots), 0))) << "the master strip";
    // The window is three strips and the master wide, plus the frame.
    RECT window{}, client{};
    GetWindowRect(mixer->GetSafeHwnd(), &window);
    GetClientRect(mixer->GetSafeHwnd(), &client);
    // The frame is as wide on the left as on the right, so half of the difference between window
    // and client width is one side.
    const int32_t border = ((window.right - window.left) - (client.right - client.left)) / 2;
    // Three strips of 58 and the master's 84 make 258, to which one border and 6 pixels are added.
    EXPECT_EQ(window.right - window.left, 3 * 58 + 84 + border + 6);
    EXPECT_EQ(window.bottom - window.top, GetTrackPanelDef(0, 1)->height);
    // The master strip's controls lie right of the third strip.
    RECT master{};
    GetWindowRect(ControlWindow(mixer->Strip(kMixerStripSlots), 0), &master);
    RECT third{};
    GetWindowRect(ControlWindow(mixer->Strip(2), 0), &third);
    EXPECT_GT(master.left, third.right);

    // Dragging the right edge a strip and more to the right adds none.
    RECT proposed = window;
    // The first call of a drag only sets the cursor position from which later ones are measured.
    mixer->OnSizing(WMSZ_RIGHT, &proposed, 500);
    proposed.right += 70;
    // The cursor is 70 pixels further on, more than the 58 of a strip, so only the lack of a
    // fourth row keeps the window from growing.
    mixer->OnSizing(WMSZ_RIGHT, &proposed, 570);
    EXPECT_TRUE(Logged("MAXED OUT\n"));
    EXPECT_FALSE(mixer->LayoutPending());
    // Losing the mouse capture ends the drag, and the edge being sized goes back to 0.
    SendMessageA(mixer->GetSafeHwnd(), WM_CAPTURECHANGED, 0, 0);
    EXPECT_EQ(mixer->SizingEdge(), 0);
    Paint();
    EXPECT_EQ(mixer->VisibleStrips(), 3);
}

TEST_F(MixerWindow, DraggingTheRightEdgeLeftRemovesAStripEachTimeTheCursorPassesMostOfAStripWidth)
{
    FakeScoreFrame frame;
    MixerDlg* mixer = OpenMixer(5, frame);
    ASSERT_NE(mixer, nullptr);
    ASSERT_EQ(mixer->VisibleStrips(), 5);
    RECT window{};
    GetWindowRect(mixer->GetSafeHwnd(), &window);
    RECT proposed = window;
    mixer->OnSizing(WMSZ_RIGHT, &proposed, 600);
    // 38 pixels (a strip less 20) is not yet enough; 39 is.
    mixer->OnSizing(WMSZ_RIGHT, &proposed, 600 - 38);
    EXPECT_FALSE(mixer->LayoutPending());
    // The distance is taken from the 600 of the first call, not from the call before: 600 - 561 is
    // 39, while the last step alone was one pixel.
    mixer->OnSizing(WMSZ_RIGHT, &proposed, 600 - 39);
    EXPECT_TRUE(mixer->LayoutPending());
    // The proposed rectangle gives up 60 pixels, but the target rectangle exactly one strip of 58.
    EXPECT_EQ(proposed.right, window.right - 60) << "a strip and two pixels narrower";
    EXPECT_EQ(mixer->TargetRect().right, window.right - 58);
}

TEST_F(MixerWindow, TwentyRowsShowSixteenStripsAndTheRightArrowMovesThemOneRowOn)
{
    FakeScoreFrame frame;
    MixerDlg* mixer = OpenMixer(20, frame);
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->VisibleStrips(), 16);
    // The references stay good while scrolling, because the strips keep their places and only the
    // rows they show change.
    const TrackView& last = mixer->Strip(15);
    const TrackView& first = mixer->Strip(0);
    EXPECT_EQ(last.arrowBits, 2) << "only the last strip points right";
    EXPECT_EQ(first.arrowBits, 0);
    HWND right = ControlWindow(last, 14);
    EXPECT_TRUE(Shown(right));
    EXPECT_FALSE(Shown(ControlWindow(first, 13)));
    // The arrow answers a press once the mouse is over it.
    SendMessageA(right, WM_MOUSEMOVE, 0, 0);
    SendMessageA(right, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageA(right, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(frame.first, 1);
    EXPECT_EQ(first.row, 1);
    EXPECT_EQ(last.row, 16);
    EXPECT_EQ(first.arrowBits, 1) << "the first strip now points left";
    EXPECT_TRUE(Shown(ControlWindow(first, 13)));
    // Scrolling stops at either end.
    for (int i = 0; i < 10; ++i)
        MixerScrollHook(kMixerScrollRight);
    // Ten steps from row 1 would reach 11, but with 20 rows in 16 strips the first row can be at
    // most 20 - 16 = 4, which puts row 19 in the last strip.
    EXPECT_EQ(frame.first, 4);
    EXPECT_EQ(last.row, 19);
    for (int i = 0; i < 10; ++i)
        MixerScrollHook(kMixerScrollLeft);
    EXPECT_EQ(frame.first, 0);
}

TEST_F(MixerWindow, EachScoreWindowReopensTheMixerAtItsOwnFirstRowAndStripCount)
{
    FakeScoreFrame one;
    MixerDlg* mixer = OpenMixer(20, one);
    ASSERT_NE(mixer, nullptr);
    MixerScrollHook(kMixerScrollRight);
    MixerScrollHook(kMixerScrollRight);
    ASSERT_EQ(one.first, 2);
    FakeScoreFrame two;
    // Set before attaching, so the mixer has to take over this window's count instead of keeping
    // the 16 strips of the first.
    two.tracks = 5;
    GetMixerController()->AttachToFrame(two.GetSafeHwnd(), 0);
    Paint();
    EXPECT_EQ(mixer->VisibleStrips(), 5);
    EXPECT_EQ(mixer->Strip(0).row, 0);
    // With five strips, slot 5 is the first that has to be hidden.
    EXPECT_FALSE(Shown(ControlWindow(mixer->Strip(5), 0))) << "strips beyond the count hide";
    GetMixerController()->AttachToFrame(one.GetSafeHwnd(), -1);
    Paint();
    // The first window's 16 strips and first row 2 come back from its own values.
    EXPECT_EQ(mixer->VisibleStrips(), 16);
    EXPECT_EQ(mixer->Strip(0).row, 2);
    // Going back to the first window must not write its row or count into the second.
    EXPECT_EQ(two.first, 0);
    EXPECT_EQ(two.tracks, 5);
}

TEST_F(MixerWindow, TheStripsShowWhatTheModelChanges)
{
    FakeScoreFrame frame;
    // Added before OpenMixer adds the staves, so the audio slot becomes row 0 and the two staves
    // follow as rows 1 and 2.
    AddSlot(9, kInstSlotNonStaff);
    MixerDlg* mixer = OpenMixer(2, frame);
    ASSERT_NE(mixer, nullptr);
    ASSERT_EQ(mixer->VisibleStrips(), 3);
    // Row 0 is the audio row (its slot came first), rows 1-2 staves.
    ASSERT_EQ(mixer->Strip(0).rowKind, 1);
    struct Case {
        int16_t row;
        int16_t volume;
        int32_t fader;
    };
    // An audio row's volume in hundredths of a decibel: 0 dB sits at 152.
    const Case cases[] = {{0, 0, 152}, {0, -14400, 0}, {1, 64, 64}, {2, 100, 100}};
    // The two row kinds use different scales: for the audio row -14400, or -144 dB, puts the fader
    // at 0, while for a staff row the volume is the fader position itself, 64 at 64.
    for (const Case& c : cases) {
        Model().SetRowVolume(c.row, c.volume);
        // The lookup returns a general control, so the cast is right only as long as the id asked
        // for belongs to a slider.
        const auto* fader = static_cast<const CBitSlider*>(FindMixerControl(false, kMixerRowVolumeFader, c.row));
        ASSERT_NE(fader, nullptr) << c.row;
        EXPECT_EQ(fader->Value(), c.fader) << c.row << " " << c.volume;
    }
    Model().ToggleMute(1, -1);
    const auto* mute = static_cast<const CBitButton*>(FindMixerControl(false, kMixerMuteButton, 1));
    ASSERT_NE(mute, nullptr);
    EXPECT_EQ(Model().GetRowMuteState(1), 1);
    EXPECT_EQ(mute->State(), 2) << "the button shows it on";
    // The master fader shows what the host side hands the mixer.
    GetMixerController()->SetMasterFader(90);
    const auto* master = static_cast<const CBitSlider*>(FindMixerControl(false, kMixerMasterFader, -1));
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->Value(), 90);
}

TEST_F(MixerWindow, ShowingAndHidingKeepsTheWindowAndTheCloseBoxWithoutAScoreWindowDoesNothing)
{
    FakeScoreFrame frame;
    MixerDlg* mixer = OpenMixer(2, frame);
    ASSERT_NE(mixer, nullptr);
    HWND window = mixer->GetSafeHwnd();
    EXPECT_TRUE(IsMixerWindowShown());
    EXPECT_TRUE(Shown(window));
    // Closing does not destroy the window here; it stays until DestroyMixerController.
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(Shown(window)) << "no score window is there to take command 35440";
    EXPECT_TRUE(ShowFloatingMixer(false));
    EXPECT_FALSE(IsMixerWindowShown());
    EXPECT_FALSE(Shown(window));
    EXPECT_TRUE(ShowFloatingMixer(true));
    // Hiding keeps the window, so showing it again must give the same handle and not a newly made
    // one.
    EXPECT_EQ(GetMixerDlgController()->GetWindow(), window) << "the same window again";
    EXPECT_TRUE(Shown(window));
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

TEST_F(MixerWindow, AMixerOfADocumentWithoutStavesSaysSoWhenShown)
{
    // OpenMixer is not used because it would add staves. The show still succeeds: the message
    // informs and does not stop the window.
    ASSERT_TRUE(Model().Rebuild(0));
    EXPECT_TRUE(ShowFloatingMixer(true));
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_EQ(std::string(box.text), String(8327));
    EXPECT_EQ(box.type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
}

TEST_F(MixerWindow, AWindowThatCannotBeMadeSaysSoLeavesNoControllerAndTheNextShowTriesAgain)
{
    // A staff is present, so the message for a document without staves cannot be the one found
    // below.
    AddSlot(1, kInstSlotStaff);
    ASSERT_TRUE(Model().Rebuild(0));
    // Without the resource library neither the template nor the strips load.
    AfxSetResourceHandle(nullptr);
    EXPECT_FALSE(ShowFloatingMixer(true));
    EXPECT_EQ(GetMixerDlgController(), nullptr);
    EXPECT_FALSE(IsMixerWindowShown());
    EXPECT_EQ(GetMixerController(), nullptr);
    ASSERT_GE(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    // Other messages may come first, so only the last one is compared.
    ASSERT_TRUE(StvGetMessageBoxLog(StvMessageBoxLogCount() - 1, &box));
    EXPECT_EQ(std::string(box.text), String(8324));
    AfxSetResourceHandle(ResourceLibraryHandle);
    // The failed attempt left no controller behind, so this call builds everything anew with the
    // resource handle back in place.
    EXPECT_TRUE(ShowFloatingMixer(true));
    ASSERT_NE(GetMixerDlgController(), nullptr);
    EXPECT_TRUE(GetMixerDlgController()->Window()->IsInitialised());
}

// The items of the last popup shown: command, checked and text.
struct ShownItem {
    UINT command;
    bool checked;
    std::string text;
};

std::vector<ShownItem> LastPopupItems()
{
    std::vector<ShownItem> items;
    // With no popup shown, last is -1, the loop does not run and the result is empty.
    const int last = StvPopupMenuLogCount() - 1;
    StvPopupMenuLogItem item{};
    // The log item is filled again at each turn, so its text is copied into a string of its own.
    for (int i = 0; last >= 0 && StvGetPopupMenuLogItem(last, i, &item); ++i)
        items.push_back({item.command, (item.state & MF_CHECKED) != 0, item.text});
    return items;
}

TEST_F(MixerWindow, TheRightButtonOnAFaderOrDialSwitchesItsSettingAndOnAButtonOpensNoMenu)
{
    FakeScoreFrame frame;
    MixerDlg* mixer = OpenMixer(2, frame);
    ASSERT_NE(mixer, nullptr);
    StvClearPopupMenuScript();
    // The volume is switched on first, so that choosing Off is a real change and the tick must
    // stand at On.
    Model().SetRowVolumeEnabled(1, true);
    ASSERT_EQ(Model().IsRowVolumeEnabled(1), 1);
    const TrackView& strip = mixer->Strip(1);
    // Off chosen on the fader: the row's volume is no longer sent.
    StvPushPopupMenuAnswer(60005);
    SendMessageA(ControlWindow(strip, 4), WM_RBUTTONUP, 0, MAKELPARAM(3, 40));
    ASSERT_EQ(StvPopupMenuLogCount(), 1);
    std::vector<ShownItem> items = LastPopupItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].command, 60006u);
    // The log holds the menu as it was shown, so On is still ticked although the volume is off by
    // now.
    EXPECT_TRUE(items[0].checked) << "On is ticked while the volume is on";
    EXPECT_FALSE(items[1].checked);
    EXPECT_EQ(Model().IsRowVolumeEnabled(1), 0);
    // The pan dial switches the pan; dismissing the menu changes nothing.
    const int16_t pan = Model().IsRowControllerEnabled(1, kPanController);
    // No answer is queued this time, which counts as dismissing the menu.
    SendMessageA(ControlWindow(strip, 0), WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(StvPopupMenuLogCount(), 2);
    EXPECT_EQ(Model().IsRowControllerEnabled(1, kPanController), pan);
    // The mute button has no setting to switch.
    SendMessageA(ControlWindow(strip, 1), WM_RBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(StvPopupMenuLogCount(), 2) << "no menu for a mute button";
    StvClearPopupMenuScript();
}

TEST_F(MixerWindow, ThePatchButtonOffersTheGeneralMidiPatchesAndTheRoomButtonTheRooms)
{
    FakeScoreFrame frame;
    MixerDlg* mixer = OpenMixer(2, frame);
    ASSERT_NE(mixer, nullptr);
    StvClearPopupMenuScript();
    PatchSpec patch;
    patch.kindProgram = 0x0000;
    // Kind 0 and program 0 make the first name the ticked one.
    Model().SetRowPatch(0, patch);
    // Program 41 (item 45) chosen from the first strip's patch button.
    StvPushPopupMenuAnswer(4 + 40);
    SendMessageA(ControlWindow(mixer->Strip(0), 9), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageA(ControlWindow(mixer->Strip(0), 9), WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(StvPopupMenuLogCount(), 0) << "the menu waits until the click is through";
    MSG msg{};
    // The click leaves a message in the queue, and dispatching it opens the menu. Without this
    // loop the log would stay empty.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    ASSERT_EQ(StvPopupMenuLogCount(), 1);
    const std::vector<ShownItem> items = LastPopupItems();
    // The 128 names follow two leading items, so program p stands at index p + 2.
    ASSERT_EQ(items.size(), 130u);
    EXPECT_EQ(items[0].text, "Instrument...");
    EXPECT_EQ(items[2].text, "1. Acoustic Grand Piano");
    EXPECT_TRUE(items[2].checked) << "the current program";
    PatchSpec now;
    ASSERT_EQ(Model().GetRowPatch(0, &now), 0);
    EXPECT_EQ(now.GetProgram(), 40);
    const auto* label = static_cast<const CBitText*>(FindMixerControl(false, kMixerPatchLabel, 0));
    ASSERT_NE(label, nullptr);
    EXPECT_STRNE(label->Text(), "Aco Grd Pno") << "the label shows the new patch";

    // The master strip's room button: Medium Hall chosen.
    const TrackView& master = mixer->Strip(kMixerStripSlots);
    // Commands count from 1 and rooms from 0, so 4 gives room 3, while the tick still stands at
    // room 2 from before the choice.
    StvPushPopupMenuAnswer(4);
    SendMessageA(ControlWindow(master, 2), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageA(ControlWindow(master, 2), WM_LBUTTONUP, 0, 0);
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    ASSERT_EQ(StvPopupMenuLogCount(), 2);
    const std::vector<ShownItem> rooms = LastPopupItems();
    ASSERT_EQ(rooms.size(), 6u);
    EXPECT_EQ(rooms[2].text, "Large Room");
    EXPECT_TRUE(rooms[2].checked) << "the room before the choice";
    EXPECT_EQ(Model().GetMasterReverbRoom(), 3);
    StvClearPopupMenuScript();
}

TEST_F(MixerWindow, AHeldArrowMovesOnAtEachRepeatUntilItIsReleasedOrTheMixerHides)
{
    FakeScoreFrame frame;
    MixerDlg* mixer = OpenMixer(20, frame);
    ASSERT_NE(mixer, nullptr);
    HWND right = ControlWindow(mixer->Strip(15), 14);
    // The arrow's repeat timer comes as WM_TIMER to the arrow itself.
    constexpr WPARAM kRepeat = 0x4D52;
    SendMessageA(right, WM_MOUSEMOVE, 0, 0);
    SendMessageA(right, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(frame.first, 1) << "once at the press";
    // Sending the timer message by hand stands in for waiting, so the number of repeats is exact.
    SendMessageA(right, WM_TIMER, kRepeat, 0);
    SendMessageA(right, WM_TIMER, kRepeat, 0);
    EXPECT_EQ(frame.first, 3) << "once at each repeat";
    SendMessageA(right, WM_LBUTTONUP, 0, 0);
    // A timer message may still arrive after the release, and it must not scroll.
    SendMessageA(right, WM_TIMER, kRepeat, 0);
    EXPECT_EQ(frame.first, 3) << "released: no more";
    // Held again while the mixer is hidden: the repeat stops.
    SendMessageA(right, WM_MOUSEMOVE, 0, 0);
    SendMessageA(right, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    ASSERT_EQ(frame.first, 4);
    // The button is still down here; hiding alone has to end the hold, as no release is sent.
    ASSERT_TRUE(ShowFloatingMixer(false));
    SendMessageA(right, WM_TIMER, kRepeat, 0);
    SendMessageA(right, WM_TIMER, kRepeat, 0);
    EXPECT_EQ(frame.first, 4);
    // The mixer destroyed mid-hold leaves no repeat behind.
    ASSERT_TRUE(ShowFloatingMixer(true));
    SendMessageA(right, WM_MOUSEMOVE, 0, 0);
    SendMessageA(right, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    // The arrow goes while it is held. The loop below then drains the queue, so a message left for
    // it would show up there.
    DestroyMixerController();
    EXPECT_FALSE(IsWindow(right));
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

TEST_F(MixerWindow, LeavingTheProgramEndsAMixerDragAndComingBackShowsTheMasterVolume)
{
    FakeScoreFrame frame;
    MixerDlg* mixer = OpenMixer(2, frame);
    ASSERT_NE(mixer, nullptr);
    MSG msg{};
    // The queue is emptied first, so that a button release found later can only come from leaving
    // the program.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    ASSERT_TRUE(SetCursorPos(300, 40));
    GetMixerDlgController()->OnAppActivate(false);
    int buttonUps = 0;
    // The messages are taken out but not dispatched; the test only counts them. The cursor
    // position must come back as the two halves of lParam.
    while (PeekMessageA(&msg, mixer->GetSafeHwnd(), 0, 0, PM_REMOVE)) {
        if (msg.message == WM_LBUTTONUP) {
            ++buttonUps;
            EXPECT_EQ(int16_t(LOWORD(msg.lParam)), 300);
            EXPECT_EQ(int16_t(HIWORD(msg.lParam)), 40);
        }
    }
    EXPECT_EQ(buttonUps, 1);
    // The master fader shows the model's master volume again.
    auto* master = static_cast<CBitSlider*>(FindMixerControl(false, kMixerMasterFader, -1));
    ASSERT_NE(master, nullptr);
    // The fader is moved away without telling the model, so that coming back has something to put
    // right.
    master->SetValue(20, 1);
    GetMixerDlgController()->OnAppActivate(true);
    EXPECT_EQ(master->Value(), Model().GetMasterVolume());
}

TEST_F(MixerWindow, TheMixerOpensWhereItWasWhenItLastWent)
{
    FakeScoreFrame frame;
    MixerDlg* mixer = OpenMixer(2, frame);
    ASSERT_NE(mixer, nullptr);
    RECT before{};
    GetWindowRect(mixer->GetSafeHwnd(), &before);
    // Only the place changes. Width and height are passed on as they were, so the later width
    // check compares like with like.
    MoveWindow(mixer->GetSafeHwnd(), 310, 220, before.right - before.left, before.bottom - before.top, FALSE);
    // Destroying writes the place to the settings file and the next show reads it, so the new
    // window must open at 310, 220.
    DestroyMixerController();
    ASSERT_TRUE(ShowFloatingMixer(true));
    ASSERT_NE(GetMixerDlgController(), nullptr);
    RECT again{};
    GetWindowRect(GetMixerDlgController()->GetWindow(), &again);
    EXPECT_EQ(again.left, 310);
    EXPECT_EQ(again.top, 220);
    EXPECT_EQ(again.right - again.left, before.right - before.left) << "as wide as its strips";
}

TEST_F(MixerWindow, WhilePlayingTheMetersTakeEachRowsLevelAndGoDarkWhenItStops)
{
    FakeScoreFrame frame;
    MixerDlg* mixer = OpenMixer(2, frame);
    ASSERT_NE(mixer, nullptr);
    // The run plays staves 1 and 2 through routes 0 and 1; staff 1 sounds a
    // note of velocity 90, staff 2 nothing.
    PlayState& state = GetPlayState();
    // The play state is shared by the whole process, so it is emptied before being filled by hand
    // and again at the end.
    state.Clear();
    ASSERT_TRUE(state.routes.SetCount(kPlayRouteCount));
    ASSERT_TRUE(state.channels.SetCount(kPlayChannelCount));
    ASSERT_TRUE(state.staves.SetCount(2));
    for (int16_t staff : {1, 2}) {
        state.staffNumbers.Add(staff);
        PLAY_SPEC_INDEX index;
        // Each staff gets its own play spec, and the index entry links the staff's position to
        // that spec.
        index.element = state.staffSpecs.Add(SC_StaffPlaySpec());
        state.specIndex.Add(index);
    }
    // Position 0 is staff 1. Its one note's velocity, 90, is the level the first meter must show;
    // staff 2 has no note and stays at 0.
    state.StaffStateAt(0)->notes[0].notatedKey = 60;
    state.StaffStateAt(0)->notes[0].velocity = 90;
    state.StaffStateAt(0)->noteEvents = 1;
    // The dynamic cast gives null if control 6 is not a meter, which the check below catches.
    auto meterOf = [mixer](int32_t slot) {
        return dynamic_cast<CBitLevel*>(mixer->Strip(slot).controls[6]);
    };
    ASSERT_NE(meterOf(0), nullptr);
    ASSERT_EQ(meterOf(0)->ControlType(), kMixerLevelMeter);

    // The run is marked as playing before the notices go out, so whoever reacts to them already
    // finds it playing.
    SetPlayRunPlaying(true);
    NotifyPlaybackRunning(true);
    GetMixerController()->NotifyPlaybackRunning(true, 0);
    // The refresh timer's first tick.
    MSG msg{};
    bool ticked = false;
    // GetMessage waits for the timer, and the limit of 200 messages ends the loop if other
    // messages keep coming. A quit message or an error gives 0 or less and fails the test.
    for (int i = 0; i < 200 && !ticked; ++i) {
        ASSERT_GT(GetMessageA(&msg, nullptr, 0, 0), 0);
        ticked = msg.message == WM_TIMER && msg.hwnd == mixer->GetSafeHwnd() && msg.wParam == kMeterTimer;
        // Dispatching the tick is what brings the levels to the meters, so it happens for the
        // matching message too.
        DispatchMessageA(&msg);
    }
    EXPECT_TRUE(ticked);
    EXPECT_EQ(meterOf(0)->Level(), 90);
    EXPECT_EQ(meterOf(1)->Level(), 0);

    SetPlayRunPlaying(false);
    NotifyPlaybackRunning(false);
    GetMixerController()->NotifyPlaybackRunning(false, 0);
    // The meter is dark as soon as the stop is announced, without another tick or paint.
    EXPECT_EQ(meterOf(0)->Level(), 0);
    // KillTimer fails when no such timer exists, which shows that the mixer had already stopped
    // it.
    EXPECT_FALSE(KillTimer(mixer->GetSafeHwnd(), kMeterTimer)) << "no refresh while stopped";
    state.Clear();
}

// The mixer with the MIDI driver loaded on two memory ports.
class MixerWithDriver : public MixerWindow {
protected:
    void SetUp() override
    {
        // The base goes first because it makes the folder that the driver's settings file is
        // written to.
        MixerWindow::SetUp();
        std::memcpy(savedUserFolder_, UserDataFolderPath, sizeof savedUserFolder_);
        std::snprintf(UserDataFolderPath, sizeof UserDataFolderPath, "%s", folder_.c_str());
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the driver loads. The bases 1 and 17 leave sixteen channels for the
        // first port.
        std::ofstream(folder_ / "STVMIDI.INI") << "[MMEDRVR]\nOutName1=Port A\nOutBase1=1\nOutName2=Port B\nOutBase2=17\n";
        StvSetManualTimerEvents(TRUE);
        // The names form a list in which each ends with a zero and an empty one closes it; the
        // literal's own final zero provides that. The ports must exist before Load.
        StvUseMemoryMidi("Port A\0Port B\0", "");
        StvMidiBinding::ForgetKillVersion();
        ASSERT_EQ(StvMidiBinding::Load("StvMidi", true, nullptr), kMidiLoadStarted);
    }
    void TearDown() override
    {
        // The driver is stopped and unloaded while its ports and the manual timer still exist;
        // only then are they taken away. The base comes last, as it removes the folder.
        StvMidiBinding::StvStopMIDI();
        StvMidiBinding::Unload();
        StvMidiBinding::ForgetKillVersion();
        StvRunDueTimerEvents();
        StvUseMemoryMidi(nullptr, nullptr);
        StvSetManualTimerEvents(FALSE);
        std::memcpy(UserDataFolderPath, savedUserFolder_, sizeof savedUserFolder_);
        MixerWindow::TearDown();
    }
    char savedUserFolder_[kFolderPathSize] = {};
};

TEST_F(MixerWithDriver, TheChannelButtonOffersEachPortsChannelsAndTheChoiceBecomesTheRowsChannel)
{
    FakeScoreFrame frame;
    MixerDlg* mixer = OpenMixer(2, frame);
    ASSERT_NE(mixer, nullptr);
    ASSERT_GE(StvMidiBinding::StvCountMIDIDevices(), 1);
    MIDIDEVICEINFO first{};
    StvMidiBinding::StvGetMIDIDeviceInfo(0, &first);
    StvClearPopupMenuScript();
    // Row 1 plays on channel 2 (its staff's instrument); channel 5 of the
    // first port is chosen.
    ASSERT_EQ(Model().GetRowChannel(1), 2);
    // The fifth channel is four above the port's base, and a command is one more than the channel
    // it chooses. With a base of 0, command 5 would make the row's channel 4 and its label 5.
    StvPushPopupMenuAnswer(UINT(first.baseChannel + 4 + 1));
    HWND button = ControlWindow(mixer->Strip(1), 11);
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageA(button, WM_LBUTTONUP, 0, 0);
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    ASSERT_EQ(StvPopupMenuLogCount(), 1);
    const std::vector<ShownItem> items = LastPopupItems();
    // The first port's popup and its sixteen channels, the current one ticked.
    ASSERT_GE(items.size(), 17u);
    EXPECT_EQ(items[0].text, first.portName);
    // A port covers sixteen channels from its base, so its entry is ticked only if the row's old
    // channel, 2, falls within them.
    EXPECT_EQ(items[0].checked, first.baseChannel <= 2 && 2 < first.baseChannel + 16);
    EXPECT_EQ(items[1].text, "1");
    EXPECT_EQ(items[16].text, "16");
    EXPECT_EQ(Model().GetRowChannel(1), first.baseChannel + 4);
    const auto* label = static_cast<const CBitText*>(FindMixerControl(false, kMixerChannelLabel, 1));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::string(label->Text()), std::to_string(first.baseChannel + 4 + 1)) << "counted from 1";
    StvClearPopupMenuScript();
}

}  // namespace
}  // namespace mixer_dlg_test
