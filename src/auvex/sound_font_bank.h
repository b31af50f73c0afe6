// SoundFontBank: one SoundFont 2 bank file (RIFF form "sfbk", or "sfxb" for a
// ".sfx" file) read into memory for one bank slot of the synthesiser: its
// nine record lists, its INFO texts and its samples as floats. It finds a
// preset by bank and program number, collects the (up to four) zones a
// preset plays for a key and velocity, and names banks, presets and keys.
//
// Indices read from the file are checked where they are used: one outside
// its list is an empty range, so a damaged bank plays nothing rather than
// reading past its lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "auvex/zone_params.h"

namespace zaLib {
class zaFile;
class ChunkFile;
struct ChunkInfo;
}  // namespace zaLib

// Records as stored (little-endian fields; names are 20 bytes of text).
struct SfPresetHeader {
    char name[20] = {};
    uint16_t preset = 0;
    uint16_t bank = 0;
    uint16_t bagIndex = 0;
    uint32_t library = 0;
    uint32_t genre = 0;
    uint32_t morphology = 0;
};

struct SfBag {
    uint16_t generatorIndex = 0;
    uint16_t modulatorIndex = 0;
};

struct SfGenerator {
    uint16_t oper = 0;  // above 60 stored as kGenUnused
    int16_t amount = 0;  // ranges: low byte lowest, high byte highest
};

struct SfInstrument {
    char name[20] = {};
    uint16_t bagIndex = 0;
};

struct SfSampleHeader {
    char name[20] = {};
    int32_t start = 0;
    int32_t end = 0;
    int32_t loopStart = 0;
    int32_t loopEnd = 0;
    float sampleRate = 0.0f;
    uint8_t ownPitch = 0;  // the MIDI key recorded
    int8_t pitchCorrection = 0;  // cents
    uint16_t sampleLink = 0;
    uint16_t sampleType = 0;  // bit 15: ROM sample
};

constexpr uint16_t kSfRomSample = 0x8000;

struct SoundFontInfo {
    uint16_t versionMajor = 0;
    uint16_t versionMinor = 0;
    std::string soundEngine;  // isng
    std::string romName;      // irom
    uint16_t romVersionMajor = 0;
    uint16_t romVersionMinor = 0;
    std::string bankName;  // INAM
    std::string product;   // IPRD
    std::string creationDate;
    std::string engineers;
    std::string software;
    std::string copyright;  // ICOP
    std::string comment;
};

class SoundFontBank {
public:
    // The bank a bank file names itself when its INFO has no INAM.
    static constexpr const char* kDefaultBankName = "SoundFont Bank";
    // Subtracted from every address of a ROM sample.
    static constexpr int32_t kRomSampleOffset = 494;

    // Clears the bank and reads the open file from its start; true when a
    // pdta or an sdta list was read. No form of the expected type: false,
    // and the bank is left as it was.
    bool Read(zaLib::zaFile& file);
    void Clear();

    // The first preset in file order with that bank and program number; the
    // closing record is never matched. -1: none.
    int32_t FindPreset(int32_t bank, int32_t program) const;
    // The zones preset `preset` plays for the key and velocity; ROM samples
    // play from the ROM bank's samples (none: silence). Answers the count.
    int32_t CollectZones(const SoundFontBank* romBank, int32_t preset, int32_t key, int32_t velocity,
                         ZoneList& zones) const;

    // The INAM text; true when not empty.
    bool GetBankName(std::string& name) const;
    // False when no preset matches or its name is empty.
    bool GetPresetName(int32_t bank, int32_t program, std::string& name) const;
    // "instrument - sample" of the first zone of the preset that plays the
    // key at velocity 64; false when there is none.
    bool GetKeyDescription(int32_t bank, int32_t program, int32_t key, std::string& text) const;

    const std::string& GetPath() const { return path; }
    void SetPath(const std::string& value) { path = value; }
    const SoundFontInfo& GetInfo() const { return info; }
    const std::vector<float>& GetSamples() const { return samples; }
    const std::vector<SfPresetHeader>& GetPresets() const { return presets; }
    const std::vector<SfInstrument>& GetInstruments() const { return instruments; }
    const std::vector<SfSampleHeader>& GetSampleHeaders() const { return sampleHeaders; }
    const std::vector<SfModulator>& GetPresetModulators() const { return presetModulators; }
    const std::vector<SfModulator>& GetInstrumentModulators() const { return instrumentModulators; }

private:
    void ReadInfo(zaLib::ChunkFile& chunks, const zaLib::ChunkInfo& list, int32_t fileSize);
    void ReadSamples(zaLib::ChunkFile& chunks, const zaLib::ChunkInfo& list, int32_t fileSize);
    void ReadPresetData(zaLib::ChunkFile& chunks, const zaLib::ChunkInfo& list, int32_t fileSize);
    void TakeInstrument(const SoundFontBank* romBank, int32_t instrument, const ZoneParams& presetZone,
                        int32_t key, int32_t velocity, ZoneList& zones) const;
    // The modulators bag b of the preset or instrument bag list adds to
    // `list`, superseding identical ones.
    void AddBagModulators(const std::vector<SfBag>& bags, const std::vector<SfModulator>& modulators, int32_t bag,
                          ModulatorList& list) const;
    void TakeSample(const SoundFontBank* romBank, int32_t sample, const ZoneParams& presetZone,
                    ZoneParams& zone) const;

    std::vector<SfPresetHeader> presets;
    std::vector<SfBag> presetBags;
    std::vector<SfGenerator> presetGenerators;
    std::vector<SfModulator> presetModulators;
    std::vector<SfInstrument> instruments;
    std::vector<SfBag> instrumentBags;
    std::vector<SfGenerator> instrumentGenerators;
    std::vector<SfModulator> instrumentModulators;
    std::vector<SfSampleHeader> sampleHeaders;
    std::string path;
    SoundFontInfo info;
    std::vector<float> samples;
};
