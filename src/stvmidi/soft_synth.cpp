/*
 * Plays MIDI packets on the Auvex library's software synthesiser, as one of the driver's
 * sub-drivers. A packet's virtual channel is looked up in a map that gives a synthesiser port and
 * channel; MidiDev::Send counts notes on the way, and SoftSynth::SendShortMessage packs the
 * message for the library. One SoftSynthState holds the device, map and settings for the driver
 * calls and the dialog alike. SynthInit reads the settings and creates the device, SynthOpen
 * switches it on if it is in use, and SynthTerm destroys it. Nothing sounds until MapSoftSynthPort
 * has filled the map.
 */
#include "stvmidi/soft_synth.h"

#include <cstring>
#include <string>

#include "auvex/auvex_api.h"
#include "stvmidi/driver_clock_state.h"
#include "stvmidi/driver_state.h"
#include "stvmidi/driver_utilities.h"
#include "stvmidi/pitch_rec.h"
#include "velmar/util/ptr_list.h"
#include "velmar/util/tutorix/char_string.h"
#include "win32/commctrl.h"
#include "win32/commdlg.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace stvmidi {

// Declared early because SoftSynthState keeps a pointer to the device before the class is defined.
class SoftSynth;

namespace {

constexpr const char* kSynthSection = "SSYNTHDRVR";
constexpr const char* kSynthLibraryFile = "Auvex.dll";
constexpr const char* kDefaultBankName = "synthgms.sf2";
constexpr int32_t kSynthSampleRate = 44100;
constexpr int kSynthVirtualChannels = 128;
constexpr int kSynthKeys = 128;
constexpr int kSynthPorts = 8;
constexpr int kSynthPathChars = 1024;
// The highest value an int8_t note counter can hold.
constexpr int8_t kSynthMaxNoteCount = 127;
constexpr UINT kSynthErrorString = 21600;
constexpr UINT kSynthFolderString = 21601;
constexpr int kSynthDialogId = 21503;

// Dialog items.
constexpr int kSynthLevelBar = 4;
constexpr int kSynthBankText = 6;
constexpr int kSynthSelectButton = 7;
constexpr int kSynthSourceList = 11;
constexpr int kSynthOutputVolumeButton = 100;
constexpr int kSynthInputVolumeButton = 101;
constexpr int kSynthHelpButton = 32000;

// The library's synthesiser functions, bound together: all nine or none.
struct SynthLibrary {
    HMODULE module = nullptr;
    AUVEX_InitSoftSynthProc init = nullptr;
    AUVEX_FreeSoftSynthProc free = nullptr;
    AUVEX_SetSoftSynthParameterProc setParameter = nullptr;
    AUVEX_GetSoftSynthParameterProc getParameter = nullptr;
    AUVEX_GetSoftSynthSourcesProc getSources = nullptr;
    AUVEX_SendSoftSynthMessageProc send = nullptr;
    AUVEX_LoadSoftSynthBankProc loadBank = nullptr;
    AUVEX_FlushSoftSynthMIDIQueueProc flush = nullptr;
    AUVEX_GetSystemTimeProc systemTime = nullptr;
};

// The one table of entries that the device and the load and unload functions share.
SynthLibrary& Bound()
{
    static SynthLibrary library;
    return library;
}

template <typename Proc>
bool BindSynthEntry(HMODULE module, Proc& slot, const char* name)
{
    slot = reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
    return slot != nullptr;
}

void UnloadSynthLibrary()
{
    SynthLibrary& l = Bound();
    HMODULE module = l.module;
    // The table is emptied before the module is released, so no entry is left pointing into
    // unloaded code.
    l = SynthLibrary();
    if (module)
        FreeLibrary(module);
}

// Does nothing when the module is already loaded. If one entry is missing, the whole table is
// dropped again; SoftSynth relies on this, since a synthesiser handle then implies that the other
// functions are bound too.
bool LoadSynthLibrary()
{
    if (Bound().module)
        return true;
    char folder[64] = "";
    // The folder comes from the driver's string table, not from the driver's own location.
    LoadStringA(Driver().moduleInstance, kSynthFolderString, folder, sizeof folder);
    const std::string path = std::string(folder) + "\\" + kSynthLibraryFile;
    SynthLibrary& l = Bound();
    l.module = LoadLibraryA(path.c_str());
    if (!l.module)
        return false;
    bool all = BindSynthEntry(l.module, l.init, "AUVEX_InitSoftSynth");
    all = BindSynthEntry(l.module, l.free, "AUVEX_FreeSoftSynth") && all;
    all = BindSynthEntry(l.module, l.setParameter, "AUVEX_SetSoftSynthParameter") && all;
    all = BindSynthEntry(l.module, l.getParameter, "AUVEX_GetSoftSynthParameter") && all;
    all = BindSynthEntry(l.module, l.getSources, "AUVEX_GetSoftSynthSources") && all;
    all = BindSynthEntry(l.module, l.send, "AUVEX_SendSoftSynthMessage") && all;
    all = BindSynthEntry(l.module, l.loadBank, "AUVEX_LoadSoftSynthBank") && all;
    all = BindSynthEntry(l.module, l.flush, "AUVEX_FlushSoftSynthMIDIQueue") && all;
    all = BindSynthEntry(l.module, l.systemTime, "AUVEX_GetSystemTime") && all;
    if (!all)
        UnloadSynthLibrary();
    return all;
}

struct SoftSynthState {
    SoftSynth* synth = nullptr;
    // Indexed by virtual channel. A value is port * 16 + channel, so 37 means port 2, channel 5;
    // -1 marks a channel that is not played.
    int16_t map[kSynthVirtualChannels];
    // When set for a port, each counted note-off is passed on; otherwise just the one that brings
    // the key's count to 0.
    bool portMatch[kSynthPorts] = {};
    // Whether the host's setup uses the synthesiser. It is kept even while no device exists, and
    // SynthOpen applies it later.
    bool used = false;
    int32_t outputSource = 0;
    Tutorix::CharString soundFontPath;
    char errorText[257] = "";

    SoftSynthState()
    {
        for (int16_t& m : map)
            m = -1;
    }
};

SoftSynthState& Synth()
{
    static SoftSynthState state;
    return state;
}

// By MIDI convention a note-on with velocity 0 is a note-off.
bool IsNoteOff(uint8_t kind, const MIDIPACKET& packet)
{
    return kind == 0x80 || (kind == 0x90 && packet.data[1] == 0);
}

}  // namespace

// A device that counts the notes it passes on, so that a key struck again
// before its note-off is not cut short, and held notes can be released.
class MidiDev {
public:
    MidiDev()
        : noteCounts(static_cast<int8_t*>(GlobalAlloc(GPTR, kSynthVirtualChannels * kSynthKeys)))
    {
    }
    virtual ~MidiDev()
    {
        if (noteCounts)
            GlobalFree(noteCounts);
    }
    MidiDev(const MidiDev&) = delete;
    MidiDev& operator=(const MidiDev&) = delete;

    virtual bool SendShortMessage(const MIDIPACKET*) { return false; }

    bool Send(const MIDIPACKET* packet);
    void ReleaseHeldNotes();

protected:
    // One counter per virtual channel and key, at vc * 128 + key. Values stay within 0 to 127.
    int8_t* noteCounts;
};

class SoftSynth : public MidiDev {
public:
    ~SoftSynth() override
    {
        // The handle must be given back while the library is still loaded. Without a handle the
        // library is left alone, and CreateSoftSynth unloads it after a failed Create.
        if (synthHandle) {
            Bound().free(synthHandle);
            synthHandle = nullptr;
            UnloadSynthLibrary();
        }
    }

    bool SendShortMessage(const MIDIPACKET* packet) override;

    bool Create(const char* bankPath, int sampleRate)
    {
        if (synthHandle)
            return false;
        // The result need not be tested: a failed load leaves init null.
        LoadSynthLibrary();
        synthHandle = Bound().init ? Bound().init(bankPath, sampleRate) : nullptr;
        return synthHandle != nullptr;
    }
    bool SetEnabled(bool on)
    {
        if (!synthHandle)
            return false;
        // IsEnabled reports this last request, whatever the library answers.
        enabled = on;
        return Bound().setParameter(synthHandle, AUVEX_SOFTSYNTH_ENABLE, on ? 1 : 0) == AUVEX_SUCCESS;
    }
    bool IsEnabled() const { return enabled; }
    bool SetVolume(int level) { return SetParameter(AUVEX_SOFTSYNTH_VOLUME, level); }
    int GetVolume() { return GetParameter(AUVEX_SOFTSYNTH_VOLUME); }
    bool SetSource(int index) { return SetParameter(AUVEX_SOFTSYNTH_SOURCE, index); }
    int GetSource() { return GetParameter(AUVEX_SOFTSYNTH_SOURCE); }
    int GetSources(Tutorix::PtrList& names)
    {
        if (!synthHandle)
            return 0;
        int32_t count = 0;
        HGLOBAL block = nullptr;
        if (Bound().getSources(synthHandle, &count, &block) != AUVEX_SUCCESS) {
            // A failing call may still have handed out a block. On success TakeNameBlock frees it.
            if (block)
                GlobalFree(block);
            return 0;
        }
        return TakeNameBlock(block, count, names);
    }
    int LoadBank(const char* path)
    {
        // Passes the library's result code through; without a synthesiser it is 0, which the
        // dialog reports as an invalid soundfont.
        return synthHandle ? Bound().loadBank(synthHandle, 0, path) : 0;
    }
    bool Flush() { return synthHandle && Bound().flush(synthHandle) == AUVEX_SUCCESS; }

private:
    bool SetParameter(uint32_t id, int32_t value)
    {
        return synthHandle && Bound().setParameter(synthHandle, id, value) == AUVEX_SUCCESS;
    }
    // Answers 0 both for a value of 0 and for a failed read.
    int GetParameter(uint32_t id)
    {
        int32_t value = 0;
        if (!synthHandle || Bound().getParameter(synthHandle, id, &value) != AUVEX_SUCCESS)
            return 0;
        return value;
    }

    AUVEX_SYNTHHANDLE synthHandle = nullptr;
    bool enabled = false;
};

// Filters a packet by channel and note count before the device sees it. Packets that are dropped
// on purpose answer true, so false means that the device refused one. Key 60 struck twice counts
// to 2; the first note-off lowers it to 1 and is held back, the second reaches 0 and is sent.
bool MidiDev::Send(const MIDIPACKET* packet)
{
    // Read as signed, 0xFFFF becomes -1, the address for every channel.
    const int16_t vc = int16_t(packet->virtChannel);
    const uint8_t kind = packet->status & 0xF0;
    if (vc >= kSynthVirtualChannels)
        return true;  // not for this device
    SoftSynthState& s = Synth();
    if (vc >= 0 && s.map[vc] == -1)
        return true;  // a channel the synthesiser does not play
    if (vc < 0) {
        if (packet->status < 0xF0) {
            // A channel message for every channel.
            MIDIPACKET copy = *packet;
            // Each copy goes through Send again with a channel of its own, so unmapped channels
            // are skipped and notes are counted one by one.
            for (int c = 0; c < kSynthVirtualChannels; ++c) {
                copy.virtChannel = uint16_t(c);
                Send(&copy);
            }
            return true;
        }
        return SendShortMessage(packet);  // refused there
    }
    if ((kind == 0x80 || kind == 0x90) && noteCounts) {
        // A key above 127 would index the counters of the next channel.
        const uint8_t key = packet->data[0];
        if (key >= kSynthKeys)
            return true;  // no such key: neither counted nor sent
        int8_t& counter = noteCounts[vc * kSynthKeys + key];
        if (IsNoteOff(kind, *packet)) {
            // A note-off without a counted note-on is dropped, which also keeps the count from
            // going negative.
            if (counter <= 0)
                return true;
            --counter;
            if (!s.portMatch[s.map[vc] / 16] && counter != 0)
                return true;
        } else {
            // At 127 a further note-on is dropped, since the counter would overflow.
            if (counter >= kSynthMaxNoteCount)
                return true;
            ++counter;
        }
    }
    return SendShortMessage(packet);
}

// Sends note-offs through Send until the counts reach 0, so the usual rules decide which ones
// reach the library. It needs the map as it was when the notes began: release held notes before
// clearing or changing the map.
void MidiDev::ReleaseHeldNotes()
{
    if (!noteCounts)
        return;
    MIDIPACKET off{};
    off.status = 0x80;
    off.dataBytes = 2;
    for (int index = 0; index < kSynthVirtualChannels * kSynthKeys; ++index) {
        if (noteCounts[index] == 0)
            continue;
        off.virtChannel = uint16_t(index / kSynthKeys);
        off.data[0] = uint8_t(index % kSynthKeys);
        // No note-off can be routed from an unmapped channel, so the count is simply forgotten.
        if (Synth().map[off.virtChannel] == -1) {
            noteCounts[index] = 0;
            continue;
        }
        while (noteCounts[index] > 0) {
            const int8_t before = noteCounts[index];
            // A refusal ends the whole run, and the remaining counts stay for a later attempt.
            if (!Send(&off))
                return;
            if (noteCounts[index] >= before)
                noteCounts[index] = 0;  // a count that would not go down
        }
    }
}

// Packs port, status, key and value from the top byte down. With a map value of 37, status 0x93
// and data 60 and 100, the result is 0x02953C64: port 2, and channel 5 in place of the packet's 3.
// Packets with more than two data bytes do not fit and are refused.
bool SoftSynth::SendShortMessage(const MIDIPACKET* packet)
{
    const int16_t vc = int16_t(packet->virtChannel);
    if (!synthHandle || packet->dataBytes > 2 || vc < 0 || vc >= kSynthVirtualChannels)
        return false;
    const int16_t m = Synth().map[vc];
    if (m < 0)
        return false;
    const uint32_t channel = uint32_t(m % 16);
    const uint32_t port = uint32_t(m / 16);
    const uint32_t message = uint32_t(packet->data[1]) | uint32_t(packet->data[0]) << 8 |
                             (uint32_t(packet->status & 0xF0) | channel) << 16 | port << 24;
    // A packet sent at once carries its time on the library's clock. One the
    // timer sends as it comes due carries the playback clock's, which the
    // library would take for a moment long past (a note-off before its
    // note-on), and one marked "at once" a moment far ahead (holding up all
    // behind it): both sound now, by the library's clock.
    const bool now = Clock().sendingDuePacket || packet->time == kMidiTimeAtOnce;
    const int32_t stamp = now ? Bound().systemTime() : packet->time;
    return Bound().send(synthHandle, stamp, message) == AUVEX_SUCCESS;
}

namespace {

// Puts the bank's name in the driver module's folder: a module at C:\Drv\x.dll gives
// C:\Drv\synthgms.sf2. The cut keeps the separator; one is added where none is left, as after a
// bare drive colon.
Tutorix::CharString DefaultSoundFontPath()
{
    char module[kSynthPathChars] = "";
    GetModuleFileNameA(Driver().moduleInstance, module, sizeof module);
    std::string folder(module);
    const size_t cut = folder.find_last_of("\\/:");
    folder = cut == std::string::npos ? std::string() : folder.substr(0, cut + 1);
    if (folder.empty() || (folder.back() != '\\' && folder.back() != '/'))
        folder += "\\";
    return Tutorix::CharString((folder + kDefaultBankName).c_str());
}

// The result points into the given path and is valid just as long as that text.
const char* FileNameOfPath(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == ':' || *p == '/')
            name = p + 1;
    return name;
}

bool NamesExistingFile(const char* path)
{
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void ReadSoftSynthSettings()
{
    SoftSynthState& s = Synth();
    s.outputSource = int32_t(GetPrivateProfileIntA(kSynthSection, "OutputSource", 0, Driver().iniPath));
    const Tutorix::CharString fallback = DefaultSoundFontPath();
    char path[kSynthPathChars] = "";
    GetPrivateProfileStringA(kSynthSection, "SoundFontPath", fallback.GetText(), path, sizeof path, Driver().iniPath);
    // The profile call uses its default when the entry is missing; an entry that is present but
    // empty has to be caught here.
    s.soundFontPath = path[0] ? Tutorix::CharString(path) : fallback;
}

void WriteSoftSynthSettings()
{
    SoftSynthState& s = Synth();
    WriteIniInt(kSynthSection, "OutputSource", s.outputSource, Driver().iniPath);
    WritePrivateProfileStringA(kSynthSection, "SoundFontPath", s.soundFontPath.GetText(), Driver().iniPath);
}

// Init, open and the settings dialog all call this, so a failed creation is tried again at each of
// them. The device is published in the shared state after it has been created, so a non-null
// pointer there implies a working handle.
void CreateSoftSynth()
{
    SoftSynthState& s = Synth();
    if (s.synth)
        return;
    Tutorix::CharString bank = DefaultSoundFontPath();
    // A stored bank that no longer exists gives way to the default one; the setting itself is not
    // changed.
    if (s.soundFontPath.GetLength() > 0 && NamesExistingFile(s.soundFontPath.GetText()))
        bank = s.soundFontPath;
    auto* synth = new SoftSynth;
    if (!synth->Create(bank.GetText(), kSynthSampleRate)) {
        delete synth;
        // No synthesiser keeps the library: let it go until the next try.
        UnloadSynthLibrary();
        return;
    }
    s.synth = synth;
}

void DestroySoftSynth()
{
    SoftSynthState& s = Synth();
    // Sends run under the driver's lock on the timer thread: none may be
    // using the synthesiser while it goes.
    EnterGlobalLock();
    SoftSynth* synth = s.synth;
    s.synth = nullptr;
    LeaveGlobalLock();
    // Deleted outside the lock: the shared pointer is already null, so a later send finds no
    // device.
    delete synth;
}

// Switching on also chooses the saved output source. The broadcast below reaches the channels
// mapped at that moment; channels mapped later do not get the controller from here.
void SetSoftSynthActive(bool on)
{
    SoftSynth* synth = Synth().synth;
    if (!synth)
        return;
    synth->SetEnabled(on);
    if (!on)
        return;
    synth->SetSource(Synth().outputSource);
    // Effects depth (controller 91) to 0 on every mapped channel.
    MIDIPACKET effects{};
    effects.virtChannel = 0xFFFF;
    effects.dataBytes = 2;
    effects.status = 0xB0;
    effects.data[0] = 91;
    synth->MidiDev::Send(&effects);
}

void ShowSynthError(HWND owner)
{
    MessageBoxA(owner, Synth().errorText, "Error", MB_ICONWARNING);
}

// Adding 127 before dividing rounds the 0 to 255 level: 128 gives 12927 / 255, which is 50.
int32_t SynthLevelPercent(int32_t level)
{
    return (level * 100 + 127) / 255;
}

void SoftSynthDialogInit(HWND dialog)
{
    SoftSynthState& s = Synth();
    // Reading the file again discards a soundfont that was picked in an earlier dialog but
    // cancelled.
    ReadSoftSynthSettings();
    SetDlgItemTextA(dialog, kSynthBankText, FileNameOfPath(s.soundFontPath.GetText()));
    SoftSynth* synth = s.synth;
    {
        Tutorix::PtrList names(true);
        if (synth)
            synth->GetSources(names);
        // The list position doubles as the library's source index, so the combo box must not sort
        // its entries.
        for (int32_t k = 0; k < names.GetCount(); ++k)
            if (const auto* name = static_cast<const Tutorix::CharString*>(names.Get(k)))
                SendDlgItemMessageA(dialog, kSynthSourceList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name->GetText()));
        names.DeleteAllStrings();
    }
    // A running synthesiser is asked for its source; otherwise the saved one is shown.
    const int32_t selection = synth && synth->IsEnabled() ? synth->GetSource() : s.outputSource;
    if (selection >= 0)
        SendDlgItemMessageA(dialog, kSynthSourceList, CB_SETCURSEL, WPARAM(selection), 0);
    const int32_t percent = SynthLevelPercent(synth ? synth->GetVolume() : 0);
    SendDlgItemMessageA(dialog, kSynthLevelBar, TBM_SETPAGESIZE, 0, 0);
    SendDlgItemMessageA(dialog, kSynthLevelBar, TBM_SETTICFREQ, 10, 0);
    SendDlgItemMessageA(dialog, kSynthLevelBar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    // A vertical track bar has its minimum at the top, so the position is inverted to put full
    // volume there.
    SendDlgItemMessageA(dialog, kSynthLevelBar, TBM_SETPOS, TRUE, 100 - percent);
    SetWindowLongPtrA(dialog, DWLP_USER, kSynthDialogId);
}

void SelectSoundFont(HWND dialog)
{
    SoftSynthState& s = Synth();
    const Tutorix::CharString defaultPath = DefaultSoundFontPath();
    char file[kSynthPathChars] = "";
    // The dialog reads this buffer as the name to start with, so it has to be initialised.
    std::strncpy(file, kDefaultBankName, sizeof file - 1);
    OPENFILENAMEA request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = dialog;
    // The filter list must end with two NULs; the literal's own terminator is the second.
    request.lpstrFilter = "SoundFont\0*.SF2\0";
    request.nFilterIndex = 1;
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrInitialDir = defaultPath.GetText();
    request.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_DONTADDTORECENT;
    // Just the path changes here; the bank is loaded when the dialog is confirmed.
    if (GetOpenFileNameA(&request))
        s.soundFontPath = file;
    SetDlgItemTextA(dialog, kSynthBankText, FileNameOfPath(s.soundFontPath.GetText()));
}

void SoftSynthDialogOk(HWND dialog)
{
    SoftSynthState& s = Synth();
    if (s.synth)
        s.outputSource = s.synth->GetSource();
    // Saved before the bank is tried, so a file that fails to load still becomes the stored
    // choice. The dialog closes after the message either way.
    WriteSoftSynthSettings();
    const int result = s.synth ? s.synth->LoadBank(s.soundFontPath.GetText()) : 0;
    const char* problem = nullptr;
    if (result == AUVEX_CANNOT_OPEN_SNDFONT)
        problem = "The selected soundfont could not be opened.";
    else if (result == AUVEX_INVALID_PARAMETER)
        problem = "The SoftSynth is invalid.";
    else if (result == 0)
        problem = "The selected soundfont is invalid.";
    if (problem)
        MessageBoxA(dialog, problem, "SoftSynth Failure", MB_ICONERROR);
    EndDialog(dialog, TRUE);
}

INT_PTR CALLBACK SoftSynthDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Fetched anew for each message, and null when there is no device.
    SoftSynth* synth = Synth().synth;
    switch (message) {
    case WM_INITDIALOG:
        SoftSynthDialogInit(dialog);
        return TRUE;
    case WM_VSCROLL:
        if (synth && reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, kSynthLevelBar)) {
            const int32_t position = int32_t(SendDlgItemMessageA(dialog, kSynthLevelBar, TBM_GETPOS, 0, 0));
            // Undoes the inversion and scales to 0 to 255: position 50 gives 127. Volume and
            // source take effect at once, and Cancel does not take them back.
            synth->SetVolume((100 - position) * 255 / 100);
        }
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kSynthSourceList:
            if (synth)
                synth->SetSource(int(SendDlgItemMessageA(dialog, kSynthSourceList, CB_GETCURSEL, 0, 0)));
            return TRUE;
        case kSynthSelectButton:
            SelectSoundFont(dialog);
            return TRUE;
        case IDOK:
            SoftSynthDialogOk(dialog);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, FALSE);
            return TRUE;
        case kSynthOutputVolumeButton:
        case kSynthInputVolumeButton:
            StartVolumeControl(dialog, LOWORD(wParam) == kSynthInputVolumeButton);
            return TRUE;
        case kSynthHelpButton:
            // The help request goes to the grandparent window, with this dialog's handle in
            // lParam.
            PostMessageA(GetParent(GetParent(dialog)), WM_USER, 0, reinterpret_cast<LPARAM>(dialog));
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

// Answers OK even when no synthesiser could be created, because SynthOpen tries again and reports
// the failure if the device is in use.
int16_t SynthInit(bool, bool)
{
    LoadStringA(Driver().moduleInstance, kSynthErrorString, Synth().errorText, sizeof Synth().errorText);
    ReadSoftSynthSettings();
    CreateSoftSynth();
    return kMidiStatusOk;
}

bool SynthTerm()
{
    DestroySoftSynth();
    return true;
}

bool SynthOpen()
{
    CreateSoftSynth();
    // A missing device is an error just when it is in use; an unused one opens without complaint.
    if (!Synth().used || Synth().synth) {
        SetSoftSynthActive(Synth().used);
        return true;
    }
    ShowSynthError(nullptr);
    return false;
}

// The device and its bank stay loaded between sessions; SynthTerm releases them.
void SynthClose() {}

// Answers true even when nothing was sent, so a missing, disabled or refusing synthesiser is not
// reported to the caller.
bool SynthSend(const MIDIPACKET* packet)
{
    SoftSynth* synth = Synth().synth;
    if (synth && synth->IsEnabled())
        synth->MidiDev::Send(packet);
    return true;
}

void SynthSetSyncMode(int16_t) {}

void SynthSilence()
{
    SoftSynth* synth = Synth().synth;
    if (synth && synth->IsEnabled())
        synth->ReleaseHeldNotes();
}

// True as soon as the device exists, whether or not it is switched on.
bool SynthEnabled()
{
    return Synth().synth != nullptr;
}

}  // namespace

MidiSubDriverOps SoftSynthOps()
{
    // The entries are matched by position, so their order must follow the fields of
    // MidiSubDriverOps.
    return MidiSubDriverOps{SynthInit,        SynthTerm,          SynthOpen,    SynthClose,  SynthSend,
                            SynthSetSyncMode, ConfigureSoftSynth, SynthSilence, SynthEnabled};
}

// Leaves portMatch and the note counts alone. Notes still held lose their route here, so they have
// to be released first.
void ClearSoftSynthMap()
{
    for (int16_t& m : Synth().map)
        m = -1;
}

// Gives 16 consecutive virtual channels to a port's 16 channels: port 1 at base 40 maps channel 40
// to 16 and channel 55 to 31. Channels outside 0 to 127 are skipped, so base 120 maps just 8.
// Earlier entries for the same channels are overwritten, others stay.
void MapSoftSynthPort(int port, int baseChannel, bool match)
{
    if (port < 0 || port >= kSynthPorts)
        return;
    for (int i = 0; i < 16 && baseChannel + i < kSynthVirtualChannels; ++i)
        if (baseChannel + i >= 0)
            Synth().map[baseChannel + i] = int16_t(port * 16 + i);
    Synth().portMatch[port] = match;
}

void SetSoftSynthUsed(bool used)
{
    // Compared before the new value is stored, so the device is switched, and its source and
    // effects set again, just on a change.
    if (used != Synth().used)
        SetSoftSynthActive(used);
    Synth().used = used;
}

bool FlushSoftSynth()
{
    if (SoftSynth* synth = Synth().synth)
        synth->Flush();
    return true;
}

void ConfigureSoftSynth(HWND parent)
{
    // Another try at creation, since the dialog is of no use without a device.
    CreateSoftSynth();
    if (!Synth().synth) {
        ShowSynthError(parent);
        return;
    }
    const INT_PTR result =
        DialogBoxParamA(Driver().moduleInstance, MAKEINTRESOURCEA(kSynthDialogId), parent, SoftSynthDialogProc, 0);
    // DialogBoxParamA answers -1 when the dialog could not be created; OK and Cancel end it with
    // TRUE and FALSE.
    if (result == -1)
        MessageBoxA(parent, "SoftSynthDevConfig", "Could not create dialog box.", MB_ICONWARNING);
}

}  // namespace stvmidi
