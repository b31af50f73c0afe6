/*
 * Edits the program's continuous-data options through check boxes, two radios and four number and
 * combo pairs, and asks the hidden-music question in a small second dialog. ShowOptions puts an
 * options record into the controls and OnOK reads the controls back into the program's record,
 * which stays as it was until then. Listen runs a timed dialog whose procedure feeds the received
 * packets to a scratch record; an accepted run goes through Finish and then into the same
 * controls. The hidden-music answer lives in one static flag that outlasts its dialog.
 */
#include "stv/dialogs/continuous_data_dialogs.h"

#include "stv/dialogs/midi_listen_dialog.h"
#include "velmar/playback/stv_midi_binding.h"
#include "win32/winuser.h"

namespace {

constexpr int kContDataControllers = CaptoContDataOptions::kControllers;
// The fifth distinct controller heard turns on all controllers.
constexpr int16_t kContDataMostControllersHeard = 5;

// The kinds, with the channel cleared, and their check boxes.
struct ContDataKindCheck {
    uint8_t kind;
    int check;
};
constexpr ContDataKindCheck kContDataKindChecks[] = {
    {MIDI_PRESSURE, kContDataPressureCheck},
    {MIDI_CONTROLLER, kContDataControllersCheck},
    {MIDI_PITCHWHEEL, kContDataPitchBendCheck},
    {MIDI_PATCH_CHANGE, kContDataProgramCheck},
};

INT_PTR CALLBACK ContinuousDataListenProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    auto* listening = reinterpret_cast<ContinuousDataListening*>(GetTimedMidiDialogData(dialog));
    if (!listening)
        return FALSE;
    if (message == WM_COMMAND) {
        const int command = LOWORD(wParam);
        listening->accepted = command == IDOK ? 1 : 0;
        // Only the count is cleared; the choices stay in heard, which is where Finish looks.
        listening->controllersHeard = 0;
        return command == IDOK || command == IDCANCEL ? TRUE : FALSE;
    }
    if (message != WM_TIMER)
        return FALSE;
    MIDIPACKET packet{};
    // Several packets can come in between two ticks, so a tick goes on until nothing is waiting
    // instead of taking one.
    while (StvMidiBinding::StvRcv(&packet, false))
        listening->Take(packet);
    return FALSE;
}

}  // namespace

ContinuousDataListening::ContinuousDataListening()
{
    heard.Clear();
    // ShowOptions shows flag A in the keep check, so without it an accepted run would untick that
    // check and gray the rest.
    heard.SetFlagA(true);
}

void ContinuousDataListening::Take(const MIDIPACKET& packet)
{
    // The low four bits hold the channel: 0xB3, a control change on the fourth channel, becomes
    // 0xB0.
    const uint8_t kind = uint8_t(packet.status & 0xF0);
    if (kind != MIDI_CONTROLLER && kind != MIDI_PATCH_CHANGE && kind != MIDI_PRESSURE && kind != MIDI_PITCHWHEEL)
        return;
    heard.SetKind(kind, true);
    // Past this test the controller is a new one, so the count below is of distinct controllers;
    // once flag B is set, counting stops.
    if (kind != MIDI_CONTROLLER || heard.IsFlagB() || heard.HasController(packet.data[0]))
        return;
    ++controllersHeard;
    // The count runs one ahead of the slot: the first controller goes to slot 0, the fourth to
    // slot 3, and a fifth has no slot left.
    if (controllersHeard < kContDataMostControllersHeard)
        heard.SetController(controllersHeard - 1, packet.data[0]);
    else
        heard.SetFlagB(true);
}

void ContinuousDataListening::Finish()
{
    // Flag B selects the all-controllers radio in ShowOptions; with it off and nothing listed, the
    // dialog would show an empty list as the choice.
    if (!heard.IsFlagB() && heard.CountControllers() == 0)
        heard.SetFlagB(true);
}

SCCaptoContDataDlg::SCCaptoContDataDlg(CWnd* parent) : SCStavioDialog(kContinuousDataDialogTemplate, parent, true) {}

BOOL SCCaptoContDataDlg::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    // Binding comes before ShowOptions, which already sets values through these fields.
    for (int i = 0; i < kContDataControllers; ++i)
        m_fields[i].Bind(m_hWnd, kContDataFirstControllerCombo + i, kContDataFirstNumberField + i);
    ShowOptions(GetCaptoContDataOptions());
    return TRUE;
}

void SCCaptoContDataDlg::ShowOptions(const CaptoContDataOptions& options)
{
    ::CheckDlgButton(m_hWnd, kContDataKeepCheck, options.IsFlagA() ? BST_CHECKED : BST_UNCHECKED);
    for (const ContDataKindCheck& check : kContDataKindChecks)
        ::CheckDlgButton(m_hWnd, check.check, options.IsKindOn(check.kind) ? BST_CHECKED : BST_UNCHECKED);
    ::CheckRadioButton(m_hWnd, kContDataAllControllersRadio, kContDataListedControllersRadio,
                     options.IsFlagB() ? kContDataAllControllersRadio : kContDataListedControllersRadio);
    for (int i = 0; i < kContDataControllers; ++i) {
        const uint8_t controller = options.GetController(i);
        // An unused slot shows as an empty number field, and OnOK turns an empty field back into
        // kNoController.
        if (controller == CaptoContDataOptions::kNoController)
            ClearItemText(kContDataFirstNumberField + i);
        else
            SetItemShort(kContDataFirstNumberField + i, controller);
        m_fields[i].SetValue(controller == CaptoContDataOptions::kNoController ? kUnnamedMidiNumberValue : controller);
    }
    // Checking buttons from code sends no BN_CLICKED, so the rule has to be applied by hand here.
    ApplyEnableRule();
}

void SCCaptoContDataDlg::ApplyEnableRule()
{
    const bool keep = IsItemChecked(kContDataKeepCheck);
    const bool controllers = IsItemChecked(kContDataControllersCheck);
    const bool listed = IsItemChecked(kContDataListedControllersRadio);
    // The keep check stays usable, as it is the way to turn the rest back on.
    EnableItem(kContDataKeepCheck, true);
    for (int item : {kContDataPressureCheck, kContDataControllersCheck, kContDataPitchBendCheck, kContDataProgramCheck,
                     kContDataListenButton})
        EnableItem(item, keep);
    EnableItem(kContDataAllControllersRadio, keep && controllers);
    EnableItem(kContDataListedControllersRadio, keep && controllers);
    // The pairs need all three conditions: with keep and control changes ticked but the
    // all-controllers radio chosen, the radios are usable and the pairs gray.
    for (int i = 0; i < kContDataControllers; ++i) {
        EnableItem(kContDataFirstNumberField + i, keep && controllers && listed);
        EnableItem(kContDataFirstControllerCombo + i, keep && controllers && listed);
    }
}

void SCCaptoContDataDlg::Listen()
{
    ContinuousDataListening listening;
    RunTimedMidiDialog(kContinuousDataListenTemplate, ContinuousDataListenProc, m_hWnd, LPARAM(&listening));
    // Leaving the run without OK keeps what the controls showed before.
    if (!listening.accepted)
        return;
    listening.Finish();
    ShowOptions(listening.heard);
}

BOOL SCCaptoContDataDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (item) {
    case kContDataKeepCheck:
    case kContDataControllersCheck:
    case kContDataAllControllersRadio:
    case kContDataListedControllersRadio:
        if (code == BN_CLICKED)
            ApplyEnableRule();
        return TRUE;
    case kContDataListenButton:
        if (code == BN_CLICKED)
            Listen();
        return TRUE;
    default:
        break;
    }
    // The item's distance from the first of its row is the field index: number field 57203 and
    // combo 57208 both belong to field 2.
    if (item >= kContDataFirstNumberField && item < kContDataFirstNumberField + kContDataControllers) {
        if (code == EN_CHANGE)
            m_fields[item - kContDataFirstNumberField].Read();
        return TRUE;
    }
    if (item >= kContDataFirstControllerCombo && item < kContDataFirstControllerCombo + kContDataControllers) {
        if (code == CBN_SELCHANGE)
            m_fields[item - kContDataFirstControllerCombo].Write();
        return TRUE;
    }
    return SCStavioDialog::OnCommand(wParam, lParam);
}

void SCCaptoContDataDlg::OnOK()
{
    CaptoContDataOptions& options = GetCaptoContDataOptions();
    options.SetFlagA(IsItemChecked(kContDataKeepCheck));
    for (const ContDataKindCheck& check : kContDataKindChecks)
        options.SetKind(check.kind, IsItemChecked(check.check));
    options.SetFlagB(IsItemChecked(kContDataAllControllersRadio));
    for (int i = 0; i < kContDataControllers; ++i) {
        int value = CaptoContDataOptions::kNoController;
        if (!IsItemTextEmpty(kContDataFirstNumberField + i)) {
            value = GetItemUShort(kContDataFirstNumberField + i);
            // A controller is handed out as one byte, so a typed 300 is taken as no controller.
            if (value >= 256)
                value = CaptoContDataOptions::kNoController;
        }
        options.SetController(i, value);
    }
    // Blank fields leave gaps: 7, blank, 64 in the first three fields becomes 7, 64.
    options.CompactControllers();
    SCStavioDialog::OnOK();
}

namespace {

bool& HiddenMusicChoice()
{
    static bool first = false;
    return first;
}

}  // namespace

bool GetHiddenMusicChoice() { return HiddenMusicChoice(); }
void SetHiddenMusicChoice(bool first) { HiddenMusicChoice() = first; }

SCHiddenMusicDialog::SCHiddenMusicDialog(CWnd* parent) : SCStavioDialog(kHiddenMusicDialogTemplate, parent, true) {}

BOOL SCHiddenMusicDialog::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    // The first treatment is never offered as the one already chosen.
    ::CheckRadioButton(m_hWnd, kHiddenMusicFirstRadio, kHiddenMusicSecondRadio, kHiddenMusicSecondRadio);
    return TRUE;
}

void SCHiddenMusicDialog::OnOK()
{
    // The answer is written on OK alone, so a cancelled dialog keeps the earlier one.
    SetHiddenMusicChoice(IsItemChecked(kHiddenMusicFirstRadio));
    SCStavioDialog::OnOK();
}
