// The instruments pitch recognition knows by number: a constant table of
// 146 rows of 19 integers (id, family, category, codes, five note ranges, ...)
// and a parallel table of 18 analysis parameters per row. The host finds a
// row by id and builds an InstrumentRecord from it for its analyser, which
// sizes its analysis from the first note range.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace PitchRecInstruments {

constexpr int32_t kRows = 146;
constexpr int32_t kColumns = 19;
constexpr int32_t kParameters = 18;

// Categories (column 2).
constexpr int32_t kCategoryNone = -1;
constexpr int32_t kCategoryGeneral = 0;
constexpr int32_t kCategoryVoice = 1;
constexpr int32_t kCategoryLowVoice = 2;
constexpr int32_t kCategoryStrings = 3;
constexpr int32_t kCategoryMallets = 4;
constexpr int32_t kCategoryPercussion = 5;
constexpr int32_t kCategoryUnpitched = 6;
constexpr int32_t kCategoryClapping = 7;

using Row = std::array<int32_t, kColumns>;
using Parameters = std::array<int32_t, kParameters>;

const std::array<Row, kRows>& PitchRecInstrumentTable();
const std::array<Parameters, kRows>& PitchRecParameterTable();

}  // namespace PitchRecInstruments

// One instrument as the analysers receive it; built per request and owned by
// the caller of the host's ChooseInstrument.
struct InstrumentRecord {
    std::string name = "Instrument";
    int32_t id = 0;
    int32_t familyId = 0;
    int32_t category = PitchRecInstruments::kCategoryNone;
    int32_t code3 = 0;
    int32_t interval = 0;
    int32_t column16 = 0;
    int32_t code5 = 0;
    int32_t ranges[5][2] = {};  // low and high MIDI note; the first sizes the analysis
    int32_t column17 = 0;
    int32_t column18 = 0;
    int32_t parameters[PitchRecInstruments::kParameters] = {};
    int32_t reserved = 0;

    int32_t LowNote() const { return ranges[0][0]; }
    int32_t HighNote() const { return ranges[0][1]; }
};

namespace PitchRecInstruments {

// The first row whose id equals `id`, with its parameter record; -1 when no
// row carries the id.
int32_t FindRow(int32_t id);
// Builds the record of the first row with the id; false (the record
// untouched) when no row carries it.
bool BuildInstrumentRecord(int32_t id, InstrumentRecord& record);

}  // namespace PitchRecInstruments
