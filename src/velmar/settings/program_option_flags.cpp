/*
 * Keeps one byte per program option in a fixed table and hands the bytes out by index. Reads and
 * writes share one range check, and a reset rebuilds the table with the same function that fills
 * it at start, so both give equal defaults.
 */
#include "velmar/settings/program_option_flags.h"

#include <array>
#include <cstddef>

namespace {

std::array<uint8_t, kProgramOptionCount> MakeDefaults()
{
    // The empty braces zero the whole array first, so an option absent from the list below starts
    // as 0.
    std::array<uint8_t, kProgramOptionCount> bytes{};
    for (int32_t index : {kOptionReflowSystemsOverPages, kOptionRefillSystems, kOptionKeepMeasureLocks,
                          kOptionAutoUpdateLayout, kOptionResizeAlsoPageFormat, kOptionMidiExportMarkers,
                          kOptionMidiExportConfirm, kOptionMidiExportFormat})
        bytes[size_t(index)] = 1;
    return bytes;
}

std::array<uint8_t, kProgramOptionCount> programOptions = MakeDefaults();

bool InArray(int32_t index)
{
    return index >= 0 && index < kProgramOptionCount;
}

}  // namespace

bool showDefaultGroupNames = false;

uint8_t GetProgramOption(int32_t index)
{
    return InArray(index) ? programOptions[size_t(index)] : uint8_t(0);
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
}
