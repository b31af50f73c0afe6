// AudioDeviceSettings: the audio devices the instrument host plays and
// records through (input, output, whether an ASIO driver is used and which),
// read from and written to the section "STAVIOAUDIO" of the MIDI driver's
// INI file. One program-wide record exists beside the records callers make.
#pragma once

#include <cstdint>

constexpr int32_t kAudioDeviceNameSize = 256;
constexpr const char* kAudioSettingsSection = "STAVIOAUDIO";

struct AudioDeviceSettings {
    char inputDevice[kAudioDeviceNameSize];
    char outputDevice[kAudioDeviceNameSize];
    uint8_t useAsio;
    char asioDriver[kAudioDeviceNameSize];

    // The empty record.
    AudioDeviceSettings();
    AudioDeviceSettings& Clear();
    // A device name that does not fit is reported as a string overflow and
    // keeps this record's text; the other fields are copied all the same.
    AudioDeviceSettings& CopyFrom(const AudioDeviceSettings& source);
    // Byte for byte, so case counts. The other side's device name is not compared.
    bool InputSettingsDiffer(const AudioDeviceSettings& other) const;
    bool OutputSettingsDiffer(const AudioDeviceSettings& other) const;
    // Without the driver's INI path (no driver loaded) reading empties the
    // record and writing writes nothing.
    void ReadFromIni();
    void WriteToIni() const;
    AudioDeviceSettings& CopyFromProgram();
};
static_assert(sizeof(AudioDeviceSettings) == 3 * kAudioDeviceNameSize + 1);

AudioDeviceSettings* ProgramAudioSettings();
void ResetProgramAudioSettings();
// Reads the section into a record that is thrown away.
void ProbeAudioSettingsIni();
// Hand the program-wide record to the host's settings operations; the
// accessor they ask answers no host, so nothing is called.
void PassAudioSettingsToHostFirst();
void PassAudioSettingsToHostSecond();
