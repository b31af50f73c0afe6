#include "stv/midifile/audio_file_export.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "auvex/auvex_api.h"
#include "stv/dialogs/soft_synth_path.h"
#include "stv/vihost/vst_channel_render.h"
#include "stv/vihost/vst_host.h"
#include "velmar/plugins/library_load_text.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_table.h"
#include "velmar/midifile/midi_export.h"
#include "velmar/midifile/midi_file_bounds.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/util/velmarfile.h"
#include "win32/commdlg.h"
#include "win32/path_map.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace {

constexpr const char* kAudioLibraryFile = "Auvex.dll";
constexpr const char* kPerformanceSuffix = ".performance.mid";
constexpr uint32_t kSixteenBits = 4098;
constexpr uint32_t kEightBits = 4097;
constexpr uint32_t kFloatSamples = 4612;
constexpr int32_t kKindWave = 1;
constexpr int32_t kKindAiff = 2;
constexpr int32_t kKindMp3 = 3;

// The sample sizes of the dialog, in its order.
constexpr int32_t kSampleBits[] = {16, 8, 32};
const char* const kSampleNames[] = {"16-bit integer", "8-bit integer", "32-bit float (WAV only)"};
const char* const kChannelNames[] = {"Stereo", "Mono"};

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The extension after the name's last dot, the dot included.
std::string ExtensionOf(const std::string& path)
{
    const size_t name = path.find_last_of("\\/");
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (name != std::string::npos && dot < name))
        return {};
    return Lower(path.substr(dot));
}

uint32_t SampleFlags(int32_t bits)
{
    return bits == 8 ? kEightBits : bits == 32 ? kFloatSamples : kSixteenBits;
}

constexpr const char* kRenderEntryName = "AUVEX_RenderMidiFileThrough";

// Why the audio library is not there to render, once it was looked for.
std::string& AudioLibraryProblem()
{
    static std::string problem;
    return problem;
}

AUVEX_RenderMidiFileThroughProc RenderFunction()
{
    static HMODULE module = nullptr;
    static AUVEX_RenderMidiFileThroughProc render = nullptr;
    if (!module) {
        module = LoadLibraryA(kAudioLibraryFile);
        if (module) {
            render = reinterpret_cast<AUVEX_RenderMidiFileThroughProc>(
                reinterpret_cast<void (*)()>(GetProcAddress(module, kRenderEntryName)));
            if (!render)
                AudioLibraryProblem() = std::string("it lacks ") + kRenderEntryName;
        } else {
            AudioLibraryProblem() = DescribeLastLibraryLoadFailure();
        }
    }
    return render;
}

// The path of the dialog's file-name box: the score's title with ".wav".
std::string SuggestedName()
{
    EDOCREC row;
    std::string name = "Untitled";
    if (CurrentDocumentNumber > 0 && GetDocumentRecord(row, CurrentDocumentNumber) && row.inUse && row.title[0])
        name = row.title;
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name + ".wav";
}

struct DialogState {
    AudioExportSettings settings;
    int32_t kind = kKindWave;
};

int IndexOf(const int32_t* values, size_t count, int32_t value, int fallback)
{
    for (size_t i = 0; i < count; ++i)
        if (values[i] == value)
            return int(i);
    return fallback;
}

INT_PTR AudioExportDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* state = static_cast<DialogState*>(userData);
    if (message == WM_INITDIALOG) {
        for (const int32_t rate : kAudioExportRates) {
            char text[32];
            std::snprintf(text, sizeof text, "%d Hz", int(rate));
            SendDlgItemMessageA(dialog, kAudioExportRateItem, CB_ADDSTRING, 0, LPARAM(text));
        }
        for (const char* name : kSampleNames)
            SendDlgItemMessageA(dialog, kAudioExportSampleItem, CB_ADDSTRING, 0, LPARAM(name));
        for (const char* name : kChannelNames)
            SendDlgItemMessageA(dialog, kAudioExportChannelsItem, CB_ADDSTRING, 0, LPARAM(name));
        const AudioExportSettings& s = state->settings;
        SendDlgItemMessageA(dialog, kAudioExportRateItem, CB_SETCURSEL,
                            WPARAM(IndexOf(kAudioExportRates, std::size(kAudioExportRates), s.rate, 2)), 0);
        SendDlgItemMessageA(dialog, kAudioExportSampleItem, CB_SETCURSEL,
                            WPARAM(IndexOf(kSampleBits, std::size(kSampleBits), s.bits, 0)), 0);
        SendDlgItemMessageA(dialog, kAudioExportChannelsItem, CB_SETCURSEL, WPARAM(s.channels == 1 ? 1 : 0), 0);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: {
        const auto pick = [&](int item, size_t count) {
            const LRESULT at = SendDlgItemMessageA(dialog, item, CB_GETCURSEL, 0, 0);
            return at >= 0 && size_t(at) < count ? size_t(at) : size_t(0);
        };
        AudioExportSettings& s = state->settings;
        s.rate = kAudioExportRates[pick(kAudioExportRateItem, std::size(kAudioExportRates))];
        s.bits = kSampleBits[pick(kAudioExportSampleItem, std::size(kSampleBits))];
        s.channels = pick(kAudioExportChannelsItem, 2) == 1 ? 1 : 2;
        // Floats only go into WAVE files; AIFF and MP3 take 16 bits then.
        if (s.bits == 32 && state->kind != kKindWave)
            s.bits = 16;
        if (state->kind == kKindMp3)
            s.bits = 16;
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

int32_t AudioKindOfPath(const std::string& path)
{
    const std::string extension = ExtensionOf(path);
    if (extension == ".wav")
        return kKindWave;
    if (extension == ".aif" || extension == ".aiff")
        return kKindAiff;
    if (extension == ".mp3")
        return kKindMp3;
    return -1;
}

bool IsMidiFilePath(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char id[4] = {};
    return in.read(id, 4) && std::memcmp(id, "MThd", 4) == 0;
}

namespace {

// Whether the folder the output names is missing: the renderer would only
// say that it could not make its file.
bool OutputFolderMissing(const std::string& outputPath)
{
    const std::filesystem::path folder = std::filesystem::path(outputPath).parent_path();
    std::error_code ignored;
    return !folder.empty() && !std::filesystem::is_directory(folder, ignored);
}

// Whether the output names a folder: the renderer would only say that it
// could not make its file.
bool OutputIsFolder(const std::string& outputPath)
{
    std::error_code ignored;
    return std::filesystem::is_directory(outputPath, ignored);
}

// Whether the MIDI file is known to strike no note (no note-on of some
// velocity on any track): its audio would be silence and the tail after
// it. A file that cannot be weighed whole is left to the renderer to judge.
bool StrikesNoNote(const std::string& midiPath)
{
    VELMARFILE file(midiPath.c_str());
    if (file.Open(kFileOpenRead) != 0)
        return false;
    MidiFileBounds bounds;
    CheckMidiFileBounds(file, &bounds);
    file.Close();
    return bounds.notesCounted && bounds.notes == 0;
}

}  // namespace

int32_t ExportAudioFromMidiFile(const std::string& midiPath, const std::string& outputPath,
                                const AudioExportSettings& settings, bool showProgress)
{
    const int32_t kind = AudioKindOfPath(outputPath);
    if (kind < 0)
        return kAudioExportUnknownKind;
    if (OutputFolderMissing(outputPath))
        return kAudioExportNoFolder;
    if (OutputIsFolder(outputPath))
        return kAudioExportOutputIsFolder;
    if (StrikesNoNote(midiPath))
        return kAudioExportMidiFileNoNotes;
    AUVEX_RenderMidiFileThroughProc render = RenderFunction();
    if (!render)
        return kAudioExportNoLibrary;
    zaLib::CharString bank;
    CopySoundFontPath(bank);
    const uint32_t flags = kind == kKindMp3 ? kSixteenBits : SampleFlags(settings.bits);
    // The channels of the instrument slots sound through their plug-ins.
    std::unique_ptr<VstChannelRender> instruments;
    if (PrepareVstExport())
        instruments = std::make_unique<VstChannelRender>(*GetVstEngine(), settings.rate, VstChannelRender::Mode::kOffline);
    return render(midiPath.c_str(), outputPath.c_str(), bank.GetText(), settings.rate, kind, settings.channels,
                  flags, showProgress ? 1 : 0, instruments ? &instruments->Outside() : nullptr);
}

int32_t ExportAudioFromCurrentScore(const std::string& outputPath, const AudioExportSettings& settings,
                                    bool showProgress)
{
    if (AudioKindOfPath(outputPath) < 0)
        return kAudioExportUnknownKind;
    if (CurrentDocumentNumber <= 0)
        return kAudioExportNoScore;
    if (OutputFolderMissing(outputPath))
        return kAudioExportNoFolder;
    if (OutputIsFolder(outputPath))
        return kAudioExportOutputIsFolder;
    // The performance goes through a MIDI file of its own, written by the
    // MIDI export itself, so that both exports play alike. It is made in the
    // temporary folder: beside the output it would fail for the output's
    // folder (telling of a file the user never named) or replace a file of
    // the user's that happens to bear its name.
    VELMARFILE temporary;
    if (temporary.MakeTempName() != 0)
        return kAudioExportNoPerformance;
    const std::string performance = std::string(temporary.GetPath()) + kPerformanceSuffix;
    // The MIDI export tells of no failure of its own: its file is not the
    // one the user named, and the caller says why the audio file was not
    // written, once.
    const int32_t written = ExportMidiFile(performance.c_str(), kMidiExportWithSetup, nullptr, 0, 0, false);
    if (written != 0) {
        DeleteFileA(performance.c_str());
        if (written == kMidiExportCancelled)
            return AUVEX_CANCEL;
        return written == kMidiExportNoNotes ? kAudioExportScoreNoNotes : kAudioExportNoPerformance;
    }
    const int32_t result = ExportAudioFromMidiFile(performance, outputPath, settings, showProgress);
    DeleteFileA(performance.c_str());
    return result;
}

std::string AudioExportProblem(int32_t result)
{
    switch (result) {
    case AUVEX_CANNOT_OPEN_MIDIFILE: return "the MIDI file could not be opened";
    case AUVEX_CANNOT_OPEN_SNDFONT: return "the SoundFont bank could not be found (see MIDI > SoundFont)";
    case AUVEX_CANNOT_CREATE_OUTPUTFILE: return "the audio file could not be written";
    case AUVEX_CANNOT_INIT_SOFTSYNTH: return "the synthesiser could not be started on the SoundFont bank";
    case AUVEX_CANNOT_READ_MIDIFILE: return "the MIDI file could not be read";
    case kAudioExportUnknownKind: return "the file name should end in .wav, .aif, .aiff or .mp3";
    case kAudioExportNoLibrary:
        if (AudioLibraryProblem().empty())
            return "the audio library could not be loaded";
        return "the audio library could not be loaded: " + AudioLibraryProblem();
    case kAudioExportNoScore: return "there is no score to export";
    case kAudioExportNoPerformance: return "the score's performance could not be made";
    case kAudioExportNoFolder: return "a folder of the path does not exist";
    case kAudioExportMidiFileNoNotes: return "the MIDI file has no note that plays";
    case kAudioExportScoreNoNotes: return "the score has no note that plays";
    case kAudioExportOutputIsFolder: return "a folder of that name is in the way";
    default: return "the export failed (" + std::to_string(result) + ")";
    }
}

int32_t RunExportAudioFileCommand(HWND owner)
{
    if (CurrentDocumentNumber <= 0)
        return kAudioExportNoScore;
    char path[kVelmarPathSize] = {};
    std::snprintf(path, sizeof path, "%s", SuggestedName().c_str());
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFile = path;
    dialog.nMaxFile = sizeof path;
    dialog.lpstrFilter = "WAV audio (*.wav)\0*.wav\0AIFF audio (*.aif)\0*.aif;*.aiff\0MP3 audio (*.mp3)\0*.mp3\0";
    dialog.lpstrDefExt = "wav";
    dialog.lpstrTitle = "Export Audio File";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetSaveFileNameA(&dialog))
        return AUVEX_CANCEL;
    std::string output = path;
    // A name without a known extension takes the chosen type's.
    if (AudioKindOfPath(output) < 0) {
        static const char* const kExtensions[] = {".wav", ".aif", ".mp3"};
        const DWORD type = dialog.nFilterIndex >= 1 && dialog.nFilterIndex <= 3 ? dialog.nFilterIndex : 1;
        output += kExtensions[type - 1];
    }
    DialogState state;
    state.kind = AudioKindOfPath(output);
    if (!RunDialogBoxBool(kAudioExportDialog, AudioExportDialogProc, owner, &state, nullptr))
        return AUVEX_CANCEL;
    const int32_t result = ExportAudioFromCurrentScore(output, state.settings, true);
    if (result != AUVEX_SUCCESS && result != AUVEX_CANCEL) {
        // The file as the user knows it, not in the program's own form of
        // the dialog's answer ("C:\tmp\a.wav").
        const std::string text = "The audio file " + StvPosixPathFromAnsi(output.c_str()) + " was not written: " +
                                 AudioExportProblem(result) + ".";
        MessageBoxA(owner, text.c_str(), "Export Audio File", MB_OK | MB_ICONEXCLAMATION);
    }
    return result;
}
