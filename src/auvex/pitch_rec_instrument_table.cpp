/*
 * Expands a short list of id ranges into the 146-row instrument table and turns a row into an
 * InstrumentRecord on request. BuildTable walks the ranges in order and MakeRow fills the columns,
 * taking a row written out in full where one exists. Both tables are built once, on first use, and
 * stay constant; they share row numbers, so the index from FindRow reads both.
 */
#include "auvex/pitch_rec_instrument_table.h"

#include <cstddef>

namespace PitchRecInstruments {

namespace {

// Rows by id: category and first note range. Columns the library only
// carries follow the generic row, except where a row is given in full.
struct RowSpec {
    int32_t firstId, lastId, category, low, high;
};

// The order of the entries fixes the row numbers. They add up to exactly 146 rows: 79 for ids 0 to
// 78, 49 for id 79, 3 for 128 to 130, 14 for 200 to 213 and 1 for 214. Adding or removing an id
// means changing kRows with it.
constexpr RowSpec kRowSpecs[] = {
    {0, 0, -1, 0, 127},    {1, 1, 0, 74, 108},    {2, 2, 0, 60, 96},     {3, 3, 0, 58, 89},
    {4, 4, 0, 34, 72},     {5, 5, 0, 55, 94},     {6, 6, 0, 50, 89},     {7, 7, 0, 42, 82},
    {8, 8, 0, 37, 77},     {9, 9, 0, 49, 80},     {10, 10, 0, 44, 75},   {11, 11, 0, 37, 68},
    {12, 12, 0, 41, 77},   {13, 13, 0, 52, 82},   {14, 15, 0, 40, 70},   {16, 16, 0, 28, 58},
    {17, 17, 0, 52, 82},   {18, 18, 0, 56, 87},   {19, 19, 0, 39, 75},   {20, 24, 1, 0, 127},
    {25, 26, 1, 57, 84},   {27, 27, 1, 53, 77},   {28, 28, 1, 57, 84},   {29, 30, 2, 43, 69},
    {31, 31, 2, 36, 60},   {32, 33, 2, 36, 69},   {34, 34, 2, 43, 77},   {35, 35, 1, 57, 84},
    {36, 36, 1, 0, 127},   {37, 37, 2, 41, 67},   {38, 38, 1, 53, 81},   {39, 40, 2, 0, 127},
    {41, 41, 0, 35, 70},   {42, 43, 0, 40, 70},   {44, 44, -1, 53, 91},  {45, 45, 4, 65, 103},
    {46, 46, -1, 79, 108}, {47, 47, -1, 53, 89},  {48, 48, -1, 40, 83},  {49, 49, 3, 55, 100},
    {50, 50, 3, 48, 83},   {51, 51, 3, 36, 79},   {52, 53, 3, 28, 62},   {54, 54, 0, 30, 70},
    {55, 56, 0, 40, 70},   {57, 57, 7, 0, 127},   {58, 59, 6, 0, 127},   {60, 60, 0, 25, 65},
    {61, 61, 0, 40, 70},   {62, 63, 0, 28, 58},   {64, 64, 5, 0, 127},   {65, 65, 0, 65, 86},
    {66, 66, 0, 49, 88},   {67, 67, 0, 54, 82},   {68, 68, 0, 72, 93},   {69, 69, 0, 28, 58},
    {70, 70, 4, 57, 96},   {71, 72, 5, 0, 127},   {73, 73, 4, 60, 77},   {74, 75, 0, 52, 82},
    {76, 76, 0, 55, 91},   {77, 77, 0, 22, 60},   {78, 78, 0, 41, 77},   {79, 79, -1, 0, 127},
    {128, 130, -1, 0, 127}, {200, 213, 5, 0, 127}, {214, 214, -1, 0, 127},
};

// Id 79 stands in 49 consecutive rows; only the first is ever found.
constexpr int32_t kRowsOf79 = 49;

// The rows the table gives in full.
constexpr Row kFullRows[] = {
    {0, 0, -1, 0, 0, 3, 0, 127, 0, 127, 0, 127, 0, 127, 0, 127, 3, 60, 0},
    {4, 4, 0, 3, 0, 1, 34, 72, 34, 67, 41, 65, 34, 76, 41, 67, 1, 45, 0},
    {25, 36, 1, 0, 0, 3, 57, 84, 57, 84, 57, 84, 57, 87, 57, 87, 3, 65, 38},
    {57, 57, 7, 4, 0, -3, 0, 127, 0, 127, 0, 127, 0, 127, 0, 127, 3, 70, 0},
    {200, 200, 5, 4, 0, -3, 0, 127, 0, 127, 0, 127, 0, 127, 0, 127, 3, 60, 0},
};

int32_t FamilyOf(int32_t id)
{
    if (id >= 20 && id <= 40)
        return 36;
    switch (id) {
    case 55: return 42;
    case 56: return 43;
    case 74:
    case 75: return 13;
    default: return id;
    }
}

Row MakeRow(int32_t id, int32_t category, int32_t low, int32_t high)
{
    // A full row wins by id, and the category and range from kRowSpecs are then ignored, so a
    // change to such an id belongs in kFullRows.
    for (const Row& full : kFullRows)
        if (full[0] == id)
            return full;
    // Categories 5, 6 and 7 count as unpitched; category -1 takes the pitched codes.
    const bool unpitched = category >= kCategoryPercussion;
    Row row{};
    row[0] = id;
    row[1] = FamilyOf(id);
    row[2] = category;
    row[3] = unpitched ? 4 : 0;
    row[4] = 0;
    row[5] = unpitched ? -3 : 3;
    for (size_t r = 0; r < 5; ++r) {
        row[6 + 2 * r] = low;
        row[7 + 2 * r] = high;
    }
    row[16] = 3;
    row[17] = 60;
    row[18] = 0;
    return row;
}

std::array<Row, kRows> BuildTable()
{
    std::array<Row, kRows> table{};
    size_t at = 0;
    for (const RowSpec& spec : kRowSpecs) {
        for (int32_t id = spec.firstId; id <= spec.lastId; ++id) {
            const int32_t copies = id == 79 ? kRowsOf79 : 1;
            // The size test keeps surplus rows from running past the table. With too few, the rest
            // would stay zero and carry id 0, hidden behind the real row 0 because the search ends
            // at the first match.
            for (int32_t c = 0; c < copies && at < table.size(); ++c)
                table[at++] = MakeRow(id, spec.category, spec.low, spec.high);
        }
    }
    return table;
}

}  // namespace

const std::array<Row, kRows>& PitchRecInstrumentTable()
{
    static const std::array<Row, kRows> table = BuildTable();
    return table;
}

const std::array<Parameters, kRows>& PitchRecParameterTable()
{
    // All rows share one set of values; there is still one entry per instrument row so that
    // FindRow's index fits.
    static const std::array<Parameters, kRows> parameters = [] {
        std::array<Parameters, kRows> p{};
        const Parameters standard = {370, 370, 370, 0, 0, 0, 150, 150, 150, 40, 40, 40, 1000, 1000, 1000, 10, 10, 10};
        p.fill(standard);
        return p;
    }();
    return parameters;
}

// Row number and id agree for 0 to 79, then part: id 200 is found at row 131, after 128 rows for
// the ids up to 79 and 3 more.
int32_t FindRow(int32_t id)
{
    const std::array<Row, kRows>& table = PitchRecInstrumentTable();
    for (int32_t i = 0; i < kRows; ++i)
        if (table[size_t(i)][0] == id)
            return i;
    return -1;
}

bool BuildInstrumentRecord(int32_t id, InstrumentRecord& record)
{
    const int32_t index = FindRow(id);
    if (index < 0)
        return false;
    const Row& row = PitchRecInstrumentTable()[size_t(index)];
    // Filled apart from the caller's record and copied over at the end. The table holds no name,
    // so the record gets the default one even when the caller had set another.
    InstrumentRecord r;
    r.id = row[0];
    r.familyId = row[1];
    r.category = row[2];
    r.code3 = row[3];
    r.interval = row[4];
    r.column16 = row[16];
    r.code5 = row[5];
    for (size_t k = 0; k < 5; ++k) {
        r.ranges[k][0] = row[6 + 2 * k];
        r.ranges[k][1] = row[7 + 2 * k];
    }
    r.column17 = row[17];
    r.column18 = row[18];
    const Parameters& p = PitchRecParameterTable()[size_t(index)];
    for (size_t k = 0; k < size_t(kParameters); ++k)
        r.parameters[k] = p[k];
    record = r;
    return true;
}

}  // namespace PitchRecInstruments
