// Audio export: a standard MIDI file, or the current score's performance (the
// same MIDI performance File > Export MIDI File writes), rendered offline on
// the SoundFont synthesiser of the audio library (the channels of loaded
// virtual-instrument slots through their plug-ins) into a WAVE, AIFF or MP3
// file, the kind chosen by the output's extension. The library renders into
// a file beside the output and renames it over the output only when whole.
// UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr uint32_t kExportAudioFileCommand = ID_FILE_EXPORT_AUDIO_FILE;
constexpr int32_t kAudioExportDialog = IDD_AUDIO_EXPORT;
// Items of the export's dialog.
constexpr int kAudioExportRateItem = 10;
constexpr int kAudioExportSampleItem = 11;
constexpr int kAudioExportChannelsItem = 12;

// Results besides the audio library's (-2 to -8).
constexpr int32_t kAudioExportWritten = 1;
constexpr int32_t kAudioExportCancelled = 0;
constexpr int32_t kAudioExportUnknownKind = -30;
constexpr int32_t kAudioExportNoLibrary = -31;
constexpr int32_t kAudioExportNoScore = -32;
constexpr int32_t kAudioExportNoPerformance = -33;
// The folder the audio file is to go into does not exist.
constexpr int32_t kAudioExportNoFolder = -34;
// The MIDI file, or the score's performance, strikes no note: its audio
// would be silence alone, so none is written.
constexpr int32_t kAudioExportMidiFileNoNotes = -35;
constexpr int32_t kAudioExportScoreNoNotes = -36;
// The output names a folder, not a file.
constexpr int32_t kAudioExportOutputIsFolder = -37;

struct AudioExportSettings {
    int32_t rate = 44100;
    // 8, 16, or 32 for floats (WAVE only).
    int32_t bits = 16;
    int32_t channels = 2;
};

// The rates the export offers, in the dialog's order.
constexpr int32_t kAudioExportRates[] = {22050, 32000, 44100, 48000, 88200, 96000};

// The audio file kind of the path's extension (".wav", ".aif"/".aiff",
// ".mp3", any case): 1 WAVE, 2 AIFF, 3 MP3; -1 for any other.
int32_t AudioKindOfPath(const std::string& path);
// Whether the file starts as a standard MIDI file.
bool IsMidiFilePath(const std::string& path);

// Renders the MIDI file into the output. With `showProgress` the library's
// progress window and its Cancel are shown. A file that strikes no note is
// refused before anything is loaded or written.
int32_t ExportAudioFromMidiFile(const std::string& midiPath, const std::string& outputPath,
                                const AudioExportSettings& settings, bool showProgress);
// Renders the current score's performance into the output (the MIDI file in
// between is written in the temporary folder and removed afterwards). A
// performance that strikes no note is refused, no file left. Only the
// caller tells of a failure: the answer's sentence names no file.
int32_t ExportAudioFromCurrentScore(const std::string& outputPath, const AudioExportSettings& settings,
                                    bool showProgress);
// A sentence for a result other than 1 and 0.
std::string AudioExportProblem(int32_t result);

// The File menu's command: the Save dialog (the score's title with ".wav"
// to start with; WAVE, AIFF or MP3), the export's dialog (rate, sample size,
// channels; 44100 Hz, 16 bits, stereo at first), then the render with its
// progress window. A failure is told in a message box. The result as above,
// 0 also when a dialog was cancelled.
int32_t RunExportAudioFileCommand(HWND owner);
