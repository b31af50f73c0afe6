// AUVEX_SaveAsWave: a standard MIDI file rendered into a WAVE or MP3 file
// that the user chooses in the Save dialog (with the library's own part
// below it for the format), played on a private synthesiser without a
// device as fast as it goes, with a modeless progress window whose Cancel
// stops it. Everything runs on the calling thread, which must pump
// messages: the dialogs and the progress window dispatch them.
//
// The audio goes into a temporary file beside the chosen one, renamed over
// it only when everything was written: an existing file of that name is
// kept when the render is cancelled or fails.
#include "auvex/auvex_api.h"
#include "auvex/library/auvex_module.h"
#include "auvex/library/auvex_trace.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "auvex/midi_file_reader.h"
#include "auvex/midi_render.h"
#include "auvex/sound_font_synth.h"
#include "auvex/zev_track.h"
#include "win32/commctrl.h"
#include "win32/commdlg.h"
#include "win32/winbase.h"
#include "zalib/audio_file.h"
#include "zalib/chunk_file.h"
#include "zalib/sound_out.h"
#include "zalib/za_file.h"

namespace {

using namespace AuvexTrace;

constexpr int kProgressDialog = 100;
constexpr int kSaveTemplate = 101;
constexpr UINT kTitleString = 1000;
constexpr UINT kAudioFilterString = 1001;
constexpr UINT kAllFilterString = 1002;
constexpr int kProgressBar = 1001;
constexpr int kWaveButton = 1002;
constexpr int kMp3Button = 1003;
constexpr int kPathChars = 260;
constexpr int32_t kFormatWave = zaLib::AUDIOFILE_WAVE;
constexpr int32_t kFormatMp3 = zaLib::AUDIOFILE_MPEG;
constexpr int32_t kFormatAiff = zaLib::AUDIOFILE_AIFF;
constexpr uint32_t kSixteenBitLittleEndian = 4098;
constexpr uint32_t kEightBit = 4097;
constexpr uint32_t kFloatLittleEndian = 4612;
constexpr int32_t kFilesOwnDivision = 0;
constexpr const char* kPartSuffix = ".part";

// The state of one call.
struct RenderState {
    zaLib::zaFile output;
    int32_t format = kFormatWave;
    HWND progress = nullptr;
    int32_t cancel = 0;
    // False: a render without windows, never cancelled.
    bool showProgress = true;
};

// Where the dialog procedures find the call's state: set again before each use.
int32_t* g_formatChoice = nullptr;
int32_t* g_cancelFlag = nullptr;

std::string LibraryText(UINT id)
{
    char text[256] = {};
    LoadStringA(AuvexModuleInstance(), id, text, int(sizeof text));
    return text;
}

// The position after the last folder separator ("\", "/" or ":").
size_t NameStart(const std::string& path)
{
    const size_t at = path.find_last_of("\\/:");
    return at == std::string::npos ? 0 : at + 1;
}

// The path with the extension of its name replaced (or added).
std::string WithExtension(const std::string& path, const char* extension)
{
    const size_t name = NameStart(path);
    const size_t dot = path.rfind('.');
    std::string stem = dot != std::string::npos && dot >= name ? path.substr(0, dot) : path;
    return stem + extension;
}

// The Save dialog's part: the format buttons keep the choice, the default
// extension and the name's extension in step.
void ChooseFormat(HWND part, const char* defExt, const char* extension, int32_t format)
{
    HWND dialog = GetParent(part);
    SendMessageA(dialog, CDM_SETDEFEXT, 0, reinterpret_cast<LPARAM>(defExt));
    char path[kPathChars] = {};
    SendMessageA(dialog, CDM_GETFILEPATH, kPathChars, reinterpret_cast<LPARAM>(path));
    path[kPathChars - 1] = 0;
    if (g_formatChoice)
        *g_formatChoice = format;
    const std::string renamed = WithExtension(path, extension);
    SendMessageA(dialog, CDM_SETCONTROLTEXT, edt1, reinterpret_cast<LPARAM>(renamed.c_str()));
}

// The dialog in the middle of its monitor's work area, kept inside it.
void CentreOnWorkArea(HWND dialog)
{
    RECT rect{};
    if (!GetWindowRect(dialog, &rect))
        return;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoA(MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY), &monitor))
        return;
    const RECT& work = monitor.rcWork;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    int x = work.left + ((work.right - work.left) - width) / 2;
    int y = work.top + ((work.bottom - work.top) - height) / 2;
    if (x < work.left)
        x = work.left;
    else if (x + width > work.right)
        x = work.right - width;
    if (y < work.top)
        y = work.top;
    else if (y + height > work.bottom)
        y = work.bottom - height;
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

UINT_PTR CALLBACK SaveAsHookProc(HWND part, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        if (lParam)
            g_formatChoice = reinterpret_cast<int32_t*>(reinterpret_cast<LPOPENFILENAMEA>(lParam)->lCustData);
        break;
    case WM_NOTIFY: {
        const auto* note = reinterpret_cast<const NMHDR*>(lParam);
        if (note && note->code == CDN_INITDONE) {
            CentreOnWorkArea(GetParent(part));
            CheckRadioButton(part, kWaveButton, kMp3Button, kWaveButton);
            if (g_formatChoice)
                *g_formatChoice = kFormatWave;
        }
        break;
    }
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kWaveButton)
            ChooseFormat(part, "wav", ".wav", kFormatWave);
        else if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kMp3Button)
            ChooseFormat(part, "mp3", ".mp3", kFormatMp3);
        break;
    default:
        break;
    }
    return 0;
}

bool SaveAsFileDialog(zaLib::zaFile& output, int32_t* format, const char* defaultFile, HWND owner)
{
    std::string filter = LibraryText(kAudioFilterString);
    filter.push_back('\0');
    filter += "*.WAV;*.MP3";
    filter.push_back('\0');
    filter += LibraryText(kAllFilterString);
    filter.push_back('\0');
    filter += "*.*";
    filter.push_back('\0');
    filter.push_back('\0');

    const std::string suggested = defaultFile ? defaultFile : "";
    const size_t nameAt = NameStart(suggested);
    const std::string name = WithExtension(suggested.substr(nameAt), ".wav");
    std::string folder = suggested.substr(0, nameAt);
    while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    char fileName[kPathChars] = {};
    std::strncpy(fileName, name.c_str(), kPathChars - 1);
    const std::string title = LibraryText(kTitleString);

    OPENFILENAMEA info{};
    info.lStructSize = sizeof info;
    info.hwndOwner = owner;
    info.hInstance = AuvexModuleInstance();
    info.lpstrFilter = filter.c_str();
    info.nFilterIndex = 1;
    info.lpstrFile = fileName;
    info.nMaxFile = kPathChars;
    info.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    info.lpstrTitle = title.c_str();
    info.lpstrDefExt = "wav";
    info.lCustData = reinterpret_cast<LPARAM>(format);
    info.lpfnHook = reinterpret_cast<void*>(&SaveAsHookProc);
    info.lpTemplateName = MAKEINTRESOURCEA(kSaveTemplate);
    info.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE |
                 OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN | OFN_EXPLORER | OFN_ENABLESIZING;
    if (!GetSaveFileNameA(&info))
        return false;
    fileName[kPathChars - 1] = 0;
    output = zaLib::zaFile(fileName);
    return output.IsValid();
}

INT_PTR CALLBACK ProgressDlgProc(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        g_cancelFlag = reinterpret_cast<int32_t*>(lParam);
    else if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL && g_cancelFlag)
        *g_cancelFlag = 1;
    return 0;
}

// Shows the percentage (100 closes the window) and dispatches what waits
// for the thread; false once the user cancelled.
bool RenderProgress(int32_t percent, RenderState& state)
{
    if (!state.showProgress)
        return true;
    if (percent == 100) {
        if (state.progress) {
            SendDlgItemMessageA(state.progress, kProgressBar, PBM_SETPOS, 100, 0);
            UpdateWindow(state.progress);
            DestroyWindow(state.progress);
            state.progress = nullptr;
        }
        return state.cancel == 0;
    }
    if (!state.progress)
        state.progress = CreateDialogParamA(AuvexModuleInstance(), MAKEINTRESOURCEA(kProgressDialog),
                                            GetForegroundWindow(), ProgressDlgProc,
                                            reinterpret_cast<LPARAM>(&state.cancel));
    if (state.progress)
        SendDlgItemMessageA(state.progress, kProgressBar, PBM_SETPOS, WPARAM(percent), 0);
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return state.cancel == 0;
}

void CloseProgress(RenderState& state)
{
    if (state.progress) {
        DestroyWindow(state.progress);
        state.progress = nullptr;
    }
}

// A file that is there as a file (a folder does not count).
bool IsPresentFile(const char* path)
{
    if (!path || !*path)
        return false;
    zaLib::zaFile file(path);
    return file.IsValid() && file.IsFile() && !file.IsFolder();
}

// Whether the file starts with a MIDI header chunk.
bool StartsAsMidiFile(zaLib::zaFile& file)
{
    char id[4] = {};
    if (!file.OpenRead())
        return false;
    const bool read = file.Read(id, 4) == 4;
    file.Close();
    return read && std::memcmp(id, "MThd", 4) == 0;
}

int32_t Finish(RenderState& state, int32_t code, int level)
{
    CloseProgress(state);
    return TraceResult(level, code);
}

// The call and its arguments traced, then the two input files looked for:
// AUVEX_SUCCESS when both are there, else the (traced) code to answer.
int32_t TraceCallAndCheckInputs(const char* call, const char* midiFilePath, const char* outputName,
                                const char* output, const char* sndFontPath, int32_t sampleRate)
{
    TraceEntry(3, call);
    TraceArg(3, "midiFilePath", midiFilePath ? midiFilePath : "");
    TraceArg(3, outputName, output ? output : "");
    TraceArg(3, "sndFontPath", sndFontPath ? sndFontPath : "");
    TraceArg(3, "sampleRate", std::to_string(sampleRate));
    if (!IsPresentFile(midiFilePath))
        return TraceResult(1, AUVEX_CANNOT_OPEN_MIDIFILE);
    if (!IsPresentFile(sndFontPath))
        return TraceResult(1, AUVEX_CANNOT_OPEN_SNDFONT);
    return AUVEX_SUCCESS;
}

// The forms the audio files write as they are asked: WAVE and AIFF of 8 or
// 16 bits, WAVE of 32-bit floats too, MP3 from 16-bit samples.
bool WritableForm(int32_t format, int32_t channels, uint32_t flags)
{
    if (channels < 1 || channels > 2)
        return false;
    switch (format) {
    case kFormatWave: return flags == kSixteenBitLittleEndian || flags == kEightBit || flags == kFloatLittleEndian;
    case kFormatAiff: return flags == kSixteenBitLittleEndian || flags == kEightBit;
    case kFormatMp3: return flags == kSixteenBitLittleEndian;
    default: return false;
    }
}

// Steps after the output is chosen: the progress window, the synthesiser,
// the MIDI file, the merged events and the render into a file beside the
// target that is renamed over it when whole.
int32_t RenderToFile(zaLib::zaFile& midiFile, zaLib::zaFile& bankFile, RenderState& state, int32_t sampleRate,
                     int32_t channels, uint32_t sampleFlags, const AUVEX_OUTSIDE_INSTRUMENTS* given = nullptr)
{
    if (!RenderProgress(0, state))
        return Finish(state, AUVEX_CANCEL, 1);
    TraceLine(3, std::to_string(ClockNow()) + "\tCreating SoftSynth Object\n");
    zaLib::SoundOut device(nullptr);
    SoundFontSynth synth(&device);
    TraceLine(3, std::to_string(ClockNow()) + "\tInitializing SoftSynth Object\n");
    // No synthesiser is made for a rate of 0 or less: nothing could be timed.
    if (sampleRate <= 0 || !synth.Initialise(float(sampleRate), &bankFile))
        return Finish(state, AUVEX_CANNOT_INIT_SOFTSYNTH, 3);
    if (!RenderProgress(10, state))
        return Finish(state, AUVEX_CANCEL, 3);

    TraceLine(3, std::to_string(ClockNow()) + "\tParsing MIDI file\n");
    std::vector<std::unique_ptr<zaLib::ZevTrack>> tracks;
    // Times stay in the file's own ticks: rescaling them would round them
    // off the file's grid before they are turned into frames.
    int32_t resolution = 0;
    if (!zaLib::ReadMidiFileTracks(midiFile, tracks, kFilesOwnDivision, zaLib::MakeChunkId('M', 'T', 'h', 'd'),
                                   zaLib::MakeChunkId('M', 'T', 'r', 'k'), &resolution) ||
        (tracks.empty() && !StartsAsMidiFile(midiFile)))
        return Finish(state, AUVEX_CANNOT_READ_MIDIFILE, 3);
    if (!RenderProgress(15, state))
        return Finish(state, AUVEX_CANCEL, 3);

    zaLib::AssignTrackPorts(tracks);
    std::vector<const zaLib::ZevEvent*> merged;
    const bool mergedAll = zaLib::MergeTrackEvents(
        tracks, merged, [&](int32_t k, int32_t n) { return RenderProgress(15 + 5 * k / n, state); });
    if (!mergedAll || !RenderProgress(20, state))
        return Finish(state, AUVEX_CANCEL, 3);

    TraceLine(3, std::to_string(ClockNow()) + "\tCreating Output file\n");
    const std::string target = state.output.GetPath().GetText();
    const std::string partPath = target + kPartSuffix;
    zaLib::zaFile part(partPath.c_str());
    zaLib::AudioFile audio(part);
    if (!audio.Create(state.format, channels, float(sampleRate), sampleFlags))
        return Finish(state, AUVEX_CANNOT_CREATE_OUTPUTFILE, 3);
    zaLib::OutsideInstruments outside;
    if (given) {
        outside.channels[0] = given->channels[0];
        outside.channels[1] = given->channels[1];
        if (given->message)
            outside.message = [given](int32_t status, int32_t channel, int32_t data1, int32_t data2) {
                given->message(given->context, status, channel, data1, data2);
            };
        if (given->render)
            outside.render = [given](float* left, float* right, int32_t frames) {
                given->render(given->context, left, right, frames);
            };
    }
    const zaLib::MidiRenderResult rendered = zaLib::RenderMergedEvents(
        synth, tracks, merged, audio, sampleRate, resolution, [&](int32_t percent) { return RenderProgress(percent, state); },
        nullptr, given ? &outside : nullptr);
    const bool closed = audio.Close();
    if (rendered != zaLib::MidiRenderResult::kDone || !closed) {
        zaLib::zaFile(partPath.c_str()).Delete();
        if (rendered == zaLib::MidiRenderResult::kCancelled)
            return Finish(state, AUVEX_CANCEL, 3);
        return Finish(state, AUVEX_CANNOT_CREATE_OUTPUTFILE, 3);
    }
    if (!MoveFileExA(partPath.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        zaLib::zaFile(partPath.c_str()).Delete();
        return Finish(state, AUVEX_CANNOT_CREATE_OUTPUTFILE, 3);
    }
    RenderProgress(100, state);
    return TraceResult(3, AUVEX_SUCCESS);
}

}  // namespace

AUVEX_API int32_t AUVEX_SaveAsWave(const char* midiFilePath, const char* defaultFile, const char* sndFontPath,
                                   int32_t sampleRate)
{
    HWND owner = GetForegroundWindow();
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    const int32_t missing =
        TraceCallAndCheckInputs("AUVEX_SaveAsWave", midiFilePath, "defaultFile", defaultFile, sndFontPath, sampleRate);
    if (missing != AUVEX_SUCCESS)
        return missing;
    zaLib::zaFile midiFile(midiFilePath);
    zaLib::zaFile bankFile(sndFontPath);

    RenderState state;
    TraceLine(3, std::to_string(ClockNow()) + "\tCalling AUVEX_SaveAsDialog\n");
    if (!SaveAsFileDialog(state.output, &state.format, defaultFile, owner))
        return TraceResult(1, AUVEX_CANCEL);
    return RenderToFile(midiFile, bankFile, state, sampleRate, 2, kSixteenBitLittleEndian);
}

AUVEX_API int32_t AUVEX_RenderMidiFile(const char* midiFilePath, const char* outputPath, const char* sndFontPath,
                                       int32_t sampleRate, int32_t format, int32_t channels, uint32_t sampleFlags,
                                       int32_t showProgress)
{
    return AUVEX_RenderMidiFileThrough(midiFilePath, outputPath, sndFontPath, sampleRate, format, channels,
                                       sampleFlags, showProgress, nullptr);
}

AUVEX_API int32_t AUVEX_RenderMidiFileThrough(const char* midiFilePath, const char* outputPath,
                                              const char* sndFontPath, int32_t sampleRate, int32_t format,
                                              int32_t channels, uint32_t sampleFlags, int32_t showProgress,
                                              const AUVEX_OUTSIDE_INSTRUMENTS* outside)
{
    const int32_t missing = TraceCallAndCheckInputs("AUVEX_RenderMidiFile", midiFilePath, "outputPath", outputPath,
                                                    sndFontPath, sampleRate);
    if (missing != AUVEX_SUCCESS)
        return missing;
    if (!outputPath || !*outputPath || !WritableForm(format, channels, sampleFlags))
        return TraceResult(1, AUVEX_CANNOT_CREATE_OUTPUTFILE);
    if (showProgress) {
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
    }
    zaLib::zaFile midiFile(midiFilePath);
    zaLib::zaFile bankFile(sndFontPath);
    RenderState state;
    state.output = zaLib::zaFile(outputPath);
    state.format = format;
    state.showProgress = showProgress != 0;
    if (!state.output.IsValid())
        return TraceResult(1, AUVEX_CANNOT_CREATE_OUTPUTFILE);
    return RenderToFile(midiFile, bankFile, state, sampleRate, channels, sampleFlags, outside);
}
