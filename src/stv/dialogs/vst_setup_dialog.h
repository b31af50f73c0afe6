// SCVSTAUSetupDialog: the bank set-up of the virtual-instrument host. Per
// instrument slot it chooses the instrument plug-in and one insert effect,
// sets the level and bypass and shows a clip light; for the three master
// effects it chooses the plug-in and the bypass; for the master output the
// level and a clip light. Every change goes to the host at once through the
// glue the owner hands it, so OK and Cancel both just close.
//
// One object for the program (GetSetUpDialog). The host's renderer lights
// the clip lights from the audio thread: it only posts the picture change
// to the light's window, so it never waits for the user-interface thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "stv/ui/dlg_combo.h"
#include "stv/ui/sc_stavio_dialog.h"
#include "stv/vihost/vst_setup_glue.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr UINT kVSTSetupDialogTemplate = IDD_VST_SETUP;

// The controls of instrument slot i (0-7): 8i + 3 to 8i + 10.
constexpr int VSTSetupInstrumentPopup(int slot) { return 8 * slot + 3; }
constexpr int VSTSetupInstrumentEditor(int slot) { return 8 * slot + 4; }
constexpr int VSTSetupInsertPopup(int slot) { return 8 * slot + 5; }
constexpr int VSTSetupInsertEditor(int slot) { return 8 * slot + 6; }
constexpr int VSTSetupBypass(int slot) { return 8 * slot + 7; }
constexpr int VSTSetupSlider(int slot) { return 8 * slot + 8; }
constexpr int VSTSetupLevelText(int slot) { return 8 * slot + 9; }
constexpr int VSTSetupClipLight(int slot) { return 8 * slot + 10; }
// Master effect j (0-2).
constexpr int VSTSetupMasterPopup(int j) { return 3 * j + 67; }
constexpr int VSTSetupMasterEditor(int j) { return 3 * j + 68; }
constexpr int VSTSetupMasterBypass(int j) { return 3 * j + 69; }
constexpr int kVSTSetupMasterSlider = 76;
constexpr int kVSTSetupMasterText = 77;
constexpr int kVSTSetupMasterLight = 78;

class SCVSTAUSetupDialog : public SCStavioDialog {
public:
    SCVSTAUSetupDialog();
    ~SCVSTAUSetupDialog() override;

    // The glue used the next time the dialog opens (the caller keeps it).
    void SetGlue(VSTAUSetupGlue* glue) { givenGlue = glue; }
    VSTAUSetupGlue* GetGlue() const { return glueInUse; }
    // From any thread: the light of slot 0-7 or the master light on or off,
    // while the dialog is shown; nothing otherwise.
    void SetSlotClipLight(int32_t slot, bool on);
    void SetMasterClipLight(bool on);
    void GetState(VSTAUSetupState& out) const { out = state; }
    // Shows the gain and applies it as the master slider would; without a
    // glue the host access sets the master gain.
    void ApplyMasterGain(float gain);
    bool IsShown() const { return shown; }
    HWND GetWindow() const { return m_hWnd; }
    HBITMAP GetLightBitmap(bool on) const { return on ? clipOn : clipOff; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    enum class PopupKind { Instrument, Insert, Master };
    void FillPopups();
    void ShowState();
    void ShowLevel(HWND slider, int textItem, float gain);
    void SelectName(DlgCombo& popup, const Tutorix::CharString& name);
    void OnPopupChosen(PopupKind kind, int32_t slot);
    void OnSlider(HWND slider, int code);
    void OnLightClicked(int32_t slot);
    void PostLight(HWND light, bool on);
    void Close();

    VSTAUSetupGlue* givenGlue = nullptr;
    VSTAUSetupGlue* glueInUse = nullptr;
    std::atomic<bool> shown{false};
    VSTAUSetupState state;
    DlgCombo instrumentPopups[kSetupInstrumentSlots];
    DlgCombo insertPopups[kSetupInstrumentSlots];
    DlgCombo masterPopups[kSetupMasterSlots];
    HWND masterSlider = nullptr;
    HWND slotSliders[kSetupInstrumentSlots] = {};
    HBITMAP clipOff = nullptr;
    HBITMAP clipOn = nullptr;
    HWND masterLight = nullptr;
    HWND slotLights[kSetupInstrumentSlots] = {};
};

// The program's one dialog, made on first use.
SCVSTAUSetupDialog& GetSetUpDialog();
// The set-up as a command opens it: the glue of the program's host goes to
// the dialog, which runs modally; afterwards the dialog holds no given glue.
// Answers the dialog's result.
INT_PTR RunInstrumentSetup();
