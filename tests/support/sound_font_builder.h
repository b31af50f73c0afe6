// Writes small SoundFont 2 banks through the chunk writer, for the
// synthesiser's tests and the bank reader's fuzz seeds: presets and
// instruments as lists of zones (each zone its generators in order), sample
// headers and 16-bit sample data, and the closing records the format asks
// for. Every list and chunk can be left out or damaged by the caller.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zalib/chunk_file.h"
#include "zalib/za_file.h"

namespace sound_font_builder {

struct Gen {
    uint16_t oper = 0;
    int16_t amount = 0;
};

// A key or velocity range as a generator amount.
inline int16_t Range(int32_t low, int32_t high)
{
    return int16_t(uint16_t(low | (high << 8)));
}

// A modulator as stored: source, destination, amount, amount source,
// transform.
struct Mod {
    uint16_t source = 0;
    uint16_t destination = 0;
    int16_t amount = 0;
    uint16_t amountSource = 0;
    uint16_t transform = 0;
};

struct Zone {
    Zone(std::vector<Gen> generators = {}, std::vector<Mod> modulators = {})
        : gens(std::move(generators)), mods(std::move(modulators))
    {
    }
    std::vector<Gen> gens;
    std::vector<Mod> mods;
};

struct Preset {
    std::string name;
    uint16_t program = 0;
    uint16_t bank = 0;
    std::vector<Zone> zones;
};

struct Instrument {
    std::string name;
    std::vector<Zone> zones;
};

struct Sample {
    std::string name;
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    uint32_t rate = 44100;
    uint8_t ownPitch = 60;
    int8_t correction = 0;
    uint16_t type = 1;
};

struct Bank {
    std::optional<uint16_t> versionMajor = 2;  // none: no ifil
    uint16_t versionMinor = 1;
    std::optional<std::string> name;  // none: no INAM
    std::vector<Preset> presets;
    std::vector<Instrument> instruments;
    std::vector<Sample> samples;
    std::vector<int16_t> data;
    bool writeInfo = true;
    bool writeSamples = true;
    bool writePresets = true;
    std::string formType = "sfbk";
};

// Samples of a sine of `period` samples, `periods` times, then 46 zeros as
// the format asks after each sample.
inline std::vector<int16_t> Sine(int32_t period, int32_t periods, double amplitude = 16000.0)
{
    std::vector<int16_t> out;
    for (int32_t i = 0; i < period * periods; ++i)
        out.push_back(int16_t(std::lround(amplitude * std::sin(2.0 * 3.14159265358979323846 * i / period))));
    out.insert(out.end(), 46, 0);
    return out;
}

namespace detail {

inline uint32_t Id(const char* s)
{
    return zaLib::MakeChunkId(s[0], s[1], s[2], s[3]);
}

inline void Add16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

inline void Add32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

inline void AddName(std::vector<uint8_t>& b, const std::string& name)
{
    for (size_t i = 0; i < 20; ++i)
        b.push_back(i < name.size() && i < 19 ? uint8_t(name[i]) : 0);
}

inline void Chunk(zaLib::ChunkFile& chunks, const char* id, const std::vector<uint8_t>& data)
{
    zaLib::ChunkInfo info;
    info.flags = zaLib::kChunkLittleEndian;
    info.id = Id(id);
    chunks.CreateChunk(&info, 0);
    if (!data.empty())
        chunks.Write(data.data(), int32_t(data.size()));
    chunks.Ascend(&info, 0);
}

inline zaLib::ChunkInfo BeginList(zaLib::ChunkFile& chunks, const char* type)
{
    zaLib::ChunkInfo list;
    list.flags = zaLib::kChunkLittleEndian;
    list.formType = Id(type);
    chunks.CreateChunk(&list, zaLib::kChunkFindList);
    return list;
}

// Bags and generators of a list of zone owners, each bag opening at its
// first generator, with the closing bag and generator.
template <typename Owner>
void Zones(const std::vector<Owner>& owners, std::vector<uint8_t>& bags, std::vector<uint8_t>& gens,
           std::vector<uint8_t>& mods, std::vector<uint16_t>& firstBags)
{
    uint32_t bagCount = 0;
    uint32_t genCount = 0;
    uint32_t modCount = 0;
    for (const Owner& owner : owners) {
        firstBags.push_back(uint16_t(bagCount));
        for (const Zone& zone : owner.zones) {
            Add16(bags, genCount);
            Add16(bags, modCount);
            ++bagCount;
            for (const Gen& g : zone.gens) {
                Add16(gens, g.oper);
                Add16(gens, uint16_t(g.amount));
                ++genCount;
            }
            for (const Mod& m : zone.mods) {
                Add16(mods, m.source);
                Add16(mods, m.destination);
                Add16(mods, uint16_t(m.amount));
                Add16(mods, m.amountSource);
                Add16(mods, m.transform);
                ++modCount;
            }
        }
    }
    firstBags.push_back(uint16_t(bagCount));
    Add16(bags, genCount);
    Add16(bags, modCount);
    Add32(gens, 0);
    mods.insert(mods.end(), 10, 0);
}

}  // namespace detail

// Writes the bank into the file (created, or truncated by the caller) from
// its current position; the file stays open.
inline void WriteBank(zaLib::zaFile& file, const Bank& bank)
{
    using namespace detail;
    zaLib::ChunkFile chunks(file);
    zaLib::ChunkInfo riff;
    riff.flags = zaLib::kChunkLittleEndian;
    riff.formType = Id(bank.formType.c_str());
    chunks.CreateChunk(&riff, zaLib::kChunkFindRiff);
    if (bank.writeInfo) {
        zaLib::ChunkInfo list = BeginList(chunks, "INFO");
        if (bank.versionMajor) {
            std::vector<uint8_t> ifil;
            Add16(ifil, *bank.versionMajor);
            Add16(ifil, bank.versionMinor);
            Chunk(chunks, "ifil", ifil);
        }
        Chunk(chunks, "isng", {'E', 'M', 'U', '8', '0', '0', '0', 0});
        if (bank.name) {
            std::vector<uint8_t> text(bank.name->begin(), bank.name->end());
            text.push_back(0);
            Chunk(chunks, "INAM", text);
        }
        chunks.Ascend(&list, 0);
    }
    if (bank.writeSamples) {
        zaLib::ChunkInfo list = BeginList(chunks, "sdta");
        std::vector<uint8_t> smpl;
        for (int16_t v : bank.data)
            Add16(smpl, uint16_t(v));
        Chunk(chunks, "smpl", smpl);
        chunks.Ascend(&list, 0);
    }
    if (bank.writePresets) {
        zaLib::ChunkInfo list = BeginList(chunks, "pdta");
        std::vector<uint8_t> phdr, pbag, pgen, pmod, inst, ibag, igen, imod, shdr;
        std::vector<uint16_t> presetBags, instrumentBags;
        Zones(bank.presets, pbag, pgen, pmod, presetBags);
        Zones(bank.instruments, ibag, igen, imod, instrumentBags);
        for (size_t i = 0; i <= bank.presets.size(); ++i) {
            const bool last = i == bank.presets.size();
            AddName(phdr, last ? "EOP" : bank.presets[i].name);
            Add16(phdr, last ? 0 : bank.presets[i].program);
            Add16(phdr, last ? 0 : bank.presets[i].bank);
            Add16(phdr, presetBags[i]);
            Add32(phdr, 0);
            Add32(phdr, 0);
            Add32(phdr, 0);
        }
        for (size_t i = 0; i <= bank.instruments.size(); ++i) {
            AddName(inst, i == bank.instruments.size() ? "EOI" : bank.instruments[i].name);
            Add16(inst, instrumentBags[i]);
        }
        std::vector<Sample> samples = bank.samples;
        Sample closing;
        closing.name = "EOS";
        closing.type = 0;
        closing.rate = 0;
        samples.push_back(closing);
        for (const Sample& s : samples) {
            AddName(shdr, s.name);
            Add32(shdr, s.start);
            Add32(shdr, s.end);
            Add32(shdr, s.loopStart);
            Add32(shdr, s.loopEnd);
            Add32(shdr, s.rate);
            shdr.push_back(s.ownPitch);
            shdr.push_back(uint8_t(s.correction));
            Add16(shdr, 0);
            Add16(shdr, s.type);
        }
        Chunk(chunks, "phdr", phdr);
        Chunk(chunks, "pbag", pbag);
        Chunk(chunks, "pmod", pmod);
        Chunk(chunks, "pgen", pgen);
        Chunk(chunks, "inst", inst);
        Chunk(chunks, "ibag", ibag);
        Chunk(chunks, "imod", imod);
        Chunk(chunks, "igen", igen);
        Chunk(chunks, "shdr", shdr);
        chunks.Ascend(&list, 0);
    }
    chunks.Ascend(&riff, 0);
}

// The usual fixture: one sine sample (440 Hz: 100 samples a period at
// 44000 Hz, recorded as key 69) looped over whole periods, one instrument
// playing it on every key, one preset (bank 0, program 0) playing the
// instrument.
inline Bank SineBank(std::vector<Gen> instrumentGens = {}, uint16_t sampleModes = 1, std::vector<Mod> instrumentMods = {})
{
    Bank bank;
    bank.name = "Cambrel Sine";
    bank.data = Sine(100, 100);
    Sample s;
    s.name = "Sine440";
    s.start = 0;
    s.end = 100 * 100;
    s.loopStart = 100;
    s.loopEnd = 100 * 99;
    s.rate = 44000;
    s.ownPitch = 69;
    bank.samples.push_back(s);
    Instrument inst;
    inst.name = "Sine";
    Zone zone;
    zone.gens = instrumentGens;
    zone.mods = instrumentMods;
    zone.gens.push_back({54, int16_t(sampleModes)});
    zone.gens.push_back({53, 0});
    inst.zones.push_back(zone);
    bank.instruments.push_back(inst);
    Preset preset;
    preset.name = "Sine Tone";
    preset.zones.push_back(Zone{{{41, 0}}});
    bank.presets.push_back(preset);
    return bank;
}

}  // namespace sound_font_builder
