// The set-up dialog of the MIDI ports (dialog 21500): a device, a base
// channel and options for each of the eight input and output ports, the sync
// master input and the input latency. OK writes the [MMEDRVR] section and
// takes effect in memory at once.
#include <cstring>
#include <string>
#include <vector>

#include "stvmidi/driver_clock_state.h"
#include "stvmidi/driver_exports.h"
#include "stvmidi/driver_state.h"
#include "stvmidi/driver_utilities.h"
#include "stvmidi/mme_port_settings.h"
#include "stvmidi/soft_synth.h"
#include "win32/mmsystem.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace stvmidi {

namespace {

constexpr int kSetupDialogId = 21500;
// The kSetupFirst ids each start a run of eight controls, one per port: port i uses the first id
// plus i, so the third output list is 52.
constexpr int kSetupFirstInList = 10;
constexpr int kSetupFirstInBase = 20;
constexpr int kSetupFirstSyncRadio = 30;
constexpr int kSetupFirstOutList = 50;
constexpr int kSetupFirstOutBase = 60;
constexpr int kSetupFirstMatchBox = 1000;
constexpr int kSetupFirstTxSyncBox = 1100;
constexpr int kSetupFirstTxMtcBox = 1200;
constexpr int kSetupResetBox = 150;
constexpr int kSetupLatencyEdit = 151;
constexpr int kSetupVersionText = 200;
constexpr int kSetupAdvancedButton = 201;
constexpr int kSetupSynthButton = 205;
constexpr int kSetupHelpButton = 32000;
constexpr int kSetupCompactCorner = 32001;
constexpr int kSetupAdvancedCorner = 32002;
constexpr UINT kSetupDuplicateString = 21513;
constexpr UINT kSetupShowAdvancedString = 21517;
constexpr UINT kSetupHideAdvancedString = 21518;

// Kept between openings while the library stays loaded.
bool g_setupAdvancedLayout = false;
constexpr bool kSetupSyncColumnsShown = true;

// Fills one combo box and selects the entry for name. Each entry carries its device id as item
// data, because a device whose capabilities cannot be read is skipped and the place in the list
// then no longer equals the id. SelectedDevice reads that id back.
void FillDeviceList(HWND dialog, int id, const std::string& name, bool output)
{
    HWND list = GetDlgItem(dialog, id);
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    // CB_ADDSTRING returns the place of the new entry, which need not be the last one in a sorted
    // list, or a negative value on failure; the id is attached only to an entry that exists.
    auto add = [list](const std::string& text, int32_t data) {
        const LRESULT at = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (at >= 0)
            SendMessageA(list, CB_SETITEMDATA, WPARAM(at), LPARAM(data));
    };
    const UINT count = output ? midiOutGetNumDevs() : midiInGetNumDevs();
    for (UINT device = 0; device < count; ++device) {
        char deviceName[MAXPNAMELEN] = "";
        if (output) {
            MIDIOUTCAPSA caps{};
            if (midiOutGetDevCapsA(device, &caps, sizeof caps) != MMSYSERR_NOERROR)
                continue;
            std::memcpy(deviceName, caps.szPname, sizeof deviceName);
        } else {
            MIDIINCAPSA caps{};
            if (midiInGetDevCapsA(device, &caps, sizeof caps) != MMSYSERR_NOERROR)
                continue;
            std::memcpy(deviceName, caps.szPname, sizeof deviceName);
        }
        deviceName[MAXPNAMELEN - 1] = 0;
        add(deviceName, int32_t(device));
    }
    if (output) {
        add(kMmeDefaultOutName, kMmeDefaultDevice);
        for (int k = 0; k < Ports().synthPortCount; ++k)
            add(MmeString(kMmeFirstSynthNameString + UINT(k)), kMmeFirstSynthDevice + k);
        // The VST instruments sound through the synthesiser: offered with it.
        const std::vector<std::string>& instruments = Ports().vstInstruments;
        // The id is the place in Ports().vstInstruments added to the first VST id: the third
        // instrument gets -32759 + 2 = -32757. The limit kMmeVstDevices keeps the ids within what
        // IsVstDevice accepts.
        for (size_t k = 0; Ports().synthPortCount > 0 && k < instruments.size() && k < size_t(kMmeVstDevices); ++k)
            add(VstEntryName(instruments[k]), kMmeFirstVstDevice + int32_t(k));
    }
    add(kMmeNoneName, kMmeNoDevice);
    // CB_FINDSTRING matches the start of an entry and ignores case; -1 makes it search the whole
    // list. An empty name, or one that no entry starts with, falls back to the "(none)" entry
    // added just above.
    LRESULT chosen = name.empty() ? CB_ERR : SendMessageA(list, CB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(name.c_str()));
    if (chosen == CB_ERR)
        chosen = SendMessageA(list, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(kMmeNoneName));
    SendMessageA(list, CB_SETCURSEL, WPARAM(chosen), 0);
}

// A control the dialog does not have is passed over.
void ShowSetupItem(HWND dialog, int id, bool show)
{
    if (HWND item = GetDlgItem(dialog, id))
        ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

// Takes the dialog's size from the place of one of two marker controls, then goes through the
// children. The resize comes first because the loop compares each child with the new client area.
void ApplySetupLayout(HWND dialog, bool advanced)
{
    HWND corner = GetDlgItem(dialog, advanced ? kSetupAdvancedCorner : kSetupCompactCorner);
    if (corner) {
        RECT marker{};
        GetWindowRect(corner, &marker);
        // The marker's corner is in screen coordinates; turned into client coordinates, its x and
        // y serve as the new width and height.
        POINT at{marker.left, marker.top};
        ScreenToClient(dialog, &at);
        SetWindowPos(dialog, nullptr, 0, 0, at.x, at.y, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT client{};
    GetClientRect(dialog, &client);
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r{};
        GetWindowRect(child, &r);
        POINT topLeft{r.left, r.top};
        ScreenToClient(dialog, &topLeft);
        // A child beyond the edge is out of sight but could still be reached with the Tab key, so
        // it is disabled. The style bit below is the child's own; IsWindowVisible would also
        // depend on the dialog, which is not yet on screen during WM_INITDIALOG.
        const bool inside = topLeft.x < client.right && topLeft.y < client.bottom;
        if (!inside)
            EnableWindow(child, FALSE);
        else if (GetWindowLongPtrA(child, GWL_STYLE) & WS_VISIBLE)
            EnableWindow(child, TRUE);
    }
    for (int id : {202, 203, 211, 204, kSetupFirstInBase, kSetupFirstSyncRadio, kSetupFirstOutBase})
        ShowSetupItem(dialog, id, advanced);
    if (kSetupSyncColumnsShown) {
        for (int id : {207, 213, 214, kSetupFirstTxSyncBox, kSetupFirstTxMtcBox})
            ShowSetupItem(dialog, id, advanced);
    } else {
        for (int id : {207, 213, 214})
            ShowSetupItem(dialog, id, false);
        for (int i = 0; i < kMmePortCount; ++i) {
            ShowSetupItem(dialog, kSetupFirstTxSyncBox + i, false);
            ShowSetupItem(dialog, kSetupFirstTxMtcBox + i, false);
        }
    }
}

// Loads before it fills: LoadPortSettings(true) also lists the VST instruments that FillDeviceList
// offers for the outputs.
void SetupInit(HWND dialog)
{
    LoadPortSettings(true);
    MmePortSettings& s = Ports();
    for (int i = 0; i < kMmePortCount; ++i) {
        FillDeviceList(dialog, kSetupFirstInList + i, s.in[i].name, false);
        // Channels count from 0 in memory and from 1 on screen: 16 is shown as 17, and
        // BaseChannelOf takes the 1 off again.
        SetDlgItemInt(dialog, kSetupFirstInBase + i, UINT(s.in[i].baseChannel + 1), TRUE);
    }
    for (int i = 0; i < kMmePortCount; ++i) {
        const MMEOUTPORT& port = s.out[i];
        FillDeviceList(dialog, kSetupFirstOutList + i, port.name, true);
        SetDlgItemInt(dialog, kSetupFirstOutBase + i, UINT(port.baseChannel + 1), TRUE);
        CheckDlgButton(dialog, kSetupFirstMatchBox + i, port.matchNoteOffs ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kSetupFirstTxSyncBox + i, port.txMidiSync ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kSetupFirstTxMtcBox + i, port.txMTC ? BST_CHECKED : BST_UNCHECKED);
    }
    // The radio buttons are 30 to 37; master port 2 checks button 32 and clears the others.
    CheckRadioButton(dialog, kSetupFirstSyncRadio, kSetupFirstSyncRadio + kMmePortCount - 1,
                     kSetupFirstSyncRadio + s.syncMasterPort);
    CheckDlgButton(dialog, kSetupResetBox, s.resetOnClose ? BST_CHECKED : BST_UNCHECKED);
    SetWindowLongPtrA(dialog, DWLP_USER, kSetupDialogId);
    char version[33] = "";
    FormatDriverVersion(StvMIDIDriverVersion(nullptr, 0), version, sizeof version);
    SetDlgItemTextA(dialog, kSetupVersionText, version);
    // TRUE has the value shown as signed, so a negative latency survives the cast to UINT.
    SetDlgItemInt(dialog, kSetupLatencyEdit, UINT(int32_t(Clock().midiInLatency)), TRUE);
    ApplySetupLayout(dialog, g_setupAdvancedLayout);
    ShowSetupItem(dialog, kSetupSynthButton, s.synthButton);
}

struct SetupRow {
    int32_t device = kMmeNoDevice;
    std::string name;
};

// Without a selection the row keeps its defaults, kMmeNoDevice and an empty name, so the port
// counts as having no device.
SetupRow SelectedDevice(HWND dialog, int listId)
{
    SetupRow row;
    HWND list = GetDlgItem(dialog, listId);
    const LRESULT at = SendMessageA(list, CB_GETCURSEL, 0, 0);
    if (at < 0)
        return row;
    row.device = int32_t(SendMessageA(list, CB_GETITEMDATA, WPARAM(at), 0));
    const LRESULT length = SendMessageA(list, CB_GETLBTEXTLEN, WPARAM(at), 0);
    if (length > 0) {
        // CB_GETLBTEXTLEN leaves out the terminating zero and may report more than the text needs,
        // hence the extra character here and the cut at the first zero below.
        std::string text(size_t(length) + 1, '\0');
        SendMessageA(list, CB_GETLBTEXT, WPARAM(at), reinterpret_cast<LPARAM>(text.data()));
        text.resize(std::strlen(text.c_str()));
        row.name = text;
    }
    return row;
}

// The base field's signed value limited to 1..128, as a 0-based channel.
int16_t BaseChannelOf(HWND dialog, int id)
{
    // A field without a number reads as 0 and gives channel 0; 17 gives 16, and 200 is cut to 128
    // and gives 127.
    const int32_t value = int32_t(GetDlgItemInt(dialog, id, nullptr, TRUE));
    return int16_t((value < 1 ? 1 : value > 128 ? 128 : value) - 1);
}

// A device chosen twice among the rows: the warning, and true. Every row is
// checked before anything is written.
bool HasDuplicateDevice(const SetupRow* rows, bool output)
{
    for (int i = 0; i < kMmePortCount; ++i) {
        const int32_t device = rows[i].device;
        // Any number of rows may be "(none)". Two outputs on the same synthesiser port do count as
        // a duplicate, since that exemption is for inputs only.
        if (device == kMmeNoDevice || (!output && IsSynthDevice(device)))
            continue;
        for (int k = 0; k < i; ++k) {
            if (rows[k].device == device) {
                MmeWarning(MmeString(kSetupDuplicateString).c_str());
                return true;
            }
        }
    }
    return false;
}

void WriteSetupText(const std::string& key, const std::string& text)
{
    WritePrivateProfileStringA(kMmeSection, key.c_str(), text.c_str(), Driver().iniPath);
}

void WriteSetupInt(const std::string& key, int32_t value)
{
    WriteIniInt(kMmeSection, key.c_str(), value, Driver().iniPath);
}

// Reads all rows, refuses duplicates, and only then changes memory and the INI file together.
// After a refusal both are untouched. Open device handles are not changed here; the new device ids
// are used the next time MmeOpen runs.
bool SavePortSettings(HWND dialog)
{
    SetupRow inputs[kMmePortCount];
    SetupRow outputs[kMmePortCount];
    for (int i = 0; i < kMmePortCount; ++i) {
        inputs[i] = SelectedDevice(dialog, kSetupFirstInList + i);
        outputs[i] = SelectedDevice(dialog, kSetupFirstOutList + i);
    }
    // The test stops at the first warning, so the user sees one box even when both groups hold a
    // duplicate.
    if (HasDuplicateDevice(inputs, false) || HasDuplicateDevice(outputs, true))
        return false;

    MmePortSettings& s = Ports();
    for (int i = 0; i < kMmePortCount; ++i) {
        MMEINPORT& port = s.in[i];
        CopyPortName(port.name, inputs[i].name);
        // When no button of the group is checked, the earlier sync master stays.
        if (IsDlgButtonChecked(dialog, kSetupFirstSyncRadio + i) == BST_CHECKED)
            s.syncMasterPort = i;
        port.baseChannel = BaseChannelOf(dialog, kSetupFirstInBase + i);
        port.deviceId = inputs[i].device;
        // Written from port.name, after CopyPortName has cut it to 31 characters, because
        // LoadPortSettings reads back no more than that.
        WriteSetupText(MmeKey("InName", i + 1), port.name);
        WriteSetupInt(MmeKey("InBase", i + 1), port.baseChannel + 1);
    }
    for (int i = 0; i < kMmePortCount; ++i) {
        MMEOUTPORT& port = s.out[i];
        const int32_t device = outputs[i].device;
        if (device == kMmeNoDevice) {
            // Nothing on this port; the file says so, or the old device would return.
            CopyPortName(port.name, kMmeNoneName);
            port.deviceId = kMmeNoDevice;
            port.baseChannel = 0;
            port.support = 0;
            port.matchNoteOffs = port.txMidiSync = port.txMTC = false;
            // Only the name is written; the port's other keys keep their earlier values in the
            // file.
            WriteSetupText(MmeKey("OutName", i + 1), kMmeNoneName);
            continue;
        }
        CopyPortName(port.name, outputs[i].name);
        port.baseChannel = BaseChannelOf(dialog, kSetupFirstOutBase + i);
        port.deviceId = device;
        // MmeSend looks at the MIDICAPS_CACHE bit of support, so it must belong to the new device.
        // It stays 0 for devices the synthesiser sounds and when the query fails. The default
        // device, -1, becomes the system's MIDI mapper id when cast to UINT.
        port.support = 0;
        if (!IsSoundedBySynth(device)) {
            MIDIOUTCAPSA caps{};
            if (midiOutGetDevCapsA(UINT(device), &caps, sizeof caps) == MMSYSERR_NOERROR)
                port.support = caps.dwSupport;
        }
        port.matchNoteOffs = IsDlgButtonChecked(dialog, kSetupFirstMatchBox + i) == BST_CHECKED;
        port.txMidiSync = IsDlgButtonChecked(dialog, kSetupFirstTxSyncBox + i) == BST_CHECKED;
        port.txMTC = IsDlgButtonChecked(dialog, kSetupFirstTxMtcBox + i) == BST_CHECKED;
        WriteSetupText(MmeKey("OutName", i + 1), port.name);
        WriteSetupInt(MmeKey("OutBase", i + 1), port.baseChannel + 1);
        WriteSetupInt(MmeKey("OutMatch", i + 1), port.matchNoteOffs ? 1 : 0);
        WriteSetupInt(MmeKey("OutEnableTxMidiSync", i + 1), port.txMidiSync ? 1 : 0);
        WriteSetupInt(MmeKey("OutEnableTxMTC", i + 1), port.txMTC ? 1 : 0);
    }
    // Comes after the loop because the map is built from the device ids, base channels and
    // note-off switches just stored for all outputs.
    if (s.portsAndIni)
        GiveSoftSynthItsChannelMap();
    s.resetOnClose = IsDlgButtonChecked(dialog, kSetupResetBox) == BST_CHECKED;
    WriteSetupInt("MidiOutReset", s.resetOnClose ? 1 : 0);
    WriteSetupInt("SyncMaster", s.syncMasterPort);
    // No control in this dialog sets this port; the value in memory is written back as it is.
    WriteSetupInt("MTCSyncMaster", s.mtcSyncMasterPort);
    Clock().midiInLatency = int32_t(GetDlgItemInt(dialog, kSetupLatencyEdit, nullptr, TRUE));
    WriteSetupInt("MidiInLatency", Clock().midiInLatency);
    return true;
}

// TRUE tells the dialog manager that the message was handled, FALSE leaves it to the default
// handling. The buttons arrive as WM_COMMAND with the control id in the low word of wParam.
INT_PTR CALLBACK MidiSetupDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SetupInit(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kSetupAdvancedButton:
            g_setupAdvancedLayout = !g_setupAdvancedLayout;
            ApplySetupLayout(dialog, g_setupAdvancedLayout);
            // The button names what the next click will do, so its text is chosen after the flag
            // has been turned over.
            SetDlgItemTextA(dialog, kSetupAdvancedButton,
                            MmeString(g_setupAdvancedLayout ? kSetupHideAdvancedString : kSetupShowAdvancedString)
                                .c_str());
            return TRUE;
        case kSetupSynthButton:
            ConfigureSoftSynth(dialog);
            return TRUE;
        case kSetupHelpButton:
            // Posted rather than sent, so the dialog does not wait for its parent; lParam carries
            // the dialog's handle.
            PostMessageA(GetParent(dialog), WM_USER, 0, reinterpret_cast<LPARAM>(dialog));
            return TRUE;
        case IDOK:
            // When duplicates are found the dialog stays open with the user's choices still in it.
            if (SavePortSettings(dialog))
                EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

}  // namespace

void ConfigureMidiPorts(HWND parent)
{
    // Modal: the call returns after EndDialog. Its result is not needed, as OK has already stored
    // everything by then.
    DialogBoxParamA(Driver().moduleInstance, MAKEINTRESOURCEA(kSetupDialogId), parent, MidiSetupDialogProc, 0);
}

}  // namespace stvmidi
