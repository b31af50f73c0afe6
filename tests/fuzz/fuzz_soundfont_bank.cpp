// The SoundFont bank reader on any bytes, and what the synthesiser does with
// a bank it read. Byte 0 bit 0 names the file ".sfx" (read as form "sfxb"),
// else ".sf2"; the rest is the file. Every preset (the first eight) collects
// its zones for low, middle and high keys at two velocities; each zone
// starts a voice that renders a few chunks while controllers, the pitch
// wheel and pressure move, is released and renders on, and
// the bank's, presets' and keys' names are asked for.
#include <cstddef>
#include <cstdint>
#include <string>

#include "auvex/sound_font_bank.h"
#include "auvex/synth_buses.h"
#include "auvex/zone_voice.h"
#include "zalib/za_file.h"

namespace {

constexpr float kRate = 44100.0f;
constexpr int32_t kChunk = 64;
constexpr int32_t kChunks = 4;
constexpr size_t kMaxPresets = 8;
constexpr int32_t kMovedControllers[] = {1, 2, 7, 10, 11, 91, 93, 21};
constexpr int32_t kMovedCount = int32_t(sizeof kMovedControllers / sizeof kMovedControllers[0]);

void Play(const ZoneParams& zone, SynthBuses& buses)
{
    ZoneVoice voice;
    voice.Prepare(kRate);
    voice.Start(zone);
    for (int32_t c = 0; c < kChunks * 2; ++c) {
        if (c == kChunks)
            voice.Release();
        // The bank's modulators read the controllers again as they move.
        voice.SetController(kMovedControllers[c % kMovedCount], (c & 1) ? 127 : 0);
        voice.SetBend((c & 1) ? 8191 : -8192);
        voice.SetPressure(c * 16);
        buses.Clear(kChunk);
        voice.Update(float(kChunk) / kRate);
        if (!voice.IsActive())
            break;
        voice.Render(buses, kChunk);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    zaLib::zaMemFile file((data[0] & 1) ? "fuzz_bank.sfx" : "fuzz_bank.sf2");
    if (!file.Create())
        return 0;
    file.Write(data + 1, int32_t(size - 1));
    SoundFontBank bank;
    const bool read = bank.Read(file);
    file.Close();
    file.Delete();
    if (!read)
        return 0;
    std::string text;
    bank.GetBankName(text);
    SynthBuses buses;
    buses.Resize(kChunk);
    const size_t presets = std::min(bank.GetPresets().size(), kMaxPresets);
    for (size_t p = 0; p < presets; ++p) {
        const SfPresetHeader& header = bank.GetPresets()[p];
        bank.GetPresetName(header.bank, header.preset, text);
        for (const int32_t key : {0, 60, 127}) {
            bank.GetKeyDescription(header.bank, header.preset, key, text);
            for (const int32_t velocity : {1, 127}) {
                ZoneList zones;
                const int32_t count = bank.CollectZones(&bank, int32_t(p), key, velocity, zones);
                if (count < 0 || count > ZoneList::kMaxZones)
                    __builtin_trap();
                for (int32_t z = 0; z < count; ++z)
                    Play(zones.zones[z], buses);
            }
        }
    }
    return 0;
}
