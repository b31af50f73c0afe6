/*
 * Runs a pitch recognition engine on the microphone as one more MIDI input of the driver.
 * PitchInputOps hands the driver a table of functions that read the settings, open and close the
 * engine and show its settings dialog. PollPitchRecognition drains the engine's messages, turns
 * them into packets on the chosen virtual channel and passes them to ReceivePacket. The dialog
 * works on the same settings and reaches the engine through WithEngine, so the engine pointer is
 * shared between the poll and the dialog and is guarded by the driver's global lock. Settings have
 * to be read before the engine is opened, because opening takes the source and the enabled state
 * from them.
 */
#include "stvmidi/pitch_input.h"

#include <cstdlib>

#include "stvmidi/driver_clock_state.h"
#include "stvmidi/driver_state.h"
#include "stvmidi/driver_utilities.h"
#include "stvmidi/pitch_rec.h"
#include "stvmidi/receive_path.h"
#include "stvmidi/vocatrix_meter.h"
#include "win32/commctrl.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace stvmidi {

namespace {

constexpr const char* kPitchSection = "PRECDRVR";
constexpr int32_t kPitchSampleRate = 44100;
constexpr int kVocatrixDialogId = 21501;
constexpr UINT_PTR kVocatrixTimerId = 1;
constexpr UINT kVocatrixTimerMs = 50;

// Dialog items.
constexpr int kVocatrixEnableBox = 12;
constexpr int kVocatrixLevelBar = 4;
constexpr int kVocatrixMeter = 6;
constexpr int kVocatrixChannelEdit = 8;
constexpr int kVocatrixLatencyEdit = 1002;
constexpr int kVocatrixSourceList = 11;
constexpr int kVocatrixThruBox = 9;
constexpr int kVocatrixRangeFromEdit = 27;
constexpr int kVocatrixRangeToEdit = 28;
constexpr int kVocatrixOutputVolumeButton = 100;
constexpr int kVocatrixInputVolumeButton = 101;
constexpr int kVocatrixThresholdButton = 103;
constexpr int kVocatrixHelpButton = 32000;

struct PitchInputState {
    // Counted from 0; the dialog shows and takes it counted from 1, so 0 appears as 1.
    int16_t pitchChannel = 0;
    int16_t noteRangeMin = 0;
    int16_t noteRangeMax = 127;
    // Kept in the INI file as whole thousandths: 750 there is 0.75 here.
    float inputGain = 1.0f;
    // Index handed to SetMicSource when the engine opens; reading the settings puts it back to 1.
    int32_t inputSource = 1;
    // Makes PitchInit read the INI section once; PitchTerm clears it, so the next start reads the
    // file again.
    bool sectionRead = false;
    int32_t meterLevel = 0;
    // Changed only under the driver's lock; the poll reads it under the lock.
    Tutorix::PitchRec* engine = nullptr;
};

PitchInputState& Pitch()
{
    static PitchInputState state;
    return state;
}

// The API returns an unsigned value; the cast brings the sign back, so a fallback of -20 comes out
// as -20 and not as 4294967276.
int32_t PitchIniInt(const char* key, int32_t fallback)
{
    return int32_t(GetPrivateProfileIntA(kPitchSection, key, fallback, Driver().iniPath));
}

// The voice mode, the auxiliary option and pitch bend are switched off whichever way the engine
// itself is switched.
void SetPitchRecEnabled(Tutorix::PitchRec& engine, bool on)
{
    engine.Enable(on);
    engine.SetVoiceMode(false);
    engine.SetAuxOption(false, 0);
    engine.SetPitchBend(false);
}

// Takes the engine away from the timer thread: after this no poll uses it.
Tutorix::PitchRec* DetachEngine()
{
    // A poll holds this lock for its whole run, so entering here waits for a running poll to
    // finish. The caller then owns the engine alone and can delete it without holding the lock.
    EnterGlobalLock();
    Tutorix::PitchRec* engine = Pitch().engine;
    Pitch().engine = nullptr;
    LeaveGlobalLock();
    return engine;
}

// Can be called with nothing open: DetachEngine then returns null and nothing happens.
// PitchRecOpen and PitchTerm rely on this.
void PitchRecClose()
{
    if (Tutorix::PitchRec* engine = DetachEngine()) {
        SetPitchRecEnabled(*engine, false);
        delete engine;
    }
}

bool PitchRecOpen()
{
    // An engine still open is closed first, so there is never a second one and the old pointer is
    // not lost. If opening then fails, no engine is left in the shared state.
    PitchRecClose();
    Tutorix::PitchRec* engine = new Tutorix::PitchRecAuvex;
    if (!engine->Open(kPitchSampleRate)) {
        delete engine;
        engine = nullptr;
    }
    if (!engine) {
        MessageBoxA(nullptr, "Error initializing Pitch Recognition", "Testing", MB_ICONWARNING);
        return false;
    }
    {
        Tutorix::PtrList sources(true);
        engine->GetSources(sources);
        sources.DeleteAllStrings();
    }
    engine->GetMicSource();
    engine->SetMicSource(Pitch().inputSource);
    SetPitchRecEnabled(*engine, Driver().useVocatrix);
    // The pointer is published last. Until here the new engine is known to this function alone, so
    // it can be set up without the lock and a poll cannot meet it half configured.
    EnterGlobalLock();
    Pitch().engine = engine;
    LeaveGlobalLock();
    return true;
}

// The dialog's calls on the engine: under the driver's lock, so that they
// never overlap with a poll; 0 or false without an engine.
template <typename Call>
auto WithEngine(Call call, decltype(call(*static_cast<Tutorix::PitchRec*>(nullptr))) none)
{
    // The answer is taken while the lock is held and returned after it is released. The type of
    // the fallback comes from the call itself, so a plain 0 or false at the call site fits.
    EnterGlobalLock();
    auto answer = none;
    if (Pitch().engine)
        answer = call(*Pitch().engine);
    LeaveGlobalLock();
    return answer;
}

int32_t ForwardGetMicVolume()
{
    return WithEngine([](Tutorix::PitchRec& e) { return e.GetMicVolume(); }, 0);
}
bool ForwardSetMicVolume(int32_t level)
{
    return WithEngine([level](Tutorix::PitchRec& e) { return e.SetMicVolume(level); }, false);
}
bool ForwardGetMicPlayThru()
{
    return WithEngine([](Tutorix::PitchRec& e) { return e.GetMicPlayThru(); }, false);
}
bool ForwardSetMicPlayThru(bool on)
{
    return WithEngine([on](Tutorix::PitchRec& e) { return e.SetMicPlayThru(on); }, false);
}
int32_t ForwardGetMicSource()
{
    return WithEngine([](Tutorix::PitchRec& e) { return e.GetMicSource(); }, 0);
}
bool ForwardSetMicSource(int32_t index)
{
    return WithEngine([index](Tutorix::PitchRec& e) { return e.SetMicSource(index); }, false);
}
int32_t ForwardGetSources(Tutorix::PtrList& names)
{
    return WithEngine([&names](Tutorix::PitchRec& e) { return e.GetSources(names); }, 0);
}

// Percent of full level, rounded.
int32_t VocatrixLevelPercent(int32_t level)
{
    return (level * 100 + 127) / 255;
}

// Paints straight onto the control from the timer tick and not in answer to a paint message, so
// whatever gets erased comes back with the next tick.
void DrawVocatrixMeter(HWND dialog)
{
    HWND meter = GetDlgItem(dialog, kVocatrixMeter);
    if (!meter)
        return;
    RECT client{};
    GetClientRect(meter, &client);
    HDC dc = GetDC(meter);
    if (!dc)
        return;
    int32_t litTop = 0;
    const std::vector<VocatrixMeterSegment> segments = VocatrixMeterSegments(client, Pitch().meterLevel, &litTop);
    // VocatrixMeterSegments has to run first, since it sets litTop, the lower edge of the unlit
    // part. Clearing that part removes segments left from a higher level. The brush from
    // GetSysColorBrush belongs to the system and is not deleted.
    const RECT unlit{client.left + 1, client.top + 1, client.right, litTop};
    FillRect(dc, &unlit, GetSysColorBrush(COLOR_BTNFACE));
    for (const VocatrixMeterSegment& segment : segments) {
        HBRUSH brush = CreateSolidBrush(segment.colour);
        HGDIOBJ old = SelectObject(dc, brush);
        Rectangle(dc, segment.rect.left, segment.rect.top, segment.rect.right, segment.rect.bottom);
        // The old brush goes back before the deletion, because GDI does not delete a brush still
        // selected into a device context; with a tick every 50 ms, leaked brushes would pile up
        // fast.
        SelectObject(dc, old);
        DeleteObject(brush);
    }
    ReleaseDC(meter, dc);
}

void VocatrixInit(HWND dialog)
{
    // The threshold button is removed each time the dialog opens, which is why VocatrixCommand has
    // no case for it.
    if (HWND thresholds = GetDlgItem(dialog, kVocatrixThresholdButton))
        DestroyWindow(thresholds);
    ReadDriverVocatrixSettings();
    PitchInputState& s = Pitch();
    SetDlgItemInt(dialog, kVocatrixChannelEdit, UINT(uint16_t(s.pitchChannel + 1)), FALSE);
    {
        Tutorix::PtrList names(true);
        ForwardGetSources(names);
        SendDlgItemMessageA(dialog, kVocatrixSourceList, CB_RESETCONTENT, 0, 0);
        for (int32_t k = 0; k < names.GetCount(); ++k)
            if (const auto* name = static_cast<const Tutorix::CharString*>(names.Get(k)))
                SendDlgItemMessageA(dialog, kVocatrixSourceList, CB_ADDSTRING, 0,
                                    reinterpret_cast<LPARAM>(name->GetText()));
        names.DeleteAllStrings();
    }
    const int32_t source = ForwardGetMicSource();
    if (source >= 0)
        SendDlgItemMessageA(dialog, kVocatrixSourceList, CB_SETCURSEL, WPARAM(source), 0);
    const int32_t percent = VocatrixLevelPercent(ForwardGetMicVolume());
    SendDlgItemMessageA(dialog, kVocatrixLevelBar, TBM_SETPAGESIZE, 0, 0);
    SendDlgItemMessageA(dialog, kVocatrixLevelBar, TBM_SETTICFREQ, 10, 0);
    SendDlgItemMessageA(dialog, kVocatrixLevelBar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    // A vertical trackbar has its minimum at the top, so the position is turned round to put full
    // level there: 80 percent is position 20. The range is set before this, as the control clips
    // positions to it.
    SendDlgItemMessageA(dialog, kVocatrixLevelBar, TBM_SETPOS, TRUE, 100 - percent);
    CheckDlgButton(dialog, kVocatrixThruBox, ForwardGetMicPlayThru() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kVocatrixEnableBox, Driver().useVocatrix ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemInt(dialog, kVocatrixRangeFromEdit, UINT(uint8_t(s.noteRangeMin)), FALSE);
    SetDlgItemInt(dialog, kVocatrixRangeToEdit, UINT(uint8_t(s.noteRangeMax)), FALSE);
    SetDlgItemInt(dialog, kVocatrixLatencyEdit, UINT(int32_t(Clock().pitchInLatency)), TRUE);
    // Without a callback the timer arrives as WM_TIMER in the dialog procedure; both ways of
    // closing the dialog stop it.
    SetTimer(dialog, kVocatrixTimerId, kVocatrixTimerMs, nullptr);
    SetWindowLongPtrA(dialog, DWLP_USER, kVocatrixDialogId);
}

void VocatrixTick(HWND dialog)
{
    EnterGlobalLock();
    if (Tutorix::PitchRec* engine = Pitch().engine; engine && engine->IsRunning()) {
        // While the dialog is up, recognised notes are not passed on.
        int32_t t = 0, status = 0, data1 = 0, data2 = 0;
        while (engine->GetMessage(t, status, data1, data2)) {
        }
        Pitch().meterLevel = engine->GetMeterLevel();
    }
    LeaveGlobalLock();
    // Drawing and the volume query come after the lock is released; ForwardGetMicVolume takes it
    // again by itself.
    DrawVocatrixMeter(dialog);
    // Follow changes of the level made outside the dialog.
    const int32_t percent = VocatrixLevelPercent(ForwardGetMicVolume());
    const int32_t position = int32_t(SendDlgItemMessageA(dialog, kVocatrixLevelBar, TBM_GETPOS, 0, 0));
    // A difference of one percent is ignored, so rounding does not make the slider jitter. With
    // the slider at 20, standing for 80 percent, level 204 reads as 80 and nothing moves; level
    // 200 reads as 78 and the slider goes to 22.
    if (std::abs((100 - position) - percent) > 1)
        SendDlgItemMessageA(dialog, kVocatrixLevelBar, TBM_SETPOS, TRUE, 100 - percent);
}

void VocatrixCommand(HWND dialog, int id, int code)
{
    PitchInputState& s = Pitch();
    switch (id) {
    case IDOK:
        // A choice in the source list goes straight to the engine, so the engine is asked which
        // source is current.
        s.inputSource = ForwardGetMicSource();
        WriteDriverVocatrixSettings();
        KillTimer(dialog, kVocatrixTimerId);
        EndDialog(dialog, TRUE);
        break;
    case IDCANCEL:
        KillTimer(dialog, kVocatrixTimerId);
        EndDialog(dialog, FALSE);
        break;
    case kVocatrixChannelEdit:
        // The edit fields are taken over when they lose the focus, so half-typed numbers are not
        // used, nor are the change notices caused by VocatrixInit filling them.
        if (code == EN_KILLFOCUS)
            s.pitchChannel = int16_t(GetDlgItemInt(dialog, kVocatrixChannelEdit, nullptr, FALSE) - 1);
        break;
    case kVocatrixLatencyEdit:
        if (code == EN_KILLFOCUS)
            Clock().pitchInLatency = int32_t(GetDlgItemInt(dialog, kVocatrixLatencyEdit, nullptr, TRUE));
        break;
    case kVocatrixRangeFromEdit:
        // The cast keeps the low eight bits, so the result lies between 0 and 255: an entry of 300
        // becomes 44.
        if (code == EN_KILLFOCUS)
            s.noteRangeMin = int16_t(uint8_t(GetDlgItemInt(dialog, kVocatrixRangeFromEdit, nullptr, FALSE)));
        break;
    case kVocatrixRangeToEdit:
        if (code == EN_KILLFOCUS)
            s.noteRangeMax = int16_t(uint8_t(GetDlgItemInt(dialog, kVocatrixRangeToEdit, nullptr, FALSE)));
        break;
    case kVocatrixThruBox:
        if (code == BN_CLICKED)
            ForwardSetMicPlayThru(IsDlgButtonChecked(dialog, kVocatrixThruBox) == BST_CHECKED);
        break;
    case kVocatrixSourceList:
        // Runs on every notification from the list, not just on a new selection, so the engine may
        // be given the index it already has.
        ForwardSetMicSource(int32_t(SendDlgItemMessageA(dialog, kVocatrixSourceList, CB_GETCURSEL, 0, 0)));
        break;
    case kVocatrixEnableBox:
        if (code == BN_CLICKED)
            Driver().useVocatrix = !Driver().useVocatrix;
        break;
    case kVocatrixOutputVolumeButton:
    case kVocatrixInputVolumeButton:
        StartVolumeControl(dialog, id == kVocatrixInputVolumeButton);
        break;
    case kVocatrixHelpButton:
        PostMessageA(GetParent(dialog), WM_USER, 0, reinterpret_cast<LPARAM>(dialog));
        break;
    default:
        break;
    }
}

INT_PTR CALLBACK VocatrixDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        VocatrixInit(dialog);
        return TRUE;
    case WM_TIMER:
        if (wParam == kVocatrixTimerId)
            VocatrixTick(dialog);
        return TRUE;
    case WM_VSCROLL:
        // lParam names the control that scrolled. Position 20 gives 80 * 255 / 100 = 204, which
        // VocatrixLevelPercent turns back into 80, so the next tick leaves the slider alone.
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, kVocatrixLevelBar)) {
            const int32_t position = int32_t(SendDlgItemMessageA(dialog, kVocatrixLevelBar, TBM_GETPOS, 0, 0));
            ForwardSetMicVolume((100 - position) * 255 / 100);
        }
        return TRUE;
    case WM_COMMAND:
        VocatrixCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

int16_t PitchInit(bool, bool)
{
    if (!Pitch().sectionRead) {
        ReadDriverVocatrixSettings();
        Pitch().sectionRead = true;
    }
    return kMidiStatusOk;
}

bool PitchTerm()
{
    Pitch().sectionRead = false;
    // An input opened by ApplyVocatrixSettings is no open entry of the
    // driver: it would keep the microphone past the driver's end.
    PitchRecClose();
    return true;
}

bool PitchOpen()
{
    return PitchRecOpen();
}

void PitchClose()
{
    PitchRecClose();
}

bool PitchSend(const MIDIPACKET*)
{
    return true;  // an input: nothing goes out here
}

void PitchSetSyncMode(int16_t) {}

void PitchConfigure(HWND parent)
{
    // The dialog is modal: the call returns after EndDialog, or with -1 if the dialog could not be
    // created.
    const INT_PTR result = DialogBoxParamA(Driver().moduleInstance, MAKEINTRESOURCEA(kVocatrixDialogId), parent,
                                           VocatrixDialogProc, 0);
    if (result == -1)
        MessageBoxA(parent, "PRecDevConfig", "Could not create dialog box.", MB_ICONWARNING);
}

void PitchSilence() {}

// Follows the setting, not whether an engine is open.
bool PitchEnabled()
{
    return Driver().useVocatrix;
}

}  // namespace

MidiSubDriverOps PitchInputOps()
{
    // The entries are matched by position alone. Several share a signature, such as PitchTerm,
    // PitchOpen and PitchEnabled, so swapping them would still compile.
    return MidiSubDriverOps{PitchInit,        PitchTerm,      PitchOpen,    PitchClose,  PitchSend,
                            PitchSetSyncMode, PitchConfigure, PitchSilence, PitchEnabled};
}

void PollPitchRecognition()
{
    // Does not wait: if the lock is taken, for instance by a dialog call, this round is skipped
    // and the timer is not held up.
    if (!TryEnterGlobalLock())
        return;
    Tutorix::PitchRec* engine = Pitch().engine;
    if (engine && engine->IsRunning()) {
        int32_t t = 0, status = 0, data1 = 0, data2 = 0;
        while (engine->GetMessage(t, status, data1, data2)) {
            MIDIPACKET packet{};
            // The message's time is subtracted from the engine's clock: with the clock at 5000 and
            // t at 30, the packet is stamped 4970.
            packet.time = engine->GetSystemTime() - t;
            packet.virtChannel = uint16_t(Pitch().pitchChannel);
            packet.dataBytes = 2;
            packet.status = uint8_t(status);
            packet.data[0] = uint8_t(data1);
            packet.data[1] = uint8_t(data2);
            ReceivePacket(&packet, kReceiveFromPitchInput);
        }
        Pitch().meterLevel = engine->GetMeterLevel();
    }
    LeaveGlobalLock();
}

void ReadDriverVocatrixSettings()
{
    PitchInputState& s = Pitch();
    Driver().useVocatrix = PitchIniInt("EnablePitchRec", 0) != 0;
    s.pitchChannel = int16_t(PitchIniInt("Channel", 0));
    s.noteRangeMin = int16_t(PitchIniInt("NoteRangeMin", 0));
    s.noteRangeMax = int16_t(PitchIniInt("NoteRangeMax", 127));
    s.inputGain = float(PitchIniInt("InputGain", 0)) / 1000.0f;
    s.inputSource = 1;  // the file's value is never used
    // The present latency is the fallback, so a missing key leaves it unchanged. The key's
    // spelling has to stay the same here and in WriteDriverVocatrixSettings, or saved values would
    // no longer be found.
    Clock().pitchInLatency = PitchIniInt("InputLatencey", Clock().pitchInLatency);
}

void WriteDriverVocatrixSettings()
{
    PitchInputState& s = Pitch();
    const char* ini = Driver().iniPath;
    WriteIniInt(kPitchSection, "EnablePitchRec", Driver().useVocatrix ? 1 : 0, ini);
    WriteIniInt(kPitchSection, "Channel", s.pitchChannel, ini);
    WriteIniInt(kPitchSection, "NoteRangeMin", s.noteRangeMin, ini);
    WriteIniInt(kPitchSection, "NoteRangeMax", s.noteRangeMax, ini);
    WriteIniInt(kPitchSection, "InputGain", int32_t(s.inputGain * 1000.0f), ini);
    WriteIniInt(kPitchSection, "InputSource", 1, ini);
    WriteIniInt(kPitchSection, "InputLatencey", Clock().pitchInLatency, ini);
}

void ApplyVocatrixSettings()
{
    // The old state must be saved before the read overwrites it. The engine is opened or closed
    // only when the enabled state changes; a new channel needs no reopening, since the poll looks
    // it up for each packet.
    const bool was = Driver().useVocatrix;
    ReadDriverVocatrixSettings();
    if (Driver().useVocatrix == was)
        return;
    if (Driver().useVocatrix)
        PitchRecOpen();
    else
        PitchRecClose();
}

}  // namespace stvmidi
