#include "velmar/util/program_option_flags.h"

#include <array>
#include <cstddef>

namespace {

std::array<int32_t, kProgramOptionCount> MakeDefaults()
{
    std::array<int32_t, kProgramOptionCount> bytes{};
    for (int32_t index : {kOptionReflowSystemsOverPages, kOptionRefillSystems, kOptionKeepMeasureLocks,
                          kOptionAutoUpdateLayout, kOptionResizeAlsoPageFormat, kOptionMidiExportMarkers,
                          kOptionMidiExportConfirm, kOptionMidiExportFormat, kOptionPitchedExitMode,
                          kOptionPercussionEntryMode, kOptionShowPitchNames, kOptionShowPaperSizeWarning})
        bytes[size_t(index)] = 1;
    // The MIDI data filter: notes, all controllers, program changes and the
    // pitch wheel pass.
    const int32_t filter[8] = {1, 1, 0, 1, 1, 0, 1, 0};
    for (size_t i = 0; i < 8; ++i)
        bytes[13 + i] = filter[i];
    // The stored MIDI message (a middle C note-on) and its two switches,
    // and the click choice.
    bytes[171] = 1;
    bytes[172] = 1;
    bytes[173] = 0x90;
    bytes[174] = 60;
    bytes[175] = 64;
    bytes[176] = 1;
    // Real-time transcription keeps no continuous data and has no
    // controller chosen.
    for (int32_t k = 0; k < 4; ++k)
        bytes[size_t(kOptionCaptureControllers + k)] = 255;
    bytes[86] = 2;      // MIDI import: a value that never reads as 0
    bytes[193] = 1;     // a backup of the file a save replaces
    bytes[194] = 600;   // auto-save interval in seconds
    bytes[423] = 1;     // the save page's further switch
    bytes[437] = 100;   // the three defined zooms of the score views
    bytes[438] = 200;
    bytes[439] = 75;
    return bytes;
}

std::array<int32_t, kProgramOptionCount> programOptions = MakeDefaults();

bool InArray(int32_t index)
{
    return index >= 0 && index < kProgramOptionCount;
}

}  // namespace

bool showDefaultGroupNames = false;
bool redrawActiveWindowOnly = false;

uint8_t GetProgramOption(int32_t index)
{
    return InArray(index) ? uint8_t(programOptions[size_t(index)]) : uint8_t(0);
}

int32_t GetProgramOptionValue(int32_t index)
{
    return InArray(index) ? programOptions[size_t(index)] : 0;
}

void SetProgramOptionValue(int32_t index, int32_t value)
{
    if (InArray(index))
        programOptions[size_t(index)] = value;
}

void SetProgramOption(int32_t index, uint8_t value)
{
    if (InArray(index))
        programOptions[size_t(index)] = value;
}

void ResetProgramOptions()
{
    programOptions = MakeDefaults();
    showDefaultGroupNames = false;
    redrawActiveWindowOnly = false;
}
