// The interpretation plug-in's reading of an entry's articulations as the
// document holds them. Byte 0: bit 0 the leave to adjust score items, bit
// 1 the baroque ornament style; byte 1: the number of articulation details
// (at most 12), each 10 bytes; then the number of definitions (at most 12),
// each its 16-bit number and 48 bytes; then a 32-bit shape signature; the
// rest are font names, one after another, each ended by a zero byte. Every
// code lies in the eight slots the answer counts, a definition is read once
// and rewritten at most once, and no more velocity commands are asked for
// than there are articulations.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kinetica/model/interpretation_model.h"
#include "kinetica/passes/articulations.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/settings/preference_sets.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr size_t kMaxRecords = 12;

class Bytes final : public kinetica::ArticulationSource {
public:
    std::vector<std::vector<uint8_t>> details;
    std::map<int16_t, std::vector<uint8_t>> definitions;
    std::vector<std::string> fonts;
    int32_t signature = 0;
    std::map<int16_t, int32_t> loads;
    std::map<int16_t, int32_t> saves;
    int32_t velocities = 0;

    bool LoadDetail(int32_t, int16_t incident, uint8_t (&detail)[10]) override
    {
        if (incident < 0 || size_t(incident) >= details.size())
            return false;
        std::memcpy(detail, details[size_t(incident)].data(), sizeof detail);
        return true;
    }
    bool LoadDefinition(int16_t number, uint8_t (&record)[48]) override
    {
        const auto it = definitions.find(number);
        if (it == definitions.end())
            return false;
        ++loads[number];
        std::memcpy(record, it->second.data(), sizeof record);
        return true;
    }
    void FontName(int16_t font, char (&name)[256]) override
    {
        name[0] = 0;
        if (font >= 0 && size_t(font) < fonts.size())
            std::strncpy(name, fonts[size_t(font)].c_str(), sizeof name - 1);
    }
    int32_t ShapeSignatureOf(int16_t) override { return signature; }
    void SaveDefinition(int16_t number, const uint8_t (&)[48]) override { ++saves[number]; }
    void AskForVelocity(const kinetica::ModelNote&, int16_t velocity) override
    {
        Require(velocity > 0 && velocity < 128);
        ++velocities;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    kinetica::PrefSets().listOptions = (data[0] & 1) ? kinetica::kListAllowTemporaryAdjustments : 0;
    kinetica::State().style.SetOptions((data[0] & 2) ? kinetica::kOptionBaroqueOrnaments : 0);
    Bytes source;
    size_t at = 2;
    const size_t detailCount = data[1] % (kMaxRecords + 1);
    for (size_t i = 0; i < detailCount && at + 10 <= size; ++i, at += 10)
        source.details.emplace_back(data + at, data + at + 10);
    if (at < size) {
        const size_t definitionCount = data[at++] % (kMaxRecords + 1);
        for (size_t i = 0; i < definitionCount && at + 50 <= size; ++i, at += 50) {
            int16_t number = 0;
            std::memcpy(&number, data + at, 2);
            source.definitions[number] = std::vector<uint8_t>(data + at + 2, data + at + 50);
        }
    }
    if (at + 4 <= size) {
        std::memcpy(&source.signature, data + at, 4);
        at += 4;
    }
    while (at < size) {
        const auto* start = reinterpret_cast<const char*>(data + at);
        const void* end = std::memchr(start, 0, size - at);
        const size_t length = end ? size_t(static_cast<const char*>(end) - start) : size - at;
        source.fonts.emplace_back(start, length);
        at += length + 1;
    }

    kinetica::InterpretationModel& model = kinetica::Model();
    model.ResetNotes(16);
    model.ResetDefinitionCache();
    kinetica::ModelNote note;
    note.entryNumber = 1;
    note.key = 60;
    note.measure = 1;
    note.staffSlot = 1;
    note.chordSize = 1;
    const int32_t count = kinetica::RecognizeArticulations(note, source);
    Require(count >= 0 && count <= kinetica::kArticulationCodeSlots);
    Require(size_t(count) <= source.details.size());
    for (int32_t k = count; k < kinetica::kArticulationCodeSlots; ++k)
        Require(note.articulationCodes[k] == 0);
    for (const auto& [number, n] : source.loads)
        Require(n == 1);
    for (const auto& [number, n] : source.saves)
        Require(n == 1 && source.loads.count(number) == 1);
    Require(size_t(source.velocities) <= source.details.size());
    Require(model.definitions.count <= int32_t(source.definitions.size()));
    model.ResetDefinitionCache();
    return 0;
}
