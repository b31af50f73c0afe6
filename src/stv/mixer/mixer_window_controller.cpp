/*
 * Keeps the floating mixer in step with the document: notices from the instrument list model come
 * in as small update codes, and each one makes the matching controls read their values from the
 * model again. One controller owns the window, and two file-level pointers say which controller is
 * registered with the model and which belongs to the program. ShowFloatingMixer makes the
 * controller on first use, and later calls just show or hide its window. Fonts must exist before
 * the window is made and go after it, and the scroll hook is set just while a window exists.
 */
#include "stv/mixer/mixer_window_controller.h"

#include <algorithm>

#include "stv/mixer/bit_controls.h"
#include "stv/mixer/mixer_dlg.h"
#include "stv/mixer/mixer_frame_values.h"
#include "velmar/mixer/instrument_list_model.h"
#include "velmar/playback/playback_run_services.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

// Named, so that its helpers keep to themselves when sources are compiled
// together.
namespace mixer_control {

constexpr int kWindowFailureString = IDS_WINDOW_FAILURE;

// These are plain pointers. programController is the owning one, released by
// DestroyMixerController; openController may name any registered controller and is never deleted
// through.
MixerWindowController* openController = nullptr;
MixerDlgController* programController = nullptr;

// The pane-0 control types a code updates, in order.
struct CodeTypes {
    // A 0 in the second place means the code updates one control type.
    int32_t code;
    int32_t types[2];
};

constexpr CodeTypes kCodeTypes[] = {
    {2, {kMixerChannelLabel, 0}},
    {3, {kMixerPatchLabel, 0}},
    {4, {kMixerRowVolumeFader, kMixerVolumeIndicator}},
    {6, {kMixerPanDial, 0}},
    {12, {kMixerMuteButton, 0}},
    {14, {kMixerSoloButton, 0}},
    {16, {kMixerRecordButton, 0}},
    {17, {kMixerRecordButton, 0}},
    {21, {kMixerMasterFader, kMixerMasterVolumeIndicator}},
    {22, {kMixerReverbDial, kMixerReverbRoomLabel}},
};

// The control shows what the model holds for it now.
void Refresh(int32_t type, int16_t row)
{
    if (CBitCtrlBase* control = FindMixerControl(false, type, row))
        control->ShowValue();
}

}  // namespace mixer_control

MixerWindowController* GetMixerWindowController()
{
    return mixer_control::openController;
}

void SetMixerWindowController(MixerWindowController* controller)
{
    using namespace mixer_control;
    // A closing window leaves the model's mixer alone when that is not it.
    if (controller || GetMixerController() == openController)
        SetMixerController(controller);
    // The test above compares the model's mixer with the old openController, so the new value must
    // not be stored before it.
    openController = controller;
}

MixerDlgController::MixerDlgController() = default;

MixerDlgController::~MixerDlgController()
{
    DestroyMixerWindow();
}

bool MixerDlgController::CreateMixerWindow()
{
    // The old window goes before the font check, because destroying it also deletes the fonts;
    // checked earlier, they would seem present and then vanish.
    DestroyMixerWindow();
    // The strips' labels need the mixer's fonts before the first strip.
    if (!GetMixerFont(0) && !CreateMixerFonts())
        return false;
    auto made = std::make_unique<MixerDlg>();
    if (!made->CreateWindowFromTemplate()) {
        // The half-made window is destroyed before the fonts its labels may still use. The member
        // window stays null, so the controller simply has no mixer.
        made.reset();
        DeleteMixerFonts();
        return false;
    }
    window = std::move(made);
    SetMixerScrollHook(MixerScrollHook);
    // A mixer opened in the middle of a run follows it from the start.
    if (IsPlaybackRunningNotified())
        window->FollowPlayback(true);
    return true;
}

void MixerDlgController::DestroyMixerWindow()
{
    // The hook goes first, so that a scroll arrow cannot reach a window that is being destroyed.
    SetMixerScrollHook(nullptr);
    const bool had = window != nullptr;
    window.reset();
    if (had)
        DeleteMixerFonts();
}

HWND MixerDlgController::GetWindow() const
{
    return window ? window->GetSafeHwnd() : nullptr;
}

void MixerDlgController::SendUpdate(int32_t code, int16_t row, int16_t entry)
{
    using namespace mixer_control;
    if (entry != -1 || !window)
        return;
    if (code == 1) {
        // Binding to the same frame with -1 keeps the frame's own first row, so the strips are
        // refreshed without scrolling.
        window->AttachToFrame(window->GetAttachedFrame(), -1);
        return;
    }
    if (code == 18 || code == 19) {
        UpdateMixerControls(false, kMixerRecordButton, row, 9, -1);
        return;
    }
    // The first matching line ends the search. Code 4 refreshes the row's fader and its volume
    // indicator; a code that is not in the table, such as 20, changes nothing.
    for (const CodeTypes& entryTypes : kCodeTypes) {
        if (entryTypes.code != code)
            continue;
        for (int32_t type : entryTypes.types)
            if (type)
                Refresh(type, row);
        return;
    }
}

void MixerDlgController::NotifyAllRecord()
{
    const int16_t rows = MixerDlg::CountRows();
    for (int16_t row = 0; row < rows; ++row)
        SendUpdate(16, row, -1);
}

void MixerDlgController::NotifyRow(int16_t row)
{
    for (int32_t code : {2, 4, 6, 3})
        SendUpdate(code, row, -1);
}

void MixerDlgController::NotifyAllMute()
{
    mixer_control::Refresh(kMixerAllMuteButton, -1);
}

void MixerDlgController::NotifyAllSolo()
{
    mixer_control::Refresh(kMixerAllSoloButton, -1);
}

void MixerDlgController::NotifyPlaybackRunning(bool running, int32_t)
{
    // The meters follow the run while it plays; a stopped run leaves every
    // meter dark.
    if (window)
        window->FollowPlayback(running);
    else
        RefreshMeters(0);
    InvalidateMixerWindow();
}

void MixerDlgController::SyncMasterFader()
{
    if (syncing || !IsMixerWindowShown())
        return;
    // The flag turns away a call that comes back here while SetMasterFader is still running.
    syncing = true;
    SetMasterFader(GetInstrumentListModel().GetMasterVolume());
    syncing = false;
}

void MixerDlgController::ShowMasterFader(uint16_t value)
{
    if (window)
        window->SetMasterFaderValue(value);
}

void MixerDlgController::RefreshMeters(int32_t level)
{
    if (window)
        window->RefreshMeters(level);
}

void MixerDlgController::InvalidateMixerWindow()
{
    if (window && window->GetSafeHwnd())
        ::InvalidateRect(window->GetSafeHwnd(), nullptr, FALSE);
}

void MixerDlgController::OnAppActivate(bool active)
{
    if (MainWindowHandle && ::IsWindow(MainWindowHandle))
        ::SetFocus(MainWindowHandle);
    HWND mixer = GetWindow();
    if (!mixer)
        return;
    if (active) {
        SyncMasterFader();
        return;
    }
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ::PostMessageA(mixer, WM_LBUTTONUP, 0, MAKELPARAM(WORD(cursor.x), WORD(cursor.y)));
}

void MixerDlgController::RefreshFromStaves()
{
    if (window)
        window->OnRowsChanged();
}

void MixerDlgController::AttachWindow(HWND frame, int32_t firstTrack)
{
    if (window)
        window->AttachToFrame(frame, firstTrack);
}

void MixerDlgController::DetachWindow()
{
    // Only the handle is cleared; the strips keep their rows until the next attach or rebuild.
    if (window)
        window->SetAttachedFrame(nullptr);
}

MixerDlgController* GetMixerDlgController()
{
    return mixer_control::programController;
}

bool CreateMixerController()
{
    using namespace mixer_control;
    if (programController)
        return true;
    auto* controller = new MixerDlgController;
    // Both pointers are set before the window is made, since DestroyMixerController finds the
    // controller through them if that fails.
    programController = controller;
    SetMixerWindowController(controller);
    if (controller->CreateMixerWindow())
        return true;
    DestroyMixerController();
    char text[512] = {};
    LoadResString(kWindowFailureString, text, int(sizeof text));
    MessageBoxA(nullptr, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void DestroyMixerController()
{
    using namespace mixer_control;
    MixerDlgController* controller = programController;
    if (!controller)
        return;
    if (GetMixerWindowController() == controller)
        SetMixerWindowController(nullptr);
    // The globals are cleared before the delete, so that code running while the window is
    // destroyed finds no controller instead of a dying one.
    programController = nullptr;
    SetMixerWindowShownFlag(false);
    delete controller;
}

bool ShowFloatingMixer(bool show)
{
    using namespace mixer_control;
    if (show) {
        if (!programController && !CreateMixerController())
            return false;
        // The flag goes up before SyncMasterFader, which does nothing while the mixer does not
        // count as shown.
        SetMixerWindowShownFlag(true);
        if (HWND window = programController->GetWindow())
            ::ShowWindow(window, SW_SHOWNOACTIVATE);
        programController->SyncMasterFader();
        return true;
    }
    if (programController && programController->GetWindow()) {
        SetMixerWindowShownFlag(false);
        ::ShowWindow(programController->GetWindow(), SW_HIDE);
    } else {
        SetMixerWindowShownFlag(false);
    }
    return true;
}

void InstallMixerWindow()
{
    SetMixerWindowShowHook(ShowFloatingMixer);
}

void MixerScrollHook(int32_t controlType)
{
    using namespace mixer_control;
    if (controlType != kMixerScrollLeft && controlType != kMixerScrollRight)
        return;
    MixerDlg* window = programController ? programController->Window() : nullptr;
    if (!window)
        return;
    const int32_t first = window->GetFirstRow();
    // A held arrow may repeat past the end; the last row stays on the
    // last strip.
    const int32_t last = std::max(0, int32_t(window->RowCount()) - std::max(window->VisibleStrips(), 1));
    // With 20 rows and 16 strips shown, last is 4: a right arrow at first row 4 stays at 4, and a
    // left arrow at 0 stays at 0. With fewer rows than strips last is 0, which also keeps the
    // clamp's bounds in order.
    const int32_t next = std::clamp(first + (controlType == kMixerScrollLeft ? -1 : 1), 0, last);
    window->AssignRows(next);
    // Mode 1 only places the controls and so needs no device context; the backgrounds follow with
    // the repaint asked for next.
    window->Relayout(1, nullptr);
    ::InvalidateRect(window->GetSafeHwnd(), nullptr, FALSE);
}
