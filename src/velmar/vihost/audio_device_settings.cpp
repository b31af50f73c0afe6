/*
 * Moves audio device choices between caller records, one program-wide record and the driver's INI
 * file. Reading and writing both ask for the INI path first and treat an empty one as no driver.
 * Copies go through CopyFrom, which applies the length limits of the fields.
 */
#include "velmar/vihost/audio_device_settings.h"

#include <cstring>

#include "velmar/playback/host_playback_events.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/util/bounded_copy.h"
#include "win32/winbase.h"

namespace {

constexpr int32_t kIniPathSize = 260;

// The driver's INI file; empty while no driver is loaded.
void AudioSettingsIniPath(char (&path)[kIniPathSize])
{
    // Emptied beforehand, so a call that writes nothing leaves the path empty, which the callers
    // test for.
    path[0] = 0;
    StvMidiBinding::StvGetMIDIIniFilePath(path, kIniPathSize);
    path[kIniPathSize - 1] = 0;
}

void CopyAudioDeviceName(char* destination, const char* source)
{
    // The terminator counts: 255 characters fit the 256-byte field, 256 do not. The source must be
    // terminated.
    if (std::strlen(source) + 1 <= size_t(kAudioDeviceNameSize))
        std::memcpy(destination, source, std::strlen(source) + 1);
    else
        ReportStringOverflow();
}

// The program's settings operations reach no host: the accessor they use answers none.
VirtualInstrumentHost* SettingsHost()
{
    return nullptr;
}

}  // namespace

AudioDeviceSettings::AudioDeviceSettings()
{
    Clear();
}

AudioDeviceSettings& AudioDeviceSettings::Clear()
{
    std::memset(inputDevice, 0, sizeof inputDevice);
    std::memset(outputDevice, 0, sizeof outputDevice);
    std::memset(asioDriver, 0, sizeof asioDriver);
    useAsio = 0;
    return *this;
}

AudioDeviceSettings& AudioDeviceSettings::CopyFrom(const AudioDeviceSettings& source)
{
    // A record copied onto itself would hand memcpy overlapping memory, which is undefined.
    // CopyFromProgram meets this case when called on the program-wide record.
    if (&source == this)
        return *this;
    CopyAudioDeviceName(inputDevice, source.inputDevice);
    CopyAudioDeviceName(outputDevice, source.outputDevice);
    useAsio = source.useAsio;
    // A copy bounded by the field: at most 255 characters and the terminator.
    const size_t driverLength = strnlen(source.asioDriver, sizeof asioDriver - 1);
    std::memmove(asioDriver, source.asioDriver, driverLength);
    asioDriver[driverLength] = 0;
    return *this;
}

bool AudioDeviceSettings::InputSettingsDiffer(const AudioDeviceSettings& other) const
{
    // The driver name is compared even when both sides have ASIO off, so a change of driver alone
    // counts as a difference.
    return std::strcmp(inputDevice, other.inputDevice) != 0 || useAsio != other.useAsio ||
           std::strcmp(asioDriver, other.asioDriver) != 0;
}

bool AudioDeviceSettings::OutputSettingsDiffer(const AudioDeviceSettings& other) const
{
    return std::strcmp(outputDevice, other.outputDevice) != 0 || useAsio != other.useAsio ||
           std::strcmp(asioDriver, other.asioDriver) != 0;
}

void AudioDeviceSettings::ReadFromIni()
{
    char path[kIniPathSize];
    AudioSettingsIniPath(path);
    if (!path[0]) {
        Clear();
        return;
    }
    // Any nonzero number is stored as 1, and a missing key gives 0. The difference tests compare
    // this byte directly, so 1 and 2 would otherwise count as different.
    useAsio = GetPrivateProfileIntA(kAudioSettingsSection, "UseASIO", 0, path) != 0 ? 1 : 0;
    // The profile call cuts a longer value to 255 characters and terminates it, so the three texts
    // always fit their fields.
    GetPrivateProfileStringA(kAudioSettingsSection, "AudioDriverString", "", asioDriver, sizeof asioDriver, path);
    GetPrivateProfileStringA(kAudioSettingsSection, "InputChannelString", "", inputDevice, sizeof inputDevice, path);
    GetPrivateProfileStringA(kAudioSettingsSection, "OutputChannelString", "", outputDevice, sizeof outputDevice,
                             path);
}

void AudioDeviceSettings::WriteToIni() const
{
    char path[kIniPathSize];
    AudioSettingsIniPath(path);
    if (!path[0])
        return;
    WritePrivateProfileInt(kAudioSettingsSection, "UseASIO", useAsio, path);
    WritePrivateProfileStringA(kAudioSettingsSection, "AudioDriverString", asioDriver, path);
    WritePrivateProfileStringA(kAudioSettingsSection, "InputChannelString", inputDevice, path);
    WritePrivateProfileStringA(kAudioSettingsSection, "OutputChannelString", outputDevice, path);
}

AudioDeviceSettings& AudioDeviceSettings::CopyFromProgram()
{
    return CopyFrom(*ProgramAudioSettings());
}

AudioDeviceSettings* ProgramAudioSettings()
{
    // Constructed on the first call, so the record is already cleared for any caller, even one
    // running during static initialization.
    static AudioDeviceSettings settings;
    return &settings;
}

void ResetProgramAudioSettings()
{
    const AudioDeviceSettings empty;
    ProgramAudioSettings()->CopyFrom(empty);
}

void ProbeAudioSettingsIni()
{
    AudioDeviceSettings probe;
    probe.ReadFromIni();
}

void PassAudioSettingsToHostFirst()
{
    if (VirtualInstrumentHost* host = SettingsHost())
        host->ReservedCall6(ProgramAudioSettings());
}

void PassAudioSettingsToHostSecond()
{
    if (VirtualInstrumentHost* host = SettingsHost())
        host->ReservedCall7(ProgramAudioSettings());
}
