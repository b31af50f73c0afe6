#include "notexio/converters/entry_detail_layouts.h"

#include <algorithm>
#include <array>
#include <vector>

namespace notexio {

namespace {

using enum FieldCarry;

constexpr uint32_t kOlderNoteheadLayout = 0x06000200;

constexpr std::array<FieldRow, 9> kAccidentalModsRows{{{"noteID", Short, 0},
                                                      {"resizePercent", Short, 2},
                                                      {"vertPos", Short, 4},
                                                      {"horizPos", Short, 6},
                                                      {"fontChar", Short, 8},
                                                      {"fontID", Short, 10},
                                                      {"fontSize", Short, 12},
                                                      {"efx", Short, 14},
                                                      {"flag", Short, 16}}};
// The alteration carries no note: its first word stays zero.
constexpr std::array<FieldRow, 1> kAlterRows{{{"percent", Short, 2}}};
constexpr std::array<FieldRow, 4> kDotModsRows{
    {{"noteID", Short, 0}, {"horizPos", Short, 2}, {"vertPos", Short, 4}, {"interspacing", Short, 6}}};
constexpr std::array<FieldRow, 9> kNoteheadModsRows{{{"noteID", Short, 0},
                                                     {"resizePercent", Short, 2},
                                                     {"horizPos", Short, 4},
                                                     {"fontChar", Short, 6},
                                                     {"flag", Short, 8},
                                                     {"fontID", Short, 10},
                                                     {"fontSize", Short, 12},
                                                     {"efx", Short, 14},
                                                     {"vertPos", Short, 16}}};
constexpr std::array<FieldRow, 5> kOlderNoteheadModsRows{{{"noteID", Short, 0},
                                                          {"resizePercent", Short, 2},
                                                          {"horizPos", Short, 4},
                                                          {"axdisp", Short, 6},
                                                          {"fontChar", Short, 8}}};
constexpr std::array<FieldRow, 14> kTieModsRows{{{"noteID", Short, 0},
                                                 {"xstart", Short, 2},
                                                 {"xend", Short, 4},
                                                 {"placementOpts", Short, 6},
                                                 {"flag", Short, 8},
                                                 {"ystart", Short, 12},
                                                 {"yend", Short, 14},
                                                 {"startPtAdj", Short, 16},
                                                 {"endPtAdj", Short, 18},
                                                 {"insetRatio1", Short, 20},
                                                 {"height1", Short, 22},
                                                 {"insetRatio2", Short, 24},
                                                 {"height2", Short, 26},
                                                 {"cpFlag", Short, 28}}};

constexpr std::array<OtherLayout, 1> kAccidentalModsLayouts{
    {{0, RecordTag('E', 2, 'A', 'h'), 20, kCurrentLayout, kAccidentalModsRows}}};
constexpr std::array<OtherLayout, 1> kAlterLayouts{{{0, RecordTag('e', 'd', 'A', 'S'), 10, kCurrentLayout, kAlterRows}}};
constexpr std::array<OtherLayout, 1> kDotModsLayouts{
    {{0, RecordTag('e', 'd', 'd', 'o'), 10, kCurrentLayout, kDotModsRows}}};
// The notehead's tag follows the layout word, not the object's tag.
constexpr std::array<OtherLayout, 2> kNoteheadModsLayouts{
    {{0x07000000, RecordTag('E', 2, 'c', 'n'), 20, kCurrentLayout, kNoteheadModsRows},
     {0, RecordTag('e', 'd', 'C', 'N'), 10, kOlderNoteheadLayout, kOlderNoteheadModsRows}}};
constexpr std::array<OtherLayout, 1> kTieModsLayouts{{{0, 0, 30, kCurrentLayout, kTieModsRows}}};

const OtherKindSpec kAccidentalMods{"AccidentalMods", kAccidentalModsLayouts};
const OtherKindSpec kAlter{"Alter", kAlterLayouts};
const OtherKindSpec kDotMods{"DotMods", kDotModsLayouts};
const OtherKindSpec kNoteheadMods{"NoteheadMods", kNoteheadModsLayouts, false, true};
const OtherKindSpec kTieMods{"TieMods", kTieModsLayouts};

struct TagSpec {
    uint32_t tag;
    const OtherKindSpec* kind;
};

const TagSpec kTagSpecs[] = {
    {RecordTag('E', 2, 'A', 'h'), &kAccidentalMods}, {RecordTag('e', 'd', 'A', 'S'), &kAlter},
    {RecordTag('e', 'd', 'd', 'o'), &kDotMods},      {RecordTag('E', 2, 'c', 'n'), &kNoteheadMods},
    {RecordTag('e', 'd', 'C', 'N'), &kNoteheadMods}, {RecordTag('E', 3, 'T', 'e'), &kTieMods},
    {RecordTag('E', 3, 'T', 's'), &kTieMods},
};

const OtherKindSpec* const kAllSpecs[] = {&kAccidentalMods, &kAlter, &kDotMods, &kNoteheadMods, &kTieMods};

const std::vector<TagSpec>& SortedTagSpecs()
{
    static const std::vector<TagSpec> sorted = [] {
        std::vector<TagSpec> rows(std::begin(kTagSpecs), std::end(kTagSpecs));
        std::sort(rows.begin(), rows.end(), [](const TagSpec& a, const TagSpec& b) { return a.tag < b.tag; });
        return rows;
    }();
    return sorted;
}

}  // namespace

const OtherKindSpec* FindEntryDetailKindSpec(uint32_t tag)
{
    const auto& rows = SortedTagSpecs();
    auto found = std::lower_bound(rows.begin(), rows.end(), tag,
                                  [](const TagSpec& row, uint32_t value) { return row.tag < value; });
    return found != rows.end() && found->tag == tag ? found->kind : nullptr;
}

std::span<const OtherKindSpec* const> EntryDetailKindSpecs()
{
    return kAllSpecs;
}

}  // namespace notexio
